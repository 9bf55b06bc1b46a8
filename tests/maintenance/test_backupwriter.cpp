#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <unistd.h>

#include "backuprepofixture.h"
#include "kexacttexts.h"
#include "ownedtemporaries.h"
#include "backupfixtures.h"
#include "backupwriter.h"
#include "kclassfileimport.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "programlocale.h"
#include "testsupport.h"

using repotest::Backend;

namespace {

class BackupWriterTest : public backuptest::BackupRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("backupwriter"); }
};

TEST_P(BackupWriterTest, AProjectFileHasTheLayoutTheReaderExpects)
{
  Fixture();
  QProgressBar bar;
  bar.setRange(0, 200);
  std::array<QLabel, 7> labels;
  kBackupCountLabels refs{};
  for (size_t i = 0; i < 7; ++i)
    refs[i] = &labels[i];
  const QString path = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, &bar, path, "D{P}", refs));
  EXPECT_EQ(bar.value(), 200);
  EXPECT_FALSE(file.Opened);
  EXPECT_EQ(labels[0].text(), QStringLiteral("1"));  // two groups, shown one lower
  EXPECT_EQ(labels[1].text(), QStringLiteral("2"));
  EXPECT_EQ(labels[6].text(), QStringLiteral("1"));

  // The rows end with the end line; the exact values of the texts they
  // cannot hold (the fixture's empty texts) follow it.
  const QByteArray whole = Read(path);
  const qsizetype exact = whole.indexOf(kExactTexts::kMarker);
  ASSERT_GT(exact, 0);
  EXPECT_TRUE(whole.endsWith(QByteArray(QByteArray(kExactTexts::kEndMarker) + "\r\n")));
  const QByteArray bytes = whole.left(exact);
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<<BACKUP FILE FOR ZORV VERSION 4.93>>\r\n\r\n<<HEADER_DATABASE>>\r\n"));
  ASSERT_TRUE(bytes.endsWith(" \r\n\n\r\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n\r\n"));
  EXPECT_EQ(bytes.count("\n\r\n<<HEADER_OBJECTOCC>>\r\n"), 1);
  const QString text = QString::fromUtf8(bytes.mid(3));
  const QStringList expected{
      "<<BACKUP FILE FOR ZORV VERSION 4.93>>", "",
      "<<HEADER_DATABASE>>", "COLS", "ROW", " ",
      "<<HEADER_GROUP>>", "COLS", "ROW", "ROW", " ",
      "<<HEADER_MODEL>>", "COLS", "ROW", "ROW", " ",
      "<<HEADER_OBJECT>>", "COLS", "ROW", "ROW", " ",
      "\n", "<<HEADER_OBJECTOCC>>", "COLS", "ROW", "ROW", " ",
      "<<HEADER_CONNECTOR>>", "COLS", "ROW", " ",
      "<<HEADER_CONNECTOROCC>>", "COLS", "ROW", " ",
      "<<HEADER_PROJECT>>", "COLS", "ROW", " ",
      "\n", "<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n", ""};
  EXPECT_EQ(Skeleton(text), expected);

  // Every value, the last included, ends with the separator (C2 A4).
  for (const QString &line : text.split(QStringLiteral("\r\n"))) {
    if (line.startsWith(u'\''))
      EXPECT_TRUE(line.endsWith(backupfixture::kSep)) << line.toStdString();
  }
  EXPECT_TRUE(text.contains(QStringLiteral("DatabaseID") + backupfixture::kSep + QStringLiteral("Name") + backupfixture::kSep));
  // Orders: groups by id, models by level then id.
  EXPECT_EQ(Cell(text, "<<HEADER_GROUP>>", 0, "GroupID"), QStringLiteral("'G{1}'"));
  EXPECT_EQ(Cell(text, "<<HEADER_MODEL>>", 0, "ModelID"), QStringLiteral("'M{1}'"));
  EXPECT_EQ(Cell(text, "<<HEADER_MODEL>>", 1, "ModelID"), QStringLiteral("'M{2}'"));
  // Texts quoted with their line breaks as markers; quotes as they are.
  EXPECT_EQ(Cell(text, "<<HEADER_OBJECT>>", 0, "Name"), QStringLiteral("'Obj 'a'<<CL>>linha'"));
  EXPECT_EQ(Cell(text, "<<HEADER_OBJECT>>", 1, "Name"), QStringLiteral("'Fase 1,2'"));
  // Blobs in upper-case hex, NULL as 0; numbers with "." under pt-BR.
  EXPECT_EQ(Cell(text, "<<HEADER_OBJECT>>", 0, "BlobImage"), QStringLiteral("0ABC"));
  EXPECT_EQ(Cell(text, "<<HEADER_OBJECT>>", 1, "BlobImage"), QStringLiteral("0"));
  EXPECT_TRUE(Cell(text, "<<HEADER_OBJECT>>", 0, "TimeWait").startsWith(QStringLiteral("1.5")));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^'\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d:\\d\\d'$"))
                  .match(Cell(text, "<<HEADER_OBJECT>>", 0, "CreationDate"))
                  .hasMatch());
  EXPECT_EQ(Cell(text, "<<HEADER_PROJECT>>", 0, "ProjectID"), QStringLiteral("'C{1}'"));
  // Nothing of the other project.
  EXPECT_FALSE(text.contains(QStringLiteral("{Q}")));

  // The reader takes it as it is.
  kClassFileImport reader;
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.SourceDatabaseID, QStringLiteral("D{P}"));
  EXPECT_EQ(reader.SourceName, QStringLiteral("Projeto 'A'"));
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 1, 2, 2, 2, 1, 1, 1}));
}

