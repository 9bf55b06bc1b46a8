/*
 * Reads what the Marivel process document shows from the repository into a kMarivelData.
 * LoadHierarchy comes first and fills the chain of four models; LoadSections then takes its model
 * and object ids from them. The section queries mostly follow one pattern: open a statement with
 * the id bound, copy the rows, close, sort in memory by the names as cleaned, and fill the table.
 * They share the reader's one row query, so each must close it before the next begins. A table
 * section with nothing to show gets filler rows, while the master data and link lists just stay
 * empty.
 */
#include "marivelspecdata.h"

#include <QHash>

#include <algorithm>

#include "joinplan.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_convert.h"

using kdbrows::BoundText;

namespace {

// Spliced into the text of both statements in QueryProcessSteps. They must use the same list: a
// type found only in the first would give steps whose systems and screens are never looked up.
const QString kStepTypes =
    QStringLiteral("190, 191, 192, 193, 194, 195, 196, 197, 130, 131, 132, 133, 134, 135, 11, 16, 17");
// The first four are compared with dbObject.ObjectType, kAllocationModelType with
// dbModel.ModelType and kRequiresProfile with dbConnector.ConnectorType; the number ranges are
// separate, so they cannot be exchanged.
constexpr int kSystemType = 30;
constexpr int kScreenType = 33;
constexpr int kMasterDataType = 32;
constexpr int kIndicatorType = 111;
constexpr int kAllocationModelType = 21;
constexpr int kRequiresProfile = 41;

// Titles are read as UTF-8 because they hold accented letters; the alignment words are plain
// ASCII. In each table below the widths add up to 100, for example 25 + 35 + 20 + 20 for the
// steps, so widening one column means narrowing another.
kSpecColumn Col(int width, const char *header, const char *cellAlignment = "Left")
{
  return {width, QStringLiteral("Center"), QString::fromUtf8(header), QString::fromLatin1(cellAlignment)};
}

// Rows ordered by a position, then by name as users read it.
struct PlacedRow {
  // The vertical position of the occurrence in its model; a NULL position reads as 0 and so sorts
  // with the rows at 0.
  int y = 0;
  QString name;
  QStringList cells;
};
void SortPlaced(std::vector<PlacedRow> &rows)
{
  // Rows at (200, "B"), (100, "C") and (100, "A") come out as A, C, B. The sort is stable, so rows
  // equal in both position and name keep the order of the statement, which is by occurrence id,
  // and the document does not change from run to run.
  std::stable_sort(rows.begin(), rows.end(), [](const PlacedRow &a, const PlacedRow &b) {
    if (a.y != b.y)
      return a.y < b.y;
    return SpecNameLess(a.name, b.name);
  });
}

}  // namespace

// Each column list is built at its first use and then shared. The rows added by the matching query
// must have their cells in this same order.
const std::vector<kSpecColumn> &MarivelIndicatorColumns()
{
  static const std::vector<kSpecColumn> c = {Col(40, "Indicador"), Col(30, "Descrição"),
                                             Col(30, "Fórmula de cálculo")};
  return c;
}
const std::vector<kSpecColumn> &MarivelStepColumns()
{
  static const std::vector<kSpecColumn> c = {Col(25, "Passo"), Col(35, "Descrição"), Col(20, "Sistema"),
                                             Col(20, "Tela")};
  return c;
}
const std::vector<kSpecColumn> &MarivelIntegrationColumns()
{
  static const std::vector<kSpecColumn> c = {Col(50, "Processo com entradas de"),
                                             Col(50, "Processo com saídas para")};
  return c;
}
const std::vector<kSpecColumn> &MarivelProfileColumns()
{
  static const std::vector<kSpecColumn> c = {Col(26, "Passo"), Col(37, "Função SAP"),
                                             Col(37, "Descrição da função")};
  return c;
}
const std::vector<kSpecColumn> &MarivelSignOffColumns()
{
  static const std::vector<kSpecColumn> c = {Col(34, "Nome"), Col(33, "Data"), Col(33, "Assinatura")};
  return c;
}

// The layout's empty text is handed to the reader once, and Empty and OrEmpty take it back from
// there, so a missing cell reads the same in every section.
kMarivelLoader::kMarivelLoader(kAdoConnection *connection)
    : reader_(connection, MarivelSpecLayout().EmptyText)
{
}

