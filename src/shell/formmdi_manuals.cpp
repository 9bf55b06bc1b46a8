// The main window's five customer manual commands, the four forms they
// open and the main window as those forms see it.
#include <QAction>

#include "explorerpanel.h"
#include "formexportmanualkvarn.h"
#include "formexportmanualmarivel.h"
#include "formexportmanualoxbel.h"
#include "formexportmanualtrevan.h"
#include "formmdi.h"
#include "kclassprocessexplorer.h"
#include "kvarnmanualbuilder.h"
#include "marivelspecbuilder.h"
#include "maintenancehost.h"
#include "oxbelmanualbuilder.h"
#include "manualcommandhost.h"
#include "messageseam.h"
#include "trevangapdocument.h"
#include "trevanpdddocument.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"

// Runs the customer manual commands. An execute handler fetches its form, which is created once
// and reused, gives it a document builder and hands over to RunManualCommand. That checks the
// printer, the command's availability and right 19 before a callback loads the form's source; if
// the callback accepts, the open model is saved and the form runs modally. The host class answers
// the forms' questions about command texts and the repository connection. Builders come through
// BuilderFor, which prefers ManualBuilderFactory when one is set, so the handlers and
// ManualDocumentWritten agree on which documents exist.
class kMdiManualCommandHost : public kManualCommandHost {
 public:
  explicit kMdiManualCommandHost(TfrmMDI &mdi) : mdi_(mdi) {}

  QString CommandCaption(const QString &actionName) override
  {
    const QAction *a = mdi_.findChild<QAction *>(actionName);
    return a ? a->text() : QString();
  }
  QString CommandHint(const QString &actionName) override
  {
    const QAction *a = mdi_.findChild<QAction *>(actionName);
    return a ? a->toolTip() : QString();
  }
  bool RepositoryConnected() override
  {
    if (!mdi_.RepositoryConnection.Connected())
      return false;
    // The query reads no table, so its success depends on the connection answering and not on any
    // repository data.
    kAdoQuery ping(&mdi_.RepositoryConnection);
    ping.SetSql(QStringLiteral("SELECT 1"));
    return ping.Open();
  }

 private:
  TfrmMDI &mdi_;
};

namespace {

// The documents the program writes itself, by the command that asks for
// them ("simulation": the Trevan form's document without a mode); a
// command stays off while its document's content is not written.
std::shared_ptr<kManualDocumentBuilder> ProgramManualBuilder(const QString &actionName)
{
  if (actionName == QLatin1String("actExportCustomWord_Kvarn"))
    return std::make_shared<kKvarnManualBuilder>();
  if (actionName == QLatin1String("actExportCustomWord_Oxbel"))
    return std::make_shared<kOxbelManualBuilder>();
  if (actionName == QLatin1String("actExportCustomWord_Marivel"))
    return std::make_shared<kMarivelSpecBuilder>();
  if (actionName == QLatin1String("actExportCustomWord_GAP"))
    return std::make_shared<kTrevanGapBuilder>();
  // One builder class writes two documents; the mode given here is what tells this one from the
  // "simulation" one below.
  if (actionName == QLatin1String("actExportCustomWord_PDD"))
    return std::make_shared<kTrevanPddBuilder>(TrevanModePdd);
  if (actionName == QLatin1String("simulation"))
    return std::make_shared<kTrevanPddBuilder>(TrevanModeSimulation);
  // An unknown name gives an empty pointer, which ManualDocumentWritten turns into false.
  return nullptr;
}

}  // namespace

kManualCommandHost &TfrmMDI::ManualCommandHost()
{
  // The forms keep working with the host they were built with, so one instance is made on first
  // use and shared by all four. It holds a reference to this window and must not be used after it.
  if (!ManualCommandHost_)
    ManualCommandHost_ = std::make_shared<kMdiManualCommandHost>(*this);
  return *ManualCommandHost_;
}

static std::shared_ptr<kManualDocumentBuilder> BuilderFor(const TfrmMDI &mdi, const QString &actionName)
{
  // A factory that is set replaces the built-in choice completely: if it returns an empty pointer,
  // ProgramManualBuilder is not tried.
  return mdi.ManualBuilderFactory ? mdi.ManualBuilderFactory(actionName) : ProgramManualBuilder(actionName);
}

TfrmExportManualKvarn &TfrmMDI::ManualKvarnForm()
{
  // Built on first use with this window as Qt parent, so the window's destruction takes the form
  // with it. Later runs get the same form, and the handler therefore sets builder and source each
  // time.
  if (!frmExportManualKvarn_)
    frmExportManualKvarn_ = new TfrmExportManualKvarn(&MaintenanceHost(), &ManualCommandHost(), &ModelPictureHost(),
                                                      &OfficeWindowHost(), this);
  return *frmExportManualKvarn_;
}

TfrmExportManualOxbel &TfrmMDI::ManualOxbelForm()
{
  if (!frmExportManualOxbel_)
    frmExportManualOxbel_ = new TfrmExportManualOxbel(&MaintenanceHost(), &ManualCommandHost(), &ModelPictureHost(),
                                                      &OfficeWindowHost(), this);
  return *frmExportManualOxbel_;
}

TfrmExportManualMarivel &TfrmMDI::ManualMarivelForm()
{
  if (!frmExportManualMarivel_)
    frmExportManualMarivel_ = new TfrmExportManualMarivel(&MaintenanceHost(), &ManualCommandHost(),
                                                          &ModelPictureHost(), &OfficeWindowHost(), this);
  return *frmExportManualMarivel_;
}

