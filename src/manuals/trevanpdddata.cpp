#include "trevanpdddata.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_convert.h"

using kdbrows::BoundText;

namespace {

const QString kActivityTypes =
    QStringLiteral("11, 16, 17, 130, 131, 132, 133, 134, 135, 190, 191, 192, 193, 194, 195, 196, 197");
constexpr int kSystemType = 30;
constexpr int kTransactionType = 32;
constexpr int kRoleType = 21;
constexpr int kExecutes = 19;
constexpr int kGapType = 70;
constexpr int kAllocationModelType = 21;
constexpr int kSystemDimension = 30;
const QString kProcessTypes = QStringLiteral(" IN (5,10,7,14)");

kSpecColumn Col(int width, const char *headerAlignment, const char *header, const char *cellAlignment)
{
  return {width, QString::fromLatin1(headerAlignment), QString::fromUtf8(header), QString::fromLatin1(cellAlignment)};
}

std::vector<kSpecColumn> Numbered(const char *name, const char *type)
{
  return {Col(10, "Center", "ID", "Center"), Col(60, "Left", name, "Left"), Col(30, "Center", type, "Center")};
}

// The names joined by ", ", each once, as users read them.
QString JoinSorted(QStringList names)
{
  names.removeDuplicates();
  SpecSortNames(names);
  return names.join(QStringLiteral(", "));
}

// Every row of the statement, its values as texts, in one forward pass
// (kept in the database's order); false when it fails.
bool ReadTexts(kProcessSpecReader &reader, const QString &sql, const QVariantList &values,
               std::vector<QStringList> &rows)
{
  rows.clear();
  kAdoRowReader r(reader.Connection());
  if (!reader.Open(r, sql, values))
    return false;
  const int columns = r.FieldCount();
  while (r.Next()) {
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row << VariantToText(r.Field(i));
    rows.push_back(std::move(row));
  }
  return r.LastError().isEmpty();
}

// The allocation models of the model's objects, one bound id.
const QString kAllocationModelsOf = QStringLiteral(
    "SELECT A.ModelIDAlloc FROM dbObjectOcc AO, dbObject A WHERE AO.ModelID = ? AND AO.ObjectID = A.ObjectID"
    " AND A.ModelIDAlloc IS NOT NULL");

}  // namespace

QString TrevanItemNumber(int number, int total)
{
  const int width = total < 100 ? 2 : total < 1000 ? 3 : 4;
  return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
}

const std::vector<kSpecColumn> &TrevanIndicatorColumns()
{
  static const std::vector<kSpecColumn> c = {
      Col(40, "Left", "Nome do Indicador", "Left"), Col(25, "Center", "Descrição", "Center"),
      Col(16, "Center", "Nível", "Center"), Col(19, "Center", "Frequência", "Center")};
  return c;
}
const std::vector<kSpecColumn> &TrevanActivityColumns()
{
  static const std::vector<kSpecColumn> c = {
      Col(10, "Center", "ID", "Center"), Col(38, "Left", "Nome da Atividade", "Left"),
      Col(16, "Center", "Sistema", "Center"), Col(16, "Center", "Transação", "Center"),
      Col(20, "Center", "Cargo Executor", "Center")};
  return c;
}
const std::vector<kSpecColumn> &TrevanMasterDataColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do Dado Mestre", "Tipo de Dado Mestre");
  return c;
}
const std::vector<kSpecColumn> &TrevanGapColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do GAP", "Sistema/Módulo");
  return c;
}
const std::vector<kSpecColumn> &TrevanIntegrationColumns()
{
  static const std::vector<kSpecColumn> c = {Col(10, "Center", "ID", "Center"),
                                             Col(90, "Left", "Nome do Processo", "Left")};
  return c;
}
const std::vector<kSpecColumn> &TrevanRationalColumns()
{
  static const std::vector<kSpecColumn> c = {Col(10, "Center", "ID", "Center"),
                                             Col(90, "Left", "Nome do Racional", "Left")};
  return c;
}
const std::vector<kSpecColumn> &TrevanImpactColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do Impacto", "Tipo de Impacto");
  return c;
}

