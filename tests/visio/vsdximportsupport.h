#pragma once
// Small drawings for the import tests, written part by part as XML and
// zipped by the package writer, so each test shows the shapes it reads.
#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cmath>

#include "officepackage.h"

namespace vsdximport {

inline const QString kNs = QStringLiteral("http://schemas.microsoft.com/office/visio/2012/main");
inline const QString kRel = QStringLiteral("http://schemas.microsoft.com/visio/2010/relationships/");
inline const QString kRns = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
inline const QString kType = QStringLiteral("application/vnd.ms-visio.");

struct Master {
  int id = 0;
  QString nameU;
  QString shapes;  // the <Shape> elements of the master
};

struct Drawing {
  QString styles;  // <StyleSheet> elements
  QString colors = QStringLiteral("<ColorEntry IX='0' RGB='#000000'/><ColorEntry IX='1' RGB='#FFFFFF'/>"
                                  "<ColorEntry IX='2' RGB='#FF0000'/><ColorEntry IX='3' RGB='#00FF00'/>");
  QList<Master> masters;
  QString shapes;               // the page's <Shape> elements
  QString connects;             // the page's <Connect> elements
  double pageHeight = 11;       // inches
  QString extraPages;           // more <Page> entries (without parts)
  int shownPage = -1;           // the window's page; none when negative
  bool firstPageBackground = false;
};

// A two-dimensional shape: pin at its centre, lengths in inches.
inline QString Box(int id, int master, double x, double y, double w, double h, const QString &text = {},
                   const QString &more = {})
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Shape'").arg(id);
  if (master > 0)
    s += QStringLiteral(" Master='%1'").arg(master);
  s += QStringLiteral("><Cell N='PinX' V='%1'/><Cell N='PinY' V='%2'/><Cell N='Width' V='%3'/>"
                      "<Cell N='Height' V='%4'/><Cell N='LocPinX' V='%5'/><Cell N='LocPinY' V='%6'/>")
           .arg(x)
           .arg(y)
           .arg(w)
           .arg(h)
           .arg(w / 2)
           .arg(h / 2);
  s += more;
  if (!text.isEmpty())
    s += QStringLiteral("<Text>") + text + QStringLiteral("</Text>");
  return s + QStringLiteral("</Shape>");
}

// A line from (bx, by) to (ex, ey), inches from the page's bottom.
inline QString Line(int id, int master, double bx, double by, double ex, double ey, const QString &text = {})
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Shape'").arg(id);
  if (master > 0)
    s += QStringLiteral(" Master='%1'").arg(master);
  s += QStringLiteral("><Cell N='BeginX' V='%1'/><Cell N='BeginY' V='%2'/><Cell N='EndX' V='%3'/>"
                      "<Cell N='EndY' V='%4'/>")
           .arg(bx)
           .arg(by)
           .arg(ex)
           .arg(ey);
  if (!text.isEmpty())
    s += QStringLiteral("<Text>") + text + QStringLiteral("</Text>");
  return s + QStringLiteral("</Shape>");
}

// A line drawn as a group, as some tools draw a message flow: the group
// carries the begin and end points, a line member the path and a label
// member (a 2-D shape) the text; the group's own text when given.
inline QString GroupLine(int id, int master, double bx, double by, double ex, double ey, const QString &groupText,
                         const QString &labelText)
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Group'").arg(id);
  if (master > 0)
    s += QStringLiteral(" Master='%1'").arg(master);
  s += QStringLiteral("><Cell N='PinX' V='%1'/><Cell N='PinY' V='%2'/><Cell N='Width' V='%3'/>"
                      "<Cell N='Height' V='0'/>")
           .arg((bx + ex) / 2)
           .arg((by + ey) / 2)
           .arg(std::hypot(ex - bx, ey - by));
  s += QStringLiteral("<Cell N='BeginX' V='%1'/><Cell N='BeginY' V='%2'/><Cell N='EndX' V='%3'/><Cell N='EndY' V='%4'/>")
           .arg(bx)
           .arg(by)
           .arg(ex)
           .arg(ey);
  if (!groupText.isEmpty())
    s += QStringLiteral("<Text>") + groupText + QStringLiteral("</Text>");
  s += QStringLiteral("<Shapes>") + Line(id * 100 + 1, 0, 0, 0, std::hypot(ex - bx, ey - by), 0) +
       Box(id * 100 + 2, 0, std::hypot(ex - bx, ey - by) / 2, 0.2, 1, 0.3, labelText) + QStringLiteral("</Shapes>");
  return s + QStringLiteral("</Shape>");
}

