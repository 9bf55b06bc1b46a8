/*
 * Keeps an ini file in memory as its lines and edits those lines in place, so comments, blank
 * lines and unknown text survive a rewrite. Load fills the list, and lookups walk it from the top
 * through ParseLine, so no index has to be kept in step with the text. Write and AddSection change
 * memory alone; Save puts the lines on disk. Names and values pass the storable checks before they
 * go in, so that a written line parses back as the entry it was meant to be.
 */
#include "inifile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool IsIniBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Narrows a half-open range from both ends; text of blanks alone ends with b equal to e and gives
// an empty string.
QString TrimBlanks(const QString &s)
{
  qsizetype b = 0, e = s.size();
  while (b < e && IsIniBlank(s[b]))
    ++b;
  while (e > b && IsIniBlank(s[e - 1]))
    --e;
  return s.mid(b, e - b);
}

// A line break inside a stored name or value would split it into two lines at the next Load.
bool HasLineBreakOrNul(const QString &s)
{
  return s.contains(u'\r') || s.contains(u'\n') || s.contains(QChar(0));
}

bool SameName(const QString &a, const QString &b)
{
  return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A value that starts or ends with a blank or a double quote is written
// between double quotes, so that reading gives it back unchanged.
QString EncodeValue(const QString &value)
{
  if (value.isEmpty())
    return value;
  const QChar first = value.front(), last = value.back();
  if (IsIniBlank(first) || IsIniBlank(last) || first == u'"' || last == u'"')
    return u'"' + value + u'"';
  return value;
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::Load()
{
  // The old lines go first, so a missing or unreadable file leaves the store empty.
  lines_.clear();
  asSaved_ = false;
  QFile f(path_);
  if (!f.exists())
    return true;
  if (!QFileInfo(path_).isFile() || !f.open(QIODevice::ReadOnly))
    return false;
  // The settings hold the repository's password: a file left readable by
  // others (copied in, or made before) is narrowed as soon as it is read.
  constexpr QFileDevice::Permissions kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                               QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                               QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (f.permissions() & kOthers)
    f.setPermissions(f.permissions() & ~kOthers);
  QByteArray all = f.readAll();
  if (f.error() != QFileDevice::NoError)
    return false;
  // Tested on the raw bytes, before the byte order mark and carriage returns are taken out: Save
  // writes neither and ends each line with a line feed, so a file that differs there would change
  // when saved.
  asSaved_ = !all.startsWith("\xEF\xBB\xBF") && !all.contains('\r') && (all.isEmpty() || all.endsWith('\n'));
  if (all.startsWith("\xEF\xBB\xBF"))
    all.remove(0, 3);
  if (all.isEmpty())
    return true;
  // "a\nb\n" splits into "a", "b" and an empty piece, which is dropped because Save ends the last
  // line itself.
  lines_ = all.split('\n');
  if (lines_.last().isEmpty())
    lines_.removeLast();  // the final line break
  for (QByteArray &l : lines_)
    if (l.endsWith('\r'))
      l.chop(1);
  return true;
}

bool IniFile::Save() const
{
  const QFileInfo info(path_);
  const QString folder = info.absolutePath();
  if (!QDir(folder).exists() && !QDir().mkpath(folder))
    return false;
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly))
    return false;
  // Owner only, also when an earlier file had wider rights (the new file
  // replaces it with the rights set here).
  f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // The results of the writes need no test here: QSaveFile remembers an error, and commit then
  // returns false and leaves the earlier file in place.
  for (const QByteArray &l : lines_) {
    f.write(l);
    f.write("\n", 1);
  }
  return f.commit();
}

// Blank, comment and malformed lines come back as Other, which the lookups pass over.
IniFile::Parsed IniFile::ParseLine(const QByteArray &line)
{
  Parsed p;
  const QString text = TrimBlanks(QString::fromUtf8(line));
  if (text.isEmpty() || text.startsWith(u';') || text.startsWith(u'#'))
    return p;
  if (text.startsWith(u'[')) {
    // The last bracket closes the name, so "[a]b]" is section "a]b"; text after that bracket is
    // ignored.
    const qsizetype close = text.lastIndexOf(u']');
    if (close > 0) {
      p.kind = Parsed::Section;
      p.name = TrimBlanks(text.mid(1, close - 1));
    }
    return p;
  }
  // The first equals sign splits the line: "a=b=c" is key "a" with value "b=c". A line that starts
  // with the sign has no name and stays Other.
  const qsizetype eq = text.indexOf(u'=');
  if (eq <= 0)
    return p;
  p.kind = Parsed::Key;
  p.name = TrimBlanks(text.left(eq));
  // Blanks are trimmed before the quotes come off, so blanks inside the quotes survive. One pair
  // is removed, which undoes exactly what EncodeValue adds.
  p.value = TrimBlanks(text.mid(eq + 1));
  if (p.value.size() >= 2 && p.value.front() == u'"' && p.value.back() == u'"')
    p.value = p.value.mid(1, p.value.size() - 2);
  if (p.name.isEmpty())
    p.kind = Parsed::Other;
  return p;
}

