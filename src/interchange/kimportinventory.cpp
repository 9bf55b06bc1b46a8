#include "kimportinventory.h"

#include <QBuffer>

#include <QRandomGenerator>
#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>

#include "kxmltree.h"

namespace inventory_detail {

// More elements than any file the import takes: a file past it is refused
// before the account reads anything of it.
constexpr int kMostElements = 4'000'000;
// A text or attribute longer than this (in characters between two marks)
// is no name, id or place: such a file is refused before it is read.
constexpr qsizetype kLongestRun = 16 * 1024 * 1024;
// Lane pairs compared per pool for the way its lanes follow one another;
// past it the pool's lanes are taken as they lie.
constexpr qsizetype kMostLanePairs = 1'000'000;

// The namespaces the readers take elements of; any other is Foreign.
enum Space : unsigned char { Foreign, NoSpace, BpmnModel, BpmnDi, DdDc, DdDi, XpdlSpace };

Space SpaceOf(QStringView uri)
{
  if (uri.isEmpty())
    return NoSpace;
  if (uri == u"http://www.omg.org/spec/BPMN/20100524/MODEL")
    return BpmnModel;
  if (uri == u"http://www.omg.org/spec/BPMN/20100524/DI")
    return BpmnDi;
  if (uri == u"http://www.omg.org/spec/DD/20100524/DC")
    return DdDc;
  if (uri == u"http://www.omg.org/spec/DD/20100524/DI")
    return DdDi;
  // The XPDL reader takes every version's namespace.
  if (AsciiContainsNoCase(uri, u"wfmc.org") && AsciiContainsNoCase(uri, u"XPDL"))
    return XpdlSpace;
  return Foreign;
}

// Every name the rules ask for, of an element or of an attribute: the
// reading keeps only what one of these names (a rule cannot ask for a name
// left out, as it asks through this list).
#define ZORV_INVENTORY_NAMES(X)                                                                              \
  X(id) X(name) X(processRef) X(dataObjectRef) X(bpmnElement) X(x) X(y) X(width) X(height) X(sourceRef)     \
  X(targetRef) X(associationDirection) X(target) X(lang) X(translation) X(extensionElements) X(participant) \
  X(process) X(lane) X(flowNodeRef) X(task) X(userTask) X(serviceTask) X(sendTask) X(receiveTask)          \
  X(manualTask) X(scriptTask) X(businessRuleTask) X(subProcess) X(callActivity) X(startEvent) X(endEvent)   \
  X(intermediateCatchEvent) X(intermediateThrowEvent) X(exclusiveGateway) X(inclusiveGateway)               \
  X(parallelGateway) X(complexGateway) X(eventBasedGateway) X(boundaryEvent) X(transaction)                 \
  X(adHocSubProcess) X(dataObjectReference) X(dataStoreReference) X(dataObject) X(textAnnotation) X(text)   \
  X(group) X(BPMNDiagram) X(BPMNShape) X(Bounds) X(sequenceFlow) X(messageFlow) X(association)              \
  X(dataInputAssociation) X(dataOutputAssociation) X(Id) X(ID) X(Name) X(Pool) X(Lane) X(NestedLane)       \
  X(LaneId) X(BoundaryVisible) X(Mistery) X(PoolRow) X(Orientation) X(Process) X(ParentPool)                \
  X(WorkflowProcess) X(DataStore) X(Activity) X(Artifact) X(ArtifactType) X(TextAnnotation) X(DataObject)   \
  X(DataObjects) X(DataStoreReference) X(DataStoreRef) X(NodeGraphicsInfos) X(NodeGraphicsInfo)             \
  X(Coordinates) X(XCoordinate) X(YCoordinate) X(Width) X(Height) X(PageId) X(Page) X(Pages) X(Transition)  \
  X(From) X(To) X(MessageFlow) X(Source) X(Target) X(Association) X(AssociationDirection)

enum class N : unsigned char {
  None,
#define ZORV_INVENTORY_ENUM(n) n,
  ZORV_INVENTORY_NAMES(ZORV_INVENTORY_ENUM)
#undef ZORV_INVENTORY_ENUM
};

constexpr QStringView kNames[] = {
    u"",
#define ZORV_INVENTORY_TEXT(n) u"" #n,
    ZORV_INVENTORY_NAMES(ZORV_INVENTORY_TEXT)
#undef ZORV_INVENTORY_TEXT
};

inline QStringView NameText(N n) { return kNames[std::size_t(n)]; }

// The name's place in the list; None for a name no rule asks for. Asked
// once per distinct name.
N NameOfText(QStringView text)
{
  for (std::size_t k = 1; k < std::size(kNames); ++k)
    if (kNames[k] == text)
      return N(k);
  return N::None;
}

// The file as a plain tree: its elements, and of the elements the rules
// name, the attributes and texts the rules name, each element's by index
// into the tree's arrays, so that an element costs a few numbers and no
// string of its own. An element of a namespace the reading does not take
// has an empty name, so that no rule matches it. An element of a name no
// rule asks for keeps nothing (its id only where it holds an element a
// rule names, whose holder a rule may ask), and is not kept at all when
// it holds none.
struct Element {
  int parent = -1;
  int end = 0;   // one past its last descendant (elements are in document order)
  int kind = 0;  // index of its namespace and local name in the tree's kinds
  int attrBegin = 0;  // its attributes run to the next element's
};

// Where a value lies in the tree's chunks: its place (the chunk and the
// byte in it), its length in characters, and whether it is kept in two
// bytes a character (else in one: most values are Latin-1, and most of a
// reading's memory is its values).
struct Stored {
  quint32 place = 0;
  qsizetype size = 0;
  bool wide = false;
};

// Values and texts end to end in chunks that never move, each found by a
// 32-bit place: an attribute costs eight bytes.
class Values {
 public:
  static constexpr int kShift = 21;
  static constexpr quint32 kEmpty = 0xFFFFFFFFu;
  // More chunks than a file of the largest size read can fill.
  static constexpr std::size_t kMostChunks = std::size_t(1) << (32 - kShift);
  // False when the place cannot be given (never for a file read).
  bool Keep(QStringView value, quint32 &place, bool &wide)
  {
    wide = false;
    if (value.isEmpty()) {
      place = kEmpty;
      return true;
    }
    const char16_t *from = value.utf16();
    const qsizetype n = value.size();
    // Without branches, so that the compiler looks at many at a time.
    char16_t any = 0;
    for (qsizetype i = 0; i < n; ++i)
      any |= from[i];
    wide = any > 0xFF;
    const qsizetype bytes = wide ? 2 * n : n;
    // Two-byte values stand at even places.
    const qsizetype pad = wide ? (at_ & 1) : 0;
    if (bytes + pad > left_) {
      if (chunks_.size() + 1 >= kMostChunks)
        return false;
      const qsizetype size = std::max(qsizetype(1) << kShift, bytes);
      chunks_.push_back(std::make_unique_for_overwrite<char16_t[]>(std::size_t(size + 1) / 2));
      at_ = 0;
      left_ = size;
    } else {
      at_ += pad;
      left_ -= pad;
    }
    char *to = reinterpret_cast<char *>(chunks_.back().get()) + at_;
    if (wide)
      std::memcpy(to, from, std::size_t(bytes));
    else
      for (qsizetype i = 0; i < n; ++i)
        to[i] = char(from[i]);
    place = quint32(chunks_.size() - 1) << kShift | quint32(at_);
    at_ += bytes;
    left_ -= bytes;
    // A chunk of one long value holds no other.
    if (at_ >= (qsizetype(1) << kShift))
      left_ = 0;
    return true;
  }
  const char *Bytes(quint32 place) const
  {
    return reinterpret_cast<const char *>(chunks_[place >> kShift].get()) + (place & ((1u << kShift) - 1));
  }
  QString String(const Stored &v) const
  {
    if (v.place == kEmpty) {
      // An empty value reads as the reader gives it: empty, not null.
      static const char16_t emptyMark = 0;
      return QStringView(&emptyMark, qsizetype(0)).toString();
    }
    if (v.wide)
      return QString(reinterpret_cast<const QChar *>(Bytes(v.place)), v.size);
    return QString::fromLatin1(Bytes(v.place), v.size);
  }
  // Calls f with the value as a view, valid for the call.
  template <typename F>
  auto WithView(const Stored &v, F &&f) const
  {
    if (v.place == kEmpty)
      return f(QStringView(u"", qsizetype(0)));
    if (v.wide)
      return f(QStringView(reinterpret_cast<const char16_t *>(Bytes(v.place)), v.size));
    char16_t buffer[64];
    if (v.size <= qsizetype(std::size(buffer))) {
      const char *p = Bytes(v.place);
      for (qsizetype i = 0; i < v.size; ++i)
        buffer[i] = char16_t(uchar(p[i]));
      return f(QStringView(buffer, v.size));
    }
    const QString whole = String(v);
    return f(QStringView(whole));
  }
  void Clear()
  {
    chunks_.clear();
    at_ = left_ = 0;
  }

