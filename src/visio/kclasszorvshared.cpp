/*
 * Gives the row classes their common ground: the query with its user and machine name, the state
 * of the last row, and the text and name rules. Text passes through CleanText, then a cut counted
 * in database characters, then MakeUniqueIn, which compares either with names remembered per scope
 * or with the database directly. Positions and lengths count characters, while QString indexes
 * count UTF-16 units, so the helpers convert between the two. Bind has to come first, as without a
 * query nothing is read or written.
 */
#include "kclasszorvshared.h"

#include <algorithm>

#include "adoquery.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_names.h"
#include "zodov_functions_text.h"

kClassZorvShared::kClassZorvShared() = default;

// The query is kept as a pointer, so it must stay alive as long as this object uses it.
void kClassZorvShared::Bind(kAdoQuery *query, const QString &machineName, const QString &userName)
{
  query_ = query;
  machineName_ = machineName;
  userName_ = userName;
}

// "0" marks an unset value. The query and the two names from Bind stay, so the object can be used
// again at once.
void kClassZorvShared::Reset()
{
  Id = QStringLiteral("0");
  Name = QStringLiteral("0");
  Description = QStringLiteral("0");
  TextChanged = false;
  NameMadeUnique = false;
  TextCleaned = false;
}

// False means a failed query or an empty result; on true the caller reads the row from the shared
// query, before the next statement replaces it.
bool kClassZorvShared::OpenQuery(const QString &sql, const QVariantList &values)
{
  return query_ && SqlOpenQuery(*query_, sql, values) && query_->RecordCount() > 0;
}

// Gives -1 without a query, so a caller that compares with 1 sees a failure.
int kClassZorvShared::ExecuteStatement(const QString &sql, const QVariantList &values)
{
  return query_ ? SqlExecute(*query_, sql, values) : -1;
}

bool kClassZorvShared::TextsEqualNoCase(const QString &a, const QString &b)
{
  return StrToUpper(a) == StrToUpper(b);
}

int kClassZorvShared::CharacterCount(const QString &text)
{
  return SqlCharacterCount(text);
}

namespace {

// The UTF-16 index of a 0-based character position (the end when beyond).
qsizetype UnitOfCharacter(const QString &text, int character)
{
  return SqlLeftCharacters(text, character).size();
}

}  // namespace

// Takes a 0-based start and returns a 1-based position, with 0 for none. A result can thus be
// passed back to search on behind that blank: in "a b c" the calls give 2, then 4, then 0.
int kClassZorvShared::FindNextBlank(const QString &text, int position)
{
  const qsizetype at = text.indexOf(QLatin1Char(' '), UnitOfCharacter(text, qMax(0, position)));
  return at < 0 ? 0 : SqlCharacterCount(text.left(at)) + 1;
}

QString kClassZorvShared::CleanText(const QString &text)
{
  // Blanks and control characters at either end go, as the trim of the
  // text layer does.
  qsizetype first = 0, last = text.size();
  while (first < last && text.at(first).unicode() <= ' ')
    ++first;
  while (last > first && text.at(last - 1).unicode() <= ' ')
    --last;
  QString t = text.mid(first, last - first);
  // The pairs go before the single characters, so one line break becomes one blank.
  t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  t.replace(QStringLiteral("\n\r"), QStringLiteral(" "));
  t.replace(QLatin1Char('\r'), QLatin1Char(' '));
  t.replace(QLatin1Char('\n'), QLatin1Char(' '));
  t.remove(QLatin1Char('\t'));
  t.remove(QChar(11));
  t.replace(QLatin1Char('\''), QLatin1Char(' '));
  // Shorter runs follow longer ones to take up what is left: nine blanks become five, then two,
  // then one. This comes last because line breaks and apostrophes have just turned into blanks.
  for (int run = 5; run >= 2; --run)
    t.replace(QString(run, QLatin1Char(' ')), QStringLiteral(" "));
  return t;
}

QString kClassZorvShared::CleanAndCut(const QString &text, int maximum, bool *cut)
{
  if (cut)
    *cut = false;
  if (text.isEmpty() || maximum <= 0)
    return QString();
  const QString clean = CleanText(text);
  const QString kept = SqlLeftCharacters(clean, maximum);
  // Compared with the cleaned text, so characters lost to cleaning alone do not count as a cut.
  if (cut)
    *cut = kept.size() < clean.size();
  return kept;
}

// A replacement character counts too, although CleanText keeps it: it shows that a character could
// not be decoded earlier.
bool kClassZorvShared::CleaningChanges(const QString &text)
{
  return text.contains(QChar::ReplacementCharacter) || CleanText(text) != text;
}

