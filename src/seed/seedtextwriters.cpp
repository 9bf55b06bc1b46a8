#include "seedtextwriters.h"

#include <QStringList>
#include <exception>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"
#include "seedrowwriter.h"
#include "seedrunner.h"
#include "seedtexts.h"

namespace {

using TextRows = std::span<const kSeedTypeText> (*)(int);

QStringList DescriptionStatements(TextRows rows, int language, const QString &table, const QString &key)
{
  QStringList out;
  for (const kSeedTypeText &r : rows(language))
    out << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Description = ") +
               SeedTextLiteral(r.Description) + QStringLiteral(" WHERE ") + key + QStringLiteral(" = ") +
               QString::number(r.Code);
  return out;
}

// "FreeText01Label='…', FreeText01Combo=NULL, …" for slots 01 to 10; a
// missing set or slot writes NULL, never an empty text.
QString PropertyStatement(const QString &kind, const kSeedPropertySet *set, int code)
{
  QStringList sets;
  for (int n = 0; n < 10; ++n) {
    const QString nn = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    const kSeedPropertySlot slot = set ? set->Slots[n] : kSeedPropertySlot{nullptr, nullptr};
    sets << kind + nn + QStringLiteral("Label=") + SeedTextLiteral(slot.Label);
    sets << kind + nn + QStringLiteral("Combo=") + SeedTextLiteral(slot.Combo);
  }
  return QStringLiteral("UPDATE dbObjectType SET ") + sets.join(QStringLiteral(", ")) +
         QStringLiteral(" WHERE ObjectType = ") + QString::number(code);
}

QStringList ObjectTypeStatements(int language)
{
  QStringList out = DescriptionStatements(SeedObjectTypeTextRows, language, QStringLiteral("dbObjectType"),
                                          QStringLiteral("ObjectType"));
  const auto props = SeedObjectTypePropertyRows(language);
  for (const kSeedObjectTypeProperties &p : props)
    out << PropertyStatement(QStringLiteral("FreeText"), p.TextSet, p.ObjectType);
  for (const kSeedObjectTypeProperties &p : props)
    out << PropertyStatement(QStringLiteral("FreeValue"), p.ValueSet, p.ObjectType);
  return out;
}

bool RunStatements(kClassZorvDatabase &db, kSeedRunner &runner, const QStringList &statements, bool pumps)
{
  db.SeedRowCount = int(statements.size());
  db.SeedInserted = 0;
  db.SeedInsertFailed = 0;
  db.SeedUpdated = 0;
  db.SeedUpdateFailed = 0;
  if (!runner.BeginTransaction())
    return false;
  try {
    int pump = 0;
    for (const QString &sql : statements) {
      if (runner.Execute(sql))
        ++db.SeedUpdated;
      else
        ++db.SeedUpdateFailed;
      if (pumps)
        SeedPumpWhenDue(runner, pump);
      StepSeedProgress(db, 1);
    }
    if (runner.Commit())
      return db.SeedUpdated == db.SeedRowCount;
  } catch (const std::exception &) {
  }
  runner.Rollback();
  return false;
}

}  // namespace

bool SeedDimensionTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return RunStatements(db, runner,
                       DescriptionStatements(SeedDimensionTypeTextRows, db.SeedLanguage,
                                             QStringLiteral("dbDimensionType"), QStringLiteral("DimensionType")),
                       false);
}

bool SeedDimensionTypeTexts(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedDimensionTypeTexts(db, runner);
}

bool SeedModelTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return RunStatements(db, runner,
                       DescriptionStatements(SeedModelTypeTextRows, db.SeedLanguage, QStringLiteral("dbModelType"),
                                             QStringLiteral("ModelType")),
                       false);
}

bool SeedModelTypeTexts(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedModelTypeTexts(db, runner);
}

bool SeedConnectorTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return RunStatements(db, runner,
                       DescriptionStatements(SeedConnectorTypeTextRows, db.SeedLanguage,
                                             QStringLiteral("dbConnectorType"), QStringLiteral("ConnectorType")),
                       false);
}

bool SeedConnectorTypeTexts(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedConnectorTypeTexts(db, runner);
}

bool SeedObjectTypeTexts(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return RunStatements(db, runner, ObjectTypeStatements(db.SeedLanguage), true);
}

bool SeedObjectTypeTexts(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedObjectTypeTexts(db, runner);
}