qsizetype IniFile::FindSectionLine(const QString &section) const
{
  const QString want = TrimBlanks(section);
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i]);
    if (p.kind == Parsed::Section && SameName(p.name, want))
      return i;
  }
  return -1;
}

qsizetype IniFile::FindKeyLine(const QString &section, const QString &key) const
{
  const QString wantSection = TrimBlanks(section), wantKey = TrimBlanks(key);
  // Set anew at each section line, so a section that appears twice is searched in both places and
  // the first matching key wins. Keys above the first section are not found.
  bool inSection = false;
  for (qsizetype i = 0; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i]);
    if (p.kind == Parsed::Section)
      inSection = SameName(p.name, wantSection);
    else if (inSection && p.kind == Parsed::Key && SameName(p.name, wantKey))
      return i;
  }
  return -1;
}

bool IniFile::Read(const QString &section, const QString &key, QString *value) const
{
  const qsizetype i = FindKeyLine(section, key);
  if (i < 0)
    return false;
  if (value)
    *value = ParseLine(lines_[i]).value;
  return true;
}

bool IniFile::IsStorableSection(const QString &section)
{
  const QString s = TrimBlanks(section);
  return !s.isEmpty() && !HasLineBreakOrNul(s) && !s.contains(u']');
}

bool IniFile::IsStorableKey(const QString &key)
{
  // An equals sign would end the key early when parsed, and a leading "[", ";" or "#" would turn
  // the line into a section or a comment.
  const QString k = TrimBlanks(key);
  return !k.isEmpty() && !HasLineBreakOrNul(k) && !k.contains(u'=') && !k.startsWith(u'[') &&
         !k.startsWith(u';') && !k.startsWith(u'#');
}

bool IniFile::IsStorableValue(const QString &value) { return !HasLineBreakOrNul(value); }

bool IniFile::HasSection(const QString &section) const { return FindSectionLine(section) >= 0; }

bool IniFile::AddSection(const QString &section)
{
  if (!IsStorableSection(section))
    return false;
  if (HasSection(section))
    return true;
  // A blank line sets the new section off, unless the list is empty or already ends in one.
  if (!lines_.isEmpty() && !TrimBlanks(QString::fromUtf8(lines_.last())).isEmpty())
    lines_.append(QByteArray());
  lines_.append('[' + TrimBlanks(section).toUtf8() + ']');
  return true;
}

bool IniFile::Holds(const QString &section, const QString &key, const QString &value) const
{
  if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value))
    return false;
  const qsizetype at = FindKeyLine(section, key);
  // Compares bytes, not parsed values: "k = v" reads the same as "k=v", but Write would still
  // change the line.
  return asSaved_ && at >= 0 && lines_[at] == TrimBlanks(key).toUtf8() + '=' + EncodeValue(value).toUtf8();
}

bool IniFile::Write(const QString &section, const QString &key, const QString &value)
{
  if (!IsStorableSection(section) || !IsStorableKey(key) || !IsStorableValue(value))
    return false;
  const QByteArray line = TrimBlanks(key).toUtf8() + '=' + EncodeValue(value).toUtf8();
  const qsizetype at = FindKeyLine(section, key);
  if (at >= 0) {
    // The whole line is replaced, so the key takes the caller's letter case and blanks around the
    // equals sign go.
    lines_[at] = line;
    return true;
  }
  AddSection(section);
  // After the last non-blank line of the section.
  qsizetype insertAt = FindSectionLine(section) + 1;
  // With "[a]", "x=1", a blank line and "[b]", the new key goes in at index 2, right under "x=1",
  // and the blank line still parts the sections.
  for (qsizetype i = insertAt; i < lines_.size(); ++i) {
    const Parsed p = ParseLine(lines_[i]);
    if (p.kind == Parsed::Section)
      break;
    if (!TrimBlanks(QString::fromUtf8(lines_[i])).isEmpty())
      insertAt = i + 1;
  }
  lines_.insert(insertAt, line);
  return true;
}

// Names come in file order; a section opened twice is listed twice.
QList<QString> IniFile::SectionNames() const
{
  QList<QString> names;
  for (const QByteArray &l : lines_) {
    const Parsed p = ParseLine(l);
    if (p.kind == Parsed::Section)
      names.append(p.name);
  }
  return names;
}
