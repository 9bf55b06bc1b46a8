#pragma once
#include <QString>
#include <cstdint>
#include <vector>

#include "zodov_functions_colors.h"

class kAdoQuery;
class QProgressBar;

// The style of one object type as a theme writes it. Colours are
// 0x00BBGGRR; clNone means "no colour" and is never written.
struct kColorThemeEntry {
  std::uint8_t ObjectType = 0;
  int FillColor = 0;
  int BorderColor = 0;
  bool Draw3D = false;
  bool DrawShadow = false;
  int LaneHeadColor = clNone;
  // True when the occurrences of the type follow the style too.
  bool OccurrenceMark = false;
};

// A style handed to the two-colour theme; only fill, border, 3D and shadow
// are used there.
struct kColorThemeStyle {
  int FillColor = 0;
  int BorderColor = 0;
  bool Draw3D = false;
  bool DrawShadow = false;
  int LaneHeadColor = clNone;
};

// Writes colour themes onto the object types (dbObjectType) and, when asked,
// onto every occurrence of them (dbObjectOcc); or re-applies the types' own
// stored styles to their occurrences. Themes: 1 Legacy, 2 Neo, 3 Bizagi,
// 4 Aris Express, 8 two colours.
//
// Each operation writes the type rows with one set-based statement and the
// occurrences with another, in one transaction: when any statement
// fails, nothing is kept and the result is false (LastError() says why).
// The progress bar may be null; the bar is hidden and the wait cursor
// restored on every path. Nothing shows a message.
class kClassColorTheme {
 public:
  kClassColorTheme();

  // The query every statement runs on; not owned.
  bool SetQuery(kAdoQuery *query);
  kAdoQuery *Query() const { return query_; }

  // Reads every object type's colours and effects and writes them back onto
  // the type row (channels recomputed, flags as 0/1) and onto all its
  // occurrences. The flag has no effect here.
  bool SyncOccurrencesWithMethodology(QProgressBar *progressBar, bool flag);

  // Fixed themes 1 to 4. The second flag makes the occurrences of every type
  // follow; the first flag is not used.
  bool ApplyThemeLegacy(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeNeo(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeBizagi(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  bool ApplyThemeArisExpress(QProgressBar *progressBar, bool firstFlag, bool secondFlag);
  // Theme 8: processes and flow elements take the process style, the other
  // dimensions the dimension style; the first flag marks free shapes and
  // titles, the second flag all other families.
  bool ApplyThemeTwoColors(QProgressBar *progressBar, bool firstFlag, kColorThemeStyle processStyle,
                           kColorThemeStyle dimensionStyle, bool secondFlag);

  unsigned char ThemeNumber() const { return themeNumber_; }
  const std::vector<kColorThemeEntry> &Entries() const { return entries_; }
  int EntryCount() const { return int(entries_.size()); }
  int CurrentIndex() const { return currentIndex_; }
  const kColorThemeEntry &CurrentEntry() const { return current_; }
  bool FamilyListPending() const { return familyListPending_; }
  // The statement built last, and how many writing statements the last
  // operation ran (those undone by a failure included).
  const QString &StatementText() const { return statementText_; }
  int StatementsRun() const { return statementsRun_; }
  const QString &LastError() const { return lastError_; }

  // The family (1 to 29) of an object-type code; 0 for a code no family holds.
  static int FamilyOfObjectType(std::uint8_t objectType);
  static constexpr int kFamilyCount = 29;

 private:
  bool ApplyFixedTheme(QProgressBar *progressBar, bool firstFlag, bool secondFlag,
                       unsigned char theme);
  void FillFamilyTypeList();
  void SetSharedBaseStyles();
  bool BuildPaletteFixed(unsigned char theme);
  bool BuildPaletteTwoColors(const kColorThemeStyle &processStyle,
                             const kColorThemeStyle &dimensionStyle);
  void MarkFamilies(int first, int last, bool mark);
  bool BuildEntriesFromFamilies();
  bool LoadEntriesFromObjectTypes(bool mark);
  bool WriteEntries();
  bool SelectEntry(int index);
  bool WriteObjectTypeRows(const std::vector<int> &order);
  bool WriteOccurrenceRows(const std::vector<int> &order);
  bool OpenSelect();
  bool ExecuteStatement();
  void ClearEntries();

  bool familyListPending_ = true;
  QString statementText_;
  kAdoQuery *query_ = nullptr;
  QProgressBar *progressBar_ = nullptr;
  bool firstFlag_ = false;
  bool secondFlag_ = false;
  unsigned char themeNumber_ = 2;
  std::vector<kColorThemeEntry> entries_;
  int currentIndex_ = -1;
  kColorThemeEntry current_;
  std::vector<std::uint8_t> familyTypes_;
  std::vector<int> familyFirst_;  // index of each family's first code, plus the end
  kColorThemeEntry familyStyles_[kFamilyCount];
  int statementsRun_ = 0;
  QString lastError_;
};
