/*
 * Gives editing tests a repository that already holds a project, a group and a model, with a model
 * window open on it. SetUp inserts the rows from the outside in and opens the window last; tests
 * then act on the window and check the outcome through the row helpers and the logged messages.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "../repository/sqlhelperfixture.h"
#include "kdbmidas_functions.h"
#include "testmodelwindow.h"
#include "testsupport.h"

namespace editingtest {

// A fresh repository with one project, one group and one model, and a model
// window over it.
class EditingTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("editing"); }

  void SetUp() override
  {
    RepositoryTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that function, so without this
    // check the inserts below would run with no usable repository.
    if (IsSkipped() || HasFatalFailure())
      return;
    ASSERT_TRUE(DbCreateDatabaseRow(query, kProject, QStringLiteral("Projeto"), QString(), QStringLiteral("u"),
                                    QStringLiteral("m")));
    ASSERT_TRUE(DbCreateGroupRow(query, kGroup, QStringLiteral("Grupo"), kProject, QString(), QStringLiteral("u"),
                                 QStringLiteral("m")));
    ASSERT_TRUE(AddModel(kModel, QStringLiteral("0"), 20, 1));
    window = std::make_unique<TestModelWindow>(connection, kModel, kGroup);
    // Drops whatever setup logged, so the first TakeMessages returns only what the test itself
    // caused.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override { window.reset(); }

  bool AddModel(const QString &id, const QString &parent, int type, int level)
  {
    return DbCreateModelRow(query, id, kGroup, parent, QStringLiteral("Modelo ") + id, std::uint8_t(type), level,
                            QString(), QStringLiteral("u"), QStringLiteral("m"));
  }
  int Count(const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlCountRows(query, table, {where, values});
  }
  QString Value(const QString &column, const QString &table, const QString &where, const QVariantList &values)
  {
    return SqlSelectValue(query, column, table, {where, values});
  }
  // The plain messages shown since the last call.
  QStringList TakeMessages()
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out.append(r.text);
    zorvtest::MessageLog().clear();
    return out;
  }

  // Initialised with the fixture object, so SetUp can already use them.
  const QString kProject = QStringLiteral("P{PROJ}");
  const QString kGroup = QStringLiteral("G{GROUP}");
  const QString kModel = QStringLiteral("M{MODEL-1}");
  std::unique_ptr<TestModelWindow> window;
};

}  // namespace editingtest
