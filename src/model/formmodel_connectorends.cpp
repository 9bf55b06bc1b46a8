// Selecting one element alone, the connectors' hot spot (its handle, the
// percent under the pointer, the immediate write of a dragged one) and the
// connector popup's hot-spot presets.
#include "adoquery.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"

bool TfrmModel::SelectOnlyObject(comTObj *object, bool repaint)
{
  try {
    UnselectAll();
    if (object) {
      object->FSetcSelected(true);
      object->cFirstSelected = true;
      ShowFloatingPalette(object);
    }
    if (repaint)
      viewport()->update();
  } catch (...) {
  }
  return object != nullptr;
}

bool TfrmModel::SelectOnlyConnector(comTCxn *connector, bool repaint)
{
  UnselectAll();
  if (connector)
    connector->SetcSelected(true);
  UpdateConnectorHotSpots();
  if (repaint)
    viewport()->update();
  return connector != nullptr;
}

bool TfrmModel::ClearSelection(bool repaint)
{
  UnselectAll();
  if (repaint)
    viewport()->update();
  return true;
}

void TfrmModel::UpdateConnectorHotSpots()
{
  int selected = 0;
  comTCxn *first = nullptr;
  for (const auto &c : connectors_)
    if (c->cSelected) {
      ++selected;
      if (!first)
        first = c.get();
    }
  if (selected == 1) {
    first->cHotSpotVisible = true;
  } else if (selected > 1) {
    for (const auto &c : connectors_)
      if (c->cSelected)
        c->cHotSpotVisible = false;
  }
}

namespace {

int PercentAlong(const comTCxn &c, int position)
{
  const int from = c.cHotSpotBreak_0(), to = c.cHotSpotBreak_100();
  if (!c.cHotSpotExists() || from == to)
    return c.cHotSpotPercent();
  return (position - from) * 100 / (to - from);
}

}  // namespace

int TfrmModel::HotSpotPercentFromX(const comTCxn &connector, int x, int) { return PercentAlong(connector, x); }

int TfrmModel::HotSpotPercentFromY(const comTCxn &connector, int, int y) { return PercentAlong(connector, y); }

void TfrmModel::SetConnectorHotSpot(comTCxn &connector, int percent)
{
  connector.SetcHotSpotPercent(percent);
  connector.FCalcFrame(QPoint(0, 0), false);
}

bool TfrmModel::WriteConnectorHotSpot(const comTCxn &connector)
{
  kAdoQuery q(connection_);
  return SqlExecute(q, QStringLiteral("UPDATE dbConnectorOcc SET BreakX = ? WHERE ConnectorOccID = ?"),
                    {connector.cHotSpotPercent(), connector.cConnectorOccID}) >= 0;
}

bool TfrmModel::SetCurrentConnectorHotSpotPreset(int percent)
{
  comTCxn *c = CurrentConnector;
  if (!c || !Editable)
    return false;
  try {
    SetConnectorHotSpot(*c, percent);
    c->SetcNamePosition(50);
    c->cPositionChanged = true;
    SyncOtherConnectorOccurrences(c);
    Modified = true;
    viewport()->update();
    host_.UpdateActionStates();
    return true;
  } catch (...) {
    return false;
  }
}

void TfrmModel::actCxnShape15Execute() { SetCurrentConnectorHotSpotPreset(15); }
void TfrmModel::actCxnShape35Execute() { SetCurrentConnectorHotSpotPreset(35); }
void TfrmModel::actCxnShape50Execute() { SetCurrentConnectorHotSpotPreset(50); }
void TfrmModel::actCxnShape65Execute() { SetCurrentConnectorHotSpotPreset(65); }
void TfrmModel::actCxnShape85Execute() { SetCurrentConnectorHotSpotPreset(85); }
