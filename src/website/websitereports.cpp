// The responsibilities report of a model drawn with lanes: one table per
// lane listing the activities that stand in it.
#include <QSet>
#include <algorithm>

#include "kclasswebsite.h"
#include "kclasswebsite_run.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_text.h"

namespace {

const QString kLineEnd = QStringLiteral("\n");
// The batch query in ReadReportBatch spells this value and the next as literals (146, 148), so a
// change here has to be made there too.
constexpr int kHorizontalLane = 146;
constexpr int kVerticalLane = 148;

// The type is compared as an expression, so the planner takes the model's
// index: the type's own would visit every lane of the project per model.
const QString kOccTypeIs = QStringLiteral("ObjectOccType + 0 = ?");

// Both ways to a report, the batch and the single model, ask this test, so they agree on which
// models are considered at all. Type 0, which stands for a model that was not found, is refused.
bool IsReportType(int type)
{
  return type == 20 || type == 150 || (type >= 233 && type <= 236);
}

}  // namespace

const QString kClassWebsite::TextReportTitle = QStringLiteral("Relatório sobre responsabilidades do processo");
const QString kClassWebsite::TextReportHeading = QStringLiteral("Relatório do processo");
const QString kClassWebsite::TextReportCaption = QStringLiteral("Responsabilidades da área");
const QString kClassWebsite::TextHintObject = QStringLiteral("Clique para detalhes do objeto");
const QStringList kClassWebsite::TextReportHeads{QStringLiteral("Nome da atividade"),
                                                 QStringLiteral("Tipo de atividade"),
                                                 QStringLiteral("Descrição da atividade")};

// False covers three cases the caller cannot tell apart: another type, no such model and a failed
// query.
bool kClassWebsite::IsReportModelType(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}))
    return false;
  const bool yes = !query.Eof() && IsReportType(query.Field(0).toInt());
  query.Close();
  return yes;
}

// Only the presence of a row counts; the selected position is not read. A failed query also
// answers false, as if the model had no such occurrence.
bool kClassWebsite::ModelHasOccurrenceType(kAdoQuery &query, const QString &modelId, int occurrenceType)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT PositionX FROM dbObjectOcc WHERE ModelID = ? AND ") + kOccTypeIs,
                    {modelId, occurrenceType}))
    return false;
  const bool yes = !query.Eof();
  query.Close();
  return yes;
}

// The value of horizontal is written only when the answer is true; on false it keeps what the
// caller put there.
bool kClassWebsite::GetReportOrientation(kAdoQuery &query, const QString &modelId, int &horizontal)
{
  if (!IsReportModelType(query, modelId))
    return false;
  // Horizontal lanes take precedence.
  if (ModelHasOccurrenceType(query, modelId, kHorizontalLane)) {
    horizontal = 1;
    return true;
  }
  if (ModelHasOccurrenceType(query, modelId, kVerticalLane)) {
    horizontal = 0;
    return true;
  }
  return false;
}

bool kClassWebsite::WriteModelReportPage(kAdoQuery &query, const QString &modelId, int horizontal,
                                         const QString &modelName, const QString &path)
{
  // Only 1 means a page was written. Both 0 (no lanes, so no page) and -1 (failure) become false
  // here.
  return WriteReportPage(query, modelId, horizontal, modelName, path, nullptr) == 1;
}

