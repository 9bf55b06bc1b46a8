#pragma once
#include <memory>

#include "../model/modeltestsupport.h"
#include "interchangehost.h"
#include "kmodelwindowadapter.h"

namespace interchangetest {

// The model window an import builds in: the one the fixture's opener has open.
class ImportHost : public kInterchangeImportHost {
 public:
  ImportHost(modeltest::FakeHost &model, kModelOpener &opener) : model_(model), opener_(opener) {}
  TfrmModel *CurrentModelWindow() override { return opener_.CurrentModelWindow(); }
  kModelWindowAccess *CurrentModelAccess() override
  {
    TfrmModel *w = opener_.CurrentModelWindow();
    if (!w)
      return nullptr;
    if (!adapter_ || adapterOf_ != w) {
      adapter_ = std::make_unique<kModelWindowAdapter>(*w, &opener_);
      adapterOf_ = w;
    }
    return adapter_.get();
  }
  kClassMethodology &Methodology() override { return model_.methodology; }
  QString CurrentGroupId() override { return model_.group; }
  void ZoomReset() override {}
  void HoldTimers(bool) override {}

 private:
  modeltest::FakeHost &model_;
  kModelOpener &opener_;
  std::unique_ptr<kModelWindowAdapter> adapter_;
  TfrmModel *adapterOf_ = nullptr;
};

// The main window as the import dialogs need it: the model open in the
// fixture's window is the BPMN model the file was read for.
class DialogHost : public kInterchangeHost {
 public:
  DialogHost(kAdoQuery &aux, const QString &model) : aux_(aux), model_(model) {}
  bool CurrentModel(QString &modelId, QString &modelName, int &modelType) override
  {
    modelId = model_;
    modelName = QStringLiteral("Importado");
    modelType = 150;
    return true;
  }
  void HideFloatingPalette() override {}
  bool SaveOpenModelLayout() override { return true; }
  kAdoQuery *AuxQuery1() override { return &aux_; }
  kAdoQuery *AuxQuery2() override { return &aux_; }
  void ShowStatus(const QString &) override {}
  void UpdateActionStates() override {}
  bool HasRight(int) override { return true; }
  QString ActionHint(const QString &) override { return QString(); }
  QWidget *MainWindow() override { return nullptr; }

 private:
  kAdoQuery &aux_;
  QString model_;
};

}  // namespace interchangetest
