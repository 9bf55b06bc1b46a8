#include "kimportinventory.h"

#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>

#include "kxmltree.h"

namespace inventory_detail {

// More elements than any file the import takes: a file past it is refused
// before the account reads anything of it.
constexpr int kMostElements = 4'000'000;
constexpr int kDeepest = 512;

// The file as a plain tree: local names, attributes and texts.
struct Element {
  QString name;
  int attrBegin = 0, attrCount = 0;
  QString text;
  int parent = -1;
  std::vector<int> children;
};

struct Attribute {
  QString name, value;
};

QStringView LocalName(QStringView qualified) { return qualified.mid(qualified.lastIndexOf(u':') + 1); }

struct Tree {
  std::vector<Element> nodes;
  std::vector<Attribute> attributes;
  QString error;

  bool Parse(const QByteArray &bytes)
  {
    nodes.clear();
    QXmlStreamReader xml(bytes);
    // Internal entities expand within Qt's limit; external ones are never
    // fetched.
    xml.setEntityExpansionLimit(4096);
    int at = -1, depth = 0;
    while (!xml.atEnd()) {
      switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
          if (int(nodes.size()) >= kMostElements || ++depth > kDeepest) {
            error = QStringLiteral("o arquivo tem elementos demais ou aninhados demais");
            return false;
          }
          Element e;
          e.name = xml.name().toString();
          // Copied out: holding the reader's own list would make it copy
          // its buffers at every later element.
          const QXmlStreamAttributes read = xml.attributes();
          e.attrBegin = int(attributes.size());
          e.attrCount = int(read.size());
          for (const QXmlStreamAttribute &a : read)
            attributes.push_back({LocalName(a.name()).toString(), a.value().toString()});
          e.parent = at;
          nodes.push_back(std::move(e));
          const int self = int(nodes.size()) - 1;
          if (at >= 0)
            nodes[std::size_t(at)].children.push_back(self);
          at = self;
          break;
        }
        case QXmlStreamReader::DTD:
          // Nothing the account reads needs one, and its entities could
          // make a small file large.
          error = QStringLiteral("o arquivo declara um DTD, que não é lido");
          return false;
        case QXmlStreamReader::EndElement:
          --depth;
          at = at >= 0 ? nodes[std::size_t(at)].parent : -1;
          break;
        case QXmlStreamReader::Characters:
          // Blanks count only within a text already begun.
          if (at >= 0 && (!xml.isWhitespace() || !nodes[std::size_t(at)].text.isEmpty()))
            nodes[std::size_t(at)].text += xml.text();
          break;
        default:
          break;
      }
    }
    if (xml.hasError()) {
      error = QStringLiteral("XML inválido na linha %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
      return false;
    }
    return true;
  }

  const Element &operator[](int i) const { return nodes[std::size_t(i)]; }
  QString Attr(int i, QStringView name) const
  {
    const Element &e = nodes[std::size_t(i)];
    for (int k = e.attrBegin; k < e.attrBegin + e.attrCount; ++k)
      if (attributes[std::size_t(k)].name == name)
        return attributes[std::size_t(k)].value;
    return {};
  }
  bool HasAttr(int i, QStringView name) const
  {
    const Element &e = nodes[std::size_t(i)];
    for (int k = e.attrBegin; k < e.attrBegin + e.attrCount; ++k)
      if (attributes[std::size_t(k)].name == name)
        return true;
    return false;
  }
  int Child(int i, QStringView name) const
  {
    for (const int c : nodes[std::size_t(i)].children)
      if (nodes[std::size_t(c)].name == name)
        return c;
    return -1;
  }
  // The nearest element above of that name.
  int Up(int i, QStringView name) const
  {
    for (int p = nodes[std::size_t(i)].parent; p >= 0; p = nodes[std::size_t(p)].parent)
      if (nodes[std::size_t(p)].name == name)
        return p;
    return -1;
  }
};