const std::vector<kSpecColumn> &TrevanSignOffColumns()
{
  static const std::vector<kSpecColumn> c = {Col(50, "Center", "Nome", "Left"), Col(20, "Center", "Data", "Left"),
                                             Col(30, "Center", "Assinatura", "Left")};
  return c;
}

kSpecTable TrevanSignOffTable(int rows)
{
  kSpecTable t;
  t.SetColumns(TrevanSignOffColumns(), 1);
  for (int r = 0; r < rows; ++r)
    t.AddRow({});
  return t;
}

kTrevanPddLoader::kTrevanPddLoader(kAdoConnection *connection, kTrevanPddParameters parameters)
    : reader_(connection, TrevanSpecLayout().EmptyText), p_(std::move(parameters))
{
}

void kTrevanPddLoader::Empty(kSpecTable &t) const
{
  t.FillEmptyRows(reader_.EmptyText(), TrevanSpecLayout().EmptyRows, reader_.EmptyText());
}

QString kTrevanPddLoader::OrEmpty(const QString &text) const { return SpecOrEmpty(text, reader_.EmptyText()); }

bool kTrevanPddLoader::QueryIndicators(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(TrevanIndicatorColumns(), 1);
  std::vector<QStringList> rows;
  if (modelId.isEmpty() || !SpecObjectTextColumn(p_.IndicatorColumn1) || !SpecObjectTextColumn(p_.IndicatorColumn2) ||
      !ReadTexts(reader_,
                 QStringLiteral("SELECT DISTINCT dbObject.Name, dbObject.Description, dbObject.%1, dbObject.%2,"
                                " dbObjectOcc.PositionX, dbObjectOcc.PositionY FROM dbObjectOcc, dbObject"
                                " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                " AND dbObject.ObjectType = %3")
                     .arg(p_.IndicatorColumn1, p_.IndicatorColumn2)
                     .arg(p_.IndicatorObjectType),
                 {BoundText(modelId)}, rows) ||
      rows.empty()) {
    Empty(t);
    return false;
  }
  for (QStringList &r : rows)
    r[0] = SpecCleanName(r[0]);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QStringList &a, const QStringList &b) { return SpecNameLess(a[0], b[0]); });
  for (const QStringList &r : rows)
    t.AddRow({OrEmpty(r[0]), OrEmpty(r[1]), OrEmpty(r[2]), OrEmpty(r[3])});
  return true;
}

