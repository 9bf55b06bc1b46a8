#pragma once
#include <memory>

#include "formexportmanual.h"

// The Kvarn procedures manual of one process model.
class TfrmExportManualKvarn : public TfrmExportManual {
  Q_OBJECT
 public:
  TfrmExportManualKvarn(kMaintenanceSession *session, kManualCommandHost *commands, kModelPictureHost *pictures,
                        kOfficeWindowHost *window, QWidget *parent = nullptr);

  // The document's content; publish stays off without it.
  void SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder);
  kManualDocumentBuilder *Builder() const { return builder_.get(); }

  // The texts the manual prints where the repository has none.
  QString NameNotFoundText, DescriptionNotFoundText, DescriptionEmptyText;
  QString FlowStartMark, FlowEndMark, FlowActivityWord, FlowEventWord, FlowSplitWord, FlowJoinWord;

  QAction *actPublish = nullptr;

 public Q_SLOTS:
  void actPublishExecute();

 protected:
  QString MakeFileName() override;
  void ApplyFormCaptions() override;

 private:
  std::shared_ptr<kManualDocumentBuilder> builder_;
};
