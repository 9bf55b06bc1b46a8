#include <QDateTime>
#include <QVariant>

#include "adoquery.h"
#include "clock.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kzorv_functions.h"
#include "modelclaim.h"
#include "modeltransaction.h"
#include "zodov_functions_convert.h"

// The save writes the layout of the marked elements and the model's stamp
// in one transaction. A failed statement rolls everything back and keeps
// every mark, so the next save tries again; a row another user deleted is
// reported and its mark cleared, so the model never becomes unsavable.

namespace {

QVariant NullInt() { return QVariant(QMetaType::fromType<int>()); }

QVariant CurrencyOrNull(const Currency &value)
{
  if (value.Raw() <= 0)
    return QVariant(QMetaType::fromType<double>());
  return value.ToDouble();
}

}  // namespace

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
  const QDateTime now = ClockNow();
  const QString user = host_.ChangeUserName(), machine = host_.ComputerName();
  MarkConnectorsOfMovedObjects();

  std::vector<comTObj *> savedObjects, goneObjects;
  std::vector<comTCxn *> savedConnectors, goneConnectors;
  kAdoQuery q(connection_);
  int held = -1;
  const bool ok = RunModelTransaction(q, [&] {
    // The claim first: a lost one writes nothing, and on a server the
    // model's row stays locked to this save until it commits.
    held = RefreshModelClaim(*this, q);
    if (held != 1)
      return false;
    for (const auto &o : objects_) {
      if (!o->cPositionChanged || o->cObjectOccID == QStringLiteral("0"))
        continue;
      const QPoint m = ObjectModelPosition(*o);
      const SqlColumnValues values{
          {QStringLiteral("PositionX"), m.x()},
          {QStringLiteral("PositionY"), m.y()},
          {QStringLiteral("SizeX"), o->cMetaWidth},
          {QStringLiteral("SizeY"), o->cMetaHeight},
          {QStringLiteral("SizeLane"), o->cMetaLane},
          {QStringLiteral("ZOrder"), o->cZOrder},
          {QStringLiteral("NamePosition"), int(o->cNamePosition)},
          {QStringLiteral("FlagHideName"), o->cDisplayName ? 0 : 1},
          {QStringLiteral("Color"), o->cColor},
          {QStringLiteral("ColorLaneHead"), o->cHeadColor},
          {QStringLiteral("BorderLine"), int(static_cast<std::int8_t>(o->cBorderLine))},
          {QStringLiteral("BorderSize"), o->cBorderSize},
          {QStringLiteral("BorderColor"), o->cBorderColor},
          {QStringLiteral("BorderStyle"), EncodeBorderStyle(o->cBorderShadow, o->cBorderFuzzy)},
          {QStringLiteral("FontName"), o->cFontName},
          {QStringLiteral("FontSize"), o->cFontSize},
          {QStringLiteral("FontColor"), o->cFontColor},
          {QStringLiteral("FontStyle"), EncodeFontStyle(o->cFontBold, o->cFontItalic)},
          {QStringLiteral("LastChangeUser"), user},
          {QStringLiteral("LastChangeMachine"), machine},
          {QStringLiteral("LastChangeDate"), now},
          {QStringLiteral("FlagOpen"), 0}};
      const int n = SqlUpdateRows(q, QStringLiteral("dbObjectOcc"), values,
                                  {QStringLiteral("ObjectOccID = ?"), {o->cObjectOccID}});
      if (n < 0)
        return false;
      (n == 0 ? goneObjects : savedObjects).push_back(o.get());
    }
    for (const auto &c : connectors_) {
      if (!c->cPositionChanged || !c->cOrigin() || !c->cDestiny())
        continue;
      int count = 0;
      std::array<QPoint, comTCxn::kRoutePoints> points{};
      c->cReadPoints(count, points);
      SqlColumnValues values{{QStringLiteral("QuantPoints"), count},
                             {QStringLiteral("DockOrigin"), int(c->cOriginDock)},
                             {QStringLiteral("DockDestiny"), int(c->cDestinyDock)},
                             {QStringLiteral("BreakX"), c->cHotSpotPercent()},
                             {QStringLiteral("BreakY"), c->cNamePosition()}};
      for (int k = 1; k <= comTCxn::kRoutePoints; ++k) {
        const bool written = k <= 2 || (count >= 3 && count <= 6 && k <= count);
        const QPoint p = written ? ClientToModel(points[k - 1].x(), points[k - 1].y()) : QPoint();
        values.append({QStringLiteral("Point%1X").arg(k), written ? QVariant(p.x()) : NullInt()});
        values.append({QStringLiteral("Point%1Y").arg(k), written ? QVariant(p.y()) : NullInt()});
      }
      values.append({QStringLiteral("FlagOpen"), 0});
      const int n = SqlUpdateRows(q, QStringLiteral("dbConnectorOcc"), values,
                                  {QStringLiteral("ConnectorOccID = ?"), {c->cConnectorOccID}});
      if (n < 0)
        return false;
      (n == 0 ? goneConnectors : savedConnectors).push_back(c.get());
    }
    return true;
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
                       {QStringLiteral("Name"), connector.cName},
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