TEST_P(BackupWriterTest, AnEmptyProjectIsABackupOfEmptySections)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{E}", "Vazio", "", "u", "m"));
  const QString path = dir + QStringLiteral("/e.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{E}"));
  kClassFileImport reader;
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 0, 0, 0, 0, 0, 0, 0}));
}

// A killed writer's hidden files in the folder go at the first backup into
// it in a run, whatever target they were for; a running writer's, an earlier
// version's (the process id alone: maybe another machine's) and a file of a
// name the program never makes stay. A second backup into the folder does
// not look again.
TEST_P(BackupWriterTest, TheNextBackupRemovesWhatAKilledWriterLeftBesideItsTarget)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{E}", "Vazio", "", "u", "m"));
  const qint64 gone = zorvtest::EndedProcessId();
  ASSERT_NE(gone, 0);
  const QString dead = OwnedTemporaryMark(gone);
  const QString deadPid = QString::number(gone);
  const QString running = OwnedTemporaryMark(QCoreApplication::applicationPid());
  const auto write = [&](const QStringList &names) {
    for (const QString &name : names) {
      QFile f(dir + "/" + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("partial");
    }
  };
  QStringList kept = {".e.zrv" + running + "q1W2e3", ".e.zrv.q1W2e3", ".e.zrv.zorv-" + deadPid + "-q1W2e3"};
  write(kept + QStringList{".e.zrv" + dead + "q1W2e3", ".f.zrv" + dead + "q1W2e3"});
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, dir + "/e.zrv", "D{E}"));
  QStringList expected = kept + QStringList{"e.zrv"};
  expected.sort();
  QStringList found = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  found.sort();
  EXPECT_EQ(found, expected);

  // Left after that first look: it stays until the next start.
  const QString later = ".e.zrv" + dead + "z9Y8x7";
  write({later});
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, dir + "/e.zrv", "D{E}"));
  expected << later;
  expected.sort();
  found = QDir(dir).entryList(QDir::Files | QDir::Hidden);
  found.sort();
  EXPECT_EQ(found, expected);
}

TEST_P(BackupWriterTest, AGroupsFileCarriesTheRepositoryGroupAndBareMarkersForEmptyLists)
{
  Fixture();
  const QString path = dir + QStringLiteral("/g.zrv");
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{P}", {}));
  const QByteArray bytes = Read(path);
  const QString text = QString::fromUtf8(bytes.mid(3));
  const QStringList expected{"<<HEADER_DATABASE>>", "COLS", "ROW", " ",
                             "<<HEADER_GROUP>>", "COLS", "ROW", " ",
                             "<<HEADER_MODEL>>", "<<HEADER_OBJECT>>",
                             "\n", "<<HEADER_OBJECTOCC>>", "<<HEADER_CONNECTOR>>", "<<HEADER_CONNECTOROCC>>",
                             "<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n", ""};
  EXPECT_EQ(Skeleton(text), expected);
  EXPECT_EQ(Cell(text, "<<HEADER_GROUP>>", 0, "GroupID"), QStringLiteral("'G{R}'"));
  kClassFileImport reader;
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 0, 0, 0, 0, 0, 0, 0}));

  kBackupSelection chosen;
  chosen.GroupIds = QStringList{"G{1}"};
  chosen.ModelIds = QStringList{"M{1}", "M{2}"};
  chosen.ObjectOccIds = QStringList{"S{2}"};
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{P}", chosen));
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.FileCounts, (std::array<int, 8>{1, 1, 2, 0, 1, 0, 0, 0}));
}

