/*
 * Creates fresh repositories for methodology tests, fills them with rows and runs the loaders over
 * them. Opening comes first: it connects, attaches the query object the loaders share, and creates
 * the schema. After that the row helpers may be called between begin and commit; they funnel into
 * one parameterised insert, which reports a failing row with its table name. A separate template
 * keeps one filled database per backend for tests that only read.
 */
#pragma once
#include <gtest/gtest.h>

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <map>
#include <memory>

#include "../repository/repotestutil.h"
#include "adoquery.h"
#include "dialectwords.h"
#include "kclassmethodology.h"
#include "repositoryschema.h"

namespace methtest {

using repotest::Backend;

// A null that still carries the type int, so it binds as SQL NULL. Helper parameters of type
// QVariant accept it wherever a column should stay empty.
inline const QVariant kNull = QVariant(QMetaType(QMetaType::Int));

// A fresh repository with all tables, on SQLite or the test MariaDB server,
// and plain inserts for filling the methodology tables.
class MethodologyDb {
 public:
  // Construction only names the connection; the inserts and loaders need a successful Open.
  // SharedDb adds the backend to the name, so the two databases can be alive together.
  explicit MethodologyDb(const QString &connectionName = QStringLiteral("methodology-test"))
      : connection(connectionName)
  {
  }

  // False when the backend is not available; failures to build the schema
  // are reported through gtest.
  bool Open(Backend backend, const QString &tag)
  {
    // Stored before the connection attempt, so backend() tells the requested backend even after
    // Open has returned false.
    backend_ = backend;
    if (!repotest::OpenFresh(backend, connection, tag))
      return false;
    query.SetConnection(&connection);
    QSqlDatabase db = connection.Database();
    QString failed, error;
    const unsigned char dialect = backend == Backend::Sqlite ? DialectSqlite : DialectMySql;
    // EXPECT is needed here because ASSERT returns without a value, which does not compile in a
    // bool function. A schema error therefore marks the test as failed while Open still returns
    // true.
    EXPECT_TRUE(CreateRepositorySchema(db, dialect, &failed, &error)) << failed.toStdString()
                                                                      << error.toStdString();
    return true;
  }

  // The transaction runs on the same connection as Insert, so a whole fill is committed once and
  // not row by row. A failed ASSERT leaves only this helper; the caller carries on.
  void Begin() { ASSERT_TRUE(connection.Database().transaction()); }
  void Commit() { ASSERT_TRUE(connection.Database().commit()); }

