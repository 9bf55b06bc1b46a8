/*
 * Keeps test outcomes in a sectioned text file and holds each run against it. A case collects
 * forms through Add; Check then reads the whole file into a map and either compares the case's
 * section or, when updating, replaces it and writes the file back. Check has to follow the last
 * Add, since it looks only at the forms gathered so far. Two process-wide tables carry state
 * between cases: the sections checked, which the end-of-run environment compares with the files,
 * and the sections written, which show when a second run of a case comes to another outcome.
 */
#include "approvedrecords.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSaveFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <map>

#include "testsupport.h"

namespace zorvtest {

namespace {

// Lines are told apart by how they start. Outcome lines carry the indent, so one that itself
// begins with "=== " still reads back as an outcome.
const QString kSectionMark = QStringLiteral("=== ");
const QString kFormMark = QStringLiteral("--- ");
const QString kLineIndent = QStringLiteral("  ");

// Name and lines are held in their escaped form and compared that way; reading never unescapes
// them.
struct StoredForm {
  QString name;
  QStringList lines;
};
using StoredSection = std::vector<StoredForm>;
// Sections by name: written in that order whatever order the cases ran in.
using StoredFile = std::map<QString, StoredSection>;

// A file that does not exist reads as one without sections, which lets the first update create it.
// On failure the map may be half filled, so callers must drop it.
bool ReadRecordFile(const QString &path, StoredFile &file, QString &error)
{
  QFile in(path);
  if (!in.exists())
    return true;
  if (!in.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("cannot read ") + path;
    return false;
  }
  // Points into a std::map entry, which stays put while further sections are inserted.
  StoredSection *section = nullptr;
  // No newline translation takes place: with "\r\n" endings a blank line would still hold its "\r"
  // and be refused.
  const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n');
  for (int n = 0; n < lines.size(); ++n) {
    const QString &line = lines[n];
    // A blank outcome line is stored as its two-space indent, so it is not empty here and
    // survives. Comment lines count only ahead of the first section; a "#" starting a later line
    // is an error.
    if (line.isEmpty() || (!section && line.startsWith(u'#')))
      continue;
    if (line.startsWith(kSectionMark)) {
      // A section name met twice leads to the same entry, so the forms of both are joined.
      section = &file[line.mid(kSectionMark.size())];
    } else if (section && line.startsWith(kFormMark)) {
      section->push_back({line.mid(kFormMark.size()), {}});
    } else if (section && !section->empty() && line.startsWith(kLineIndent)) {
      section->back().lines << line.mid(kLineIndent.size());
    } else {
      error = QStringLiteral("%1:%2: not a line of a record: %3").arg(path).arg(n + 1).arg(line);
      return false;
    }
  }
  return true;
}

// Writes what ReadRecordFile takes back, so any change of layout has to be made in both. The "#"
// lines must come first, as they are skipped only before a section.
QByteArray RecordFileText(const StoredFile &file)
{
  QString out = QStringLiteral(
      "# Approved records: each form's whole outcome, one section per test case.\n"
      "# A changed outcome fails its test until the section is written again with\n"
      "# ZORV_UPDATE_RECORDS=1; the change's note names each form that changed and why.\n");
  for (const auto &[name, forms] : file) {
    out += u'\n' + kSectionMark + name + u'\n';
    for (const StoredForm &f : forms) {
      out += kFormMark + f.name + u'\n';
      for (const QString &l : f.lines)
        out += kLineIndent + l + u'\n';
    }
  }
  return out.toUtf8();
}

bool WriteRecordFile(const QString &path, const StoredFile &file, QString &error)
{
  // The result is not looked at: if the folder cannot be made, opening the file below fails and
  // reports it.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // Written under a temporary name, then renamed over the file.
  QSaveFile out(path);
  const QByteArray bytes = RecordFileText(file);
  // Without a successful commit QSaveFile discards its temporary file, so the old record stays
  // whole.
  if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
    error = QStringLiteral("cannot write ") + path + QStringLiteral(": ") + out.errorString();
    return false;
  }
  return true;
}

// The lines of the two texts, those of the old marked "-", of the new "+",
// the common ones "  " (a longest common run).
QStringList LineDiff(const QStringList &before, const QStringList &after)
{
  const int n = int(before.size()), m = int(after.size());
  // The extra row and column stay 0, standing for nothing left on one side, so the fill can read i
  // + 1 and j + 1 without a bounds test. It runs from the ends back because each entry needs those
  // after it.
  std::vector<std::vector<int>> table(std::size_t(n + 1), std::vector<int>(std::size_t(m + 1), 0));
  // The length of the longest common run of before from i and after from j.
  const auto common = [&](int i, int j) -> int & { return table[std::size_t(i)][std::size_t(j)]; };
  for (int i = n - 1; i >= 0; --i)
    for (int j = m - 1; j >= 0; --j)
      common(i, j) = before[i] == after[j] ? common(i + 1, j + 1) + 1 : std::max(common(i + 1, j), common(i, j + 1));
  QStringList out;
  int i = 0, j = 0;
  // On a tie the old line goes first: [a, b] against [a, c] gives a, "- b", "+ c". Testing j == m
  // before the table is read keeps j + 1 inside it.
  while (i < n || j < m) {
    if (i < n && j < m && before[i] == after[j]) {
      out << QStringLiteral("      ") + before[i];
      ++i;
      ++j;
    } else if (i < n && (j == m || common(i + 1, j) >= common(i, j + 1))) {
      out << QStringLiteral("    - ") + before[i++];
    } else {
      out << QStringLiteral("    + ") + after[j++];
    }
  }
  // Only the changed lines with two on either side.
  constexpr int kContext = 2;
  // The marks sit in a prefix of fixed width, so blanks or a "-" in the outcome itself cannot be
  // taken for a mark.
  const auto changed = [&](int k) { return !out[k].startsWith(QStringLiteral("      ")); };
  QStringList shown;
  bool skipped = false;
  // A run of lines far from any change shrinks to a single "...". With only out[5] of ten changed,
  // 3 to 7 are shown, with one "..." for 0 to 2 and one for 8 and 9.
  for (int k = 0; k < int(out.size()); ++k) {
    bool near = false;
    for (int d = -kContext; d <= kContext && !near; ++d)
      near = k + d >= 0 && k + d < int(out.size()) && changed(k + d);
    if (near) {
      shown << out[k];
      skipped = false;
    } else if (!skipped) {
      shown << QStringLiteral("      ...");
      skipped = true;
    }
  }
  return shown;
}

// What differs between the approved section and this run's, form by form;
// empty when they agree.
QString Differences(const StoredSection &approved, const StoredSection &now)
{
  constexpr int kShownForms = 12;
  // Forms are matched by name alone, so a mere change of their order is no difference. The
  // pointers lead into approved, which must outlive the map.
  QHash<QString, const StoredForm *> old;
  for (const StoredForm &f : approved)
    old.insert(f.name, &f);
  QSet<QString> seen;
  QStringList changed, added, missing, shown;
  for (const StoredForm &f : now) {
    seen.insert(f.name);
    const StoredForm *o = old.value(f.name);
    if (!o) {
      added << f.name;
      // The limit of 240 lines is tested before a form is added, so the last one may run past it;
      // later new forms are still listed by name.
      if (shown.size() < kShownForms * 20)
        shown << QStringLiteral("  new form \"%1\":").arg(f.name) << LineDiff({}, f.lines);
    } else if (o->lines != f.lines) {
      changed << f.name;
      if (changed.size() <= kShownForms)
        shown << QStringLiteral("  changed form \"%1\" (- approved, + now):").arg(f.name)
              << LineDiff(o->lines, f.lines);
    }
  }
  for (const StoredForm &f : approved)
    if (!seen.contains(f.name))
      missing << f.name;
  // Callers take an empty text as agreement, so this has to return before the summary line is
  // made.
  if (changed.isEmpty() && added.isEmpty() && missing.isEmpty())
    return QString();
  QStringList out;
  out << QStringLiteral("%1 forms changed, %2 new, %3 missing")
             .arg(changed.size())
             .arg(added.size())
             .arg(missing.size());
  for (const QString &name : changed)
    out << QStringLiteral("  changed: ") + name;
  for (const QString &name : added)
    out << QStringLiteral("  new: ") + name;
  for (const QString &name : missing)
    out << QStringLiteral("  missing: ") + name;
  out << shown;
  if (changed.size() > kShownForms)
    out << QStringLiteral("  (the lines of the first %1 changed forms shown)").arg(kShownForms);
  return out.join(u'\n');
}

// The sections written in this process, by file and section: the run on
// the other database must come to the same.
QHash<QString, StoredSection> &WrittenThisRun()
{
  static QHash<QString, StoredSection> written;
  return written;
}

// Lets whole sections be compared with ==. Here order counts, unlike in Differences, so an update
// rewrites a section whose forms were only reordered.
bool operator==(const StoredForm &a, const StoredForm &b) { return a.name == b.name && a.lines == b.lines; }

// The sections each record file's cases checked in this process, by file.
QHash<QString, QSet<QString>> &CheckedThisRun()
{
  static QHash<QString, QSet<QString>> checked;
  return checked;
}

// The file as the message names it: from the checkout where it lies there.
QString Shown(const QString &path)
{
  // The "/" in the test keeps a sibling folder whose name merely begins like the tests' folder
  // from matching.
  const QString tests = QDir::cleanPath(TestsPath(QStringLiteral(".")));
  return path.startsWith(tests + u'/') ? QStringLiteral("tests/") + path.mid(tests.size() + 1) : path;
}

// ctest runs each test executable as one process, every case in it: at its
// end each record file it used is read again for the sections none of its
// cases checked.
class RecordSectionsCheck : public testing::Environment {
 public:
  // GoogleTest calls this after the last case, and a failure added here still fails the run. The
  // first pass decides whether the run was complete and which sections to spare; the second
  // compares the files with the checked sections.
  void TearDown() override
  {
    const testing::UnitTest &unit = *testing::UnitTest::GetInstance();
    // Names of cases that may not have reached their record.
    QSet<QString> kept;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
      const testing::TestSuite &suite = *unit.GetTestSuite(i);
      for (int j = 0; j < suite.total_test_count(); ++j) {
        const testing::TestInfo &info = *suite.GetTestInfo(j);
        const QString name = QString::fromUtf8(info.name());
        // A disabled case does not make the run partial, but it is not spared either: unless it
        // was made to run, its section counts as unchecked.
        const bool disabled = name.startsWith(QStringLiteral("DISABLED_")) ||
                              QString::fromUtf8(suite.name()).section(u'/', -1).startsWith(QStringLiteral("DISABLED_"));
        // A filtered or sharded run: the others' sections are theirs.
        if (!info.should_run() && !disabled)
          return;
        // A skip or a fatal failure may end a case before Check, so a missing entry proves nothing
        // about its section. Without a "/" indexOf gives -1 and left returns the whole name.
        if (info.should_run() && (info.result()->Skipped() || info.result()->Failed()))
          kept.insert(name.left(name.indexOf(u'/')));
      }
    }
    // Each file is read afresh, because cases that updated it have rewritten it since.
    for (auto it = CheckedThisRun().cbegin(); it != CheckedThisRun().cend(); ++it) {
      StoredFile file;
      QString error;
      if (!ReadRecordFile(it.key(), file, error)) {
        ADD_FAILURE() << error.toStdString();
        continue;
      }
      QStringList stale;
      for (const auto &[section, forms] : file)
        if (!it.value().contains(section) && !kept.contains(section))
          stale << section;
      if (stale.isEmpty())
        continue;
      if (ApprovedRecord::Updating()) {
        for (const QString &section : stale)
          file.erase(section);
        if (!WriteRecordFile(it.key(), file, error))
          ADD_FAILURE() << error.toStdString();
        else
          std::printf("%s: dropped the sections no case checked: %s\n", qPrintable(Shown(it.key())),
                      qPrintable(stale.join(QStringLiteral(", "))));
        continue;
      }
      QStringList lines;
      for (const QString &section : stale)
        lines << QStringLiteral("%1: section \"%2\" was checked by no case of this run").arg(Shown(it.key()), section);
      ADD_FAILURE() << lines.join(u'\n').toStdString()
                    << "\na case renamed or removed left it behind: run every case again with ZORV_UPDATE_RECORDS=1 "
                       "to drop it, and commit the record";
    }
  }
};

}  // namespace

