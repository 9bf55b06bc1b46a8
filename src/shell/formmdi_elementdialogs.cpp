// The element dialogs the model window opens: the object name editor, the
// relationship properties, the relationship-type chooser and the object
// properties, made once by the main window, and what they ask of it and of
// the open model window.
#include <QAction>
#include <QPointer>
#include <QTreeWidget>
#include <optional>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formeditconnector.h"
#include "formeditobject.h"
#include "formeditobjname.h"
#include "forminsertconnection.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kmodelelementdialogs.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "messageseam.h"
#include "modeleditbracket.h"

namespace {

// Connects the element dialogs to the main window and its model windows. ElementDialogs builds the
// name, connector and chooser dialogs together in one holder on first use, and EditObjectForm adds
// the properties dialog to that holder when it is first needed. The name editor's host asks for
// the current window at each call, while the properties host is bound to one window for each run.
// EditObjectProperties prepares the dialog, shows it and carries the changes on to connectors and
// other occurrences. OpenModelFromWindow is separate and opens a model by way of the explorer or
// directly.
QString ProjectOf(const TfrmMDI &mdi, const TfrmModel *window)
{
  // The window's own project comes first, as the explorer may have another one selected. With
  // neither a window project nor an explorer the result is empty.
  if (window && !window->ProjectID.isEmpty())
    return window->ProjectID;
  return mdi.ProcessExplorer ? mdi.ProcessExplorer->Explorer().DatabaseID : QString();
}

// A renamed model's explorer node follows the new name.
void RenameNode(TfrmMDI &mdi, const QString &modelId, const QString &name)
{
  if (!mdi.ProcessExplorer)
    return;
  if (QTreeWidgetItem *node = mdi.ProcessExplorer->Explorer().FindNodeById(modelId))
    node->setText(0, name);
}

// The name editor's view of the main window and of its open model window.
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
    // The last argument is the ask flag, fixed to true here; the properties host below leaves it
    // to its caller.
    return EditObjectMakeNameUnique(mdi_.qryAux1, mdi_.Methodology, ProjectOf(mdi_, mdi_.CurrentModelWindow), name,
                                    object, true);
  }
  bool LoadObjectDefinition(const QString &objectId, comTObj &object) override
  {
    return mdi_.CurrentModelWindow && mdi_.CurrentModelWindow->LoadObjectDefinition(objectId, object);
  }
  void ModelRenamed(const QString &modelId, const QString &name) override
  {
    // The editor wrote the row; the node and an open window's caption follow.
    RenameNode(mdi_, modelId, name);
    // The renamed model need not be the open one. If the ids differ, the caption stays and the
    // explorer node alone changes.
    if (TfrmModel *window = mdi_.CurrentModelWindow; window && window->ModelID() == modelId) {
      window->ModelName = name;
      window->UpdateCaption();
    }
  }
  void SetModelModified() override
  {
    if (mdi_.CurrentModelWindow)
      mdi_.CurrentModelWindow->Modified = true;
  }
  QPoint ModelAreaOrigin() const override
  {
    // The viewport is measured, not the whole window, so scroll bars and frame are left out. With
    // no window the origin is (0, 0) and the size is empty.
    return mdi_.CurrentModelWindow ? mdi_.CurrentModelWindow->viewport()->mapToGlobal(QPoint(0, 0)) : QPoint();
  }
  QSize ModelClientSize() const override
  {
    return mdi_.CurrentModelWindow ? mdi_.CurrentModelWindow->viewport()->size() : QSize();
  }

 private:
  TfrmMDI &mdi_;
};

// The main window's connection check for the relationship dialogs.
class kMdiDialogConnection : public kDialogConnection {
 public:
  explicit kMdiDialogConnection(TfrmMDI &mdi) : mdi_(mdi) {}
  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }

 private:
  TfrmMDI &mdi_;
};

// The properties dialog's view of one model window.
class kMdiEditObjectHost : public kEditObjectHost {
 public:
  // The window arrives as a reference but is kept as a guarded pointer. If it is destroyed while
  // the host remains, the methods below fall back to empty values, 0 or a zoom of 100 percent
  // instead of using a dead object.
  kMdiEditObjectHost(TfrmMDI &mdi, TfrmModel &window) : mdi_(mdi), window_(&window) {}

  bool CheckConnection(bool reconnect) override { return mdi_.CheckConnection(reconnect); }
  std::uint8_t ModelType() const override { return window_ ? window_->ModelType : 0; }
  QString ProjectId() const override { return ProjectOf(mdi_, window_); }
  QString GroupId() const override { return window_ ? window_->GroupID : QString(); }
  QString ModelId() const override { return window_ ? window_->ModelID() : QString(); }
  int ZoomPercent() const override { return window_ ? window_->Zoom() : 100; }
  QString ChangeUserName() const override { return mdi_.ChangeUserName; }
  QString MachineName() const override { return mdi_.ComputerName; }
  std::vector<comTObj *> WindowObjects() const override
  {
    return window_ ? window_->Objects() : std::vector<comTObj *>();
  }
  std::vector<comTCxn *> WindowConnectors() const override
  {
    return window_ ? window_->Connectors() : std::vector<comTCxn *>();
  }
  void MarkModified() override
  {
    if (window_)
      window_->Modified = true;
  }
  void AssignTypeIcon(comTObj &object) override
  {
    if (window_)
      window_->AssignTypeIcon(object);
  }
  void AssignStatusIcon(comTObj &object, int status) override
  {
    if (window_)
      window_->AssignStatusIcon(object, status);
  }
  bool LoadObjectDefinition(const QString &objectId, comTObj &object) override
  {
    return window_ && window_->LoadObjectDefinition(objectId, object);
  }
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override
  {
    return EditObjectMakeNameUnique(mdi_.qryAux1, mdi_.Methodology, ProjectOf(mdi_, window_), name, object, ask);
  }
  bool RenameModel(const QString &modelId, const QString &name) override
  {
    // Here the host does the renaming itself, unlike ModelRenamed above, which is told after the
    // row was written. The node changes after success, so tree and database keep the same name.
    if (!mdi_.ModelOpener().RenameModel(modelId, name))
      return false;
    RenameNode(mdi_, modelId, name);
    return true;
  }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text); }

 private:
  TfrmMDI &mdi_;
  QPointer<TfrmModel> window_;
};

}  // namespace