double Number(const QString &text, bool &ok)
{
  // Plain ASCII figures as files write them, read without the locale's
  // machinery; anything else as Qt reads it.
  const QStringView t = QStringView(text).trimmed();
  char digits[64];
  double v = 0;
  ok = false;
  if (t.size() > 0 && t.size() < qsizetype(sizeof digits)) {
    bool ascii = true;
    for (qsizetype i = 0; i < t.size() && ascii; ++i) {
      const char16_t c = t[i].unicode();
      ascii = c < 0x80;
      digits[i] = char(c);
    }
    if (ascii) {
      const char *end = digits + t.size();
      const std::from_chars_result r = std::from_chars(digits + (digits[0] == '+'), end, v);
      ok = r.ec == std::errc() && r.ptr == end;
    }
  }
  if (!ok)
    v = t.toDouble(&ok);
  ok = ok && std::isfinite(v);
  return ok ? v : 0.0;
}

// ---------------------------------------------------------------------------
// BPMN

const QSet<QString> &BpmnFlowNodes()
{
  static const QSet<QString> names{
      QStringLiteral("task"),           QStringLiteral("userTask"),
      QStringLiteral("serviceTask"),    QStringLiteral("sendTask"),
      QStringLiteral("receiveTask"),    QStringLiteral("manualTask"),
      QStringLiteral("scriptTask"),     QStringLiteral("businessRuleTask"),
      QStringLiteral("subProcess"),     QStringLiteral("callActivity"),
      QStringLiteral("startEvent"),     QStringLiteral("endEvent"),
      QStringLiteral("intermediateCatchEvent"), QStringLiteral("intermediateThrowEvent"),
      QStringLiteral("exclusiveGateway"), QStringLiteral("inclusiveGateway"),
      QStringLiteral("parallelGateway"), QStringLiteral("complexGateway"),
      QStringLiteral("eventBasedGateway")};
  return names;
}

bool IsActivity(const QString &name)
{
  return name.endsWith(QLatin1String("ask")) || name == QLatin1String("subProcess") ||
         name == QLatin1String("callActivity");
}

struct Bpmn {
  const Tree &t;
  QString language;
  kImportInventory &out;
  bool bizagi = false;
  // Files that write their elements with the prefix "bpmn:" (and not
  // "bpmn2:"): the import reads their data associations, and their data
  // objects only through references.
  bool bpmnPrefix = false;

  QString Translated(int e, QString name) const
  {
    if (language.isEmpty())
      return name;
    // The element's own translations, in its extension elements or its
    // own children, not those of what it holds.
    std::function<QString(int, bool)> find = [&](int at, bool top) -> QString {
      for (const int c : t[at].children) {
        const Element &n = t[c];
        if (n.name == QLatin1String("translation") && t.Attr(c, u"target") == QLatin1String("@name") &&
            t.Attr(c, u"lang") == language && !n.text.isEmpty())
          return n.text;
        if (top && n.name == QLatin1String("extensionElements"))
          if (QString found = find(c, false); !found.isEmpty())
            return found;
      }
      return {};
    };
    const QString found = find(e, true);
    return found.isEmpty() ? name : found;
  }

  QString NameOf(int e) const
  {
    QString name = t.Attr(e, u"name");
    if (bizagi && name == QLatin1String("bgColor"))
      name.clear();
    return Translated(e, name);
  }