// The activity occurrences of the model, left to right, then top to
// bottom, then by name.
bool kTrevanPddLoader::ReadActivities(const QString &modelId, std::vector<Activity> &out)
{
  out.clear();
  kAdoRowReader q(reader_.Connection());
  if (!reader_.Open(q,
                    QStringLiteral("SELECT dbObject.ObjectID, dbObject.Name, dbObject.Description, dbObject.ModelIDAlloc,"
                                   " dbObjectOcc.PositionX, dbObjectOcc.PositionY FROM dbObjectOcc, dbObject"
                                   " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                   " AND dbObject.ObjectType IN (") +
                        kActivityTypes + QStringLiteral(")"),
                    {BoundText(modelId)}))
    return false;
  while (q.Next())
    out.push_back({VariantToText(q.Field(0)), VariantToText(q.Field(1)), VariantToText(q.Field(2)),
                   VariantToText(q.Field(3)), q.Field(4).toDouble(), q.Field(5).toDouble()});
  if (!q.LastError().isEmpty()) {
    out.clear();
    return false;
  }
  std::stable_sort(out.begin(), out.end(), [](const Activity &a, const Activity &b) {
    if (a.x != b.x)
      return a.x < b.x;
    if (a.y != b.y)
      return a.y < b.y;
    return SpecNameLess(a.name, b.name);
  });
  return true;
}

bool kTrevanPddLoader::QueryActivities(const QString &modelId, kSpecTable &t)
{
  std::vector<Activity> rows;
  if (modelId.isEmpty() || !ReadActivities(modelId, rows))
    rows.clear();
  return FillActivities(rows, modelId, t);
}

bool kTrevanPddLoader::FillActivities(const std::vector<Activity> &rows, const QString &modelId, kSpecTable &t)
{
  t.SetColumns(TrevanActivityColumns(), 1);
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  // The systems, transactions and executing roles of every allocation
  // model the activities name, read once for the model.
  QHash<QString, QStringList> systems, transactions, roles;
  const QString activityAllocations =
      QStringLiteral("SELECT S.ModelIDAlloc FROM dbObjectOcc SO, dbObject S WHERE SO.ModelID = ?"
                     " AND SO.ObjectID = S.ObjectID AND S.ObjectType IN (") +
      kActivityTypes + QStringLiteral(")");
  {
    kAdoRowReader l(reader_.Connection());
    if (reader_.Open(l,
                     QStringLiteral("SELECT DISTINCT AO.ModelID, A.ObjectType, A.Name FROM dbObjectOcc AO, dbObject A"
                                    " WHERE AO.ModelID IN (") +
                         activityAllocations +
                         QStringLiteral(") AND AO.ObjectID = A.ObjectID AND A.ObjectType IN (%1, %2)")
                             .arg(kSystemType)
                             .arg(kTransactionType),
                     {BoundText(modelId)}))
      while (l.Next())
        (l.Field(1).toInt() == kSystemType ? systems : transactions)[VariantToText(l.Field(0))]
            << VariantToText(l.Field(2));
  }
  // A role counts at either end of an "executa" connector drawn in the
  // model: one join per end, so each end is looked up by its key (a join on
  // either end at once scans the objects on MariaDB).
  const auto rolesAt = [&](const char *end) -> QString {
    return QStringLiteral("SELECT dbConnectorOcc.ModelID, dbObject.Name FROM dbConnector, dbConnectorOcc, dbObject"
                          " WHERE dbConnectorOcc.ModelID IN (") +
           activityAllocations +
           QStringLiteral(") AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID AND dbConnector.ConnectorType = %1"
                          " AND dbConnector.%2 = dbObject.ObjectID AND dbObject.ObjectType = %3")
               .arg(kExecutes)
               .arg(QLatin1String(end))
               .arg(kRoleType);
  };
  {
    kAdoRowReader l(reader_.Connection());
    if (reader_.Open(l, rolesAt("ObjectIDOrigin") + QStringLiteral(" UNION ") + rolesAt("ObjectIDDestiny"),
                     {BoundText(modelId), BoundText(modelId)}))
      while (l.Next())
        roles[VariantToText(l.Field(0))] << VariantToText(l.Field(1));
  }

  const int total = int(rows.size());
  int counter = 0;
  for (const Activity &r : rows) {
    if (r.name.isEmpty())
      continue;
    ++counter;
    // An allocation id of fewer than 2 characters names no model.
    const bool allocated = r.allocation.size() >= 2;
    const auto names = [&](const QHash<QString, QStringList> &h) {
      return allocated ? OrEmpty(SpecCleanName(JoinSorted(h.value(r.allocation)))) : reader_.EmptyText();
    };
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r.name)), names(systems), names(transactions),
              names(roles)});
  }
  return true;
}

bool kTrevanPddLoader::QueryActivityTexts(const QString &modelId, kTrevanActivityTexts &texts)
{
  std::vector<Activity> rows;
  if (modelId.isEmpty() || !ReadActivities(modelId, rows))
    rows.clear();
  return FillActivityTexts(rows, texts);
}

