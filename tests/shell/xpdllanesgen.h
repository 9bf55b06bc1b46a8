#pragma once
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

// Generated XPDL files of pools and lanes in every way tools write them:
// pools placed, with colours only, a size only or no graphics; lanes placed
// (from their pool's corner, or at the drawing's own places), likewise
// placeless, naming their pool or only
// written inside it; horizontal and vertical pools, alone or mixed; empty
// lanes of hardly any or of a negative size; and in each lane elements of
// every kind that names one (activities, artifacts, data objects, data store
// references), an annotation or data object right of its tasks. Where the
// lane and its pool have no place, an element's place is from the corner of
// its lane; else it is the drawing's own.

namespace xpdllanes {

enum class Kind { Task, Gateway, Event, Annotation, DataObject, DataStore };
enum class Gfx { Placed, ColoursOnly, SizeOnly, None };

struct Node {
  QString id, name;
  Kind kind = Kind::Task;
  QRect at;  // in the lane's frame (its corner) when neither lane nor pool has a place; else the drawing's
};

struct Lane {
  QString id, name;
  Gfx gfx = Gfx::ColoursOnly;
  bool namesPool = true;
  int along = 0;  // its height (a column's width) as the file gives it
  int across = 0;
  std::vector<Node> nodes;
};

struct Pool {
  QString id, name;
  bool vertical = false;
  Gfx gfx = Gfx::ColoursOnly;
  QRect place;  // the drawing's, when placed
  std::vector<Lane> lanes;
  // Placed lanes written at the drawing's own places, as some tools write
  // them, a head's width in from the pool's side, not from its corner.
  bool lanesAbsolute = false;
};

inline const char *GfxName(Gfx g)
{
  switch (g) {
    case Gfx::Placed: return "com lugar";
    case Gfx::ColoursOnly: return "cores";
    case Gfx::SizeOnly: return "tamanho";
    case Gfx::None: return "sem desenho";
  }
  return "";
}

inline QString Graphics(const QString &attributes, const QString &coordinates = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"Gerador\" %1>%2</NodeGraphicsInfo>"
                        "</NodeGraphicsInfos>")
      .arg(attributes, coordinates);
}

inline QString Place(int x, int y, int width, int height, const QString &extra = QString())
{
  return Graphics(QStringLiteral("Width=\"%1\" Height=\"%2\" BorderColor=\"-16777216\" FillColor=\"-1\"%3")
                      .arg(width)
                      .arg(height)
                      .arg(extra),
                  QStringLiteral("<Coordinates XCoordinate=\"%1\" YCoordinate=\"%2\"/>").arg(x).arg(y));
}

// A head's width: where lanes written at their own places start in their pool.
constexpr int kAbsoluteHead = 30;

// The lane's place as the file writes it: from its pool's corner, or at
// the drawing's own place.
inline QString LaneGraphics(const Pool &p, const Lane &l, int offset)
{
  const QString colours = QStringLiteral("BorderColor=\"-16777216\" FillColor=\"-1\"");
  switch (l.gfx) {
    case Gfx::Placed:
      if (p.lanesAbsolute)
        return p.vertical ? Place(p.place.x() + offset, p.place.y() + kAbsoluteHead, l.along, l.across - kAbsoluteHead)
                          : Place(p.place.x() + kAbsoluteHead, p.place.y() + offset, l.across - kAbsoluteHead, l.along);
      return p.vertical ? Place(offset, 0, l.along, l.across) : Place(0, offset, l.across, l.along);
    case Gfx::ColoursOnly: return Graphics(colours);
    case Gfx::SizeOnly:
      return Graphics(QStringLiteral("%1=\"%2\" %3")
                          .arg(p.vertical ? QStringLiteral("Width") : QStringLiteral("Height"))
                          .arg(l.along)
                          .arg(colours));
    case Gfx::None: return QString();
  }
  return QString();
}