// Where a group's own lengths lie in its parent's, as Visio places them: a
// point (x, y) of the group is at Pin + turn(angle) * flip * ((x, y) - LocPin).
struct Frame {
  double pinX = 0, pinY = 0, width = 0, height = 0, locX = 0, locY = 0, angle = 0;
  bool flipX = false, flipY = false;

  // The parent's point (x, y) in the group's own lengths.
  void Local(double x, double y, double &lx, double &ly) const
  {
    const double dx = x - pinX, dy = y - pinY, c = std::cos(angle), s = std::sin(angle);
    lx = c * dx + s * dy;
    ly = -s * dx + c * dy;
    lx = locX + (flipX ? -lx : lx);
    ly = locY + (flipY ? -ly : ly);
  }
  // The turn and mirror of the group's lengths, as a 2x2 matrix.
  void Linear(double m[4]) const
  {
    const double c = std::cos(angle), s = std::sin(angle), fx = flipX ? -1 : 1, fy = flipY ? -1 : 1;
    m[0] = c * fx;
    m[1] = -s * fy;
    m[2] = s * fx;
    m[3] = c * fy;
  }
};

inline QString Num(double v) { return QString::number(v, 'g', 17); }

// A shape written where it lies in the parent (Box, Line, a group made
// by Grouped) moved into the group's own lengths so that it stays where it
// was: its pin and line ends taken into them, and its own turn and mirror
// made up for the group's. Cells quoted either way are found.
inline QString IntoFrame(const QString &shape, const Frame &f)
{
  static const QRegularExpression cell(
      QStringLiteral("<Cell N=(['\"])(PinX|PinY|BeginX|BeginY|EndX|EndY|Angle|FlipX|FlipY)\\1 V=(['\"])([^'\"]*)\\3"));
  // Only the shape's own cells: those before its members.
  const qsizetype members = shape.indexOf(QStringLiteral("<Shapes>"));
  const QString head = members < 0 ? shape : shape.left(members), tail = members < 0 ? QString() : shape.mid(members);
  QHash<QString, double> v;
  for (auto it = cell.globalMatch(head); it.hasNext();) {
    const auto m = it.next();
    v.insert(m.captured(2), m.captured(4).toDouble());
  }
  QHash<QString, double> to;
  for (const auto &[x, y] : {std::pair{"PinX", "PinY"}, std::pair{"BeginX", "BeginY"}, std::pair{"EndX", "EndY"}}) {
    if (!v.contains(QLatin1String(x)))
      continue;
    double lx = 0, ly = 0;
    f.Local(v.value(QLatin1String(x)), v.value(QLatin1String(y)), lx, ly);
    to.insert(QLatin1String(x), lx);
    to.insert(QLatin1String(y), ly);
  }
  // A shape with a pin keeps its look on the page: its own turn and mirror
  // become the group's undone, then its own.
  if (v.contains(QStringLiteral("PinX"))) {
    double g[4], s[4];
    f.Linear(g);
    Frame own;
    own.angle = v.value(QStringLiteral("Angle"));
    own.flipX = v.value(QStringLiteral("FlipX")) != 0;
    own.flipY = v.value(QStringLiteral("FlipY")) != 0;
    own.Linear(s);
    // g is orthogonal: its inverse is its transpose.
    const double n[4] = {g[0] * s[0] + g[2] * s[2], g[0] * s[1] + g[2] * s[3], g[1] * s[0] + g[3] * s[2],
                         g[1] * s[1] + g[3] * s[3]};
    const bool mirrored = n[0] * n[3] - n[1] * n[2] < 0;
    to.insert(QStringLiteral("Angle"), mirrored ? std::atan2(-n[2], -n[0]) : std::atan2(n[2], n[0]));
    to.insert(QStringLiteral("FlipX"), mirrored ? 1 : 0);
    to.insert(QStringLiteral("FlipY"), 0);
  }
  QString out = head;
  for (auto it = to.cbegin(); it != to.cend(); ++it) {
    const QRegularExpression one(QStringLiteral("<Cell N=(['\"])%1\\1 V=(['\"])[^'\"]*\\2").arg(it.key()));
    const QString written = QStringLiteral("<Cell N='%1' V='%2'").arg(it.key(), Num(it.value()));
    if (out.contains(one)) {
      out.replace(one, written);
    } else {
      const qsizetype open = out.indexOf(u'>');
      out.insert(open + 1, written + QStringLiteral("/>"));
    }
  }
  return out + tail;
}