namespace {

// The lanes of one orientation in position order; false on a failed query.
bool ReadLanes(kAdoQuery &query, const QString &modelId, bool h, std::vector<kClassWebsite::ReportLane> &lanes)
{
  // Emptied first, so a failed query leaves no lanes of an earlier call behind.
  lanes.clear();
  // The column names are one of two fixed texts, and the values go in as parameters. Horizontal
  // lanes are stacked from top to bottom, so Y and the height describe them; vertical ones need X
  // and the width.
  const QString position = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  const QString size = h ? QStringLiteral("OCC.SizeY") : QStringLiteral("OCC.SizeX");
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.Name, ") + position + QStringLiteral(", ") + size +
                        QStringLiteral(" FROM dbObject OBJ, dbObjectOcc OCC WHERE OCC.ModelID = ? AND "
                                       "OCC.") + kOccTypeIs + QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID ORDER BY ") +
                        position + QStringLiteral(" ASC"),
                    {modelId, h ? kHorizontalLane : kVerticalLane}))
    return false;
  for (; !query.Eof(); query.Next())
    lanes.push_back({StrNormalizeBlanks(query.Field(0).toString()), query.Field(1).toLongLong(),
                     query.Field(2).toLongLong()});
  query.Close();
  return true;
}

// The activities of a model as the lane tables list them, in their order.
// The types are compared as expressions, so the planner starts from the
// model's occurrences: from the types' index it would visit every activity
// of the project for each model (MariaDB did).
const QString kActivityTypeIs = QStringLiteral(
    "OBJ.ObjectType + 0 IN (11,16,17,190,191,192,193,194,195,196,197,130,131,132,133,134,135) AND "
    "OT.ObjectType = OBJ.ObjectType + 0");

QString ActivityOrder(bool h)
{
  // The second key runs along the lane, across the axis that picks the lane: X for horizontal
  // lanes, Y for vertical ones. ActivitySelect returns the same column as "other" for the batch's
  // tie check, so the two must change together.
  return h ? QStringLiteral("OBJ.Identifier ASC, OCC.PositionX ASC") : QStringLiteral("OBJ.Identifier ASC, OCC.PositionY ASC");
}

// True when the stored edge lies in the band (low, high), compared as the
// database compares it: only a number can.
bool InBand(const QVariant &edge, qint64 low, qint64 high)
{
  // In SQL a comparison with NULL is not true, so an activity without a position falls into no
  // lane.
  if (edge.isNull())
    return false;
  switch (edge.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort: {
      const qint64 v = edge.toLongLong();
      return v > low && v < high;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
      // Compared as floating point, because a cut to a whole number would move the edge: 100.5
      // lies above a low bound of 100, but cut to 100 it would drop out.
      const long double v = edge.toDouble();
      return v > (long double)low && v < (long double)high;
    }
    default:
      return false;
  }
}

}  // namespace

// Returns 1 when the page was written, 0 when the model has no lanes of this orientation and -1 on
// failure. The failure text is set only with -1, to "query" or "file", and may be null. The
// model's type is not checked here.
int kClassWebsite::WriteReportPage(kAdoQuery &query, const QString &modelId, int horizontal,
                                   const QString &modelName, const QString &path, QString *failure)
{
  std::vector<ReportLane> lanes;
  if (!ReadLanes(query, modelId, horizontal != 0, lanes)) {
    if (failure)
      *failure = QStringLiteral("query");
    return -1;
  }
  return WriteLaneReport(query, modelId, horizontal, lanes, modelName, path, failure);
}

