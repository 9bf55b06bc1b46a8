/*
 * Builds the main window, takes it down again and routes its events. The constructor makes the
 * actions first, then the timers and components, and ends in FormCreate(); the first show event
 * goes on to FormShow(). Key presses pass the event filter before they reach a widget, and a
 * resize lays out the panels before the model window is fitted. A close has to get past
 * FormCloseQuery() and then FormClose(), unless the program is already ending. The flags shown_
 * and closing_ keep these steps from running twice.
 */
#include "formmdi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "clock.h"
#include "formanalysesemantic.h"
#include "formeditfind.h"
#include "formprintpreview.h"
#include "kuserviewfindfilter.h"
#include "kmodelhost.h"
#include "kmodelopener.h"
#include "formmodel.h"
#include "kmodelwindowaccess.h"
#include "ribbonwidgets.h"
#include "securityhooks.h"
#include "zodov_functions_system.h"

TfrmMDI *frmMDI = nullptr;

TfrmMDI::TfrmMDI(const kShellServices &services, QWidget *parent)
    : QMainWindow(parent), RepositoryConnection(QStringLiteral("zorv-repository")), services_(services)
{
  setObjectName(QStringLiteral("frmMDI"));
  ApplyShellFolders(services_);
  // The first window made becomes the global one; a second leaves it alone, and the destructor
  // clears it only when it points to the window being destroyed.
  if (!frmMDI)
    frmMDI = this;
  setWindowTitle(QStringLiteral("Z O R V    B P M N + +   M O D E L E R "));
  setMinimumSize(1000, 700);
  resize(1440, 759);
  for (QString &slot : JumpSlots)
    slot = QStringLiteral("0");
  CreateActions();
  ModelPictureWriter = [this](const QString &modelId, const QString &fileName, int zoom) {
    return SaveModelImage(modelId, fileName, zoom);
  };
  CreateTimers();
  CreateComponents();
  // Templates are used unless the user's options say otherwise.
  actOptionsUseTemplates->setChecked(true);
  FormCreate();
}

TfrmMDI::~TfrmMDI()
{
  // The filter goes first, so that no application event reaches eventFilter() while the objects it
  // relies on are being deleted.
  qApp->removeEventFilter(this);
  // The dialogs and the model window go first: they refer to their hosts.
  delete frmEditFind;
  delete frmAnalyseSemantic;
  delete frmPrintPreview;
  frmPrintPreview = nullptr;
  frmEditFind = nullptr;
  frmAnalyseSemantic = nullptr;
  // The window access goes before the opener. ModelHost_ is left to the member destruction that
  // follows, because the opener's window refers to it.
  ModelAccess_.reset();
  ModelOpener_.reset();
  // Empty hooks replace the current ones, so neither can call into a window that no longer exists.
  SetTerminatingHook({});
  SetStatusMessageHook({});
  // Every shared query is closed before the connection it runs on.
  for (kAdoQuery *q : {&qryMain, &qryAux1, &qryAux2, &qryExclusive, &qryPrintMain, &qryPrintAux, &qryLog,
                       &qryMethod, &qryServerPing})
    q->Close();
  RepositoryConnection.Close();
  if (frmMDI == this)
    frmMDI = nullptr;
}

// ---- Actions ----

void TfrmMDI::CreateActions()
{
  // Each action gets its object name, joins its list and, when the window
  // has a slot named after it plus "Execute", runs that slot when triggered.
  const QMetaObject *meta = metaObject();
  const auto make = [this, meta](QAction *&action, QList<QAction *> &list, const char *name) {
    action = new QAction(this);
    action->setObjectName(QLatin1String(name));
    action->setShortcutContext(Qt::WindowShortcut);
    list.append(action);
    addAction(action);  // shortcuts work while the action's button is hidden
    // For actFileExit this gives "actFileExitExecute()". The slot must be declared under Q_SLOTS
    // without parameters to be found; otherwise the action stays unconnected and no error is
    // raised. The "1" put in front below is the prefix Qt's SLOT() macro adds to a signature.
    const QByteArray slot = QByteArray(name) + "Execute()";
    const int index = meta->indexOfSlot(slot.constData());
    if (index >= 0)
      connect(action, SIGNAL(triggered()), this, QByteArray("1" + slot).constData());
  };
// The object name is made from the member's own name, so the two cannot drift apart; the slot
// lookup and ActionByName() both depend on that.
#define ZORV_MAKE_ACTION(name, list) make(name, list, #name);
  ZORV_MDI_ACTIONS(ZORV_MAKE_ACTION)
#undef ZORV_MAKE_ACTION

  // Check-box commands keep their state in the action.
  for (QAction *a : {actOptionsSuggestCxn, actOptionsSnapConnect, actOptionsSnapChange, actOptionsUseTemplates,
                     actViewPageBreaks, actViewFreezedLanes, actOptionsFTE, actOptionsAdherence,
                     actMergeOptionOccurrence, actMergeOptionRename})
    a->setCheckable(true);
  // Called after the loop because an action has to be checkable before it can act as an on/off
  // option.
  InitEditOptions();

  // Ctrl+X is redo here, not the usual cut, so a cut command would need another key.
  const struct {
    QAction *action;
    QKeySequence key;
  } shortcuts[] = {
      {actEditSelectAll, QKeySequence(Qt::CTRL | Qt::Key_A)},
      {actEditSelectAllCxn, QKeySequence(Qt::CTRL | Qt::Key_R)},
      {actEditSelectInvert, QKeySequence(Qt::CTRL | Qt::Key_I)},
      {actEditClear, QKeySequence(Qt::Key_Delete)},
      {actEditUndo, QKeySequence(Qt::CTRL | Qt::Key_Z)},
      {actEditRedo, QKeySequence(Qt::CTRL | Qt::Key_X)},
      {actEditFind, QKeySequence(Qt::CTRL | Qt::Key_F)},
      {actInsertSpaceHorizontal, QKeySequence(Qt::SHIFT | Qt::Key_H)},
      {actInsertSpaceVertical, QKeySequence(Qt::SHIFT | Qt::Key_V)},
      {actFormatHorzLanes, QKeySequence(Qt::CTRL | Qt::Key_W)},
      {actFormatVertLanes, QKeySequence(Qt::CTRL | Qt::Key_Y)},
      {actObjConsolidate, QKeySequence(Qt::CTRL | Qt::Key_M)},
      {actEditCopy, QKeySequence(Qt::CTRL | Qt::Key_C)},
      {actEditPasteStructure, QKeySequence(Qt::CTRL | Qt::Key_V)},
      {actEditPasteDefinition, QKeySequence(Qt::CTRL | Qt::Key_D)},
      {actEditPasteOccurrence, QKeySequence(Qt::CTRL | Qt::Key_O)},
      {actEditPasteVask, QKeySequence(Qt::CTRL | Qt::Key_K)},
      {actEditPasteWithFad, QKeySequence(Qt::CTRL | Qt::Key_G)},
      {actEditPasteConvert, QKeySequence(Qt::CTRL | Qt::Key_H)},
      {actViewZoomIn, QKeySequence(Qt::Key_F8)},
      {actViewZoomOut, QKeySequence(Qt::Key_F6)},
      {actViewZoomReset, QKeySequence(Qt::Key_F7)},
  };
  for (const auto &s : shortcuts)
    s.action->setShortcut(s.key);
}

