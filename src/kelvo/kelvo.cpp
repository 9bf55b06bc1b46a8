/*
 * Exports the product texts and one property query with C linkage, so that dlsym finds them under
 * their plain names. The text getters hand out pointers to static arrays, which a caller must not
 * free. The query has the shared table built on first use and leaves the answer and the remaining
 * error codes to LookupProperty.
 */
#include "kelvo.h"

#include "propertytable.h"

using namespace kelvo;

extern "C" {

const char16_t *GetProductNameDll() { return kProductName; }
const char16_t *GetCompanyNameDll() { return kCompanyName; }
const char16_t *GetProductDisplayNameDll() { return kProductDisplayName; }
const char16_t *GetDefaultAppName32Dll() { return kDefaultAppName32; }
const char16_t *GetDefaultAppName64Dll() { return kDefaultAppName64; }
const char16_t *GetProductVersionMajorDll() { return kVersionMajor; }
const char16_t *GetProductVersionMinorDll() { return kVersionMinor; }
const char16_t *GetProductVersionPatchDll() { return kVersionPatch; }
const char16_t *GetProductVersionRTMDll() { return kEmptyText; }
const char16_t *GetProductVersionUserDll() { return kEmptyText; }

HRESULT GetMerrowKelvo(const PROPERTYKEY *key, void *, PROPVARIANT *value)
{
  // Checked before the table exists: a call with a null pointer builds nothing.
  if (!key || !value)
    return E_INVALIDARG;
  const PropertyTable &table = SharedPropertyTable(&AudioProcessingObjectRegistered);
  return LookupProperty(table.Entries(), PropertyTable::kCount, key, value);
}

}  // extern "C"