inline QByteArray File(const std::vector<Pool> &pools)
{
  QString poolsText, stores, artifacts, processes;
  for (const Pool &p : pools) {
    QString lanes, activities, dataObjects, references, transitions, last;
    int offset = 0;
    for (const Lane &l : p.lanes) {
      lanes += QStringLiteral("<Lane Id=\"%1\" Name=\"%2\"%3>%4</Lane>\n")
                   .arg(l.id, l.name, l.namesPool ? QStringLiteral(" ParentPool=\"%1\"").arg(p.id) : QString(),
                        LaneGraphics(p, l, offset));
      offset += std::max(0, l.along);
      for (const Node &n : l.nodes) {
        const QString g = Place(n.at.x(), n.at.y(), n.at.width(), n.at.height(),
                                QStringLiteral(" LaneId=\"%1\"").arg(l.id));
        const auto activity = [&](const QString &inner) {
          activities += QStringLiteral("<Activity Id=\"%1\" Name=\"%2\">%3%4</Activity>\n").arg(n.id, n.name, inner, g);
          if (!last.isEmpty())
            transitions += QStringLiteral("<Transition Id=\"f-%1\" From=\"%2\" To=\"%1\"/>\n").arg(n.id, last);
          last = n.id;
        };
        switch (n.kind) {
          case Kind::Task: activity(QStringLiteral("<Implementation><Task/></Implementation>")); break;
          case Kind::Gateway: activity(QStringLiteral("<Route GatewayType=\"Exclusive\"/>")); break;
          case Kind::Event: activity(QStringLiteral("<Event><StartEvent Trigger=\"None\"/></Event>")); break;
          case Kind::DataObject:
            dataObjects += QStringLiteral("<DataObject Id=\"%1\" Name=\"%2\">%3</DataObject>\n").arg(n.id, n.name, g);
            break;
          case Kind::DataStore:
            stores += QStringLiteral("<DataStore Id=\"s-%1\" Name=\"%2\"/>\n").arg(n.id, n.name);
            references +=
                QStringLiteral("<DataStoreReference Id=\"%1\" DataStoreRef=\"s-%1\">%2</DataStoreReference>\n")
                    .arg(n.id, g);
            break;
          case Kind::Annotation:
            artifacts += QStringLiteral("<Artifact Id=\"%1\" ArtifactType=\"Annotation\" TextAnnotation=\"%2\">%3"
                                        "</Artifact>\n")
                             .arg(n.id, n.name, g);
            break;
        }
      }
    }
    QString poolGraphics;
    switch (p.gfx) {
      case Gfx::Placed:
        poolGraphics = Place(p.place.x(), p.place.y(), p.place.width(), p.place.height());
        break;
      case Gfx::ColoursOnly:
        poolGraphics = Graphics(QStringLiteral("BorderColor=\"-16777216\" FillColor=\"-1\""));
        break;
      case Gfx::SizeOnly:
        poolGraphics = Graphics(QStringLiteral("Width=\"%1\" Height=\"%2\" FillColor=\"-1\"")
                                    .arg(p.place.width())
                                    .arg(p.place.height()));
        break;
      case Gfx::None: break;
    }
    poolsText += QStringLiteral("<Pool Id=\"%1\" Name=\"%2\" Process=\"w-%1\" BoundaryVisible=\"true\"%3>\n"
                                "<Lanes>\n%4</Lanes>\n%5</Pool>\n")
                     .arg(p.id, p.name, p.vertical ? QStringLiteral(" Orientation=\"VERTICAL\"") : QString(), lanes,
                          poolGraphics);
    processes += QStringLiteral("<WorkflowProcess Id=\"w-%1\" Name=\"%2\">\n<DataObjects>\n%3</DataObjects>\n"
                                "<DataStoreReferences>\n%4</DataStoreReferences>\n<Activities>\n%5</Activities>\n"
                                "<Transitions>\n%6</Transitions>\n</WorkflowProcess>\n")
                     .arg(p.id, p.name, dataObjects, references, activities, transitions);
  }
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\" Name=\"Gerado\">\n"
                         "<PackageHeader><XPDLVersion>2.2</XPDLVersion><Vendor>Gerador</Vendor></PackageHeader>\n"
                         "<DataStores>\n") +
          stores + QStringLiteral("</DataStores>\n<Pools>\n") + poolsText +
          QStringLiteral("</Pools>\n<Artifacts>\n") + artifacts +
          QStringLiteral("</Artifacts>\n<WorkflowProcesses>\n") + processes +
          QStringLiteral("</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

// Whether the file draws two nodes over each other: in one frame, their
// rectangles meet.
inline bool DrawnOver(const std::vector<Pool> &pools, const QString &a, const QString &b)
{
  const Node *na = nullptr, *nb = nullptr;
  const Lane *la = nullptr, *lb = nullptr;
  const Pool *pa = nullptr, *pb = nullptr;
  for (const Pool &p : pools)
    for (const Lane &l : p.lanes)
      for (const Node &n : l.nodes) {
        if (n.name == a)
          na = &n, la = &l, pa = &p;
        if (n.name == b)
          nb = &n, lb = &l, pb = &p;
      }
  if (!na || !nb)
    return false;
  const auto own = [](const Pool *p, const Lane *l) { return p->gfx != Gfx::Placed && l->gfx != Gfx::Placed; };
  // Frames of two lanes without places are apart.
  if ((own(pa, la) || own(pb, lb)) && la != lb)
    return false;
  return na->at.intersects(nb->at);
}

}  // namespace xpdllanes