// With a plan from ReadReportBatch nothing is read for lanes or activities; without one the model
// is examined by its own queries. The result is 1 for a page written, 0 for no report and -1 for a
// failure, as in WriteReportPage.
int kClassWebsite::WriteModelReport(const QString &modelId, const QString &modelName, const QString &path,
                                    QString *failure, const ReportPlan *plan)
{
  // A plan with no lanes is a decided "no report", not an unanswered question, so it returns 0
  // without asking the database again.
  if (plan)
    return plan->lanes.empty() ? 0 : WriteLanePage(modelId, plan->lanes, plan->activities, modelName, path, failure);
  // ReadReportBatch works with this same query object. Each result here is read out and closed
  // before the next statement is opened on it.
  kAdoQuery &query = *QryAux2;
  const auto failed = [&] {
    if (failure)
      *failure = QStringLiteral("query");
    return -1;
  };
  // The type the run read with the project's models; a model of another
  // project is asked for.
  int type = 0;
  // The facts are looked up by the upper-case id, so the spelling the caller uses does not matter.
  const auto fact = facts_.constFind(modelId.toUpper());
  if (fact != facts_.constEnd()) {
    type = fact->type;
  } else {
    if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}))
      return failed();
    // A model that does not exist gets type 0 and ends as "no report" below, not as a failure.
    type = query.Eof() ? 0 : query.Field(0).toInt();
    query.Close();
  }
  if (!IsReportType(type))
    return 0;
  // Horizontal lanes take precedence: a model with a horizontal lane
  // occurrence is reported by its horizontal lanes or not at all.
  std::vector<ReportLane> lanes;
  int horizontal = 1;
  if (!ReadLanes(query, modelId, true, lanes))
    return failed();
  if (lanes.empty()) {
    // ReadLanes joins the objects, so it also comes back empty when horizontal occurrences exist
    // but their objects do not. This query looks at the occurrences alone to tell the two apart;
    // only a model with none at all may go on to its vertical lanes.
    if (!SqlOpenQuery(query, QStringLiteral("SELECT PositionX FROM dbObjectOcc WHERE ModelID = ? AND ") + kOccTypeIs,
                      {modelId, kHorizontalLane}))
      return failed();
    const bool any = !query.Eof();
    query.Close();
    if (any)
      return 0;
    horizontal = 0;
    if (!ReadLanes(query, modelId, false, lanes))
      return failed();
  }
  if (lanes.empty())
    return 0;
  return WriteLaneReport(query, modelId, horizontal, lanes, modelName, path, failure);
}

namespace {

// Builds the query up to and including WHERE, so the caller must append a condition. The single
// form yields object id, name, type text, description and edge as fields 0 to 4. The batch form
// puts the model id in front, moving these to 1 to 5, and adds the identifier and the second sort
// position as 6 and 7.
QString ActivitySelect(bool h, bool batch)
{
  const QString edge = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  const QString other = h ? QStringLiteral("OCC.PositionX") : QStringLiteral("OCC.PositionY");
  return QStringLiteral("SELECT ") + (batch ? QStringLiteral("OCC.ModelID, ") : QString()) +
         QStringLiteral("OBJ.ObjectID, OBJ.Name, OT.Description, OBJ.Description, ") + edge +
         (batch ? QStringLiteral(", OBJ.Identifier, ") + other : QString()) +
         QStringLiteral(" FROM dbObjectOcc OCC, dbObject OBJ, dbObjectType OT WHERE ");
}

// Could the database hold these two texts equal? MariaDB's comparison pads
// with spaces, SQLite's is exact: equal once trailing spaces are dropped
// covers both.
bool MayTieText(const QVariant &a, const QVariant &b)
{
  // "A1 " and "A1" count as equal, "A 1" and "A1" do not. A null reads as empty text and so ties
  // with an empty identifier; a tie too many only costs the model its place in the batch.
  QString x = a.toString(), y = b.toString();
  while (x.endsWith(QLatin1Char(' ')))
    x.chop(1);
  while (y.endsWith(QLatin1Char(' ')))
    y.chop(1);
  return x == y;
}

bool MayTieNumber(const QVariant &a, const QVariant &b)
{
  // Two nulls tie, a null and a number do not.
  if (a.isNull() || b.isNull())
    return a.isNull() == b.isNull();
  bool okA = false, okB = false;
  const double x = a.toDouble(&okA), y = b.toDouble(&okB);
  // Numbers are compared by value, so 5 and "5.0" tie; values that are not numbers tie only when
  // their texts match.
  return (okA && okB && x == y) || a.toString() == b.toString();
}

// A whole number stored as one; anything else is ordered by the database.
bool StoredInteger(const QVariant &v, qint64 &out)
{
  // The unsigned 64-bit type is not listed, as its upper half does not fit qint64. When the answer
  // is false, out is left untouched.
  switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
      out = v.toLongLong();
      return true;
    default:
      return false;
  }
}

}  // namespace