// A group of the shapes given where they lie in the parent, placed by the
// frame; the shapes keep their places.
inline QString Grouped(int id, int master, const Frame &f, const QStringList &members, const QString &more = {})
{
  QString s = QStringLiteral("<Shape ID='%1' Type='Group'").arg(id);
  if (master > 0)
    s += QStringLiteral(" Master='%1'").arg(master);
  s += QStringLiteral("><Cell N='PinX' V='%1'/><Cell N='PinY' V='%2'/><Cell N='Width' V='%3'/>"
                      "<Cell N='Height' V='%4'/><Cell N='LocPinX' V='%5'/><Cell N='LocPinY' V='%6'/>"
                      "<Cell N='Angle' V='%7'/><Cell N='FlipX' V='%8'/><Cell N='FlipY' V='%9'/>")
           .arg(Num(f.pinX), Num(f.pinY), Num(f.width), Num(f.height), Num(f.locX), Num(f.locY), Num(f.angle),
                QString::number(int(f.flipX)), QString::number(int(f.flipY)));
  s += more + QStringLiteral("<Shapes>");
  for (const QString &m : members)
    s += IntoFrame(m, f);
  return s + QStringLiteral("</Shapes></Shape>");
}

// The frame of a group covering the rectangle (left, bottom) to (right,
// top) of its parent, turned and mirrored as told, its local pin at the
// corner (0, 0) or at its centre: the pin lies where that point of the
// group falls.
inline Frame FrameOver(double left, double bottom, double right, double top, bool pinAtCorner, double angle = 0,
                       bool flipX = false, bool flipY = false)
{
  Frame f;
  f.width = right - left;
  f.height = top - bottom;
  f.locX = pinAtCorner ? 0 : f.width / 2;
  f.locY = pinAtCorner ? 0 : f.height / 2;
  f.angle = angle;
  f.flipX = flipX;
  f.flipY = flipY;
  // Where the local pin goes when the group's centre stays at the centre.
  const double cx = (left + right) / 2, cy = (bottom + top) / 2;
  double m[4];
  f.Linear(m);
  const double dx = f.locX - f.width / 2, dy = f.locY - f.height / 2;
  f.pinX = cx + m[0] * dx + m[1] * dy;
  f.pinY = cy + m[2] * dx + m[3] * dy;
  return f;
}

// Both ends of a connector glued to the shapes under them.
inline QString Glued(int connector, int from, int to)
{
  return QStringLiteral("<Connect FromSheet='%1' FromCell='BeginX' FromPart='9' ToSheet='%2' ToCell='PinX' ToPart='3'/>"
                        "<Connect FromSheet='%1' FromCell='EndX' FromPart='12' ToSheet='%3' ToCell='PinX' ToPart='3'/>")
      .arg(connector)
      .arg(from)
      .arg(to);
}

inline QString Props(const QStringList &formulas)
{
  QString s = QStringLiteral("<Section N='Property'>");
  for (int i = 0; i < formulas.size(); ++i)
    s += QStringLiteral("<Row N='P%1'><Cell N='Value' V='0' F='%2'/></Row>").arg(i).arg(formulas[i]);
  return s + QStringLiteral("</Section>");
}