// Everything the element dialogs need, owned together by the main window.
struct kMdiElementDialogs {
  explicit kMdiElementDialogs(TfrmMDI &mdi)
      : nameHost(mdi),
        connection(mdi),
        name(mdi.qryMain, mdi.Methodology, nameHost, &mdi),
        connector(mdi.qryMain, mdi.Methodology, &connection, &mdi),
        chooser(mdi.Methodology, &connection, &mdi),
        dialogs(name, connector, chooser, [&mdi] { return mdi.DialogColors(); })
  {
  }

  // Members are built in the order they are declared. The two hosts stand before the dialogs that
  // take them, and the three dialogs before the object that joins them; moving a field up or down
  // can hand over something not yet built.
  kMdiObjectNameHost nameHost;
  kMdiDialogConnection connection;
  // This dialog and the two below are plain members although the main window is their Qt parent.
  // They must be destroyed with this holder before the parent deletes its children, or they would
  // be deleted twice.
  TfrmEditObjName name;
  TfrmEditConnector connector;
  TfrmInsertConnection chooser;
  // It receives the colours as a function, so they can be fetched when needed and not just once at
  // construction.
  kModelElementDialogs dialogs;
  std::unique_ptr<TfrmEditObject> object;
  std::unique_ptr<kMdiEditObjectHost> objectHost;
};

kElementDialogs &TfrmMDI::ElementDialogs()
{
  if (!ElementDialogs_)
    ElementDialogs_ = std::make_shared<kMdiElementDialogs>(*this);
  return ElementDialogs_->dialogs;
}

TfrmEditObject &TfrmMDI::EditObjectForm()
{
  // Called for its effect: it makes the holder that the next lines use.
  ElementDialogs();
  if (!ElementDialogs_->object)
    ElementDialogs_->object = std::make_unique<TfrmEditObject>(&qryMain, &Methodology, this);
  return *ElementDialogs_->object;
}

bool TfrmMDI::EditObjectProperties(TfrmModel &window, comTObj &object)
{
  TfrmEditObject &dialog = EditObjectForm();
  // The dialog keeps its host until the next preparation.
  auto host = std::make_unique<kMdiEditObjectHost>(*this, window);
  if (!dialog.PrepareForObject(&object, window.Editable, host.get()))
    return false;
  // The earlier host is released here, after the dialog has been given the new one, so the dialog
  // is not left with a deleted host in between.
  ElementDialogs_->objectHost = std::move(host);
  // A dialog closed without a change leaves the undo history as it was.
  std::optional<kModelEditBracket> step;
  // A read-only window can still show the dialog, but without an undo step and without the
  // follow-up below.
  if (window.Editable)
    step.emplace(ModelHost(), QStringLiteral("Edit Object"));
  HideFloatingPalette();
  dialog.ApplySkinColors(DialogColors());
  ExecModal(dialog);
  // The step is still open here and closes when the method returns, so the changes to connectors
  // and other occurrences are undone together with the edit itself.
  if (step) {
    window.MarkConnectorsChanged(object);
    window.SyncOtherOccurrences(&object);
  }
  // True means that the dialog was shown, not that something was changed in it.
  return true;
}

bool TfrmMDI::OpenModelFromWindow(const QString &modelId, const QString &occurrenceId)
{
  if (modelId.isEmpty())
    return false;
  // With an occurrence given, the other method does the whole job and the explorer route below is
  // not used.
  if (!occurrenceId.isEmpty())
    return OpenModelAtOccurrence(modelId, occurrenceId);
  bool opened = false;
  if (ProcessExplorer && ProcessExplorer->Explorer().FindNodeById(modelId)) {
    // The explorer's own click handling stays out while its node is selected.
    ProcessExplorer->SetExplorerClicksEnabled(false);
    opened = ProcessExplorer->SelectExplorerNodeById(modelId, true);
    // Clicks are switched on again whether or not the selection worked; otherwise the explorer
    // would stop responding.
    ProcessExplorer->SetExplorerClicksEnabled(true);
  }
  // Selecting a node may succeed without this model becoming the open one, so the open id is
  // compared too. A model with no node in the tree arrives here with opened still false and is
  // opened directly.
  if (!opened || OpenModelID() != modelId)
    opened = OpenModel(modelId, true);
  // The caller gets true when the wanted model is really the open one, not just because a call
  // reported success.
  return opened && OpenModelID() == modelId;
}
