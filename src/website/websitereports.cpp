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

int kClassWebsite::WriteReportPage(kAdoQuery &query, const QString &modelId, int horizontal,
                                   const QString &modelName, const QString &path, QString *failure)
{
  const auto failed = [&](const char *what) {
    if (failure)
      *failure = QLatin1String(what);
    return -1;
  };
  const bool h = horizontal != 0;
  const QString position = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  const QString size = h ? QStringLiteral("OCC.SizeY") : QStringLiteral("OCC.SizeX");
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.Name, ") + position + QStringLiteral(", ") + size +
                        QStringLiteral(" FROM dbObject OBJ, dbObjectOcc OCC WHERE OCC.ModelID = ? AND "
                                       "OCC.") + kOccTypeIs + QStringLiteral(" AND OCC.ObjectID = OBJ.ObjectID ORDER BY ") +
                        position + QStringLiteral(" ASC"),
                    {modelId, h ? kHorizontalLane : kVerticalLane}))
    return failed("query");
  // Every lane is reported, however many.
  struct Lane {
    QString name;
    qint64 position, size;
  };
  std::vector<Lane> lanes;
  for (; !query.Eof(); query.Next())
    lanes.push_back({StrNormalizeBlanks(query.Field(0).toString()), query.Field(1).toLongLong(),
                     query.Field(2).toLongLong()});
  query.Close();
  if (lanes.empty())
    return 0;

  QString content = Format.MakeTitlebarDiv(TextReportTitle + QLatin1Char(' ') + modelName);
  content += MakeBackButton(true);
  for (const Lane &lane : lanes) {
    bool laneFailed = false;
    content += MakeLaneActivityTable(query, modelId, horizontal, lane.name, lane.position, lane.size, &laneFailed);
    if (laneFailed)
      return failed("query");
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

QString kClassWebsite::MakeLaneActivityTable(kAdoQuery &query, const QString &modelId, int horizontal,
                                             const QString &laneName, qint64 lanePosition, qint64 laneSize,
                                             bool *failed)
{
  const bool h = horizontal != 0;
  const QString c = h ? QStringLiteral("OCC.PositionY") : QStringLiteral("OCC.PositionX");
  const QString order = h ? QStringLiteral("OBJ.Identifier ASC, OCC.PositionX ASC")
                          : QStringLiteral("OBJ.Identifier ASC, OCC.PositionY ASC");
  // The lane band (p, p + s]: the top (or left) edge of the occurrence.
  if (!SqlOpenQuery(query,
                    QStringLiteral("SELECT OBJ.ObjectID, OBJ.Name, OT.Description, OBJ.Description "
                                   "FROM dbObjectOcc OCC, dbObject OBJ, dbObjectType OT "
                                   "WHERE OCC.ModelID = ? AND ") +
                        c + QStringLiteral(" > ? AND ") + c +
                        QStringLiteral(" < ? AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType IN "
                                       "(11,16,17,190,191,192,193,194,195,196,197,130,131,132,133,134,135) "
                                       "AND OBJ.ObjectType = OT.ObjectType ORDER BY ") +
                        order,
                    {modelId, lanePosition, lanePosition + laneSize + 1})) {
    if (failed)
      *failed = true;
    return QString();
  }
  QString t = Format.MakeTableStart(QStringLiteral("TabModel_Reports  "));
  t += Format.MakeTableCaption(TextReportCaption + QLatin1Char(' ') + laneName);
  t += Format.MakeTableHead3(TextReportHeads.at(0), TextReportHeads.at(1), TextReportHeads.at(2));
  t += QStringLiteral("  <tbody>") + kEnd;
  for (; !query.Eof(); query.Next()) {
    const QString objectId = query.Field(0).toString();
    const QString name = StrNormalizeBlanks(query.Field(1).toString());
    const QString type = StrNormalizeBlanks(query.Field(2).toString());
    const kHtmlMarkup description = Format.MakeLineBreaks(query.Field(3).toString());
    if (IsObjectPublished(objectId) && !PageId(objectId).isEmpty())
      t += Format.MakeTableRow3(
          Format.MakeLinkCell(QStringLiteral("tdLink"), PageId(objectId) + QStringLiteral(".HTML"), TextHintObject,
                              name),
          type, description);
    else
      t += Format.MakeTableRow3(name, type, description);
  }
  query.Close();
  t += QStringLiteral("  </tbody>") + kEnd + QStringLiteral("</table>") + kEnd + QStringLiteral("<br>") + kEnd +
       QStringLiteral("<br>") + kEnd + kEnd;
  return t;
}
