// The internal maintenance tools: the "Vask" menu, the vertical-lane buttons
// of the security page and the read test of the analysis page. They exist
// only when the program was started with the maintenance switch, and only
// while an administrator is signed in; every tool asks again when it runs.
#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include "comtobj.h"
#include "explorerpanel.h"
#include "formmdi.h"
#include "formmodel.h"
#include "kclassprocessexplorer.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kmodelwindowaccess.h"
#include "messageseam.h"
#include "vaskmenu.h"
#include "vasktools.h"
#include "vasktoolshost.h"

// Adapts the main window to the interface the tools work against. It keeps nothing but a reference
// to the window, so every answer reflects the window at the moment of the call and not at the time
// the tools were made.
class kMdiVaskToolsHost : public kVaskToolsHost {
 public:
  explicit kMdiVaskToolsHost(TfrmMDI &mdi) : mdi_(mdi) {}
  // Both conditions have to hold at the time of the call. A tool that asks here is refused once
  // the administrator has signed out, even though its menu was built earlier in the session.
  bool IsAdministrator() override { return mdi_.IsAdministrator() && mdi_.Services().MaintenanceTools; }
  kAdoQuery &MainQuery() override { return mdi_.qryMain; }
  kAdoQuery &AuxQuery() override { return mdi_.qryAux1; }
  kAdoQuery &ExclusiveQuery() override { return mdi_.qryExclusive; }
  kAdoQuery &MethodQuery() override { return mdi_.qryMethod; }
  kClassSmartModel &SmartModel() override { return mdi_.SmartModel; }
  const kClassMethodology &Methodology() override { return mdi_.Methodology; }
  QString UserName() override { return mdi_.ChangeUserName; }
  QString MachineName() override { return mdi_.ComputerName; }