// A copy compares what arrived with the texts its file was written from:
// each row's own texts by its key, one the dump changes kept exactly, NULL
// left out.
TEST_P(BackupWriterTest, AGroupsFileKeepsTheTextsItWasWrittenFrom)
{
  Fixture();
  const QString name = QString::fromUtf8("Modelo \"aspas\" \u00a4  e\ttab");
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"Name", name}}, {"ModelID = ?", {QStringLiteral("M{1}")}}), 1);
  kBackupSelection chosen;
  chosen.GroupIds = QStringList{"G{1}"};
  chosen.ModelIds = QStringList{"M{1}", "M{2}"};
  kBackupTexts texts;
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, dir + QStringLiteral("/t.zrv"), "D{P}", chosen, &texts));
  const kBackupTexts::Section &models = texts.sections[3];
  EXPECT_EQ(models.keyColumn.toUpper(), QStringLiteral("MODELID"));
  ASSERT_EQ(models.rows.size(), 2);
  ASSERT_TRUE(models.rows.contains(QStringLiteral("M{1}")));
  qsizetype nameAt = -1;
  for (qsizetype i = 0; i < models.columns.size(); ++i)
    if (models.columns[i].compare(QStringLiteral("Name"), Qt::CaseInsensitive) == 0)
      nameAt = i;
  ASSERT_GE(nameAt, 0);
  QString kept;
  for (const auto &[at, text] : models.rows.value(QStringLiteral("M{1}"))) {
    EXPECT_FALSE(text.isNull());
    if (at == nameAt)
      kept = text;
  }
  EXPECT_EQ(kept, name);
  // A bare section keeps none.
  EXPECT_TRUE(texts.sections[4].rows.isEmpty());
  EXPECT_TRUE(texts.sections[1].rows.contains(QStringLiteral("D{P}")));
}

TEST_P(BackupWriterTest, AGroupsFileMadeForAProjectWithoutRepositoryGroupCreatesIt)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{N}", "Novo", "", "u", "m"));
  const QString path = dir + QStringLiteral("/n.zrv");
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{N}", {}));
  EXPECT_EQ(SqlCountRows(query, "dbGroup", {"DatabaseID = ? AND Name = ?", {"D{N}", kObjectsRepositoryGroupName}}), 1);
}

TEST_P(BackupWriterTest, ManyModelIdsGoInGroupsOf900)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{P}", "P", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{1}", "Grupo", "D{P}", "", "u", "m"));
  QStringList ids;
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    for (int i = 0; i < 1801; ++i) {
      ids << QStringLiteral("M{%1}").arg(i, 5, 10, QLatin1Char('0'));
      if (!DbCreateModelRow(query, ids.last(), "G{1}", "0", ids.last(), 20, 1, "", "u", "m"))
        return false;
    }
    return true;
  }));
  const SqlCondition in = SqlBuildInList(QStringLiteral("ModelID"), ids);
  EXPECT_EQ(in.Text.count(QStringLiteral("ModelID IN (")), 3);
  EXPECT_TRUE(in.Text.endsWith(QStringLiteral("ModelID IN (?)")));
  kBackupSelection chosen;
  chosen.ModelIds = ids;
  const QString path = dir + QStringLiteral("/m.zrv");
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{P}", chosen));
  kClassFileImport reader;
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.FileCounts[2], 1801);
}

// A long list of object ids, chosen in any order and spelled with letters
// of every width: the section holds each row once, in the order the
// database's own ORDER BY gives.
TEST_P(BackupWriterTest, ALongIdListIsWrittenInTheDatabasesOrder)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{P}", "P", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{R}", kObjectsRepositoryGroupName, "D{P}", "", "u", "m"));
  const QStringList letters{"a", "B", "z", QString::fromUtf8("é"), QString::fromUtf8("\xEF\xBC\xA1"),
                            QString::fromUtf8("\xF0\x9F\x98\x80"), "0", "~"};
  QStringList ids;
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    for (int i = 0; i < 1203; ++i) {
      ids << QStringLiteral("O{") + letters[i % letters.size()] + QString::number(i * 7919 % 1203) + u'}';
      if (!DbCreateObjectRow(query, ids.last(), "G{R}", ids.last(), 10, "", "", "u", "m", 0))
        return false;
    }
    return true;
  }));
  QStringList inDatabaseOrder;
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT ObjectID FROM dbObject ORDER BY ObjectID ASC")));
  for (; !query.Eof(); query.Next())
    inDatabaseOrder << QLatin1Char('\'') + query.Field(0).toString() + QLatin1Char('\'');
  query.Close();
  ASSERT_EQ(inDatabaseOrder.size(), 1203);
  kBackupSelection chosen;
  chosen.ObjectIds = ids;
  const QString path = dir + QStringLiteral("/o.zrv");
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{P}", chosen));
  const QString text = QString::fromUtf8(Read(path).mid(3));
  QStringList written;
  for (int row = 0; row < 1203; ++row)
    written << Cell(text, "<<HEADER_OBJECT>>", row, QStringLiteral("ObjectID"));
  EXPECT_EQ(written, inDatabaseOrder);
  EXPECT_EQ(Cell(text, "<<HEADER_OBJECT>>", 1203, QStringLiteral("ObjectID")), QStringLiteral(" "));
}

