#pragma once
// Another program on the same repository takes the open model over once
// the editor's claim has gone stale, as a colleague's would.
#include <QDateTime>
#include <QString>

#include "../seed/defaultrepositoryfixture.h"
#include "adoquery.h"
#include "clock.h"
#include "kmodelopener.h"

namespace lostclaim {

// The editor opens the model at this time; the colleague comes later.
inline const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));

inline void StartTheClock()
{
  SetClockSource([] { return kNow; });
}

// Claims the model for "bruno" on a connection of its own and moves the
// clock past his claim; false, with the reason, when he could not take it.
inline bool ColleagueTakesTheModel(const QString &repositoryPath, bool sqlite, const QString &modelId,
                                   QString &error)
{
  kAdoConnectionParams p = defaultrepo::SqliteParams(repositoryPath);
  if (!sqlite && !defaultrepo::MariaDbParams(repositoryPath, p)) {
    error = QStringLiteral("no MariaDB parameters");
    return false;
  }
  const QDateTime later = kNow.addSecs(kModelOpener::kStaleLockSeconds + 80);
  bool taken = false;
  {
    kAdoConnection other(QStringLiteral("lost-claim-colleague"));
    if (!other.Open(p, &error))
      return false;
    kAdoQuery q(&other);
    taken = kModelOpener::ClaimModelLock(q, modelId, QStringLiteral("bruno"), QStringLiteral("pc-bruno"), later);
    q.Close();
    other.Close();
  }
  SetClockSource([later] { return later.addSecs(3); });
  if (!taken)
    error = QStringLiteral("the claim was not taken");
  return taken;
}

}  // namespace lostclaim
