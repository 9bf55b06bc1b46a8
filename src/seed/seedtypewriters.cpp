/*
 * Writes the default rows of the dimension, model, connector and object type tables and of the
 * object type alternatives. Each table function turns its seed data into a kSeedRowTable, which
 * holds the table name, the columns, the rows and a few options, and SeedWriteRows carries it out
 * through the runner. The table is complete before SeedWriteRows is called, so nothing is sent
 * while it is being built. The one-argument forms only add a runner on the database object.
 */
#include "seedtypewriters.h"

#include "kclasszorvdatabase.h"
#include "seeddata.h"
#include "seedrowwriter.h"
#include "seedrunner.h"

namespace {

// Shortens the row lists below and makes every number in them pass through the same conversion.
QVariant NumValue(int value) { return SeedNumberValue(value); }

// " FreeText01Label = NULL,FreeText01Combo = NULL,FreeValue01Label = NULL,
// FreeValue01Combo = NULL" per slot, slots joined by ","; the type code bound.
QString ClearingUpdateText()
{
  // Built on the first call and then reused, since the list is long and does not change: 30 slots
  // with 4 columns each make 120 assignments.
  static const QString sets = [] {
    QStringList groups;
    for (int n = 1; n <= 40; ++n) {
      // Leaves out slots 11 to 20, so the loop yields 01 to 10 and 21 to 40.
      if (n > 10 && n < 21)
        continue;
      // Two digits, to match the column names: 1 becomes 01 and 21 stays 21.
      const QString nn = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
      groups << QStringLiteral(" FreeText") + nn + QStringLiteral("Label = NULL,FreeText") + nn +
                   QStringLiteral("Combo = NULL,FreeValue") + nn + QStringLiteral("Label = NULL,FreeValue") +
                   nn + QStringLiteral("Combo = NULL");
    }
    return groups.join(QLatin1Char(','));
  }();
  // The type code is the only marker, so one text serves every object type.
  return QStringLiteral("UPDATE dbObjectType SET ") + sets + QStringLiteral(" WHERE ObjectType = ?");
}

// The values of a row are matched to Columns by position alone. A column that is added or moved
// here needs the same change in the push_back below, and this holds for the other table functions
// too.
kSeedRowTable DimensionTypeTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbDimensionType");
  t.Columns = {QStringLiteral("DimensionType"), QStringLiteral("Description"), QStringLiteral("ListPosition")};
  for (const kSeedDimensionType &r : SeedDimensionTypeRows())
    t.Rows.push_back({NumValue(r.DimensionType), SeedTextValue(r.Description), NumValue(r.ListPosition)});
  return t;
}

kSeedRowTable ModelTypeTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbModelType");
  t.Columns = {QStringLiteral("ModelType"), QStringLiteral("Description"), QStringLiteral("AvailableSinceLevelOne"),
               QStringLiteral("AutoHeader"), QStringLiteral("ListPosition")};
  for (const kSeedModelType &r : SeedModelTypeRows())
    t.Rows.push_back({NumValue(r.ModelType), SeedTextValue(r.Description), NumValue(r.AvailableSinceLevelOne),
                      NumValue(r.AutoHeader), NumValue(r.ListPosition)});
  return t;
}

kSeedRowTable ConnectorTypeTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbConnectorType");
  t.Columns = {QStringLiteral("ConnectorType"), QStringLiteral("Description"), QStringLiteral("LineStyle"),
               QStringLiteral("ArrowOrigin"), QStringLiteral("ArrowDestiny")};
  // Lets the runner process messages between rows, so windows can repaint during the longer
  // tables; the dimension and model tables leave this at its default.
  t.PumpsMessages = true;
  for (const kSeedConnectorType &r : SeedConnectorTypeRows())
    t.Rows.push_back({NumValue(r.ConnectorType), SeedTextValue(r.Description), NumValue(r.LineStyle), NumValue(r.ArrowOrigin),
                      NumValue(r.ArrowDestiny)});
  return t;
}