// Reads the activities of the whole model once, without regard to lanes; WriteLanePage later picks
// each lane's share by the edge. On a failed query the list is empty and the result false.
bool kClassWebsite::ReadActivities(kAdoQuery &query, const QString &modelId, bool h,
                                   std::vector<ReportActivity> &activities)
{
  activities.clear();
  if (!SqlOpenQuery(query,
                    ActivitySelect(h, false) +
                        QStringLiteral("OCC.ModelID = ? AND OCC.ObjectID = OBJ.ObjectID AND ") + kActivityTypeIs +
                        QStringLiteral(" ORDER BY ") + ActivityOrder(h),
                    {modelId}))
    return false;
  for (; !query.Eof(); query.Next())
    activities.push_back({query.Field(0).toString(), query.Field(1).toString(), query.Field(2).toString(),
                          query.Field(3).toString(), query.Field(4)});
  query.Close();
  return true;
}

// Prepares many models with at most three queries: one for the lanes, then one for the activities
// of each orientation. It reports no errors: a model it cannot answer exactly as the single
// queries would is simply absent from plans. An absent model has to go to WriteModelReport without
// a plan, while an entry with no lanes means there is no report.
void kClassWebsite::ReadReportBatch(const QStringList &modelIds, QHash<QString, ReportPlan> &plans)
{
  plans.clear();
  QStringList asked;
  for (const QString &id : modelIds) {
    // Models without a stored fact or of another type get no entry. Repeated ids are taken once,
    // so that a model is not listed twice for its orientation.
    const auto fact = facts_.constFind(id.toUpper());
    if (fact != facts_.constEnd() && IsReportType(fact->type) && !asked.contains(id))
      asked.append(id);
  }
  const SqlCondition in = SqlBuildInList(QStringLiteral("OCC.ModelID"), asked);
  if (in.Text.isEmpty())
    return;
  kAdoQuery &query = *QryAux2;
  // Every lane occurrence of the batch, an occurrence without its object
  // too: a horizontal one of those still decides against the vertical lanes.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OCC.ModelID, OCC.ObjectOccType + 0, OBJ.ObjectID, OBJ.Name, "
                                   "OCC.PositionX, OCC.PositionY, OCC.SizeX, OCC.SizeY "
                                   "FROM dbObjectOcc OCC LEFT JOIN dbObject OBJ ON OCC.ObjectID = OBJ.ObjectID "
                                   "WHERE (") +
                        in.Text + QStringLiteral(") AND OCC.ObjectOccType + 0 IN (146, 148)"),
                    in.Values))
    return;
  // The position stays as the database delivered it, so that StoredInteger can still see its type.
  // The flag matched is false for an occurrence whose object is missing.
  struct Lane {
    QString name;
    QVariant position;
    qint64 size;
    bool matched;
  };
  QHash<QString, std::vector<Lane>> horizontal, vertical;
  QSet<QString> batch(asked.cbegin(), asked.cend());
  bool exact = true;
  for (; !query.Eof() && exact; query.Next()) {
    const QString model = query.Field(0).toString();
    // The database may treat ids as equal that differ in spelling, such as "ab" and "AB". The
    // hashes here would not, and the asked model would wrongly seem to have no lanes, so the whole
    // batch is given up while plans is still empty.
    if (!batch.contains(model)) {
      exact = false;
      break;
    }
    // Fields 5 and 7 are PositionY and SizeY for a horizontal lane, 4 and 6 are PositionX and
    // SizeX for a vertical one.
    const bool h = query.Field(1).toLongLong() == kHorizontalLane;
    (h ? horizontal : vertical)[model].push_back({StrNormalizeBlanks(query.Field(3).toString()),
                                                  query.Field(h ? 5 : 4), query.Field(h ? 7 : 6).toLongLong(),
                                                  !query.Field(2).isNull()});
  }
  query.Close();
  if (!exact)
    return;
  // Lanes in position order; a model whose positions are not distinct
  // whole numbers keeps its own query, so tied lanes keep their order.
  QStringList byOrientation[2];
  for (const QString &id : std::as_const(asked)) {
    ReportPlan plan;
    std::vector<Lane> chosen;
    const auto h = horizontal.constFind(id);
    // Unmatched occurrences count here: a model whose horizontal lanes have all lost their objects
    // gets no report, even if it has usable vertical lanes. This mirrors the extra query in
    // WriteModelReport.
    bool anyHorizontal = h != horizontal.constEnd() && !h->empty();
    if (anyHorizontal) {
      for (const Lane &l : *h)
        if (l.matched)
          chosen.push_back(l);
      plan.horizontal = 1;
      if (chosen.empty()) {
        plans.insert(id, plan);  // no report
        continue;
      }
    } else {
      const auto v = vertical.constFind(id);
      if (v != vertical.constEnd())
        for (const Lane &l : *v)
          if (l.matched)
            chosen.push_back(l);
      plan.horizontal = 0;
      if (chosen.empty()) {
        plans.insert(id, plan);  // no report
        continue;
      }
    }
    // The pointers lead into chosen, which must not grow or shrink until the lanes have been
    // copied into the plan.
    std::vector<std::pair<qint64, const Lane *>> keyed;
    bool sortable = true;
    for (const Lane &l : chosen) {
      qint64 p = 0;
      // After the first position that is not a whole number the rest are no longer converted;
      // their keys stay 0 and are never used, because the model is skipped below.
      sortable = sortable && StoredInteger(l.position, p);
      keyed.push_back({p, &l});
    }
    // This sort does not keep the order of equal keys; that does no harm, as a model with equal
    // positions is skipped next.
    std::sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    // After sorting, equal positions are neighbours: 0, 200, 200 is caught at the last pair, and
    // the model gets no plan.
    for (size_t k = 1; sortable && k < keyed.size(); ++k)
      sortable = keyed[k - 1].first != keyed[k].first;
    if (!sortable)
      continue;
    for (const auto &[p, l] : keyed)
      plan.lanes.push_back({l->name, p, l->size});
    // Index 1 collects the horizontal models and index 0 the vertical ones, the same numbers as
    // plan.horizontal and the loop over o below.
    byOrientation[plan.horizontal].append(id);
    // The plan goes in before its activities are known. Each failure below must therefore remove
    // it again, or the page would show lanes with empty tables.
    plans.insert(id, std::move(plan));
  }
  // The activities of each orientation's models in one query, in the
  // tables' order after the model; a model with rows the database may hold
  // tied keeps its own query.
  for (int o = 0; o < 2; ++o) {
    if (byOrientation[o].isEmpty())
      continue;
    const bool h = o == 1;
    const SqlCondition ids = SqlBuildInList(QStringLiteral("OCC.ModelID"), byOrientation[o]);
    if (ids.Text.isEmpty() ||
        !SqlOpenQuery(query,
                      ActivitySelect(h, true) + QLatin1Char('(') + ids.Text +
                          QStringLiteral(") AND OCC.ObjectID = OBJ.ObjectID AND ") + kActivityTypeIs +
                          QStringLiteral(" ORDER BY OCC.ModelID, ") + ActivityOrder(h),
                      ids.Values)) {
      for (const QString &id : std::as_const(byOrientation[o]))
        plans.remove(id);
      // The other orientation has its own query and keeps its plans.
      continue;
    }
    QSet<QString> tied, seen;
    QString current;
    QVariant lastIdentifier, lastPosition;
    ReportPlan *plan = nullptr;
    bool good = true;
    for (; !query.Eof(); query.Next()) {
      const QString model = query.Field(0).toString();
      if (!plan || model != current) {
        // The rows are ordered by model, so each model should form one unbroken run. An id that is
        // not in plans, or one that returns after another model (A, B, A), shows that the database
        // groups or spells ids differently, and the orientation is dropped.
        const auto it = plans.find(model);
        if (it == plans.end() || seen.contains(model)) {
          good = false;
          break;
        }
        seen.insert(model);
        current = model;
        // This pointer into the hash stays valid because no plan is inserted or removed while the
        // rows are read; removals wait until the loop is over.
        plan = &*it;
      } else if (MayTieText(lastIdentifier, query.Field(6)) && MayTieNumber(lastPosition, query.Field(7))) {
        // Rows with equal sort keys stand next to each other, so comparing with the previous row
        // is enough. Their order in this query need not be the one the model's own query gives.
        tied.insert(model);
      }
      lastIdentifier = query.Field(6);
      lastPosition = query.Field(7);
      plan->activities.push_back({query.Field(1).toString(), query.Field(2).toString(), query.Field(3).toString(),
                                  query.Field(4).toString(), query.Field(5)});
    }
    query.Close();
    // A broken run of rows discards all models of this orientation, a tie only the model it
    // occurred in. A model that had no rows keeps its plan and gets tables without activities.
    for (const QString &id : std::as_const(byOrientation[o]))
      if (!good || tied.contains(id))
        plans.remove(id);
  }
}

