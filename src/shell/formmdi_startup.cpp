// Start-up, the login sequence and the close path of the main window.
#include "formmdi.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "clock.h"
#include "firststart.h"
#include "formabout.h"
#include "formcertifyuser.h"
#include "formwelcome.h"
#include "messageseam.h"
#include "programforms.h"
#include "repositoryadministrator.h"
#include "repositorysettings.h"
#include "securityhooks.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

namespace {

// The hourglass as one value, as the program uses it: set or not.
void SetHourglass(bool on)
{
  // Qt stacks override cursors, so each set needs its own restore. The flag limits this function
  // to one push at a time: the calls true, true, false push once, skip the second and pop once,
  // which brings the normal cursor back.
  static bool shown = false;
  if (on == shown)
    return;
  shown = on;
  if (on)
    QApplication::setOverrideCursor(Qt::WaitCursor);
  else
    QApplication::restoreOverrideCursor();
}

}  // namespace

void TfrmMDI::FormCreate()
{
  // These queries share the one repository connection; FormClose closes the same nine before it
  // closes that connection.
  for (kAdoQuery *q : {&qryMain, &qryAux1, &qryAux2, &qryExclusive, &qryPrintMain, &qryPrintAux, &qryLog,
                       &qryMethod, &qryServerPing})
    q->SetConnection(&RepositoryConnection);
  CurrentModelWindow = nullptr;
  // Lets tmrLoginTimer run its sequence once; the timer handler clears it before the first dialog.
  LoginPending = true;
  CreateObjectType = 0;
  CreateOccurrenceType = 0;
  Terminating = false;
  // "0" means that nobody is signed in: FormClose then shows no logout message, and WriteActionLog
  // names ChangeUserName instead.
  CurrentUserID = QStringLiteral("0");
  Busy = false;
  ExplorerWidth = pnlProcessExplorer ? pnlProcessExplorer->width() : 0;
  LastExpandTime = LastCollapseTime = ClockNow();
  ExplorerMouseSelecting = false;
  ExplorerClicksEnabled = ExplorerChangeAllowed = ExplorerKeyAllowed = true;
  // A throw in this block does not end the program here. It leaves StartupOk false, and
  // tmrLoginTimer later shows the error and closes the window.
  try {
    AssignActionCodes();
    CurrentModelEditable = false;
    HiddenModelWindow = nullptr;
    ShowAdherence = actOptionsAdherence->isChecked();
    ShowFTE = actOptionsFTE->isChecked();
    LoadedProjects.clear();
    NavigationHistory.clear();
    NavigationIndex = -1;
    RecordNavigation = true;
    SysGetComputerName(ComputerName);
    // The system's user name serves until SignInUser replaces it with the user who signed in.
    SysGetUserName(ChangeUserName);
    StartupOk = true;
    for (QAction *a : {actExportCustomWord_PDD, actExportCustomWord_GAP, actExportCustomWord_Marivel,
                       actExportCustomWord_Oxbel, actExportCustomWord_Kvarn})
      a->setVisible(false);
    qApp->installEventFilter(this);
    ActionLogCounter = 1;
    for (QString &slot : JumpSlots)
      slot = QStringLiteral("0");
    MenuTabIndex = 0;
    MenuCurrentTitle = nullptr;
    HighlightColor1 = HighlightColor2 = palette().color(QPalette::Highlight);
    if (btnSpacing_Image)
      btnSpacing_Image->setProperty("Tag", 3);
    ZorvDatabase.AttachConnection(&RepositoryConnection, &qryMethod);
    AppSkin.BindSwatches(pnlSkinColor);
    AppSkin.LoadLastSkin();
    ApplySkinColors(false);
    LoadMessageTexts();
    LoadExplorerTexts();
    LoadMenuTexts();
    ArrangeCustomExportButtons();
    ExplorerLastClick = ClockNow();
  } catch (...) {
    StartupOk = false;
  }
  // Nobody is signed in yet: the commands wait for the login.
  UpdateActionStates();
  // The login dialog's Close ends the program.
  SetTerminatingHook([this] { SetTerminating(); });
  SetStatusMessageHook([this](const QString &text) { ShowStatusMessage(text); });
}

void TfrmMDI::FormShow()
{
  // Stays on after this method returns; tmrLoginTimer takes it off before it opens a dialog.
  SetHourglass(true);
  if (cboZoom)
    cboZoom->setCurrentIndex(2);
  if (pnlObjects)
    pnlObjects->hide();
  if (services_.FitToScreen)
    FitToScreen();
  setWindowState(windowState() | Qt::WindowMaximized);
  if (treProcessExplorer) {
    treProcessExplorer->show();
    treProcessExplorer->raise();
  }
  // The picture and log folders live in the data folder.
  const QString data = RepositoryDataFolder();
  QDir().mkpath(data + QStringLiteral("/Image"));
  QDir().mkpath(data + QStringLiteral("/Log"));
  // The login waits for the timer, so this method returns and the window can be drawn before a
  // modal dialog takes over.
  if (services_.RunTimers)
    tmrLogin->start();
  SetDefaultExplorerWidth();
}

