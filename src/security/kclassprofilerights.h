#pragma once
#include <QString>
#include <array>

class kAdoQuery;

// The built-in administrator: its account ID and its profile. The profile
// "Master" holds every right whatever its stored row says, so no edit of
// that row can lock the administrator out.
inline constexpr const char *kMasterUserId = "duruv";
inline constexpr const char *kMasterProfile = "Master";

// The rights of one profile, one flag per right in use (dbUserProfile's
// Right01..Right42; Right43..Right45 exist in the table and have no flag).
class kClassProfileRights {
 public:
  // Loads the rights of the user's profile. Every failure leaves every flag
  // off: no rights stay behind from an earlier load.
  bool LoadForUser(kAdoQuery &query, const QString &userId);
  // The user's profile name (dbUser.Email) into Profile; true when a row
  // exists and the value is not empty. Profile is left as it was otherwise.
  bool ReadProfileName(kAdoQuery &query, const QString &userId);
  // The profile's row into the flags, then the content-right rule. A missing
  // row or a failed read turns every flag off and gives false.
  bool LoadProfile(kAdoQuery &query, const QString &profileName);
  void GrantAll() { SetAll(true); }
  void RevokeAll() { SetAll(false); }
  void SetAll(bool value);

  // The flag of right number 1..42 (false for any other number).
  bool Right(int number) const;
  void SetRight(int number, bool value);
  // Every flag in the stored order.
  std::array<bool, 42> Flags() const;

  // The right numbers in the order they are stored, loaded and listed.
  static const std::array<int, 42> &RightOrder();
  // The eighteen content rights that Right41 and Right42 govern.
  static const std::array<int, 18> &ContentRights();

  QString Profile;

  bool Right01 = false, Right02 = false, Right03 = false, Right04 = false, Right05 = false,
       Right06 = false, Right07 = false, Right08 = false, Right09 = false, Right10 = false,
       Right11 = false, Right12 = false, Right13 = false, Right14 = false, Right15 = false,
       Right16 = false, Right17 = false, Right18 = false, Right19 = false, Right20 = false,
       Right21 = false, Right22 = false, Right23 = false, Right24 = false, Right25 = false,
       Right26 = false, Right27 = false, Right28 = false, Right29 = false, Right30 = false,
       Right31 = false, Right32 = false, Right33 = false, Right34 = false, Right35 = false,
       Right36 = false, Right37 = false, Right38 = false, Right39 = false, Right40 = false,
       Right41 = false, Right42 = false;

 private:
  bool *Slot(int number);
  const bool *Slot(int number) const;
  void ApplyContentRule();
};
