#pragma once
#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QString>
#include <algorithm>
#include <vector>

// XPDL files as several tools write them: pools whose graphics hold colours
// only, their lanes written inside them (with a height, or no graphics at
// all), and every activity, data element and artifact naming its lane and
// placed from that lane's top-left corner, so that the next lane, or the
// next pool, starts again at 0. The same drawing can be written with full
// places, pools one below the other and each lane below the one before, as
// its tool lays them out: the control. A vertical pool's lanes are columns
// from its left, each node's X within its column (no placed form). A pool
// marked placed is written with full places in every form, where the
// control writes it, as tools that place some pools and not others do.

namespace xpdlpools {

enum class Kind { Task, Gateway, Event, DataObject, DataStore, Group };

struct Node {
  QString id, name;
  Kind kind = Kind::Task;
  int x = 0, y = 0;  // from the corner of its lane
  QSize size;
};

struct Lane {
  QString id, name;
  int size = 0;  // the height the file gives it (a column's width); 0 none
  std::vector<Node> nodes;
};

struct Pool {
  QString id, name;
  bool vertical = false;
  std::vector<Lane> lanes;
  bool placed = false;  // written with full places whatever the form
};

// How the file gives its pools and lanes.
enum class Form {
  Sizes,        // pools colours only; lanes nested without naming their pool, only their size
  ColoursOnly,  // pools and lanes colours only; lanes name their pool
  NoGraphics,   // neither pools nor lanes have graphics; lanes nested without naming their pool
  Placed,       // every pool and lane with its place, every node where its tool draws it: the control
};

inline const char *FormName(Form f)
{
  switch (f) {
    case Form::Sizes: return "tamanhos";
    case Form::ColoursOnly: return "cores";
    case Form::NoGraphics: return "sem desenho";
    case Form::Placed: return "com lugar";
  }
  return "";
}

// A pool's width in the placed form: what its lanes hold and a margin.
inline int PlacedWidth(const Pool &p)
{
  int right = 600;
  for (const Lane &l : p.lanes)
    for (const Node &n : l.nodes)
      right = std::max(right, n.x + n.size.width() + 60);
  return right;
}

inline QString Graphics(const QString &attributes, const QString &coordinates = QString())
{
  return QStringLiteral("<NodeGraphicsInfos><NodeGraphicsInfo ToolId=\"Desenhista\" %1>%2</NodeGraphicsInfo>"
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

inline QByteArray File(const std::vector<Pool> &pools, Form fileForm)
{
  const QString colours = Graphics(QStringLiteral("BorderColor=\"-16777216\" FillColor=\"-1\""));
  QString poolsText, stores, artifacts, processes;
  int top = 0;
  for (const Pool &p : pools) {
    const Form form = p.placed ? Form::Placed : fileForm;
    const int width = PlacedWidth(p);
    int height = 0;
    for (const Lane &l : p.lanes)
      height += l.size;
    QString lanes, activities, dataObjects, references, transitions;
    int laneTop = 0;
    QString last;
    for (const Lane &l : p.lanes) {
      QString graphics;
      switch (form) {
        case Form::Sizes:
          graphics = Graphics(QStringLiteral("%1=\"%2.0\" FillColor=\"-1\"")
                                  .arg(p.vertical ? QStringLiteral("Width") : QStringLiteral("Height"))
                                  .arg(l.size));
          break;
        case Form::ColoursOnly: graphics = colours; break;
        case Form::NoGraphics: break;
        case Form::Placed: graphics = Place(30, laneTop, width - 30, l.size); break;
      }
      const bool namesPool = form == Form::ColoursOnly || form == Form::Placed;
      lanes += QStringLiteral("<Lane Id=\"%1\" Name=\"%2\"%3>%4</Lane>\n")
                   .arg(l.id, l.name,
                        namesPool ? QStringLiteral(" ParentPool=\"%1\"").arg(p.id) : QString(), graphics);
      for (const Node &n : l.nodes) {
        const QString lane = QStringLiteral(" LaneId=\"%1\"").arg(l.id);
        const QString g = form == Form::Placed
                              ? Place(n.x, top + laneTop + n.y, n.size.width(), n.size.height(), lane)
                              : Place(n.x, n.y, n.size.width(), n.size.height(), lane);
        const auto activity = [&](const QString &inner) {
          activities += QStringLiteral("<Activity Id=\"%1\" Name=\"%2\">%3%4</Activity>\n").arg(n.id, n.name, inner, g);
          if (!last.isEmpty())
            transitions += QStringLiteral("<Transition Id=\"f-%1\" From=\"%2\" To=\"%1\"><ConnectorGraphicsInfos>"
                                          "<ConnectorGraphicsInfo ToolId=\"Desenhista\"><Coordinates XCoordinate=\"0\" "
                                          "YCoordinate=\"0\"/><Coordinates XCoordinate=\"9\" YCoordinate=\"9\"/>"
                                          "</ConnectorGraphicsInfo></ConnectorGraphicsInfos></Transition>\n")
                               .arg(n.id, last);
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
          case Kind::Group:
            artifacts += QStringLiteral("<Artifact Id=\"%1\" ArtifactType=\"Group\" Name=\"%2\">%3</Artifact>\n")
                             .arg(n.id, n.name, g);
            break;
        }
      }
      laneTop += l.size;
    }
    const QString poolGraphics = form == Form::Placed       ? Place(0, top, width, height)
                                 : form == Form::NoGraphics ? QString()
                                                            : colours;
    poolsText += QStringLiteral("<Pool Id=\"%1\" Name=\"%2\" Process=\"w-%1\" BoundaryVisible=\"true\"%3>\n"
                                "<Lanes>\n%4</Lanes>\n%5</Pool>\n")
                     .arg(p.id, p.name, p.vertical ? QStringLiteral(" Orientation=\"VERTICAL\"") : QString(), lanes,
                          poolGraphics);
    processes += QStringLiteral("<WorkflowProcess Id=\"w-%1\" Name=\"%2\">\n<DataObjects>\n%3</DataObjects>\n"
                                "<DataStoreReferences>\n%4</DataStoreReferences>\n<Activities>\n%5</Activities>\n"
                                "<Transitions>\n%6</Transitions>\n</WorkflowProcess>\n")
                     .arg(p.id, p.name, dataObjects, references, activities, transitions);
    top += height;
  }
  return (QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                         "<Package xmlns=\"http://www.wfmc.org/2009/XPDL2.2\" Id=\"pk\" Name=\"Raias\">\n"
                         "<PackageHeader><XPDLVersion>2.2</XPDLVersion><Vendor>Desenhista</Vendor></PackageHeader>\n"
                         "<DataStores>\n") +
          stores + QStringLiteral("</DataStores>\n<Pools>\n") + poolsText +
          QStringLiteral("</Pools>\n<Artifacts>\n") + artifacts +
          QStringLiteral("</Artifacts>\n<WorkflowProcesses>\n") + processes +
          QStringLiteral("</WorkflowProcesses>\n</Package>\n"))
      .toUtf8();
}

// Whether the file draws the two nodes over each other: in one lane, their
// rectangles from its corner meet.
inline bool DrawnOverEachOther(const std::vector<Pool> &pools, const QString &a, const QString &b)
{
  for (const Pool &p : pools)
    for (const Lane &l : p.lanes) {
      const auto find = [&](const QString &name) -> const Node * {
        for (const Node &n : l.nodes)
          if (n.name == name)
            return &n;
        return nullptr;
      };
      const Node *na = find(a), *nb = find(b);
      if (na && nb && QRect(QPoint(na->x, na->y), na->size).intersects(QRect(QPoint(nb->x, nb->y), nb->size)))
        return true;
    }
  return false;
}

}  // namespace xpdlpools