  void Read()
  {
    const int size = int(t.nodes.size());
    // Participants, by the process they show.
    QHash<QString, QString> poolOfProcess;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("participant")) {
        kInventoryItem p;
        p.kind = kInventoryItem::Pool;
        p.id = t.Attr(i, u"id");
        if (p.id.isEmpty())
          continue;
        p.name = NameOf(i);
        const QString process = t.Attr(i, u"processRef");
        // A participant of no process is a black box: nothing of it is
        // imported but its drawing.
        p.hidden = process.isEmpty();
        if (!process.isEmpty() && !poolOfProcess.contains(process))
          poolOfProcess.insert(process, p.id);
        out.Items.push_back(std::move(p));
      }
    const auto poolOf = [&](int e) {
      const int process = t.Up(e, u"process");
      return process < 0 ? QString() : poolOfProcess.value(t.Attr(process, u"id"));
    };
    // Lanes, each with the lane holding it; the elements they list, each
    // by the innermost lane listing it.
    QHash<QString, QString> listedIn;
    QHash<QString, int> laneDepth;
    for (int i = 0; i < size; ++i) {
      if (t[i].name != QLatin1String("lane"))
        continue;
      kInventoryItem l;
      l.kind = kInventoryItem::Lane;
      l.id = t.Attr(i, u"id");
      if (l.id.isEmpty())
        continue;
      l.name = NameOf(i);
      l.poolId = poolOf(i);
      int depth = 0;
      for (int up = t.Up(i, u"lane"); up >= 0; up = t.Up(up, u"lane")) {
        if (depth == 0)
          l.laneId = t.Attr(up, u"id");
        ++depth;
      }
      for (const int c : t[i].children)
        if (t[c].name == QLatin1String("flowNodeRef")) {
          const QString ref = t[c].text.trimmed();
          if (!ref.isEmpty() && (!listedIn.contains(ref) || laneDepth.value(ref) < depth)) {
            listedIn.insert(ref, l.id);
            laneDepth.insert(ref, depth);
          }
        }
      out.Items.push_back(std::move(l));
    }
    // Elements.
    QSet<QString> referencedData;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("dataObjectReference"))
        referencedData.insert(t.Attr(i, u"dataObjectRef"));
    QSet<QString> drawnIds;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("BPMNShape"))
        drawnIds.insert(t.Attr(i, u"bpmnElement"));
    QHash<QString, QString> categoryValues;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("categoryValue"))
        categoryValues.insert(t.Attr(i, u"id"), t.Attr(i, u"value"));
    for (int i = 0; i < size; ++i) {
      const QString &name = t[i].name;
      const QString id = t.Attr(i, u"id");
      if (id.isEmpty())
        continue;
      kInventoryItem e;
      e.id = id;
      if (name == QLatin1String("boundaryEvent")) {
        if (t.Up(i, u"process") < 0)
          continue;
        e.name = NameOf(i);
        e.word = QStringLiteral("evento de borda");
        e.notRead = QStringLiteral("a importação não lê eventos de borda");
      } else if (name == QLatin1String("transaction") || name == QLatin1String("adHocSubProcess")) {
        if (t.Up(i, u"process") < 0)
          continue;
        e.name = NameOf(i);
        const bool transaction = name == QLatin1String("transaction");
        e.word = transaction ? QStringLiteral("transação") : QStringLiteral("subprocesso ad hoc");
        e.notRead = transaction ? QStringLiteral("a importação não lê transações")
                                : QStringLiteral("a importação não lê subprocessos ad hoc");
      } else if (BpmnFlowNodes().contains(name)) {
        if (t.Up(i, u"process") < 0)
          continue;
        e.name = NameOf(i);
      } else if (name == QLatin1String("dataObjectReference") || name == QLatin1String("dataStoreReference")) {
        if (t.Up(i, u"process") < 0)
          continue;
        e.name = NameOf(i);
        e.artifact = true;
      } else if (name == QLatin1String("dataObject")) {
        // Shown through its references; a data object no reference shows
        // is an element of its own (laid apart where no diagram draws it).
        if (t.Up(i, u"process") < 0 || referencedData.contains(id))
          continue;
        e.name = NameOf(i);
        e.artifact = true;
        if (bpmnPrefix) {
          e.word = QStringLiteral("objeto de dados");
          e.notRead = QStringLiteral("a importação lê deste arquivo só as referências a objetos de dados");
        }
      } else if (name == QLatin1String("textAnnotation")) {
        const int text = t.Child(i, u"text");
        e.hasText = true;
        e.text = text < 0 ? QString() : t[text].text;
        e.artifact = true;
      } else if (name == QLatin1String("group")) {
        // Its label is no name the account compares: tools keep it apart.
        e.artifact = true;
        e.word = QStringLiteral("grupo");
      } else {
        continue;
      }
      e.laneId = listedIn.value(id);
      if (!e.artifact)
        e.poolId = poolOf(i);
      out.Items.push_back(std::move(e));
    }
    out.Index();
    ReadShapes();
    ReadLines();
  }

  void ReadShapes()
  {
    const int size = int(t.nodes.size());
    int diagram = -1;
    for (int i = 0; i < size; ++i) {
      if (t[i].name == QLatin1String("BPMNDiagram")) {
        ++diagram;
        continue;
      }
      if (t[i].name != QLatin1String("BPMNShape") || diagram < 0)
        continue;
      const int item = out.Find(t.Attr(i, u"bpmnElement"));
      if (item < 0 || out.Items[std::size_t(item)].drawnIn >= 0)
        continue;
      const int b = t.Child(i, u"Bounds");
      if (b < 0)
        continue;
      bool ok[4];
      const QRectF r(Number(t.Attr(b, u"x"), ok[0]), Number(t.Attr(b, u"y"), ok[1]),
                     Number(t.Attr(b, u"width"), ok[2]), Number(t.Attr(b, u"height"), ok[3]));
      if (!ok[0] || !ok[1] || !ok[2] || !ok[3])
        continue;
      kInventoryItem &it = out.Items[std::size_t(item)];
      it.drawnIn = diagram;
      it.rect = r;
    }
  }

  void ReadLines()
  {
    const int size = int(t.nodes.size());
    for (int i = 0; i < size; ++i) {
      const QString &name = t[i].name;
      kInventoryLine l;
      l.id = t.Attr(i, u"id");
      if (name == QLatin1String("sequenceFlow") || name == QLatin1String("messageFlow") ||
          name == QLatin1String("association")) {
        l.sourceId = t.Attr(i, u"sourceRef");
        l.targetId = t.Attr(i, u"targetRef");
        l.word = name == QLatin1String("sequenceFlow")  ? QStringLiteral("conector")
                 : name == QLatin1String("messageFlow") ? QStringLiteral("mensagem")
                                                        : QStringLiteral("associação");
        if (name != QLatin1String("association"))
          l.name = NameOf(i);
        else
          l.directed = t.Attr(i, u"associationDirection").compare(QLatin1String("One"), Qt::CaseInsensitive) == 0;
      } else if (name == QLatin1String("dataInputAssociation") || name == QLatin1String("dataOutputAssociation")) {
        const bool input = name == QLatin1String("dataInputAssociation");
        const int ref = t.Child(i, input ? u"sourceRef" : u"targetRef");
        int activity = t[i].parent;
        if (ref < 0 || activity < 0)
          continue;
        const QString data = t[ref].text.trimmed(), task = t.Attr(activity, u"id");
        l.sourceId = input ? data : task;
        l.targetId = input ? task : data;
        l.word = QStringLiteral("associação");
        // The import reads them only inside tasks and activities, and only
        // from files with the prefix "bpmn:"; one of an element it does not
        // read takes that element's reason.
        if (t[activity].name.endsWith(QLatin1String("Event")))
          l.notRead = QStringLiteral("a importação não lê associações de dados de eventos");
        else if (IsActivity(t[activity].name) && !bpmnPrefix)
          l.notRead = QStringLiteral("a importação lê associações de dados só de arquivos com o prefixo \"bpmn:\"");
        else if (!IsActivity(t[activity].name) && BpmnFlowNodes().contains(t[activity].name))
          continue;
      } else {
        continue;
      }
      if (l.id.isEmpty() || l.sourceId.isEmpty() || l.targetId.isEmpty())
        continue;
      // A line at a boundary event is named with the event's reason.
      out.Lines.push_back(std::move(l));
    }
  }
};

