#include "restoredefaultmethodology.h"

#include <exception>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"
#include "seedrulewriters.h"
#include "seedrunner.h"
#include "seedtextwriters.h"
#include "seedtypewriters.h"

namespace {

// The restore runs on the GUI thread and pumps messages between its steps; a
// second one started from there would interleave its DELETEs and
// transactions with the first.
bool g_restoring = false;

class RestoringFlag {
 public:
  RestoringFlag() { g_restoring = true; }
  ~RestoringFlag() { g_restoring = false; }
  RestoringFlag(const RestoringFlag &) = delete;
  RestoringFlag &operator=(const RestoringFlag &) = delete;
};

using SeedStep = bool (*)(kClassZorvDatabase &, kSeedRunner &);

constexpr SeedStep kTableSteps[] = {
    SeedDimensionTypes,         SeedModelTypes,       SeedConnectorTypes,      SeedObjectTypes,
    SeedObjectTypeAlternatives, SeedModelObjectRules, SeedModelConnectorRules,
};

constexpr SeedStep kTextSteps[] = {
    SeedDimensionTypeTexts,
    SeedModelTypeTexts,
    SeedConnectorTypeTexts,
    SeedObjectTypeTexts,
};

// Runs the steps in order; false when any of them failed as a whole (a
// failed read of keys, DELETE or commit) or counted a failed INSERT or UPDATE.
template <std::size_t N>
bool RunSteps(kClassZorvDatabase &db, kSeedRunner &runner, const SeedStep (&steps)[N])
{
  bool ok = true;
  for (SeedStep step : steps) {
    // The counters alone would miss a step that gave up before counting.
    if (!step(db, runner))
      ok = false;
    if (db.SeedInsertFailed + db.SeedUpdateFailed != 0)
      ok = false;
    runner.ProcessMessages();
  }
  return ok;
}

}  // namespace

bool IsRestoringDefaultMethodology() { return g_restoring; }

bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar,
                               kSeedRunner &runner)
{
  if (g_restoring) {
    db.LastError = QStringLiteral("A restauração da metodologia já está em andamento");
    return false;
  }
  RestoringFlag restoring;

  db.SeedLanguage = language;
  StartSeedProgress(db, bar, kSeedProgressMaximum, 0, 0);
  // All or nothing: new type tables never stay beside old rules. Each step's
  // own transaction is a savepoint of this one.
  bool ok = false;
  if (runner.BeginTransaction()) {
    try {
      const bool tablesOk = RunSteps(db, runner, kTableSteps);
      const bool textsOk = RunSteps(db, runner, kTextSteps);
      ok = tablesOk && textsOk;
    } catch (const std::exception &) {
      ok = false;
    }
    if (ok)
      ok = runner.Commit();
    else
      runner.Rollback();
  }
  FinishSeedProgress(db);
  return ok;
}

bool RestoreDefaultMethodology(kClassZorvDatabase &db, unsigned char language, QProgressBar *bar)
{
  kSeedDatabaseRunner runner(db);
  return RestoreDefaultMethodology(db, language, bar, runner);
}
