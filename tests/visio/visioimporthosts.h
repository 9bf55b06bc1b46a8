#pragma once
// The main window as the Visio import sees it: its open model through the
// model opener, and the ribbon's import action.
#include <QString>

#include "../model/modeltestsupport.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"

namespace vsdximport {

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

}  // namespace vsdximport
