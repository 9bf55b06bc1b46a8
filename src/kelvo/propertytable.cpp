/*
 * Holds the constant product texts and answers property keys from a table that is built once. The
 * build asks the registry probe which of two texts to keep; after that the table is only read, so
 * lookups take no lock. A lookup scans the entries in order and writes the match into the caller's
 * variant, numbers in place and texts as fresh copies.
 */
#include "propertytable.h"

#include <cstring>
#include <string>

#include "comtaskmem.h"
#include "registryprobe.h"

namespace kelvo {

const char16_t kProductName[] = u"HollinInc.QuorlithSoundCenter";
const char16_t kCompanyName[] = u"Tolvane";
// The quotation marks are part of the text that callers receive.
const char16_t kProductDisplayName[] = u"\"Halvard KPN\"";
const char16_t kDefaultAppName32[] = u"HollinInc.QuorlithSoundCentersvc32.exe";
const char16_t kDefaultAppName64[] = u"HollinInc.QuorlithSoundCentersvc64.exe";
const char16_t kVersionMajor[] = u"1";
const char16_t kVersionMinor[] = u"5";
const char16_t kVersionPatch[] = u"13";
const char16_t kEmptyText[] = u"";

// Two USB ids, HD-audio codec ids around one bare subsystem id (20th).
const char16_t kDeviceList[] =
    u"VID_7A5E&PID_0C01|"
    u"VID_7A5E&PID_0C02|"
    u"VEN_10EC&DEV_7A31&SUBSYS_7A5E1101|"
    u"VEN_10EC&DEV_7A32&SUBSYS_7A5E1112|"
    u"VEN_10EC&DEV_7A33&SUBSYS_7A5E1123|"
    u"VEN_10EC&DEV_7A34&SUBSYS_7A5E1134|"
    u"VEN_10EC&DEV_7A35&SUBSYS_7A5E1145|"
    u"VEN_10EC&DEV_7A36&SUBSYS_7A5E1156|"
    u"VEN_10EC&DEV_7A37&SUBSYS_7A5E1167|"
    u"VEN_10EC&DEV_7A38&SUBSYS_7A5E1178|"
    u"VEN_10EC&DEV_7A39&SUBSYS_7A5E1189|"
    u"VEN_10EC&DEV_7A3A&SUBSYS_7A5E119A|"
    u"VEN_10EC&DEV_7A3B&SUBSYS_7A5E11AB|"
    u"VEN_10EC&DEV_7A3C&SUBSYS_7A5E11BC|"
    u"VEN_10EC&DEV_7A3D&SUBSYS_7A5E11CD|"
    u"VEN_10EC&DEV_7A3E&SUBSYS_7A5E11DE|"
    u"VEN_10EC&DEV_7A3F&SUBSYS_7A5E11EF|"
    u"VEN_10EC&DEV_7A40&SUBSYS_7A5E1200|"
    u"VEN_10EC&DEV_7A41&SUBSYS_7A5E1211|"
    u"SUBSYS_7A5E2A00|"
    u"VEN_10EC&DEV_7B41&SUBSYS_7A5E3301|"
    u"VEN_10EC&DEV_7B42&SUBSYS_7A5E3312|"
    u"VEN_10EC&DEV_7B43&SUBSYS_7A5E3323|"
    u"VEN_10EC&DEV_7B44&SUBSYS_7A5E3334|"
    u"VEN_10EC&DEV_7B45&SUBSYS_7A5E3345";
// Ties the length in the header to the text: 799 characters and the ending zero make 800 elements.
// Editing the device list without changing the constant stops the build.
static_assert(sizeof kDeviceList / sizeof kDeviceList[0] == kDeviceListLength + 1);

const char kAudioProcessingObjectKey[] =
    "AudioEngine\\AudioProcessingObjects\\{670173e3-78cf-11e5-a837-0800200c9a66}";

namespace {

// With its ending zero this text takes 12 elements, exactly the size of ownedText_; a longer one
// needs a larger buffer.
const char16_t kApoRegistered[] = u"TolvaneAPO4";
const char16_t kApoMissing[] = u"TolvaneV3";

constexpr PROPERTYKEY Key(std::uint32_t d1, std::uint16_t d2, std::uint16_t d3, std::uint8_t b0,
                          std::uint8_t b1, std::uint8_t b2, std::uint8_t b3, std::uint8_t b4,
                          std::uint8_t b5, std::uint8_t b6, std::uint8_t b7)
{
  // The pid is 0 for each key made here and SameKey compares it, so a caller's key with a matching
  // GUID but another pid finds nothing.
  return PROPERTYKEY{GUID{d1, d2, d3, {b0, b1, b2, b3, b4, b5, b6, b7}}, 0};
}

PropertyEntry Flag(const PROPERTYKEY &key, bool value)
{
  return PropertyEntry{key, PropertyKind::Flag, value, 0, 0.0f, nullptr};
}

PropertyEntry Integer(const PROPERTYKEY &key, std::int32_t value)
{
  return PropertyEntry{key, PropertyKind::Integer, false, value, 0.0f, nullptr};
}

// Keeps the pointer, not a copy, so the text must live as long as the table. The kind is a
// parameter because constant and owned texts share this field.
PropertyEntry Text(const PROPERTYKEY &key, PropertyKind kind, const char16_t *text)
{
  return PropertyEntry{key, kind, false, 0, 0.0f, text};
}

bool SameKey(const PROPERTYKEY &a, const PROPERTYKEY &b)
{
  // A GUID's fields of 4, 2, 2 and 8 bytes leave no padding, so comparing the raw bytes compares
  // exactly the values.
  return a.pid == b.pid && std::memcmp(&a.fmtid, &b.fmtid, sizeof a.fmtid) == 0;
}

// All-zero bytes mean type VT_EMPTY, so a later PropVariantClear finds nothing to free.
void Zero(PROPVARIANT *pv) { std::memset(static_cast<void *>(pv), 0, sizeof *pv); }

HRESULT CopyText(const char16_t *text, PROPVARIANT *pv)
{
  // An entry without a text empties the variant, whereas the null check in LookupProperty returns
  // the same code and leaves the variant untouched.
  if (!text) {
    Zero(pv);
    return E_INVALIDARG;
  }
  // Counts the ending zero and converts to bytes: "TolvaneV3" has 9 characters, so (9 + 1) * 2 =
  // 20 bytes.
  const std::size_t bytes = (std::char_traits<char16_t>::length(text) + 1) * sizeof(char16_t);
  auto *copy = static_cast<char16_t *>(CoTaskMemAlloc(bytes));
  if (!copy) {
    Zero(pv);
    return E_OUTOFMEMORY;
  }
  std::memcpy(copy, text, bytes);
  // The variant is filled only after the copy has succeeded, so it never carries VT_LPWSTR with a
  // pointer that failed to allocate.
  pv->pwszVal = copy;
  pv->vt = VT_LPWSTR;
  return S_OK;
}

}  // namespace

PropertyTable::PropertyTable(bool audioProcessingObjectRegistered) noexcept
{
  const char16_t *chosen = audioProcessingObjectRegistered ? kApoRegistered : kApoMissing;
  // The copy below takes its size from the chosen text, not from the buffer; this check is what
  // keeps both candidates within it.
  static_assert(sizeof ownedText_ >= sizeof kApoRegistered && sizeof ownedText_ >= sizeof kApoMissing);
  std::memset(ownedText_, 0, sizeof ownedText_);
  std::memcpy(ownedText_, chosen, (std::char_traits<char16_t>::length(chosen) + 1) * sizeof(char16_t));

  const PropertyKind constant = PropertyKind::ConstantText;
  // Each statement fills one entry and moves on, with no check of the end. The number of
  // statements must equal kCount: one fewer leaves an entry unset, one more writes past the array.
  PropertyEntry *e = entries_;
  *e++ = Text(Key(0x9246B310, 0x9CF8, 0x4E51, 0xA8, 0x10, 0x79, 0x4A, 0x33, 0xFF, 0xBD, 0xA3), constant,
              kProductName);
  *e++ = Text(Key(0x55ABB0E4, 0x1D9B, 0x4CC8, 0xAF, 0x40, 0x9C, 0xAF, 0x43, 0x41, 0xCE, 0x1F), constant,
              kCompanyName);
  *e++ = Text(Key(0x19BD6362, 0x640F, 0x459C, 0x8D, 0xF1, 0x5C, 0x5C, 0xBA, 0xEB, 0x13, 0x26), constant,
              kProductName);
  *e++ = Text(Key(0x3A76CD51, 0xA0DC, 0x47B6, 0xB7, 0xAD, 0x9D, 0xA5, 0x4A, 0x3C, 0x44, 0xAB),
              PropertyKind::OwnedText, ownedText_);
  *e++ = Flag(Key(0xFFCC1318, 0x258A, 0x4435, 0xBE, 0xF1, 0x3B, 0x98, 0x08, 0x9F, 0x27, 0xBF), false);
  *e++ = Flag(Key(0x987F4419, 0x92EE, 0x4037, 0x96, 0xCB, 0xE8, 0x0A, 0x38, 0xC0, 0x73, 0x72), true);
  *e++ = Text(Key(0x52473212, 0x4FE2, 0x4793, 0xB9, 0xD4, 0x46, 0xFD, 0x45, 0x1C, 0xD1, 0x5F), constant,
              kDeviceList);
  *e++ = Flag(Key(0xFB33AD94, 0xFA80, 0x4C48, 0xAF, 0x77, 0xE8, 0x2A, 0xBD, 0xBF, 0x5A, 0x4D), true);
  *e++ = Flag(Key(0xAF69CC4C, 0xF299, 0x4F44, 0xB8, 0xEF, 0xBD, 0x28, 0x66, 0xB8, 0x67, 0x63), true);
  *e++ = Flag(Key(0x34B29FB3, 0xF24F, 0x4954, 0x81, 0x1B, 0x15, 0xF4, 0x21, 0xEA, 0x60, 0x92), false);
  *e++ = Flag(Key(0x387B0CED, 0x1304, 0x44C5, 0xA5, 0x7C, 0x20, 0xD9, 0xB1, 0x3B, 0xC9, 0x7C), false);
  *e++ = Flag(Key(0xE350AFA1, 0x2C9E, 0x4D1B, 0x8A, 0x92, 0xF8, 0xD4, 0x10, 0x53, 0xE6, 0xEF), false);
  *e++ = Flag(Key(0x2797454E, 0xC6BC, 0x4112, 0xAA, 0x30, 0x51, 0x1F, 0xE6, 0xFE, 0x8B, 0x0D), false);
  *e++ = Integer(Key(0xC68A8655, 0x513D, 0x440A, 0xA2, 0x28, 0xFD, 0xB8, 0x5A, 0x58, 0xF6, 0xF4), 0x01000000);
}

// The argument matters only to the call that builds the table. A later call with another probe
// gets the same table, and a registry key that appears afterwards does not change the text already
// chosen.
const PropertyTable &SharedPropertyTable(bool (*audioProcessingObjectRegistered)())
{
  // Function-local: built by the first caller, the others wait for it.
  static const PropertyTable table(audioProcessingObjectRegistered());
  return table;
}

bool AudioProcessingObjectRegistered()
{
  return RegistryProbeKeyExists(kAudioProcessingObjectKey);
}

HRESULT LookupProperty(const PropertyEntry *entries, std::size_t count, const PROPERTYKEY *key,
                       PROPVARIANT *pv) noexcept
{
  // Whatever the variant held before is overwritten without being released, so a caller has to
  // clear one that still owns memory before passing it in.
  if (!key || !pv)
    return E_INVALIDARG;
  const PropertyEntry *found = nullptr;
  // Stops at the first match, so if two entries had the same key the earlier one would answer.
  for (std::size_t i = 0; i < count && !found; ++i)
    if (SameKey(entries[i].key, *key))
      found = &entries[i];
  if (!found)
    return E_NOTIMPL;
  switch (found->kind) {
    case PropertyKind::Flag:
      pv->vt = VT_BOOL;
      // VARIANT_TRUE is -1, not 1, so the bool is translated rather than assigned.
      pv->boolVal = found->flag ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case PropertyKind::Integer:
      pv->vt = VT_I4;
      pv->lVal = found->integer;
      return S_OK;
    case PropertyKind::Number:
      pv->vt = VT_R4;
      pv->fltVal = found->number;
      return S_OK;
    case PropertyKind::ConstantText:
    // Constant texts are copied like the owned one, so the caller can free any text answer in the
    // same way.
    case PropertyKind::OwnedText:
      return CopyText(found->text, pv);
  }
  // Reached only when kind holds a value outside the enumeration. Leaving out a default case lets
  // the compiler warn when a new kind is not handled above.
  return E_NOTIMPL;
}

}  // namespace kelvo
