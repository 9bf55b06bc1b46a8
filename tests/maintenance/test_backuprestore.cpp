/*
 * Checks at the level of the file reader that a project written to a backup file and restored, as
 * a new project or merged into another, arrives complete, and that a refused or failed restore
 * leaves the repository unchanged. A test builds rows, writes the file with Backup, often alters
 * its text, then calls OpenBackup followed by ImportBackup and reads the result from the tables
 * and from the reader's counts. The reader keeps an opened file, so several imports can follow one
 * opening. Expected results come from the source rows, from literal lists or from golden files
 * kept with the tests.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <ctime>
#include <QRandomGenerator>
#include <QRegularExpression>

#include "backuprepofixture.h"
#include "kclassfileimport.h"
#include "kclassmethodology.h"
#include "kclassproject.h"
#include "kdbmidas_rowsupport.h"
#include "testsupport.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"

using repotest::Backend;

namespace {

// The tables whose row counts Counts compares. The same list serves before and after a run, so
// position n of both results means the same table.
const QStringList kTables{"dbDatabase", "dbGroup",        "dbModel",       "dbObject", "dbObjectOcc",
                          "dbConnector", "dbConnectorOcc", "dbUserDatabase", "dbProject"};

// Adds to the shared repository fixture a reader wired to its queries and helpers that describe a
// project without its ids, since a restored project gets new ones.
class BackupRestoreTest : public backuptest::BackupRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("backuprestore"); }
  void SetUp() override
  {
    BackupRepoTest::SetUp();
    // As the base may have skipped the test, nothing is wired unless its setup went through.
    if (IsSkipped())
      return;
    aux.SetConnection(&connection);
    // The reader gets both queries and the methodology before any import. Tests that merge by name
    // also load the object types into this same methodology, and the reader sees them because it
    // was given its address.
    reader.SetDataSources(&query, &aux, &methodology);
  }

  // Names the file after the character inside the id's braces: "D{P}" gives "P.zrv". A second call
  // for the same project writes to the same path. The failure check is an EXPECT because a
  // function that returns a value cannot use ASSERT.
  QString Backup(const QString &projectId = QStringLiteral("D{P}"))
  {
    const QString path = dir + QStringLiteral("/") + projectId.mid(2, 1) + QStringLiteral(".zrv");
    EXPECT_TRUE(WriteProjectBackup(file, query, nullptr, path, projectId));
    return path;
  }
  // Rows of every table, to show a failed run left nothing behind.
  QList<int> Counts()
  {
    QList<int> out;
    for (const QString &t : kTables)
      out << SqlCountRows(query, t, {QStringLiteral("1 = ?"), {1}});
    return out;
  }
  // What a project holds, without its ids: names and links by name.
  QStringList Contents(const QString &project)
  {
    QStringList out;
    // The subquery holds the single placeholder of each statement it is appended to, so the
    // project id is bound once each time.
    const QString groups = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
    out << Column(QStringLiteral("SELECT Name, Description FROM dbGroup WHERE DatabaseID = ?"), {project});
    // The outer join keeps top-level models, which have no parent row; an inner join would drop
    // them from the comparison without a sign. The parent appears by name, because its id differs
    // in the copy.
    out << Column(QStringLiteral("SELECT m.Name, m.ModelType, m.ModelLevel, p.Name, m.FlagOpen FROM dbModel m LEFT "
                                 "JOIN dbModel p ON p.ModelID = m.ModelIDParent WHERE m.GroupID IN ") + groups,
                  {project});
    out << Column(QStringLiteral("SELECT o.Name, o.ObjectType, o.TimeWait, o.BlobImage, g.Name, o.FlagOpen FROM "
                                 "dbObject o, dbGroup g WHERE g.GroupID = o.GroupID AND o.GroupID IN ") + groups,
                  {project});
    // Occurrences are chosen by the group of their object, not of their model, and are described
    // by both names and their place and size.
    out << Column(QStringLiteral("SELECT o.Name, m.Name, s.PositionX, s.SizeX FROM dbObjectOcc s, dbObject o, dbModel m "
                                 "WHERE s.ObjectID = o.ObjectID AND s.ModelID = m.ModelID AND o.GroupID IN ") + groups,
                  {project});
    out << Column(QStringLiteral("SELECT a.Name, b.Name, c.ConnectorType FROM dbConnector c, dbObject a, dbObject b "
                                 "WHERE a.ObjectID = c.ObjectIDOrigin AND b.ObjectID = c.ObjectIDDestiny AND "
                                 "c.GroupID IN ") + groups,
                  {project});
    // A connector occurrence refers to two object occurrences, so each end is followed in two
    // steps, from occurrence to object, to show the names it really joins in that model. A link
    // attached to the wrong occurrence would change these names.
    out << Column(QStringLiteral("SELECT m.Name, oa.Name, ob.Name, x.QuantPoints FROM dbConnectorOcc x, dbConnector c, "
                                 "dbModel m, dbObjectOcc a, dbObjectOcc b, dbObject oa, dbObject ob WHERE "
                                 "x.ConnectorID = c.ConnectorID AND x.ModelID = m.ModelID AND a.ObjectOccID = "
                                 "x.ObjectOccIDOrigin AND b.ObjectOccID = x.ObjectOccIDDestiny AND oa.ObjectID = "
                                 "a.ObjectID AND ob.ObjectID = b.ObjectID AND c.GroupID IN ") + groups,
                  {project});
    out << Column(QStringLiteral("SELECT Status FROM dbProject WHERE DatabaseID = ?"), {project});
    return out;
  }
  kAdoQuery aux;
  kClassMethodology methodology;
  // Declared after aux and methodology, whose addresses it receives, so it is destroyed before
  // them.
  kClassFileImport reader;
};

// A generated id is one kind letter and an uppercase GUID in braces. That is 1 + 38 = 39
// characters, since the GUID has 32 digits, 4 hyphens and 2 braces. The short ids of the fixture,
// such as "M{1}", do not match, which is how old and new rows are told apart.
const QRegularExpression kNewId(QStringLiteral("^[DGMOSC]\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));

TEST_P(BackupRestoreTest, ABackupRestoredAsNewProjectEqualsItsSource)
{
  Fixture();
  const QString path = Backup();
  const QStringList source = Contents("D{P}");
  ASSERT_TRUE(reader.OpenBackup(path));
  // Mode 1 restores as a new project, so there is no target project to name and "0" is passed.
  ASSERT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();
  EXPECT_EQ(reader.TargetName, QStringLiteral("Projeto 'A' #01"));
  EXPECT_TRUE(kNewId.match(reader.TargetDatabaseID).hasMatch()) << reader.TargetDatabaseID.toStdString();
  EXPECT_EQ(reader.TargetDatabaseID.size(), 39);
  // Both arrays hold one count per section of the file, so equality means that no section lost or
  // gained a row.
  EXPECT_EQ(reader.RestoredCounts, reader.FileCounts);
  EXPECT_EQ(reader.SkippedCounts, (std::array<int, 8>{}));
  EXPECT_TRUE(reader.CountsWarning().isEmpty());
  EXPECT_EQ(Contents(reader.TargetDatabaseID), source);
  // Every new id carries its kind letter; the improvement project its connector's.
  for (const auto &[table, key] : {std::pair{"dbGroup", "GroupID"}, {"dbModel", "ModelID"}, {"dbObject", "ObjectID"},
                                   {"dbObjectOcc", "ObjectOccID"}, {"dbConnector", "ConnectorID"},
                                   {"dbConnectorOcc", "ConnectorOccID"}})
    for (const QString &id : Column(QStringLiteral("SELECT %1 FROM %2").arg(key, table))) {
      // The tables still hold the source and the second project, so ids that contain one of the
      // fixture's short forms are passed over. What remains was made by the restore and must have
      // the generated form.
      if (!id.contains(u"{P}") && !id.contains(u"{Q}") && !id.contains(u"{R}") && !id.contains(u"{1}") &&
          !id.contains(u"{2}") && !id.contains(u"{C1}"))
        EXPECT_TRUE(kNewId.match(id).hasMatch()) << id.toStdString();
    }
  EXPECT_EQ(Column(QStringLiteral("SELECT p.ProjectID FROM dbProject p, dbConnector c WHERE p.ProjectID = "
                                  "c.ConnectorID AND p.DatabaseID = ?"),
                   {reader.TargetDatabaseID})
                .size(),
            1);
  // Restoring twice: two projects.
  const QString first = reader.TargetDatabaseID;
  // No second OpenBackup is needed: the reader still holds the file. The new ids must be made
  // afresh, or this run would collide with the rows of the first.
  ASSERT_TRUE(reader.ImportBackup(1, "0"));
  EXPECT_NE(reader.TargetDatabaseID, first);
  EXPECT_EQ(reader.TargetName, QStringLiteral("Projeto 'A' #02"));
  EXPECT_EQ(Contents(reader.TargetDatabaseID), source);
}

// Edits one section of a written backup: rows by column name.
class SectionEdit {
 public:
  // Drops the first three bytes, the length of a UTF-8 byte order mark, and splits at the line
  // ends, so a line can be addressed by its distance from a section marker.
  explicit SectionEdit(const QByteArray &bytes) : lines_(QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"))) {}
  QStringList Names(const char *marker) const
  {
    return lines_[lines_.indexOf(QLatin1String(marker)) + 1].split(backupfixture::kSep);
  }
  QStringList Row(const char *marker, int row) const
  {
    return lines_[lines_.indexOf(QLatin1String(marker)) + 2 + row].split(backupfixture::kSep);
  }
  // Replaces a whole line, so the values have to be in the order of the names, and as many.
  void SetRow(const char *marker, int row, const QStringList &values)
  {
    lines_[lines_.indexOf(QLatin1String(marker)) + 2 + row] = values.join(backupfixture::kSep);
  }
  // Puts a row in front of the one that had this number; that row and all lines below it move down
  // by one.
  void InsertRow(const char *marker, int row, const QStringList &values)
  {
    lines_.insert(lines_.indexOf(QLatin1String(marker)) + 2 + row, values.join(backupfixture::kSep));
  }
  // The value goes in as the file's raw text, so a text needs its single quotes, as in "'12.0'",
  // while a bare 2,75 has none. The column must be one of the section's names, because its
  // position is used unchecked.
  void Set(const char *marker, int row, const QString &column, const QString &value)
  {
    QStringList r = Row(marker, row);
    r[Names(marker).indexOf(column)] = value;
    SetRow(marker, row, r);
  }
  QByteArray Bytes() const { return backupfixture::Bytes(lines_.join(QStringLiteral("\r\n"))); }

 private:
  QStringList lines_;
};

// Every column of every restored row, as the restore has always written
// it, for a project whose columns all hold values of their kind (texts with
// quotes, line ends and accents, negative and decimal numbers, dates, some
// nulls) and a file edited to the older value forms the reader accepts.
// New ids are shown by the file's id they replace.
TEST_P(BackupRestoreTest, EveryColumnOfEveryRestoredRowStaysAsItWas)
{
  Fixture();
  // This list and the keys below belong together by position: keys[t] is the key column of
  // tables[t].
  const QStringList tables{"dbDatabase", "dbGroup",     "dbModel",        "dbObject",
                           "dbObjectOcc", "dbConnector", "dbConnectorOcc", "dbProject"};
  const QStringList keys{"DatabaseID", "GroupID", "ModelID", "ObjectID", "ObjectOccID", "ConnectorID", "ConnectorOccID",
                         "ProjectID"};
  const QStringList dates{"2024-02-29 23:59:59", "1999-12-31 00:00:01", "2024-03-15 14:05:09"};
  // Counts the columns filled so far over all tables and rows. The values are computed from it, so
  // neighbouring columns differ, yet each run produces the same ones, which the golden file needs.
  int n = 0;
  for (int t = 0; t < tables.size(); ++t) {
    const QStringList ids = Column(QStringLiteral("SELECT %1 FROM %2").arg(keys[t], tables[t]));
    for (int r = 0; r < ids.size(); ++r) {
      QList<QPair<QString, QVariant>> set;
      for (const kSchemaColumn &c : SchemaColumnsOf(tables[t], dialect)) {
        // Names containing "ID" are keys and references, and changing them would break the links.
        // A group's name stays as well, because the repository group is recognised by its name.
        const QString name = QLatin1String(c.name);
        if (name.contains(u"ID") || name == u"BlobImage" || (tables[t] == u"dbGroup" && name == u"Name"))
          continue;
        ++n;
        QVariant v;
        switch (c.role) {
          case kColumnRole::Varchar:
          case kColumnRole::LongText:
            // Packs the hard cases into one text: accents, single quotes, a line end, a decimal
            // comma and a blank at the end. It is cut to the column's size, or to 1000 where the
            // column has none.
            v = QStringLiteral("%1 ção 'q' %2\r\nfim 1,5 ").arg(name).arg(r).left(c.size > 0 ? c.size : 1000);
            break;
          case kColumnRole::SmallInt:
            // Gives -50 to 149, so both signs occur: the first column of the first row has n = 1
            // and r = 0, which makes 37 - 50 = -13.
            v = (n * 37 + r) % 200 - 50;
            break;
          case kColumnRole::Integer:
            // Gives -500 to 99499, beyond what a small integer can hold; n = 1 and r = 0 make 7919
            // - 500 = 7419.
            v = (n * 7919 + r) % 100000 - 500;
            break;
          case kColumnRole::Money:
          case kColumnRole::Float:
            // Steps of one eighth are exact in binary, so the value itself brings no rounding
            // error. The range is -20 to 104.875; n = 1 and r = 0 make 13 / 8 - 20 = -18.375.
            v = double((n * 13 + r) % 1000) / 8 - 20;
            break;
          case kColumnRole::Date:
            v = QDateTime::fromString(dates[(n + r) % dates.size()], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            break;
          case kColumnRole::Blob:
            // The length is given explicitly because the data begins with a zero byte, at which a
            // plain C string would end.
            v = QByteArray("\x00\x7F\xFF", 3);
            break;
        }
        // One combination in nine becomes null, provided the column allows it. This comes after
        // the switch because it replaces a value already chosen.
        if ((n + r) % 9 == 0 && !c.notNull)
          v = QVariant();
        set.append({name, v});
      }
      ASSERT_EQ(SqlUpdateRows(query, tables[t], set, {keys[t] + QStringLiteral(" = ?"), {ids[r]}}), 1)
          << tables[t].toStdString() << " " << query.LastError().toStdString();
    }
  }
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  SectionEdit edit(f.readAll());
  // The older forms: day/month/year dates, decimal commas, True/False and
  // whole numbers written as decimals.
  edit.Set("<<HEADER_OBJECT>>", 0, QStringLiteral("CreationDate"), QStringLiteral("'29/02/2024 23:59:59'"));
  // The edits mix quoted and bare values, since the reader has to accept older files that wrote
  // numbers and booleans in either way.
  edit.Set("<<HEADER_OBJECT>>", 0, QStringLiteral("TimeWait"), QStringLiteral("2,75"));
  edit.Set("<<HEADER_OBJECT>>", 1, QStringLiteral("TimeWait"), QStringLiteral("True"));
  edit.Set("<<HEADER_OBJECTOCC>>", 0, QStringLiteral("PositionX"), QStringLiteral("'12.0'"));
  edit.Set("<<HEADER_OBJECTOCC>>", 1, QStringLiteral("PositionY"), QStringLiteral("False"));
  // "<<CL>>" stands for a line end inside a text, as a real one would split the row; the reader
  // turns it back.
  edit.Set("<<HEADER_MODEL>>", 0, QStringLiteral("Name"), QStringLiteral("'a<<CL>>b'"));
  const QString path = dir + QStringLiteral("/all.zrv");
  ASSERT_TRUE(backupfixture::Save(path, edit.Bytes()));
  ASSERT_TRUE(reader.OpenBackup(path));
  ASSERT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();

  // The new ids by the file's ids.
  QHash<QString, QString> made{{reader.TargetDatabaseID, QStringLiteral("<new D{P}>")}};
  // Starts at 1 because the project's id is already in the map. The reader numbers the kinds of id
  // from 1, so table t has kind t + 1: groups, at position 1, are kind 2.
  for (int t = 1; t < tables.size(); ++t)
    for (const QString &old : Column(QStringLiteral("SELECT %1 FROM %2").arg(keys[t], tables[t]))) {
      // The loop also meets rows the file does not contain, such as those of the other project or
      // those just restored. For them there is no different new id, so they get no entry.
      const QString now = reader.FGuidFind(old, t + 1);
      if (!now.isEmpty() && now != old)
        made.insert(now, QStringLiteral("<new %1>").arg(old));
    }
  QStringList rows;
  // Whole tables are read, not only the restored project, so the golden file would also show a
  // change made to the source rows or to the other project.
  for (const QString &table : tables) {
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT * FROM ") + table));
    for (; !query.Eof(); query.Next()) {
      QStringList row;
      for (int i = 0; i < query.FieldCount(); ++i) {
        const QVariant v = query.Field(i);
        // Each value is brought to a stable text by its type: null as a word, bytes in hex, dates
        // in ISO form. The type's name is written beside it, and types can differ between database
        // drivers, which is why each backend has its own golden file.
        QString text = v.isNull()                                        ? QStringLiteral("<null>")
                       : v.metaType().id() == QMetaType::QByteArray      ? QString::fromLatin1(v.toByteArray().toHex())
                       : v.metaType().id() == QMetaType::QDateTime       ? v.toDateTime().toString(Qt::ISODate)
                                                                         : v.toString();
        // Replaces a value only when the whole of it is a new id. Generated ids change with each
        // run and could not stand in a golden file.
        text = made.value(text, text);
        row << QStringLiteral("%1=%2:%3").arg(query.FieldName(i), QLatin1String(v.metaType().name()),
                                              text.replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n")));
      }
      rows << table + QStringLiteral(": ") + row.join(u'|');
    }
    query.Close();
  }
  // Sorting follows the replacement of the new ids, so the order of the lines does not depend on
  // generated values or on the order in which the database returns rows.
  rows.sort();
  zorvtest::ExpectGoldenLines(
      rows, zorvtest::TestsPath(QStringLiteral("maintenance/golden/restore-rows-%1.txt")
                                      .arg(GetParam() == Backend::Sqlite ? "sqlite" : "mariadb")));
}

TEST_P(BackupRestoreTest, ASubLevelBeforeItsParentIsRelinkedAndOptionsBecomeNumbers)
{
  Fixture();
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  SectionEdit edit(f.readAll());
  const char *models = "<<HEADER_MODEL>>";
  // Both rows are copied before either is overwritten; exchanging them in place would lose the
  // first.
  const QStringList parent = edit.Row(models, 0), sub = edit.Row(models, 1);
  edit.SetRow(models, 0, sub);
  edit.SetRow(models, 1, parent);
  // A third model whose parent is in no row of the file, to show what becomes of a reference that
  // cannot be resolved. The values carry the quotes the file puts around texts.
  QStringList loose = sub;
  loose[edit.Names(models).indexOf(QStringLiteral("ModelID"))] = QStringLiteral("'M{L}'");
  loose[edit.Names(models).indexOf(QStringLiteral("ModelIDParent"))] = QStringLiteral("'M{gone}'");
  loose[edit.Names(models).indexOf(QStringLiteral("Name"))] = QStringLiteral("'Solto'");
  edit.InsertRow(models, 2, loose);
  // Five written forms of an option, one for each column from Option01 to Option05: the first four
  // must be stored as 1 and the last as 0.
  const QStringList options{"True", "'True'", "1", "Yes", "False"};
  for (int n = 0; n < 5; ++n)
    edit.Set("<<HEADER_DATABASE>>", 0, QStringLiteral("Option0%1").arg(n + 1), options[n]);
  const QString path = dir + QStringLiteral("/x.zrv");
  ASSERT_TRUE(backupfixture::Save(path, edit.Bytes()));
  ASSERT_TRUE(reader.OpenBackup(path));
  // Position 2 of the counts is the model section: the fixture's two models and the inserted one.
  EXPECT_EQ(reader.FileCounts[2], 3);
  ASSERT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();
  EXPECT_EQ(Column(QStringLiteral("SELECT Option01, Option02, Option03, Option04, Option05 FROM dbDatabase WHERE "
                                  "DatabaseID = ?"),
                   {reader.TargetDatabaseID}),
            QStringList{"1|1|1|1|0"});
  // "Sub" has its parent back although it was read first, so links must be settled after all
  // models are known. "Solto" is kept without a parent, because a model's parent is not a
  // mandatory reference.
  EXPECT_EQ(Column(QStringLiteral("SELECT m.Name, p.Name, m.FlagOpen FROM dbModel m LEFT JOIN dbModel p ON p.ModelID = "
                                  "m.ModelIDParent WHERE m.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                   {reader.TargetDatabaseID}),
            (QStringList{"Main||0", "Solto||0", "Sub|Main|0"}));
}

// Occurrences of the project's objects in another project's models come
// with the file; their model is not in it: skipped and reported.
TEST_P(BackupRestoreTest, RowsWhoseMandatoryReferenceIsMissingAreSkippedAndReported)
{
  Fixture();
  // O{1} belongs to the project being written but M{Q} to another, so the file gets this
  // occurrence without the model it stands in.
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S{F}", 0, "O{1}", "M{Q}", 5, 5, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
  ASSERT_TRUE(reader.OpenBackup(Backup()));
  EXPECT_EQ(reader.FileCounts[4], 3);
  ASSERT_TRUE(reader.ImportBackup(1, "0"));
  // Of the three occurrences in the file two are restored and one is skipped; the parts must add
  // up to the file's count, so that no row disappears unreported.
  EXPECT_EQ(reader.RestoredCounts[4], 2);
  EXPECT_EQ(reader.SkippedCounts[4], 1);
  EXPECT_TRUE(reader.CountsWarning().contains(QStringLiteral("ocorrências de objeto: 1 de 3")));
  // The row was left out, not inserted with an empty reference.
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ModelID IS NULL OR ObjectID IS NULL", {}}), 0);
}

TEST_P(BackupRestoreTest, AFailingStatementLeavesTheRepositoryAsBefore)
{
  Fixture();
  const QString path = Backup();
  // Makes the connector occurrences fail. They come late in the file, after groups, models and
  // objects, so equal counts afterwards mean that rows already inserted were taken back.
  Trigger(QStringLiteral("dbConnectorOcc"));
  const QList<int> before = Counts();
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_FALSE(reader.ImportBackup(1, "0"));
  EXPECT_FALSE(reader.FailureText().isEmpty());
  EXPECT_EQ(Counts(), before);
  // A failed import must also give back the wait cursor, or the application would keep showing it.
  EXPECT_FALSE(QGuiApplication::overrideCursor());
}

TEST_P(BackupRestoreTest, CraftedNamesKeysAndColumnsAreDataNotSql)
{
  // The same hostile text is used as a column name, as the project's id and as its name, the
  // places where a careless statement would take text from the file into its SQL.
  const QString evil = QStringLiteral("'); DROP TABLE dbUser; --");
  // Written by hand because no export would produce it. Besides the hostile text it has a group
  // key of 10000 characters and, in the description, a semicolon, a comment sign, a percent sign
  // and a quote that must arrive as plain characters. Restored rows get new ids, so the long key
  // only has to be matched, not stored.
  const QString text = QStringLiteral("<<HEADER_DATABASE>>\r\nDatabaseID¤Name¤Description¤") + evil +
                       QStringLiteral("¤\r\n'") + evil + QStringLiteral("'¤'") + evil +
                       QStringLiteral("'¤'a;b --x 50% O'Brien<<CL>>linha'¤'x'¤\r\n \r\n"
                                      "<<HEADER_GROUP>>\r\nGroupID¤DatabaseID¤Name¤GroupLevel¤\r\n'") +
                       QString(10000, u'K') + QStringLiteral("'¤'") + evil + QStringLiteral("'¤'O'Brien'¤1¤\r\n \r\n"
                       "<<HEADER_MODEL>>\r\n<<HEADER_OBJECT>>\r\n\n\r\n<<HEADER_OBJECTOCC>>\r\n<<HEADER_CONNECTOR>>\r\n"
                       "<<HEADER_CONNECTOROCC>>\r\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n\r\n");
  const QString path = dir + QStringLiteral("/evil.zrv");
  ASSERT_TRUE(backupfixture::Save(path, backupfixture::Bytes(text)));
  ASSERT_TRUE(reader.OpenBackup(path));
  ASSERT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();
  EXPECT_TRUE(SqlTableExists(query, "dbUser"));
  // This test has no fixture project, so the name is free and comes through unchanged, without a
  // number.
  EXPECT_EQ(reader.TargetName, evil);
  EXPECT_EQ(Column(QStringLiteral("SELECT Description FROM dbDatabase WHERE DatabaseID = ?"), {reader.TargetDatabaseID}),
            QStringList{QStringLiteral("a;b --x 50% O'Brien\r\nlinha")});
  EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"), {reader.TargetDatabaseID}),
            QStringList{QStringLiteral("O'Brien")});
  // A column the table does not have is left out and reported as table.column, while the rest of
  // its row is restored.
  EXPECT_EQ(reader.DroppedColumns(), QStringList{QStringLiteral("dbDatabase.") + evil});
}

TEST_P(BackupRestoreTest, ANumberColumnHoldingTextIsRefusedAsAWhole)
{
  Fixture();
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QByteArray bytes = f.readAll();
  f.close();
  // The second model's level becomes a text.
  const qsizetype at = bytes.indexOf("'M{2}'");
  ASSERT_GT(at, 0);
  const QString path = dir + QStringLiteral("/bad.zrv");
  QString text = QString::fromUtf8(bytes.mid(3));
  QStringList lines = text.split(QStringLiteral("\r\n"));
  const qsizetype header = lines.indexOf(QStringLiteral("<<HEADER_MODEL>>"));
  const QStringList names = lines[header + 1].split(backupfixture::kSep);
  QStringList row = lines[header + 2].split(backupfixture::kSep);
  // The quotes make this a text, and the word cannot be read as a number in any of the accepted
  // forms.
  row[names.indexOf(QStringLiteral("ModelLevel"))] = QStringLiteral("'dois'");
  lines[header + 2] = row.join(backupfixture::kSep);
  ASSERT_TRUE(backupfixture::Save(path, backupfixture::Bytes(lines.join(QStringLiteral("\r\n")))));
  const QList<int> before = Counts();
  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_FALSE(reader.ImportBackup(1, "0"));
  // The failure names the column, so the user can find the place in the file, and the counts below
  // show that nothing of the file was kept.
  EXPECT_TRUE(reader.FailureText().contains(QStringLiteral("ModelLevel")));
  EXPECT_EQ(Counts(), before);
}

// A date of the file as the restore stores it: "" for none, "refused"
// when the whole restore is refused.
TEST_P(BackupRestoreTest, DatesAreStoredInTheOneTextFormOrRefused)
{
  Fixture();
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // Each case edits a fresh copy of these bytes, so the date of one round does not reach the next.
  const QByteArray good = f.readAll();
  f.close();
  // The reader takes day/month/year first: the other forms it reads as
  // that make a date of their own.
  const char *const other = "2001-06-06 00:00:00";
  // Each pair is the date as written in the file, quotes included, and what must be stored. A form
  // that cannot be read at all refuses the whole restore, while an empty text is allowed and
  // stores no date.
  const std::pair<const char *, const char *> cases[] = {
      {"'15/03/2024 14:05:09'", "2024-03-15 14:05:09"}, {"'29/02/2024 23:59:59'", "2024-02-29 23:59:59"},
      {"'2024-03-15 14:05:09'", other},                 {"'2024-02-29 23:59:59'", other},
      {"'2000-01-01 00:00:00'", other},                 {"'2023-02-29 10:00:00'", other},
      {"'2024-13-01 10:00:00'", other},                 {"'2024-03-15 24:00:00'", other},
      {"'2024-3-5 01:02:03'", other},                   {"'0999-01-02 03:04:05'", other},
      {"'2024-03-15T14:05:09'", "refused"},             {"''", ""},
  };
  const QString path = dir + QStringLiteral("/dates.zrv");
  for (const auto &[written, stored] : cases) {
    SectionEdit edit(good);
    edit.Set("<<HEADER_OBJECT>>", 0, QStringLiteral("CreationDate"), QLatin1String(written));
    ASSERT_TRUE(backupfixture::Save(path, edit.Bytes()));
    ASSERT_TRUE(reader.OpenBackup(path));
    // Stays as it is when the import returns false, so a refusal can be compared like any other
    // result.
    QString got = QStringLiteral("refused");
    if (reader.ImportBackup(1, "0")) {
      // The file's first object is the one edited, and its name begins with "Obj". Each round
      // restores into a project of its own, so the condition on the project keeps out the copies
      // of earlier rounds.
      ASSERT_TRUE(SqlOpenQuery(query,
                               QStringLiteral("SELECT CreationDate FROM dbObject WHERE GroupID IN (SELECT GroupID FROM "
                                              "dbGroup WHERE DatabaseID = ?) AND Name LIKE ?"),
                               {reader.TargetDatabaseID, QStringLiteral("Obj%")}));
      ASSERT_EQ(query.RecordCount(), 1);
      const QVariant v = query.Field(0);
      // The value may come from the driver as a date or as text. Both are brought to the same
      // form, and null becomes the empty text used in the table of cases.
      got = v.isNull() ? QString()
            : v.metaType().id() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                                         : v.toString();
      query.Close();
    }
    EXPECT_EQ(got.toStdString(), std::string(stored)) << written;
  }
}

// Where the local clock jumps or repeats, a date is stored as the
// day/month/year parser reads it, whatever time zone the program runs in.
TEST_P(BackupRestoreTest, DatesOfDaysTheClockJumpsAreStoredAsTheParserReadsThem)
{
  Fixture();
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  const QByteArray zoneBefore = qgetenv("TZ");
  // Kept apart from the value, because an unset variable and an empty one read the same but are
  // not the same to the C library.
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  // After the variable changes, tzset makes the C library read it again; without it, the old zone
  // could stay in use.
  const auto setZone = [](const QByteArray &zone, bool set) {
    if (set)
      qputenv("TZ", zone);
    else
      qunsetenv("TZ");
    tzset();
  };
  // São Paulo skipped the hour after midnight on 4 November 2018 and repeated the last hour of 16
  // February 2019. Lisbon skipped 01:00 to 02:00 on 31 March 2024 and repeated that hour on 27
  // October. The other entries are ordinary times for comparison.
  const std::pair<const char *, const char *> cases[] = {
      {"America/Sao_Paulo", "04/11/2018 00:30:00"}, {"America/Sao_Paulo", "04/11/2018 12:00:00"},
      {"America/Sao_Paulo", "16/02/2019 23:30:00"}, {"Europe/Lisbon", "31/03/2024 01:30:00"},
      {"Europe/Lisbon", "27/10/2024 01:30:00"},     {"Europe/Lisbon", "15/03/2024 14:05:09"},
      {"UTC", "31/03/2024 01:30:00"},
  };
  const QString path = dir + QStringLiteral("/zones.zrv");
  for (const auto &[zone, written] : cases) {
    setZone(zone, true);
    QDateTime read;
    // The expected value is computed by the parser under the same zone, not written down. For a
    // time that does not exist, the test thus asks only that the restore agree with the parser.
    ASSERT_TRUE(StrParseDateTimeDmy(QLatin1String(written), read));
    const QString expected = read.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    SectionEdit edit(good);
    edit.Set("<<HEADER_OBJECT>>", 0, QStringLiteral("CreationDate"), u'\'' + QLatin1String(written) + u'\'');
    ASSERT_TRUE(backupfixture::Save(path, edit.Bytes()));
    ASSERT_TRUE(reader.OpenBackup(path));
    const bool restored = reader.ImportBackup(1, "0");
    // The zone is put back before the result is asserted, so a refused restore does not leave the
    // later tests in a foreign zone.
    setZone(zoneBefore, hadZone);
    ASSERT_TRUE(restored) << reader.FailureText().toStdString();
    ASSERT_TRUE(SqlOpenQuery(query,
                             QStringLiteral("SELECT CreationDate FROM dbObject WHERE GroupID IN (SELECT GroupID FROM "
                                            "dbGroup WHERE DatabaseID = ?) AND Name LIKE ?"),
                             {reader.TargetDatabaseID, QStringLiteral("Obj%")}));
    const QVariant v = query.Field(0);
    const QString got = v.metaType().id() == QMetaType::QDateTime
                            ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                            : v.toString();
    query.Close();
    EXPECT_EQ(got.toStdString(), expected.toStdString()) << zone << " " << written;
  }
}

TEST_P(BackupRestoreTest, MergingJoinsTheRepositoryGroupAndNamesByTheRules)
{
  Fixture();
  // With unique names set for type 13, a merge has to compare the file's objects of this type with
  // the target's. The rows go in before LoadObjectTypes, which reads them into the methodology the
  // reader uses.
  ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", 13}, {"Description", "Evento"}, {"NameUniqueness", 1}}), 1);
  ASSERT_EQ(SqlInsertRow(query, "dbModelObject", {{"ModelType", 20}, {"ListPosition", 1}, {"ObjectType", 13}}), 1) << query.LastError().toStdString();
  methodology.LoadObjectTypes(query);
  // A precondition of the test: if the type did not ask for unique names, the merges below would
  // not exercise the rules.
  ASSERT_TRUE(methodology.GetObjectTypeNameUniqueness(13));
  // The target: a repository group, a group "Grupo" and an object FASE 1,2.
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{T}", "Alvo", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{TR}", kObjectsRepositoryGroupName, "D{T}", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{T1}", "Grupo", "D{T}", "", "u", "m"));
  ASSERT_TRUE(DbCreateObjectRow(query, "O{T}", "G{TR}", "FASE 1,2", 13, "", "", "u", "m", 0));
  const QString path = Backup();

  struct Case {
    bool rename;
    QStringList objectNames;
  };
  const Case cases[] = {{false, {"FASE 1,2", "Obj 'a'\r\nlinha"}},
                        {true, {"FASE 1,2", "Fase 1,2 #1", "Fase 1,2 #2", "Obj 'a'\r\nlinha", "Obj 'a'\r\nlinha"}}};
  int run = 0;
  for (const Case &c : cases) {
    // Renaming is run twice, because the second merge must see that "#1" is taken and go on to
    // "#2".
    for (int again = 0; again < (c.rename ? 2 : 1); ++again) {
      ++run;
      // False joins an object to the target's namesake; true keeps both and numbers the new one.
      reader.RenameOnMerge = c.rename;
      ASSERT_TRUE(reader.OpenBackup(path));
      ASSERT_TRUE(reader.ImportBackup(2, "D{T}")) << reader.FailureText().toStdString();
      EXPECT_EQ(reader.TargetDatabaseID, QStringLiteral("D{T}"));
    }
    if (!c.rename) {
      // The file's "Fase 1,2" is not added, because it equals "FASE 1,2" apart from case; the
      // target's spelling stays. The object of another type comes in as it is.
      EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbObject WHERE GroupID = ?"), {"G{TR}"}), c.objectNames);
      // A group with a name already taken gets a number, while the repository group is joined to
      // the target's, so there is still just one of it.
      EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbGroup WHERE DatabaseID = ?"), {"D{T}"}),
                (QStringList{"Grupo", "Grupo #01", "ZORV_Objects_Repository"}));
      // The joined object takes the file's occurrences.
      EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ObjectID = ?", {"O{T}"}}), 1);
    }
  }
  // After three merges only the two that rename have added an object of this type. The number
  // follows the file's spelling, not the target's.
  EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbObject WHERE GroupID = ? AND ObjectType = 13"), {"G{TR}"}),
            (QStringList{"FASE 1,2", "Fase 1,2 #1", "Fase 1,2 #2"}));
  // An unknown target restores as a new project.
  ASSERT_TRUE(reader.OpenBackup(path));
  ASSERT_TRUE(reader.ImportBackup(2, "D{none}"));
  // The reader changes its own mode when the target is not found, so the caller can see that a new
  // project was made instead of a merge.
  EXPECT_EQ(reader.RestoreMode, 1);
  EXPECT_NE(reader.TargetDatabaseID, QStringLiteral("D{none}"));
}

TEST_P(BackupRestoreTest, TheMergeRepairTouchesOnlyRestoredRows)
{
  Fixture();
  const QString path = Backup();
  // The target has a sub-level model no repository object points to.
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{T}", "Alvo", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{TR}", kObjectsRepositoryGroupName, "D{T}", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{T1}", "Grupo T", "D{T}", "", "u", "m"));
  // M{T2} is a sub-level model that no object owns, the same state the file's "Sub" arrives in.
  // Only its origin tells the two apart, so a repair that looked at the whole project would remove
  // both.
  ASSERT_TRUE(DbCreateModelRow(query, "M{T1}", "G{T1}", "0", "Pai T", 20, 1, "", "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(query, "M{T2}", "G{T1}", "M{T1}", "Sub T", 21, 2, "", "u", "m"));
  ASSERT_TRUE(reader.OpenBackup(path));
  ASSERT_TRUE(reader.ImportBackup(2, "D{T}")) << reader.FailureText().toStdString();
  EXPECT_TRUE(SqlRowExists(query, "dbModel", {"ModelID = ?", {"M{T2}"}}));
  // The restored sub-level model had no owner object: removed.
  EXPECT_EQ(Column(QStringLiteral("SELECT Name FROM dbModel WHERE GroupID IN (SELECT GroupID FROM dbGroup WHERE "
                                  "DatabaseID = ?)"),
                   {"D{T}"}),
            (QStringList{"Main", "Pai T", "Sub T"}));
  // A model taken away by the repair is reported, as the user would otherwise miss it without a
  // reason.
  EXPECT_TRUE(reader.CountsWarning().contains(QString::fromUtf8("sem objeto dono"))) << reader.CountsWarning().toStdString();
}

TEST_P(BackupRestoreTest, TheMergeRemovesRepeatedOccurrencesOnlyInTheModelsItRestored)
{
  Fixture();
  ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", 13}, {"Description", "Evento"}, {"NameUniqueness", 1}}), 1);
  ASSERT_EQ(SqlInsertRow(query, "dbModelObject", {{"ModelType", 20}, {"ListPosition", 1}, {"ObjectType", 13}}), 1);
  methodology.LoadObjectTypes(query);
  ASSERT_TRUE(methodology.GetObjectTypeNameUniqueness(13));
  // A second object of the file with the compare key of "Fase 1,2", at the
  // same place of the same model: both join the target's FASE 1,2.
  ASSERT_TRUE(DbCreateObjectRow(query, "O{3}", "G{R}", "FASE 1,2", 13, "", "", "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectOccRow(query, "S{3}", 0, "O{3}", "M{1}", 90, 10, 40, 40, 0, 0, 0, 0, "u", "m", 3, 0));
  const QString path = Backup();
  // The target's own model holds the same repetition: it stays.
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{T}", "Alvo", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{TR}", kObjectsRepositoryGroupName, "D{T}", "", "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(query, "M{T1}", "G{TR}", "0", "Pai T", 20, 1, "", "u", "m"));
  ASSERT_TRUE(DbCreateObjectRow(query, "O{T}", "G{TR}", "fase 1,2", 13, "", "", "u", "m", 0));
  // Two occurrences of one object at the same place in a model of the target, exactly what the
  // merge clears up in the models it brings.
  for (const char *occ : {"S{T1}", "S{T2}"})
    ASSERT_TRUE(DbCreateObjectOccRow(query, occ, 0, "O{T}", "M{T1}", 90, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));

  // Joining is what creates the repetition: with renaming, the two objects of the file would
  // remain separate.
  reader.RenameOnMerge = false;
  ASSERT_TRUE(reader.OpenBackup(path));
  ASSERT_TRUE(reader.ImportBackup(2, "D{T}")) << reader.FailureText().toStdString();
  // In the restored model one occurrence of the joined object is left: the
  // one a connector occurrence uses.
  const QString restored = SqlSelectValue(query, "ModelID", "dbModel", {"Name = ? AND GroupID <> ?", {"Main", "G{1}"}});
  ASSERT_FALSE(restored.isEmpty());
  EXPECT_EQ(Column(QStringLiteral("SELECT o.Name FROM dbObjectOcc s, dbObject o WHERE s.ObjectID = o.ObjectID AND "
                                  "s.ModelID = ?"),
                   {restored}),
            (QStringList{"Obj 'a'\r\nlinha", "fase 1,2"}));
  // The file's occurrences S{2} and S{3} stand at the same place and now both show O{T}, so one of
  // them goes. Of the three occurrences that arrived in the model, two are left.
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ObjectID = ? AND ModelID = ?", {"O{T}", restored}}), 1);
  // The connector occurrence is still there, so the occurrence it refers to was the one kept.
  EXPECT_EQ(SqlCountRows(query, "dbConnectorOcc", {"ModelID = ?", {restored}}), 1);
  // The target's own rows are as they were.
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ModelID = ?", {"M{T1}"}}), 2);
  // The source too.
  EXPECT_EQ(SqlCountRows(query, "dbObjectOcc", {"ModelID = ?", {"M{1}"}}), 3);
  EXPECT_TRUE(reader.CountsWarning().contains(QString::fromUtf8("repetidas"))) << reader.CountsWarning().toStdString();
}

// Which object each restored occurrence shows after a merge, for a file
// whose names meet the target's in every way the naming rules tell apart:
// two target objects of one key (the first read wins), names equal to the
// type's name (never joined), a blank at the end (equal to none on
// MariaDB), the same key twice in the file, an owner of a sub-level, other
// types and other projects.
TEST_P(BackupRestoreTest, MergedObjectsJoinOrRenameByTheirTypesNames)
{
  Fixture();
  // Both types require unique names, and their own names matter too: an object called like its
  // type counts as unnamed for the comparison, so it is neither joined nor numbered.
  for (const auto &[type, name] : {std::pair{13, "Evento"}, {14, "Fase"}}) {
    ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", type}, {"Description", name}, {"NameUniqueness", 1}}),
              1);
    ASSERT_EQ(SqlInsertRow(query, "dbModelObject", {{"ModelType", 20}, {"ListPosition", type}, {"ObjectType", type}}),
              1);
  }
  methodology.LoadObjectTypes(query);
  struct Row {
    const char *id, *name;
    int type;
    const char *child;
  };
  // The file's objects (O{2} "Fase 1,2" of type 13 is the fixture's), each
  // shown once in M{1} at x = 100 + its number.
  const Row file[] = {{"O{3}", "Evento", 13, ""},      {"O{4}", "EVENTO", 13, ""},   {"O{5}", "Novo", 14, ""},
                      {"O{6}", "NOVO", 14, ""},        {"O{7}", "Com filho", 13, "M{2}"}, {"O{8}", "Fase 1,2", 14, ""},
                      {"O{9}", "", 13, ""},            {"O{A}", "Q", 13, ""},        {"O{B}", "Evento ", 13, ""}};
  // Raised before each use, so O{3} stands at 101 and the last one, O{B}, at 109. The position
  // survives the merge and identifies the file's object in the result, where ids and names may
  // have changed.
  int x = 100;
  for (const Row &r : file) {
    ASSERT_TRUE(DbCreateObjectRow(query, r.id, "G{R}", r.name, r.type, "", "", "u", "m", 0));
    if (*r.child) {
      ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", r.child}}, {"ObjectID = ?", {r.id}}), 1);
    }
    // The occurrence takes the object's id with another letter, so "O{3}" is shown by "S{3}".
    ASSERT_TRUE(DbCreateObjectOccRow(query, QString(r.id).replace(u'O', u'S'), 0, r.id, "M{1}", ++x, 10, 40, 40, 0, 0,
                                     0, 0, "u", "m", 1, 0));
  }
  const QString path = Backup();
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{T}", "Alvo", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{TR}", kObjectsRepositoryGroupName, "D{T}", "", "u", "m"));
  const Row target[] = {{"O{T1}", "FASE 1,2", 13, ""}, {"O{T2}", "fase 1,2", 13, ""},  {"O{T3}", "Evento", 13, ""},
                        {"O{T4}", "Novo ", 14, ""},    {"O{T5}", "com filho", 13, ""}};
  for (const Row &r : target)
    ASSERT_TRUE(DbCreateObjectRow(query, r.id, "G{TR}", r.name, r.type, "", "", "u", "m", 0));

  struct Case {
    bool rename;
    QStringList shown;  // x|object (the target's id, or "new")|name, by x
  };
  // When joining, 90 goes to O{T1}, the first of two matches, and both spellings of "Novo" to
  // O{T4}, despite its blank at the end. 105 owns a sub-level model, so it is numbered instead of
  // joined. 106 has a namesake only in type 13, not in its own type 14, and stays as it is. When
  // renaming, 103 and 104 share one key and therefore get "#1" and "#2".
  const Case cases[] = {
      {false,
       {"10|new|Obj 'a'\r\nlinha", "90|O{T1}|FASE 1,2", "101|new|Evento", "102|new|EVENTO", "103|O{T4}|Novo ",
        "104|O{T4}|Novo ", "105|new|Com filho #1", "106|new|Fase 1,2", "107|new|", "108|new|Q", "109|new|EVENTO"}},
      {true,
       {"10|new|Obj 'a'\r\nlinha", "90|new|Fase 1,2 #1", "101|new|Evento", "102|new|EVENTO", "103|new|Novo #1",
        "104|new|NOVO #2", "105|new|Com filho #1", "106|new|Fase 1,2", "107|new|", "108|new|Q", "109|new|Evento  #1"}},
  };
  for (const Case &c : cases) {
    // Each case merges into the target as it was.
    kdbrows::Transaction undo(query);
    reader.RenameOnMerge = c.rename;
    ASSERT_TRUE(reader.OpenBackup(path));
    ASSERT_TRUE(reader.ImportBackup(2, "D{T}")) << reader.FailureText().toStdString();
    QStringList shown;
    // Reads what each occurrence shows after the merge, ordered by the position that identifies
    // it. The condition is on the model's project, so the source's own occurrences, which stand at
    // the same positions, stay out.
    ASSERT_TRUE(SqlOpenQuery(query,
                             QStringLiteral("SELECT s.PositionX, o.ObjectID, o.Name FROM dbObjectOcc s, dbObject o, "
                                            "dbModel m, dbGroup g WHERE s.ObjectID = o.ObjectID AND s.ModelID = "
                                            "m.ModelID AND m.GroupID = g.GroupID AND g.DatabaseID = ? ORDER BY "
                                            "s.PositionX"),
                             {"D{T}"}));
    for (; !query.Eof(); query.Next()) {
      // The target's ids in this test begin with "O{T". A generated id has a hexadecimal digit
      // after the brace, and T is none, so the two cannot be confused.
      const QString id = query.Field(1).toString();
      shown << query.Field(0).toString() + u'|' + (id.startsWith(u"O{T") ? id : QStringLiteral("new")) + u'|' +
                   query.Field(2).toString();
    }
    query.Close();
    EXPECT_EQ(shown.join(u'\n').toStdString(), c.shown.join(u'\n').toStdString()) << c.rename;
    // Takes back the whole merge, so the renaming case meets the target's five objects and not
    // those added by the joining case.
    undo.Rollback();
  }
}

TEST_P(BackupRestoreTest, ConsolidationMovesForeignDefinitionsInPasses)
{
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{A}", "A", "", "u", "m"));
  ASSERT_TRUE(DbCreateDatabaseRow(query, "D{B}", "B", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{A}", "Grupo", "D{A}", "", "u", "m"));
  ASSERT_TRUE(DbCreateGroupRow(query, "G{B}", "Grupo", "D{B}", "", "u", "m"));
  ASSERT_TRUE(DbCreateModelRow(query, "M{A}", "G{A}", "0", "A", 20, 1, "", "u", "m"));
  // One transaction around the 5000 inserts avoids a commit for each of them. Returning false on
  // the first failure ends the batch and fails the assertion.
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    for (int i = 0; i < 2500; ++i) {
      // Each object is defined in project B but shown in A's model, so consolidating A has to move
      // all 2500 definitions.
      const QString o = QStringLiteral("O{%1}").arg(i), s = QStringLiteral("S{%1}").arg(i);
      if (!DbCreateObjectRow(query, o, "G{B}", o, 10, "", "", "u", "m", 0) ||
          !DbCreateObjectOccRow(query, s, 0, o, "M{A}", i, 0, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0))
        return false;
    }
    return true;
  }));
  kClassProject project;
  // Without a query the call has to fail cleanly, so this comes before SetQuery.
  EXPECT_FALSE(project.Consolidate("D{A}"));
  project.SetQuery(&query);
  // A has no repository group: it gets one, as everywhere else.
  ASSERT_TRUE(project.Consolidate("D{A}"));
  // 2500 objects take four passes, whereas the repeated run below, with nothing left to move,
  // takes one. The work is thus done in batches, with a last look that finds nothing.
  EXPECT_EQ(project.Passes(), 4);
  QString repository;
  ASSERT_TRUE(SqlGetRepositoryGroupId(query, "D{A}", repository));
  // The definitions go to the repository group, not to the ordinary group A already had.
  EXPECT_EQ(SqlCountRows(query, "dbObject", {"GroupID = ?", {repository}}), 2500);
  ASSERT_TRUE(project.Consolidate("D{A}"));
  EXPECT_EQ(project.Passes(), 1);
}

// Every mutant of a file is refused, or restored with each row restored,
// joined or reported skipped and no dangling reference; a failed run leaves
// nothing.
TEST_P(BackupRestoreTest, MutantsAreRefusedOrRestoredWithoutDanglingReferences)
{
  Fixture();
  // Fills the project with texts the rows cannot hold, so the file gets the section of exact texts
  // that half of the mutants damage.
  FillTexts("D{P}");
  QFile f(Backup());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray good = f.readAll();
  f.close();
  const QString path = dir + QStringLiteral("/mut.zrv");
  // The fixed seed makes the same mutants in each run, so the number printed with a failure leads
  // back to the same file.
  QRandomGenerator random(47);
  // Answers any question with 1 while the test runs, so no mutant can leave it waiting for a user.
  zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
  // The exact texts after the end line, and the whole of their section.
  const qsizetype exact = good.indexOf(kExactTexts::kMarker);
  // The exact texts must follow the end line, since the cuts and flips below are measured from
  // this position.
  ASSERT_GT(exact, good.indexOf("<<END_OF_FILE>>"));
  const QByteArray section = good.mid(exact);
  // Both numbers are multiples of the six kinds of damage: 15 rounds on SQLite and 3 on MariaDB.
  for (int i = 0; i < (GetParam() == Backend::Sqlite ? 90 : 18); ++i) {
    QByteArray bytes = good;
    int opens = -1;  // -1 either way, 0 refused, 1 opened
    bool restores = true;
    switch (i % 6) {
      case 0:
        // The cut can fall anywhere, even at 0, which leaves an empty file.
        bytes.truncate(random.bounded(int(bytes.size())));
        break;
      case 1:
        // Each step flips one bit of one byte. The damage may hit a harmless letter or a marker,
        // so opening and refusing are both accepted.
        for (int n = 0; n < 4; ++n)
          bytes[random.bounded(int(bytes.size()))] ^= char(1 << random.bounded(8));
        break;
      case 2: {
        // Copies the model section, marker included, in front of the object marker, so the file
        // holds it twice.
        const qsizetype a = bytes.indexOf("<<HEADER_MODEL>>"), b = bytes.indexOf("<<HEADER_OBJECT>>");
        bytes.insert(b, bytes.mid(a, b - a));
        break;
      }
      case 3:
        // Cut inside the exact texts: no end marker of theirs.
        bytes.truncate(exact + 1 + random.bounded(int(section.size()) - 30));
        opens = 0;
        break;
      case 4:
        // Flips bits only behind the end line, so the ordinary rows stay intact and just the exact
        // texts are in doubt.
        for (int n = 0; n < 3; ++n)
          bytes[exact + random.bounded(int(section.size()))] ^= char(1 << random.bounded(8));
        break;
      default:
        // Splits the last kind in two: i = 5, 17, 29 append the section a second time, which must
        // be refused on opening, while i = 11, 23, 35 only make it cite a missing row.
        if (i % 12 == 5) {
          bytes += section;
          opens = 0;
        } else {
          // An entry citing a row the file does not have.
          const qsizetype line = bytes.indexOf("\r\n", exact) + 2;
          // The key is the second field of the first entry, between two blanks, and is written in
          // hex, so its replacement is encoded the same way. The file still reads well; the
          // missing row is noticed only on import.
          const qsizetype key = bytes.indexOf(' ', line) + 1;
          bytes.replace(key, bytes.indexOf(' ', key) - key, QByteArray("'M{none}'").toHex().toUpper());
          opens = 1;
          restores = false;
        }
    }
    backupfixture::Save(path, bytes);
    const QList<int> before = Counts();
    if (!reader.OpenBackup(path)) {
      EXPECT_NE(opens, 1) << i;
      continue;
    }
    EXPECT_NE(opens, 0) << i;
    if (!restores)
      EXPECT_FALSE(reader.ImportBackup(1, "0")) << i;
    // The first condition keeps a mutant already imported above from being imported again. In
    // either case a failed import must leave the counts as they were before this mutant.
    if (!restores || !reader.ImportBackup(1, "0")) {
      EXPECT_EQ(Counts(), before) << i;
      continue;
    }
    // Starts at 1, leaving out the project row, and allows one row more than the file lists.
    for (int k = 1; k < 8; ++k)
      EXPECT_LE(reader.RestoredCounts[size_t(k)], reader.FileCounts[size_t(k)] + 1) << i;
    // Looks at the whole table, so rows left by earlier mutants of the same run are checked again
    // each time.
    EXPECT_EQ(SqlCountRows(query, "dbObjectOcc",
                           {"ObjectID NOT IN (SELECT ObjectID FROM dbObject) OR ModelID NOT IN (SELECT ModelID FROM "
                            "dbModel)",
                            {}}),
              0)
        << i;
    EXPECT_EQ(SqlCountRows(query, "dbConnectorOcc",
                           {"ConnectorID NOT IN (SELECT ConnectorID FROM dbConnector) OR ObjectOccIDOrigin NOT IN "
                            "(SELECT ObjectOccID FROM dbObjectOcc)",
                            {}}),
              0)
        << i;
  }
}

// Every column of every row, texts of every kind included, arrives as it
// stood: through a backup restored as a new project, and merged into
// another project.
TEST_P(BackupRestoreTest, TextsOfEveryKindComeBackExactlyThroughABackupAndAMerge)
{
  Fixture();
  // O{1} becomes the owner of the sub-level model M{2}. Without an owner, the repair after the
  // merge below would remove the model, and the comparison with the source would fail.
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ModelIDChild", "M{2}"}}, {"ObjectID = ?", {"O{1}"}}), 1);
  FillTexts("D{P}");
  const QStringList tables{"dbDatabase", "dbGroup",     "dbModel",        "dbObject",
                           "dbObjectOcc", "dbConnector", "dbConnectorOcc", "dbProject"};
  const QStringList source = ProjectRows("D{P}", tables);
  // Texts that begin with U+FEFF are held as written, to be restored so.
  for (const QString &t : backupfixture::MarkedTexts())
    EXPECT_TRUE(source.join(u'\n').contains(u'[' + t + u']')) << t.toStdString();
  const QString path = Backup();
  // The rows hold what they always held; the texts they lose follow the end.
  const QByteArray bytes = Read(path);
  const qsizetype end = bytes.indexOf("<<END_OF_FILE>>");
  ASSERT_GT(end, 0);
  // Double quotes and tabs are among what the rows cannot keep, so none may appear before the end
  // line. If one did, the old part of the format would have changed.
  EXPECT_EQ(bytes.left(end).count("\"") + bytes.left(end).count("\t"), 0);
  EXPECT_GT(bytes.indexOf(kExactTexts::kMarker), end);

  ASSERT_TRUE(reader.OpenBackup(path));
  EXPECT_GT(reader.ExactTexts().Count(), 20);
  ASSERT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();
  EXPECT_EQ(reader.RestoredCounts, reader.FileCounts);
  EXPECT_EQ(Shown(ProjectRows(reader.TargetDatabaseID, tables)), Shown(source));

  // Merged into the other project: what arrived is the source, less the
  // project row and the repository group, which join the target's.
  QString repository;
  ASSERT_TRUE(SqlGetRepositoryGroupId(query, "D{Q}", repository));
  // The project row is left out, because a merge keeps the target's own.
  const QStringList merged = tables.mid(1);
  // D{Q} has rows of its own. They are recorded before the merge and subtracted afterwards, which
  // leaves just what arrived.
  const QStringList before = ProjectRows("D{Q}", merged);
  // Uses the file opened above a second time, so the merge must not depend on anything the first
  // import left in the reader.
  ASSERT_TRUE(reader.ImportBackup(2, "D{Q}")) << reader.FailureText().toStdString();
  EXPECT_TRUE(reader.CountsWarning().isEmpty()) << reader.CountsWarning().toStdString();
  EXPECT_EQ(Shown(Minus(ProjectRows("D{Q}", merged), before)),
            Shown(Minus(ProjectRows("D{P}", merged),
                        ProjectRows("D{P}", {"dbGroup"}, "Name = ?", {QLatin1String(kObjectsRepositoryGroupName)}))));
}

// A copy compares what arrived with the texts its file was written from,
// found by each row's key and column names, not with the source as it
// stands afterwards: a source text changed since is no difference, a copy's
// text changed since is one, in every section that has texts.
TEST_P(BackupRestoreTest, ACopyComparesWithTheTextsItsFileWasWrittenFrom)
{
  Fixture();
  FillTexts("D{P}");
  // Chooses rows by id, section by section. The repository group is not listed, though the chosen
  // objects are defined in it.
  kBackupSelection chosen;
  chosen.GroupIds = QStringList{"G{1}"};
  chosen.ModelIds = QStringList{"M{1}", "M{2}"};
  chosen.ObjectIds = QStringList{"O{1}", "O{2}"};
  chosen.ObjectOccIds = QStringList{"S{1}", "S{2}"};
  chosen.ConnectorIds = QStringList{"C{1}"};
  chosen.ConnectorOccIds = QStringList{"D{C1}"};
  kBackupTexts texts;
  const QString path = dir + QStringLiteral("/kept.zrv");
  // The last argument collects the texts while they are written. It is the record the later
  // comparisons use in place of the source.
  ASSERT_TRUE(WriteGroupsBackup(file, query, nullptr, path, "D{P}", chosen, &texts));
  ASSERT_TRUE(reader.RestoreBackupFile(nullptr, path, false, "D{Q}", 2)) << reader.FailureText().toStdString();
  ASSERT_TRUE(reader.CompareTextsWithSource(&texts).isEmpty()) << reader.CompareTextsWithSource(&texts).toStdString();

  // Every text column of the project's rows that is no key, reference or
  // name; the sections that have one.
  const auto change = [this](const QString &project) {
    QStringList sections;
    const QList<QPair<QString, QString>> keyed = Keyed();
    // Runs over the six tables from groups to connector occurrences, leaving out the project row
    // at 0 and what follows position 6.
    for (qsizetype k = 1; k <= 6; ++k) {
      const auto &[table, key] = keyed[k];
      QList<QPair<QString, QVariant>> set;
      for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
        // The release column has a different name in each dialect, so the schema's own name cannot
        // be used for it.
        const QString name = c.isRelease ? ReleaseColumnNameFor(dialect) : QString::fromLatin1(c.name);
        if ((c.role == kColumnRole::Varchar || c.role == kColumnRole::LongText) && !name.contains(u"ID") &&
            name != u"Name")
          set.append({name, QStringLiteral("mudou").left(c.size > 0 ? c.size : 5)});
      }
      // A table without such a column, as the connector occurrences are here, is skipped: it has
      // nothing to change and is not listed.
      if (set.isEmpty())
        continue;
      sections << table;
      for (const QString &id : Ids(table, key, project))
        EXPECT_EQ(SqlUpdateRows(query, table, set, {key + QStringLiteral(" = ?"), {id}}), 1)
            << table.toStdString() << " " << query.LastError().toStdString();
    }
    return sections;
  };
  const QStringList sections = change("D{P}");
  EXPECT_EQ(sections, (QStringList{"dbGroup", "dbModel", "dbObject", "dbObjectOcc", "dbConnector"}));
  // The sub-level model no object points to was removed after the merge.
  const QString named = QString::fromUtf8("grupos: 1 com, modelos: 1 com, objetos: 2 com, ocorrências de objeto: 2 com, "
                                          "conectores: 1 com");
  // Read again, the source now differs in every section that has texts.
  QString again = reader.CompareTextsWithSource();
  for (const QString &part : named.split(QStringLiteral(", ")))
    EXPECT_TRUE(again.contains(part + QStringLiteral(" textos diferentes da origem"))) << again.toStdString();
  EXPECT_TRUE(reader.CompareTextsWithSource(&texts).isEmpty()) << reader.CompareTextsWithSource(&texts).toStdString();

  // The copy changed alike: equal to the source as it stands, not to what
  // was written.
  change("D{Q}");
  EXPECT_TRUE(reader.CompareTextsWithSource().isEmpty()) << reader.CompareTextsWithSource().toStdString();
  // Source and copy are equal again by now, but both have moved away from the recorded texts, and
  // only the comparison with the record can show that.
  const QString kept = reader.CompareTextsWithSource(&texts);
  for (const QString &part : named.split(QStringLiteral(", ")))
    EXPECT_TRUE(kept.contains(part + QStringLiteral(" textos diferentes da origem"))) << kept.toStdString();
}

// Files kept in the tests: a file as the program wrote it before it carried
// exact texts, and the same project written now. The new file is the old
// one, byte for byte, up to the end of its end line, so a reader that stops
// there reads exactly the old rows; the old file restores as it always
// did, the new one exactly.
TEST_P(BackupRestoreTest, AFileOfBeforeRestoresAsBeforeAndTheNewOneExactly)
{
  const QString before = zorvtest::TestsPath(QStringLiteral("maintenance/golden/texts-before.zrv"));
  const QString now = zorvtest::TestsPath(QStringLiteral("maintenance/golden/texts-exact.zrv"));
  const QStringList texts = backupfixture::LostTexts();
  // Rewrites both golden files when the variable is set. Only the SQLite run does so, since the
  // two backends share the files and must not overwrite each other's.
  if (qEnvironmentVariableIsSet("ZORV_UPDATE_GOLDEN") && GetParam() == Backend::Sqlite) {
    Fixture();
    // The first object takes texts 0, 1 and 2 and the second 7, 8 and 9, while text 23 is the
    // author of both. The expected lists at the end pick them by the same rule.
    for (int i = 0; i < 2; ++i)
      ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"Name", texts[i * 7]}, {"Description", texts[i * 7 + 1]},
                                                  {"Keyword", texts[i * 7 + 2]}, {"Author", texts[23]}},
                              {"ObjectID = ?", {QStringLiteral("O{%1}").arg(i + 1)}}),
                1);
    const QByteArray exact = Read(Backup());
    const qsizetype end = exact.indexOf("<<END_OF_FILE>>");
    backupfixture::Save(now, exact);
    // The end markers are separated by a bare line feed, so the first CR LF after them closes the
    // whole end line. Cutting behind it gives the file without exact texts.
    backupfixture::Save(before, exact.left(exact.indexOf("\r\n", end) + 2));
  }
  const QByteArray old = Read(before), mended = Read(now);
  ASSERT_FALSE(old.isEmpty());
  ASSERT_GT(mended.size(), old.size());
  EXPECT_EQ(mended.left(old.size()), old);
  EXPECT_TRUE(old.endsWith("<<END_OF_FILE>>\n<<END_OF_FILE>>\n<<END_OF_FILE>>\n\r\n"));
  EXPECT_EQ(mended.mid(old.size(), qsizetype(qstrlen(kExactTexts::kMarker))), QByteArray(kExactTexts::kMarker));

  // Restores a file as a new project and returns four texts per object. Ordering by type puts the
  // two objects in the order in which the expected lists are built.
  const auto restored = [&](const QString &path) {
    EXPECT_TRUE(reader.OpenBackup(path));
    EXPECT_TRUE(reader.ImportBackup(1, "0")) << reader.FailureText().toStdString();
    reader.CloseBackup();
    QStringList out;
    EXPECT_TRUE(SqlOpenQuery(query, "SELECT o.Name, o.Description, o.Keyword, o.Author FROM dbObject o, dbGroup g WHERE "
                                    "g.GroupID = o.GroupID AND g.DatabaseID = ? ORDER BY o.ObjectType",
                             {reader.TargetDatabaseID}));
    for (; !query.Eof(); query.Next())
      for (int i = 0; i < 4; ++i) {
        const QVariant v = query.Field(i);
        // A driver may deliver long texts as bytes, which are read as UTF-8 so that both backends
        // give comparable strings.
        out << (v.isNull() ? QStringLiteral("<null>")
                           : v.metaType().id() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray())
                                                                        : v.toString());
      }
    query.Close();
    return out;
  };
  // Builds both expectations from the same texts: exact takes them as they are, asBefore takes
  // what is left after encoding them for a row and decoding them again, with null for a text that
  // becomes empty.
  QStringList exact, asBefore;
  for (int i = 0; i < 2; ++i)
    for (const QString &t : {texts[i * 7], texts[i * 7 + 1], texts[i * 7 + 2], texts[23]}) {
      exact << t;
      const QString row = StrEncodeLineMarkers(t);
      asBefore << (row.isEmpty() ? QStringLiteral("<null>") : StrDecodeLineMarkers(row));
    }
  // Pins one result to a literal. The other values of asBefore come from the program's own
  // functions, so a change that made them lose nothing, or lose more, could otherwise pass
  // unnoticed.
  EXPECT_EQ(asBefore[0], QStringLiteral("Disse sim no meio fim"));
  EXPECT_EQ(restored(before), asBefore);
  EXPECT_EQ(restored(now), exact);
}

// Runs all of the above on both backends, as the type conversions and name comparisons tested here
// can differ between them.
INSTANTIATE_TEST_SUITE_P(Backends, BackupRestoreTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