// Expects the columns to be set already, which is why each query calls SetColumns before anything
// that can fail.
void kMarivelLoader::Empty(kSpecTable &t) const
{
  t.FillEmptyRows(reader_.EmptyText(), MarivelSpecLayout().EmptyRows, reader_.EmptyText());
}

QString kMarivelLoader::OrEmpty(const QString &text) const { return SpecOrEmpty(text, reader_.EmptyText()); }

QString kMarivelLoader::LoadHierarchy(const QString &sourceModelId, kMarivelData &d)
{
  // A parent that is a model of the chain already (a loop in the parents)
  // is no level above it: not found.
  kSpecModelData *levels[] = {&d.BpmnModel, &d.VacLevel3Model, &d.VacLevel2Model, &d.VacLevel1Model};
  // Runs parallel to levels, from the BPMN model upwards. The two arrays must keep the same order,
  // since the count of loaded levels picks the message.
  const char *messages[] = {"Data for the BPMN model not found", "Data for the VAC model Level 3 not found",
                            "Data for the VAC model Level 2 not found", "Data for the VAC model Level 1 not found"};
  const int loaded = reader_.LoadModelChain(sourceModelId, {std::begin(levels), std::end(levels)});
  // The number of levels loaded is also the index of the first one missing: with 2 loaded, the
  // BPMN model and level 3 are there, and messages[2] reports level 2. An empty string is the sign
  // of success.
  if (loaded < int(std::size(levels)))
    return QString::fromLatin1(messages[loaded]);
  return QString();
}

// Calls for a hierarchy that loaded completely. The sections draw on different ids: indicators and
// master data on the allocation models of level 3 and of the BPMN model, steps, integration points
// and profiles on the BPMN model itself, and the free texts and links on the models' objects. The
// results of the queries are not looked at, as each leaves its table or list in a usable state
// even when it finds nothing.
void kMarivelLoader::LoadSections(kMarivelData &d)
{
  d.ScenarioBenefits = reader_.ReadObjectText(d.VacLevel3Model.ObjectID, QStringLiteral("FreeText04"), true);
  QueryIndicators(d.VacLevel3Model.ModelIDAlloc, d.Indicators);
  QueryProcessSteps(d.BpmnModel.ModelID, d.Steps);
  QueryMasterData(d.BpmnModel.ModelIDAlloc, d.MasterData);
  QueryIntegrationPoints(d.BpmnModel.ModelID, d.Integration);
  d.Configuration = reader_.ReadObjectText(d.BpmnModel.ObjectID, QStringLiteral("FreeText05"), true);
  QueryAccessProfiles(d.BpmnModel.ModelID, d.Profiles);
  d.Impacts = reader_.ReadObjectText(d.BpmnModel.ObjectID, QStringLiteral("FreeText06"), true);
  QueryObjectLinks(d.BpmnModel.ObjectID, d.Links);
}

// The tests are chained so that an empty id never reaches the database and Eof is asked only of a
// statement that opened. A failed statement and an empty answer are treated alike: filler rows and
// false.
bool kMarivelLoader::QueryIndicators(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(MarivelIndicatorColumns(), 2);
  kAdoQuery &q = reader_.Rows();
  const kJoinPlan &plan = reader_.Plan();
  if (modelId.isEmpty() ||
      !reader_.Open(q,
                    QStringLiteral("SELECT ") + plan.InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.Description, dbObject.FreeText01,"
                                       " dbObjectOcc.PositionY FROM ") +
                        plan.ModelObjects(QStringLiteral("dbObjectOcc, dbObject")) +
                        QStringLiteral(" WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                       " AND dbObject.ObjectType = %1 ORDER BY dbObjectOcc.ObjectOccID")
                            .arg(kIndicatorType),
                    {BoundText(modelId)}) ||
      q.Eof()) {
    q.Close();
    Empty(t);
    return false;
  }
  // Collected first and added to the table later, because the order depends on the cleaned name,
  // which the database does not have.
  std::vector<PlacedRow> rows;
  for (; !q.Eof(); q.Next()) {
    PlacedRow r;
    r.name = SpecCleanName(VariantToText(q.Field(0)));
    r.y = q.Field(3).toInt();
    // Only the cells get the placeholder. r.name stays as cleaned, so a nameless indicator sorts
    // as an empty name and not under the letters of the placeholder text.
    r.cells = {OrEmpty(r.name), OrEmpty(VariantToText(q.Field(1))), OrEmpty(VariantToText(q.Field(2)))};
    rows.push_back(std::move(r));
  }
  q.Close();
  SortPlaced(rows);
  for (const PlacedRow &r : rows)
    t.AddRow(r.cells);
  return true;
}

