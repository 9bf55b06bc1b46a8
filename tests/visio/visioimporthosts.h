#pragma once
// The main window as the Visio import sees it: its open model through the
// model opener, and the ribbon's import action.
#include <QString>

#include <memory>

#include "../model/modeltestsupport.h"
#include "formimportvisio.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "testsupport.h"
#include "vsdxexport.h"

namespace vsdximport {

// The program's own drawing of one model, as "Exportar Visio" writes it.
inline bool ExportModelDrawing(kAdoConnection *connection, modeltest::FakeHost &host, const QString &model,
                               const QString &file)
{
  kAdoQuery occurrences(connection), connectors(connection);
  kVisioDrawingExport e(occurrences, connectors, host.methodology);
  e.scope.kind = kReportScope::ModelSingle;
  e.scope.projectId = host.project;
  e.scope.groupId = host.group;
  e.scope.modelId = model;
  e.options.targetFile = file;
  return e.CreateDrawing();
}

class ImportHost : public kInterchangeImportHost {
 public:
  ImportHost(modeltest::FakeHost &model, kModelOpener &opener) : model_(model), opener_(opener) {}
  TfrmModel *CurrentModelWindow() override { return opener_.CurrentModelWindow(); }
  kModelWindowAccess *CurrentModelAccess() override { return nullptr; }
  kClassMethodology &Methodology() override { return model_.methodology; }
  QString CurrentGroupId() override { return model_.group; }
  void ZoomReset() override {}
  void HoldTimers(bool hold) override { held += hold ? 1 : 0; }
  int held = 0;  // how often the timers were held

 private:
  modeltest::FakeHost &model_;
  kModelOpener &opener_;
};

class DialogHost : public kInterchangeHost {
 public:
  explicit DialogHost(kAdoQuery &aux) : aux_(aux) {}
  bool CurrentModel(QString &, QString &, int &) override { return false; }
  void HideFloatingPalette() override {}
  bool SaveOpenModelLayout() override { return true; }
  kAdoQuery *AuxQuery1() override { return &aux_; }
  kAdoQuery *AuxQuery2() override { return &aux_; }
  void ShowStatus(const QString &) override {}
  void UpdateActionStates() override {}
  bool HasRight(int) override { return true; }
  QString ActionHint(const QString &) override { return QStringLiteral("Importar modelo do Visio"); }
  QString ActionCaption(const QString &name) override
  {
    return name == QLatin1String("actImportVisio") ? QStringLiteral("Modelo\nVisio") : QString();
  }
  QWidget *MainWindow() override { return nullptr; }

 private:
  kAdoQuery &aux_;
};

// The Visio import dialog over a repository with its rules, the way the
// ribbon shows it; a test picks the file it reads through chosen.
class ImportDialogTest : public modeltest::ModelRepoTest {
 protected:
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    host.methodology.LoadModelObjectRules(repo->query);
    zorvtest::MessageLog().clear();
    aux = std::make_unique<kAdoQuery>(&repo->connection);
    dialogHost = std::make_unique<DialogHost>(*aux);
    importHost = std::make_unique<ImportHost>(host, *opener);
    dlg = std::make_unique<TfrmImportVisio>(dialogHost.get(), importHost.get());
    dlg->ChooseFile = [this](const QString &) { return chosen; };
  }
  void TearDown() override
  {
    dlg.reset();
    importHost.reset();
    dialogHost.reset();
    aux.reset();
    ModelRepoTest::TearDown();
  }
  QString chosen;
  std::unique_ptr<kAdoQuery> aux;
  std::unique_ptr<DialogHost> dialogHost;
  std::unique_ptr<ImportHost> importHost;
  std::unique_ptr<TfrmImportVisio> dlg;
};

}  // namespace vsdximport