 private:
  std::vector<std::unique_ptr<char16_t[]>> chunks_;
  qsizetype at_ = 0, left_ = 0;
};

struct Attribute {
  quint32 place = 0;
  quint32 size : 24 = 0;
  quint32 name : 7 = 0;
  quint32 wide : 1 = 0;
};
static_assert(sizeof(Attribute) == 8);
static_assert(std::size(kNames) <= 128);
// Longer than any value a file of the largest size read can hold.
constexpr qsizetype kLongestValue = (qsizetype(1) << 24) - 1;

// Past the last ':', looked for in place: a call into the library per
// attribute cost more than the attribute's keeping.
inline QStringView LocalName(QStringView qualified)
{
  qsizetype at = qualified.size();
  while (at > 0 && qualified[at - 1] != u':')
    --at;
  return qualified.sliced(at);
}

// A name's or id's hash, seeded once per process: no file can choose names
// that pile into one run of slots. Four characters cost a multiplication;
// Qt's string hash cost more than the rest of an item's reading.
inline std::size_t ShortHash(QStringView id)
{
  static const quint64 seed = QRandomGenerator::global()->generate64();
  quint64 h = seed ^ (quint64(id.size()) * 0x9E3779B97F4A7C15u);
  const char16_t *p = id.utf16();
  qsizetype n = id.size();
  for (; n >= 4; p += 4, n -= 4) {
    quint64 w;
    std::memcpy(&w, p, sizeof w);
    h = (h ^ w) * 0xBF58476D1CE4E5B9u;
    h ^= h >> 31;
  }
  for (; n > 0; ++p, --n) {
    h = (h ^ *p) * 0x94D049BB133111EBu;
    h ^= h >> 29;
  }
  return std::size_t(h ^ (h >> 32));
}

// Names met in a file, each kept once: a node holds an index. Looked up
// with the short hash above, compared in place (Equal): the rules compare
// names per element and per attribute.
inline bool Equal(const QString &a, QStringView b)
{
  return a.size() == b.size() &&
         (b.isEmpty() || std::memcmp(a.constData(), b.utf16(), std::size_t(b.size()) * sizeof(char16_t)) == 0);
}

class Names {
 public:
  Names()
  {
    slots_.assign(64, -1);
    recent_.fill(-1);
  }
  int Find(QStringView name)
  {
    // A file's names repeat: the last one found of each length and first
    // character is compared before the name is hashed.
    int &recent = recent_[std::size_t(name.size() * 31 + (name.isEmpty() ? 0 : name.front().unicode())) & 63];
    if (recent >= 0 && Equal(names_[std::size_t(recent)], name))
      return recent;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = Hash(name) & mask;; i = (i + 1) & mask) {
      const int e = slots_[i];
      if (e < 0) {
        names_.push_back(name.toString());
        slots_[i] = int(names_.size()) - 1;
        recent = slots_[i];
        if (names_.size() * 2 > slots_.size())
          Grow();
        return recent;
      }
      if (Equal(names_[std::size_t(e)], name))
        return recent = e;
    }
  }
  const QString &operator[](int i) const { return names_[std::size_t(i)]; }
  int Size() const { return int(names_.size()); }

 private:
  static std::size_t Hash(QStringView name) { return ShortHash(name); }
  void Grow()
  {
    slots_.assign(slots_.size() * 2, -1);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t e = 0; e < names_.size(); ++e) {
      std::size_t i = Hash(names_[e]) & mask;
      while (slots_[i] >= 0)
        i = (i + 1) & mask;
      slots_[i] = int(e);
    }
  }
  std::vector<QString> names_;
  std::vector<int> slots_;
  std::array<int, 64> recent_;
};

double Number(QStringView text, bool &ok);

struct Tree {
  std::vector<Element> nodes;
  std::vector<Attribute> attributes;
  QString error;
  // The lines where bytes that were no UTF-8 were read as U+FFFD (the texts
  // holding them are kept so, not emptied as the readers do, so that the
  // account names what the model lost).
  std::vector<qint64> replacedLines;
  // Whether an element of that namespace and local name is one the reading
  // takes; asked once per distinct name.
  std::function<bool(Space, QStringView)> takes;
  // Per kind (namespace and local name), the name its elements keep: the
  // rules classify a kind once, not each element of it.
  std::vector<QString> kindNames;
  // Per kind, its name in the rules' list; None for one they never ask for
  // (or of a namespace not taken).
  std::vector<N> kindKeys;

