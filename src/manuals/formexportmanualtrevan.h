#pragma once
#include <memory>

#include "formexportmanual.h"

class QLabel;
class QLineEdit;

// The Trevan form: the process definition document (PDD) of a BPMN model,
// the functional GAP document of one GAP object, or, when no entry has set
// a mode, the simulation document.
class TfrmExportManualTrevan : public TfrmExportManual {
  Q_OBJECT
 public:
  TfrmExportManualTrevan(kMaintenanceSession *session, kManualCommandHost *commands, kModelPictureHost *pictures,
                         kOfficeWindowHost *window, QWidget *parent = nullptr);

  // Entries: the PDD's source (as SetSource; the form then publishes the
  // PDD) and the GAP object (the form then publishes the GAP document).
  // Each keeps the other's fields.
  bool SetSourcePDD(const QString &projectId, const QString &groupId, const QString &modelId, int level);
  bool SetGapObject(const QString &objectId);

  // The documents' content; a publish action stays off without its own.
  void SetBuilders(std::shared_ptr<kManualDocumentBuilder> pdd, std::shared_ptr<kManualDocumentBuilder> gap,
                   std::shared_ptr<kManualDocumentBuilder> simulation);

  // 1 PDD, 2 GAP, any other the simulation document.
  int DocumentMode = 0;
  QString GapDocumentObjectID;
  QString TextWritingItem, TextSuccess, TextAborted, TextPreparing, TextCoverAndIndex;
  int EmptyRows = 3;
  QString EmptyText;

  // The object's cleaned name and true; "Object" and false without a row
  // or on a failure.
  bool GetObjectName(const QString &objectId, QString &name);

  QLabel *lblProjectName = nullptr;
  QLineEdit *edtProjectName = nullptr;
  QAction *actPublishPDD = nullptr, *actPublishGAP = nullptr;

 public Q_SLOTS:
  void actPublishPDDExecute();
  void actPublishGAPExecute();

 protected:
  QString MakeFileName() override;
  void ApplyFormCaptions() override;
  QString ProjectTitle() const override;
  QString GapObjectID() const override { return GapDocumentObjectID; }

 private:
  void EnsureProjectName();
  void UpdatePublishStates();
  std::shared_ptr<kManualDocumentBuilder> pdd_, gap_, simulation_;
};
