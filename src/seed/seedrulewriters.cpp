/*
 * Turns the constant rule rows into table descriptions and passes them to the shared row writer,
 * which does the deleting, inserting, counting and committing. Values are bound by position, so
 * each row must list them in the order of Columns, keys first.
 */
#include "seedrulewriters.h"

#include "kclasszorvdatabase.h"
#include "seeddata.h"
#include "seedrowwriter.h"
#include "seedrunner.h"

namespace {

QVariant Num(int value) { return SeedNumberValue(value); }

// Type codes in the rule rows use 0 for none.
QVariant CodeOrNull(int value) { return value == 0 ? QVariant(QMetaType::fromType<int>()) : SeedNumberValue(value); }

kSeedRowTable ModelObjectTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbModelObject");
  t.Columns = {QStringLiteral("ModelType"),        QStringLiteral("ListPosition"),
               QStringLiteral("ObjectType"),       QStringLiteral("ObjOccType"),
               QStringLiteral("AvailableOnToolbar"), QStringLiteral("CanCreateObjectDef")};
  // Adds SubLevelType1, SublevelWithOcc1 and so on up to 5, giving 16 columns; the row loop below
  // appends its values in the same pairs.
  for (int n = 1; n <= 5; ++n)
    t.Columns << QStringLiteral("SubLevelType%1").arg(n) << QStringLiteral("SublevelWithOcc%1").arg(n);
  // The table is emptied first, so a key is found only if an earlier seed row had it; that later
  // row then updates the first instead of adding another.
  t.KeyCount = 3;
  t.EmptiesFirst = true;
  t.PumpsMessages = true;
  const auto rows = SeedModelObjectRows();
  t.Rows.reserve(rows.size());
  for (const kSeedModelObject &r : rows) {
    QVariantList row{Num(r.ModelType),          Num(r.ListPosition),        Num(r.ObjectType),
                    CodeOrNull(r.ObjOccType), Num(r.AvailableOnToolbar), Num(r.CanCreateObjectDef)};
    for (const kSeedSubLevel &s : r.SubLevels)
      row << CodeOrNull(s.SubLevelType) << Num(s.SublevelWithOcc);
    t.Rows.push_back(std::move(row));
  }
  return t;
}

kSeedRowTable ModelConnectorTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbModelConnector");
  t.Columns = {QStringLiteral("ModelType"), QStringLiteral("ObjectTypeOrigin"), QStringLiteral("ObjectTypeDestiny"),
               QStringLiteral("ConnectorType"), QStringLiteral("ComboPosition")};
  // ComboPosition stays outside the key, so a repeated combination overwrites its position.
  t.KeyCount = 4;
  t.EmptiesFirst = true;
  t.PumpsMessages = true;
  const auto rows = SeedModelConnectorRows();
  t.Rows.reserve(rows.size());
  for (const kSeedModelConnector &r : rows)
    t.Rows.push_back({Num(r.ModelType), Num(r.ObjectTypeOrigin), Num(r.ObjectTypeDestiny), Num(r.ConnectorType),
                      Num(r.ComboPosition)});
  return t;
}

}  // namespace

bool SeedModelObjectRules(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, ModelObjectTable());
}

bool SeedModelObjectRules(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedModelObjectRules(db, runner);
}

bool SeedModelConnectorRules(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, ModelConnectorTable());
}

bool SeedModelConnectorRules(kClassZorvDatabase &db)
{
  // The runner lives only for this call, long enough for the whole transaction.
  kSeedDatabaseRunner runner(db);
  return SeedModelConnectorRules(db, runner);
}
