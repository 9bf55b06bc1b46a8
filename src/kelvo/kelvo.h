#pragma once
// libkelvo.so: product information for outside programs. Load it with
// dlopen("libkelvo.so.1", ...) and look the functions up with dlsym; every
// text is zero-ended UTF-16. The getters' texts belong to the library and
// live while it is loaded. A text that GetMerrowKelvo stores in the variant
// belongs to the caller: free it with PropVariantClear (or CoTaskMemFree).
#include "comtaskmem.h"
#include "comtypes.h"

#if defined(KELVO_BUILDING)
#define KELVO_EXPORT __attribute__((visibility("default")))
#else
#define KELVO_EXPORT
#endif

extern "C" {

KELVO_EXPORT const char16_t *GetProductNameDll();
KELVO_EXPORT const char16_t *GetCompanyNameDll();
KELVO_EXPORT const char16_t *GetProductDisplayNameDll();
KELVO_EXPORT const char16_t *GetDefaultAppName32Dll();
KELVO_EXPORT const char16_t *GetDefaultAppName64Dll();
KELVO_EXPORT const char16_t *GetProductVersionMajorDll();
KELVO_EXPORT const char16_t *GetProductVersionMinorDll();
KELVO_EXPORT const char16_t *GetProductVersionPatchDll();
KELVO_EXPORT const char16_t *GetProductVersionRTMDll();
KELVO_EXPORT const char16_t *GetProductVersionUserDll();

// S_OK and the value; E_INVALIDARG for a null key or value pointer (nothing
// written); E_NOTIMPL for a key the library does not know (nothing written);
// E_OUTOFMEMORY when a text cannot be copied (the variant is left empty).
// The second argument is not used.
KELVO_EXPORT HRESULT GetMerrowKelvo(const PROPERTYKEY *key, void *unused, PROPVARIANT *value);

}  // extern "C"

// The signatures, for dlsym.
using KelvoTextGetter = const char16_t *(*)();
using KelvoPropertyLookup = HRESULT (*)(const PROPERTYKEY *, void *, PROPVARIANT *);