// A failed run leaves an earlier file byte for byte, no temporary file
// behind, and an unrelated "name.tmp" alone.
TEST_P(BackupWriterTest, AFailedRunLeavesTheEarlierFileAsItWas)
{
  Fixture();
  const QString path = dir + QStringLiteral("/p.zrv");
  const QByteArray old("earlier backup");
  ASSERT_TRUE(backupfixture::Save(path, old));
  ASSERT_TRUE(backupfixture::Save(dir + QStringLiteral("/p.tmp"), "unrelated"));
  const auto onlyThose = [&] {
    EXPECT_EQ(Read(path), old);
    EXPECT_EQ(Read(dir + QStringLiteral("/p.tmp")), QByteArray("unrelated"));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files | QDir::Hidden).size(), 2);
  };
  struct Case {
    const char *name;
    int failAfterRows;
    bool failReplace;
  };
  for (const Case c : {Case{"a short write after 0 rows", 0, false}, Case{"a short write after 3 rows", 3, false},
                       Case{"the replace", -1, true}}) {
    SCOPED_TRACE(c.name);
    SetBackupWriteFaultsForTests(c.failAfterRows, c.failReplace);
    QProgressBar bar;
    EXPECT_FALSE(WriteProjectBackup(file, query, &bar, path, "D{P}"));
    EXPECT_EQ(bar.value(), bar.maximum());
    EXPECT_FALSE(WriteGroupsBackup(file, query, &bar, path, "D{P}", {{"G{1}"}, {"M{1}"}, {}, {}, {}, {}}));
    onlyThose();
    EXPECT_FALSE(QGuiApplication::overrideCursor());
  }
  SetBackupWriteFaultsForTests(-1, false);
  // A query that fails.
  ASSERT_GE(SqlExecute(query, QStringLiteral("DROP TABLE dbConnectorOcc")), 0);
  EXPECT_FALSE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  onlyThose();
  // A folder that does not exist.
  EXPECT_FALSE(WriteProjectBackup(file, query, nullptr, dir + QStringLiteral("/none/p.zrv"), "D{P}"));
}

// Failures that bind every user, the superuser too (the tests run as root):
// a file standing where the folder should be, and a folder standing at the
// target's name. Nothing is written and what stood there stays as it was.
TEST_P(BackupWriterTest, ATargetThatCannotBeWrittenGivesFalseAndLeavesWhatStoodThere)
{
  Fixture();
  const QString blocker = dir + QStringLiteral("/blocked");
  ASSERT_TRUE(backupfixture::Save(blocker, "earlier"));
  EXPECT_FALSE(WriteProjectBackup(file, query, nullptr, blocker + QStringLiteral("/p.zrv"), "D{P}"));
  EXPECT_EQ(Read(blocker), QByteArray("earlier"));

  const QString folder = dir + QStringLiteral("/p.zrv");
  ASSERT_TRUE(QDir().mkpath(folder));
  ASSERT_TRUE(backupfixture::Save(folder + QStringLiteral("/inside"), "kept"));
  const QStringList before = QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  EXPECT_FALSE(WriteProjectBackup(file, query, nullptr, folder, "D{P}"));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  EXPECT_EQ(Read(folder + QStringLiteral("/inside")), QByteArray("kept"));
  // No temporary file is left behind.
  EXPECT_EQ(QDir(dir).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), before);
}

// The pump inside the read transaction lets windows repaint only: a timer
// that would write on the connection does not fire during the backup.
TEST_P(BackupWriterTest, NoTimerFiresWhileTheBackupReads)
{
  Fixture();
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    for (int i = 0; i < 300; ++i)
      if (!DbCreateObjectOccRow(query, QStringLiteral("S{x%1}").arg(i), 0, "O{1}", "M{1}", i, 10, 40, 40, 0, 0, 0,
                                0, "u", "m", 1, 0))
        return false;
    return true;
  }));
  bool fired = false;
  QTimer::singleShot(0, [&] {
    fired = true;
    SqlDeleteRows(query, "dbObjectOcc", {"ObjectOccID = ?", {"S{x1}"}});
  });
  const QString path = dir + QStringLiteral("/t.zrv");
  ASSERT_TRUE(WriteProjectBackup(file, query, nullptr, path, "D{P}"));
  EXPECT_FALSE(fired);
  QCoreApplication::processEvents();
  EXPECT_TRUE(fired);
  kClassFileImport reader;
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_EQ(reader.FileCounts[4], 302);
}

INSTANTIATE_TEST_SUITE_P(Backends, BackupWriterTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