bool kTrevanPddLoader::FillActivityTexts(const std::vector<Activity> &rows, kTrevanActivityTexts &texts) const
{
  texts = kTrevanActivityTexts();
  if (rows.empty())
    return false;
  texts.found = true;
  const int total = int(rows.size());
  int counter = 0;
  for (const Activity &r : rows) {
    const QString name = SpecCleanName(r.name);
    if (name.isEmpty())
      continue;
    ++counter;
    texts.items.push_back({TrevanItemNumber(counter, total) + QStringLiteral(". ") + name,
                           r.description.isEmpty() ? QStringLiteral("Descrição não informada.") : r.description});
  }
  return true;
}

bool kTrevanPddLoader::QueryMasterData(const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanMasterDataColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  if (processAllocModel.isEmpty() || !SpecObjectTextColumn(p_.MasterDataColumn) ||
      !reader_.Open(q,
                    QStringLiteral("SELECT DISTINCT dbObject.Name, dbObject.%1 FROM dbObject, dbObjectOcc"
                                   " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                   " AND dbObject.ObjectType = %2")
                        .arg(p_.MasterDataColumn)
                        .arg(p_.MasterDataObjectType),
                    {BoundText(processAllocModel)}) ||
      q.Eof()) {
    q.Close();
    Empty(t);
    return false;
  }
  std::vector<QStringList> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({VariantToText(q.Field(0)), VariantToText(q.Field(1))});
  q.Close();
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QStringList &a, const QStringList &b) { return SpecNameLess(a[0], b[0]); });
  const int total = int(rows.size());
  int counter = 0;
  for (const QStringList &r : rows) {
    if (r[0].isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r[0])), OrEmpty(r[1])});
  }
  return true;
}

int kTrevanPddLoader::SystemTypeCount()
{
  if (systemTypes_ >= 0)
    return systemTypes_;
  kAdoQuery &l = reader_.Lookup();
  systemTypes_ = 0;
  if (reader_.Open(l, QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE DimensionType = %1").arg(kSystemDimension),
                   {}))
    for (; !l.Eof(); l.Next())
      ++systemTypes_;
  l.Close();
  return systemTypes_;
}

bool kTrevanPddLoader::QueryGaps(const QString &processModel, kSpecTable &t)
{
  t.SetColumns(TrevanGapColumns(), 1);
  // The GAPs of the allocation models of the process model's objects; the
  // process's own allocation model is not one of them.
  const QString gaps = QStringLiteral("SELECT DISTINCT dbObject.ObjectID, dbObject.Name FROM dbObjectOcc, dbObject"
                                      " WHERE dbObjectOcc.ModelID IN (") +
                       kAllocationModelsOf +
                       QStringLiteral(") AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType = %1")
                           .arg(kGapType);
  std::vector<QStringList> rows;
  if (processModel.isEmpty() || !ReadTexts(reader_, gaps, {BoundText(processModel)}, rows) || rows.empty()) {
    Empty(t);
    return false;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QStringList &a, const QStringList &b) { return SpecNameLess(a[1], b[1]); });

  // The systems sharing a FAD with each GAP, read once for all of them.
  QHash<QString, QStringList> systems;
  if (SystemTypeCount() > 0) {
    kAdoRowReader l(reader_.Connection());
    if (reader_.Open(l,
                     QStringLiteral("SELECT DISTINCT occMain.ObjectID, objAux.Name"
                                    " FROM dbObjectOcc occMain, dbObject objAux, dbObjectOcc occAux, dbObjectType, dbModel"
                                    " WHERE occMain.ObjectID IN (SELECT G.ObjectID FROM (") +
                         gaps +
                         QStringLiteral(") G) AND occMain.ModelID = occAux.ModelID AND occAux.ModelID = dbModel.ModelID"
                                        " AND dbModel.ModelType = %1 AND occAux.ObjectID = objAux.ObjectID"
                                        " AND objAux.ObjectType = dbObjectType.ObjectType"
                                        " AND dbObjectType.DimensionType = %2")
                             .arg(kAllocationModelType)
                             .arg(kSystemDimension),
                     {BoundText(processModel)}))
      while (l.Next())
        systems[VariantToText(l.Field(0))] << VariantToText(l.Field(1));
  }
  const int total = int(rows.size());
  int counter = 0;
  for (const QStringList &r : rows) {
    if (r[1].isEmpty())
      continue;
    ++counter;
    QStringList names = systems.value(r[0]);
    SpecSortNames(names);
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r[1])),
              OrEmpty(SpecCleanName(names.join(QStringLiteral(", "))))});
  }
  return true;
}

