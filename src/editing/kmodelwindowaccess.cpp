#include "kmodelwindowaccess.h"

#include "comtcxn.h"
#include "comtobj.h"

kModelWindowAccess::~kModelWindowAccess() = default;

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