  // One INSERT with bound values; table and columns are the test's own.
  void Insert(const QString &table, const QStringList &columns, const QVariantList &values)
  {
    QSqlDatabase db = connection.Database();
    QSqlQuery q(db);
    QStringList marks;
    // One mark per column: three columns give VALUES (?,?,?). Binding is by position, so values
    // must match columns in number and order.
    for (qsizetype i = 0; i < columns.size(); ++i)
      marks << QStringLiteral("?");
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                          columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                          marks.join(QLatin1Char(',')) + QLatin1Char(')')))
        << q.lastError().text().toStdString();
    for (const QVariant &v : values)
      q.addBindValue(v);
    ASSERT_TRUE(q.exec()) << table.toStdString() << ": " << q.lastError().text().toStdString();
  }

  void Exec(const QString &sql)
  {
    QSqlQuery q(connection.Database());
    ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
  }

  // The position is a QVariant so that a test can store NULL in it; a plain int converts by
  // itself.
  void Dimension(int code, const QString &description, QVariant listPosition)
  {
    Insert(QStringLiteral("dbDimensionType"),
           {QStringLiteral("DimensionType"), QStringLiteral("Description"), QStringLiteral("ListPosition")},
           {code, description, listPosition});
  }

  void ModelType(int code, const QString &description, int levelOne, int autoHeader,
                 QVariant listPosition)
  {
    Insert(QStringLiteral("dbModelType"),
           {QStringLiteral("ModelType"), QStringLiteral("Description"),
            QStringLiteral("AvailableSinceLevelOne"), QStringLiteral("AutoHeader"),
            QStringLiteral("ListPosition")},
           {code, description, levelOne, autoHeader, listPosition});
  }

  void ConnectorType(int code, const QString &description, int lineStyle, int arrowOrigin,
                     int arrowDestiny)
  {
    Insert(QStringLiteral("dbConnectorType"),
           {QStringLiteral("ConnectorType"), QStringLiteral("Description"), QStringLiteral("LineStyle"),
            QStringLiteral("ArrowOrigin"), QStringLiteral("ArrowDestiny")},
           {code, description, lineStyle, arrowOrigin, arrowDestiny});
  }

  // Extra columns (name, value) complete the row.
  void ObjectType(int code, const QString &description, int dimension, int listPosition,
                  const QList<QPair<QString, QVariant>> &extra = {})
  {
    QStringList columns = {QStringLiteral("ObjectType"), QStringLiteral("Description"),
                           QStringLiteral("DimensionType"), QStringLiteral("ListPosition")};
    QVariantList values = {code, description, dimension, listPosition};
    // Name and value are appended together, which keeps both lists aligned behind the four fixed
    // columns. Do not pass one of those four again: MariaDB rejects a column named twice.
    for (const auto &[c, v] : extra) {
      columns << c;
      values << v;
    }
    Insert(QStringLiteral("dbObjectType"), columns, values);
  }

  void Alternative(int objectType, int alternative, int listPosition)
  {
    Insert(QStringLiteral("dbObjectTypeAlternative"),
           {QStringLiteral("ObjectType"), QStringLiteral("ObjectTypeAlternative"),
            QStringLiteral("ListPosition")},
           {objectType, alternative, listPosition});
  }

  // One sublevel of a model object rule. A type of zero or less is stored as NULL, while withOcc
  // is stored as given.
  struct Sub {
    int type;
    int withOcc;
  };

  void ModelObject(int modelType, int listPosition, int objectType, QVariant occType, int toolbar,
                   int createDef, std::initializer_list<Sub> subLevels = {})
  {
    QStringList columns = {QStringLiteral("ModelType"), QStringLiteral("ListPosition"),
                           QStringLiteral("ObjectType"), QStringLiteral("ObjOccType"),
                           QStringLiteral("AvailableOnToolbar"), QStringLiteral("CanCreateObjectDef")};
    QVariantList values = {modelType, listPosition, objectType, occType, toolbar, createDef};
    int slot = 1;
    // Slots count from 1 in list order and an empty entry still uses its slot: {{30, 0}, {0, 0},
    // {10, 1}} writes 30, NULL and 10 to SubLevelType1 to 3, and 0, 0 and 1 to the matching
    // SublevelWithOcc columns. Slots after the end of the list are left out of the INSERT.
    for (const Sub &s : subLevels) {
      columns << QStringLiteral("SubLevelType%1").arg(slot)
              << QStringLiteral("SublevelWithOcc%1").arg(slot);
      values << (s.type > 0 ? QVariant(s.type) : kNull) << s.withOcc;
      ++slot;
    }
    Insert(QStringLiteral("dbModelObject"), columns, values);
  }

  // All five arguments are ints, so a swap compiles unnoticed. For example (20, 10, 11, 5, 2)
  // stores connector type 5 at combo position 2.
  void ModelConnector(int modelType, int origin, int destiny, int connectorType, int comboPosition)
  {
    Insert(QStringLiteral("dbModelConnector"),
           {QStringLiteral("ModelType"), QStringLiteral("ObjectTypeOrigin"),
            QStringLiteral("ObjectTypeDestiny"), QStringLiteral("ConnectorType"),
            QStringLiteral("ComboPosition")},
           {modelType, origin, destiny, connectorType, comboPosition});
  }

  // The seven loaders in the main window's order; their results.
  std::vector<int> LoadAll(kClassMethodology &m)
  {
    // A braced list is evaluated from left to right, so the loaders run in the written order,
    // which function arguments would not guarantee. Index 0 holds the dimension result, index 6
    // the connector rule result.
    return {m.LoadDimensionTypes(query),      m.LoadModelTypes(query),
            m.LoadObjectTypes(query),         m.LoadObjectTypeAlternatives(query),
            m.LoadConnectorTypes(query),      m.LoadModelObjectRules(query),
            m.LoadModelConnectorRules(query)};
  }

  Backend backend() const { return backend_; }

  // Declared before the query, so it is destroyed after the query that uses it.
  kAdoConnection connection;
  kAdoQuery query;

 private:
  Backend backend_ = Backend::Sqlite;
};

// One filled database per backend, shared by the tests of a suite that only
// read it; building a repository on the server takes seconds. Null when the
// backend is not available.
template <typename Fill>
MethodologyDb *SharedDb(std::map<Backend, std::unique_ptr<MethodologyDb>> &store, Backend backend,
                        const QString &tag, Fill fill)
{
  // The lookup adds an empty slot for a new backend. It is filled only after a successful Open, so
  // an unavailable backend is tried again on the next call. The store owns the database, and the
  // returned pointer is valid only as long as its entry.
  std::unique_ptr<MethodologyDb> &slot = store[backend];
  if (!slot) {
    auto fresh = std::make_unique<MethodologyDb>(
        tag + (backend == Backend::Sqlite ? QStringLiteral("-sqlite") : QStringLiteral("-mariadb")));
    if (!fresh->Open(backend, tag))
      return nullptr;
    fill(*fresh);
    slot = std::move(fresh);
  }
  return slot.get();
}

// Widened to int so that gtest prints numbers instead of characters and tests can compare with
// plain int lists.
inline std::vector<int> Bytes(const std::vector<std::uint8_t> &v) { return {v.begin(), v.end()}; }

}  // namespace methtest
