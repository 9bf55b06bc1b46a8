/*
 * Fills a repository with a model of predictable shape, so that runs of the same size work on the
 * same layout under fresh ids. The methodology is restored and its types loaded into the caller's
 * object first; then the model row, the objects and the connectors are written in that order. The
 * occurrence ids gathered while writing objects are what the connectors are attached to.
 */
#pragma once
// The large model of the model benchmarks: 6000 objects of six types on a
// grid and 5000 connectors between neighbours (or as many as asked), in one
// transaction, on the default methodology (restored first).
#include <QUuid>
#include <vector>

#include "benchrepository.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "modeltransaction.h"
#include "restoredefaultmethodology.h"

namespace benchmodel {

inline QString Id(const char *kind) { return QLatin1String(kind) + QUuid::createUuid().toString().toUpper(); }

// An empty text when the model was written; else what failed.
inline QString FillBigModel(benchrepo::Repo &repo, kClassMethodology &methodology, const QString &modelId,
                            int objectCount = 6000, int connectorCount = 5000)
{
  kAdoQuery &q = repo.query;
  if (!RestoreDefaultMethodology(repo.db, 0, nullptr))
    return QStringLiteral("restore failed");
  methodology.LoadModelTypes(q);
  methodology.LoadObjectTypes(q);
  methodology.LoadConnectorTypes(q);
  const unsigned char types[] = {11, 13, 20, 191, 30, 52};
  std::vector<QString> occs;
  const QString user = QStringLiteral("bench"), machine = QStringLiteral("bench-pc");
  // The first call that fails ends the work with false; the update must also report exactly one
  // row, the model just created.
  const bool ok = RunModelTransaction(q, [&] {
    if (!DbCreateModelRow(q, modelId, QStringLiteral("G-bench"), QStringLiteral("0"), QStringLiteral("Grande"), 233,
                          1, QString(), user, machine) ||
        SqlUpdateRows(q, QStringLiteral("dbModel"), {{QStringLiteral("Bench1Value"), 100}},
                      {QStringLiteral("ModelID = ?"), {modelId}}) != 1)
      return false;
    // Rows hold 100 objects: number 250 falls in column 50 of row 2, at x 12900 and y 484.
    for (int i = 0; i < objectCount; ++i) {
      const QString obj = Id("O"), occ = Id("S");
      const unsigned char t = types[i % 6];
      if (!DbCreateObjectRow(q, obj, QStringLiteral("G-bench"), QStringLiteral("Atividade %1\r\nde teste").arg(i), t,
                             QString(), QString(), user, machine, 0) ||
          !DbCreateObjectOccRow(q, occ, t, obj, modelId, 100 + (i % 100) * 256, 100 + (i / 100) * 192, 192, 112, 0,
                                -1, -1, -1, user, machine, 0, 0))
        return false;
      // The index here equals the object's number, which the connector loop relies on.
      occs.push_back(occ);
    }
    for (int i = 0; i < connectorCount; ++i) {
      const QString cxn = Id("C"), occ = Id("D");
      // Adding i / 99 skips each row's last object, so no connector wraps to the next row: i = 98
      // joins 98 to 99, i = 99 joins 100 to 101. Nothing checks the index, so 6000 objects allow
      // at most 5940 connectors.
      const int a = i + i / 99, b = a + 1;
      if (!DbCreateConnectorRow(q, cxn, QStringLiteral("G-bench"), QString(), 51, QString(), QString(), user,
                                machine) ||
          !DbCreateConnectorOccRow(q, occ, cxn, modelId, occs[a], occs[b], 50, 13, 10))
        return false;
    }
    return true;
  });
  return ok ? QString() : QStringLiteral("filling failed: ") + q.LastError();
}

}  // namespace benchmodel