// ---------------------------------------------------------------------------
// XPDL

struct Xpdl {
  const Tree &t;
  kImportInventory &out;

  // A field written as an attribute or as a child element.
  QString Field(int e, QStringView name) const
  {
    if (t.HasAttr(e, name))
      return t.Attr(e, name);
    const int c = t.Child(e, name);
    return c < 0 ? QString() : t[c].text;
  }
  // The first NodeGraphicsInfo of the element: its place and lane.
  int Graphics(int e) const
  {
    const int infos = t.Child(e, u"NodeGraphicsInfos");
    if (infos < 0)
      return -1;
    return t.Child(infos, u"NodeGraphicsInfo");
  }
  // One of hardly any size is no band and tells nothing of its pool's.
  static bool Tiny(const QRectF &r) { return r.width() + r.height() <= 5; }
  bool Place(int e, QRectF &r) const
  {
    const int g = Graphics(e);
    if (g < 0)
      return false;
    const int c = t.Child(g, u"Coordinates");
    bool ok[4];
    const double w = Number(t.Attr(g, u"Width"), ok[2]), h = Number(t.Attr(g, u"Height"), ok[3]);
    if (c < 0)
      return false;
    const double x = Number(t.Attr(c, u"XCoordinate"), ok[0]), y = Number(t.Attr(c, u"YCoordinate"), ok[1]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || w <= 0 || h <= 0)
      return false;
    r = QRectF(x, y, w, h);
    return true;
  }

