#pragma once
#include <memory>

#include "formexportmanual.h"

// The Marivel process document of a BPMN model and the three models
// above it.
class TfrmExportManualMarivel : public TfrmExportManual {
  Q_OBJECT
 public:
  TfrmExportManualMarivel(kMaintenanceSession *session, kManualCommandHost *commands, kModelPictureHost *pictures,
                          kOfficeWindowHost *window, QWidget *parent = nullptr);

  void SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder);
  kManualDocumentBuilder *Builder() const { return builder_.get(); }

  QString TextWritingItem, TextSuccess, TextAborted;
  int EmptyRows = 3;
  QString EmptyText;

  // The cleaned name; EmptyText without a row or on a failure.
  QString GetModelName(const QString &modelId);

  QAction *actPublish = nullptr;

 public Q_SLOTS:
  void actPublishExecute();

 protected:
  QString MakeFileName() override;
  void ApplyFormCaptions() override;

 private:
  std::shared_ptr<kManualDocumentBuilder> builder_;
};