// A new action list has to be added here as well, or ActionByName() will not find its actions.
QList<QAction *> TfrmMDI::AllActions() const
{
  QList<QAction *> all;
  for (const QList<QAction *> *list : {&actMenuFile, &actMenuEdit, &actMenuAdjust, &actMenuView, &actMenuAnalyse,
                                       &actMenuImport, &actMenuExport, &actMenuSecurity, &actMenuSupport, &actMDI})
    all += *list;
  return all;
}

QAction *TfrmMDI::ActionByName(const QString &name) const
{
  // Names are compared exactly, including case, and an unknown name gives null, which callers have
  // to check.
  for (QAction *a : AllActions())
    if (a->objectName() == name)
      return a;
  return nullptr;
}

// ---- Timers ----

void TfrmMDI::CreateTimers()
{
  // The three timers are only set up here, not started: 10 ms for the login, 60000 ms (one minute)
  // for the autosave and 8000 ms for the server ping. As children of the window they are deleted
  // with it.
  tmrLogin = new QTimer(this);
  tmrLogin->setObjectName(QStringLiteral("tmrLogin"));
  tmrLogin->setInterval(10);
  connect(tmrLogin, &QTimer::timeout, this, &TfrmMDI::tmrLoginTimer);
  tmrAutosave = new QTimer(this);
  tmrAutosave->setObjectName(QStringLiteral("tmrAutosave"));
  tmrAutosave->setInterval(60000);
  connect(tmrAutosave, &QTimer::timeout, this, &TfrmMDI::tmrAutosaveTimer);
  tmrServerPing = new QTimer(this);
  tmrServerPing->setObjectName(QStringLiteral("tmrServerPing"));
  tmrServerPing->setInterval(8000);
  connect(tmrServerPing, &QTimer::timeout, this, &TfrmMDI::tmrServerPingTimer);
}

// ---- Window events ----

void TfrmMDI::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // Once: maximising the window shows it again.
  if (!event->spontaneous() && !shown_) {
    // Set before the call, so that a show event raised inside FormShow() does not start it a
    // second time. Spontaneous events, such as the window system restoring a minimised window, are
    // left out by the test above.
    shown_ = true;
    FormShow();
  }
}

void TfrmMDI::closeEvent(QCloseEvent *event)
{
  // A start-up failure or the connection question may end the program from
  // inside the login sequence: then the window closes without asking.
  if (Terminating || closing_) {
    event->accept();
    return;
  }
  if (!FormCloseQuery()) {
    event->ignore();
    return;
  }
  // Raised before FormClose(), so that a close event arriving during it is accepted at the top
  // instead of asking again. A refused close lowers it, and the next attempt asks the question
  // afresh.
  closing_ = true;
  if (!FormClose()) {
    closing_ = false;
    event->ignore();
    return;
  }
  event->accept();
}

void TfrmMDI::resizeEvent(QResizeEvent *event)
{
  QMainWindow::resizeEvent(event);
  LayoutWorkArea();
  FormResize();
}

void TfrmMDI::keyPressEvent(QKeyEvent *event) { FormKeyDown(event); }

// The sidebar check runs on every event, since a mouse press outside a panel closes it too. Only a
// key press is swallowed for that; the mouse press goes on to the widget it was meant for.
bool TfrmMDI::eventFilter(QObject *watched, QEvent *event)
{
  // The Esc that closes a panel does nothing else, as with a menu.
  if (HideRibbonSidebarsOn(watched, event) && event->type() == QEvent::KeyPress)
    return true;
  // A true answer from the hook means the key is used up, and the focused widget never sees it.
  if (event->type() == QEvent::KeyPress && ApplicationMessageHook(static_cast<QKeyEvent *>(event)))
    return true;
  return QMainWindow::eventFilter(watched, event);
}

void TfrmMDI::FormResize()
{
  SetDefaultExplorerWidth();
  // The bar's columns follow the new height.
  if (CurrentModelWindow)
    ShowPalette(CurrentModelWindow->ModelType);
  // The pointer is tested again after ShowPalette() because it is guarded and reads null once the
  // model window has been freed.
  if (CurrentModelWindow)
    FitModelWindow();
}