// GoogleTest takes ownership of an environment once it is added, so the caller must not delete it.
testing::Environment *NewRecordSectionsCheck() { return new RecordSectionsCheck; }

QString RecordText(const QString &text)
{
  // Backslashes go first, or those added by the later steps would be doubled. "\r\n" goes before
  // its single characters, so both kinds of line break give the same text. A backslash and n
  // already in the text come out with two backslashes, distinct from a real break.
  QString out = text;
  out.replace(QStringLiteral("\\"), QStringLiteral("\\\\"));
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\\n"));
  out.replace(u'\n', QStringLiteral("\\n"));
  out.replace(u'\r', QStringLiteral("\\r"));
  out.replace(u'\t', QStringLiteral("\\t"));
  return out;
}

ApprovedRecord::ApprovedRecord(const QString &relative, const QString &section)
    : path_(TestsPath(relative)), section_(section)
{
}

ApprovedRecord::ApprovedRecord(const QString &relative) : ApprovedRecord(relative, CurrentCaseName()) {}

QString ApprovedRecord::CurrentCaseName()
{
  // Outside a running case there is no test info, and the section becomes "?". The suite is not
  // part of the name, so cases of the same name in two suites share a section if they use the same
  // file.
  const testing::TestInfo *info = testing::UnitTest::GetInstance()->current_test_info();
  if (!info)
    return QStringLiteral("?");
  const QString name = QString::fromUtf8(info->name());
  return name.left(name.indexOf(u'/'));
}

