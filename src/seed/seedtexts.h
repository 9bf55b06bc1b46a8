#pragma once
#include <cstdint>
#include <span>

// The description texts of the default methodology and the labels and value
// lists of its object types' custom properties, in Portuguese, Spanish and
// English. Texts are UTF-8 (convert with QString::fromUtf8); every character
// is in code page 1252 and none is an apostrophe. A CR LF inside an object-type
// description is part of the stored text.
//
// The accessors take the restore's language code (0 Portuguese, 1 English,
// 2 Spanish, 3 Czech). Only Portuguese and Spanish have texts of their own:
// every other code gets the English texts. Each language holds the same codes
// in the same order, which is the order the texts are written in.

enum class kSeedTextLanguage : std::uint8_t { Portuguese, Spanish, English };

kSeedTextLanguage SeedTextLanguageOf(int seedLanguage);

// A type code and its description (dimension, model, connector or object type).
struct kSeedTypeText {
  std::uint8_t Code;
  const char *Description;
};

// One numbered custom property: its label and the list of values offered for
// it, items separated by ";". nullptr is written as NULL, never as ''.
struct kSeedPropertySlot {
  const char *Label;
  const char *Combo;
};

// The labels and lists of slots 01 to 10 of one kind of custom property.
// Number identifies the set; it is the same in every language.
struct kSeedPropertySet {
  std::uint8_t Number;
  kSeedPropertySlot Slots[10];
};

// Slots 01 to 10 of an object type: TextSet for FreeText01Label ..
// FreeText10Combo, ValueSet for FreeValue01Label .. FreeValue10Combo.
struct kSeedObjectTypeProperties {
  std::uint8_t ObjectType;
  const kSeedPropertySet *TextSet;
  const kSeedPropertySet *ValueSet;
};

std::span<const kSeedTypeText> SeedDimensionTypeTextRows(int seedLanguage);
std::span<const kSeedTypeText> SeedModelTypeTextRows(int seedLanguage);
std::span<const kSeedTypeText> SeedConnectorTypeTextRows(int seedLanguage);
std::span<const kSeedTypeText> SeedObjectTypeTextRows(int seedLanguage);

// In the order of SeedObjectTypeTextRows. The language differences of the
// sets are in the data: the assignment type (26) has its own Spanish and
// English label, products (40) and services (41) have text labels in
// Portuguese only, and audit procedures (65) have slot 03 in Portuguese only.
std::span<const kSeedObjectTypeProperties> SeedObjectTypePropertyRows(int seedLanguage);