TfrmExportManualTrevan &TfrmMDI::ManualTrevanForm()
{
  if (!frmExportManualTrevan_)
    frmExportManualTrevan_ = new TfrmExportManualTrevan(&MaintenanceHost(), &ManualCommandHost(),
                                                        &ModelPictureHost(), &OfficeWindowHost(), this);
  return *frmExportManualTrevan_;
}

// The id is written only on success; with no model, no single object, another type or an exception
// the caller's string stays as it was.
bool TfrmMDI::GetSingleSelectedObjectID(int objectType, QString &objectId) const
{
  try {
    if (!CurrentModelWindow)
      return false;
    const comTObj *single = CurrentModelWindow->GetSingleSelectedObject();
    if (!single || single->cObjectType != objectType)
      return false;
    objectId = single->cObjectID;
    return true;
  } catch (...) {
    return false;
  }
}

// The order matters: the entry callback runs only after all the checks, and the save only after
// the callback has accepted the source. A refused selection therefore writes nothing to the model.
void TfrmMDI::RunManualCommand(const QString &actionName, TfrmExportManual &form, const std::function<bool()> &entry)
{
  HideFloatingPalette();
  if (!PrinterIsInstalled(true))
    return;
  // A disabled button is not the only way in: the right is read again.
  if (!IsCommandFormAvailable(actionName) || !HasRight(19))
    return;
  if (entry()) {
    // A read-only window writes nothing here (the save refuses it).
    if (CurrentModelWindow)
      actModelSaveExecute();
    ExecModal(form);
  }
  // Also reached when the callback refuses; only the early returns above skip it.
  UpdateActionStates();
}

namespace {

struct ExplorerScope {
  QString projectId, groupId, modelId;
  // Without an explorer the ids stay empty and the level stays -2, and the forms' SetSource gets
  // exactly these values.
  int level = -2;
};

ExplorerScope ScopeOf(const TfrmMDI &mdi)
{
  ExplorerScope s;
  if (mdi.ProcessExplorer) {
    const kClassProcessExplorer &e = mdi.ProcessExplorer->Explorer();
    // Filled by position, so the order must follow the fields of ExplorerScope; swapping two of
    // the ids would still compile.
    s = {e.DatabaseID, e.GroupID, e.ModelID, e.SelectedLevel};
  }
  return s;
}

}  // namespace

void TfrmMDI::actExportCustomWord_KvarnExecute()
{
  const QString name = QStringLiteral("actExportCustomWord_Kvarn");
  TfrmExportManualKvarn &form = ManualKvarnForm();
  form.SetBuilder(BuilderFor(*this, name));
  // The lambda captures locals by reference, which holds because RunManualCommand calls it before
  // returning. The explorer's selection is read at that moment, after the checks.
  RunManualCommand(name, form, [&] {
    const ExplorerScope s = ScopeOf(*this);
    return form.SetSource(s.projectId, s.groupId, s.modelId, s.level);
  });
}

void TfrmMDI::actExportCustomWord_OxbelExecute()
{
  const QString name = QStringLiteral("actExportCustomWord_Oxbel");
  TfrmExportManualOxbel &form = ManualOxbelForm();
  form.SetBuilder(BuilderFor(*this, name));
  RunManualCommand(name, form, [&] {
    const ExplorerScope s = ScopeOf(*this);
    return form.SetSource(s.projectId, s.groupId, s.modelId, s.level);
  });
}

void TfrmMDI::actExportCustomWord_MarivelExecute()
{
  const QString name = QStringLiteral("actExportCustomWord_Marivel");
  TfrmExportManualMarivel &form = ManualMarivelForm();
  form.SetBuilder(BuilderFor(*this, name));
  RunManualCommand(name, form, [&] {
    const ExplorerScope s = ScopeOf(*this);
    return form.SetSource(s.projectId, s.groupId, s.modelId, s.level);
  });
}

// The PDD and GAP commands share one form, so each run installs all three builders, whichever
// command was chosen.
static void InstallTrevanBuilders(const TfrmMDI &mdi, TfrmExportManualTrevan &form)
{
  form.SetBuilders(BuilderFor(mdi, QStringLiteral("actExportCustomWord_PDD")),
                   BuilderFor(mdi, QStringLiteral("actExportCustomWord_GAP")),
                   BuilderFor(mdi, QStringLiteral("simulation")));
}

void TfrmMDI::actExportCustomWord_PDDExecute()
{
  TfrmExportManualTrevan &form = ManualTrevanForm();
  InstallTrevanBuilders(*this, form);
  RunManualCommand(QStringLiteral("actExportCustomWord_PDD"), form, [&] {
    const ExplorerScope s = ScopeOf(*this);
    return form.SetSourcePDD(s.projectId, s.groupId, s.modelId, s.level);
  });
}

void TfrmMDI::actExportCustomWord_GAPExecute()
{
  TfrmExportManualTrevan &form = ManualTrevanForm();
  InstallTrevanBuilders(*this, form);
  RunManualCommand(QStringLiteral("actExportCustomWord_GAP"), form, [&] {
    QString objectId;
    // Anything but a single selected object of type 70 ends in the message, and the false keeps
    // RunManualCommand from saving the model and opening the form.
    if (!GetSingleSelectedObjectID(70, objectId)) {
      MsgShowInfo(QStringLiteral("Favor selecionar um objeto GAP para acionar a funcionalidade"));
      return false;
    }
    return form.SetGapObject(objectId);
  });
}

bool TfrmMDI::ManualDocumentWritten(const QString &actionName) const
{
  // Creates a builder just to see whether there is one and drops it at once, so builder
  // constructors and the factory should stay cheap and free of side effects.
  return bool(BuilderFor(*this, actionName));
}
