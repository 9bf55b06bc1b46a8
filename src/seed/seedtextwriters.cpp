/*
 * Writes the descriptions and custom property texts of the default types in the restore's
 * language. Each stage first builds its full list of statements in memory, and RunStatements then
 * sends them through the runner inside one transaction while it keeps the counters and the
 * progress on the database object. The statements are all UPDATEs and add no rows, so the type
 * rows must exist before a stage runs. The one-argument forms create a runner on the database
 * object and pass it to the two-argument forms.
 */
#include "seedtextwriters.h"

#include <QStringList>
#include <exception>
#include <vector>

#include "kclasszorvdatabase.h"
#include "seedprogress.h"
#include "seedrowwriter.h"
#include "seedrunner.h"
#include "seedtexts.h"

namespace {

using TextRows = std::span<const kSeedTypeText> (*)(int);

// A statement text and the values bound to its markers.
struct Statement {
  // An index instead of a copy, as one text serves a whole run of statements that differ only in
  // their values.
  qsizetype Text;  // in Statements::Texts
  QVariantList Values;
};

struct Statements {
  QStringList Texts;  // each built once
  std::vector<Statement> List;
};

// Appends one text and one statement per row, so it can be combined with other texts in the same
// list. Table and key are joined into the SQL as they are and must be fixed identifiers; only the
// description and the code are bound.
void AddDescriptions(Statements &out, TextRows rows, int language, const QString &table, const QString &key)
{
  out.Texts << QStringLiteral("UPDATE ") + table + QStringLiteral(" SET Description = ? WHERE ") + key +
                   QStringLiteral(" = ?");
  // Taken after the append, so it points at the text just added, whatever the list held before.
  const qsizetype text = out.Texts.size() - 1;
  for (const kSeedTypeText &r : rows(language))
    out.List.push_back({text, {SeedTextValue(r.Description), SeedNumberValue(r.Code)}});
}

Statements DescriptionStatements(TextRows rows, int language, const QString &table, const QString &key)
{
  Statements out;
  AddDescriptions(out, rows, language, table, key);
  return out;
}

// "FreeText01Label=?, FreeText01Combo=?, …" for slots 01 to 10, the type
// code last.
QString PropertyText(const QString &kind)
{
  QStringList sets;
  for (int n = 0; n < 10; ++n) {
    // Pads the slot number to two digits to match the column names: n = 0 gives 01 and n = 9 gives
    // 10.
    const QString nn = QStringLiteral("%1").arg(n + 1, 2, 10, QLatin1Char('0'));
    sets << kind + nn + QStringLiteral("Label=?");
    sets << kind + nn + QStringLiteral("Combo=?");
  }
  return QStringLiteral("UPDATE dbObjectType SET ") + sets.join(QStringLiteral(", ")) +
         QStringLiteral(" WHERE ObjectType = ?");
}

// A missing set or slot writes NULL, never an empty text.
QVariantList PropertyValues(const kSeedPropertySet *set, int code)
{
  QVariantList values;
  // Ten slots with a label and a list each, plus the type code: 10 * 2 + 1 = 21, the number of
  // markers in PropertyText. The order must stay the same in both.
  values.reserve(21);
  for (int n = 0; n < 10; ++n) {
    const kSeedPropertySlot slot = set ? set->Slots[n] : kSeedPropertySlot{nullptr, nullptr};
    values << SeedTextValue(slot.Label) << SeedTextValue(slot.Combo);
  }
  values << SeedNumberValue(code);
  return values;
}

// Texts ends up with three entries: index 0 for the descriptions, 1 for the FreeText columns and 2
// for the FreeValue columns. The statements are grouped in that order, so each text is used in one
// unbroken run.
Statements ObjectTypeStatements(int language)
{
  Statements out;
  AddDescriptions(out, SeedObjectTypeTextRows, language, QStringLiteral("dbObjectType"), QStringLiteral("ObjectType"));
  const auto props = SeedObjectTypePropertyRows(language);
  out.Texts << PropertyText(QStringLiteral("FreeText"));
  const qsizetype texts = out.Texts.size() - 1;
  for (const kSeedObjectTypeProperties &p : props)
    out.List.push_back({texts, PropertyValues(p.TextSet, p.ObjectType)});
  out.Texts << PropertyText(QStringLiteral("FreeValue"));
  const qsizetype values = out.Texts.size() - 1;
  for (const kSeedObjectTypeProperties &p : props)
    out.List.push_back({values, PropertyValues(p.ValueSet, p.ObjectType)});
  return out;
}

bool RunStatements(kClassZorvDatabase &db, kSeedRunner &runner, const Statements &statements, bool pumps)
{
  // The row count is set before the transaction starts, so it is filled in even when the start
  // fails.
  db.SeedRowCount = int(statements.List.size());
  db.SeedInserted = 0;
  db.SeedInsertFailed = 0;
  db.SeedUpdated = 0;
  db.SeedUpdateFailed = 0;
  if (!runner.BeginTransaction())
    return false;
  try {
    int pump = 0;
    for (const Statement &s : statements.List) {
      // A failed statement is only counted and the loop goes on. With 10 statements and 1 failure,
      // the other 9 are committed and the result is still false.
      if (runner.Execute(statements.Texts.at(s.Text), s.Values))
        ++db.SeedUpdated;
      else
        ++db.SeedUpdateFailed;
      if (pumps)
        SeedPumpWhenDue(runner, pump);
      StepSeedProgress(db, 1);
    }
    // Returning here skips the Rollback below, which would otherwise hit a transaction around this
    // one. A failed commit and a caught exception both fall through to it.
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
