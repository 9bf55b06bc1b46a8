// The element dialogs of the open model (the in-place name editor, the
// relationship properties and the relationship-type chooser): made once by
// the main window and lent to every model window, so that the chooser's
// repeat memory and history outlive the windows.
#include <QWidget>

#include "explorerpanel.h"
#include "formeditconnector.h"
#include "formeditobjname.h"
#include "forminsertconnection.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kmodelelementdialogs.h"
#include "modelnames.h"

// The main window (and its open model window) as the name editor sees it.
class kMdiObjectNameHost : public kObjectNameHost {
 public:
  explicit kMdiObjectNameHost(TfrmMDI &mdi) : mdi_(mdi) {}

  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }
  std::uint8_t CurrentModelType() const override
  {
    return mdi_.CurrentModelWindow ? mdi_.CurrentModelWindow->ModelType : 0;
  }
  QString ChangeUserName() const override { return mdi_.ChangeUserName; }
  QString ComputerName() const override { return mdi_.ComputerName; }
  bool MakeObjectNameUnique(QString &name, comTObj &object) override
  {
    if (!mdi_.CurrentModelWindow)
      return false;
    return ::MakeObjectNameUnique(mdi_.qryAux1, mdi_.Methodology, mdi_.CurrentModelWindow->ProjectID, name, object,
                                  true);
  }
  bool LoadObjectDefinition(const QString &objectId, comTObj &object) override
  {
    return mdi_.CurrentModelWindow && mdi_.CurrentModelWindow->LoadObjectDefinition(objectId, object);
  }
  void ModelRenamed(const QString &modelId, const QString &name) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->RenameExplorerNode(modelId, name);
  }
  void SetModelModified() override
  {
    if (mdi_.CurrentModelWindow)
      mdi_.CurrentModelWindow->Modified = true;
  }
  QPoint ModelAreaOrigin() const override
  {
    const QWidget *area = mdi_.CurrentModelWindow ? static_cast<QWidget *>(mdi_.CurrentModelWindow->viewport())
                                                  : static_cast<QWidget *>(mdi_.pnlBackground);
    return area ? area->mapToGlobal(QPoint(0, 0)) : QPoint();
  }
  QSize ModelClientSize() const override
  {
    return mdi_.CurrentModelWindow ? mdi_.CurrentModelWindow->viewport()->size() : QSize();
  }

 private:
  TfrmMDI &mdi_;
};

// The repository check the dialogs ask for before they read or write.
class kMdiDialogConnection : public kDialogConnection {
 public:
  explicit kMdiDialogConnection(TfrmMDI &mdi) : mdi_(mdi) {}
  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }

 private:
  TfrmMDI &mdi_;
};

struct TfrmMDI::ElementDialogsParts {
  explicit ElementDialogsParts(TfrmMDI &mdi) : nameHost(mdi), connection(mdi) {}
  kMdiObjectNameHost nameHost;
  kMdiDialogConnection connection;
  std::unique_ptr<kModelElementDialogs> dialogs;
};

void TfrmMDI::ElementDialogsPartsDeleter::operator()(ElementDialogsParts *parts) const { delete parts; }

kElementDialogs &TfrmMDI::ElementDialogs()
{
  if (!ElementDialogs_) {
    ElementDialogs_.reset(new ElementDialogsParts(*this));
    frmEditObjName = new TfrmEditObjName(qryAux1, Methodology, ElementDialogs_->nameHost, this);
    frmEditConnector = new TfrmEditConnector(qryAux1, Methodology, &ElementDialogs_->connection, this);
    frmInsertConnection = new TfrmInsertConnection(Methodology, &ElementDialogs_->connection, this);
    ElementDialogs_->dialogs = std::make_unique<kModelElementDialogs>(
        *frmEditObjName, *frmEditConnector, *frmInsertConnection, [this] { return DialogColors(); });
  }
  return *ElementDialogs_->dialogs;
}
