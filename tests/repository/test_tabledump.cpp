/*
 * Runs a query dump to a text file and compares the result with the exact text expected, on SQLite
 * and on MariaDB. A test fills dbObject, then Dump opens the fixed SELECT, has kClassFile write
 * the rows and hands back the file's decoded text. Column roles looked up from the schema decide
 * how values are written, so both databases must give the same file. Two tests also post events
 * before dumping, because the dump lets repaint requests through as it runs, and use those pauses
 * to read the counter or close the file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLocale>

#include "kclassfile.h"
#include "programlocale.h"
#include "sqlhelperfixture.h"
#include "testsupport.h"

using repotest::Backend;

namespace {

// The dump ends each field with this character, so one inside a value has to be dropped: "a¤b" is
// expected as "ab", or a reader would count one field too many.
const QString kFieldSep = QString(QChar(0x00A4));
const QString kSelect = QStringLiteral(
    "SELECT ObjectID, Name, Description, ObjectType, TimeWait, CreationDate, BlobImage, Status "
    "FROM dbObject ORDER BY ObjectID");

class TableDumpTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("sqldump"); }

  // Extra columns are appended to the four set here, so they should name other columns. A failed
  // assertion leaves this helper but not the test that called it.
  void AddObject(const QString &id, const SqlColumnValues &more = {})
  {
    SqlColumnValues row{{QStringLiteral("ObjectID"), id},
                        {QStringLiteral("GroupID"), QStringLiteral("{G}")},
                        {QStringLiteral("ObjectType"), 5},
                        {QStringLiteral("FlagOpen"), 1}};
    row += more;
    ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbObject"), row), 1) << query.LastError().toStdString();
  }

  // {A} holds the values that need conversion, {B} an empty name and an empty blob, and {C} leaves
  // those columns NULL. The blob's length is given explicitly because its first byte is zero and
  // would otherwise end the string.
  void AddThreeObjects()
  {
    AddObject(QStringLiteral("{A}"),
              {{QStringLiteral("Name"), QStringLiteral("Processo \"novo\" d'água")},
               {QStringLiteral("Description"), QString(QStringLiteral("Linha1\r\nLinha2\nL3\rfim a") + kFieldSep + QStringLiteral("b"))},
               {QStringLiteral("TimeWait"), 1.5},
               {QStringLiteral("CreationDate"), QDateTime(QDate(2024, 3, 5), QTime(14, 5, 9))},
               {QStringLiteral("BlobImage"), QByteArray("\x00\x7F\xFF\xab", 4)},
               {QStringLiteral("Status"), 2}});
    AddObject(QStringLiteral("{B}"), {{QStringLiteral("BlobImage"), QByteArray("", 0)},
                                      {QStringLiteral("Name"), QStringLiteral("")}});
    AddObject(QStringLiteral("{C}"));
  }

  // The query is opened before its roles are looked up, since these describe the columns of the
  // open result. Pass -1 as expectRows for a dump that should fail; the text written up to then is
  // still returned. The checks are EXPECTs because a fatal gtest assertion can't be used in a
  // function that returns a value.
  QString Dump(int expectRows, QLabel *counter = nullptr, int offset = 0)
  {
    const QString path = zorvtest::MakeTempDir() + QStringLiteral("/dump.txt");
    kClassFile f;
    EXPECT_TRUE(f.CreateForWriting(path, 1));
    EXPECT_TRUE(SqlOpenQuery(query, kSelect));
    EXPECT_EQ(f.WriteDataSet(query, counter, offset, SqlDumpRolesOf(query, QStringLiteral("dbObject"))),
              expectRows);
    // Closing first puts buffered text on disk, so the second handle reads the whole file.
    f.Close();
    QFile in(path);
    EXPECT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.mid(3));
  }

  // Texts and dates are quoted even when NULL, while a NULL number leaves its field empty. Double
  // quotes vanish but the apostrophe in d'água stays, and line breaks become markers, with \r\n
  // taken as one <<CL>>. Bytes 00 7F FF AB give 007FFFAB; an empty blob gives nothing and a NULL
  // blob gives 0. A line holding one space closes the dump.
  QString ExpectedDump() const
  {
    const QString header = QStringLiteral("ObjectID¤Name¤Description¤ObjectType¤TimeWait¤CreationDate¤BlobImage¤Status¤");
    return header + QStringLiteral("\r\n") +
           QStringLiteral("'{A}'¤'Processo novo d'água'¤'Linha1<<CL>>Linha2<<LF>>L3<<CR>>fim ab'¤5¤1,5¤"
                          "'05/03/2024 14:05:09'¤007FFFAB¤2¤\r\n") +
           QStringLiteral("'{B}'¤''¤''¤5¤¤''¤¤¤\r\n") +
           QStringLiteral("'{C}'¤''¤''¤5¤¤''¤0¤¤\r\n") + QStringLiteral(" \r\n");
  }
};

INSTANTIATE_TEST_SUITE_P(Backends, TableDumpTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(TableDumpTest, WritesHeaderRowsAndClosingLine)
{
  AddThreeObjects();
  EXPECT_EQ(Dump(3), ExpectedDump());
}

TEST_P(TableDumpTest, DatesKeepOneFormUnderAnyLocale)
{
  AddThreeObjects();
  for (const QLocale &locale : {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German, QLocale::Germany)}) {
    SCOPED_TRACE(locale.name().toStdString());
    SetProgramLocale(locale);
    const QString text = Dump(3);
    // The usual locale is put back before the check, so a failure here can't leave later tests
    // with another one.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_TRUE(text.contains(QStringLiteral("¤'05/03/2024 14:05:09'¤"))) << text.toStdString();
  }
}

TEST_P(TableDumpTest, ColumnRolesComeFromTheSchema)
{
  // No row is added first: the roles have to come from the column definitions, not from values.
  // Extra is a computed column with no definition in dbObject, so it falls back to Auto.
  ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT ObjectID, FlagOpen, CreationDate, BlobImage, TimeWait, "
                                                 "Description, 1 AS Extra FROM dbObject")));
  EXPECT_EQ(SqlDumpRolesOf(query, QStringLiteral("dbObject")),
            (kDumpRoles{kDumpRole::Text, kDumpRole::Number, kDumpRole::Date, kDumpRole::Blob, kDumpRole::Number,
                        kDumpRole::Text, kDumpRole::Auto}));
}

// The counter shows rows written plus the offset. With -1, the pauses after rows 52, 104 and 156
// show 51, 103 and 155, and the end of the dump sets 159 for row 160.
TEST_P(TableDumpTest, CounterAndRepaintPumpEvery52Rows)
{
  for (int i = 0; i < 160; ++i)
    AddObject(QStringLiteral("{%1}").arg(i, 4, 10, QLatin1Char('0')));
  QLabel counter;
  // A repaint request that posts itself again: it is delivered once each
  // time the dump lets pending repaints run, and notes the counter's text
  // then. Other events (input, timers) wait until the dump has ended.
  struct Watcher : QObject {
    QLabel *label = nullptr;
    QStringList seen;
    int others = 0;
    bool event(QEvent *e) override
    {
      if (e->type() == QEvent::User) {
        ++others;
        return true;
      }
      if (e->type() != QEvent::UpdateRequest)
        return QObject::event(e);
      seen << label->text();
      QCoreApplication::postEvent(this, new QEvent(QEvent::UpdateRequest));
      return true;
    }
  } watcher;
  watcher.label = &counter;
  QCoreApplication::postEvent(&watcher, new QEvent(QEvent::UpdateRequest));
  QCoreApplication::postEvent(&watcher, new QEvent(QEvent::User));
  Dump(160, &counter, -1);
  EXPECT_EQ(watcher.seen, (QStringList{QStringLiteral("51"), QStringLiteral("103"), QStringLiteral("155")}));
  EXPECT_EQ(watcher.others, 0);
  EXPECT_EQ(counter.text(), QStringLiteral("159"));
  // The last repaint request and the User event are still queued for this local object, so they
  // are withdrawn before it goes out of scope.
  QCoreApplication::removePostedEvents(&watcher);
}

// With 120 rows there are still rows to write after the pause at row 52. The dump must notice that
// the stream is gone and answer -1 instead of a row count. The pause comes even though no counter
// label is passed.
TEST_P(TableDumpTest, ARowThatCannotBeWrittenFailsTheDump)
{
  for (int i = 0; i < 120; ++i)
    AddObject(QStringLiteral("{%1}").arg(i, 4, 10, QLatin1Char('0')));
  const QString path = zorvtest::MakeTempDir() + QStringLiteral("/dump.txt");
  kClassFile f;
  ASSERT_TRUE(f.CreateForWriting(path, 1));
  // The file goes away under the dump at its first pause.
  struct Closer : QObject {
    kClassFile *file = nullptr;
    bool event(QEvent *e) override
    {
      if (e->type() != QEvent::UpdateRequest)
        return QObject::event(e);
      file->Stream->close();
      return true;
    }
  } closer;
  closer.file = &f;
  QCoreApplication::postEvent(&closer, new QEvent(QEvent::UpdateRequest));
  ASSERT_TRUE(SqlOpenQuery(query, kSelect));
  EXPECT_EQ(f.WriteDataSet(query, nullptr, 0, SqlDumpRolesOf(query, QStringLiteral("dbObject"))), -1);
}

TEST_P(TableDumpTest, AnUnreadableDateFailsTheDump)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "only SQLite keeps a text in a date column";
  AddObject(QStringLiteral("{A}"));
  ASSERT_EQ(SqlExecute(query, QStringLiteral("UPDATE dbObject SET CreationDate = 'ontem'")), 1);
  // The value 'ontem' can't be read as a date, so the dump stops with -1. The missing closing line
  // lets a reader of the file tell a broken dump from a complete one.
  const QString text = Dump(-1);
  EXPECT_FALSE(text.endsWith(QStringLiteral(" \r\n")));
}

TEST_P(TableDumpTest, EmptyResultWritesHeaderAndClosingLine)
{
  const QString text = Dump(0);
  EXPECT_EQ(text, QStringLiteral("ObjectID¤Name¤Description¤ObjectType¤TimeWait¤CreationDate¤BlobImage¤Status¤\r\n \r\n"));
}

}  // namespace