bool ApprovedRecord::Updating() { return qEnvironmentVariable("ZORV_UPDATE_RECORDS") == QLatin1String("1"); }

void ApprovedRecord::Add(const QString &form, const QString &outcome)
{
  // Empty lines at the end are dropped, so a closing newline makes no difference and an empty
  // outcome has no lines. Empty lines further up are kept.
  QStringList lines = outcome.split(u'\n');
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  Add(form, lines);
}

void ApprovedRecord::Add(const QString &form, const QStringList &lines)
{
  if (keepNone_)
    return;
  // The name is escaped before it is compared, as forms_ holds escaped names. Numbering repeats
  // matters because Differences finds forms by name: after "a" and "a #2", a third "a" counts two
  // and becomes "a #3".
  QString name = RecordText(form);
  int count = 1;
  for (const Form &f : forms_)
    if (f.name == name || f.name.startsWith(name + QStringLiteral(" #")))
      ++count;
  if (count > 1)
    name += QStringLiteral(" #%1").arg(count);
  QStringList kept;
  for (const QString &l : lines)
    kept << RecordText(l);
  forms_.push_back({name, kept});
}

void ApprovedRecord::Check()
{
  // A case that keeps no record leaves its old section to the check at
  // the run's end.
  QSet<QString> &checked = CheckedThisRun()[path_];
  // The file's entry exists by now even if no section goes in, so the end-of-run check reads this
  // file too.
  if (!keepNone_)
    checked.insert(section_);
  StoredSection now;
  for (const Form &f : forms_)
    now.push_back({f.name, f.lines});
  StoredFile file;
  QString error;
  if (!ReadRecordFile(path_, file, error)) {
    ADD_FAILURE() << error.toStdString();
    return;
  }
  const QString where = QFileInfo(path_).fileName() + QStringLiteral(", section ") + section_;
  // A case that ran no form has nothing to keep: its section is dropped.
  if (now.empty() && file.find(section_) == file.end())
    return;
  if (keepNone_ && !Updating())
    return;
  // Reached only when the file still has the section. Without updating, an empty case goes on to
  // the comparison instead and fails with every form missing.
  if (Updating() && now.empty()) {
    file.erase(section_);
    if (!WriteRecordFile(path_, file, error))
      ADD_FAILURE() << error.toStdString();
    return;
  }
  if (Updating()) {
    // Both databases write the same section in one run: the second must
    // find what the first wrote.
    const QString key = path_ + u'\n' + section_;
    // On a difference the case fails and the file keeps what the earlier run wrote.
    if (WrittenThisRun().contains(key)) {
      const QString differ = Differences(WrittenThisRun().value(key), now);
      EXPECT_TRUE(differ.isEmpty()) << "this run differs from the one before it on the other database ("
                                    << where.toStdString() << "):\n"
                                    << differ.toStdString();
      if (!differ.isEmpty())
        return;
    }
    WrittenThisRun().insert(key, now);
    const auto it = file.find(section_);
    // An unchanged section leaves the file untouched.
    if (it != file.end() && it->second == now)
      return;
    // The other sections came from the read above, so writing the whole map back keeps them.
    file[section_] = now;
    if (!WriteRecordFile(path_, file, error))
      ADD_FAILURE() << error.toStdString();
    return;
  }
  const auto it = file.find(section_);
  if (it == file.end()) {
    ADD_FAILURE() << "no approved record for " << where.toStdString() << " (" << now.size()
                  << " forms): run with ZORV_UPDATE_RECORDS=1 to write it, then look at it";
    return;
  }
  const QString differ = Differences(it->second, now);
  EXPECT_TRUE(differ.isEmpty()) << "the outcome differs from the approved record " << where.toStdString() << ":\n"
                                << differ.toStdString()
                                << "\nif each change is meant, write the record again with ZORV_UPDATE_RECORDS=1";
}

}  // namespace zorvtest
