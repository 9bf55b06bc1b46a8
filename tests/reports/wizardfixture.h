/*
 * Fills a repository with a fixed set of types, projects, groups, models, objects and connectors,
 * so that report tests can rely on known ids. SetUp lets the base class prepare the tables, then
 * Fixture writes the rows through Type, Obj, Occ and Cxn, all on the inherited query. Rows that
 * others refer to go in first.
 */
#pragma once
// A small repository for the report assistant's tests, on SQLite or MariaDB.
#include <gtest/gtest.h>

#include "../repository/sqlhelperfixture.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"

namespace wizardtest {

class WizardRepositoryTest : public sqlhelpertest::RepositoryTest {
 protected:
  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip or a fatal failure in the base SetUp returns from that function alone, so it must be
    // asked for here. Otherwise Fixture would write through a connection that may not be open.
    if (IsSkipped() || HasFatalFailure())
      return;
    Fixture();
  }

  void Type(const char *table, const char *key, int code, const QString &description)
  {
    ASSERT_EQ(SqlInsertRow(query, QString::fromLatin1(table),
                           {{QString::fromLatin1(key), code}, {QStringLiteral("Description"), description}}),
              1)
        << query.LastError().toStdString();
  }
  void Obj(const QString &id, const QString &group, int type)
  {
    ASSERT_TRUE(DbCreateObjectRow(query, id, group, id, static_cast<unsigned char>(type), QString(), QString(), "u",
                                  "m", 0));
  }
  void Occ(const QString &id, const QString &object, const QString &model)
  {
    ASSERT_TRUE(DbCreateObjectOccRow(query, id, 0, object, model, 10, 10, 40, 40, 0, 0, 0, 0, "u", "m", 1, 0));
  }
  void Cxn(const QString &id, const QString &occ, const QString &model, int type, const QString &from,
           const QString &to, const QString &fromOcc, const QString &toOcc)
  {
    // The connector goes in before the occurrence that names it. Its group is G1 even for c2 and
    // c3, which are drawn in models of G2 and G3.
    ASSERT_TRUE(DbCreateConnectorRow(query, id, "G1", id, static_cast<unsigned char>(type), from, to, "u", "m"));
    ASSERT_TRUE(DbCreateConnectorOccRow(query, occ, id, model, fromOcc, toOcc, 0, 0, 0));
  }

  // Project P1: group G1 with M1 (type 20) and its child M2 (type 21),
  // group G2 with M3 (type 20). Project P2 with M4. Quotes in the ids.
  void Fixture()
  {
    Type("dbModelType", "ModelType", 20, "Processo");
    Type("dbModelType", "ModelType", 21, "Organograma");
    Type("dbObjectType", "ObjectType", 10, "Atividade");
    Type("dbObjectType", "ObjectType", 11, "Evento");
    Type("dbConnectorType", "ConnectorType", 1, "Fluxo");
    Type("dbConnectorType", "ConnectorType", 2, "Executa");
    ASSERT_TRUE(DbCreateDatabaseRow(query, "P1", "Projeto", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateDatabaseRow(query, "P2", "Outro", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G1", "Vendas", "P1", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G2", "Compras", "P1", QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G3", "Fora", "P2", QString(), "u", "m"));
    // "0" marks a model without a parent. M'2 names M1 as its parent, so M1 is written first.
    ASSERT_TRUE(DbCreateModelRow(query, "M1", "G1", "0", "A", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M'2", "G1", "M1", "B", 21, 2, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M3", "G2", "0", "C", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M4", "G3", "0", "D", 20, 1, QString(), "u", "m"));
    Obj("o1", "G1", 10);
    Obj("o2", "G1", 11);
    Obj("o'3", "G2", 10);
    Obj("o4", "G3", 10);
    Occ("s1", "o1", "M1");
    Occ("s2", "o2", "M1");
    // Second placing of o1: s1 in M1 and s3 in M'2 share one object.
    Occ("s3", "o1", "M'2");
    Occ("s4", "o'3", "M3");
    Occ("s5", "o4", "M4");
    Cxn("c1", "x1", "M1", 1, "o1", "o2", "s1", "s2");
    // c2 and c3 start and end at the same occurrence, while M'2 gets no connector.
    Cxn("c2", "x2", "M3", 2, "o'3", "o'3", "s4", "s4");
    Cxn("c3", "x3", "M4", 1, "o4", "o4", "s5", "s5");
  }

};

}  // namespace wizardtest