  bool Parse(const QByteArray &bytes)
  {
    nodes.clear();
    attributes.clear();
    textOf_.clear();
    heldIds_.clear();
    values_.Clear();
    // The same text the readers read, decoded and repaired as they do.
    QByteArray text;
    if (!DecodeInterchangeText(bytes, text, replacedLines, error))
      return false;
    // Counted before anything is built: a file of too many elements or of
    // one huge text is refused for the cost of one pass over its bytes.
    qsizetype starts = 0, longest = 0;
    {
      const char *p = text.constData();
      const qsizetype n = text.size();
      qsizetype last = 0;
      // From mark to mark by memchr, which passes over many bytes at a time.
      for (qsizetype i = 0; i + 1 < n; ++i) {
        const void *mark = std::memchr(p + i, '<', std::size_t(n - 1 - i));
        if (!mark)
          break;
        i = static_cast<const char *>(mark) - p;
        const uchar next = uchar(p[i + 1]);
        starts += qsizetype(next != '/' && next != '?' && next != '!');
        longest = std::max(longest, i - last);
        last = i;
      }
      longest = std::max(longest, n - last);
    }
    if (starts > kMostElements) {
      error = QStringLiteral("O arquivo tem mais de %1 elementos e não é lido.").arg(kMostElements);
      return false;
    }
    if (longest > kLongestRun) {
      error = QStringLiteral("O arquivo tem um texto ou atributo de mais de %1 MB e não é lido.")
                  .arg(kLongestRun / (1024 * 1024));
      return false;
    }
    // Room for every element, and for the attributes as the file's marks
    // count them: what is reserved and never filled is never touched, while
    // a vector grown by doubling touches twice the memory.
    nodes.reserve(std::size_t(std::min(starts, text.size() / 8 + 1)));
    // Counted over the text as it is: a loop over it as a changeable array
    // would copy the file it shares.
    unsigned equals = 0;
    for (const char c : std::as_const(text))
      equals += unsigned(c == '=');
    attributes.reserve(std::size_t(std::min(qsizetype(equals), text.size() / 4 + 1)));
    // Read from a buffer, a block at a time: given the whole array the
    // reader decodes it at once into copies several times its size.
    QBuffer source;
    source.setData(text);
    source.open(QIODevice::ReadOnly);
    QXmlStreamReader xml(&source);
    // Internal entities expand within Qt's limit; external ones are never
    // fetched.
    xml.setEntityExpansionLimit(4096);
    // Per distinct namespace and local name: its space and the name kept.
    // Namespaces and local names each kept once; a pair's kind found by
    // both indexes, whatever number of either a file holds.
    Names uris, localNames, attrNames;
    std::vector<Space> spaces;
    // Per namespace, per local name: its kind (-1 not met yet).
    std::vector<std::vector<int>> kinds;
    kindNames.clear();
    kindKeys.clear();
    std::vector<std::vector<int>> kindAttributes;
    std::vector<int> spaceOfLocal;
    // Per distinct attribute name, its name in the rules' list.
    std::vector<N> attrKeys;
    // The elements open, innermost last; kept for reuse as the depth
    // changes, so that an id held aside costs no allocation per element.
    struct Open {
      int node = -1;
      // Its text so far.
      std::u16string text;
      bool named = false;
      bool hasId = false, idKept = false;
      std::u16string id;
    };
    std::vector<Open> open;
    std::size_t depth = 0;
    int elements = 0;
    while (!xml.atEnd()) {
      switch (xml.readNext()) {
        case QXmlStreamReader::StartElement: {
          if (elements >= kMostElements) {
            error = QStringLiteral("O arquivo tem mais de %1 elementos e não é lido.").arg(kMostElements);
            return false;
          }
          ++elements;
          // Elements of a local name are mostly of the namespace the last
          // one of that name was: compared in place before a long
          // namespace is looked up.
          const int local = localNames.Find(xml.name());
          if (std::size_t(local) >= spaceOfLocal.size())
            spaceOfLocal.resize(std::size_t(local) + 1, -1);
          int &space = spaceOfLocal[std::size_t(local)];
          const QStringView uri = xml.namespaceUri();
          if (space < 0 || !Equal(uris[space], uri))
            space = uris.Find(uri);
          if (std::size_t(space) >= spaces.size()) {
            spaces.push_back(SpaceOf(uri));
            kinds.emplace_back();
          }
          std::vector<int> &ofSpace = kinds[std::size_t(space)];
          if (std::size_t(local) >= ofSpace.size())
            ofSpace.resize(std::size_t(local) + 1, -1);
          int &kind = ofSpace[std::size_t(local)];
          if (kind < 0) {
            const bool own = !takes || takes(spaces[std::size_t(space)], localNames[local]);
            kindNames.push_back(own ? localNames[local] : QString());
            kindKeys.push_back(own ? NameOfText(localNames[local]) : N::None);
            kindAttributes.emplace_back();
            kind = int(kindNames.size()) - 1;
          }
          const bool named = kindKeys[std::size_t(kind)] != N::None;
          // A rule may ask the id of the element holding one it names.
          if (depth > 0 && named) {
            Open &holder = open[depth - 1];
            if (!holder.named && holder.hasId && !holder.idKept) {
              HeldId held{holder.node, 0, int(holder.id.size()), false};
              if (!KeepValue(holder.id, held.place, held.wide))
                return false;
              heldIds_.push_back(held);
              holder.idKept = true;
            }
          }
          if (depth == open.size())
            open.emplace_back();
          Open &o = open[depth];
          o.node = int(nodes.size());
          o.text.clear();
          o.named = named;
          o.hasId = o.idKept = false;
          Element e;
          e.kind = kind;
          e.parent = depth > 0 ? open[depth - 1].node : -1;
          e.attrBegin = int(attributes.size());
          // Read before the next token: a list kept past it would make the
          // reader copy its buffers.
          const QXmlStreamAttributes read = xml.attributes();
          // Elements of a kind mostly write the same attributes in the same
          // order: each name is tried against the one met there before.
          std::vector<int> &names = kindAttributes[std::size_t(kind)];
          for (qsizetype k = 0; k < read.size(); ++k) {
            const QXmlStreamAttribute &a = read[k];
            if (std::size_t(k) >= names.size())
              names.push_back(-1);
            // A name kept has no ':', so one equal to it is its own local
            // name.
            int &known = names[std::size_t(k)];
            if (known < 0 || !Equal(attrNames[known], a.name())) {
              known = attrNames.Find(LocalName(a.name()));
              if (std::size_t(known) >= attrKeys.size())
                attrKeys.push_back(NameOfText(attrNames[known]));
            }
            const N key = attrKeys[std::size_t(known)];
            if (key == N::None)
              continue;
            if (named) {
              Attribute kept;
              quint32 place = 0;
              bool wide = false;
              if (!KeepValue(a.value(), place, wide))
                return false;
              kept.place = place;
              kept.size = quint32(a.value().size());
              kept.name = quint32(key);
              kept.wide = quint32(wide);
              attributes.push_back(kept);
            } else if (key == N::id && !o.hasId) {
              // The first, as a look-up among all would find.
              o.id.assign(a.value().utf16(), std::size_t(a.value().size()));
              o.hasId = true;
            }
          }
          nodes.push_back(e);
          ++depth;
          break;
        }
        case QXmlStreamReader::DTD:
          // Nothing the account reads needs one, and its entities could
          // make a small file large.
          error = QStringLiteral("o arquivo declara um DTD, que não é lido");
          return false;
        case QXmlStreamReader::EndElement:
          if (depth > 0) {
            Open &o = open[--depth];
            if (!o.text.empty()) {
              TextAt kept{o.node, 0, int(o.text.size()), false};
              if (!values_.Keep(o.text, kept.place, kept.wide)) {
                error = LongText();
                return false;
              }
              textOf_.push_back(kept);
            }
            // One no rule names, holding nothing kept, is not kept either.
            if (!o.named && o.node == int(nodes.size()) - 1)
              nodes.pop_back();
            else
              nodes[std::size_t(o.node)].end = int(nodes.size());
          }
          break;
        case QXmlStreamReader::Characters:
          // Blanks count only within a text already begun.
          if (depth > 0 && open[depth - 1].named) {
            Open &o = open[depth - 1];
            if (xml.isWhitespace() && o.text.empty())
              break;
            std::u16string &t = o.text;
            if (qsizetype(t.size()) + xml.text().size() > kLongestRun) {
              error = QStringLiteral("O arquivo tem um texto ou atributo de mais de %1 MB e não é lido.")
                          .arg(kLongestRun / (1024 * 1024));
              return false;
            }
            t.append(xml.text().utf16(), std::size_t(xml.text().size()));
          }
          break;
        default:
          break;
      }
    }
    if (xml.hasError()) {
      error = QStringLiteral("XML inválido na linha %1: %2").arg(xml.lineNumber()).arg(xml.errorString());
      return false;
    }
    std::sort(textOf_.begin(), textOf_.end(), [](const TextAt &a, const TextAt &b) { return a.node < b.node; });
    std::sort(heldIds_.begin(), heldIds_.end(),
              [](const HeldId &a, const HeldId &b) { return a.node < b.node; });
    return true;
  }

