#pragma once
#include <gtest/gtest.h>

#include <QDir>
#include <QGuiApplication>
#include <QFile>

#include "../repository/sqlhelperfixture.h"
#include "backupfixtures.h"
#include "backupwriter.h"
#include "kclassfile.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_names.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "programlocale.h"
#include "testsupport.h"

namespace backuptest {

class BackupRepoTest : public sqlhelpertest::RepositoryTest {
 protected:
  void SetUp() override
  {
    RepositoryTest::SetUp();
    if (IsSkipped())
      return;
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dir = zorvtest::MakeTempDir(QStringLiteral("backup"));
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    if (!trigger.isEmpty())
      SqlExecute(query, QStringLiteral("DROP TRIGGER ") + trigger);
    trigger.clear();
    SetBackupWriteFaultsForTests(-1, false);
  }

  // The rows of the query, columns joined by "|", sorted.
  QStringList Column(const QString &sql, const QVariantList &values = {})
  {
    QStringList out;
    EXPECT_TRUE(SqlOpenQuery(query, sql, values)) << query.LastError().toStdString();
    for (; !query.Eof(); query.Next()) {
      QStringList row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row << query.Field(i).toString();
      out << row.join(u'|');
    }
    out.sort();
    return out;
  }
  // A trigger that refuses every row of the statement (dropped at the end).
  void Trigger(const QString &table, const QString &when = QStringLiteral("BEFORE INSERT"))
  {
    trigger = QStringLiteral("zorv_refuse_rows");
    const QString body = GetParam() == repotest::Backend::Sqlite
                             ? QStringLiteral("BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             : QStringLiteral("SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'");
    ASSERT_GE(SqlExecute(query, QStringLiteral("CREATE TRIGGER ") + trigger + u' ' + when + QStringLiteral(" ON ") +
                                    table + QStringLiteral(" FOR EACH ROW ") + body),
              0)
        << query.LastError().toStdString();
  }

  // A repository group and one group, a model with a sub-level, two
  // objects with their occurrences, a connector with its occurrence and an
  // improvement project; another project beside it.
  void Fixture()
  {
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D{P}", "Projeto 'A'", "", "u", "m"));
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D{Q}", "Outro", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{R}", kObjectsRepositoryGroupName, "D{P}", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{1}", "Grupo", "D{P}", "", "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G{Q}", "Grupo Q", "D{Q}", "", "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M{2}", "G{1}", "M{1}", "Sub", 21, 2, "", "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M{1}", "G{1}", "0", "Main", 20, 1, "", "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M{Q}", "G{Q}", "0", "Other", 20, 1, "", "u", "m"));
    ASSERT_TRUE(DbCreateObjectRow(query, "O{1}", "G{R}", "Obj 'a'\r\nlinha", 10, "", "", "u", "m", 0));
    ASSERT_TRUE(DbCreateObjectRow(query, "O{2}", "G{R}", "Fase 1,2", 13, "", "", "u", "m", 0));
    ASSERT_TRUE(DbCreateObjectRow(query, "O{Q}", "G{Q}", "Q", 13, "", "", "u", "m", 0));
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"BlobImage", QByteArray("\x0A\xBC", 2)}, {"TimeWait", 1.5}},
                            {"ObjectID = ?", {"O{1}"}}),
              1);
    ASSERT_TRUE(DbCreateObjectOccRow(query, "S{1}", 0, "O{1}", "M{1}", 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
    ASSERT_TRUE(DbCreateObjectOccRow(query, "S{2}", 0, "O{2}", "M{1}", 90, 10, 40, 40, 0, 0, 0, 0, "u", "m", 2, 0));
    ASSERT_TRUE(DbCreateObjectOccRow(query, "S{Q}", 0, "O{Q}", "M{Q}", 9, 9, 40, 40, 0, 0, 0, 0, "u", "m", 2, 0));
    ASSERT_TRUE(DbCreateConnectorRow(query, "C{1}", "G{R}", "", 1, "O{1}", "O{2}", "u", "m"));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, "D{C1}", "C{1}", "M{1}", "S{1}", "S{2}", 0, 0, 0));
    ASSERT_TRUE(DbCreateProjectRow(query, "C{1}", "D{P}"));
  }

  // Puts the texts, one after the other, into every text column of every
  // row of the tables that is no key, reference, stamp or name the restore
  // chooses (group and project names, the repository group's), where it
  // fits. The names of models are their owners' names.
  void FillTexts(const QString &project)
  {
    const QStringList texts = backupfixture::LostTexts() + backupfixture::MarkedTexts();
    int next = 0;
    for (const auto &[table, key] : Keyed()) {
      for (const QString &id : Ids(table, key, project)) {
        QList<QPair<QString, QVariant>> set;
        for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
          const QString name = QLatin1String(c.name);
          if ((c.role != kColumnRole::Varchar && c.role != kColumnRole::LongText) || name.contains(u"ID") ||
              name.startsWith(u"Creation") || name.startsWith(u"LastChange") ||
              (name == u"Name" && (table == u"dbGroup" || table == u"dbDatabase" || table == u"dbModel")))
            continue;
          for (int tries = 0; tries < texts.size(); ++tries) {
            const QString &text = texts[next++ % texts.size()];
            if (c.size == 0 || text.size() <= c.size) {
              set.append({name, text});
              break;
            }
          }
        }
        if (set.isEmpty())
          continue;
        ASSERT_EQ(SqlUpdateRows(query, table, set, {key + QStringLiteral(" = ?"), {id}}), 1)
            << table.toStdString() << " " << query.LastError().toStdString();
      }
    }
    // A detail model bears its owner's name (a merge renames it otherwise).
    ASSERT_GE(SqlExecute(query, QStringLiteral("UPDATE dbModel SET Name = (SELECT MIN(o.Name) FROM dbObject o WHERE "
                                               "o.ModelIDChild = dbModel.ModelID OR o.ModelIDAlloc = dbModel.ModelID) "
                                               "WHERE EXISTS (SELECT 1 FROM dbObject o WHERE o.ModelIDChild = "
                                               "dbModel.ModelID OR o.ModelIDAlloc = dbModel.ModelID)")),
              0)
        << query.LastError().toStdString();
  }

  // The tables of a project with their keys, in file order.
  static QList<QPair<QString, QString>> Keyed()
  {
    return {{"dbDatabase", "DatabaseID"},   {"dbGroup", "GroupID"},         {"dbModel", "ModelID"},
            {"dbObject", "ObjectID"},       {"dbObjectOcc", "ObjectOccID"}, {"dbConnector", "ConnectorID"},
            {"dbConnectorOcc", "ConnectorOccID"}, {"dbProject", "ProjectID"}};
  }
  // Which rows of the table belong to the project.
  static QString OfProject(const QString &table)
  {
    const QString groups = QStringLiteral("(SELECT GroupID FROM dbGroup WHERE DatabaseID = ?)");
    if (table == u"dbDatabase" || table == u"dbGroup" || table == u"dbProject")
      return QStringLiteral("DatabaseID = ?");
    if (table == u"dbObjectOcc")
      return QStringLiteral("ObjectID IN (SELECT ObjectID FROM dbObject WHERE GroupID IN ") + groups + u')';
    if (table == u"dbConnectorOcc")
      return QStringLiteral("ConnectorID IN (SELECT ConnectorID FROM dbConnector WHERE GroupID IN ") + groups + u')';
    return QStringLiteral("GroupID IN ") + groups;
  }
  QStringList Ids(const QString &table, const QString &key, const QString &project)
  {
    QStringList out;
    EXPECT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT ") + key + QStringLiteral(" FROM ") + table +
                                        QStringLiteral(" WHERE ") + OfProject(table),
                             {project}));
    for (; !query.Eof(); query.Next())
      out << query.Field(0).toString();
    query.Close();
    return out;
  }
  // Every column of the project's rows in the tables given, but keys,
  // references and what a restore sets itself (FlagOpen, the group and
  // project names), a row a line, sorted: texts as exact as they stand,
  // NULL apart from the empty text.
  QStringList ProjectRows(const QString &project, const QStringList &tables, const QString &andWhere = QString(),
                          const QVariantList &andValues = {})
  {
    QStringList out;
    for (const QString &table : tables) {
      QStringList columns;
      for (const kSchemaColumn &c : SchemaColumnsOf(table, dialect)) {
        const QString name = c.isRelease ? ReleaseColumnNameFor(dialect) : QString::fromLatin1(c.name);
        if (name.contains(u"ID") || name == u"FlagOpen" ||
            (name == u"Name" && (table == u"dbGroup" || table == u"dbDatabase")))
          continue;
        columns << name;
      }
      EXPECT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
                                          QStringLiteral(" FROM ") + table + QStringLiteral(" WHERE ") +
                                          OfProject(table) + (andWhere.isEmpty() ? QString() : QStringLiteral(" AND ") + andWhere),
                               QVariantList{project} + andValues))
          << query.LastError().toStdString();
      for (; !query.Eof(); query.Next()) {
        QStringList row;
        for (int i = 0; i < query.FieldCount(); ++i) {
          const QVariant v = query.Field(i);
          QString text;
          if (v.isNull())
            text = QStringLiteral("<null>");
          else if (v.metaType().id() == QMetaType::QByteArray)
            text = QStringLiteral("[") + QString::fromLatin1(v.toByteArray().toHex()) + u']';
          else if (v.metaType().id() == QMetaType::QDateTime)
            text = v.toDateTime().toString(Qt::ISODate);
          else
            text = QStringLiteral("[") + v.toString() + u']';
          row << columns[i] + u'=' + text;
        }
        out << table + QStringLiteral(": ") + row.join(u'|');
      }
      query.Close();
    }
    out.sort();
    return out;
  }

  // Rows as one text, for readable differences.
  static std::string Shown(const QStringList &rows) { return rows.join(u'\n').toStdString(); }
  // The rows of a less those of b, each as often as b has it.
  static QStringList Minus(QStringList a, const QStringList &b)
  {
    for (const QString &row : b)
      a.removeOne(row);
    return a;
  }

  QByteArray Read(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The file's lines as a skeleton: markers and the blank and LF lines as
  // they are, column lines as "COLS", rows as "ROW".
  static QStringList Skeleton(const QString &text)
  {
    QStringList out;
    for (const QString &line : text.split(QStringLiteral("\r\n"))) {
      if (line.startsWith(QStringLiteral("<<")) || line.size() < 2)
        out << line;
      else if (line.startsWith(u'\''))
        out << QStringLiteral("ROW");
      else
        out << QStringLiteral("COLS");
    }
    return out;
  }

  // The value of a column in a row line of the section.
  static QString Cell(const QString &text, const char *marker, int row, const QString &column)
  {
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const qsizetype at = lines.indexOf(QLatin1String(marker));
    if (at < 0)
      return QStringLiteral("<no section>");
    const QStringList names = lines[at + 1].split(backupfixture::kSep);
    const qsizetype c = names.indexOf(column);
    if (c < 0)
      return QStringLiteral("<no column>");
    return lines[at + 2 + row].split(backupfixture::kSep).value(c);
  }

  QString dir;
  kClassFile file;
  QString trigger;
};

}  // namespace backuptest
