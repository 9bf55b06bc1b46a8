#include "kmodelwindowadapter.h"

#include <algorithm>

#include "elementrows.h"
#include "formmodel.h"
#include "kanalysisoverlay.h"
#include "kmodelhost.h"
#include "modelnames.h"

kModelWindowAdapter::kModelWindowAdapter(TfrmModel &window) : window_(window), query_(window.Connection()) {}
kModelWindowAdapter::~kModelWindowAdapter() = default;

QString kModelWindowAdapter::ModelId() const { return window_.ModelID(); }
QString kModelWindowAdapter::GroupId() const { return window_.GroupID; }
int kModelWindowAdapter::ModelLevel() const { return window_.Level; }
std::uint8_t kModelWindowAdapter::ModelType() const { return window_.ModelType; }
int kModelWindowAdapter::Zoom() const { return window_.Zoom(); }
int kModelWindowAdapter::HorzScroll() const { return window_.HorzPosition(); }
int kModelWindowAdapter::VertScroll() const { return window_.VertPosition(); }
const kClassMethodology &kModelWindowAdapter::Methodology() const { return window_.Host().Methodology(); }

std::vector<kWindowElement> kModelWindowAdapter::Elements() const
{
  std::vector<kWindowElement> list;
  for (comTObj *o : window_.Objects())
    list.push_back({o, nullptr});
  for (comTCxn *c : window_.Connectors())
    list.push_back({nullptr, c});
  return list;
}

void kModelWindowAdapter::RaiseObject(comTObj &object)
{
  auto order = window_.Objects();
  auto it = std::find(order.begin(), order.end(), &object);
  if (it == order.end())
    return;
  order.erase(it);
  order.push_back(&object);
  window_.SetObjectOrder(order);
}

bool kModelWindowAdapter::Modified() const { return window_.Modified; }
void kModelWindowAdapter::SetModified() { window_.Modified = true; }
void kModelWindowAdapter::Repaint() { window_.viewport()->update(); }
void kModelWindowAdapter::ClearObjectPress() { window_.CurrentObject = nullptr; }

comTObj *kModelWindowAdapter::RestoreObjectOccurrence(const kObjectOccurrenceRestore &r)
{
  return window_.RestoreObjectOccurrence(r.ObjectID, r.ObjectOccID, r.Name, r.ObjectType, r.OccurrenceType, r.Left,
                                         r.Top, r.MetaWidth, r.MetaHeight, r.LaneSize, r.Color,
                                         r.CapturedHorzScroll, r.CapturedVertScroll, r.CapturedZoom);
}

comTCxn *kModelWindowAdapter::RestoreConnector(const QString &connectorId, const QString &connectorOccId,
                                               comTObj &origin, eDock originDock, comTObj &destiny,
                                               eDock destinyDock, std::uint8_t connectorType, bool &definitionKept)
{
  return window_.RestoreConnector(connectorId, connectorOccId, &origin, originDock, &destiny, destinyDock,
                                  connectorType, definitionKept);
}

bool kModelWindowAdapter::DeleteConnector(comTCxn &connector) { return window_.DeleteConnector(&connector); }

bool kModelWindowAdapter::DeleteObjectOccurrence(comTObj &object)
{
  return window_.DeleteObjectOccurrence(&object);
}

int kModelWindowAdapter::SaveConnectorDefinition(comTCxn &connector)
{
  return SqlSaveConnectorDefinition(query_, connector);
}

bool kModelWindowAdapter::MakeObjectNameUnique(QString &name, comTObj &object, bool ask)
{
  return ::MakeObjectNameUnique(query_, window_.Host().Methodology(), window_.Host().CurrentProjectID(), name, object,
                                ask);
}