  const Element &operator[](int i) const { return nodes[std::size_t(i)]; }
  // The name its rules know it by; empty for another namespace's element.
  const QString &Name(int i) const { return kindNames[std::size_t(nodes[std::size_t(i)].kind)]; }
  // Its name in the rules' list.
  N Key(int i) const { return kindKeys[std::size_t(nodes[std::size_t(i)].kind)]; }
  bool Is(int i, N name) const { return Key(i) == name; }
  // Its character data; null when it has none.
  QString Text(int i) const
  {
    const auto at = std::lower_bound(textOf_.begin(), textOf_.end(), i,
                                     [](const TextAt &t, int node) { return t.node < node; });
    return at == textOf_.end() || at->node != i ? QString() : values_.String({at->place, at->size, at->wide});
  }
  // Its children in document order: the first follows it, and each next
  // one follows the last descendant of the one before.
  class Children {
   public:
    struct Iterator {
      const std::vector<Element> *nodes;
      int at;
      int operator*() const { return at; }
      Iterator &operator++()
      {
        at = (*nodes)[std::size_t(at)].end;
        return *this;
      }
      bool operator!=(const Iterator &other) const { return at != other.at; }
    };
    Children(const std::vector<Element> &nodes, int i) : nodes_(nodes), i_(i) {}
    Iterator begin() const { return {&nodes_, i_ + 1}; }
    Iterator end() const { return {&nodes_, nodes_[std::size_t(i_)].end}; }

   private:
    const std::vector<Element> &nodes_;
    int i_;
  };
  Children ChildrenOf(int i) const { return Children(nodes, i); }
  // Per kind, whether its name is one of these: a rule that looks for a few
  // names among all the elements asks each kind once, not each element.
  std::vector<char> KindsNamed(std::initializer_list<N> names) const
  {
    std::vector<char> named(kindKeys.size(), 0);
    for (std::size_t k = 0; k < kindKeys.size(); ++k)
      for (const N name : names)
        named[k] = char(named[k] || (kindKeys[k] == name && name != N::None));
    return named;
  }
  QString Attr(int i, N name) const
  {
    Stored value;
    return Find(i, name, value) ? values_.String(value) : QString();
  }
  // The value read as a number (Number below); not there, it reads as none.
  double NumberOf(int i, N name, bool &ok) const
  {
    Stored value;
    if (!Find(i, name, value))
      return Number(QStringView(), ok);
    return values_.WithView(value, [&ok](QStringView v) { return Number(v, ok); });
  }
  // The same as a QString for a look-up only: valid until the next call.
  const QString &Raw(int i, N name) const
  {
    static const QString none;
    Stored value;
    if (!Find(i, name, value))
      return none;
    if (value.wide || value.place == Values::kEmpty) {
      raw_ = value.place == Values::kEmpty
                 ? values_.String(value)
                 : QString::fromRawData(reinterpret_cast<const QChar *>(values_.Bytes(value.place)), value.size);
      return raw_;
    }
    // Widened into the same string each time: no allocation per look-up.
    raw_.resize(value.size);
    const char *p = values_.Bytes(value.place);
    char16_t *to = reinterpret_cast<char16_t *>(raw_.data());
    for (qsizetype k = 0; k < value.size; ++k)
      to[k] = char16_t(uchar(p[k]));
    return raw_;
  }
  bool HasAttr(int i, N name) const
  {
    Stored value;
    return Find(i, name, value);
  }
  int Child(int i, N name) const
  {
    for (const int c : ChildrenOf(i))
      if (Is(c, name))
        return c;
    return -1;
  }
  // The nearest element above of that name.
  int Up(int i, N name) const
  {
    for (int p = nodes[std::size_t(i)].parent; p >= 0; p = nodes[std::size_t(p)].parent)
      if (Is(p, name))
        return p;
    return -1;
  }

 private:
  struct HeldId {
    int node;
    quint32 place;
    int size;
    bool wide;
  };
  struct TextAt {
    int node;
    quint32 place;
    int size;
    bool wide;
  };
  bool Find(int i, N name, Stored &value) const
  {
    const Element &e = nodes[std::size_t(i)];
    const int end = std::size_t(i) + 1 < nodes.size() ? nodes[std::size_t(i) + 1].attrBegin : int(attributes.size());
    for (int k = e.attrBegin; k < end; ++k)
      if (const Attribute &a = attributes[std::size_t(k)]; a.name == quint32(name)) {
        value = {a.place, qsizetype(a.size), a.wide != 0};
        return true;
      }
    if (name == N::id && kindKeys[std::size_t(e.kind)] == N::None) {
      const auto at = std::lower_bound(heldIds_.begin(), heldIds_.end(), i,
                                       [](const HeldId &h, int node) { return h.node < node; });
      if (at != heldIds_.end() && at->node == i) {
        value = {at->place, at->size, at->wide};
        return true;
      }
    }
    return false;
  }

  static QString LongText()
  {
    return QStringLiteral("O arquivo tem um texto ou atributo de mais de %1 MB e não é lido.")
        .arg(kLongestRun / (1024 * 1024));
  }
  bool KeepValue(QStringView value, quint32 &place, bool &wide)
  {
    if (value.size() > kLongestValue || !values_.Keep(value, place, wide)) {
      error = LongText();
      return false;
    }
    return true;
  }

  // The elements holding a text, by index, with their text's place.
  std::vector<TextAt> textOf_;
  // Ids of elements no rule names that hold one a rule names.
  std::vector<HeldId> heldIds_;
  Values values_;
  mutable QString raw_;
};