void TfrmMDI::FitToScreen()
{
  // Without a window manager nothing maximises the window: it takes the
  // screen's available area itself, and its minimum never exceeds it.
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  if (!screen)
    return;
  const QRect area = screen->availableGeometry();
  // The frame, where there is one, stays on the screen too.
  const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
  // setGeometry takes the area without the frame, so the margins come off first. With 1024 x 768
  // available and margins of 4 left, right and below and 30 above, the client area is 1016 x 734
  // and the minimum 1000 x 700; with 800 x 600 available both are 792 x 566.
  const QRect client = area.marginsRemoved(frame);
  setMinimumSize(std::min(1000, client.width()), std::min(700, client.height()));
  setGeometry(client);
}

// Runs the start in a fixed order: local repository, database rights, schema, sign-in, session,
// then the explorer, the palette and the user's options. Each step relies on those before it, and
// a refusal up to the session ends the program through the fail helper.
void TfrmMDI::tmrLoginTimer()
{
  // Modal dialogs inside spin their own loops: the sequence must run once.
  if (!LoginPending)
    return;
  LoginPending = false;
  SetHourglass(true);
  tmrLogin->stop();
  // Only queues the quit, so the caller must still return at once, or the sequence would run on.
  const auto fail = [this] {
    SetHourglass(false);
    TerminateProgram();
  };

  if (!StartupOk) {
    SetHourglass(false);
    MsgShowError(QStringLiteral(" ERRO DE INICIALIZAÇÃO \r\n \r\n ZORV não pôde ser iniciado \r\n \r\n "
                                "Favor verificar a configuração do seu sistema "));
    // With StartupOk false, FormCloseQuery asks no question.
    close();
    return;
  }

  // First start on this machine: the local repository is made before
  // anything connects to it.
  const int typeCode = RepositoryStartTypeCode();
  if (NeedsFirstStart(typeCode)) {
    // Off for the dialogs of the first start, on again once the repository exists.
    SetHourglass(false);
    MsgShowInfo(QStringLiteral("PRIMEIRO USO DO ZORV\r\n\r\nO repositório local do ZORV será criado agora.\r\n\r\n") +
                QStringLiteral("Em seguida defina a senha do administrador \"duruv\": com este usuário e esta senha ") +
                QStringLiteral("você fará o login."));
    QString reason;
    if (!CreateLocalRepository(typeCode, this, &reason)) {
      MsgShowError(QStringLiteral("PRIMEIRO USO DO ZORV\r\n\r\nO repositório local não pôde ser criado.\r\n\r\n") +
                   reason + QStringLiteral("\r\n\r\nNada foi gravado; o ZORV pode ser iniciado novamente."));
      fail();
      return;
    }
    SetHourglass(true);
  }

  // The checks stop at the first that fails, so the user does not go through the later ones.
  if (!CheckDatabaseRights() || !CheckReadRight() || !CheckWriteRight()) {
    fail();
    return;
  }
  tmrServerPing->setInterval(7000);
  if (ServerPingEnabled()) tmrServerPing->start(); else tmrServerPing->stop();
  // Comes before the sign-in and the session, whose queries then meet the upgraded tables.
  if (!ZorvDatabase.UpgradeSchema()) {
    fail();
    return;
  }
  SetHourglass(true);
  // Exists until the explorer tree is built below; if the start ends earlier, FormClose frees it.
  CreateHiddenModelWindow();
  AppSkin.LoadLastSkin();
  ApplySkinColors(true);
  // The result is not looked at here; StartUserSession repeats the removal and refuses the session
  // when it fails.
  UserWorking.RemoveStaleSessions(qryLog);

  SetHourglass(false);
  if (!SignInUser()) {
    fail();
    return;
  }
  // Needs the CurrentUserID set by SignInUser. Without a skin of the user's own, the last skin
  // loaded above stays.
  if (AppSkin.LoadUserSkin(CurrentUserID))
    ApplySkinColors(true);
  // Keeps the skin now in force as the last one, which FormCreate loads at the next start before
  // anybody has signed in.
  AppSkin.SaveLastSkin();
  if (!StartUserSession()) {
    fail();
    return;
  }

  SetHourglass(true);
  if (frmWelcome) {
    frmWelcome->ApplySkinColors(DialogColors());
    frmWelcome->show();
    frmWelcome->repaint();
  }
  BuildExplorerTree();
  FreeHiddenModelWindow();
  LoadMethodology(qryMain);
  TintTaskIcons();
  CreatePaletteButtons();
  ArrangeToolSidebars();
  SetHourglass(false);
  if (frmWelcome)
    frmWelcome->close();
  update();
  BringApplicationToFront();
  ShowStatusMessage(TextLogin + QStringLiteral(" ") + CurrentUserID);
  // In milliseconds: once a minute.
  tmrAutosave->setInterval(60000);
  if (services_.RunTimers)
    tmrAutosave->start();
  setWindowTitle(QStringLiteral("  Z O R V   B P M N ++   M O D E L E R") + QStringLiteral("   /   ") + CurrentUserID);
  // The user's commands are enabled before the stored options run theirs.
  UpdateActionStates();
  LoadUserOptions();
  SetHourglass(false);
  // Needed again because the stored options have just run their commands.
  UpdateActionStates();
}

