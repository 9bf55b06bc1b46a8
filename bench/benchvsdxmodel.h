/*
 * Fills a repository with a synthetic diagram through SqlInsertRow: the model row first, then an
 * object and its occurrence per step, then a connector and its occurrence per step. Every value
 * follows from the loop index, so equal counts give equal rows. Identifiers link the rows, which
 * is why connectors come last: they name objects and occurrences inserted before them.
 */
#pragma once
// The model the Visio benchmarks draw and read: one BPMN model of 6,000
// occurrences of eleven kinds in rows and 5,000 connectors between
// neighbours.
#include "adoquery.h"
#include "kdbmidas_functions.h"

namespace benchvsdx {

inline constexpr int kObjects = 6000;
inline constexpr int kConnectors = 5000;

// The model with the given numbers of connectors and occurrences.
inline bool FillModel(kAdoQuery &q, int connectorCount = kConnectors, int objectCount = kObjects)
{
  // Each insert must report exactly one row; any other result leaves the lambda with false at
  // once.
  return SqlInTransaction(q, [&] {
    if (SqlInsertRow(q, "dbModel", {{"ModelID", "MBENCH"}, {"GroupID", "G"}, {"Name", "Bench"}, {"ModelType", 150},
                                    {"ModelLevel", 1}, {"Width", 2000}, {"Height", 2000}, {"FlagOpen", 0}}) != 1)
      return false;
    static const int kinds[] = {10, 194, 191, 154, 151, 160, 172, 180, 15, 11, 80};
    for (int i = 0; i < objectCount; ++i) {
      // A row holds 100 shapes, 200 apart, with rows 150 apart: i = 250 gives kind 15, x = 10035
      // and y = 335.
      const int type = kinds[i % 11], x = 35 + (i % 100) * 200, y = 35 + (i / 100) * 150;
      // Zero-padded to five digits: i = 42 gives occurrence S00042 of object OS00042.
      const QString id = QStringLiteral("S%1").arg(i, 5, 10, QLatin1Char('0'));
      if (SqlInsertRow(q, "dbObject", {{"ObjectID", QString(QStringLiteral("O") + id)}, {"GroupID", "G"},
                                       {"Name", QString(QStringLiteral("Atividade ") + id)}, {"ObjectType", type},
                                       {"Subtype", 0}, {"FlagOpen", 0}}) != 1 ||
          SqlInsertRow(q, "dbObjectOcc", {{"ObjectOccID", id}, {"ObjectID", QString(QStringLiteral("O") + id)},
                                          {"ModelID", "MBENCH"}, {"PositionX", x}, {"PositionY", y}, {"SizeX", 128},
                                          {"SizeY", 112}, {"Color", 0x99FF66}, {"ZOrder", i}, {"FlagOpen", 0}}) != 1)
        return false;
    }
    for (int i = 0; i < connectorCount; ++i) {
      const QString id = QStringLiteral("X%1").arg(i, 5, 10, QLatin1Char('0'));
      // The modulus keeps the destination, one past the origin, within the inserted objects, so
      // connectors need an objectCount of at least 2. With 3 objects, connectors 0, 1 and 2 join
      // 0-1, 1-2 and 0-1 again.
      const QString from = QStringLiteral("S%1").arg(i % (objectCount - 1), 5, 10, QLatin1Char('0'));
      const QString to = QStringLiteral("S%1").arg(1 + i % (objectCount - 1), 5, 10, QLatin1Char('0'));
      if (SqlInsertRow(q, "dbConnector", {{"ConnectorID", QString(QStringLiteral("C") + id)}, {"GroupID", "G"},
                                          {"ConnectorType", 3}, {"Name", id},
                                          {"ObjectIDOrigin", QString(QStringLiteral("O") + from)},
                                          {"ObjectIDDestiny", QString(QStringLiteral("O") + to)}, {"FlagOpen", 0}}) != 1 ||
          SqlInsertRow(q, "dbConnectorOcc",
                       {{"ConnectorOccID", id}, {"ConnectorID", QString(QStringLiteral("C") + id)}, {"ModelID", "MBENCH"},
                        {"ObjectOccIDOrigin", from}, {"ObjectOccIDDestiny", to}, {"DockOrigin", 13},
                        {"DockDestiny", 10}, {"QuantPoints", 2}, {"Point1X", 0}, {"Point1Y", 0}, {"Point2X", 0},
                        {"Point2Y", 0}, {"BreakX", 0}, {"BreakY", 0}, {"FlagOpen", 0}}) != 1)
        return false;
    }
    return true;
  });
}

}  // namespace benchvsdx