double Number(QStringView text, bool &ok)
{
  // A whole number of a few digits, as most files write places, read at
  // once (its sign kept: "-0" reads as -0.0, as below).
  if (text.size() > 0 && text.size() <= 10) {
    const bool minus = text.front() == u'-';
    const qsizetype first = minus ? 1 : 0;
    bool digits = first < text.size() && text.size() - first <= 9;
    int whole = 0;
    for (qsizetype i = first; i < text.size() && digits; ++i) {
      const char16_t c = text[i].unicode();
      digits = c >= u'0' && c <= u'9';
      whole = whole * 10 + (c - u'0');
    }
    if (digits) {
      ok = true;
      return minus ? -double(whole) : double(whole);
    }
  }
  // Plain ASCII figures as files write them, read without the locale's
  // machinery; anything else as Qt reads it.
  const QStringView t = text.trimmed();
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

constexpr N kBpmnFlowNodes[] = {N::task,
                                N::userTask,
                                N::serviceTask,
                                N::sendTask,
                                N::receiveTask,
                                N::manualTask,
                                N::scriptTask,
                                N::businessRuleTask,
                                N::subProcess,
                                N::callActivity,
                                N::startEvent,
                                N::endEvent,
                                N::intermediateCatchEvent,
                                N::intermediateThrowEvent,
                                N::exclusiveGateway,
                                N::inclusiveGateway,
                                N::parallelGateway,
                                N::complexGateway,
                                N::eventBasedGateway};

bool IsFlowNode(N name) { return std::find(std::begin(kBpmnFlowNodes), std::end(kBpmnFlowNodes), name) != std::end(kBpmnFlowNodes); }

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
    const auto isTranslation = [&](int c) {
      return t.Is(c, N::translation) && t.Attr(c, N::target) == QLatin1String("@name") &&
             t.Attr(c, N::lang) == language && !t.Text(c).isEmpty();
    };
    for (const int c : t.ChildrenOf(e)) {
      if (isTranslation(c))
        return t.Text(c);
      if (t.Is(c, N::extensionElements))
        for (const int d : t.ChildrenOf(c))
          if (isTranslation(d))
            return t.Text(d);
    }
    return name;
  }

  // The attribute's value, shared with the item of that id when there is
  // one (lines name their ends by the items' ids): no copy per end.
  QString ItemId(int e, N name) const
  {
    const int item = out.Find(t.Raw(e, name));
    return item >= 0 ? out.Items[std::size_t(item)].id : t.Attr(e, name);
  }

  QString NameOf(int e) const
  {
    QString name = t.Attr(e, N::name);
    if (bizagi && name == QLatin1String("bgColor"))
      name.clear();
    return Translated(e, name);
  }

  // A lane item read, its element in the tree and how deep it lies.
  struct LaneRead {
    int item, node, depth;
  };

  // Each element read from firstElement on by the innermost lane listing
  // its id, the first of those: an id listed is found among the items by
  // their index, once per reference.
  void ListedLanes(const std::vector<LaneRead> &lanes, std::size_t firstElement)
  {
    struct Listed {
      int lane = -1, depth = -1;
    };
    // By the first item of each id, as an element's id finds it.
    std::vector<Listed> listed(out.Items.size());
    for (const LaneRead &l : lanes)
      for (const int c : t.ChildrenOf(l.node))
        if (t.Is(c, N::flowNodeRef))
          if (const int item = out.Find(t.Text(c).trimmed()); item >= 0 && listed[std::size_t(item)].depth < l.depth)
            listed[std::size_t(item)] = {l.item, l.depth};
    for (std::size_t e = firstElement; e < out.Items.size(); ++e)
      if (const Listed &by = listed[std::size_t(out.Find(out.Items[e].id))]; by.lane >= 0)
        out.Items[e].laneId = out.Items[std::size_t(by.lane)].id;
  }

  void Read()
  {
    const int size = int(t.nodes.size());
    // Participants, by the process they show.
    QHash<QString, QString> poolOfProcess;
    for (int i = 0; i < size; ++i)
      if (t.Is(i, N::participant)) {
        kInventoryItem p;
        p.kind = kInventoryItem::Pool;
        p.id = t.Attr(i, N::id);
        if (p.id.isEmpty())
          continue;
        p.name = NameOf(i);
        const QString process = t.Attr(i, N::processRef);
        // A participant of no process is a black box: nothing of it is
        // imported but its drawing.
        p.hidden = process.isEmpty();
        if (!process.isEmpty() && !poolOfProcess.contains(process))
          poolOfProcess.insert(process, p.id);
        out.Items.push_back(std::move(p));
      }
    // A process's elements follow one another: its pool is looked up once
    // per run of them, not once per element.
    int lastProcess = -1;
    QString lastPool;
    const auto poolOf = [&](int e) {
      const int process = t.Up(e, N::process);
      if (process < 0)
        return QString();
      if (process != lastProcess) {
        lastProcess = process;
        lastPool = poolOfProcess.value(t.Raw(process, N::id));
      }
      return lastPool;
    };
    // Lanes, each with the lane holding it; the elements they list are
    // given their lane once all items are read and indexed (ListedLanes).
    std::vector<LaneRead> lanesRead;
    for (int i = 0; i < size; ++i) {
      if (!t.Is(i, N::lane))
        continue;
      kInventoryItem l;
      l.kind = kInventoryItem::Lane;
      l.id = t.Attr(i, N::id);
      if (l.id.isEmpty())
        continue;
      l.name = NameOf(i);
      l.poolId = poolOf(i);
      int depth = 0;
      for (int up = t.Up(i, N::lane); up >= 0; up = t.Up(up, N::lane)) {
        if (depth == 0)
          l.laneId = t.Attr(up, N::id);
        ++depth;
      }
      lanesRead.push_back({int(out.Items.size()), i, depth});
      out.Items.push_back(std::move(l));
    }
    // Elements.
    QSet<QString> referencedData;
    for (int i = 0; i < size; ++i)
      if (t.Is(i, N::dataObjectReference))
        referencedData.insert(t.Attr(i, N::dataObjectRef));
    // Per kind of element, whether it is a flow node, and whether it is
    // read below (only those have an id worth reading): asked once per kind.
    static constexpr N others[] = {N::boundaryEvent,      N::transaction, N::adHocSubProcess, N::dataObjectReference,
                                   N::dataStoreReference, N::dataObject,  N::textAnnotation,  N::group};
    std::vector<char> flowNode(t.kindKeys.size()), read(t.kindKeys.size());
    for (std::size_t k = 0; k < t.kindKeys.size(); ++k) {
      flowNode[k] = IsFlowNode(t.kindKeys[k]);
      read[k] = flowNode[k] || std::find(std::begin(others), std::end(others), t.kindKeys[k]) != std::end(others);
    }
    const auto isFlowNode = [&](int i) { return flowNode[std::size_t(t[i].kind)] != 0; };
    // Room for all they may give, counted first: items are large, and a
    // vector grown by doubling moves them and touches twice the memory.
    std::size_t most = out.Items.size();
    for (int i = 0; i < size; ++i)
      most += std::size_t(read[std::size_t(t[i].kind)]);
    out.Items.reserve(most);
    const std::size_t firstElement = out.Items.size();
    for (int i = 0; i < size; ++i) {
      if (!read[std::size_t(t[i].kind)])
        continue;
      const N name = t.Key(i);
      const QString id = t.Attr(i, N::id);
      if (id.isEmpty())
        continue;
      kInventoryItem e;
      e.id = id;
      if (name == N::boundaryEvent) {
        if (t.Up(i, N::process) < 0)
          continue;
        e.name = NameOf(i);
        e.word = QStringLiteral("evento de borda");
        e.notRead = QStringLiteral("a importação não lê eventos de borda");
      } else if (name == N::transaction || name == N::adHocSubProcess) {
        if (t.Up(i, N::process) < 0)
          continue;
        e.name = NameOf(i);
        const bool transaction = name == N::transaction;
        e.word = transaction ? QStringLiteral("transação") : QStringLiteral("subprocesso ad hoc");
        e.notRead = transaction ? QStringLiteral("a importação não lê transações")
                                : QStringLiteral("a importação não lê subprocessos ad hoc");
      } else if (isFlowNode(i)) {
        if (t.Up(i, N::process) < 0)
          continue;
        e.name = NameOf(i);
      } else if (name == N::dataObjectReference || name == N::dataStoreReference) {
        if (t.Up(i, N::process) < 0)
          continue;
        e.name = NameOf(i);
        e.artifact = true;
      } else if (name == N::dataObject) {
        // Shown through its references; a data object no reference shows
        // is an element of its own (laid apart where no diagram draws it).
        if (t.Up(i, N::process) < 0 || referencedData.contains(id))
          continue;
        e.name = NameOf(i);
        e.artifact = true;
        if (bpmnPrefix) {
          e.word = QStringLiteral("objeto de dados");
          e.notRead = QStringLiteral("a importação lê deste arquivo só as referências a objetos de dados");
        }
      } else if (name == N::textAnnotation) {
        const int text = t.Child(i, N::text);
        e.hasText = true;
        e.text = text < 0 ? QString() : t.Text(text);
        e.artifact = true;
      } else if (name == N::group) {
        // Its label is no name the account compares: tools keep it apart.
        e.artifact = true;
        e.word = QStringLiteral("grupo");
      } else {
        continue;
      }
      if (!e.artifact)
        e.poolId = poolOf(i);
      out.Items.push_back(std::move(e));
    }
    // What only the items needed goes before the drawing and the lines are
    // read: the reading's peak is at its end.
    poolOfProcess = {};
    referencedData = {};
    out.Index();
    ListedLanes(lanesRead, firstElement);
    ReadShapes();
    ReadLines();
  }

  void ReadShapes()
  {
    const int size = int(t.nodes.size());
    const std::vector<char> asked = t.KindsNamed({N::BPMNDiagram, N::BPMNShape});
    int diagram = -1;
    for (int i = 0; i < size; ++i) {
      if (!asked[std::size_t(t[i].kind)])
        continue;
      if (t.Is(i, N::BPMNDiagram)) {
        ++diagram;
        continue;
      }
      if (!t.Is(i, N::BPMNShape) || diagram < 0)
        continue;
      const int item = out.Find(t.Raw(i, N::bpmnElement));
      if (item < 0 || out.Items[std::size_t(item)].drawnIn >= 0)
        continue;
      const int b = t.Child(i, N::Bounds);
      if (b < 0)
        continue;
      bool ok[4];
      const QRectF r(t.NumberOf(b, N::x, ok[0]), t.NumberOf(b, N::y, ok[1]),
                     t.NumberOf(b, N::width, ok[2]), t.NumberOf(b, N::height, ok[3]));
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
    const std::vector<char> asked = t.KindsNamed(
        {N::sequenceFlow, N::messageFlow, N::association, N::dataInputAssociation, N::dataOutputAssociation});
    std::size_t most = 0;
    for (int i = 0; i < size; ++i)
      most += std::size_t(asked[std::size_t(t[i].kind)]);
    out.Lines.reserve(most);
    for (int i = 0; i < size; ++i) {
      if (!asked[std::size_t(t[i].kind)])
        continue;
      const N name = t.Key(i);
      kInventoryLine l;
      if (name == N::sequenceFlow || name == N::messageFlow ||
          name == N::association) {
        l.id = t.Attr(i, N::id);
        l.sourceId = ItemId(i, N::sourceRef);
        l.targetId = ItemId(i, N::targetRef);
        l.word = name == N::sequenceFlow  ? QStringLiteral("conector")
                 : name == N::messageFlow ? QStringLiteral("mensagem")
                                                        : QStringLiteral("associação");
        if (name != N::association)
          l.name = NameOf(i);
        else
          l.directed = t.Attr(i, N::associationDirection).compare(QLatin1String("One"), Qt::CaseInsensitive) == 0;
      } else if (name == N::dataInputAssociation || name == N::dataOutputAssociation) {
        l.id = t.Attr(i, N::id);
        const bool input = name == N::dataInputAssociation;
        const int ref = t.Child(i, input ? N::sourceRef : N::targetRef);
        int activity = t[i].parent;
        if (ref < 0 || activity < 0)
          continue;
        const QString data = t.Text(ref).trimmed(), task = t.Attr(activity, N::id);
        l.sourceId = input ? data : task;
        l.targetId = input ? task : data;
        l.word = QStringLiteral("associação");
        // The import reads them only inside tasks and activities, and only
        // from files with the prefix "bpmn:"; one of an element it does not
        // read takes that element's reason.
        if (t.Name(activity).endsWith(QLatin1String("Event")))
          l.notRead = QStringLiteral("a importação não lê associações de dados de eventos");
        else if (IsActivity(t.Name(activity)) && !bpmnPrefix)
          l.notRead = QStringLiteral("a importação lê associações de dados só de arquivos com o prefixo \"bpmn:\"");
        else if (!IsActivity(t.Name(activity)) && IsFlowNode(t.Key(activity)))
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
  // Per element, its first child named Id (-1 none): found once for all,
  // not by a walk over a holder's children per element it holds.
  std::vector<int> idChild;
  // The page each item is drawn on (parallel to out.Items), empty: none named.
  std::vector<QString> pageOf;

  void Push(kInventoryItem &&item, const QString &page)
  {
    out.Items.push_back(std::move(item));
    pageOf.resize(out.Items.size());
    pageOf.back() = page;
    out.Index();
  }
  QString IdOf(int e) const
  {
    if (t.HasAttr(e, N::Id))
      return t.Attr(e, N::Id);
    const int c = idChild[std::size_t(e)];
    return c < 0 ? QString() : t.Text(c);
  }
  QString PageOf(int e) const
  {
    const int g = Graphics(e);
    return g < 0 ? QString() : t.Attr(g, N::PageId);
  }

  // The id of the item it names, shared with that item's: an item or
  // line names another by the same text, kept once. Itself when none.
  QString Shared(QString id) const
  {
    if (const int item = out.Find(id); item >= 0)
      return out.Items[std::size_t(item)].id;
    return id;
  }
  // A field written as an attribute or as a child element.
  QString Field(int e, N name) const
  {
    if (t.HasAttr(e, name))
      return t.Attr(e, name);
    const int c = t.Child(e, name);
    return c < 0 ? QString() : t.Text(c);
  }
  // The first NodeGraphicsInfo of the element: its place and lane.
  int Graphics(int e) const
  {
    const int infos = t.Child(e, N::NodeGraphicsInfos);
    if (infos < 0)
      return -1;
    return t.Child(infos, N::NodeGraphicsInfo);
  }
  // One of hardly any size is no band and tells nothing of its pool's.
  static bool Tiny(const QRectF &r) { return r.width() + r.height() <= 5; }
  bool Place(int e, QRectF &r) const
  {
    const int g = Graphics(e);
    if (g < 0)
      return false;
    const int c = t.Child(g, N::Coordinates);
    bool ok[4];
    const double w = t.NumberOf(g, N::Width, ok[2]), h = t.NumberOf(g, N::Height, ok[3]);
    if (c < 0)
      return false;
    const double x = t.NumberOf(c, N::XCoordinate, ok[0]), y = t.NumberOf(c, N::YCoordinate, ok[1]);
    if (!ok[0] || !ok[1] || !ok[2] || !ok[3] || w <= 0 || h <= 0)
      return false;
    r = QRectF(x, y, w, h);
    return true;
  }

  void Read()
  {
    const int size = int(t.nodes.size());
    // Room for every item the file may give, counted first: items are
    // large, and a vector grown by doubling touches twice the memory.
    {
      const std::vector<char> asked = t.KindsNamed(
          {N::Pool, N::Lane, N::Activity, N::Artifact, N::DataObject, N::DataStoreReference});
      std::size_t most = 0;
      for (int i = 0; i < size; ++i)
        most += std::size_t(asked[std::size_t(t[i].kind)]);
      out.Items.reserve(out.Items.size() + most);
      pageOf.reserve(out.Items.size() + most);
    }
    idChild.assign(std::size_t(size), -1);
    for (int i = 0; i < size; ++i)
      if (const int p = t[i].parent; p >= 0 && idChild[std::size_t(p)] < 0 && t.Is(i, N::Id))
        idChild[std::size_t(p)] = i;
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
      if (!t.Is(i, N::Pool))
        continue;
      kInventoryItem p;
      p.kind = kInventoryItem::Pool;
      p.id = IdOf(i);
      if (p.id.isEmpty() || out.Find(p.id) >= 0)
        continue;
      p.name = Field(i, N::Name);
      const QString visible = Field(i, N::BoundaryVisible).trimmed();
      p.hidden = !(visible == QLatin1String("1") || visible.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0);
      // Our own file marks the pools that stand for a pool row.
      if (t.HasAttr(i, N::Mistery)) {
        p.hidden = !t.HasAttr(i, N::PoolRow);
        ours = true;
      }
      if (Place(i, p.rect))
        p.drawnIn = 0;
      // Our own pool rows draw their lanes where they are.
      if (!p.hidden && p.drawnIn == 0 && !t.HasAttr(i, N::Mistery))
        frames.insert(p.id, {p.rect, Field(i, N::Orientation).trimmed().compare(QLatin1String("VERTICAL"),
                                                                                  Qt::CaseInsensitive) == 0});
      // A process's pool is the first the file shows of it.
      const QString process = Field(i, N::Process);
      const int before = process.isEmpty() ? -1 : out.Find(poolOfProcess.value(process));
      if (!process.isEmpty() && (before < 0 || (out.Items[std::size_t(before)].hidden && !p.hidden)))
        poolOfProcess.insert(process, p.id);
      if (!p.hidden)
        ++shownPools[process];
      Push(std::move(p), PageOf(i));
    }
    // Lanes, each with the lane holding it (NestedLane) and its pool.
    QHash<QString, QString> holder;
    for (int i = 0; i < size; ++i)
      if (t.Is(i, N::NestedLane)) {
        const int lane = t.Up(i, N::Lane);
        const QString nested = t.Attr(i, N::LaneId), id = lane < 0 ? QString() : IdOf(lane);
        if (!nested.isEmpty() && !id.isEmpty() && nested != id && !holder.contains(nested))
          holder.insert(nested, id);
      }
    for (int i = 0; i < size; ++i) {
      if (!t.Is(i, N::Lane))
        continue;
      kInventoryItem l;
      l.kind = kInventoryItem::Lane;
      l.id = IdOf(i);
      if (l.id.isEmpty() || out.Find(l.id) >= 0)
        continue;
      l.name = Field(i, N::Name);
      l.poolId = Shared(Field(i, N::ParentPool));
      if (const int pool = t.Up(i, N::Pool); l.poolId.isEmpty() && pool >= 0)
        l.poolId = IdOf(pool);
      // Lanes holding each other hold nothing. The walk keeps what it has
      // seen: lanes holding each other above this one end it too.
      QString up = holder.value(l.id);
      QSet<QString> seen;
      for (QString at = up; !at.isEmpty() && !seen.contains(at); at = holder.value(at)) {
        if (at == l.id) {
          up.clear();
          break;
        }
        seen.insert(at);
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
      QString page = PageOf(i);
      if (const int pool = out.Find(l.poolId); page.isEmpty() && pool >= 0 && std::size_t(pool) < pageOf.size())
        page = pageOf[std::size_t(pool)];
      Push(std::move(l), page);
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
      qsizetype pairs = 0;
      for (std::size_t a = 0; a < lanes.size() && fits && pairs < kMostLanePairs; ++a)
        for (std::size_t b = a + 1; b < lanes.size() && fits && ++pairs < kMostLanePairs; ++b)
          fits = lanes[a]->rect.intersects(lanes[b]->rect) ||
                 !spanned(lanes[a]->rect).intersects(spanned(lanes[b]->rect));
      if (fits)
        for (kInventoryItem *l : lanes)
          l->rect = spanned(l->rect);
    }
    // A process several shown pools stand for gives its elements none:
    // their drawing tells which.
    // Each process's pool found once, not once per element it holds.
    QHash<int, QString> poolOfProcessAt;
    const auto poolOf = [&](int e) {
      const int process = t.Up(e, N::WorkflowProcess);
      if (process < 0)
        return QString();
      if (const auto known = poolOfProcessAt.constFind(process); known != poolOfProcessAt.cend())
        return known.value();
      const QString id = IdOf(process);
      const QString pool = shownPools.value(id) > 1 ? QString() : poolOfProcess.value(id);
      poolOfProcessAt.insert(process, pool);
      return pool;
    };
    QHash<QString, QString> storeNames;
    for (int i = 0; i < size; ++i)
      if (t.Is(i, N::DataStore))
        if (const QString id = Field(i, N::ID).isEmpty() ? Field(i, N::Id) : Field(i, N::ID); !storeNames.contains(id))
          storeNames.insert(id, Field(i, N::Name));
    for (int i = 0; i < size; ++i) {
      const N name = t.Key(i);
      kInventoryItem e;
      if (name == N::Activity) {
        e.name = Field(i, N::Name);
        e.poolId = poolOf(i);
      } else if (name == N::Artifact) {
        const QString type = Field(i, N::ArtifactType);
        e.artifact = true;
        if (type.compare(QLatin1String("Annotation"), Qt::CaseInsensitive) == 0) {
          e.name = Field(i, N::TextAnnotation);
          // Our own file names an annotation whose text says more than its name.
          if (const QString named = Field(i, N::Name); ours && !named.isEmpty() && e.name.startsWith(named + u' '))
            e.name = named;
        } else if (type.compare(QLatin1String("DataObject"), Qt::CaseInsensitive) == 0) {
          e.name = Field(i, N::Name);
          if (const int held = t.Child(i, N::DataObject); e.name.isEmpty() && held >= 0)
            e.name = Field(held, N::Name);
        } else {
          // A group's label is kept apart from its name by some tools.
          e.name.clear();
        }
      } else if (name == N::DataObject && t[i].parent >= 0 &&
                 t.Is(t[i].parent, N::DataObjects)) {
        e.artifact = true;
        e.name = Field(i, N::Name);
      } else if (name == N::DataStoreReference) {
        e.artifact = true;
        const QString ref = Field(i, N::DataStoreRef);
        e.name = storeNames.contains(ref) ? storeNames.value(ref) : Field(i, N::Name);
      } else {
        continue;
      }
      e.id = IdOf(i);
      if (e.id.isEmpty() || out.Find(e.id) >= 0)
        continue;
      if (const int g = Graphics(i); g >= 0)
        e.laneId = Shared(t.Attr(g, N::LaneId));
      if (Place(i, e.rect))
        e.drawnIn = 0;
      // Its page, else its lane's, else its pool's.
      QString page = PageOf(i);
      for (const QString &holder : {e.laneId, e.poolId})
        if (const int h = out.Find(holder); page.isEmpty() && h >= 0 && std::size_t(h) < pageOf.size())
          page = pageOf[std::size_t(h)];
      Push(std::move(e), page);
    }
    PlacePages();
    ReadLines();
  }

  // A file drawing its pools on several pages places each from its page's
  // corner: the pages are laid one below the other, in the file's order,
  // so that what lies on two pages lies apart.
  void PlacePages()
  {
    QStringList order;
    QSet<QString> listed;
    for (int i = 0; i < int(t.nodes.size()); ++i)
      if (t.Is(i, N::Page) && t[i].parent >= 0 && t.Is(t[i].parent, N::Pages))
        if (const QString id = t.Attr(i, N::Id); !id.isEmpty() && !listed.contains(id)) {
          order << id;
          listed.insert(id);
        }
    for (const QString &page : pageOf)
      if (!page.isEmpty() && !listed.contains(page)) {
        order << page;
        listed.insert(page);
      }
    QSet<QString> used(pageOf.cbegin(), pageOf.cend());
    used.remove(QString());
    if (used.size() < 2)
      return;
    QHash<QString, double> bottom;
    for (std::size_t i = 0; i < out.Items.size(); ++i)
      if (const kInventoryItem &it = out.Items[i]; it.drawnIn == 0 && !it.rect.isEmpty())
        bottom[pageOf[i]] = std::max(bottom.value(pageOf[i]), it.rect.bottom());
    QHash<QString, double> offset;
    double y = 0;
    for (const QString &page : std::as_const(order)) {
      if (!used.contains(page))
        continue;
      offset.insert(page, y);
      // A gap wider than any tool's rounding.
      y += bottom.value(page) + 100;
    }
    for (std::size_t i = 0; i < out.Items.size(); ++i)
      if (kInventoryItem &it = out.Items[i]; it.drawnIn == 0 && !it.rect.isEmpty())
        it.rect.translate(0, offset.value(pageOf[i]));
  }

  void ReadLines()
  {
    const int size = int(t.nodes.size());
    // In the order the import makes them: transitions, associations, then
    // message flows; room for all counted first, as lines are large.
    const std::vector<char> asked = t.KindsNamed({N::Transition, N::Association, N::MessageFlow});
    std::size_t most = 0;
    for (int i = 0; i < size; ++i)
      most += std::size_t(asked[std::size_t(t[i].kind)]);
    out.Lines.reserve(out.Lines.size() + most);
    // An id written again (a process copied with its transitions) is known
    // by its place among those of that id, as the import makes it: every
    // line counts, those the account cannot judge too.
    QHash<QString, int> seen;
    for (const N kind : {N::Transition, N::Association, N::MessageFlow})
      for (int i = 0; i < size; ++i) {
        if (!t.Is(i, kind))
          continue;
        kInventoryLine l;
        if (kind == N::Transition) {
          l.sourceId = Shared(Field(i, N::From));
          l.targetId = Shared(Field(i, N::To));
          l.name = Field(i, N::Name);
          l.word = QStringLiteral("conector");
        } else if (kind == N::MessageFlow) {
          l.sourceId = Shared(Field(i, N::Source));
          l.targetId = Shared(Field(i, N::Target));
          l.name = Field(i, N::Name);
          l.word = QStringLiteral("mensagem");
        } else {
          l.sourceId = Shared(Field(i, N::Source));
          l.targetId = Shared(Field(i, N::Target));
          l.word = QStringLiteral("associação");
          l.directed = Field(i, N::AssociationDirection).compare(QLatin1String("To"), Qt::CaseInsensitive) == 0;
        }
        l.id = IdOf(i);
        if (l.id.isEmpty())
          continue;
        l.id = kImportInventory::ScopedLineId(l.id, ++seen[l.id]);
        if (!l.sourceId.isEmpty() && !l.targetId.isEmpty())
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
  slots_.clear();
  indexed_ = filled_ = 0;
}

// Puts the item in the first free slot of its id's run, unless an item of
// its id is there already.
void kImportInventory::Place(int item)
{
  const QString &id = Items[std::size_t(item)].id;
  const std::size_t mask = slots_.size() - 1;
  std::size_t s = inventory_detail::ShortHash(id) & mask;
  for (; slots_[s] >= 0; s = (s + 1) & mask)
    if (Items[std::size_t(slots_[s])].id == id)
      return;
  slots_[s] = item;
  ++filled_;
}

void kImportInventory::Index()
{
  // The first of a repeated id is the one found; each item is looked at
  // once, and again only when the slots double.
  if (Items.size() > indexed_ && 2 * (filled_ + (Items.size() - indexed_)) > slots_.size()) {
    std::size_t size = 64;
    while (size < 4 * (filled_ + (Items.size() - indexed_)))
      size *= 2;
    std::vector<int> kept;
    kept.reserve(filled_);
    for (const int item : slots_)
      if (item >= 0)
        kept.push_back(item);
    // In their order: a run of slots then holds the items as they came.
    std::sort(kept.begin(), kept.end());
    slots_.assign(size, -1);
    filled_ = 0;
    for (const int item : kept)
      Place(item);
  }
  for (; indexed_ < Items.size(); ++indexed_)
    Place(int(indexed_));
}

QString kImportInventory::ScopedLineId(const QString &id, int occurrence)
{
  return occurrence <= 1 ? id : id + QChar(0x1F) + QString::number(occurrence);
}

int kImportInventory::Find(const QString &id) const
{
  if (slots_.empty())
    return -1;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t s = inventory_detail::ShortHash(id) & mask;; s = (s + 1) & mask) {
    const int item = slots_[s];
    if (item < 0)
      return -1;
    if (Items[std::size_t(item)].id == id)
      return item;
  }
}

bool kImportInventory::ReadBpmnBytes(const QByteArray &bytes, const QString &languageTag)
{
  Clear();
  inventory_detail::Tree tree;
  // The model's, diagram's and drawing's namespaces; translations are
  // read in any.
  tree.takes = [](inventory_detail::Space space, QStringView local) {
    return (space >= inventory_detail::BpmnModel && space <= inventory_detail::DdDi) || local == u"translation";
  };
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
  tree.takes = [](inventory_detail::Space space, QStringView) {
    return space == inventory_detail::NoSpace || space == inventory_detail::XpdlSpace;
  };
  if (!tree.Parse(bytes)) {
    Error = tree.error;
    return false;
  }
  inventory_detail::Xpdl xpdl{tree, *this, {}, {}};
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