int kClassWebsite::WriteLaneReport(kAdoQuery &query, const QString &modelId, int horizontal,
                                   const std::vector<ReportLane> &lanes, const QString &modelName,
                                   const QString &path, QString *failure)
{
  if (lanes.empty())
    return 0;
  // Every activity of the model at once, in the tables' order; each lane's
  // table takes those whose edge lies in its band (p, p + s].
  std::vector<ReportActivity> activities;
  if (!ReadActivities(query, modelId, horizontal != 0, activities)) {
    if (failure)
      *failure = QStringLiteral("query");
    return -1;
  }
  return WriteLanePage(modelId, lanes, activities, modelName, path, failure);
}

// The common end of the planned and the queried way. It needs no query of its own for the lanes or
// activities, and its own failures are reported as "file" with -1.
int kClassWebsite::WriteLanePage(const QString &modelId, const std::vector<ReportLane> &lanes,
                                 const std::vector<ReportActivity> &activities, const QString &modelName,
                                 const QString &path, QString *failure)
{
  const auto failed = [&](const char *what) {
    if (failure)
      *failure = QLatin1String(what);
    return -1;
  };
  QString content = Format.MakeTitlebarDiv(TextReportTitle + QLatin1Char(' ') + modelName);
  content += MakeBackButton(true);
  for (const ReportLane &lane : lanes) {
    content += LaneTableStart(lane.name);
    // InBand excludes both bounds, so the one added here lets an edge at p + s in. A lane at 100
    // with size 200 has the bounds 100 and 301: edges 101 to 300 belong to it, 100 does not. A
    // following lane at 300 starts with 301, so whole-numbered edges do not appear in both.
    const qint64 high = lane.position + lane.size + 1;
    // Going through the full list for each lane keeps the activities in their query order. An edge
    // outside all bands appears in no table, and one in overlapping lanes appears in several.
    for (const ReportActivity &a : activities)
      if (InBand(a.edge, lane.position, high))
        content += LaneTableRow(a.objectId, a.name, a.type, a.description);
    content += LaneTableEnd();
  }

  // The report has a writer of its own, which must take over the encoding and folder setting the
  // other pages use.
  kClassHTML writer;
  writer.Encoding = opt_.Utf8 ? 1 : 0;
  writer.OwnFolder = PageWriter.OwnFolder;
  if (!writer.OpenPage(path))
    return failed("file");
  // The style and icon paths climb one folder, so the page has to lie one level below the folder
  // that holds ZORV_Styles.
  writer.MakeHead(TextReportHeading + QLatin1Char(' ') + modelId, QString(),
                  QStringLiteral("../ZORV_Styles/Style_Object.css"),
                  Format.MakeIconLink(QStringLiteral("../ZORV_Styles/Style_Icon.png")));
  writer.MakeBody(content, true);
  bool ok = writer.WritePage();
  // ClosePage stands first in the condition so that it runs even when writing failed; the other
  // way round, the file would not be closed here.
  ok = writer.ClosePage() && ok;
  return ok ? 1 : failed("file");
}

