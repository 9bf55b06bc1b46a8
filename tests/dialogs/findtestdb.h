/*
 * Gives each find test a default repository on the backend of its test parameter, plus helpers
 * that write rows straight into it. Ids come from Id(), which adds a suffix drawn in SetUp, and
 * they tie the rows together: a project's id goes to its groups, a group's to its models and
 * objects, and those of an object and a model to the occurrence. The helpers assert inside
 * themselves, so a failed insert is recorded and ends the helper but not the calling test.
 */
#pragma once
#include <gtest/gtest.h>

#include <QUuid>

#include "dialogstestsupport.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "kdbmidas_functions_trees.h"

namespace dlgtest {

using defaultrepo::Backend;

// A default repository (default methodology) for one test, on SQLite or
// on MariaDB. Ids carry a suffix of their own, so tests sharing the
// MariaDB schema do not see each other's rows in their scopes.
class FindRepository : public testing::TestWithParam<Backend> {
 protected:
  FindRepository() = default;
  // A repository of its own, the MariaDB schema named after the tag: for
  // tests that change what the server knows of the tables.
  explicit FindRepository(const QString &tag) : repo(tag) {}

  // Skips only when MariaDB is asked for and no test server is there. A repository that fails to
  // open on SQLite, or on a server that is present, counts as a failure. Either way the test body
  // does not run.
  void SetUp() override
  {
    zorvtest::MessageLog().clear();
    if (!repo.Open(GetParam())) {
      if (GetParam() == Backend::MariaDb && !zorvtest::TestMariaDb())
        GTEST_SKIP() << "no MariaDB test server";
      FAIL() << "default repository not opened: " << repo.Error.toStdString();
    }
    // Eight hexadecimal digits of a new UUID, which differ from test to test in practice.
    suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
  }

  // For example, kind O and name A with the suffix 1A2B3C4D give O{A-1A2B3C4D}. The same kind and
  // name give the same id again within one test, so an id can be rebuilt instead of stored.
  QString Id(const QString &kind, const QString &name) const
  {
    return kind + QLatin1Char('{') + name + QLatin1Char('-') + suffix + QLatin1Char('}');
  }
  void Project(const QString &id, const QString &name)
  {
    ASSERT_TRUE(DbCreateDatabaseRow(repo.query, id, name, QString(), QStringLiteral("u"), QStringLiteral("m")));
  }
  void Group(const QString &id, const QString &name, const QString &project)
  {
    ASSERT_TRUE(DbCreateGroupRow(repo.query, id, name, project, QString(), QStringLiteral("u"), QStringLiteral("m")));
  }
  void Model(const QString &id, const QString &group, const QString &name, const QString &parent = QStringLiteral("0"),
             int level = 1, int type = 20)
  {
    ASSERT_TRUE(DbCreateModelRow(repo.query, id, group, parent, name, std::uint8_t(type), level, QString(),
                                 QStringLiteral("u"), QStringLiteral("m")));
  }
  // A status of 0 or less and an empty description are passed as a null QVariant, not as 0 or
  // empty text, so tests can have rows where these were not filled in.
  void Object(const QString &id, const QString &group, const QString &name, int type, int status = 0,
              const QString &description = QString())
  {
    ASSERT_EQ(SqlInsertRow(repo.query, QStringLiteral("dbObject"),
                           {{QStringLiteral("ObjectID"), id},
                            {QStringLiteral("GroupID"), group},
                            {QStringLiteral("Name"), name},
                            {QStringLiteral("ObjectType"), type},
                            {QStringLiteral("Status"), status > 0 ? QVariant(status) : QVariant()},
                            {QStringLiteral("Description"), description.isEmpty() ? QVariant() : QVariant(description)},
                            {QStringLiteral("FlagOpen"), 0}}),
              1);
  }
  void Occurrence(const QString &id, const QString &object, const QString &model)
  {
    ASSERT_EQ(SqlInsertRow(repo.query, QStringLiteral("dbObjectOcc"),
                           {{QStringLiteral("ObjectOccID"), id},
                            {QStringLiteral("ObjectID"), object},
                            {QStringLiteral("ModelID"), model},
                            {QStringLiteral("PositionX"), 10},
                            {QStringLiteral("PositionY"), 10},
                            {QStringLiteral("SizeX"), 128},
                            {QStringLiteral("SizeY"), 64},
                            {QStringLiteral("Color"), 0},
                            {QStringLiteral("FlagOpen"), 0}}),
              1);
  }
  // Many objects, one occurrence each, in one model; in one transaction.
  void ManyObjects(int count, const QString &group, const QString &model, const QString &prefix, int type = 11)
  {
    // The first insert that does not report exactly one row ends the work with false. An ASSERT
    // cannot stand in here, because it returns without a value and this lambda must answer a bool;
    // the result is asserted after the transaction.
    const bool ok = SqlInTransaction(repo.query, [&] {
      for (int i = 0; i < count; ++i) {
        // Padding to five digits makes text order equal number order up to 99999. With prefix Obj,
        // i = 7 gives the name "Obj 00007" and ids that start with O{Obj00007 and S{Obj00007. Two
        // calls in one test need different prefixes, or their ids collide.
        const QString n = QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0'));
        const QString o = Id(QStringLiteral("O"), prefix + n);
        if (SqlInsertRow(repo.query, QStringLiteral("dbObject"),
                         {{QStringLiteral("ObjectID"), o},
                          {QStringLiteral("GroupID"), group},
                          {QStringLiteral("Name"), QString(prefix + QLatin1Char(' ') + n)},
                          {QStringLiteral("ObjectType"), type},
                          {QStringLiteral("FlagOpen"), 0}}) != 1)
          return false;
        if (SqlInsertRow(repo.query, QStringLiteral("dbObjectOcc"),
                         {{QStringLiteral("ObjectOccID"), Id(QStringLiteral("S"), prefix + n)},
                          {QStringLiteral("ObjectID"), o},
                          {QStringLiteral("ModelID"), model},
                          {QStringLiteral("PositionX"), 10},
                          {QStringLiteral("PositionY"), 10},
                          {QStringLiteral("SizeX"), 128},
                          {QStringLiteral("SizeY"), 64},
                          {QStringLiteral("Color"), 0},
                          {QStringLiteral("FlagOpen"), 0}}) != 1)
          return false;
      }
      return true;
    });
    ASSERT_TRUE(ok);
  }

  // The tag used by the default constructor; the constructor that takes a tag replaces it.
  defaultrepo::DefaultRepository repo{QStringLiteral("dialogs")};
  // Empty until SetUp has opened the repository, so ids are to be built in the test body and not
  // in a constructor.
  QString suffix;
};

}  // namespace dlgtest
