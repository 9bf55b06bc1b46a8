#include <QDateTime>
#include <QVariant>
#include <algorithm>

#include "adobatchupdate.h"
#include "adoquery.h"
#include "clock.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formmodel.h"
#include "kclasspath.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kobjecttypestylesource.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_docks.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_convert.h"

// The save writes the layout of the marked elements and the model's stamp
// in one transaction. A failed statement rolls everything back and keeps
// every mark, so the next save tries again; a row another user deleted is
// reported and its mark cleared, so the model never becomes unsavable.

namespace {

QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

const QString kObjectOccTable = QStringLiteral("dbObjectOcc");
const QString kConnectorOccTable = QStringLiteral("dbConnectorOcc");

// Names reach SQL only when the schema knows them.
bool KnownColumns(const kAdoQuery &q, const QString &table, const QStringList &columns)
{
  return SqlIsKnownTable(table) &&
         std::all_of(columns.cbegin(), columns.cend(), [&](const QString &c) { return SqlIsKnownColumn(q, table, c); });
}

template <typename T>
void SortByFound(const std::vector<bool> &found, const std::vector<T *> &written, std::vector<T *> &saved,
                 std::vector<T *> &gone)
{
  for (std::size_t i = 0; i < written.size(); ++i)
    (found[i] ? saved : gone).push_back(written[i]);
}

QVariant CurrencyOrNull(const Currency &value)
{
  if (value.Raw() <= 0)
    return QVariant(QMetaType::fromType<double>());
  return value.ToDouble();
}

// The object's rectangle in model units: its place and its size at 100 %
// (a lane's from its outline, as its frame is made).
PathRect ModelRect(const kObjectTypeStyleSource &types, const comTObj &o, QPoint at)
{
  const bool lane = types.IsHorizontalSwimlaneType(o.cObjOccType) || types.IsVerticalSwimlaneType(o.cObjOccType);
  const QPoint size = lane ? o.Outline()[1] : QPoint(o.cMetaWidth, o.cMetaHeight);
  return PathRect{at.x(), at.y(), at.x() + std::max(size.x(), 1), at.y() + std::max(size.y(), 1)};
}

// The connector's route as it runs at 100 % between its ends' model
// rectangles, with the docks and hot spot the shown route has: what the
// rows keep, so a route shown at another zoom is not stored a unit off.
bool ModelRoute(const comTCxn &c, const PathRect &origin, const PathRect &destiny, int &count,
                std::array<QPoint, comTCxn::kRoutePoints> &points)
{
  if (!c.cOrigin() || !c.cDestiny() || c.cOrigin() == c.cDestiny())
    return false;
  const eDock from = c.cOriginDock, to = c.cDestinyDock;
  kClassPath path;
  if (!path.RouteForPrint(NotationDockSide(from), NotationDockSide(to), origin,
                          NotationDockPoint(from, origin.l, origin.t, origin.r, origin.b), destiny,
                          NotationDockPoint(to, destiny.l, destiny.t, destiny.r, destiny.b), c.cHotSpotPercent(),
                          c.cNamePosition()))
    return false;
  count = path.PointCount;
  for (int i = 0; i < comTCxn::kRoutePoints; ++i)
    points[std::size_t(i)] = path.Points[std::size_t(i)];
  return true;
}

}  // namespace

const QStringList &TfrmModel::ObjectLayoutColumns()
{
  static const QStringList columns{
      QStringLiteral("PositionX"),     QStringLiteral("PositionY"),     QStringLiteral("SizeX"),
      QStringLiteral("SizeY"),         QStringLiteral("SizeLane"),      QStringLiteral("ZOrder"),
      QStringLiteral("NamePosition"),  QStringLiteral("FlagHideName"),  QStringLiteral("Color"),
      QStringLiteral("ColorLaneHead"), QStringLiteral("BorderLine"),    QStringLiteral("BorderSize"),
      QStringLiteral("BorderColor"),   QStringLiteral("BorderStyle"),   QStringLiteral("FontName"),
      QStringLiteral("FontSize"),      QStringLiteral("FontColor"),     QStringLiteral("FontStyle"),
      QStringLiteral("LastChangeUser"), QStringLiteral("LastChangeMachine"), QStringLiteral("LastChangeDate"),
      QStringLiteral("FlagOpen")};
  return columns;
}

const QStringList &TfrmModel::ConnectorLayoutColumns()
{
  static const QStringList columns = [] {
    QStringList c{QStringLiteral("QuantPoints"), QStringLiteral("DockOrigin"), QStringLiteral("DockDestiny"),
                  QStringLiteral("BreakX"), QStringLiteral("BreakY")};
    for (int k = 1; k <= comTCxn::kRoutePoints; ++k)
      c << QStringLiteral("Point%1X").arg(k) << QStringLiteral("Point%1Y").arg(k);
    c << QStringLiteral("FlagOpen");
    return c;
  }();
  return columns;
}