bool kTrevanPddLoader::QueryIntegration(const QString &processModel, const QString &scenarioModel,
                                        const QString &processObject, kSpecTable &t)
{
  t.SetColumns(TrevanIntegrationColumns(), 1);
  if (processModel.size() < 3 || scenarioModel.size() < 3 || processObject.size() < 3) {
    Empty(t);
    return false;
  }
  const QString from = QStringLiteral(
      " FROM dbConnectorOcc, dbObjectOcc occOrigin, dbObject objOrigin, dbObjectOcc occDestiny, dbObject objDestiny"
      " WHERE dbConnectorOcc.ModelID = ? AND dbConnectorOcc.ObjectOccIDOrigin = occOrigin.ObjectOccID"
      " AND occOrigin.ObjectID = objOrigin.ObjectID AND dbConnectorOcc.ObjectOccIDDestiny = occDestiny.ObjectOccID"
      " AND occDestiny.ObjectID = objDestiny.ObjectID");
  const struct {
    QString sql;
    QVariantList values;
  } queries[] = {
      {QStringLiteral("SELECT DISTINCT dbObject.Name FROM dbObjectOcc, dbObject WHERE dbObjectOcc.ModelID = ?"
                      " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType") +
           kProcessTypes + QStringLiteral(" AND dbObject.ObjectID <> ?"),
       {BoundText(processModel), BoundText(processObject)}},
      {QStringLiteral("SELECT DISTINCT objOrigin.Name") + from + QStringLiteral(" AND objDestiny.ObjectID = ?") +
           QStringLiteral(" AND objOrigin.ObjectType") + kProcessTypes + QStringLiteral(" AND objOrigin.ObjectID <> ?"),
       {BoundText(scenarioModel), BoundText(processObject), BoundText(processObject)}},
      {QStringLiteral("SELECT DISTINCT objDestiny.Name") + from + QStringLiteral(" AND objOrigin.ObjectID = ?") +
           QStringLiteral(" AND objDestiny.ObjectType") + kProcessTypes +
           QStringLiteral(" AND objDestiny.ObjectID <> ?"),
       {BoundText(scenarioModel), BoundText(processObject), BoundText(processObject)}},
  };
  QStringList merged;
  kAdoQuery &q = reader_.Rows();
  for (const auto &query : queries) {
    // A failed query leaves the header row only.
    if (!reader_.Open(q, query.sql, query.values)) {
      q.Close();
      t.CellTexts.clear();
      return false;
    }
    for (; !q.Eof(); q.Next()) {
      const QString name = SpecCleanName(VariantToText(q.Field(0)));
      if (!name.isEmpty())
        merged << name;
    }
    q.Close();
  }
  SpecSortNames(merged);
  // A name met before is written once, wherever its twin stands after the
  // sort; the width follows the list with its duplicates.
  QSet<QString> seen;
  const int total = int(merged.size());
  int counter = 0;
  for (const QString &name : merged) {
    if (seen.contains(name))
      continue;
    seen.insert(name);
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), name});
  }
  return true;
}