// Leaves the table and its body open; LaneTableEnd must follow after the rows.
QString kClassWebsite::LaneTableStart(const QString &laneName)
{
  QString t = Format.MakeTableStart(QStringLiteral("TabModel_Reports  "));
  t += Format.MakeTableCaption(TextReportCaption + QLatin1Char(' ') + laneName);
  t += Format.MakeTableHead3(TextReportHeads.at(0), TextReportHeads.at(1), TextReportHeads.at(2));
  t += QStringLiteral("  <tbody>") + kLineEnd;
  return t;
}

QString kClassWebsite::LaneTableRow(const QString &objectId, const QString &objectName, const QString &typeName,
                                    const QString &objectDescription)
{
  const QString name = StrNormalizeBlanks(objectName);
  const QString type = StrNormalizeBlanks(typeName);
  // The description keeps its line breaks as markup, so unlike the name and type it does not go
  // through StrNormalizeBlanks.
  const kHtmlMarkup description = Format.MakeLineBreaks(objectDescription);
  // The name becomes a link only when the object has a page in this run and a usable page id;
  // otherwise it stays plain text. The href has no folder part, so it leads to a page beside the
  // report.
  if (IsObjectPublished(objectId) && !PageId(objectId).isEmpty())
    return Format.MakeTableRow3(Format.MakeLinkCell(QStringLiteral("tdLink"), PageId(objectId) + QStringLiteral(".HTML"),
                                                    TextHintObject, name),
                                type, description);
  return Format.MakeTableRow3(name, type, description);
}