int TfrmModel::MarkConnectorsOfMovedObjects()
{
  int count = 0;
  for (const auto &c : connectors_) {
    if (c->cPositionChanged)
      continue;
    if ((c->cOrigin() && c->cOrigin()->cPositionChanged) || (c->cDestiny() && c->cDestiny()->cPositionChanged)) {
      c->cPositionChanged = true;
      ++count;
    }
  }
  return count;
}

bool TfrmModel::SaveLayout()
{
  host_.HideFloatingPalette();
  // A read-only window writes nothing and keeps its marks on screen.
  if (!Editable || !Modified)
    return true;
  host_.ShowStatusInfo(SavingStatusText + QStringLiteral(": ") + ModelName);
  // The text every date is stored as (the statement helpers' form).
  const QString stamp = ClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  const QString user = host_.ChangeUserName(), machine = host_.ComputerName();
  MarkConnectorsOfMovedObjects();

  LayoutWritten written;
  auto &[savedObjects, goneObjects, savedConnectors, goneConnectors] = written;
  kAdoQuery q(connection_);
  int held = -1;
  const bool ok = RunModelTransaction(q, [&] {
    // The claim first: a lost one writes nothing, and on a server the
    // model's row stays locked to this save until it commits.
    held = RefreshModelClaim(*this, q);
    if (held != 1)
      return false;
    return WriteLayoutRows(q, user, machine, stamp, written);
  });
  if (held == 0) {
    ModelClaimLost(*this);
    return false;
  }
  if (!ok) {
    host_.ShowStatusMessage(QString::fromUtf8(" Falha ao salvar o modelo: ") + ModelName +
                            QString::fromUtf8(" - as alterações continuam marcadas "));
    return false;
  }
  for (comTObj *o : savedObjects)
    o->cPositionChanged = false;
  for (comTCxn *c : savedConnectors)
    c->cPositionChanged = false;
  for (comTObj *o : goneObjects)
    o->cPositionChanged = false;
  for (comTCxn *c : goneConnectors)
    c->cPositionChanged = false;
  Modified = false;
  if (!goneObjects.empty() || !goneConnectors.empty())
    host_.ShowStatusMessage(QString::fromUtf8(" Elementos apagados por outro usuário não foram salvos: ") +
                            QString::number(goneObjects.size() + goneConnectors.size()));
  else
    host_.ShowStatusMessage(SavedStatusText + QStringLiteral(": ") + ModelName);
  return true;
}

bool TfrmModel::WriteLayoutRows(kAdoQuery &q, const QString &user, const QString &machine, const QString &stamp,
                                LayoutWritten &written)
{
  if (!KnownColumns(q, kObjectOccTable, ObjectLayoutColumns()))
    return false;
  kAdoBatchUpdate objectRows(q, kObjectOccTable, QStringLiteral("ObjectOccID"), ObjectLayoutColumns());
  std::vector<comTObj *> writtenObjects;
  for (const auto &o : objects_) {
    if (!o->cPositionChanged || o->cObjectOccID == QStringLiteral("0"))
      continue;
    const QPoint m = ObjectModelPosition(*o);
    const QVariantList values{m.x(),
                              m.y(),
                              o->cMetaWidth,
                              o->cMetaHeight,
                              o->cMetaLane,
                              o->cZOrder,
                              int(o->cNamePosition),
                              o->cDisplayName ? 0 : 1,
                              o->cColor,
                              o->cHeadColor,
                              int(static_cast<std::int8_t>(o->cBorderLine)),
                              o->cBorderSize,
                              o->cBorderColor,
                              EncodeBorderStyle(o->cBorderShadow, o->cBorderFuzzy),
                              o->cFontName,
                              int(o->cFontSize),
                              o->cFontColor,
                              EncodeFontStyle(o->cFontBold, o->cFontItalic),
                              user,
                              machine,
                              stamp,
                              0};
    if (!objectRows.Add(o->cObjectOccID, values))
      return false;
    writtenObjects.push_back(o.get());
  }
  if (!objectRows.Flush())
    return false;
  SortByFound(objectRows.Found(), writtenObjects, written.savedObjects, written.goneObjects);

  if (!KnownColumns(q, kConnectorOccTable, ConnectorLayoutColumns()))
    return false;
  kAdoBatchUpdate connectorRows(q, kConnectorOccTable, QStringLiteral("ConnectorOccID"), ConnectorLayoutColumns());
  std::vector<comTCxn *> writtenConnectors;
  for (const auto &c : connectors_) {
    if (!c->cPositionChanged || !c->cOrigin() || !c->cDestiny())
      continue;
    int count = 0;
    std::array<QPoint, comTCxn::kRoutePoints> points{};
    // Routed again from the ends' model places with the docks and break the
    // row keeps, at any zoom: pixels of another zoom would come back a unit
    // off, and the route last drawn may be older than the ends' last change
    // (a command that docks or sizes after creating routes nothing).
    const bool inModelUnits =
        ModelRoute(*c, ModelRect(styles_, *c->cOrigin(), ObjectModelPosition(*c->cOrigin())),
                   ModelRect(styles_, *c->cDestiny(), ObjectModelPosition(*c->cDestiny())), count, points);
    if (!inModelUnits)
      c->cReadPoints(count, points);
    QVariantList values{count, int(c->cOriginDock), int(c->cDestinyDock), c->cHotSpotPercent(), c->cNamePosition()};
    for (int k = 1; k <= comTCxn::kRoutePoints; ++k) {
      const bool kept = k <= 2 || (count >= 3 && count <= 6 && k <= count);
      const QPoint p = !kept         ? QPoint()
                       : inModelUnits ? points[k - 1]
                                      : ClientToModel(points[k - 1].x(), points[k - 1].y());
      values.append(kept ? QVariant(p.x()) : NullInt());
      values.append(kept ? QVariant(p.y()) : NullInt());
    }
    values.append(0);
    if (!connectorRows.Add(c->cConnectorOccID, values))
      return false;
    writtenConnectors.push_back(c.get());
  }
  if (!connectorRows.Flush())
    return false;
  SortByFound(connectorRows.Found(), writtenConnectors, written.savedConnectors, written.goneConnectors);
  return true;
}