inline QByteArray Bytes(const Drawing &d)
{
  kPackageWriter w;
  w.AddDefault(QStringLiteral("rels"), QStringLiteral("application/vnd.openxmlformats-package.relationships+xml"));
  w.AddDefault(QStringLiteral("xml"), QStringLiteral("application/xml"));
  const QString head = QStringLiteral("<?xml version='1.0' encoding='utf-8'?>");
  w.AddPart(QStringLiteral("visio/document.xml"), kType + QStringLiteral("drawing.main+xml"),
            (head + QStringLiteral("<VisioDocument xmlns='%1'><Colors>%2</Colors><StyleSheets>%3</StyleSheets>"
                                   "</VisioDocument>")
                        .arg(kNs, d.colors, d.styles))
                .toUtf8());
  w.AddRelation(QString(), {QStringLiteral("rId1"), kRel + QStringLiteral("document"),
                            QStringLiteral("visio/document.xml"), false});
  const QString pageAttrs = d.firstPageBackground ? QStringLiteral(" Background='1'") : QString();
  QString pages = head + QStringLiteral("<Pages xmlns='%1' xmlns:r='%2'><Page ID='0' NameU='Page-1'%3>"
                                        "<PageSheet><Cell N='PageWidth' V='11'/><Cell N='PageHeight' V='%4'/>"
                                        "</PageSheet><Rel r:id='rId1'/></Page>%5")
                             .arg(kNs, kRns, pageAttrs)
                             .arg(d.pageHeight)
                             .arg(d.extraPages);
  if (d.firstPageBackground)
    pages += QStringLiteral("<Page ID='1' NameU='Page-2'><PageSheet><Cell N='PageHeight' V='%1'/></PageSheet>"
                            "<Rel r:id='rId2'/></Page>")
                 .arg(d.pageHeight);
  pages += QStringLiteral("</Pages>");
  w.AddPart(QStringLiteral("visio/pages/pages.xml"), kType + QStringLiteral("pages+xml"), pages.toUtf8());
  w.AddRelation(QStringLiteral("visio/document.xml"),
                {QStringLiteral("rId1"), kRel + QStringLiteral("pages"), QStringLiteral("pages/pages.xml"), false});
  const QString contents =
      head + QStringLiteral("<PageContents xmlns='%1'><Shapes>%2</Shapes>%3</PageContents>")
                 .arg(kNs, d.shapes,
                      d.connects.isEmpty() ? QString() : QStringLiteral("<Connects>") + d.connects +
                                                             QStringLiteral("</Connects>"));
  w.AddPart(QStringLiteral("visio/pages/page1.xml"), kType + QStringLiteral("page+xml"),
            d.firstPageBackground ? (head + QStringLiteral("<PageContents xmlns='%1'/>").arg(kNs)).toUtf8()
                                  : contents.toUtf8());
  w.AddRelation(QStringLiteral("visio/pages/pages.xml"),
                {QStringLiteral("rId1"), kRel + QStringLiteral("page"), QStringLiteral("page1.xml"), false});
  if (d.firstPageBackground) {
    w.AddPart(QStringLiteral("visio/pages/page2.xml"), kType + QStringLiteral("page+xml"), contents.toUtf8());
    w.AddRelation(QStringLiteral("visio/pages/pages.xml"),
                  {QStringLiteral("rId2"), kRel + QStringLiteral("page"), QStringLiteral("page2.xml"), false});
  }
  if (!d.masters.isEmpty()) {
    QString list = head + QStringLiteral("<Masters xmlns='%1' xmlns:r='%2'>").arg(kNs, kRns);
    for (int i = 0; i < d.masters.size(); ++i) {
      const Master &m = d.masters[i];
      list += QStringLiteral("<Master ID='%1' NameU='%2'><Rel r:id='rId%3'/></Master>").arg(m.id).arg(m.nameU).arg(i + 1);
      const QString part = QStringLiteral("master%1.xml").arg(i + 1);
      w.AddPart(QStringLiteral("visio/masters/") + part, kType + QStringLiteral("master+xml"),
                (head + QStringLiteral("<MasterContents xmlns='%1'><Shapes>%2</Shapes></MasterContents>")
                            .arg(kNs, m.shapes))
                    .toUtf8());
      w.AddRelation(QStringLiteral("visio/masters/masters.xml"),
                    {QStringLiteral("rId%1").arg(i + 1), kRel + QStringLiteral("master"), part, false});
    }
    list += QStringLiteral("</Masters>");
    w.AddPart(QStringLiteral("visio/masters/masters.xml"), kType + QStringLiteral("masters+xml"), list.toUtf8());
    w.AddRelation(QStringLiteral("visio/document.xml"), {QStringLiteral("rId2"), kRel + QStringLiteral("masters"),
                                                         QStringLiteral("masters/masters.xml"), false});
  }
  if (d.shownPage >= 0) {
    w.AddPart(QStringLiteral("visio/windows.xml"), kType + QStringLiteral("windows+xml"),
              (head + QStringLiteral("<Windows xmlns='%1'><Window ID='0' WindowType='Drawing' Page='%2'/>"
                                     "</Windows>")
                          .arg(kNs)
                          .arg(d.shownPage))
                  .toUtf8());
    w.AddRelation(QStringLiteral("visio/document.xml"),
                  {QStringLiteral("rId3"), kRel + QStringLiteral("windows"), QStringLiteral("windows.xml"), false});
  }
  QString why;
  return w.Build(why);
}

inline QString Save(const QDir &dir, const QString &name, const Drawing &d)
{
  const QString path = dir.filePath(name);
  QString why;
  WriteFileReplacing(path, Bytes(d), why);
  return path;
}

// A master of one shape, by name.
inline Master M(int id, const QString &nameU, const QString &inner = {})
{
  return {id, nameU, QStringLiteral("<Shape ID='5' Type='Shape'>") + inner + QStringLiteral("</Shape>")};
}

}  // namespace vsdximport
