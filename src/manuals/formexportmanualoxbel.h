#pragma once
#include <memory>

#include "formexportmanual.h"

// The Oxbel process manual of one sub-process model.
class TfrmExportManualOxbel : public TfrmExportManual {
  Q_OBJECT
 public:
  TfrmExportManualOxbel(kMaintenanceSession *session, kManualCommandHost *commands, kModelPictureHost *pictures,
                        kOfficeWindowHost *window, QWidget *parent = nullptr);

  void SetBuilder(std::shared_ptr<kManualDocumentBuilder> builder);
  kManualDocumentBuilder *Builder() const { return builder_.get(); }

  // The model's code, set by the file naming; the document prints it.
  QString ModelCode;
  QString NameNotFoundText;

  // "code_Revisão_rev_yyyy.mm.dd" (or "Rev_Não_Preenchida").
  QString MakeRevisionFileName();
  // Up to the first blank when it stands second or later, else the first
  // 20 characters.
  static QString GetModelCode(const QString &modelName);
  // The owner object's FreeText01; "" without one or on a failure.
  QString GetModelRevision(const QString &modelId);
  // The cleaned name and true; the not-found text and false without a row;
  // "ModelName" and false when the lookup fails.
  bool GetModelName(const QString &modelId, QString &name);
  // The detailing object's id ("" without one) and true; false when the
  // lookup fails.
  bool GetOwnerObjectId(const QString &modelId, QString &objectId);

  QAction *actPublish = nullptr;

 public Q_SLOTS:
  void actPublishExecute();

 protected:
  QString MakeFileName() override { return MakeRevisionFileName(); }
  void ApplyFormCaptions() override;

 private:
  std::shared_ptr<kManualDocumentBuilder> builder_;
};
