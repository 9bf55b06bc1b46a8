#pragma once
// The product-information texts and the property table of libkelvo.so.
#include <cstddef>

#include "comtypes.h"

namespace kelvo {

extern const char16_t kProductName[];
extern const char16_t kCompanyName[];
extern const char16_t kProductDisplayName[];
extern const char16_t kDefaultAppName32[];
extern const char16_t kDefaultAppName64[];
extern const char16_t kVersionMajor[];
extern const char16_t kVersionMinor[];
extern const char16_t kVersionPatch[];
extern const char16_t kEmptyText[];
// The supported devices: 25 hardware-id patterns joined by "|".
extern const char16_t kDeviceList[];
inline constexpr std::size_t kDeviceListLength = 799;

// Registered audio processing object: "AudioEngine\AudioProcessingObjects\{...}".
extern const char kAudioProcessingObjectKey[];

enum class PropertyKind { Flag, Integer, Number, ConstantText, OwnedText };

struct PropertyEntry {
  PROPERTYKEY key;
  PropertyKind kind;
  bool flag;
  std::int32_t integer;
  float number;
  const char16_t *text;  // both text kinds
};

// The fourteen entries, filled once; entry 4 points into the table's own
// copy of its text, so the table is never copied.
class PropertyTable {
 public:
  static constexpr std::size_t kCount = 14;
  explicit PropertyTable(bool audioProcessingObjectRegistered) noexcept;
  PropertyTable(const PropertyTable &) = delete;
  PropertyTable &operator=(const PropertyTable &) = delete;

  const PropertyEntry *Entries() const { return entries_; }

 private:
  char16_t ownedText_[12];  // "TolvaneAPO4" or "TolvaneV3", zero-ended
  PropertyEntry entries_[kCount];
};

// The table of this loaded copy of the library, built by the first caller;
// concurrent first callers wait for that build. The probe runs only then.
const PropertyTable &SharedPropertyTable(bool (*audioProcessingObjectRegistered)());

// Whether the registry stand-in holds the audio processing object's key.
bool AudioProcessingObjectRegistered();

// Answers the key from the entries into *pv. Null pointers: E_INVALIDARG,
// nothing written. No entry: E_NOTIMPL, nothing written. Flags and numbers
// write only the type and the value; a text is a new copy from the task
// allocator, and when that copy fails the whole variant is zeroed.
HRESULT LookupProperty(const PropertyEntry *entries, std::size_t count, const PROPERTYKEY *key,
                       PROPVARIANT *pv) noexcept;

}  // namespace kelvo
