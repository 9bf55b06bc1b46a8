/*
 * Copies the compiled-in seed rows into the database by way of prepared INSERT statements, then
 * writes the property labels onto the object types with UPDATEs. FillDefaultMethodology owns the
 * transaction and walks the seed tables in turn, passing rows to an Inserter that keeps one
 * prepared statement for each table and column list. A single ok flag ties the steps together:
 * after the first failure nothing more is executed, and the transaction is rolled back at the end.
 * The labels come last because they change dbObjectType rows that must already be there.
 */
#pragma once
// Test and benchmark helper: fills the seven methodology tables of an empty
// repository with the default methodology's rows, in one transaction, with
// bound values. The program's own seed writers are separate; this only
// gives the methodology loaders realistic data.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <map>

#include "seeddata.h"
#include "seedtexts.h"

namespace seedfill {

// Runs single-row INSERTs and reuses their prepared statements, which matters because some tables
// get thousands of rows of the same shape. It neither begins nor ends a transaction; the caller
// does that.
class Inserter {
 public:
  explicit Inserter(QSqlDatabase db) : db_(db) {}

  // Values are matched to columns by position alone, so both lists must have the same order and
  // length. On failure it returns false and keeps the table name with the driver's message for
  // error().
  bool Insert(const QString &table, const QStringList &columns, const QVariantList &values)
  {
    QSqlQuery &q = Prepared(table, columns);
    // A reused statement still holds the previous row's values, so each position is bound again
    // before exec.
    for (int i = 0; i < values.size(); ++i)
      q.bindValue(i, values[i]);
    if (q.exec())
      return true;
    error_ = table + QStringLiteral(": ") + q.lastError().text();
    return false;
  }
  const QString &error() const { return error_; }