bool kTrevanPddLoader::QueryRationals(const QString &processModel, const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanRationalColumns(), 1);
  if ((processModel.size() < 3 && processAllocModel.size() < 3) || !SpecObjectTextColumn(p_.RationalColumn)) {
    Empty(t);
    return false;
  }
  // The process's own allocation model first (an id longer than 3
  // characters), then those of the process model's objects.
  QString models = QStringLiteral("(") + kAllocationModelsOf + QStringLiteral(")");
  QVariantList values{BoundText(processModel)};
  QString condition = QStringLiteral("dbObjectOcc.ModelID IN ") + models;
  if (processAllocModel.size() > 3) {
    condition = QStringLiteral("(dbObjectOcc.ModelID = ? OR ") + condition + QStringLiteral(")");
    values.prepend(BoundText(processAllocModel));
  }
  values << p_.GapObjectType << BoundText(p_.RationalMarker);
  kAdoQuery &q = reader_.Rows();
  if (!reader_.Open(q,
                    QStringLiteral("SELECT DISTINCT dbObject.Name, dbObject.%1 FROM dbObjectOcc, dbObject WHERE ")
                            .arg(p_.RationalColumn) +
                        condition +
                        QStringLiteral(" AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType = ?"
                                       " AND dbObject.%1 = ?")
                            .arg(p_.RationalColumn),
                    values)) {
    q.Close();
    Empty(t);
    return false;
  }
  // The marker is compared exactly: a database comparing without case or
  // trailing blanks would let other markers through.
  QStringList names;
  int total = 0;
  for (; !q.Eof(); q.Next()) {
    if (VariantToText(q.Field(1)) != p_.RationalMarker)
      continue;
    const QString name = VariantToText(q.Field(0));
    if (names.contains(name))
      continue;
    names << name;
    ++total;
  }
  q.Close();
  if (names.isEmpty()) {
    Empty(t);
    return false;
  }
  SpecSortNames(names);
  int counter = 0;
  for (const QString &name : names) {
    if (name.isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(name))});
  }
  return true;
}

bool kTrevanPddLoader::QueryImpacts(const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanImpactColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  if (processAllocModel.size() < 3 || !SpecObjectTextColumn(p_.ImpactColumn) ||
      !reader_.Open(q,
                    QStringLiteral("SELECT DISTINCT dbObject.Name, dbObject.%1 FROM dbObjectOcc, dbObject"
                                   " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                   " AND dbObject.ObjectType = %2")
                        .arg(p_.ImpactColumn)
                        .arg(p_.ImpactObjectType),
                    {BoundText(processAllocModel)}) ||
      q.Eof()) {
    q.Close();
    Empty(t);
    return false;
  }
  std::vector<QStringList> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({VariantToText(q.Field(0)), VariantToText(q.Field(1))});
  q.Close();
  // By the impact type's text, then by name, so both databases agree.
  std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
    if (a[1] != b[1])
      return SpecNameLess(a[1], b[1]);
    return SpecNameLess(a[0], b[0]);
  });
  const int total = int(rows.size());
  int counter = 0;
  for (const QStringList &r : rows) {
    if (r[0].isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r[0])), OrEmpty(r[1])});
  }
  return true;
}

void kTrevanPddLoader::LoadSections(const QString &processModel, const QString &scenarioModel,
                                    const QString &processObject, const QString &processAllocModel,
                                    kTrevanPddSections &s)
{
  QueryIndicators(processAllocModel, s.Indicators);
  // The activities are read once for their table and their texts.
  std::vector<Activity> activities;
  if (processModel.isEmpty() || !ReadActivities(processModel, activities))
    activities.clear();
  FillActivities(activities, processModel, s.Activities);
  FillActivityTexts(activities, s.ActivityTexts);
  QueryMasterData(processAllocModel, s.MasterData);
  QueryGaps(processModel, s.Gaps);
  QueryIntegration(processModel, scenarioModel, processObject, s.Integration);
  QueryRationals(processModel, processAllocModel, s.Rationals);
  QueryImpacts(processAllocModel, s.Impacts);
}
