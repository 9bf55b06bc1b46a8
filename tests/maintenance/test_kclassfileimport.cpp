/*
 * Writes generated backup files, good and damaged, and checks whether a reader opens them, what it
 * counts and what it says when it refuses. Text turns a BackupLayout into the file's text, Bytes
 * encodes it, and the fixture saves it and calls OpenBackup, which fills the counts, the source
 * name and the separator until CloseBackup clears the counts. Refusals are read from a shared
 * message log, so it is emptied before a test and between cases that compare messages. The line
 * parsers are also driven directly, in the order they depend on: separator, column names, then row
 * values.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QRandomGenerator>

#include "backupfixtures.h"
#include "kclassfileimport.h"
#include "programlocale.h"
#include "testsupport.h"

using namespace backupfixture;

namespace {

// One reader lives through a whole test, and several tests open file after file without closing,
// so OpenBackup has to cope with a reader that still holds the last file.
class BackupReaderTest : public testing::Test {
 protected:
  void SetUp() override
  {
    dir = zorvtest::MakeTempDir(QStringLiteral("reader"));
    zorvtest::MessageLog().clear();
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  }
  // Saves under the same default name each time, replacing the file before. EXPECT is used because
  // gtest's ASSERT needs a function returning void; the path comes back even when saving failed.
  QString Write(const QByteArray &bytes, const QString &name = QStringLiteral("b.zrv"))
  {
    const QString path = dir + u'/' + name;
    EXPECT_TRUE(Save(path, bytes));
    return path;
  }
  bool Open(const QByteArray &bytes) { return reader.OpenBackup(Write(bytes)); }
  QStringList Messages() const
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out << r.text;
    return out;
  }

  QString dir;
  kClassFileImport reader;
};

const QString kInvalid = QStringLiteral("Arquivo de backup ZORV inválido");

TEST_F(BackupReaderTest, CountsEverySectionWithTheGroupsOneLower)
{
  BackupLayout layout;
  // Rows for each section in file order, from the project, its groups, models and objects to the
  // improvement projects last. The five group rows are counted as 4; the other counts equal the
  // rows written.
  layout.rows = {1, 5, 3, 10, 12, 4, 4, 2};
  ASSERT_TRUE(Open(Bytes(Text(layout))));
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 4, 3, 10, 12, 4, 4, 2}));
  EXPECT_EQ(reader.SourceDatabaseID, QStringLiteral("D{0}"));
  EXPECT_EQ(reader.SourceName, QStringLiteral("Nome 0"));
  EXPECT_TRUE(Messages().isEmpty());
  EXPECT_TRUE(reader.FileOpen());
  EXPECT_TRUE(reader.CloseBackup());
  EXPECT_FALSE(reader.FileOpen());
  // Closing sets the counts back to zero, so a caller has to read them while the file is open.
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{}));
}

TEST_F(BackupReaderTest, CountLabelsShowTheFileCounts)
{
  std::array<QLabel, 7> labels;
  // Seven labels serve eight counts, as the project itself has none: label i shows count i + 1.
  // Label 0 thus gets the groups, 5 - 1 = 4, and label 2 the 1,200 objects, with the point of the
  // Brazilian locale.
  kClassFileImport::CountLabels refs{};
  for (size_t i = 0; i < 7; ++i)
    refs[i] = &labels[i];
  // Opening must also work without a progress bar or progress labels.
  reader.SetProgressControls(nullptr, {});
  reader.SetFileCountLabels(refs);
  BackupLayout layout;
  layout.rows = {1, 5, 3, 1200, 12, 4, 4, 2};
  ASSERT_TRUE(Open(Bytes(Text(layout))));
  EXPECT_EQ(labels[0].text(), QStringLiteral("4"));
  EXPECT_EQ(labels[2].text(), QStringLiteral("1.200"));
  EXPECT_EQ(labels[6].text(), QStringLiteral("2"));
}

struct VersionCase {
  const char *version;
  bool opens;
};

TEST_F(BackupReaderTest, VersionsUpToTheProgramsOpenAndLaterOnesAreRefused)
{
  // An empty version opens like an old one, while a text that is no number, 4.9x, is refused like
  // a later one.
  for (const VersionCase c : {VersionCase{"4.93", true}, VersionCase{"4.92", true}, VersionCase{"3.10", true},
                              VersionCase{"", true}, VersionCase{"4.95", false},
                              VersionCase{"5.00", false}, VersionCase{"4.9x", false}}) {
    SCOPED_TRACE(c.version);
    zorvtest::MessageLog().clear();
    BackupLayout layout;
    layout.version = QLatin1String(c.version);
    EXPECT_EQ(Open(Bytes(Text(layout))), c.opens);
    if (c.opens) {
      EXPECT_TRUE(Messages().isEmpty());
      continue;
    }
    ASSERT_EQ(Messages().size(), 1);
    // The message is four paragraphs parted by blank lines. The third repeats the file's version
    // as it was written, even when it could not be parsed.
    const QStringList parts = Messages()[0].split(QStringLiteral("\r\n\r\n"));
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("Backup não compatível com esta versão de ZORV."));
    EXPECT_EQ(parts[2], QStringLiteral("pelo menos para a versão ") + QLatin1String(c.version));
    EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{}));
    // Refused but attached: the caller's close releases it.
    EXPECT_TRUE(reader.FileOpen());
    reader.CloseBackup();
  }
}

TEST_F(BackupReaderTest, ParsesVersionTexts)
{
  int major, minor;
  // Blanks around the number are ignored. A failed parse sets major to -1, and a third digit after
  // the point is a failure too, so 4.930 is not taken for 4.93.
  EXPECT_TRUE(kClassFileImport::ParseVersion(QStringLiteral(" 4.93 "), major, minor));
  EXPECT_EQ(major, 4);
  EXPECT_EQ(minor, 93);
  EXPECT_FALSE(kClassFileImport::ParseVersion(QStringLiteral("4.9x"), major, minor));
  EXPECT_EQ(major, -1);
  EXPECT_FALSE(kClassFileImport::ParseVersion(QStringLiteral("4.930"), major, minor));
  QString version;
  // A line that is no version line returns false but still sets a usable version, 1.00, so the
  // caller has something to compare.
  EXPECT_FALSE(kClassFileImport::ReadVersionLine(QStringLiteral("x"), version));
  EXPECT_EQ(version, QStringLiteral("1.00"));
}

// A refusal says why, in the program's error box.
QString Refusal(const char *why)
{
  // Builds the complete text of the box. Tests compare it exactly, so the blanks around both parts
  // and between the line ends count.
  return QStringLiteral(" ") + kInvalid + QStringLiteral(" \r\n \r\n ") + QString::fromUtf8(why) + u' ';
}

// One reason covers many files: zero bytes, noise, a project section that comes too late or after
// the groups, and a project header without a row.
const char *const kNoBackup = "O arquivo não é um backup de projeto do ZORV: falta a seção de projeto no seu início.";

TEST_F(BackupReaderTest, AFileThatIsNoBackupIsRefusedSayingWhy)
{
  BackupLayout groupFirst;
  groupFirst.groupFirst = true;
  BackupLayout late;
  // The project section must begin within the first 50 lines; 60 and 40 lines before it try both
  // sides of that bound.
  late.leadingLines = 60;
  BackupLayout early;
  early.leadingLines = 40;
  BackupLayout cut;
  cut.endLine = false;
  BackupLayout dropped;
  // -1 leaves the section out, header included. That differs from 0, which keeps an empty section
  // and opens, as the encodings test below shows.
  dropped.rows[3] = -1;
  BackupLayout lastDropped;
  // Both last sections are gone, but the improvement projects may be missing, so the refusal names
  // the connector occurrences, rows[6].
  lastDropped.rows[6] = -1;
  lastDropped.rows[7] = -1;
  struct Case {
    const char *name;
    QByteArray bytes;
    const char *why;  // nullptr: opens
  };
  const QByteArray whole = Bytes(Text(BackupLayout{}));
  const Case cases[] = {
      {"group before database", Bytes(Text(groupFirst)), kNoBackup},
      {"project after line 50", Bytes(Text(late)), kNoBackup},
      {"project within 50 lines", Bytes(Text(early)), nullptr},
      {"cut off before its end line", Bytes(Text(cut)), "O arquivo termina antes do marcador de fim: está incompleto (cortado)."},
      {"cut in the middle", whole.left(whole.size() * 2 / 3), "O arquivo termina antes do marcador de fim: está incompleto (cortado)."},
      {"a section dropped", Bytes(Text(dropped)), "Falta a seção de objetos."},
      {"the last sections dropped", Bytes(Text(lastDropped)), "Falta a seção de ocorrências de conectores."},
      {"zero bytes", QByteArray(), kNoBackup},
      {"a mark alone", QByteArray("\xEF\xBB\xBF"), kNoBackup},
      {"random bytes", QByteArray::fromHex("8badf00d00ff13370a0d7e7f80c0ffee"), kNoBackup},
      {"no project row", Bytes(QStringLiteral("<<HEADER_DATABASE>>\r\nDatabaseID") + kSep +
                               QStringLiteral("Name") + kSep + QStringLiteral("\r\n \r\n")),
       kNoBackup},
      {"no separator after the key", Bytes(QStringLiteral("<<HEADER_DATABASE>>\r\nDatabaseID,Name\r\n")), kNoBackup},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zorvtest::MessageLog().clear();
    EXPECT_EQ(Open(c.bytes), c.why == nullptr);
    if (c.why) {
      ASSERT_EQ(zorvtest::MessageLog().size(), 1);
      EXPECT_EQ(zorvtest::MessageLog().first().kind, MsgKind::Error);
      EXPECT_EQ(Messages(), QStringList{Refusal(c.why)});
      // Unlike a refused version, which keeps the file attached until CloseBackup, these refusals
      // let go of it by themselves.
      EXPECT_FALSE(reader.FileOpen());
    }
  }
  EXPECT_FALSE(reader.OpenBackup(dir + QStringLiteral("/missing.zrv")));
}

TEST_F(BackupReaderTest, RepeatedSectionsAreRefusedSayingWhich)
{
  BackupLayout layout;
  QString text = Text(layout);
  const QString group = QStringLiteral("<<HEADER_GROUP>>\r\nGroupID") + kSep + QStringLiteral("\r\n");
  // The extra header goes in right after the real group section and has no rows: a second header
  // is enough for a refusal.
  text.insert(text.indexOf(QStringLiteral("<<HEADER_MODEL>>")), group);
  EXPECT_FALSE(Open(Bytes(text)));
  EXPECT_EQ(Messages(), QStringList{Refusal("A seção de grupos está repetida ou fora de ordem.")});
}

TEST_F(BackupReaderTest, EncodingsSeparatorsAndLineEndsReadAlike)
{
  BackupLayout layout;
  // Two sections have no rows and must read as 0 rather than as missing.
  layout.rows = {1, 3, 2, 4, 1, 0, 0, 1};
  const std::array<int, 8> expected{1, 2, 2, 4, 1, 0, 0, 1};
  // Twelve combinations run on one reader without closing it, so the separator and line ends have
  // to be found anew for each file; anything kept from the last one would show here.
  for (int encoding : {1, 0, 2}) {
    for (const QString &sep : {kSep, QStringLiteral(";")}) {
      for (const QString &end : {QStringLiteral("\r\n"), QStringLiteral("\n")}) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(encoding).arg(sep).arg(end.size()).toStdString());
        layout.separator = sep;
        layout.lineEnd = end;
        ASSERT_TRUE(Open(Bytes(Text(layout), encoding)));
        EXPECT_EQ(reader.FileCounts, expected);
        EXPECT_EQ(reader.Separator(), sep[0]);
        EXPECT_EQ(reader.SourceName, QStringLiteral("Nome 0"));
      }
    }
  }
}

TEST_F(BackupReaderTest, AccentedNamesReadAlikeInEveryEncoding)
{
  BackupLayout layout;
  // Plain ASCII names can come through a wrong single-byte decoding unharmed; accents and the euro
  // sign cannot.
  QString text = Text(layout).replace(QStringLiteral("'Nome 0'"), QStringLiteral("'Ação € 1'"));
  for (int encoding : {1, 0, 2}) {
    ASSERT_TRUE(Open(Bytes(text, encoding)));
    EXPECT_EQ(reader.SourceName, QStringLiteral("Ação € 1"));
  }
}

TEST_F(BackupReaderTest, ColumnLinesKeep200NamesAndRenameOldOnes)
{
  // The separator is the character that follows the key's name, whose upper or lower case does not
  // matter.
  reader.DetectSeparator(QStringLiteral("DATABASEID") + kSep, QStringLiteral("DatabaseID"));
  QString line;
  for (int i = 0; i < 250; ++i)
    line += QStringLiteral("C%1").arg(i) + kSep;
  reader.ParseColumnNames(line + QStringLiteral("\r\n"));
  // Columns past the 200th are dropped without an error: C0 to C199 stay.
  EXPECT_EQ(reader.ColumnCount(), 200);
  EXPECT_EQ(reader.ColumnNames().last(), QStringLiteral("C199"));

  const QString old = QStringLiteral("Release") + kSep + QStringLiteral("ReleaseData") + kSep +
                      QStringLiteral("Position") + kSep + QStringLiteral("DimensionPosition") + kSep +
                      QStringLiteral("ChangeDate") + kSep + QStringLiteral("Name") + kSep + QStringLiteral("\r\n");
  // The kind has to be set before the names are parsed, because it picks which old name becomes
  // ListPosition: Position for kind 1, DimensionPosition for kind 3. ReleaseData becomes Release
  // for both, so that name then stands twice.
  reader.MethodSectionKind = 1;
  reader.ParseColumnNames(old);
  reader.ParseDateColumns(old);
  EXPECT_EQ(reader.ColumnNames(),
            (QStringList{"Release", "Release", "ListPosition", "DimensionPosition", "ChangeDate", "Name"}));
  reader.MethodSectionKind = 3;
  reader.ParseColumnNames(old);
  EXPECT_EQ(reader.ColumnNames(),
            (QStringList{"Release", "Release", "Position", "ListPosition", "ChangeDate", "Name"}));
  EXPECT_TRUE(reader.IsDateColumn(4));
  EXPECT_FALSE(reader.IsDateColumn(5));
  // An index past the last column is answered with false, so callers need no range check of their
  // own.
  EXPECT_FALSE(reader.IsDateColumn(200));
  EXPECT_EQ(reader.FindColumn(QStringLiteral("changedate")), 4);
  // FindColumn gives 0 for an unknown name, which is also the index of the first column. Where the
  // two must be told apart, FindColumnOrNone and its -1 are needed.
  EXPECT_EQ(reader.FindColumn(QStringLiteral("nothing")), 0);
  EXPECT_EQ(reader.FindColumnOrNone(QStringLiteral("nothing")), -1);
}

TEST_F(BackupReaderTest, RowValuesTurnDecimalCommasOfNumbersAndDates)
{
  reader.DetectSeparator(QStringLiteral("DATABASEID;"), QStringLiteral("DatabaseID"));
  const QString columns = QStringLiteral("ID;Cost;Name;CreationDate;Note;\r\n");
  reader.ParseColumnNames(columns);
  reader.ParseDateColumns(columns);
  // With ';' as the separator a comma is free to be a decimal sign. The unquoted 1,5 becomes 1.5,
  // the comma in the quoted name stays, and the day-first date in a date column is turned to
  // year-month-day. The last value has that form already and passes unchanged.
  reader.ParseRowValues(QStringLiteral("'O{1}';1,5;'Fase 1,2';'25/12/2019 10:30:00';'2019-12-25 10:30:00';\r\n"));
  EXPECT_EQ(reader.Values(), (QStringList{"'O{1}'", "1.5", "'Fase 1,2'", "'2019-12-25 10:30:00'",
                                          "'2019-12-25 10:30:00'"}));
  EXPECT_TRUE(reader.RowComplete());
  EXPECT_FALSE(reader.RowHadExtraValues());

  reader.ParseRowValues(QStringLiteral("'O{1}';1,5;\r\n"));
  EXPECT_FALSE(reader.RowComplete());
  // The row before had a date in this column. A short row must leave it empty and not show the old
  // value.
  EXPECT_EQ(reader.Value(4), QString());

  QString wide;
  // 500 values for five columns: the row is complete, the surplus is flagged, and storage stops at
  // kMaxColumns.
  for (int i = 0; i < 500; ++i)
    wide += QStringLiteral("%1;").arg(i);
  reader.ParseRowValues(wide);
  EXPECT_TRUE(reader.RowComplete());
  EXPECT_TRUE(reader.RowHadExtraValues());
  EXPECT_EQ(reader.Values().size(), kClassFileImport::kMaxColumns);

  EXPECT_EQ(kClassFileImport::UnquoteValue(QStringLiteral("'ab'")), QStringLiteral("ab"));
  EXPECT_EQ(kClassFileImport::UnquoteValue(QStringLiteral("''")), QString());
  EXPECT_EQ(kClassFileImport::QuoteValue(QStringLiteral("ab")), QStringLiteral("'ab'"));
}

TEST_F(BackupReaderTest, BadInputGivesARefusalOrACorrectCount)
{
  // A fixed seed gives the same bytes in every run, so a failure can be repeated.
  QRandomGenerator random(46);
  BackupLayout layout;
  // Markers inside a quoted value are data: they must not start a section, end the file or, with
  // 9.99, have it refused as too new.
  QString quotedMarker = Text(layout).replace(
      QStringLiteral("'Nome 0'"), QStringLiteral("'<<HEADER_GROUP>> <<END_OF_FILE>> <<BACKUP FILE FOR ZORV VERSION 9.99>>'"));
  QByteArray randomBytes(1 << 16, Qt::Uninitialized);
  for (char &b : randomBytes)
    b = char(random.bounded(256));
  QByteArray nul = Bytes(Text(layout));
  // The length is given because a C string would end at the NUL. The replacement is as long as the
  // original, and the counts must not change.
  nul.replace("Nome", QByteArray("No\0e", 4));
  QString manyColumns = QStringLiteral("<<HEADER_DATABASE>>\r\nDatabaseID") + kSep;
  for (int i = 0; i < 10000; ++i)
    manyColumns += QStringLiteral("C") + kSep;
  manyColumns += QStringLiteral("\r\n'D{1}'") + kSep + QStringLiteral("'N'") + kSep + QStringLiteral("\r\n");
  struct Case {
    const char *name;
    QByteArray bytes;
    bool opens;
  };
  const Case cases[] = {
      {"random bytes", randomBytes, false},
      {"a 20 MB line", QByteArray(20 << 20, 'A'), false},
      {"10,000 columns without an end", Bytes(manyColumns), false},
      {"markers quoted in a value", Bytes(quotedMarker), true},
      {"NUL bytes", nul, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    zorvtest::MessageLog().clear();
    EXPECT_EQ(Open(c.bytes), c.opens);
    if (c.opens)
      EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 1, 1, 1, 1, 1, 1, 0}));
  }
  // A line beyond the bound ends the reading: refused, not read whole.
  QByteArray huge = Bytes(Text(layout));
  // The line is ten bytes over the bound and stands before the models, in a file that is otherwise
  // whole, so its length alone causes the refusal.
  huge.insert(huge.indexOf("<<HEADER_MODEL>>"), QByteArray(kClassFileImport::kMaxLineBytes + 10, 'F') + "\r\n");
  EXPECT_FALSE(Open(huge));
}

// Truncated, flipped, repeated and dropped: refused, or opened with the
// counts of what is there; never a crash or a hang.
TEST_F(BackupReaderTest, MutantsOfAFileAreRefusedOrCountedCorrectly)
{
  BackupLayout layout;
  layout.rows = {1, 3, 2, 3, 4, 2, 2, 1};
  const QByteArray good = Bytes(Text(layout));
  ASSERT_TRUE(Open(good));
  // A copy, since the reader's own counts are cleared by the close that follows every attempt
  // below.
  const auto counts = reader.FileCounts;
  const QString path = dir + QStringLiteral("/m.zrv");
  const auto open = [&](const QByteArray &bytes) {
    Save(path, bytes);
    const bool ok = reader.OpenBackup(path);
    reader.CloseBackup();
    return ok;
  };
  // Every cut before the end marker removes the end: refused.
  const qsizetype lastEnd = good.indexOf("<<END_OF_FILE>>");
  // Cuts at the start of the file and after each line feed, so the remains always end with a whole
  // line and look complete except for the missing end marker.
  for (qsizetype at = 0; at < lastEnd; at = good.indexOf('\n', at) + 1) {
    EXPECT_FALSE(open(good.left(at))) << at;
    // Without this stop, a search that finds no line feed would give -1 + 1 = 0 and start the loop
    // over for ever.
    if (good.indexOf('\n', at) < 0)
      break;
  }
  QRandomGenerator random(4646);
  for (int i = 0; i < 200; ++i) {
    // Random cuts also fall inside lines and characters. Those past the start of the end marker
    // are not judged, as the file may then still be whole.
    const qsizetype at = random.bounded(int(good.size()));
    if (at < lastEnd)
      EXPECT_FALSE(open(good.left(at))) << at;
    QByteArray flipped = good;
    for (int n = 0; n < 3; ++n)
      flipped[random.bounded(int(good.size()))] ^= char(1 << random.bounded(8));
    if (open(flipped)) {
      // Only bytes of values changed: the sections still count the same.
      Save(path, flipped);
      // Opened a second time because the helper has already closed the file and with that cleared
      // the counts. The tolerance of 3 allows one row for each of the three flips, which can also
      // hit a line end.
      ASSERT_TRUE(reader.OpenBackup(path));
      for (size_t k = 0; k < 8; ++k)
        EXPECT_LE(std::abs(reader.FileCounts[k] - counts[k]), 3);
      reader.CloseBackup();
    }
  }
  const QString text = Text(layout);
  for (int k = 0; k < 8; ++k) {
    SCOPED_TRACE(k);
    // A section runs from its marker to the next one, the last to the end line. The copy goes in
    // at that point, directly behind the original, so the order of the other sections is kept.
    const qsizetype from = text.indexOf(QLatin1String(kMarkers[size_t(k)]));
    const qsizetype to = k < 7 ? text.indexOf(QLatin1String(kMarkers[size_t(k + 1)])) : text.indexOf(QStringLiteral("<<END"));
    const QString section = text.mid(from, to - from);
    QString repeated = text;
    repeated.insert(to, section);
    EXPECT_FALSE(open(Bytes(repeated)));
    QString dropped = text;
    dropped.remove(from, to - from);
    // Only the improvement projects may be missing (groups-and-models files).
    EXPECT_EQ(open(Bytes(dropped)), k == 7);
  }
}

// The exact texts after the end line: read whole, or the file refused
// (cut, flipped, repeated, anything unknown after the end); a file without
// them reads as it always did.
TEST_F(BackupReaderTest, MutantsOfTheExactTextsAreRefusedOrReadWhole)
{
  BackupLayout layout;
  layout.rows = {1, 3, 2, 3, 4, 2, 2, 1};
  const QString plain = Text(layout);
  // One line of the section: number, key, column and text, parted by blanks, with key and text as
  // upper-case hexadecimal of their UTF-8 bytes. The key keeps its quotes: 'D{0}' with the name
  // "Nome  0" gives 1 27447B307D27 Name 4E6F6D65202030. An empty text leaves the blank after the
  // column at the line's end.
  const auto entry = [](int section, const QString &key, const QString &column, const QString &text) -> QString {
    return QString::number(section) + u' ' + QString::fromLatin1(key.toUtf8().toHex().toUpper()) + u' ' + column +
           u' ' + QString::fromLatin1(text.toUtf8().toHex().toUpper()) + QStringLiteral("\r\n");
  };
  // The numbers count sections from 1, so 3 is the models and 8 the improvement projects. The
  // texts try a double blank, double quotes, a tab with a character beyond 16 bits, and an empty
  // text.
  const QString section = QLatin1String(kExactTexts::kMarker) + QStringLiteral("\r\n") +
                          entry(1, QStringLiteral("'D{0}'"), QStringLiteral("Name"), QStringLiteral("Nome  0")) +
                          entry(3, QStringLiteral("'M{1}'"), QStringLiteral("Name"), QStringLiteral("Nome \"1\"")) +
                          entry(4, QStringLiteral("'O{2}'"), QStringLiteral("Name"), QString::fromUtf8("Nome\t2 🚀")) +
                          entry(8, QStringLiteral("'P{0}'"), QStringLiteral("Name"), QString()) +
                          QLatin1String(kExactTexts::kEndMarker) + QStringLiteral("\r\n");
  const QByteArray good = Bytes(plain + section);
  ASSERT_TRUE(Open(good));
  EXPECT_EQ(reader.ExactTexts().Count(), 4);
  // The exact text wins over the name in the project row, which has a single blank; the plain file
  // opened below gives that one back.
  EXPECT_EQ(reader.SourceName, QStringLiteral("Nome  0"));
  const auto counts = reader.FileCounts;
  reader.CloseBackup();
  EXPECT_EQ(reader.ExactTexts().Count(), 0);
  ASSERT_TRUE(Open(Bytes(plain)));
  EXPECT_EQ(reader.FileCounts, counts);
  EXPECT_EQ(reader.SourceName, QStringLiteral("Nome 0"));

  const QString path = dir + QStringLiteral("/x.zrv");
  // Any file that opens must show the plain file's counts. This check is what judges the random
  // flips below, whose result is otherwise ignored.
  const auto open = [&](const QByteArray &bytes) {
    Save(path, bytes);
    const bool ok = reader.OpenBackup(path);
    if (ok)
      EXPECT_EQ(reader.FileCounts, counts);
    reader.CloseBackup();
    return ok;
  };
  // A cut exactly here leaves the plain file, which opens, so the cuts begin one byte later. They
  // stop with the end marker one character short, since only its line end follows.
  const qsizetype start = good.indexOf(kExactTexts::kMarker);
  // Every cut inside the section: refused.
  for (qsizetype at = start + 1; at < good.size() - 2; ++at)
    EXPECT_FALSE(open(good.left(at))) << at;
  // One to three bits are flipped, and only from the section's marker on. The rows before it stay
  // intact, so here the counts must match exactly, without the tolerance used for whole files.
  QRandomGenerator random(4747);
  for (int i = 0; i < 300; ++i) {
    QByteArray flipped = good;
    for (int n = 0; n < 1 + i % 3; ++n)
      flipped[start + random.bounded(int(good.size() - start))] ^= char(1 << random.bounded(8));
    open(flipped);
  }
  // The edits aim at one rule each. The odd case takes a digit from "Nome", so its digits no
  // longer pair up; C3 alone is the first byte of a two-byte UTF-8 character with no second. The
  // repeated text turns the model's entry into a second one for 'O{2}' in section 4: section, key
  // and column agree, and that is refused although the texts differ.
  const struct {
    const char *name;
    QString text;
    bool opens;
  } cases[] = {
      {"repeated", plain + section + section, false},
      {"unknown line after the end", plain + QStringLiteral("something else\r\n"), false},
      {"after the section", plain + section + QStringLiteral("more data\r\n"), false},
      {"blank lines after the end", plain + QStringLiteral("\r\n \r\n"), true},
      {"a section of nothing", plain + QLatin1String(kExactTexts::kMarker) + QStringLiteral("\r\n") +
                                   QLatin1String(kExactTexts::kEndMarker) + QStringLiteral("\r\n"),
       true},
      {"lower-case hexadecimal", plain + section.toLower().replace(QStringLiteral("<<zorv_exact_texts"),
                                                                   QStringLiteral("<<ZORV_EXACT_TEXTS")),
       false},
      {"odd hexadecimal", plain + QString(section).replace(QStringLiteral(" 4E6F6D65"), QStringLiteral(" 4E6F6D6")), false},
      {"invalid UTF-8", plain + QLatin1String(kExactTexts::kMarker) + QStringLiteral("\r\n") +
                            entry(3, QStringLiteral("'M{1}'"), QStringLiteral("Name"), QString()).replace(
                                QStringLiteral("Name \r\n"), QStringLiteral("Name C3\r\n")) +
                            QLatin1String(kExactTexts::kEndMarker) + QStringLiteral("\r\n"),
       false},
      {"section 9", plain + QString(section).replace(QStringLiteral("\r\n8 "), QStringLiteral("\r\n9 ")), false},
      {"a column name with a quote", plain + QString(section).replace(QStringLiteral(" Name "), QStringLiteral(" Na'me ")),
       false},
      {"a text repeated", plain + QString(section).replace(QStringLiteral("\r\n3 "), QStringLiteral("\r\n4 ")).replace(
                                     QString::fromLatin1(QByteArray("'M{1}'").toHex().toUpper()),
                                     QString::fromLatin1(QByteArray("'O{2}'").toHex().toUpper())),
       false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(open(Bytes(c.text)), c.opens);
  }
}

}  // namespace
