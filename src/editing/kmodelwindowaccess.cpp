/*
 * Default behaviour for a model window that does not override it: converting an object's place
 * between window pixels and model units, and picking objects and connectors out of Elements(). The
 * filters ask Elements() afresh on each call, so the pointers they return hold only while those
 * controls exist.
 */
#include "kmodelwindowaccess.h"

#include "comtcxn.h"
#include "comtobj.h"
#include "modeltransaction.h"

kModelWindowAccess::~kModelWindowAccess() = default;

bool kModelWindowAccess::RunCommandTransaction(const std::function<bool()> &work)
{
  return RunModelTransaction(Query(), work);
}

QPoint kModelWindowAccess::ObjectModelPosition(const comTObj &object) const
{
  // A zoom of 0 or less counts as 100, which keeps the division valid. Left 50 at scroll 150 and
  // zoom 200 gives (50 + 150) * 100 / 200 = 100 units.
  const int zoom = Zoom() > 0 ? Zoom() : 100;
  return {int((qint64(object.Left) + HorzScroll()) * 100 / zoom), int((qint64(object.Top) + VertScroll()) * 100 / zoom)};
}

void kModelWindowAccess::SetObjectModelPosition(comTObj &object, QPoint model)
{
  const int zoom = Zoom() > 0 ? Zoom() : 100;
  // The reverse: 100 units at zoom 200 and scroll 150 give 200 - 150 = 50 pixels.
  object.Left = int(qint64(model.x()) * zoom / 100 - HorzScroll());
  object.Top = int(qint64(model.y()) * zoom / 100 - VertScroll());
}

void kModelWindowAccess::SetObjectPlace(comTObj &object, QPoint client, QPoint)
{
  object.Left = client.x();
  object.Top = client.y();
}

std::vector<comTObj *> kModelWindowAccess::Objects() const
{
  std::vector<comTObj *> out;
  for (const kWindowElement &e : Elements())
    if (e.Object)
      out.push_back(e.Object);
  return out;
}

std::vector<comTCxn *> kModelWindowAccess::Connectors() const
{
  std::vector<comTCxn *> out;
  for (const kWindowElement &e : Elements())
    if (e.Connector)
      out.push_back(e.Connector);
  return out;
}

std::vector<comTObj *> kModelWindowAccess::SelectedObjects() const
{
  std::vector<comTObj *> out;
  for (const kWindowElement &e : Elements())
    if (e.Object && e.Object->cSelected)
      out.push_back(e.Object);
  return out;
}

bool kModelWindowAccess::HasConnectors(const comTObj &object) const
{
  for (const kWindowElement &e : Elements())
    if (e.Connector && (e.Connector->cOrigin() == &object || e.Connector->cDestiny() == &object))
      return true;
  return false;
}