kSeedRowTable ObjectTypeTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbObjectType");
  // Nineteen columns, so each row below must supply nineteen values in this order. The two stencil
  // names are texts, which is why they go through SeedTextValue in the middle of the numbers.
  t.Columns = {QStringLiteral("ObjectType"),     QStringLiteral("Description"),
               QStringLiteral("SizeX"),          QStringLiteral("SizeY"),
               QStringLiteral("ColorR"),         QStringLiteral("ColorG"),
               QStringLiteral("ColorB"),         QStringLiteral("NameUniqueness"),
               QStringLiteral("NameAutobreak"),  QStringLiteral("DrawShadow"),
               QStringLiteral("Draw3D"),         QStringLiteral("DimensionType"),
               QStringLiteral("ListPosition"),   QStringLiteral("VisioStencilName"),
               QStringLiteral("VisioStencilAlternative"), QStringLiteral("TabExecution"),
               QStringLiteral("TabTimes"),       QStringLiteral("TabCosts"),
               QStringLiteral("TabLinks")};
  t.PumpsMessages = true;
  // Clears the custom property labels and lists of a type that was already in the table. The text
  // stage fills slots 01 to 10 again, so it has to run after this writer; running this writer
  // again later would empty them once more.
  t.AfterUpdate = ClearingUpdateText();
  for (const kSeedObjectType &r : SeedObjectTypeRows())
    t.Rows.push_back({NumValue(r.ObjectType), SeedTextValue(r.Description), NumValue(r.SizeX), NumValue(r.SizeY), NumValue(r.ColorR),
                      NumValue(r.ColorG), NumValue(r.ColorB), NumValue(r.NameUniqueness), NumValue(r.NameAutobreak), NumValue(r.DrawShadow),
                      NumValue(r.Draw3D), NumValue(r.DimensionType), NumValue(r.ListPosition),
                      SeedTextValue(r.VisioStencilName), SeedTextValue(r.VisioStencilAlternative),
                      NumValue(r.TabExecution), NumValue(r.TabTimes), NumValue(r.TabCosts), NumValue(r.TabLinks)});
  return t;
}

kSeedRowTable AlternativeTable()
{
  kSeedRowTable t;
  t.Table = QStringLiteral("dbObjectTypeAlternative");
  t.Columns = {QStringLiteral("ObjectType"), QStringLiteral("ObjectTypeAlternative"), QStringLiteral("ListPosition")};
  // A row is identified by the pair of object type and alternative, the first two columns, because
  // one object type can have several alternatives.
  t.KeyCount = 2;
  // Emptying the table first removes pairs that are not among the defaults, which updating by key
  // alone would leave behind.
  t.EmptiesFirst = true;
  t.PumpsMessages = true;
  for (const kSeedObjectTypeAlternative &r : SeedObjectTypeAlternativeRows())
    t.Rows.push_back({NumValue(r.ObjectType), NumValue(r.ObjectTypeAlternative), NumValue(r.ListPosition)});
  return t;
}

}  // namespace

// Passing the runner in lets a caller supply its own; the form below uses one that lives only for
// the call and rolls back whatever is still open when it goes.
bool SeedDimensionTypes(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, DimensionTypeTable());
}

bool SeedDimensionTypes(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedDimensionTypes(db, runner);
}

bool SeedModelTypes(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, ModelTypeTable());
}

bool SeedModelTypes(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedModelTypes(db, runner);
}

bool SeedConnectorTypes(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, ConnectorTypeTable());
}

bool SeedConnectorTypes(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedConnectorTypes(db, runner);
}

bool SeedObjectTypes(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, ObjectTypeTable());
}

bool SeedObjectTypes(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedObjectTypes(db, runner);
}

bool SeedObjectTypeAlternatives(kClassZorvDatabase &db, kSeedRunner &runner)
{
  return SeedWriteRows(db, runner, AlternativeTable());
}

bool SeedObjectTypeAlternatives(kClassZorvDatabase &db)
{
  kSeedDatabaseRunner runner(db);
  return SeedObjectTypeAlternatives(db, runner);
}
