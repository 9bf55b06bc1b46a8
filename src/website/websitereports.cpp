// The responsibilities report of a model drawn with lanes: one table per
// lane listing the activities that stand in it.
#include "kclasswebsite.h"
#include "kdbmidas_functions.h"
#include "zodov_functions_text.h"

namespace {

const QString kEnd = QStringLiteral("\n");
constexpr int kHorizontalLane = 146;
constexpr int kVerticalLane = 148;

// The type is compared as an expression, so the planner takes the model's
// index: the type's own would visit every lane of the project per model.
const QString kOccTypeIs = QStringLiteral("ObjectOccType + 0 = ?");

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

bool kClassWebsite::IsReportModelType(kAdoQuery &query, const QString &modelId)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}))
    return false;
  const bool yes = !query.Eof() && IsReportType(query.Field(0).toInt());
  query.Close();
  return yes;
}

bool kClassWebsite::ModelHasOccurrenceType(kAdoQuery &query, const QString &modelId, int occurrenceType)
{
  if (!SqlOpenQuery(query, QStringLiteral("SELECT PositionX FROM dbObjectOcc WHERE ModelID = ? AND ") + kOccTypeIs,
                    {modelId, occurrenceType}))
    return false;
  const bool yes = !query.Eof();
  query.Close();
  return yes;
}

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
  return WriteReportPage(query, modelId, horizontal, modelName, path, nullptr) == 1;
}

struct kClassWebsite::ReportLane {
  QString name;
  qint64 position, size;
};

namespace {

// The lanes of one orientation in position order; false on a failed query.
bool ReadLanes(kAdoQuery &query, const QString &modelId, bool h, std::vector<kClassWebsite::ReportLane> &lanes)
{
  lanes.clear();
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
  return h ? QStringLiteral("OBJ.Identifier ASC, OCC.PositionX ASC") : QStringLiteral("OBJ.Identifier ASC, OCC.PositionY ASC");
}

// True when the stored edge lies in the band (low, high), compared as the
// database compares it: only a number can.
bool InBand(const QVariant &edge, qint64 low, qint64 high)
{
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
      const long double v = edge.toDouble();
      return v > (long double)low && v < (long double)high;
    }
    default:
      return false;
  }
}

}  // namespace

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

int kClassWebsite::WriteModelReport(const QString &modelId, const QString &modelName, const QString &path,
                                    QString *failure)
{
  kAdoQuery &query = *QryAux2;
  const auto failed = [&] {
    if (failure)
      *failure = QStringLiteral("query");
    return -1;
  };
  // The type the run read with the project's models; a model of another
  // project is asked for.
  int type = 0;
  const auto fact = facts_.constFind(modelId.toUpper());
  if (fact != facts_.constEnd()) {
    type = fact->type;
  } else {
    if (!SqlOpenQuery(query, QStringLiteral("SELECT ModelType FROM dbModel WHERE ModelID = ?"), {modelId}))
      return failed();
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

int kClassWebsite::WriteLaneReport(kAdoQuery &query, const QString &modelId, int horizontal,
                                   const std::vector<ReportLane> &lanes, const QString &modelName,
                                   const QString &path, QString *failure)
{
  const auto failed = [&](const char *what) {
    if (failure)
      *failure = QLatin1String(what);
    return -1;
  };
  if (lanes.empty())
    return 0;
  const bool h = horizontal != 0;
  // Every activity of the model at once, in the tables' order; each lane's
  // table takes those whose edge lies in its band (p, p + s].
  const QString edge = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.ObjectID, OBJ.Name, OT.Description, OBJ.Description, ") + edge +
                        QStringLiteral(" FROM dbObjectOcc OCC, dbObject OBJ, dbObjectType OT "
                                       "WHERE OCC.ModelID = ? AND OCC.ObjectID = OBJ.ObjectID AND ") +
                        kActivityTypeIs + QStringLiteral(" ORDER BY ") + ActivityOrder(h),
                    {modelId}))
    return failed("query");
  struct Activity {
    QString objectId, name, type, description;
    QVariant edge;
  };
  std::vector<Activity> activities;
  for (; !query.Eof(); query.Next())
    activities.push_back({query.Field(0).toString(), query.Field(1).toString(), query.Field(2).toString(),
                          query.Field(3).toString(), query.Field(4)});
  query.Close();

  QString content = Format.MakeTitlebarDiv(TextReportTitle + QLatin1Char(' ') + modelName);
  content += MakeBackButton(true);
  for (const ReportLane &lane : lanes) {
    content += LaneTableStart(lane.name);
    const qint64 high = lane.position + lane.size + 1;
    for (const Activity &a : activities)
      if (InBand(a.edge, lane.position, high))
        content += LaneTableRow(a.objectId, a.name, a.type, a.description);
    content += LaneTableEnd();
  }

  kClassHTML writer;
  writer.Encoding = opt_.Utf8 ? 1 : 0;
  writer.OwnFolder = PageWriter.OwnFolder;
  if (!writer.OpenPage(path))
    return failed("file");
  writer.MakeHead(TextReportHeading + QLatin1Char(' ') + modelId, QString(),
                  QStringLiteral("../ZORV_Styles/Style_Object.css"),
                  Format.MakeIconLink(QStringLiteral("../ZORV_Styles/Style_Icon.png")));
  writer.MakeBody(content, true);
  bool ok = writer.WritePage();
  ok = writer.ClosePage() && ok;
  return ok ? 1 : failed("file");
}

QString kClassWebsite::LaneTableStart(const QString &laneName)
{
  QString t = Format.MakeTableStart(QStringLiteral("TabModel_Reports  "));
  t += Format.MakeTableCaption(TextReportCaption + QLatin1Char(' ') + laneName);
  t += Format.MakeTableHead3(TextReportHeads.at(0), TextReportHeads.at(1), TextReportHeads.at(2));
  t += QStringLiteral("  <tbody>") + kEnd;
  return t;
}

QString kClassWebsite::LaneTableRow(const QString &objectId, const QString &objectName, const QString &typeName,
                                    const QString &objectDescription)
{
  const QString name = StrNormalizeBlanks(objectName);
  const QString type = StrNormalizeBlanks(typeName);
  const kHtmlMarkup description = Format.MakeLineBreaks(objectDescription);
  if (IsObjectPublished(objectId) && !PageId(objectId).isEmpty())
    return Format.MakeTableRow3(Format.MakeLinkCell(QStringLiteral("tdLink"), PageId(objectId) + QStringLiteral(".HTML"),
                                                    TextHintObject, name),
                                type, description);
  return Format.MakeTableRow3(name, type, description);
}

QString kClassWebsite::LaneTableEnd()
{
  return QStringLiteral("  </tbody>") + kEnd + QStringLiteral("</table>") + kEnd + QStringLiteral("<br>") + kEnd +
         QStringLiteral("<br>") + kEnd + kEnd;
}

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
