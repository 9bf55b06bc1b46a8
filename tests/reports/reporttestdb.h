/*
 * Gives report tests a filled repository, a scripted scope host and readers for the workbook a
 * report writes. A test calls Start first, then Place for objects and Link for connectors between
 * them, runs its report, and checks the cells through Load, At and StyleAt. The ids are derived
 * from short keys, so Link finds the occurrences Place made without any lookup.
 */
#pragma once
#include <gtest/gtest.h>

#include <functional>

#include "../dialogs/findtestdb.h"
#include "kclasseditfind.h"
#include "kdbmidas_functions_connectors.h"
#include "reportscopehost.h"
#include "workbookxlsx.h"
#include "zodov_functions_settings.h"

namespace reporttest {

class FakeScopeHost : public kReportScopeHost {
 public:
  QStringList GetModelSubtreeIdList(const QString &modelId) override
  {
    // With no subtree set, a model counts as its own whole subtree.
    return subtree.isEmpty() ? QStringList{modelId} : subtree;
  }
  const kFindModelFilter *ModelFilter() override { return filter; }
  bool HasRight(int right) override
  {
    asked.append(right);
    // The callback runs after the right is recorded and before allowed is read, so it can still
    // change this very answer.
    if (whenAsked)
      whenAsked();
    return allowed;
  }
  std::function<void()> whenAsked;
  QStringList subtree;
  const kFindModelFilter *filter = nullptr;
  bool allowed = true;
  QList<int> asked;
};

// Lists only the models named.
class OnlyModels : public kFindModelFilter {
 public:
  explicit OnlyModels(QStringList models) : models_(std::move(models)) {}
  bool ListsEveryModel() const override { return false; }
  bool IsModelListed(const QString &, const QString &, const QString &modelId) const override
  {
    return models_.contains(modelId);
  }

 private:
  QStringList models_;
};

// A default repository with a project and a group, the report's folder
// remembered under the form's section, and helpers for objects placed in
// models and connectors between their occurrences.
class ReportRepository : public dlgtest::FindRepository {
 protected:
  void Start(const QString &iniSection)
  {
    FindRepository::SetUp();
    // This return leaves only Start; a skipped or failed base setup leaves the folder, ids and
    // connector types unset.
    if (IsSkipped() || HasFatalFailure())
      return;
    folder = zorvtest::MakeTempDir("report");
    IniWriteLastPath(iniSection, folder + "/");
    repo.query.SetSql("SELECT ConnectorType FROM dbConnectorType ORDER BY ConnectorType");
    ASSERT_TRUE(repo.query.Open());
    // Only the three lowest connector types are kept, and the assertion below stops the setup when
    // the repository has fewer.
    for (; !repo.query.Eof() && cxnTypes.size() < 3; repo.query.Next())
      cxnTypes.append(repo.query.Field(0).toInt());
    repo.query.Close();
    ASSERT_EQ(cxnTypes.size(), 3);
    P = Id("P", "vendas");
    G = Id("G", "g");
    Project(P, "Vendas/2026");
    Group(G, "Compras", P);
  }

  QString Occ(const QString &key, const QString &model) const { return Id("S", key + "@" + model); }
  // An object with one occurrence in each model given.
  void Place(const QString &key, const QString &name, int type, const QStringList &models,
             const QString &description = QString())
  {
    FindRepository::Object(Id("O", key), G, name, type, 0, description);
    for (const QString &m : models)
      FindRepository::Occurrence(Occ(key, m), Id("O", key), m);
  }
  void Link(const QString &from, const QString &to, int type, const QString &model)
  {
    const QString c = Id("C", QString::number(++links));
    // One counter numbers both rows, so the first link gets C and D ids built from 1. The ends are
    // named by the ids Place builds, so both objects belong in this model beforehand.
    ASSERT_TRUE(DbCreateConnectorRow(repo.query, c, G, "liga", std::uint8_t(type), Id("O", from), Id("O", to), "u",
                                     "m"));
    ASSERT_TRUE(DbCreateConnectorOccRow(repo.query, Id("D", QString::number(links)), c, model, Occ(from, model),
                                        Occ(to, model), 0, 0, 0));
  }

  kWorkbook Load(const QString &path)
  {
    kWorkbook book;
    QString why;
    EXPECT_TRUE(LoadXlsx(path, book, why)) << why.toStdString();
    return book;
  }
  static QString At(const kWorkbook &book, int row, int column)
  {
    const kWorkbookCell *c = book.sheets.at(0).Find(row, column);
    // The marker tells a cell that is absent from one that is present with empty text.
    return c ? c->text : QStringLiteral("<none>");
  }
  static const kWorkbookStyle &StyleAt(const kWorkbook &book, int row, int column)
  {
    // Static because the function returns a reference, which must stay valid after the call.
    static const kWorkbookStyle none;
    const kWorkbookCell *c = book.sheets.at(0).Find(row, column);
    return c ? book.Style(c->style) : none;
  }
  // Swaps the outer bytes and keeps the middle one: 0x123456 becomes 0x563412.
  static int Rgb(int bgr) { return (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF); }
  static int Boxes(MsgKind kind, const QString &text)
  {
    int n = 0;
    for (const MsgRequest &r : zorvtest::MessageLog())
      n += r.kind == kind && r.text.contains(text);
    return n;
  }

  kAdoQuery lookup{&repo.connection};
  kAdoQuery rules{&repo.connection};
  FakeScopeHost host;
  QString folder, P, G;
  QList<int> cxnTypes;
  int links = 0;
};

}  // namespace reporttest