  kModelWindowAccess *CurrentModel() override
  {
    // Null means that no model window is current, so a caller has to test the result before using
    // it, as SaveWholeModel does.
    return mdi_.CurrentModelWindow ? mdi_.ModelWindowAccess() : nullptr;
  }
  bool CurrentModelEditable() override
  {
    // The main window's flag and the window's own Editable must agree. The window is tested first
    // because the last term dereferences it.
    return mdi_.CurrentModelWindow && mdi_.CurrentModelEditable && mdi_.CurrentModelWindow->Editable;
  }
  int SpacingLevel() override { return mdi_.GetSpacingLevel(); }
  void PushBeforeEdit(const QString &description) override
  {
    // Edit mode is restored first, so the "before" push is made with the window already back in
    // that mode. PushAfterEdit is the counterpart, to be called once the change has been made.
    mdi_.ReturnToEditMode();
    mdi_.ModelHost().PushBeforeEdit(description);
  }
  void PushAfterEdit() override { mdi_.ModelHost().PushAfterEdit(); }
  void RefreshModel() override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->actFileRefreshExecute();
  }
  void SelectAll() override { mdi_.actEditSelectAllExecute(); }
  void ShowModelNode(const QString &modelId) override
  {
    // A missing explorer only skips the selection of the node; the model is opened either way.
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->SelectExplorerNodeById(modelId, false);
    mdi_.OpenModel(modelId, true);
  }
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    return mdi_.OpenModelAtOccurrence(modelId, occurrenceId);
  }
  void UpdateActionStates() override { mdi_.UpdateActionStates(); }
  void RunModelCommand(const QString &actionName) override
  {
    // Maps an action name to the member function that runs it. The table is static and built on
    // the first call; it can be shared because it holds member pointers and no window. A new
    // command needs an entry here before a tool can reach it by name.
    static const QHash<QString, void (TfrmMDI::*)()> commands{
        {QStringLiteral("actAdjustFlipHorizontal"), &TfrmMDI::actAdjustFlipHorizontalExecute},
        {QStringLiteral("actAdjustFlipVertical"), &TfrmMDI::actAdjustFlipVerticalExecute},
        {QStringLiteral("actAdjustFlipAll"), &TfrmMDI::actAdjustFlipAllExecute},
        {QStringLiteral("actSuggestHorizontal"), &TfrmMDI::actSuggestHorizontalExecute},
        {QStringLiteral("actSuggestVertical"), &TfrmMDI::actSuggestVerticalExecute},
        {QStringLiteral("actAdjustObjectOverlap"), &TfrmMDI::actAdjustObjectOverlapExecute}};
    // QHash::value gives a null member pointer for a name that is not in the table, so an unknown
    // command is ignored without any report to the caller.
    if (const auto command = commands.value(actionName))
      (mdi_.*command)();
  }
  void ResetZoomAndScroll() override
  {
    // The scroll bars are set after the zoom, since a change of zoom can alter their range and
    // position. In the other order the view might not end at the top left corner.
    mdi_.actViewZoomResetExecute();
    if (TfrmModel *w = mdi_.CurrentModelWindow) {
      w->horizontalScrollBar()->setValue(0);
      w->verticalScrollBar()->setValue(0);
    }
  }
  bool ArrangeHorizontalLanesIfEnabled() override
  {
    // False tells the tool that the command was not run because its action is missing or disabled.
    // True says only that it was run, not that any lane moved.
    if (!mdi_.actFormatHorzLanes || !mdi_.actFormatHorzLanes->isEnabled())
      return false;
    mdi_.actFormatHorzLanesExecute();
    return true;
  }

  QString RepositoryGroupId() override
  {
    // The group is read only while the explorer has a current node; otherwise the caller gets an
    // empty string and must treat it as "no group".
    if (!mdi_.ProcessExplorer || !mdi_.ProcessExplorer->Explorer().CurrentNode)
      return {};
    return mdi_.ProcessExplorer->Explorer().RepositoryGroupID;
  }
  QString ProjectName() override
  {
    if (!mdi_.ProcessExplorer)
      return {};
    // Uses qryAux2, which this host does not hand out, so a result that a tool still has open on
    // one of its own queries is not disturbed by the lookup.
    return SqlSelectValue(mdi_.qryAux2, QStringLiteral("Name"), QStringLiteral("dbDatabase"),
                          {QStringLiteral("DatabaseID = ?"), {mdi_.ProcessExplorer->Explorer().DatabaseID}});
  }
  QStringList ExplorerModelIds() override
  {
    QStringList ids;
    if (!mdi_.ProcessExplorer)
      return ids;
    // Walks the tree from top to bottom, parents before children, and keeps nodes from level 2
    // down. With one node on each of the levels 0 to 3 the list holds two ids. Only nodes already
    // present in the tree are found, and an id that occurs twice is listed twice.
    for (QTreeWidgetItemIterator it(mdi_.ProcessExplorer->Tree()); *it; ++it)
      if (kClassProcessExplorer::GetNodeLevel(*it) >= 2)
        ids.append(kClassProcessExplorer::GetNodeId(*it));
    return ids;
  }
  int ExplorerNodeCount() override
  {
    // Counts nodes of every level, so the number can exceed the length of ExplorerModelIds: one
    // node on each of the levels 0 to 3 gives 4 here and 2 ids there.
    int n = 0;
    if (mdi_.ProcessExplorer)
      for (QTreeWidgetItemIterator it(mdi_.ProcessExplorer->Tree()); *it; ++it)
        ++n;
    return n;
  }
  bool OpenModelForVisit(const QString &modelId) override
  {
    if (mdi_.ProcessExplorer)
      mdi_.ProcessExplorer->SelectExplorerNodeById(modelId, false);
    // OpenModel's own answer is not enough: a current window must exist and its model id must be
    // the requested one. This keeps a visit from going on in a window that shows another model.
    return mdi_.OpenModel(modelId, true) && mdi_.CurrentModelWindow && mdi_.OpenModelID() == modelId;
  }
  bool SaveWholeModel() override
  {
    kModelWindowAccess *access = CurrentModel();
    if (!access || !CurrentModelEditable())
      return false;
    // Every object is flagged, whether it was moved or not, and the model is marked as modified.
    // Both marks have to be set before the save in the last step.
    for (comTObj *o : access->Objects())
      o->cPositionChanged = true;
    access->SetModified();
    return mdi_.SaveAndCloseModel(mdi_.CurrentModelWindow, false);
  }
  void CloseCurrentModel() override
  {
    if (mdi_.CurrentModelWindow)
      mdi_.SaveAndCloseModel(mdi_.CurrentModelWindow, true);
    mdi_.UpdateActionStates();
  }
  // Lets the windows repaint during a long tool run. The user's input stays queued until later, so
  // no other command can start in the middle of the run.
  void ProcessEvents() override { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

  QString StatusText() override { return mdi_.StatusPanelText(4).trimmed(); }
  void ShowStatus(const QString &text) override { mdi_.ShowStatus(text, false); }
  void WriteActionLog(const QString &text) override { mdi_.WriteActionLog(text); }
  void ReloadMethodology() override
  {
    // The load runs on qryMethod, the same query that MethodQuery gives to the tools, so a tool
    // should not count on a result it left open there.
    mdi_.LoadMethodology(mdi_.qryMethod);
    mdi_.FormResize();
  }
  bool AskText(const QString &prompt, QString &value) override
  {
    // The incoming value is the text first shown in the dialog. It is replaced only when the
    // dialog is accepted, so a cancel leaves the caller's string as it was. An accepted empty text
    // still returns true, and the caller has to check for it.
    QInputDialog dialog(&mdi_);
    dialog.setObjectName(QStringLiteral("dlgVaskAskId"));
    dialog.setWindowTitle(QStringLiteral("Vask"));
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (ExecModal(dialog) != QDialog::Accepted)
      return false;
    value = dialog.textValue();
    return true;
  }

 private:
  TfrmMDI &mdi_;
};