 private:
  // Returns the statement for this table and column list, preparing it on first use. The reference
  // stays good while other statements are added, since std::map does not move its elements.
  QSqlQuery &Prepared(const QString &table, const QStringList &columns)
  {
    // The columns are part of the key because the SQL text depends on them, as in
    // "dbObjectTypeAlternative|ObjectType,ObjectTypeAlternative,ListPosition". The same columns in
    // another order would get a statement of their own.
    const QString key = table + QLatin1Char('|') + columns.join(QLatin1Char(','));
    auto it = prepared_.find(key);
    if (it == prepared_.end()) {
      QStringList marks;
      for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
      it = prepared_.emplace(key, QSqlQuery(db_)).first;
      // Three columns give "VALUES (?,?,?)". The result of prepare is not looked at here; a
      // statement that could not be prepared shows up when Insert executes it.
      it->second.prepare(QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") +
                         columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                         marks.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return it->second;
  }

  QSqlDatabase db_;
  std::map<QString, QSqlQuery> prepared_;
  QString error_;
};

// The seed data writes "no code" as 0, while the table holds NULL there: 0 becomes a NULL of
// integer type and 150 stays 150.
inline QVariant CodeOrNull(int code)
{
  return code > 0 ? QVariant(code) : QVariant(QMetaType(QMetaType::Int));
}

// Only a null pointer becomes NULL; other text is read as UTF-8, which the accented Portuguese
// texts need.
inline QVariant TextOrNull(const char *text)
{
  return text ? QVariant(QString::fromUtf8(text)) : QVariant(QMetaType(QMetaType::QString));
}

// Pads with a zero for column names such as FreeText01Label: 1 gives "01" and 10 gives "10".
inline QString TwoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// True when every row went in; otherwise the transaction is rolled back and
// *error tells the first failure.
inline bool FillDefaultMethodology(QSqlDatabase db, QString *error = nullptr)
{
  if (!db.transaction()) {
    if (error)
      *error = db.lastError().text();
    return false;
  }
  bool ok = true;
  {
    // The Inserter lives in this inner block so that its prepared statements are destroyed before
    // the commit or rollback below.
    Inserter in(db);
    // Testing ok first in this and the following loops skips the insert once one has failed, so
    // the Inserter's message remains that of the first failure.
    for (const auto &r : SeedDimensionTypeRows())
      ok = ok && in.Insert(QStringLiteral("dbDimensionType"),
                           {QStringLiteral("DimensionType"), QStringLiteral("Description"),
                            QStringLiteral("ListPosition")},
                           {r.DimensionType, QString::fromUtf8(r.Description), r.ListPosition});
    for (const auto &r : SeedModelTypeRows())
      ok = ok && in.Insert(QStringLiteral("dbModelType"),
                           {QStringLiteral("ModelType"), QStringLiteral("Description"),
                            QStringLiteral("AvailableSinceLevelOne"), QStringLiteral("AutoHeader"),
                            QStringLiteral("ListPosition")},
                           {r.ModelType, QString::fromUtf8(r.Description), r.AvailableSinceLevelOne,
                            r.AutoHeader, r.ListPosition});
    for (const auto &r : SeedConnectorTypeRows())
      ok = ok && in.Insert(QStringLiteral("dbConnectorType"),
                           {QStringLiteral("ConnectorType"), QStringLiteral("Description"),
                            QStringLiteral("LineStyle"), QStringLiteral("ArrowOrigin"),
                            QStringLiteral("ArrowDestiny")},
                           {r.ConnectorType, QString::fromUtf8(r.Description), r.LineStyle,
                            r.ArrowOrigin, r.ArrowDestiny});
    for (const auto &r : SeedObjectTypeRows())
      ok = ok && in.Insert(
                     QStringLiteral("dbObjectType"),
                     {QStringLiteral("ObjectType"), QStringLiteral("Description"), QStringLiteral("SizeX"),
                      QStringLiteral("SizeY"), QStringLiteral("ColorR"), QStringLiteral("ColorG"),
                      QStringLiteral("ColorB"), QStringLiteral("NameUniqueness"),
                      QStringLiteral("NameAutobreak"), QStringLiteral("DrawShadow"),
                      QStringLiteral("Draw3D"), QStringLiteral("DimensionType"),
                      QStringLiteral("ListPosition"), QStringLiteral("VisioStencilName"),
                      QStringLiteral("VisioStencilAlternative"), QStringLiteral("TabExecution"),
                      QStringLiteral("TabTimes"), QStringLiteral("TabCosts"), QStringLiteral("TabLinks")},
                     {r.ObjectType, QString::fromUtf8(r.Description), r.SizeX, r.SizeY, r.ColorR,
                      r.ColorG, r.ColorB, r.NameUniqueness, r.NameAutobreak, r.DrawShadow, r.Draw3D,
                      r.DimensionType, r.ListPosition, TextOrNull(r.VisioStencilName),
                      TextOrNull(r.VisioStencilAlternative), r.TabExecution, r.TabTimes, r.TabCosts,
                      r.TabLinks});
    for (const auto &r : SeedObjectTypeAlternativeRows())
      ok = ok && in.Insert(QStringLiteral("dbObjectTypeAlternative"),
                           {QStringLiteral("ObjectType"), QStringLiteral("ObjectTypeAlternative"),
                            QStringLiteral("ListPosition")},
                           {r.ObjectType, r.ObjectTypeAlternative, r.ListPosition});
    for (const auto &r : SeedModelObjectRows()) {
      QStringList columns = {QStringLiteral("ModelType"), QStringLiteral("ListPosition"),
                             QStringLiteral("ObjectType"), QStringLiteral("ObjOccType"),
                             QStringLiteral("AvailableOnToolbar"), QStringLiteral("CanCreateObjectDef")};
      QVariantList values = {r.ModelType, r.ListPosition, r.ObjectType, CodeOrNull(r.ObjOccType),
                             r.AvailableOnToolbar, r.CanCreateObjectDef};
      // The five sublevel slots become numbered column pairs, from SubLevelType1 and
      // SublevelWithOcc1 to SubLevelType5 and SublevelWithOcc5. With the six columns above that
      // makes 16, the same for each row, so one prepared statement serves the whole table.
      for (int s = 0; s < 5; ++s) {
        columns << QStringLiteral("SubLevelType%1").arg(s + 1)
                << QStringLiteral("SublevelWithOcc%1").arg(s + 1);
        values << CodeOrNull(r.SubLevels[s].SubLevelType) << r.SubLevels[s].SublevelWithOcc;
      }
      ok = ok && in.Insert(QStringLiteral("dbModelObject"), columns, values);
    }
    for (const auto &r : SeedModelConnectorRows())
      ok = ok && in.Insert(QStringLiteral("dbModelConnector"),
                           {QStringLiteral("ModelType"), QStringLiteral("ObjectTypeOrigin"),
                            QStringLiteral("ObjectTypeDestiny"), QStringLiteral("ConnectorType"),
                            QStringLiteral("ComboPosition")},
                           {r.ModelType, r.ObjectTypeOrigin, r.ObjectTypeDestiny, r.ConnectorType,
                            r.ComboPosition});
    // Labels of slots 01 to 10, Portuguese.
    for (const auto &p : SeedObjectTypePropertyRows(0)) {
      QStringList columns;
      QVariantList values;
      // Each slot adds its column and its value together, which keeps the two lists in step. A row
      // with both sets yields 20 labels, one with a single set 10, and one with neither is skipped
      // below, as its SET clause would be empty.
      for (int s = 0; s < 10; ++s) {
        if (p.TextSet) {
          columns << QStringLiteral("FreeText") + TwoDigits(s + 1) + QStringLiteral("Label");
          values << TextOrNull(p.TextSet->Slots[s].Label);
        }
        if (p.ValueSet) {
          columns << QStringLiteral("FreeValue") + TwoDigits(s + 1) + QStringLiteral("Label");
          values << TextOrNull(p.ValueSet->Slots[s].Label);
        }
      }
      if (columns.isEmpty())
        continue;
      QSqlQuery q(db);
      // The separator carries the markers: columns A and B join to "A = ?, B", and the tail
      // completes it to "A = ?, B = ? WHERE ObjectType = ?".
      q.prepare(QStringLiteral("UPDATE dbObjectType SET ") +
                columns.join(QStringLiteral(" = ?, ")) + QStringLiteral(" = ? WHERE ObjectType = ?"));
      for (const QVariant &v : values)
        q.addBindValue(v);
      // Bound last because the WHERE marker follows all the label markers.
      q.addBindValue(int(p.ObjectType));
      // An UPDATE that matches no row still counts as success, so a missing object type would not
      // be reported here.
      if (ok && !q.exec()) {
        ok = false;
        if (error)
          *error = q.lastError().text();
      }
    }
    // A failed UPDATE has already written its own message, so the Inserter's text is copied only
    // while *error is empty. Callers should therefore pass in an empty string.
    if (!ok && error && error->isEmpty())
      *error = in.error();
  }
  if (!ok) {
    db.rollback();
    return false;
  }
  if (!db.commit()) {
    if (error)
      *error = db.lastError().text();
    return false;
  }
  return true;
}

}  // namespace seedfill