  void Read()
  {
    const int size = int(t.nodes.size());
    QHash<QString, QString> poolOfProcess;
    QHash<QString, int> shownPools;
    // Written by our own writer: its pools carry our mark.
    bool ours = false;
    // The pools whose lanes are drawn in their frame (another tool's pools
    // it shows): a lane's place may be its own or an offset from the corner.
    struct Frame {
      QRectF rect;
      bool vertical = false;
      bool own = true, corner = true, any = false;
    };
    QHash<QString, Frame> frames;
    for (int i = 0; i < size; ++i) {
      if (t[i].name != QLatin1String("Pool"))
        continue;
      kInventoryItem p;
      p.kind = kInventoryItem::Pool;
      p.id = Field(i, u"Id");
      if (p.id.isEmpty() || out.Find(p.id) >= 0)
        continue;
      p.name = Field(i, u"Name");
      const QString visible = Field(i, u"BoundaryVisible").trimmed();
      p.hidden = !(visible == QLatin1String("1") || visible.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
      // Our own file marks the pools that stand for a pool row.
      if (t.HasAttr(i, u"Mistery")) {
        p.hidden = !t.HasAttr(i, u"PoolRow");
        ours = true;
      }
      if (Place(i, p.rect))
        p.drawnIn = 0;
      // Our own pool rows draw their lanes where they are.
      if (!p.hidden && p.drawnIn == 0 && !t.HasAttr(i, u"Mistery"))
        frames.insert(p.id, {p.rect, Field(i, u"Orientation").trimmed().compare(QLatin1String("VERTICAL"),
                                                                                  Qt::CaseInsensitive) == 0});
      // A process's pool is the first the file shows of it.
      const QString process = Field(i, u"Process");
      const int before = process.isEmpty() ? -1 : out.Find(poolOfProcess.value(process));
      if (!process.isEmpty() && (before < 0 || (out.Items[std::size_t(before)].hidden && !p.hidden)))
        poolOfProcess.insert(process, p.id);
      if (!p.hidden)
        ++shownPools[process];
      out.Items.push_back(std::move(p));
      out.Index();
    }
    // Lanes, each with the lane holding it (NestedLane) and its pool.
    QHash<QString, QString> holder;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("NestedLane")) {
        const int lane = t.Up(i, u"Lane");
        const QString nested = t.Attr(i, u"LaneId"), id = lane < 0 ? QString() : Field(lane, u"Id");
        if (!nested.isEmpty() && !id.isEmpty() && nested != id && !holder.contains(nested))
          holder.insert(nested, id);
      }
    for (int i = 0; i < size; ++i) {
      if (t[i].name != QLatin1String("Lane"))
        continue;
      kInventoryItem l;
      l.kind = kInventoryItem::Lane;
      l.id = Field(i, u"Id");
      if (l.id.isEmpty() || out.Find(l.id) >= 0)
        continue;
      l.name = Field(i, u"Name");
      l.poolId = Field(i, u"ParentPool");
      if (const int pool = t.Up(i, u"Pool"); l.poolId.isEmpty() && pool >= 0)
        l.poolId = Field(pool, u"Id");
      // Lanes holding each other hold nothing.
      QString up = holder.value(l.id);
      for (QString at = up; !at.isEmpty(); at = holder.value(at))
        if (at == l.id) {
          up.clear();
          break;
        } else if (!holder.contains(at)) {
          break;
        }
      l.laneId = up;
      l.drawnIn = Graphics(i) >= 0 ? 0 : -1;
      if (!Place(i, l.rect))
        l.rect = QRectF();
      else if (const auto f = frames.find(l.poolId); f != frames.end() && !Tiny(l.rect)) {
        // Where it lies along the way its pool's lanes follow one another,
        // read as placed and as from the pool's corner; a tool rounds by up
        // to 3 units.
        constexpr double kSlack = 3;
        const double from = f->vertical ? l.rect.left() : l.rect.top();
        const double to = from + (f->vertical ? l.rect.width() : l.rect.height());
        const double start = f->vertical ? f->rect.left() : f->rect.top();
        const double length = f->vertical ? f->rect.width() : f->rect.height();
        f->any = true;
        f->own = f->own && from >= start - kSlack && to <= start + length + kSlack;
        f->corner = f->corner && from >= -kSlack && to <= length + kSlack;
      }
      out.Items.push_back(std::move(l));
      out.Index();
    }
    // Placed lanes in their pool's frame: at their own places where all of
    // a pool's fit it so and not all fit it from its corner, else from its
    // corner; a row spans its pool across, a column its pool down.
    QHash<QString, std::vector<kInventoryItem *>> lanesOf;
    for (kInventoryItem &l : out.Items) {
      if (l.kind != kInventoryItem::Lane || l.rect.isEmpty())
        continue;
      const auto f = frames.constFind(l.poolId);
      if (f == frames.cend())
        continue;
      if (!(f->any && f->own && !f->corner))
        l.rect.translate(f->rect.topLeft());
      if (!Tiny(l.rect))
        lanesOf[l.poolId].push_back(&l);
    }
    for (auto it = lanesOf.cbegin(); it != lanesOf.cend(); ++it) {
      const Frame &f = frames[it.key()];
      const auto spanned = [&f](QRectF r) {
        if (f.vertical)
          return QRectF(r.left(), f.rect.top(), r.width(), f.rect.height());
        return QRectF(f.rect.left(), r.top(), f.rect.width(), r.height());
      };
      // Lanes drawn apart that would lie over each other so (rows in a pool
      // said to stand upright): the file's lanes do not follow its pool's
      // way, and each is where it is drawn.
      const std::vector<kInventoryItem *> &lanes = it.value();
      bool fits = true;
      for (std::size_t a = 0; a < lanes.size() && fits; ++a)
        for (std::size_t b = a + 1; b < lanes.size() && fits; ++b)
          fits = lanes[a]->rect.intersects(lanes[b]->rect) ||
                 !spanned(lanes[a]->rect).intersects(spanned(lanes[b]->rect));
      if (fits)
        for (kInventoryItem *l : lanes)
          l->rect = spanned(l->rect);
    }
    // A process several shown pools stand for gives its elements none:
    // their drawing tells which.
    const auto poolOf = [&](int e) {
      const int process = t.Up(e, u"WorkflowProcess");
      const QString id = process < 0 ? QString() : Field(process, u"Id");
      return shownPools.value(id) > 1 ? QString() : poolOfProcess.value(id);
    };
    QHash<QString, QString> storeNames;
    for (int i = 0; i < size; ++i)
      if (t[i].name == QLatin1String("DataStore"))
        if (const QString id = Field(i, u"ID").isEmpty() ? Field(i, u"Id") : Field(i, u"ID"); !storeNames.contains(id))
          storeNames.insert(id, Field(i, u"Name"));
    for (int i = 0; i < size; ++i) {
      const QString &name = t[i].name;
      kInventoryItem e;
      if (name == QLatin1String("Activity")) {
        e.name = Field(i, u"Name");
        e.poolId = poolOf(i);
      } else if (name == QLatin1String("Artifact")) {
        const QString type = Field(i, u"ArtifactType");
        e.artifact = true;
        if (type.compare(QLatin1String("Annotation"), Qt::CaseInsensitive) == 0) {
          e.name = Field(i, u"TextAnnotation");
          // Our own file names an annotation whose text says more than its name.
          if (const QString named = Field(i, u"Name"); ours && !named.isEmpty() && e.name.startsWith(named + u' '))
            e.name = named;
        } else if (type.compare(QLatin1String("DataObject"), Qt::CaseInsensitive) == 0) {
          e.name = Field(i, u"Name");
          if (const int held = t.Child(i, u"DataObject"); e.name.isEmpty() && held >= 0)
            e.name = Field(held, u"Name");
        } else {
          // A group's label is kept apart from its name by some tools.
          e.name.clear();
        }
      } else if (name == QLatin1String("DataObject") && t[i].parent >= 0 &&
                 t[t[i].parent].name == QLatin1String("DataObjects")) {
        e.artifact = true;
        e.name = Field(i, u"Name");
      } else if (name == QLatin1String("DataStoreReference")) {
        e.artifact = true;
        const QString ref = Field(i, u"DataStoreRef");
        e.name = storeNames.contains(ref) ? storeNames.value(ref) : Field(i, u"Name");
      } else {
        continue;
      }
      e.id = Field(i, u"Id");
      if (e.id.isEmpty() || out.Find(e.id) >= 0)
        continue;
      if (const int g = Graphics(i); g >= 0)
        e.laneId = t.Attr(g, u"LaneId");
      if (Place(i, e.rect))
        e.drawnIn = 0;
      out.Items.push_back(std::move(e));
      out.Index();
    }
    ReadLines();
  }