// Creates the host and the tools on first use and returns the same object from then on. The host
// comes first because the tools are constructed on it.
kVaskTools &TfrmMDI::VaskTools()
{
  if (!VaskToolsHost_)
    VaskToolsHost_ = std::make_shared<kMdiVaskToolsHost>(*this);
  if (!VaskTools_)
    VaskTools_ = std::make_shared<kVaskTools>(*VaskToolsHost_);
  return *VaskTools_;
}

namespace {

// The parent widget owns the button. It takes no focus, so a click leaves the keyboard focus where
// it was. The width limit is the reason why the captions carry their own line breaks.
QToolButton *ToolButton(QWidget *parent, const char *name, const QString &caption)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromUtf8(name));
  b->setText(caption);
  b->setAutoRaise(true);
  b->setFocusPolicy(Qt::NoFocus);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumSize(64, 70);
  b->setMaximumWidth(96);
  b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  return b;
}

// Appends the button to the horizontal layout that is the first item of the panel's layout. With
// no panel, no layout, an empty layout or a first item of another kind nothing is added, and the
// button merely stays a child of its parent.
void AddToFirstRow(QWidget *panel, QWidget *button)
{
  if (QLayout *col = panel ? panel->layout() : nullptr)
    if (auto *row = col->count() > 0 ? qobject_cast<QHBoxLayout *>(col->itemAt(0)->layout()) : nullptr)
      row->addWidget(button);
}

}  // namespace

// Must run once per window, because a second call would add another menu and another set of
// buttons. UpdateVaskTools ensures this by calling it only while mnuVaskTools is null.
void TfrmMDI::BuildVaskTools()
{
  kVaskTools &tools = VaskTools();
  mnuVaskTools = BuildVaskMenu(this, tools);
  menuBar()->setObjectName(QStringLiteral("mnuMain"));
  menuBar()->addMenu(mnuVaskTools);
  const auto wrapped = [](const char *text) { return QString::fromUtf8(text); };
  btnMethod_Insert = ToolButton(pnlMenuSecurity_30, "btnMethod_Insert", wrapped("Insert Vertical\nLane on BPMN\nModel"));
  btnMethod_Hide = ToolButton(pnlMenuSecurity_30, "btnMethod_Hide", wrapped("Hide Vertical\nLane"));
  btnMethod_Show = ToolButton(pnlMenuSecurity_30, "btnMethod_Show", wrapped("Show Vertical\nLane"));
  // The lambdas refer to the object held by VaskTools_, so that object must not be replaced while
  // the buttons exist. Passing the window as context ends the connections together with it.
  connect(btnMethod_Insert, &QToolButton::clicked, this, [&tools] { tools.btnMethod_InsertClick(); });
  connect(btnMethod_Hide, &QToolButton::clicked, this, [&tools] { tools.btnMethod_HideClick(); });
  connect(btnMethod_Show, &QToolButton::clicked, this, [&tools] { tools.btnMethod_ShowClick(); });
  for (QToolButton *b : {btnMethod_Insert, btnMethod_Hide, btnMethod_Show})
    AddToFirstRow(pnlMenuSecurity_30, b);
  QFrame *analyse = pagSubmenu ? pagSubmenu->findChild<QFrame *>(QStringLiteral("pnlMenuAnalyse_40")) : nullptr;
  // When the analysis panel is not found, the window becomes the parent, so the button still has
  // an owner and the pointer is valid for UpdateVaskTools.
  btnDebug01 = ToolButton(analyse ? analyse : static_cast<QWidget *>(this), "btnDebug01",
                          wrapped("Test database\nread (all\nobjects)"));
  connect(btnDebug01, &QToolButton::clicked, this, [&tools] { tools.btnDebug01Click(); });
  AddToFirstRow(analyse, btnDebug01);
}

void TfrmMDI::UpdateVaskTools()
{
  // Without the switch nothing of it is ever made.
  if (!services_.MaintenanceTools)
    return;
  // The tools are built the first time an administrator is seen and afterwards only shown or
  // hidden. If an ordinary user signs in first, nothing is made and the method returns at the null
  // test. When an administrator later gives way to an ordinary user, the existing menu and buttons
  // are hidden and disabled.
  const bool shown = IsAdministrator();
  if (shown && !mnuVaskTools)
    BuildVaskTools();
  if (!mnuVaskTools)
    return;
  mnuVaskTools->menuAction()->setVisible(shown);
  mnuVaskTools->setEnabled(shown);
  // The whole menu bar follows the same state as the menu, so any other menu added to it would
  // also disappear for ordinary users.
  menuBar()->setVisible(shown);
  for (QToolButton *b : {btnMethod_Insert, btnMethod_Hide, btnMethod_Show, btnDebug01})
    if (b) {
      b->setVisible(shown);
      b->setEnabled(shown);
    }
}