QString kClassWebsite::LaneTableEnd()
{
  return QStringLiteral("  </tbody>") + kLineEnd + QStringLiteral("</table>") + kLineEnd + QStringLiteral("<br>") + kLineEnd +
         QStringLiteral("<br>") + kLineEnd + kLineEnd;
}

// Builds the table of one lane with its own query, applying in SQL the band that WriteLanePage
// applies with InBand; the two must stay alike. An empty result means failure, as a lane without
// activities still yields its headings. The flag failed is only ever set to true, so the caller
// has to clear it first.
QString kClassWebsite::MakeLaneActivityTable(kAdoQuery &query, const QString &modelId, int horizontal,
                                             const QString &laneName, qint64 lanePosition, qint64 laneSize,
                                             bool *failed)
{
  const bool h = horizontal != 0;
  const QString c = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  // The lane band (p, p + s]: the top (or left) edge of the occurrence.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.ObjectID, OBJ.Name, OT.Description, OBJ.Description "
                                   "FROM dbObjectOcc OCC, dbObject OBJ, dbObjectType OT "
                                   "WHERE OCC.ModelID = ? AND ") +
                        c + QStringLiteral(" > ? AND ") + c +
                        QStringLiteral(" < ? AND OCC.ObjectID = OBJ.ObjectID AND ") + kActivityTypeIs +
                        QStringLiteral(" ORDER BY ") + ActivityOrder(h),
                    {modelId, lanePosition, lanePosition + laneSize + 1})) {
    if (failed)
      *failed = true;
    return QString();
  }
  QString t = LaneTableStart(laneName);
  for (; !query.Eof(); query.Next())
    t += LaneTableRow(query.Field(0).toString(), query.Field(1).toString(), query.Field(2).toString(),
                      query.Field(3).toString());
  query.Close();
  return t + LaneTableEnd();
}