  void ReadLines()
  {
    const int size = int(t.nodes.size());
    for (int i = 0; i < size; ++i) {
      const QString &name = t[i].name;
      kInventoryLine l;
      l.id = Field(i, u"Id");
      if (name == QLatin1String("Transition")) {
        l.sourceId = Field(i, u"From");
        l.targetId = Field(i, u"To");
        l.name = Field(i, u"Name");
        l.word = QStringLiteral("conector");
      } else if (name == QLatin1String("MessageFlow")) {
        l.sourceId = Field(i, u"Source");
        l.targetId = Field(i, u"Target");
        l.name = Field(i, u"Name");
        l.word = QStringLiteral("mensagem");
      } else if (name == QLatin1String("Association")) {
        l.sourceId = Field(i, u"Source");
        l.targetId = Field(i, u"Target");
        l.word = QStringLiteral("associação");
        l.directed = Field(i, u"AssociationDirection").compare(QLatin1String("To"), Qt::CaseInsensitive) == 0;
      } else {
        continue;
      }
      if (l.id.isEmpty() || l.sourceId.isEmpty() || l.targetId.isEmpty())
        continue;
      out.Lines.push_back(std::move(l));
    }
  }
};

}  // namespace inventory_detail

void kImportInventory::Clear()
{
  Items.clear();
  Lines.clear();
  Error.clear();
  index_.clear();
}