bool TfrmModel::StoreMarkedLayout(kAdoQuery &query)
{
  if (!Editable)
    return false;
  const QString stamp = ClockNow().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  MarkConnectorsOfMovedObjects();
  LayoutWritten written;
  if (!WriteLayoutRows(query, host_.ChangeUserName(), host_.ComputerName(), stamp, written) ||
      !written.goneObjects.empty() || !written.goneConnectors.empty())
    return false;
  for (comTObj *o : written.savedObjects)
    o->cPositionChanged = false;
  for (comTCxn *c : written.savedConnectors)
    c->cPositionChanged = false;
  return true;
}

bool TfrmModel::SaveModelHeader()
{
  if (!Editable) {
    Modified = false;
    return true;
  }
  kAdoQuery q(connection_);
  // Only the holder of the claim writes the header and releases the model:
  // a claim lost meanwhile belongs to someone else now.
  const QString user = host_.ChangeUserName();
  const int n = SqlUpdateRows(q, QStringLiteral("dbModel"),
                              {{QStringLiteral("Bench1Value"), zoom_},
                               {QStringLiteral("Bench2Value"), hpos_},
                               {QStringLiteral("Bench3Value"), vpos_},
                               {QStringLiteral("FreeValue01"), PrintScale},
                               {QStringLiteral("FreeValue02"), (PrintLandscape ? 1 : 0) + 1},
                               {QStringLiteral("FlagOpen"), 0}},
                              {QStringLiteral("ModelID = ? AND FlagOpen = 1 AND LastChangeUser = ?"), {modelId_, user}});
  if (n == 0) {
    // Nothing of this window is written; closing goes on.
    ModelClaimLost(*this);
    return true;
  }
  Modified = false;
  // Released: the closing window writes nothing more.
  if (n == 1)
    Editable = false;
  return n == 1;
}

bool TfrmModel::SaveConnectorDefinition(const comTCxn &connector)
{
  if (!connector.cOrigin() || !connector.cDestiny())
    return false;
  kAdoQuery q(connection_);
  bool ok = false;
  RunModelTransaction(q, [&] {
    if (SqlUpdateRows(q, QStringLiteral("dbConnector"),
                      {{QStringLiteral("ObjectIDOrigin"), connector.cOrigin()->cObjectID},
                       {QStringLiteral("ObjectIDDestiny"), connector.cDestiny()->cObjectID},
                       {QStringLiteral("Name"), connector.cName.Text()},
                       {QStringLiteral("Description"), connector.cDescription},
                       {QStringLiteral("FreeValue01"), CurrencyOrNull(connector.cValueQuantity)},
                       {QStringLiteral("FreeValue02"), CurrencyOrNull(connector.cValueFTE)},
                       {QStringLiteral("FreeValue03"), CurrencyOrNull(connector.cValueProbability)}},
                      {QStringLiteral("ConnectorID = ?"), {connector.cConnectorID}}) != 1)
      return false;
    ok = SqlUpdateRows(q, QStringLiteral("dbConnectorOcc"),
                       {{QStringLiteral("ObjectOccIDOrigin"), connector.cOrigin()->cObjectOccID},
                        {QStringLiteral("ObjectOccIDDestiny"), connector.cDestiny()->cObjectOccID},
                        {QStringLiteral("DockOrigin"), int(connector.cOriginDock)},
                        {QStringLiteral("DockDestiny"), int(connector.cDestinyDock)},
                        {QStringLiteral("BreakX"), connector.cHotSpotPercent()}},
                       {QStringLiteral("ConnectorOccID = ?"), {connector.cConnectorOccID}}) == 1;
    return ok;
  });
  return ok;
}