bool TfrmMDI::SignInUser()
{
  // A repository made elsewhere may still lack the administrator's password:
  // it is set now, or nobody could ever sign in.
  if (!EnsureRepositoryAdministrator(qryAux2, this))
    return false;
  if (!frmCertifyUser)
    return false;
  frmCertifyUser->CertifyUser.Clear();
  const int result = ExecModal(*frmCertifyUser);
  // The dialog's Close sets Terminating through the hook from FormCreate, so it is checked beside
  // the dialog's result and the login itself.
  if (Terminating || result != QDialog::Accepted || !frmCertifyUser->CertifyUser.LoggedIn)
    return false;
  CurrentUserID = frmCertifyUser->CertifyUser.UserID;
  ChangeUserName = CurrentUserID;
  return true;
}

// Returns false when a session may not start, stale ones can't be removed or the user is already
// connected. An exception counts as a refusal too, and the caller then ends the program.
bool TfrmMDI::StartUserSession()
{
  try {
    if (!UserWorking.CanStartSession(qryLog, ClockNow()))
      return false;
    if (!UserWorking.RemoveStaleSessions(qryLog))
      return false;
    if (UserWorking.IsUserConnected(qryMain, CurrentUserID, true))
      return false;
    QString hardware;
    SysGetHwProfileGuid(hardware);
    return UserWorking.StartSession(qryLog, CurrentUserID, ComputerName, hardware);
  } catch (...) {
    return false;
  }
}

void TfrmMDI::TerminateProgram()
{
  // Keeps FormCloseQuery from asking whether to close.
  StartupOk = false;
  Terminating = true;
  tmrAutosave->stop();
  tmrServerPing->stop();
  // Queued, so the running handler can return before the application quits.
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Called through the terminating hook, possibly from inside the modal login. SignInUser sees the
// flag when the dialog returns.
void TfrmMDI::SetTerminating()
{
  Terminating = true;
  QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

// Returns true to let the window close. The options are stored before the question, so they are
// kept even when the answer is No.
bool TfrmMDI::FormCloseQuery()
{
  SaveUserOptions();
  if (!StartupOk)
    return true;
  return MsgAskYesNo(TextCloseQuestion);
}

// Returns false to keep the program open. The model is dealt with first, while the queries and the
// connection still work; the clean-up starts once nothing can refuse any more.
bool TfrmMDI::FormClose()
{
  try {
    bool connected = CheckConnection(false);
    // Unsaved edits are not dropped while the repository can still be
    // reached; when it cannot, the user decides.
    if (!connected && OpenModelSession && OpenModelSession->Modified()) {
      // A new connection is tried only for unsaved edits; without them a lost connection doesn't
      // hold up the closing.
      connected = Reconnect();
      if (!connected &&
          !MsgAskYesNo(QStringLiteral("CONFIRMAÇÃO DO SISTEMA\r\n\r\n\r\n") +
                       QStringLiteral("A conexão com a base de dados do ZORV foi interrompida e as alterações do "
                                      "modelo aberto não podem ser salvas.\r\n\r\n") +
                       QStringLiteral("Deseja fechar o aplicativo ZORV e descartar estas alterações?")))
        return false;
    }
    if (connected && CurrentUserID != QStringLiteral("0"))
      ShowStatusMessage(TextLogout + QStringLiteral(" ") + CurrentUserID);
    if (OpenModelSession) {
      // Reached without a connection only if the model has no unsaved edits or the user agreed to
      // drop them.
      if (!connected) {
        OpenModelSession->CloseWithoutSaving();
        OpenModelSession = nullptr;
        CurrentModelWindow = nullptr;
      } else if (!OpenModelSession->SaveAndClose(true)) {
        return false;  // the model stays open, and so does the program
      } else {
        OpenModelSession = nullptr;
        CurrentModelWindow = nullptr;
      }
    }
    Terminating = true;
    tmrAutosave->stop();
    tmrServerPing->stop();
    // Ending the session writes through qryLog, so it must come before the queries are closed.
    if (connected)
      UserWorking.EndSession(qryLog, CurrentUserID);
    LoadedProjects.clear();
    NavigationHistory.clear();
    FreeHiddenModelWindow();
    if (treProcessExplorer)
      treProcessExplorer->clear();
    for (kAdoQuery *q : {&qryMain, &qryAux1, &qryAux2, &qryExclusive, &qryPrintMain, &qryPrintAux, &qryLog,
                         &qryMethod, &qryServerPing})
      q->Close();
    RepositoryConnection.Close();
  } catch (...) {
  }
  return true;
}

void TfrmMDI::actFileExitExecute() { close(); }
