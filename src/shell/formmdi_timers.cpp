// The repository connection, the keep-alive and autosave tick, and the
// recovery of a lost connection.
#include "formmdi.h"

#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include "kdbmidas_functions.h"
#include "autosavestep.h"
#include "repositorysettings.h"
#include "zodov_functions_system.h"
#include "zodov_functions_messages.h"

bool TfrmMDI::CreateRuntimeConnection()
{
  // One named connection serves the nine queries; reopening it under the
  // same name keeps them bound, so only what it held is dropped here.
  try {
    for (kAdoQuery *q : {&qryMain, &qryAux1, &qryAux2, &qryExclusive, &qryPrintMain, &qryPrintAux, &qryLog,
                         &qryMethod, &qryServerPing})
      q->Close();
    RepositoryConnection.Close();
    return true;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::RebindQueries()
{
  for (kAdoQuery *q : {&qryMain, &qryAux1, &qryAux2, &qryExclusive, &qryPrintMain, &qryPrintAux, &qryLog,
                       &qryMethod, &qryServerPing}) {
    q->SetConnection(&RepositoryConnection);
    q->SetSql(QStringLiteral("SELECT COUNT(*) FROM dbDatabase"));
    if (!q->Open())
      return false;
    q->Close();
  }
  return true;
}

bool TfrmMDI::PingServer(kAdoQuery &query)
{
  // Switched off: reports success without touching the database.
  Q_UNUSED(query);
  return true;
}

bool TfrmMDI::Reconnect()
{
  try {
    if (!CreateRuntimeConnection())
      return false;
    // As at start-up: the stored settings, the driver's options and the
    // session statements of the connection's kind.
    ZorvDatabase.AdoNative.Connection = &RepositoryConnection;
    const bool opened = ZorvDatabase.AdoNative.Connect(false);
    if (opened && RepositoryConnection.Connected() && RebindQueries() && PingServer(qryServerPing)) {
      if (ServerPingEnabled()) tmrServerPing->start(); else tmrServerPing->stop();
      if (services_.RunTimers)
        tmrAutosave->start();
      return true;
    }
    RepositoryConnection.Close();
    return false;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::HandleConnectionLoss()
{
  try {
    tmrServerPing->stop();
    tmrAutosave->stop();
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (attempt > 0) {
        if (services_.Wait) {
          services_.Wait(1000);
        } else {
          // The window keeps painting while it waits; the user's input waits.
          QEventLoop loop;
          QTimer::singleShot(1000, &loop, &QEventLoop::quit);
          loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
      }
      if (Reconnect())
        return true;
    }
    const QString question = QStringLiteral("Sua conexão com a base de dados do ZORV foi interrompida.") +
                             QStringLiteral("\r\n\r\n\r\n") +
                             QStringLiteral("Por favor escolha qual ação será realizada a seguir:") +
                             QStringLiteral("\r\n\r\n") + QStringLiteral("Botão SIM para tentar restabelecer a conexão.") +
                             QStringLiteral("\r\n\r\n") + QStringLiteral("Botão NÃO para encerrar o aplicativo ZORV.   ") +
                             QStringLiteral("\r\n");
    for (;;) {
      if (!MsgAskYesNo(question)) {
        TerminateProgram();
        return false;
      }
      if (Reconnect())
        return true;
    }
  } catch (...) {
    return false;
  }
}

void TfrmMDI::tmrServerPingTimer()
{
  if (!PingServer(qryServerPing))
    HandleConnectionLoss();
}

void TfrmMDI::tmrAutosaveTimer()
{
  if (CurrentUserID.size() <= 2)
    return;
  if (UserWorking.KeepAlive(qryLog, CurrentUserID)) {
    AutosaveModel();
    return;
  }
  // No session row changed. When the connection still answers, another
  // program swept the row as stale: the session starts again and the
  // autosave goes on (otherwise it would stop for good).
  if (SqlProbeConnection(RepositoryConnection, qryServerPing, false)) {
    QString hardware;
    SysGetHwProfileGuid(hardware);
    if (UserWorking.StartSession(qryLog, CurrentUserID, ComputerName, hardware)) {
      AutosaveModel();
      return;
    }
  }
  if (HandleConnectionLoss())
    AutosaveModel();
}

bool TfrmMDI::AutosaveModel()
{
  try {
    const kAutosaveStep step = RunAutosaveStep(OpenModelSession);
    return step == kAutosaveStep::Saved || step == kAutosaveStep::Stamped;
  } catch (...) {
    return false;
  }
}

bool TfrmMDI::CheckConnection(bool reconnect)
{
  return SqlProbeConnection(RepositoryConnection, qryExclusive, reconnect);
}

bool TfrmMDI::ConnectRepository()
{
  try {
    QString status;
    ZorvDatabase.Connect(static_cast<unsigned char>(RepositoryStartTypeCode()), status);
    return RepositoryConnection.Connected();
  } catch (...) {
    return false;
  }
}

void TfrmMDI::actModelSaveExecute()
{
  if (!CurrentModelWindow && !OpenModelSession)
    return;
  ReturnToEditMode();
  if (OpenModelSession && !OpenModelSession->SaveAndClose(false))
    ShowStatus(QStringLiteral(" Modelo não pôde ser salvo: ") + OpenModelName());
  UpdateActionStates();
  ShowActionHint(qobject_cast<QAction *>(sender()));
}

void TfrmMDI::actMzorvUnlockModelExecute()
{
  if (!CurrentModelWindow)
    return;
  try {
    const QString id = CurrentExplorerModelID();
    if (id.isEmpty())
      return;
    // This window's own claim is released by the close that reopening
    // makes: clearing it first would leave the window's save unclaimed.
    const bool ownClaim = CurrentModelWindow->ModelID() == id && CurrentModelWindow->Editable;
    if (!ownClaim)
      SqlUpdateRows(qryMain, QStringLiteral("dbModel"), {{QStringLiteral("FlagOpen"), 0}},
                    {QStringLiteral("ModelID = ?"), {id}});
    OpenModel(id, false);
    UpdateActionStates();
    ShowActionHint(actMzorvUnlockModel);
  } catch (...) {
  }
}
