/*
 * Loads the 42 right flags of a profile from dbUserProfile and gives access to them by number.
 * kSlots ties each number to its member and Slot adds the range check; reading, setting, listing
 * and loading all go through that pair. LoadForUser finds the profile name, LoadProfile reads the
 * row, and ApplyContentRule then adjusts the content rights. A load that fails part way revokes
 * everything, so callers never see a mix of old and new flags.
 */
#include "kclassprofilerights.h"

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_convert.h"

namespace {
using Member = bool kClassProfileRights::*;
// Indexed by the right number itself. Entry 0 is a null filler that Slot never reaches, hence 43
// entries for 42 rights.
constexpr std::array<Member, 43> kSlots = {
    nullptr,
    &kClassProfileRights::Right01, &kClassProfileRights::Right02, &kClassProfileRights::Right03,
    &kClassProfileRights::Right04, &kClassProfileRights::Right05, &kClassProfileRights::Right06,
    &kClassProfileRights::Right07, &kClassProfileRights::Right08, &kClassProfileRights::Right09,
    &kClassProfileRights::Right10, &kClassProfileRights::Right11, &kClassProfileRights::Right12,
    &kClassProfileRights::Right13, &kClassProfileRights::Right14, &kClassProfileRights::Right15,
    &kClassProfileRights::Right16, &kClassProfileRights::Right17, &kClassProfileRights::Right18,
    &kClassProfileRights::Right19, &kClassProfileRights::Right20, &kClassProfileRights::Right21,
    &kClassProfileRights::Right22, &kClassProfileRights::Right23, &kClassProfileRights::Right24,
    &kClassProfileRights::Right25, &kClassProfileRights::Right26, &kClassProfileRights::Right27,
    &kClassProfileRights::Right28, &kClassProfileRights::Right29, &kClassProfileRights::Right30,
    &kClassProfileRights::Right31, &kClassProfileRights::Right32, &kClassProfileRights::Right33,
    &kClassProfileRights::Right34, &kClassProfileRights::Right35, &kClassProfileRights::Right36,
    &kClassProfileRights::Right37, &kClassProfileRights::Right38, &kClassProfileRights::Right39,
    &kClassProfileRights::Right40, &kClassProfileRights::Right41, &kClassProfileRights::Right42,
};

// Pads to two digits: 3 gives "Right03", 42 gives "Right42".
QString ColumnOf(int number) { return QStringLiteral("Right%1").arg(number, 2, 10, QLatin1Char('0')); }
}  // namespace

// Holds each number from 1 to 42 exactly once. LoadProfile walks this list, so a number left out
// would keep its earlier value, and Flags depends on the positions: its first element is Right03.
const std::array<int, 42> &kClassProfileRights::RightOrder()
{
  static const std::array<int, 42> order = {3,  5,  4,  20, 21, 22, 31, 41, 6,  8,  7,  9,  11, 10,
                                            12, 28, 27, 29, 32, 33, 14, 15, 34, 35, 17, 18, 26, 19,
                                            36, 37, 38, 16, 23, 24, 25, 1,  2,  39, 13, 40, 42, 30};
  return order;
}

// Contains 41 but not 42, so turning the whole list on also turns Right41 on.
const std::array<int, 18> &kClassProfileRights::ContentRights()
{
  static const std::array<int, 18> rights = {3, 5, 4, 21, 22, 31, 41, 6, 8, 7, 9, 11, 10, 12, 27, 29, 32, 33};
  return rights;
}

// Null for a number outside 1 to 42, which makes Right give false and SetRight do nothing.
bool *kClassProfileRights::Slot(int number)
{
  return number >= 1 && number <= 42 ? &(this->*kSlots[size_t(number)]) : nullptr;
}

const bool *kClassProfileRights::Slot(int number) const
{
  return number >= 1 && number <= 42 ? &(this->*kSlots[size_t(number)]) : nullptr;
}

bool kClassProfileRights::Right(int number) const
{
  const bool *slot = Slot(number);
  return slot && *slot;
}

void kClassProfileRights::SetRight(int number, bool value)
{
  if (bool *slot = Slot(number))
    *slot = value;
}

std::array<bool, 42> kClassProfileRights::Flags() const
{
  std::array<bool, 42> flags{};
  for (size_t i = 0; i < flags.size(); ++i)
    flags[i] = Right(RightOrder()[i]);
  return flags;
}

void kClassProfileRights::SetAll(bool value)
{
  for (int n = 1; n <= 42; ++n)
    SetRight(n, value);
}

// Right42 turns all content rights on; without 42 and 41 they all go off; with 41 alone they stay
// as stored. A row with Right03 on but 41 and 42 off therefore ends with Right03 off.
void kClassProfileRights::ApplyContentRule()
{
  if (Right42) {
    for (int n : ContentRights())
      SetRight(n, true);
  } else if (!Right41) {
    for (int n : ContentRights())
      SetRight(n, false);
  }
}

bool kClassProfileRights::ReadProfileName(kAdoQuery &query, const QString &userId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT Email FROM dbUser WHERE UserID = ?"), {userId}) || query.Eof())
    return false;
  const QString name = VariantToText(query.Field(0));
  if (name.isEmpty())
    return false;
  Profile = name;
  return true;
}

bool kClassProfileRights::LoadProfile(kAdoQuery &query, const QString &profileName)
{
  // The administrator profile cannot lose a right through its row.
  if (profileName == QLatin1String(kMasterProfile)) {
    // No query is run, so this works even when the profile has no row.
    GrantAll();
    Profile = profileName;
    return true;
  }
  if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbUserProfile WHERE UserProfile = ?"), {profileName}) ||
      query.Eof()) {
    RevokeAll();
    return false;
  }
  for (int n : RightOrder()) {
    const QString column = ColumnOf(n);
    // Flags set in earlier passes are revoked as well, so a table lacking one column grants
    // nothing.
    if (!query.HasField(column)) {
      RevokeAll();
      return false;
    }
    // Only the stored value 1 is on: 0, 2, -1, Null and text are off.
    SetRight(n, VariantToBool(query.FieldByName(column), false) && VariantToInt(query.FieldByName(column)) == 1);
  }
  // Has to wait until the loop is done, because 41 and 42 must both hold this row's values.
  ApplyContentRule();
  Profile = profileName;
  return true;
}

// When the name can't be read, the flags go off but Profile keeps its former text, so callers that
// rely on Profile must clear it themselves.
bool kClassProfileRights::LoadForUser(kAdoQuery &query, const QString &userId)
{
  if (!ReadProfileName(query, userId)) {
    RevokeAll();
    return false;
  }
  return LoadProfile(query, Profile);
}