void kImportInventory::Index()
{
  // The first of a repeated id is the one found.
  for (int i = int(index_.size()); i < int(Items.size()); ++i)
    if (!index_.contains(Items[std::size_t(i)].id))
      index_.insert(Items[std::size_t(i)].id, i);
}

int kImportInventory::Find(const QString &id) const { return index_.value(id, -1); }

bool kImportInventory::ReadBpmnBytes(const QByteArray &bytes, const QString &languageTag)
{
  Clear();
  inventory_detail::Tree tree;
  if (!tree.Parse(bytes)) {
    Error = tree.error;
    return false;
  }
  inventory_detail::Bpmn bpmn{tree, languageTag, *this};
  bpmn.bizagi = bytes.left(4096).contains("bizagi");
  const QByteArray start = bytes.left(777).toLower();
  bpmn.bpmnPrefix = !start.contains("bpmn2:") && start.contains("bpmn:");
  bpmn.Read();
  Index();
  return true;
}

bool kImportInventory::ReadXpdlBytes(const QByteArray &bytes)
{
  Clear();
  inventory_detail::Tree tree;
  if (!tree.Parse(bytes)) {
    Error = tree.error;
    return false;
  }
  inventory_detail::Xpdl xpdl{tree, *this};
  xpdl.Read();
  Index();
  return true;
}

bool kImportInventory::ReadBpmn(const QString &path, const QString &languageTag)
{
  QByteArray bytes;
  QString error;
  if (!ReadInterchangeFile(path, bytes, error)) {
    Clear();
    Error = error;
    return false;
  }
  return ReadBpmnBytes(bytes, languageTag);
}

bool kImportInventory::ReadXpdl(const QString &path)
{
  QByteArray bytes;
  QString error;
  if (!ReadInterchangeFile(path, bytes, error)) {
    Clear();
    Error = error;
    return false;
  }
  return ReadXpdlBytes(bytes);
}
