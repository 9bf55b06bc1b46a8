// The editor's claim on its model. It is refreshed and checked in one
// statement inside every save, so that two programs never both write one
// model: a claim another user took over (a stale one) or "Desbloquear
// modelo" released is noticed at the next tick or save, and the window then
// writes nothing more.
#include "adoquery.h"
#include "clock.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_messages.h"

int RefreshModelClaim(TfrmModel &window, kAdoQuery &query)
{
  kModelHost &host = window.Host();
  const QString user = host.ChangeUserName();
  return SqlExecute(query,
                    QStringLiteral("UPDATE dbModel SET LastChangeUser = ?, LastChangeMachine = ?, LastChangeDate = ? "
                                   "WHERE ModelID = ? AND FlagOpen = 1 AND LastChangeUser = ?"),
                    {user, host.ComputerName(), ClockNow(), window.ModelID(), user});
}

void ModelClaimLost(TfrmModel &window)
{
  window.Editable = false;
  kModelHost &host = window.Host();
  const QString &ModelName = window.ModelName;
  QString text;
  kAdoQuery q(window.Connection());
  const bool read = SqlOpenQuery(q, QStringLiteral("SELECT FlagOpen, LastChangeUser FROM dbModel WHERE ModelID = ?"),
                                 {window.ModelID()});
  const QString tail = QString::fromUtf8(
      " \r\n \r\n A janela passa a ser somente para leitura. As alterações ainda não salvas continuam na tela, "
      "mas não foram gravadas. ");
  if (!read) {
    text = QString::fromUtf8(" RESERVA DO MODELO \r\n \r\n Não foi possível confirmar a reserva do modelo ") +
           ModelName + QStringLiteral(".") + tail;
  } else if (q.Eof()) {
    text = QString::fromUtf8(" MODELO APAGADO \r\n \r\n O modelo ") + ModelName +
           QString::fromUtf8(" foi apagado por outro usuário.") + tail;
  } else {
    const QString holder = q.Field(1).toString();
    if (q.Field(0).toInt() == 1 && !holder.isEmpty() && holder != host.ChangeUserName())
      text = QString::fromUtf8(" MODELO EM USO \r\n \r\n O modelo ") + ModelName +
             QString::fromUtf8(" passou a ser editado por ") + holder + QStringLiteral(".") + tail;
    else
      text = QString::fromUtf8(" MODELO DESBLOQUEADO \r\n \r\n O modelo ") + ModelName +
             QString::fromUtf8(" foi desbloqueado por outro usuário.") + tail;
  }
  q.Close();
  // The main window's commands and palette follow the window's state.
  host.SetPaletteEnabled(false);
  host.UpdateActionStates();
  host.ShowStatusMessage(QString::fromUtf8(" Modelo somente para leitura: ") + ModelName);
  MsgShowWarning(text);
}

namespace {

// The window whose claim an enclosing transaction refreshed: its row stays
// locked until that transaction ends, so the commands run inside it (each
// element of an import or a template) refresh nothing more.
thread_local const TfrmModel *claimHeldBy = nullptr;

struct ClaimHeld {
  explicit ClaimHeld(const TfrmModel &window) : outer(claimHeldBy) { claimHeldBy = &window; }
  ~ClaimHeld() { claimHeldBy = outer; }
  const TfrmModel *outer;
};

}  // namespace

bool RunClaimedModelTransaction(TfrmModel &window, kAdoQuery &query, const std::function<bool()> &work)
{
  if (!window.Editable)
    return false;
  if (claimHeldBy == &window)
    return RunModelTransaction(query, work);
  int held = -1;
  const bool ok = RunModelTransaction(query, [&] {
    held = RefreshModelClaim(window, query);
    if (held != 1)
      return false;
    const ClaimHeld inside(window);
    return work();
  });
  if (held == 0)
    ModelClaimLost(window);
  return ok;
}

bool InsertClaimedRows(TfrmModel &window, kAdoQuery &query, kDeferredInserts *queue, const SqlNewRows &rows)
{
  if (queue)
    return SqlInsertNewRows(query, queue, rows);
  return RunClaimedModelTransaction(window, query, [&] { return SqlInsertNewRows(query, nullptr, rows); });
}

bool TfrmModel::TouchLastChange()
{
  // A read-only window never stamps the model.
  if (!Editable)
    return true;
  kAdoQuery q(connection_);
  int held = -1;
  const bool ok = RunModelTransaction(q, [&] {
    held = RefreshModelClaim(*this, q);
    return held == 1;
  });
  if (held == 0)
    ModelClaimLost(*this);
  return ok;
}
