#pragma once
#include <QHash>
#include <QSet>
#include <QString>
#include <QVariantList>

class kAdoQuery;

// The base of the workbook import's row classes: the query every statement
// runs on, the user and machine written into the rows, the last row's id,
// name and description, and the text operations they share. Nothing here
// shows a message; every operation answers false (or -1) instead of
// throwing.
class kClassZorvShared {
 public:
  kClassZorvShared();

  void Bind(kAdoQuery *query, const QString &machineName, const QString &userName);
  void Reset();

  bool OpenQuery(const QString &sql, const QVariantList &values = {});
  int ExecuteStatement(const QString &sql, const QVariantList &values = {});

  static bool TextsEqualNoCase(const QString &a, const QString &b);
  // Characters as the columns count them: a character outside the basic
  // plane is one, not two UTF-16 units.
  static int CharacterCount(const QString &text);
  // 1-based, in characters: the position of the first blank after
  // position; 0 when none.
  static int FindNextBlank(const QString &text, int position);
  static QString CleanText(const QString &text);
  // Cleaned and cut to at most maximum characters, counted as the columns
  // count them (a character outside the basic plane is one, never split);
  // cut says whether anything was cut off.
  static QString CleanAndCut(const QString &text, int maximum, bool *cut = nullptr);
  // The text is stored otherwise than it stands: the cleaning changes it,
  // or it holds U+FFFD, which the workbook reader makes of a character no
  // repository stores alike (a lone half of a pair, a control).
  static bool CleaningChanges(const QString &text);
  static QString CapitalizeWords(const QString &text);
  static QString ToTitleCase(const QString &text);
  // Positions and the prefix length in characters.
  static QString BreakNameLine(const QString &name, int prefixLength);
  static void Trace(const QString &text);
  // The start of a text for a message, on one line and at most
  // maxCharacters long with its "…".
  static QString Excerpt(const QString &text, int maxCharacters = 30);

  kAdoQuery *Query() const { return query_; }
  // The name made unique in its scope: through the run's scopes when set,
  // else by SqlMakeUniqueName.
  // A name cut to its column that takes a suffix is cut further, so that
  // the suffix fits (the column would refuse the longer name). changed says
  // that the name is not the one wanted (a suffix, the name cut for it, or
  // the part after an earlier " #" given up for it).
  QString MakeUniqueIn(const QString &scope, const QString &select, const QVariantList &values,
                       const QString &wanted, int maxLength, bool *changed = nullptr);
  class kZorvNameScopes *NameScopes = nullptr;
  const QString &MachineName() const { return machineName_; }
  const QString &UserName() const { return userName_; }

  QString Id = QStringLiteral("0");
  QString Name = QStringLiteral("0");
  QString Description = QStringLiteral("0");
  // A text of the last row is stored otherwise than it was handed over:
  // cleaned, cut to its column, or a name made unique.
  bool TextChanged = false;
  // The last row's name was made unique: it took a suffix.
  bool NameMadeUnique = false;
  // The cleaning changed a text of the last row (CleaningChanges).
  bool TextCleaned = false;

 protected:
  kAdoQuery *query_ = nullptr;
  QString machineName_;
  QString userName_;
};

// The names already taken in each scope a run makes names unique in (a
// project's groups, the level-1 models of one type, the objects of one type
// in a group). Each scope's names are read once by its SELECT; names the run
// creates are added, so a run asks the database once per scope, not once
// per row. The suffixes are those of SqlMakeUniqueName.
class kZorvNameScopes {
 public:
  // The wanted name, or its first free " #NN" form, cut before the suffix
  // where both would not fit in maxCharacters (0: no limit); the result is
  // taken.
  QString MakeUnique(kAdoQuery &query, const QString &scope, const QString &select, const QVariantList &values,
                     const QString &wanted, int maxCharacters);
  void Clear()
  {
    scopes_.clear();
    nextSuffix_.clear();
  }

 private:
  QHash<QString, QSet<QString>> scopes_;
  // For each scope and name before " #" (by its compare key), the number
  // after the last suffix given: names are only ever added, so every number
  // below it is taken, and many rows of one name, in any spelling, take
  // their suffixes in one walk.
  QHash<QString, qint64> nextSuffix_;
  // " #" and the digits of the largest number.
  static constexpr int kLongestSuffix = 2 + 19;
};
