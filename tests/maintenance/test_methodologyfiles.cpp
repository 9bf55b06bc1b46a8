/*
 * Runs the writers and readers of the methodology files against a seeded repository, on SQLite and
 * on MariaDB. The usual path is to take the system file as a snapshot, change some tables, restore
 * a file and take a second snapshot; equal bytes then mean equal tables, as far as the file
 * carries them. Refused files are tested the same way, with the changed state as the one that must
 * survive. Tests, writers and readers share one query object, so a result set is closed before the
 * next statement. The first snapshot also serves to put the shared MariaDB schema back, so it has
 * to be taken before a test changes any row.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTimer>
#include <functional>

#include "../seed/defaultrepositoryfixture.h"
#include "backupfixtures.h"
#include "kclassfileimport.h"
#include "kdbmidas_functions.h"
#include "methodologyfiles.h"
#include "testsupport.h"

// The methodology files over the seeded default methodology: what the
// writers put in them, what the readers bring back, and what they refuse.

using defaultrepo::Backend;

namespace {

// The separator follows every field, the last one included, so splitting a dump line leaves an
// empty piece at its end.
const QString kSep = backupfixture::kSep;

class MethodologyFiles : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    DEFAULTREPO_OPEN(repo, GetParam());
    dir = zorvtest::MakeTempDir(QStringLiteral("method"));
  }
  void TearDown() override
  {
    // An empty original means that the test took no snapshot, and then there is nothing to put
    // back.
    if (GetParam() == Backend::MariaDb && !original.isEmpty()) {
      // The MariaDB schema is shared by the file's tests: leave it as seeded.
      const QString path = dir + QStringLiteral("/restore-seed.zms");
      WriteFile(path, original);
      kClassFileImport reader;
      kMethodologyRestoreResult result;
      EXPECT_TRUE(RestoreMethodology(reader, repo.query, path, result)) << result.Error.toStdString();
    }
  }

  QString Path(const char *name) const { return dir + u'/' + QLatin1String(name); }
  // A file that cannot be opened reads as empty, so a comparison with expected bytes fails instead
  // of the test crashing.
  static QByteArray Read(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Returns void because ASSERT_TRUE needs it. A failed open ends this function only, and the
  // calling test goes on.
  static void WriteFile(const QString &path, const QByteArray &bytes)
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
  }
  // The repository's methodology as the system file carries it; kept as
  // the seed's first.
  QByteArray Snapshot()
  {
    const QString path = Path("snapshot.zms");
    EXPECT_TRUE(WriteMethodologySystemFile(repo.query, path));
    const QByteArray bytes = Read(path);
    // Only the first call fills original; later snapshots show changed states and must not replace
    // it.
    if (original.isEmpty())
      original = bytes;
    return bytes;
  }
  // Returns the first field of the first row, or an invalid variant when there is no row, which
  // toInt() turns into 0.
  QVariant Scalar(const QString &sql, const QVariantList &values = {})
  {
    EXPECT_TRUE(SqlOpenQuery(repo.query, sql, values)) << repo.query.LastError().toStdString();
    const QVariant v = repo.query.Eof() ? QVariant() : repo.query.Field(0);
    repo.query.Close();
    return v;
  }
  // Writes the bytes under the extension that belongs to the kind, then calls the matching reader:
  // 0 is the system file, 1 the object types, 2 the names.
  bool Restore(const QByteArray &bytes, kMethodologyRestoreResult &result, int kind = 0)
  {
    const QString path = Path(kind == 0 ? "in.zms" : kind == 1 ? "in.zmo" : "in.zmn");
    WriteFile(path, bytes);
    // A new reader for each call, so nothing read from an earlier file can carry over.
    kClassFileImport reader;
    return kind == 0   ? RestoreMethodology(reader, repo.query, path, result)
           : kind == 1 ? RestoreObjectTypes(reader, repo.query, path, result)
                       : RestoreMethodologyNames(reader, repo.query, path, result);
  }

  defaultrepo::DefaultRepository repo{QStringLiteral("methodfiles")};
  QString dir;
  QByteArray original;
};

// A file's text without its byte-order mark, and back.
QString MethodText(const QByteArray &bytes) { return QString::fromUtf8(bytes.mid(3)); }
QByteArray MethodBytes(const QString &text) { return QByteArray("\xEF\xBB\xBF") + text.toUtf8(); }

// A missing byte-order mark fails the test but does not stop it. A file ending in a line break
// yields an empty last entry, which the callers count on.
QStringList Lines(const QByteArray &bytes)
{
  EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
  return QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
}

TEST_P(MethodologyFiles, SystemFileHoldsTheSevenSectionsInOrderAndTwoEndLines)
{
  // Called only to save the seed before the next line empties a table.
  Snapshot();
  // Emptied so that the file shows what a section without rows looks like.
  SqlDeleteAllRows(repo.query, QStringLiteral("dbObjectTypeAlternative"));
  const QStringList lines = Lines(Snapshot());
  QStringList markers;
  for (const QString &line : lines)
    if (line.startsWith(QStringLiteral("<<")))
      markers << line;
  EXPECT_EQ(markers, QStringList({zmf::kDimension, zmf::kModel, zmf::kObject, zmf::kConnector, zmf::kAlternative,
                                  zmf::kModelObject, zmf::kModelConnector, zmf::kEndOfFile, zmf::kEndOfFile}));
  // The empty third entry comes from the line break after the second end line.
  EXPECT_EQ(lines.mid(lines.size() - 3), QStringList({zmf::kEndOfFile, zmf::kEndOfFile, QString()}));
  // The object section's columns: 139, no Draw3D.
  const qsizetype object = lines.indexOf(QLatin1String(zmf::kObject));
  QStringList columns = lines[object + 1].split(kSep);
  // What follows the closing separator has to be empty; taking it off leaves just the column names
  // for the count.
  EXPECT_EQ(columns.takeLast(), QString());
  EXPECT_EQ(columns.size(), 139);
  EXPECT_EQ(columns, MethodologyObjectTypeColumns());
  EXPECT_FALSE(columns.contains(QStringLiteral("Draw3D"), Qt::CaseInsensitive));
  // Labels and combos alternate, two columns to a number. From index 19 to 39 there is room for
  // ten pairs, so 01 to 10 are followed directly by 21.
  EXPECT_EQ(columns.mid(19, 2), QStringList({"FreeText01Label", "FreeText01Combo"}));
  EXPECT_EQ(columns.mid(39, 2), QStringList({"FreeText21Label", "FreeText21Combo"}));
  EXPECT_EQ(columns.last(), QStringLiteral("FreeValue40Combo"));
  // An empty table: its column line and the blank line.
  const qsizetype alt = lines.indexOf(QLatin1String(zmf::kAlternative));
  // The line that closes a section holds one blank and is not empty, and the next marker follows
  // at once.
  EXPECT_EQ(lines.mid(alt + 1, 3), QStringList({"ObjectType" + kSep + "ObjectTypeAlternative" + kSep + "ListPosition" + kSep,
                                                " ", QLatin1String(zmf::kModelObject)}));
}

TEST_P(MethodologyFiles, ObjectTypeFileIsOneBareDumpAndNamesFileHasFourSections)
{
  ASSERT_TRUE(WriteMethodologyObjectTypesFile(repo.query, Path("o.zmo")));
  const QStringList zmo = Lines(Read(Path("o.zmo")));
  EXPECT_TRUE(zmo.first().startsWith("ObjectType" + kSep));
  for (const QString &line : zmo)
    EXPECT_FALSE(line.startsWith(QStringLiteral("<<"))) << line.toStdString();
  EXPECT_EQ(zmo.mid(zmo.size() - 2), QStringList({" ", QString()}));
  // The three entries that are not rows are the column line, the blank line and the empty piece
  // after the last line break.
  EXPECT_EQ(zmo.size() - 3, Scalar(QStringLiteral("SELECT COUNT(*) FROM dbObjectType")).toInt());

  ASSERT_TRUE(WriteMethodologyNamesFile(repo.query, Path("n.zmn")));
  QStringList markers;
  for (const QString &line : Lines(Read(Path("n.zmn"))))
    if (line.startsWith(QStringLiteral("<<")))
      markers << line;
  EXPECT_EQ(markers, QStringList({zmf::kDimension, zmf::kModel, zmf::kObject, zmf::kConnector, zmf::kEndOfFile,
                                  zmf::kEndOfFile}));
}

// The writer lets windows repaint while it runs, but a click or a timer
// waits until the write has ended (and is then handled, not lost).
TEST_P(MethodologyFiles, ClicksAndTimersWaitUntilAWriteEnds)
{
  // Counts the presses that are really delivered; a press still waiting in the queue does not show
  // here.
  struct PressCounter : QObject {
    int presses = 0;
    bool event(QEvent *e) override
    {
      if (e->type() == QEvent::MouseButtonPress)
        ++presses;
      return QObject::event(e);
    }
  } receiver;
  int ticks = 0;
  QTimer timer;
  // With interval 0 the timer is due on every pass of the event loop, so a single pass that
  // handled timers during the write would raise ticks.
  timer.setInterval(0);
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start();
  // A posted event waits in the queue, which owns it from here on; sending it would deliver it at
  // once and prove nothing.
  QCoreApplication::postEvent(&receiver, new QMouseEvent(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1),
                                                         Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
  // Makes sure that the table is long enough to give the writer many rows during which events
  // could slip in.
  ASSERT_GT(Scalar(QStringLiteral("SELECT COUNT(*) FROM dbObjectType")).toInt(), 100);
  ASSERT_TRUE(WriteMethodologyObjectTypesFile(repo.query, Path("o.zmo")));
  EXPECT_EQ(ticks, 0);
  EXPECT_EQ(receiver.presses, 0);
  // The first ordinary pass after the write must deliver both the tick and the press, which shows
  // that they were held back and not discarded.
  QCoreApplication::processEvents();
  EXPECT_GT(ticks, 0);
  EXPECT_EQ(receiver.presses, 1);
}

TEST_P(MethodologyFiles, AFailedWriteLeavesTheEarlierFile)
{
  if (GetParam() == Backend::MariaDb)
    GTEST_SKIP() << "the MariaDB schema is shared: the table is dropped on SQLite only";
  const QString path = Path("keep.zms");
  WriteFile(path, "earlier");
  // This table belongs to the fifth of the seven sections, so the writer fails in the middle of
  // the file's contents and not at its first or last table.
  ASSERT_GE(SqlExecute(repo.query, QStringLiteral("DROP TABLE dbObjectTypeAlternative")), 0);
  EXPECT_FALSE(WriteMethodologySystemFile(repo.query, path));
  EXPECT_EQ(Read(path), QByteArray("earlier"));
  // One file in the folder, hidden ones included, means that the failed write left no partial file
  // beside the earlier one.
  EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_P(MethodologyFiles, RoundTripBringsTheSevenTablesBack)
{
  const QByteArray seed = Snapshot();
  // The tables are changed in several ways, by updates, by deleting some rows and by emptying one,
  // so the restore must overwrite rows as well as bring them back. The asserts on the row counts
  // rule out a change that touched nothing and would make the final comparison meaningless.
  ASSERT_GT(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"),
                          {{QStringLiteral("Description"), QStringLiteral("O'Brien")}, {QStringLiteral("SizeX"), 999}},
                          {QStringLiteral("ObjectType > ?"), {0}}),
            0);
  ASSERT_GT(SqlDeleteRows(repo.query, QStringLiteral("dbModelObject"), {QStringLiteral("ModelType = ?"), {20}}), 0);
  ASSERT_GT(SqlDeleteAllRows(repo.query, QStringLiteral("dbModelConnector")), 0);
  ASSERT_GT(SqlDeleteRows(repo.query, QStringLiteral("dbConnectorType"), {QStringLiteral("ConnectorType > ?"), {5}}), 0);
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbDimensionType"), {{QStringLiteral("Description"), "x"}},
                          {QStringLiteral("DimensionType = ?"), {20}}),
            1);
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(seed, result)) << result.Error.toStdString();
  EXPECT_TRUE(result.DroppedColumns.isEmpty());
  EXPECT_EQ(Snapshot(), seed);
}

// The texts of every type table, of every kind a dump line cannot hold,
// come back exactly from the system file and the names file; the rows
// keep the lines they always had.
TEST_P(MethodologyFiles, TextsOfEveryKindComeBackExactly)
{
  Snapshot();
  const QStringList texts = backupfixture::LostTexts() + backupfixture::MarkedTexts();
  struct Table {
    const char *table, *key;
    QStringList columns;
  };
  const Table tables[] = {
      {"dbDimensionType", "DimensionType", {"Description"}},
      {"dbModelType", "ModelType", {"Description"}},
      {"dbObjectType", "ObjectType", {"Description", "VisioStencilName", "FreeText01Label", "FreeText01Combo"}},
      {"dbConnectorType", "ConnectorType", {"Description"}},
  };
  // Runs on from one fill to the next, so a second fill hands the rows other texts than the first.
  int next = 0;
  // With names set, only Description is changed, as the names file brings back nothing else. The
  // keys are collected and the query closed before the updates begin, because both use the same
  // query object.
  const auto fill = [&](bool names) {
    for (const Table &t : tables) {
      QStringList keys;
      ASSERT_TRUE(SqlOpenQuery(repo.query, QStringLiteral("SELECT %1 FROM %2").arg(t.key, t.table)));
      for (; !repo.query.Eof(); repo.query.Next())
        keys << repo.query.Field(0).toString();
      repo.query.Close();
      for (const QString &key : keys) {
        QList<QPair<QString, QVariant>> set;
        for (const QString &column : t.columns)
          if (!names || column == u"Description")
            set.append({column, texts[next++ % texts.size()].left(column == u"FreeText01Label" ? 40 : 60)});
        ASSERT_EQ(SqlUpdateRows(repo.query, QLatin1String(t.table), set, {QLatin1String(t.key) + QStringLiteral(" = ?"), {key}}),
                  1)
            << repo.query.LastError().toStdString();
      }
    }
  };
  // Renders the filled columns as one string per row. Null is written apart from an empty text,
  // and the brackets make blanks at either end visible. Text that a driver returns as bytes is
  // decoded as UTF-8, so both databases give the same strings.
  const auto rows = [&] {
    QStringList out;
    for (const Table &t : tables) {
      EXPECT_TRUE(SqlOpenQuery(repo.query, QStringLiteral("SELECT %1, %2 FROM %3")
                                               .arg(QLatin1String(t.key), t.columns.join(QStringLiteral(", ")),
                                                    QLatin1String(t.table))));
      for (; !repo.query.Eof(); repo.query.Next()) {
        QString row = QLatin1String(t.table);
        for (int i = 0; i < repo.query.FieldCount(); ++i) {
          const QVariant v = repo.query.Field(i);
          row += v.isNull() ? QStringLiteral("|<null>")
                            : QStringLiteral("|[") +
                                  (v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                                              : v.toString()) +
                                  u']';
        }
        out << row;
      }
      repo.query.Close();
    }
    // The queries give no order, so sorting makes two readings comparable.
    out.sort();
    return out;
  };
  fill(false);
  const QStringList exact = rows();
  // Texts that begin with U+FEFF are held as written, to be restored so.
  for (const QString &t : backupfixture::MarkedTexts())
    EXPECT_TRUE(exact.join(u'\n').contains(u'[' + t + u']')) << t.toStdString();
  ASSERT_TRUE(WriteMethodologySystemFile(repo.query, Path("t.zms")));
  ASSERT_TRUE(WriteMethodologyNamesFile(repo.query, Path("t.zmn")));
  const QByteArray system = Read(Path("t.zms"));
  // The rows end where they always ended; the exact texts follow.
  const qsizetype end = system.indexOf("<<END_OF_FILE>>\r\n<<END_OF_FILE>>\r\n");
  ASSERT_GT(end, 0);
  // The row lines hold no double quote at all; whatever they cannot carry is left to the section
  // after the end lines.
  EXPECT_EQ(system.left(end).count("\""), 0);
  // Each end line has 15 characters and a two-byte line break, 17 in all, so the exact texts start
  // 34 bytes after the first one.
  EXPECT_EQ(system.indexOf(kExactTexts::kMarker), end + 34);
  EXPECT_GT(Read(Path("t.zmn")).indexOf(kExactTexts::kMarker), 0);

  fill(false);
  // Without a real difference here the restore below could do nothing and still pass.
  ASSERT_NE(rows(), exact);
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(system, result)) << result.Error.toStdString();
  EXPECT_EQ(rows(), exact);

  // The other columns are already exact from the system restore, so only the descriptions need the
  // names file.
  fill(true);
  ASSERT_TRUE(Restore(Read(Path("t.zmn")), result, 2)) << result.Error.toStdString();
  EXPECT_EQ(rows(), exact);

  // The object-type file's every line is a row to its readers: it has no
  // place for the exact texts and carries the rows alone.
  ASSERT_TRUE(WriteMethodologyObjectTypesFile(repo.query, Path("t.zmo")));
  // indexOf gives -1 when the marker is absent.
  EXPECT_LT(Read(Path("t.zmo")).indexOf(kExactTexts::kMarker), 0);

  // An exact text citing a row the file lacks: refused, nothing written.
  QByteArray damaged = system;
  // Steps to the first line after the marker, whose second word is the key of the row. That word
  // is replaced by 4242, a key that no row of the file has.
  const qsizetype line = damaged.indexOf("\r\n", damaged.indexOf(kExactTexts::kMarker)) + 2;
  const qsizetype key = damaged.indexOf(' ', line) + 1;
  damaged.replace(key, damaged.indexOf(' ', key) - key, QByteArray("4242").toUpper());
  // Filled once more so that the tables differ from the file; a restore that wrote even some rows
  // before refusing would show in the comparison.
  fill(false);
  const QStringList changed = rows();
  EXPECT_FALSE(Restore(damaged, result));
  EXPECT_TRUE(result.Error.contains(QStringLiteral("danificado"))) << result.Error.toStdString();
  EXPECT_EQ(rows(), changed);
}

TEST_P(MethodologyFiles, NamesFileChangesNamesOnly)
{
  Snapshot();
  ASSERT_TRUE(WriteMethodologyNamesFile(repo.query, Path("n.zmn")));
  const QVariant size = Scalar(QStringLiteral("SELECT SizeX FROM dbObjectType WHERE ObjectType = 10"));
  const QVariant name = Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 10"));
  // The file was written before this change, so it holds the old name. Both a name and a size are
  // changed: the first has to come back, the second has to stay.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"),
                          {{QStringLiteral("Description"), "novo"}, {QStringLiteral("SizeX"), 4000}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            1);
  const int rules = Scalar(QStringLiteral("SELECT COUNT(*) FROM dbModelObject")).toInt();
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(Read(Path("n.zmn")), result, 2)) << result.Error.toStdString();
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Description FROM dbObjectType WHERE ObjectType = 10")), name);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT SizeX FROM dbObjectType WHERE ObjectType = 10")).toInt(), 4000);
  // Guards the check above: had the seed's size been 4000, a reader that restored sizes too would
  // go unnoticed.
  EXPECT_NE(size.toInt(), 4000);
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM dbModelObject")).toInt(), rules);
}

TEST_P(MethodologyFiles, OldColourColumnsRecomputeEveryTypesColour)
{
  Snapshot();
  const QString sep = kSep;
  // An object-type file with the three colour parts and no Color column, holding a single row for
  // type 10.
  const QByteArray file = QByteArray("\xEF\xBB\xBF") +
                          (QStringLiteral("ObjectType") + sep + "ColorR" + sep + "ColorG" + sep + "ColorB" + sep +
                           "\r\n10" + sep + "1" + sep + "2" + sep + "3" + sep + "\r\n \r\n")
                              .toUtf8();
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(file, result, 1)) << result.Error.toStdString();
  EXPECT_TRUE(result.OldColorsConverted);
  // Red counts once, green 256 times and blue 65536 times: 1 + 512 + 196608 gives 197121.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Color FROM dbObjectType WHERE ObjectType = 10")).toInt(), 1 + 2 * 256 + 3 * 65536);
  // Counts the types whose border or combined colour does not follow the rule. Zero means that the
  // conversion covered the whole table, not just the one type named in the file.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM dbObjectType WHERE BorderColor <> 4210752 OR Color <> "
                                  "ColorR+ColorG*256+ColorB*65536"))
                .toInt(),
            0);
}

TEST_P(MethodologyFiles, PositionBecomesListPositionInTheRuleSection)
{
  QByteArray seed = Snapshot();
  QString text = MethodText(seed);
  const QString old = QLatin1String(zmf::kModelObject) + "\r\nModelType" + kSep + "ListPosition" + kSep;
  // If the column line ever changed, the replacement would do nothing and the test would restore
  // an ordinary file.
  ASSERT_TRUE(text.contains(old));
  text.replace(old, QLatin1String(zmf::kModelObject) + "\r\nModelType" + kSep + "Position" + kSep);
  // With the rules gone, the snapshots can match only if the rows came in through the renamed
  // column.
  SqlDeleteAllRows(repo.query, QStringLiteral("dbModelObject"));
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(MethodBytes(text), result)) << result.Error.toStdString();
  EXPECT_EQ(Snapshot(), seed);
}

TEST_P(MethodologyFiles, SqlInAValueIsStoredAsTextAndAnUnknownColumnIsDropped)
{
  Snapshot();
  // The quote inside the text would close an SQL string if the value were pasted into a statement.
  // In the file it stands between outer quotes and is not doubled, so the reader has to keep it as
  // part of the value.
  const QString evil = QStringLiteral("x'); DELETE FROM dbModelObject; --");
  const QString text = QLatin1String(zmf::kDimension) + "\r\nDimensionType" + kSep + "Description" + kSep +
                       "ListPosition" + kSep + "Name=1;DROP TABLE dbUser" + kSep + "\r\n77" + kSep + "'" + evil + "'" +
                       kSep + "3" + kSep + "1" + kSep + "\r\n \r\n" + zmf::kEndOfFile + "\r\n" + zmf::kEndOfFile +
                       "\r\n";
  const int rules = Scalar(QStringLiteral("SELECT COUNT(*) FROM dbModelObject")).toInt();
  kMethodologyRestoreResult result;
  ASSERT_TRUE(Restore(MethodBytes(text), result)) << result.Error.toStdString();
  // A column that the table lacks is left out together with its values and reported as table and
  // column; the rest of the row is still stored.
  EXPECT_EQ(result.DroppedColumns, QStringList({"dbDimensionType.Name=1;DROP TABLE dbUser"}));
  EXPECT_EQ(Scalar(QStringLiteral("SELECT Description FROM dbDimensionType WHERE DimensionType = 77")).toString(), evil);
  // An unchanged count shows that the DELETE inside the value was stored and not run.
  EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM dbModelObject")).toInt(), rules);
  SqlDeleteRows(repo.query, QStringLiteral("dbDimensionType"), {QStringLiteral("DimensionType = ?"), {77}});
}

// Bad files: a clear message and every table as it was.
struct BadCase {
  const char *name;
  std::function<QByteArray(const QByteArray &)> mutate;
  int kind;  // 0 .zms, 1 .zmo
};

// Below the marker come the column line and then the first row, hence at + 2; index 1 is the
// second column. The value goes in as given, so the caller adds quotes when a text is meant. The
// marker must exist and be followed by a row, as neither is checked.
QByteArray ReplaceFirstRowValue(const QByteArray &seed, const char *marker, const QString &value)
{
  QStringList lines = MethodText(seed).split(QStringLiteral("\r\n"));
  const qsizetype at = lines.indexOf(QLatin1String(marker));
  QStringList row = lines[at + 2].split(kSep);
  row[1] = value;
  lines[at + 2] = row.join(kSep);
  return MethodBytes(lines.join(QStringLiteral("\r\n")));
}

TEST_P(MethodologyFiles, BadFilesAreRefusedAndLeaveEveryTableAsItWas)
{
  const QByteArray seed = Snapshot();
  ASSERT_TRUE(WriteMethodologyObjectTypesFile(repo.query, Path("seed.zmo")));
  const QByteArray zmo = Read(Path("seed.zmo"));
  // The changed state the bad restores must leave alone.
  ASSERT_GT(SqlDeleteRows(repo.query, QStringLiteral("dbModelObject"), {QStringLiteral("ModelType = ?"), {20}}), 0);
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("SizeX"), 333}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            1);
  // This state differs from the seed files on purpose: a bad file that was partly restored would
  // bring back the rules of model 20 or the old size and so change the snapshot.
  const QByteArray before = Snapshot();
  // Each row spoils an intact file in one way. The cut at a line end leaves whole rows and takes
  // away only what starts at the end lines, so their absence alone must be noticed. The last case
  // drops 13 bytes, the mark and the word ObjectType, so the column line starts with a separator
  // instead of the key's name.
  const std::vector<BadCase> cases = {
      {"cut in the rules", [](const QByteArray &s) { return s.left(s.size() * 9 / 10); }, 0},
      {"cut at a line end", [](const QByteArray &s) { return s.left(s.indexOf("<<END_OF_FILE>>")); }, 0},
      {"long value",
       [](const QByteArray &s) { return ReplaceFirstRowValue(s, zmf::kObject, "'" + QString(10000, u'a') + "'"); }, 0},
      {"code above 255",
       [](const QByteArray &s) {
         QByteArray out = s;
         const qsizetype at = out.indexOf("<<HEADER_TYPE_CONNECTOR>>");
         // The inner search finds the end of the marker line and the outer one the end of the
         // column line, so the new row goes in before the first real one.
         const qsizetype row = out.indexOf("\r\n", out.indexOf("\r\n", at) + 2) + 2;
         return out.insert(row, QString(QStringLiteral("300") + kSep + "'x'" + kSep + "1" + kSep + "1" + kSep + "1" +
                                        kSep + "\r\n")
                                    .toUtf8());
       },
       0},
      {"code not a number",
       [](const QByteArray &s) {
         QByteArray out = s;
         const qsizetype at = out.indexOf("<<HEADER_TYPE_CONNECTOR>>");
         const qsizetype row = out.indexOf("\r\n", out.indexOf("\r\n", at) + 2) + 2;
         // The code starts with a digit, so a reader that took only the leading number would
         // wrongly accept it as 1.
         return out.insert(row, QString(QStringLiteral("1 OR 1=1") + kSep + "'x'" + kSep + "1" + kSep + "1" + kSep +
                                        "1" + kSep + "\r\n")
                                    .toUtf8());
       },
       0},
      {"not a number in a number column", [](const QByteArray &s) { return ReplaceFirstRowValue(s, zmf::kModelObject, "abc"); }, 0},
      {"no dimension section",
       [](const QByteArray &s) {
         QByteArray out = s;
         // Starts at 3 to keep the byte-order mark, so the missing section is the only fault.
         return out.remove(3, out.indexOf("<<HEADER_TYPE_MODEL>>") - 3);
       },
       0},
      {"object-type file ending in an end line", [](const QByteArray &s) { return s + "<<END_OF_FILE>>\r\n"; }, 1},
      {"object-type file cut", [](const QByteArray &s) { return s.left(s.size() - 5); }, 1},
      {"object-type file of another kind", [](const QByteArray &s) { return s.mid(3 + 10); }, 1},
  };
  for (const BadCase &c : cases) {
    SCOPED_TRACE(c.name);
    kMethodologyRestoreResult result;
    EXPECT_FALSE(Restore(c.mutate(c.kind == 0 ? seed : zmo), result, c.kind));
    EXPECT_FALSE(result.Error.isEmpty());
    // Compared after each file, so SCOPED_TRACE names the very case that changed a table.
    EXPECT_EQ(Snapshot(), before);
  }
}

TEST_P(MethodologyFiles, AFailingRowRollsTheWholeRestoreBack)
{
  const QByteArray seed = Snapshot();
  ASSERT_GT(SqlDeleteRows(repo.query, QStringLiteral("dbModelObject"), {QStringLiteral("ModelType = ?"), {20}}), 0);
  const QByteArray before = Snapshot();
  const bool sqlite = GetParam() == Backend::Sqlite;
  // The trigger refuses inserts into the table of the last section. The rules of model 20, deleted
  // above, belong to the section before it; if they came back, the failed restore would have kept
  // part of its work. Each database has its own way to raise an error from a trigger.
  ASSERT_GE(SqlExecute(repo.query,
                       sqlite ? QStringLiteral("CREATE TRIGGER refuse_rule BEFORE INSERT ON dbModelConnector "
                                               "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                              : QStringLiteral("CREATE TRIGGER refuse_rule BEFORE INSERT ON dbModelConnector FOR EACH "
                                               "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")),
            0)
      << repo.query.LastError().toStdString();
  kMethodologyRestoreResult result;
  EXPECT_FALSE(Restore(seed, result));
  EXPECT_TRUE(result.Error.contains(QStringLiteral("dbModelConnector"))) << result.Error.toStdString();
  // Dropped before the test ends, because on MariaDB TearDown restores the seed and has to insert
  // into this very table.
  SqlExecute(repo.query, QStringLiteral("DROP TRIGGER refuse_rule"));
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(MethodologyFiles, OtherEncodingsRestore)
{
  const QByteArray seed = Snapshot();
  const QString text = MethodText(seed);
  // Builds the file as little-endian UTF-16: the mark FF FE, then the low byte of each unit before
  // the high one, so U+00E7 is written as E7 00.
  QByteArray wide("\xFF\xFE", 2);
  for (QChar c : text) {
    wide.append(char(c.unicode() & 0xFF));
    wide.append(char(c.unicode() >> 8));
  }
  kMethodologyRestoreResult result;
  // Emptied before each restore, so that equal snapshots cannot come from a reader that did
  // nothing.
  SqlDeleteAllRows(repo.query, QStringLiteral("dbModelConnector"));
  ASSERT_TRUE(Restore(wide, result)) << result.Error.toStdString();
  EXPECT_EQ(Snapshot(), seed);
  // Code page 1252: the seed's letters are all below 0x100, outside 0x80-0x9F.
  for (QChar c : text)
    ASSERT_TRUE(c.unicode() < 0x80 || (c.unicode() >= 0xA0 && c.unicode() < 0x100)) << int(c.unicode());
  SqlDeleteAllRows(repo.query, QStringLiteral("dbModelConnector"));
  ASSERT_TRUE(Restore(text.toLatin1(), result)) << result.Error.toStdString();
  EXPECT_EQ(Snapshot(), seed);
  // ";" in place of the separator, found after the first column name.
  ASSERT_TRUE(WriteMethodologyNamesFile(repo.query, Path("n.zmn")));
  const QString names = MethodText(Read(Path("n.zmn")));
  // A semicolon already in a name would turn into an extra separator after the replacement.
  ASSERT_FALSE(names.contains(u';'));
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"), {{QStringLiteral("Description"), "x"}},
                          {QStringLiteral("ObjectType = ?"), {10}}),
            1);
  ASSERT_TRUE(Restore(MethodBytes(QString(names).replace(kSep, QStringLiteral(";"))), result, 2))
      << result.Error.toStdString();
  EXPECT_EQ(Snapshot(), seed);
}

TEST_P(MethodologyFiles, MutatedFilesNeverRestorePartly)
{
  if (GetParam() == Backend::MariaDb)
    GTEST_SKIP() << "the mutations run on SQLite; each one is a full restore";
  Snapshot();
  // Texts the rows lose: the file carries an exact-texts section too.
  ASSERT_GT(SqlUpdateRows(repo.query, QStringLiteral("dbObjectType"),
                          {{QStringLiteral("Description"), QString::fromUtf8("Dito \"x\"\tdois  três ¤")}},
                          {QStringLiteral("ObjectType > ?"), {100}}),
            0);
  // Here seed is the state with the altered descriptions. The shared original was already kept by
  // the first snapshot.
  const QByteArray seed = Snapshot();
  ASSERT_GT(seed.indexOf(kExactTexts::kMarker), 0);
  // Makes before differ from seed, so rows taken over from a refused file would be seen.
  ASSERT_GT(SqlDeleteAllRows(repo.query, QStringLiteral("dbModelConnector")), 0);
  const QByteArray before = Snapshot();
  // A fixed start value gives the same mutations on every run, so a failing round can be repeated.
  QRandomGenerator random(50);
  const QList<QByteArray> markers = {"<<HEADER_TYPE_MODEL>>", "<<HEADER_TYPE_OBJECT>>", "<<HEADER_MODEL_OBJECT>>",
                                     "<<HEADER_MODEL_CONNECTOR>>"};
  const qsizetype exact = seed.indexOf(kExactTexts::kMarker);
  // Thirty-six rounds over six kinds, six rounds each. Kinds 4 and 5 damage the exact texts, 0 and
  // 1 the file at large, and 2 and 3 a whole section.
  for (int i = 0; i < 36; ++i) {
    QByteArray m = seed;
    const int kind = i % 6;
    if (kind == 4) {
      // The upper bound is exclusive, so at least four bytes go: more than the final line break,
      // which means that the last line itself is always damaged.
      m.truncate(random.bounded(exact + 1, m.size() - 3));
    } else if (kind == 5) {
      for (int f = 0; f < 3; ++f)
        m[random.bounded(exact, m.size())] ^= char(1 << random.bounded(8));
    } else if (kind == 0) {
      // Starts at 3 so that the byte-order mark survives and the cut falls in the text.
      m.truncate(random.bounded(qsizetype(3), m.size()));
    } else if (kind == 1) {
      for (int f = 0; f < 4; ++f)
        m[random.bounded(qsizetype(3), m.size())] ^= char(1 << random.bounded(8));
    } else {
      const QByteArray &marker = markers[random.bounded(markers.size())];
      const qsizetype from = m.indexOf(marker);
      // The section ends where the next marker begins. Inserting the copy there repeats the
      // section directly after itself; removing the range takes out the marker and its rows
      // together.
      const qsizetype to = m.indexOf("<<", from + marker.size());
      const QByteArray section = m.mid(from, to - from);
      if (kind == 2)
        m.insert(to, section);
      else
        m.remove(from, to - from);
    }
    SCOPED_TRACE(i);
    kMethodologyRestoreResult result;
    // Some mutations still make a valid file, for instance when a flipped bit only changes a
    // letter. Such a restore is allowed, and the earlier state is then put back so that every
    // round starts from the same tables.
    if (Restore(m, result)) {
      // Restored: it is then the whole file's state; put the changed one back.
      kMethodologyRestoreResult again;
      ASSERT_TRUE(Restore(before, again)) << again.Error.toStdString();
    } else {
      EXPECT_FALSE(result.Error.isEmpty());
    }
    EXPECT_EQ(Snapshot(), before);
  }
}

// The names file and the system file's dimension section over the seeded
// repository, byte for byte, on both databases.
TEST_P(MethodologyFiles, NamesFileAndDimensionSectionOfTheSeedAreTheirGoldens)
{
  const QString golden = zorvtest::TestsPath(QStringLiteral("maintenance/golden"));
  ASSERT_TRUE(WriteMethodologyNamesFile(repo.query, Path("n.zmn")));
  const QByteArray seed = Snapshot();
  // Everything ahead of the model marker: the byte-order mark and the dimension section.
  const QByteArray dimensions = seed.left(seed.indexOf(zmf::kModel));
  const std::pair<QString, QByteArray> files[] = {{golden + QStringLiteral("/seed-names.zmn"), Read(Path("n.zmn"))},
                                                  {golden + QStringLiteral("/seed-dimensions.zms"), dimensions}};
  for (const auto &[path, bytes] : files) {
    // Setting the variable rewrites the expected files from the present output, and the comparison
    // then reads back what was just written. A real check needs another run without it.
    if (qEnvironmentVariableIsSet("ZORV_UPDATE_GOLDEN"))
      WriteFile(path, bytes);
    EXPECT_EQ(bytes, Read(path)) << path.toStdString();
  }
}

TEST(MethodologyFileNames, ProposedNamesRunUpTo98)
{
  const QString dir = zorvtest::MakeTempDir(QStringLiteral("methodnames"));
  // A fixed day keeps the expected names constant; the name carries the year, then month and day
  // together, as in 2026-1210.
  const QDate day(2026, 12, 10);
  EXPECT_EQ(SuggestMethodologyFileName(dir, "Method_System", "zms", day), dir + "/2026-1210-Method_System.zms");
  // The temporary QFile creates an empty file and closes it at once, which is enough to make the
  // name taken.
  QFile(dir + "/2026-1210-Method_Object.zmo").open(QIODevice::WriteOnly);
  EXPECT_EQ(SuggestMethodologyFileName(dir, "Method_Object", "zmo", day), dir + "/2026-1210-Method_Object (1).zmo");
  for (int n = 1; n <= 98; ++n)
    QFile(dir + QStringLiteral("/2026-1210-Method_Object (%1).zmo").arg(n)).open(QIODevice::WriteOnly);
  // With the plain name and the numbers 1 to 98 all taken, the last one is proposed again. The
  // result is therefore a suggestion and may name an existing file.
  EXPECT_EQ(SuggestMethodologyFileName(dir, "Method_Object", "zmo", day), dir + "/2026-1210-Method_Object (98).zmo");
}

// Runs each TEST_P above once for each database, with the backend's name in the test's name.
INSTANTIATE_TEST_SUITE_P(Backends, MethodologyFiles, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
