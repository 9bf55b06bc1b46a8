#pragma once
#include <QString>

#include <functional>

#include "formexportframe.h"

class QComboBox;
class QLabel;
class kClassMSVisio;
class kMaintenanceSession;

// The Visio drawing of a scope: one page per model, each occurrence a
// master shape, each connector glued. The frame holds scope, target,
// master, progress and stop; this dialog adds the two scales and runs
// kVisioDrawingExport.
class TfrmExportVisio : public TfrmExportFrame {
  Q_OBJECT
 public:
  static constexpr int kScaleCount = 17;  // "40 %" … "120 %"

  TfrmExportVisio(kMaintenanceSession &session, kReportScopeHost *scopeHost, kOfficeWindowHost *window,
                  QWidget *parent = nullptr);
  ~TfrmExportVisio() override;

  static kExportDialogKind VisioKind();

  // The main window's name for the scope call.
  bool SetSource(const QString &projectId, const QString &groupId, const QString &modelId, int level)
  {
    return SetScope(projectId, groupId, modelId, level);
  }

  // The run; true when the drawing was saved under the target file, also
  // after a stop.
  bool CreateDrawing();

  QLabel *txtScaleX = nullptr, *txtScaleY = nullptr;
  QComboBox *cboScaleX = nullptr, *cboScaleY = nullptr;
  // Tests: called with the drawing just before it is saved.
  std::function<void(kClassMSVisio &)> BeforeSaveProbe;

 protected:
  bool Generate() override { return CreateDrawing(); }
  void ViewCreatedFile() override;

 private:
  void BuildOptions();

  kMaintenanceSession &session_;
};