// Works with two statements matched in memory by ObjectID: the first gives the steps, one row per
// occurrence, and the second the systems and screens of all their allocation models together. This
// spares a query for every step.
bool kMarivelLoader::QueryProcessSteps(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(MarivelStepColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  const kJoinPlan &plan = reader_.Plan();
  if (modelId.isEmpty() ||
      !reader_.Open(q,
                    QStringLiteral("SELECT ") + plan.InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.Description, dbObject.ObjectID FROM ") +
                        plan.ModelObjects(QStringLiteral("dbObjectOcc, dbObject")) +
                        QStringLiteral(" WHERE dbObjectOcc.ModelID = ?"
                                       " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType IN (") +
                        kStepTypes + QStringLiteral(") ORDER BY dbObjectOcc.ObjectOccID"),
                    {BoundText(modelId)}) ||
      q.Eof()) {
    q.Close();
    Empty(t);
    return false;
  }
  // The object id is not shown; it is the key to the systems and screens below.
  struct Step {
    QString name, description, objectId;
  };
  std::vector<Step> steps;
  for (; !q.Eof(); q.Next())
    steps.push_back({SpecCleanName(VariantToText(q.Field(0))), VariantToText(q.Field(1)), VariantToText(q.Field(2))});
  q.Close();
  // Steps of the same name stay in the order of their occurrences.
  std::stable_sort(steps.begin(), steps.end(), [](const Step &a, const Step &b) { return SpecNameLess(a.name, b.name); });

  // The systems and screens of every step's allocation model, read once
  // for the whole model: each name once, in the order of the occurrences.
  QHash<QString, QStringList> systems, screens;
  kAdoQuery &l = reader_.Lookup();
  // On MariaDB the steps come first, each once, from the model's
  // occurrences (as a table of their own: a subquery in IN would be looked
  // up for every object), then their allocation models' occurrences.
  const QString from = plan.Tables(QStringLiteral("dbObject S, dbObjectOcc AO, dbObject A"),
                                   {{"dbObject", "ObjectID", "S"},
                                    {"dbObjectOcc", "ModelID", "AO"},
                                    {"dbObject", "ObjectID", "A"}});
  // Both forms end inside a WHERE and hold exactly one "?", so the conditions appended below and
  // the single bound model id fit either of them. A change to one form must keep both points.
  const QString sources =
      plan.Planned()
          ? QString(QStringLiteral(" FROM (SELECT DISTINCT SO.ObjectID FROM ") +
                    plan.Table(QStringLiteral("dbObjectOcc"), QStringLiteral("ModelID"), QStringLiteral("SO")) +
                    QStringLiteral(" WHERE SO.ModelID = ?) P, ") + from +
                    QStringLiteral(" WHERE S.ObjectID = P.ObjectID"))
          : QString(QStringLiteral(" FROM ") + from +
                    QStringLiteral(" WHERE S.ObjectID IN"
                                   " (SELECT SO.ObjectID FROM dbObjectOcc SO WHERE SO.ModelID = ?)"));
  // A step without an allocation model matches no AO row and so is simply absent from the answer.
  // If the statement fails, the maps stay empty, and the steps are still written with the
  // placeholder in both columns.
  if (reader_.Open(l,
                   QStringLiteral("SELECT ") + plan.InOrder() + QStringLiteral("S.ObjectID, A.ObjectType, A.Name") +
                       sources + QStringLiteral(" AND S.ObjectType IN (") + kStepTypes +
                       QStringLiteral(") AND AO.ModelID = S.ModelIDAlloc AND AO.ObjectID = A.ObjectID"
                                      " AND A.ObjectType IN (%1, %2) ORDER BY S.ObjectID, AO.ObjectOccID")
                           .arg(kSystemType)
                           .arg(kScreenType),
                   {BoundText(modelId)})) {
    for (; !l.Eof(); l.Next()) {
      // The statement lets through just two object types, so whatever is not a system is a screen.
      // The reference creates the step's list when its first name arrives.
      QStringList &names = (l.Field(1).toInt() == kSystemType ? systems : screens)[VariantToText(l.Field(0))];
      const QString name = VariantToText(l.Field(2));
      // Names are compared as read, before cleaning: SAP, CRM, SAP gives "SAP, CRM".
      if (!names.contains(name))
        names << name;
    }
  }
  l.Close();
  const QString comma = QStringLiteral(", ");
  // value() returns an empty list for a step without an entry; joined, it is an empty text, which
  // OrEmpty turns into the placeholder.
  for (const Step &s : steps)
    t.AddRow({OrEmpty(s.name), OrEmpty(s.description), OrEmpty(SpecCleanName(systems.value(s.objectId).join(comma))),
              OrEmpty(SpecCleanName(screens.value(s.objectId).join(comma)))});
  return true;
}

// Runs the same statement twice, once for each end of the model's connectors, and sets the two
// lists of names side by side.
bool kMarivelLoader::QueryIntegrationPoints(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(MarivelIntegrationColumns(), 1);
  if (modelId.isEmpty()) {
    Empty(t);
    return false;
  }
  QStringList lists[2];
  // Entry i belongs to lists[i] and to column i of the table. These are column names, which a
  // statement cannot take as bound values, so they go into its text from this fixed list.
  const char *ends[2] = {"ObjectOccIDOrigin", "ObjectOccIDDestiny"};
  kAdoQuery &q = reader_.Rows();
  const kJoinPlan &plan = reader_.Plan();
  for (int i = 0; i < 2; ++i) {
    if (!reader_.Open(q,
                      QStringLiteral("SELECT ") + plan.InOrder() + QStringLiteral("dbObject.Name FROM ") +
                          plan.Tables(QStringLiteral("dbConnectorOcc, dbObjectOcc, dbObject"),
                                      {{"dbConnectorOcc", "ModelID"},
                                       {"dbObjectOcc", "ObjectOccID"},
                                       {"dbObject", "ObjectID"}}) +
                          QStringLiteral(" WHERE dbConnectorOcc.ModelID = ?"
                                         " AND dbConnectorOcc.%1 = dbObjectOcc.ObjectOccID"
                                         " AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                         " AND dbObject.ObjectType IN (5, 7, 10, 14)")
                              .arg(QLatin1String(ends[i])),
                      {BoundText(modelId)})) {
      // A failure at either end gives up both: rows are added only after the second pass, so a
      // table with just one side filled by a half-finished reading cannot appear.
      q.Close();
      Empty(t);
      return false;
    }
    // Every name, one per connector occurrence: the lists grow with the model.
    for (; !q.Eof(); q.Next())
      lists[i] << SpecCleanName(VariantToText(q.Field(0)));
    q.Close();
    // Each list is sorted for itself, so two names in one row have no relation to each other.
    SpecSortNames(lists[i]);
  }
  // The longer list sets the number of rows. With three origins and one destination there are
  // three rows, and the right cell of the last two holds the placeholder, because value() past the
  // end of a list gives an empty text.
  const qsizetype rows = std::max(lists[0].size(), lists[1].size());
  if (rows == 0) {
    Empty(t);
    return false;
  }
  for (qsizetype r = 0; r < rows; ++r)
    t.AddRow({OrEmpty(lists[0].value(r)), OrEmpty(lists[1].value(r))});
  return true;
}

// Goes from the model to its child models of the allocation type, to the connectors of the profile
// type that occur in them, and on to the objects at both ends of each connector. dbObject is
// joined twice for this, as ORIGIN for the step column and DESTINY for the function and its
// description.
bool kMarivelLoader::QueryAccessProfiles(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(MarivelProfileColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  const kJoinPlan &plan = reader_.Plan();
  if (modelId.isEmpty() ||
      !reader_.Open(q,
                    QStringLiteral("SELECT ") + plan.InOrder() +
                        QStringLiteral("ORIGIN.Name, DESTINY.Name, DESTINY.Description FROM ") +
                        plan.Tables(QStringLiteral("dbModel, dbConnectorOcc, dbConnector, dbObject ORIGIN,"
                                                   " dbObject DESTINY"),
                                    {{"dbModel", "ModelIDParent"},
                                     {"dbConnectorOcc", "ModelID"},
                                     {"dbConnector", "ConnectorID"},
                                     {"dbObject", "ObjectID", "ORIGIN"},
                                     {"dbObject", "ObjectID", "DESTINY"}}) +
                        QStringLiteral(" WHERE dbModel.ModelIDParent = ? AND dbModel.ModelType = %1"
                                   " AND dbModel.ModelID = dbConnectorOcc.ModelID"
                                   " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                                   " AND dbConnector.ConnectorType = %2"
                                   " AND dbConnector.ObjectIDOrigin = ORIGIN.ObjectID"
                                   " AND dbConnector.ObjectIDDestiny = DESTINY.ObjectID"
                                   " ORDER BY dbConnectorOcc.ConnectorID")
                        .arg(kAllocationModelType)
                        .arg(kRequiresProfile),
                    {BoundText(modelId)}) ||
      q.Eof()) {
    q.Close();
    Empty(t);
    return false;
  }
  std::vector<QStringList> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({SpecCleanName(VariantToText(q.Field(0))), SpecCleanName(VariantToText(q.Field(1))),
                    VariantToText(q.Field(2))});
  q.Close();
  // Sorts by step and, within a step, by function, so the functions of one step stand together.
  // This runs on the texts before the placeholders are put in.
  std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
    if (a[0] != b[0])
      return SpecNameLess(a[0], b[0]);
    return SpecNameLess(a[1], b[1]);
  });
  for (const QStringList &r : rows)
    t.AddRow({OrEmpty(r[0]), OrEmpty(r[1]), OrEmpty(r[2])});
  return true;
}

// Fills a list of name and description pairs instead of a table, so an empty answer needs no
// filler rows and no Eof test: the loop does not run and the result is false.
bool kMarivelLoader::QueryMasterData(const QString &modelId, std::vector<std::pair<QString, QString>> &out)
{
  // Cleared before anything can fail, so an early return leaves an empty list and not the entries
  // of an earlier call.
  out.clear();
  kAdoQuery &q = reader_.Rows();
  const kJoinPlan &plan = reader_.Plan();
  if (modelId.isEmpty() ||
      !reader_.Open(q,
                    QStringLiteral("SELECT ") + plan.InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.Description, dbObjectOcc.PositionY FROM ") +
                        plan.ModelObjects(QStringLiteral("dbObjectOcc, dbObject")) +
                        QStringLiteral(" WHERE dbObjectOcc.ModelID = ?"
                                   " AND dbObjectOcc.ObjectID = dbObject.ObjectID AND dbObject.ObjectType = %1"
                                   " ORDER BY dbObjectOcc.ObjectOccID")
                        .arg(kMasterDataType),
                    {BoundText(modelId)})) {
    q.Close();
    return false;
  }
  std::vector<PlacedRow> rows;
  for (; !q.Eof(); q.Next()) {
    PlacedRow r;
    r.name = SpecCleanName(VariantToText(q.Field(0)));
    r.y = q.Field(2).toInt();
    r.cells = {OrEmpty(r.name), OrEmpty(VariantToText(q.Field(1)))};
    rows.push_back(std::move(r));
  }
  q.Close();
  SortPlaced(rows);
  // The position has served its purpose in the sort and is dropped here.
  for (const PlacedRow &r : rows)
    out.emplace_back(r.cells[0], r.cells[1]);
  return !out.empty();
}

// Reads the three link slots of one object from a single row; false means that no slot holds an
// address.
bool kMarivelLoader::QueryObjectLinks(const QString &objectId, std::vector<kMarivelLink> &links)
{
  links.clear();
  kAdoQuery &q = reader_.Rows();
  if (!reader_.Open(q,
                    QStringLiteral("SELECT Link1, Link2, Link3, Link1Title, Link2Title, Link3Title FROM dbObject"
                                   " WHERE ObjectID = ?"),
                    {BoundText(objectId)}) ||
      q.Eof()) {
    q.Close();
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    // Addresses are fields 0 to 2 and their titles fields 3 to 5 in the same order, so i = 1 pairs
    // Link2 with Link2Title. The order of the SELECT list must keep this distance of three.
    const QString address = VariantToText(q.Field(i));
    // The address decides: a slot with only a title is skipped, while an address without a title
    // is kept with an empty one.
    if (!address.isEmpty())
      links.push_back({VariantToText(q.Field(3 + i)), address});
  }
  q.Close();
  return !links.empty();
}