// Raises the first letter of the first word and of words with four or more units; the rest stays
// as it is. "order of the goods" becomes "Order of the Goods".
QString kClassZorvShared::CapitalizeWords(const QString &text)
{
  QString out = text;
  const auto separator = [](QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('\t') ||
           c == QChar(11);
  };
  bool firstWord = true;
  qsizetype i = 0;
  while (i < out.size()) {
    if (separator(out.at(i))) {
      ++i;
      continue;
    }
    qsizetype end = i;
    while (end < out.size() && !separator(out.at(end)))
      ++end;
    if (firstWord || end - i >= 4)
      out[i] = out.at(i).toUpper();
    firstWord = false;
    i = end;
  }
  return out;
}

QString kClassZorvShared::ToTitleCase(const QString &text)
{
  return CapitalizeWords(text.toLower());
}

// Replaces one blank by a line break. A blank at or before position prefixLength + 5 would leave a
// very short first line, so the next one is taken: "AB Check order" with prefix 0 has blanks at 3
// and 9 and breaks after "Check". Without a suitable blank the name is returned unchanged.
QString kClassZorvShared::BreakNameLine(const QString &name, int prefixLength)
{
  if (SqlCharacterCount(name) < 3)
    return name;
  int c = FindNextBlank(name, 0);
  if (c == 0)
    return name;
  if (c <= prefixLength + 5) {
    c = FindNextBlank(name, c);
    if (c == 0)
      return name;
  }
  const qsizetype blank = UnitOfCharacter(name, c - 1);
  return name.left(blank) + QStringLiteral("\r\n") + name.mid(blank + 1);
}

QString kClassZorvShared::Excerpt(const QString &text, int maxCharacters)
{
  // One line, without the runs of blanks a cell may hold.
  QString line = text;
  for (QChar &c : line)
    if (c.unicode() < ' ')
      c = QLatin1Char(' ');
  line = line.simplified();
  if (SqlCharacterCount(line) <= maxCharacters)
    return line;
  // One character is kept free for the ellipsis: with a limit of 10, "Check the order" becomes
  // "Check the…".
  QString kept = SqlLeftCharacters(line, qMax(0, maxCharacters - 1));
  while (kept.endsWith(QLatin1Char(' ')))
    kept.chop(1);
  return kept + QChar(0x2026);
}

// The scope must tell apart whatever the values select, because with NameScopes the statement runs
// only for the first name of a scope.
QString kClassZorvShared::MakeUniqueIn(const QString &scope, const QString &select, const QVariantList &values,
                                       const QString &wanted, int maxLength, bool *changed)
{
  if (changed)
    *changed = false;
  if (!query_)
    return wanted;
  const QString name = NameScopes ? NameScopes->MakeUnique(*query_, scope, select, values, wanted, maxLength)
                                   : SqlMakeUniqueName(*query_, select, wanted, values, maxLength);
  if (changed)
    *changed = name != wanted;
  return name;
}

void kClassZorvShared::Trace(const QString &)
{
}

// Reads the names of a scope once and then works from memory, adding each name it hands out. With
// "Order" taken, "order" becomes "order #01" and a further "Order" becomes "Order #02".
QString kZorvNameScopes::MakeUnique(kAdoQuery &query, const QString &scope, const QString &select,
                                    const QVariantList &values, const QString &wanted, int maxCharacters)
{
  auto it = scopes_.find(scope);
  if (it == scopes_.end()) {
    QSet<QString> taken;
    if (SqlOpenQuery(query, select, values))
      for (bool row = query.First(); row && !query.Eof(); row = query.Next())
        taken.insert(StrMakeCompareKey(query.Field(0).toString()));
    it = scopes_.insert(scope, taken);
  }
  QSet<QString> &taken = it.value();
  QString name = wanted;
  if (taken.contains(StrMakeCompareKey(wanted))) {
    const QString base = StrCopyBeforeOrAll(wanted, QStringLiteral(" #"));
    // Spellings of one compare key (other letter case, accents, blanks)
    // walk the same suffixed keys as long as no suffix cuts the base: they
    // share one number. A base the suffix may cut keeps a number of its own.
    const bool whole =
        maxCharacters <= 0 || kClassZorvShared::CharacterCount(base) + kLongestSuffix <= maxCharacters;
    qint64 &counter = nextSuffix_[scope + QChar(0) + (whole ? StrMakeCompareKey(base) : QChar(1) + base) + QChar(0) +
                                  QString::number(maxCharacters)];
    // A new counter starts at 0 and is raised to 1. The number has at least two digits, so 7 gives
    // " #07" and 100 gives " #100".
    for (counter = std::max<qint64>(counter, 1);; ++counter) {
      name = SqlNameWithSuffix(base, QStringLiteral(" #") + QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0')),
                               maxCharacters);
      if (!taken.contains(StrMakeCompareKey(name)))
        break;
    }
    // Moves past the number just used, so the next clash does not try the earlier suffixes again.
    ++counter;
  }
  taken.insert(StrMakeCompareKey(name));
  return name;
}
