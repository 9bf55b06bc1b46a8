// Workbooks made from a seed go through the dialog's import command, and the
// repository is compared with where the sheets' own rules put each row: a
// reading of the two sheets written here, apart from the importer. A failing
// case prints its seed; ZORV_TEST_WORKBOOK_SEED=<seed> runs that one alone.
#include <QCheckBox>
#include <QRect>
#include <QRegularExpression>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <tuple>

#include "formmodel.h"
#include "formzorvimporterexcel.h"
#include "projectworkbookfixture.h"

using namespace projectbook;
using repotest::Backend;

namespace {

// The sheets' rules.
constexpr int kFirstRow = 3;
constexpr int kProjectLastRow = 499;
constexpr int kModelsLastRow = 2499;
constexpr int kRunThatEnds = 15;
// Column sizes of the repository, in characters.
constexpr int kProjectNameSize = 90;
constexpr int kGroupNameSize = 90;
constexpr int kModelNameSize = 250;
constexpr int kObjectNameSize = 250;
constexpr int kIdentifierSize = 30;
// The model window's drawing area: an occurrence inside it is drawn where
// it is stored.
constexpr int kFirstPosition = TfrmModel::kCanvasMarginLow;
constexpr int kLastPosition = TfrmModel::kCanvasMarginHigh;

const char *const kSuccess = "Importação de projeto completada com sucesso";

// Lengths count characters: one outside the basic plane counts once.
int Chars(const QString &s) { return int(s.toUcs4().size()); }
QString FirstChars(const QString &s, int n)
{
  const QList<uint> u = s.toUcs4();
  if (u.size() <= n)
    return s;
  return QString::fromUcs4(reinterpret_cast<const char32_t *>(u.constData()), n);
}
QString Wide(char32_t c) { return QString::fromUcs4(&c, 1); }
// A stored name on one line, for a message.
QString OneLine(const QString &name) { return QString(name).replace(QStringLiteral("\r\n"), QStringLiteral(" ")); }
// A box's text on one line, for a message.
QString BoxLine(const QString &text) { return text.left(300).replace(QStringLiteral("\r\n"), QStringLiteral(" / ")); }

// Names normalised: all in lower case, then the first word and every later
// word of four characters or more with its first letter in upper case.
QString Title(const QString &name)
{
  const QList<uint> lower = name.toLower().toUcs4();
  QString out;
  bool first = true;
  for (qsizetype i = 0; i < lower.size();) {
    const auto blank = [](uint c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\v'; };
    if (blank(lower[i])) {
      out += QChar(char16_t(lower[i++]));
      continue;
    }
    qsizetype end = i;
    while (end < lower.size() && !blank(lower[end]))
      ++end;
    QString word = QString::fromUcs4(reinterpret_cast<const char32_t *>(lower.constData() + i), end - i);
    if (first || end - i >= 4)
      word = QString::fromUcs4(reinterpret_cast<const char32_t *>(lower.constData() + i), 1).toUpper() +
             word.mid(QChar::requiresSurrogates(lower[i]) ? 2 : 1);
    out += word;
    first = false;
    i = end;
  }
  return out;
}
// Two names are one name in a scope when they read alike without case,
// accents and blanks.
QString Alike(const QString &name)
{
  QString out;
  for (const QChar c : name.normalized(QString::NormalizationForm_D))
    if (c.category() != QChar::Mark_NonSpacing && !c.isSpace())
      out += c;
  return out.toUpper();
}
// The name stored for a cut name in a scope: a name read alike with one
// already there takes the first free suffix " #01", " #02" ..., its start
// cut to leave room for it.
QString Unique(std::set<QString> &taken, const QString &name, int size)
{
  QString stored = name;
  if (taken.count(Alike(stored))) {
    const QString base = name.left(name.indexOf(QStringLiteral(" #")));
    for (int k = 1; taken.count(Alike(stored)); ++k) {
      const QString suffix = QStringLiteral(" #%1").arg(k, 2, 10, QLatin1Char('0'));
      stored = FirstChars(base, std::max(0, size - Chars(suffix))) + suffix;
    }
  }
  taken.insert(Alike(stored));
  return stored;
}

// Every generated name starts with its own tag (a letter and five digits),
// so that a cut or suffixed name is still found; the short names made only
// of characters outside the basic plane are their own tag.
QString Key(const QString &name)
{
  static const QRegularExpression tag(QStringLiteral("^[GMOP][0-9]{5}"));
  const QRegularExpressionMatch m = tag.match(name);
  return m.hasMatch() ? m.captured(0) : name;
}

// ---------------------------------------------------------------------------
// A workbook as cells.

struct ProjectCells {
  QString c, d, e;
};
struct ModelsCells {
  QString b;
  QString names[5];  // C to G
  QString h, i, j, k;
};
struct Workbook {
  unsigned seed = 0;
  QString what;  // what the workbook holds, for a failure's message
  QString project;
  bool normalize = false;  // "Normalizar nomes" ticked
  std::map<int, ProjectCells> projectRows;
  std::map<int, ModelsCells> modelRows;
};

bool WriteWorkbook(const QString &path, const Workbook &w)
{
  Sheet project = ProjectSheet(w.project, {});
  for (const auto &[row, cells] : w.projectRows) {
    const QString values[] = {cells.c, cells.d, cells.e};
    for (int i = 0; i < 3; ++i)
      if (!values[i].isEmpty())
        project.cells[Address(3 + i, row)] = values[i];
  }
  Sheet models = ModelsSheet({});
  for (const auto &[row, cells] : w.modelRows) {
    const QString values[] = {cells.b,        cells.names[0], cells.names[1], cells.names[2], cells.names[3],
                              cells.names[4], cells.h,        cells.i,        cells.j,        cells.k};
    for (int i = 0; i < 10; ++i)
      if (!values[i].isEmpty())
        models.cells[Address(2 + i, row)] = values[i];
  }
  return WriteBook(path, {project, models});
}

// ---------------------------------------------------------------------------
// The methodology of the test's repository, as its tables hold it: read
// here by their own rows, apart from the program's methodology.

// The occurrence types of pools and lanes.
bool LaneType(int occurrence)
{
  return (occurrence >= 145 && occurrence <= 148) || occurrence == 200 || occurrence == 201 ||
         (occurrence >= 239 && occurrence <= 246);
}

struct Rules {
  struct Rule {
    int object = 0, occurrence = 0;
    std::set<int> details;  // the detail-model types it allows
  };
  std::map<int, std::vector<Rule>> byModel;  // by model type, in list order
  std::set<int> unique;                      // object types whose names are unique

  // A pool or lane row lands where a rule of the model holds its object
  // type in its occurrence type; any other row where a rule holds its
  // occurrence type as object type.
  bool Allowed(int modelType, int objectType, int occurrenceType) const
  {
    const auto m = byModel.find(modelType);
    if (m == byModel.end())
      return false;
    for (const Rule &r : m->second)
      if (LaneType(occurrenceType) ? r.object == objectType && r.occurrence == occurrenceType
                                   : r.object == occurrenceType)
        return true;
    return false;
  }
  // The first rule of the object type in the model says which detail
  // models it may hold.
  bool DetailAllowed(int modelType, int objectType, int detailType) const
  {
    const auto m = byModel.find(modelType);
    if (detailType == 0 || m == byModel.end())
      return false;
    for (const Rule &r : m->second)
      if (r.object == objectType)
        return r.details.count(detailType) > 0;
    return false;
  }
  bool UniqueNames(int objectType) const { return unique.count(objectType) > 0; }
};

// The few rules of the tests' own methodology, or the shipped one's.
Rules ReadRules(kAdoQuery &query)
{
  Rules rules;
  if (SqlOpenQuery(query, QStringLiteral("SELECT ModelType, ObjectType, ObjOccType, SubLevelType1, SubLevelType2,"
                                         " SubLevelType3, SubLevelType4, SubLevelType5 FROM dbModelObject"
                                         " ORDER BY ModelType, ListPosition, ObjectType")))
    for (; !query.Eof(); query.Next()) {
      Rules::Rule r;
      r.object = query.Field(1).toInt();
      // A rule without an occurrence type of its own holds its object type.
      r.occurrence = query.Field(2).toInt() > 0 ? query.Field(2).toInt() : r.object;
      for (int i = 3; i < 8; ++i)
        if (query.Field(i).toInt() > 0)
          r.details.insert(query.Field(i).toInt());
      rules.byModel[query.Field(0).toInt()].push_back(r);
    }
  if (SqlOpenQuery(query, QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE NameUniqueness <> 0")))
    for (; !query.Eof(); query.Next())
      rules.unique.insert(query.Field(0).toInt());
  return rules;
}

// A type cell: a code of three digits at its start, 1 to 255; else 0.
int TypeCode(const QString &cell)
{
  if (cell.size() < 3)
    return 0;
  int value = 0;
  for (int i = 0; i < 3; ++i) {
    if (cell[i] < u'0' || cell[i] > u'9')
      return 0;
    value = value * 10 + cell[i].digitValue();
  }
  return value <= 255 ? value : 0;
}

// ---------------------------------------------------------------------------
// Where each row belongs, by the sheets' rules.

enum class SheetOf { Project, Models };

// The rows an end box names by number, per sheet, and those it counts
// ("e mais N linhas (em "Mostrar detalhes")", or "N linhas" where no
// number has room). A line of one sheet begins "Planilha Projeto" or
// "Planilha Modelos"; a count on a line of its own may stand for rows of
// either sheet.
struct BoxRows {
  std::set<int> listed[2];
  int counted[2] = {0, 0};
  int countedAnywhere = 0;
};

BoxRows ReadBoxRows(const QStringList &lines)
{
  BoxRows r;
  static const QRegularExpression item(QStringLiteral("^Planilha (Projeto|Modelos), linha (\\d+): "));
  static const QRegularExpression more(
      QStringLiteral("(?:e mais |^|: )(\\d+) linhas?(?: \\(em \"Mostrar detalhes\"\\))?\\.?$"));
  static const QRegularExpression run(QStringLiteral("^(\\d+)(?: a (\\d+))?$"));
  for (const QString &line : lines) {
    int sheet = -1;
    if (line.startsWith(QStringLiteral("Planilha Projeto")))
      sheet = int(SheetOf::Project);
    else if (line.startsWith(QStringLiteral("Planilha Modelos")))
      sheet = int(SheetOf::Models);
    const QRegularExpressionMatch one = item.match(line);
    if (one.hasMatch()) {
      r.listed[sheet].insert(one.captured(2).toInt());
      continue;
    }
    QString list = line.mid(line.lastIndexOf(QStringLiteral(": ")) + 2);
    if (list.endsWith(u'.'))
      list.chop(1);
    const QRegularExpressionMatch counted = more.match(line);
    if (counted.hasMatch()) {
      (sheet < 0 ? r.countedAnywhere : r.counted[sheet]) += counted.captured(1).toInt();
      const qsizetype at = list.indexOf(QStringLiteral(" e mais "));
      list = at < 0 ? QString() : list.left(at);
    }
    if (sheet < 0)
      continue;
    if (list.startsWith(QStringLiteral("linhas ")))
      list = list.mid(7);
    else if (list.startsWith(QStringLiteral("linha ")))
      list = list.mid(6);
    else
      continue;
    for (QString part : list.split(QStringLiteral(", "))) {
      for (const QString &p : part.split(QStringLiteral(" e "))) {
        const QRegularExpressionMatch m = run.match(p.trimmed());
        if (!m.hasMatch())
          continue;
        const int from = m.captured(1).toInt();
        const int to = m.captured(2).isEmpty() ? from : m.captured(2).toInt();
        for (int k = from; k <= to && k - from < 100000; ++k)
          r.listed[sheet].insert(k);
      }
    }
  }
  return r;
}

enum class Kind { NotRead, LeftOut, Changed };
using RowMark = std::tuple<int, int, int>;  // sheet, row, kind

RowMark Mark(SheetOf sheet, int row, Kind kind) { return {int(sheet), row, int(kind)}; }
QString Describe(const RowMark &m)
{
  static const char *kinds[] = {"não lida", "deixada de fora", "alterada"};
  return QStringLiteral("%1 linha %2 %3")
      .arg(std::get<0>(m) == int(SheetOf::Project) ? QStringLiteral("Projeto") : QStringLiteral("Modelos"))
      .arg(std::get<1>(m))
      .arg(QString::fromUtf8(kinds[std::get<2>(m)]));
}

struct Oracle {
  bool readPasses = true;
  QString project;
  std::set<RowMark> named;
  std::map<RowMark, QString> namedText;
  // A row left out or not read whose name is too long for its column may
  // also be told as changed: the rules do not say.
  std::set<RowMark> mayBeChanged;

  QString projectStored;
  struct Group {
    int row;
    QString name;
    QString stored;  // as the repository holds it
  };
  struct Model {
    int row;
    QString name;
    int type;
    int group;
    bool suffixed;
    QString stored;
  };
  struct Block {
    int row;
    QString name;
    int model;  // -1: none
    bool tooShort = false;
  };
  struct Object {
    int row;
    QString name, identifier;
    QString written;  // the name as the import writes it, before the column's cut
    int level;
    int block;  // -1: before any block
    int type = 0, occurrence = 0, detail = 0;
    bool lands = false;
    int model = -1;      // level 1: the model it lands in
    int parentRow = 0;   // deeper: the row whose detail model it lands in
    int detailType = 0;  // the detail model it gets, 0 for none
    bool suffixed = false;
  };
  std::vector<Group> groups;
  std::vector<Model> models;
  std::vector<Block> blocks;
  std::vector<Object> objects;

  void Name(SheetOf sheet, int row, Kind kind, const QString &text, bool tooLong = false)
  {
    named.insert(Mark(sheet, row, kind));
    namedText[Mark(sheet, row, kind)] = text;
    if (tooLong)
      mayBeChanged.insert(Mark(sheet, row, Kind::Changed));
  }
};

// The default object type of a row without a valid type, by the type of
// its block's level-1 model (the types this file's workbooks use).
int DefaultObjectType(int modelType, int &occurrence)
{
  switch (modelType) {
    case 10: case 231: occurrence = 5; return 10;
    case 20: case 233: occurrence = 11; return 11;
    case 40: occurrence = 20; return 20;
    case 50: occurrence = 30; return 30;
    case 150: occurrence = 190; return 190;
    default: occurrence = 0; return 0;
  }
}

Oracle Expect(const Workbook &w, const Rules &rules)
{
  Oracle o;
  o.project = w.project.trimmed();
  if (Chars(o.project) > kProjectNameSize)
    o.Name(SheetOf::Project, kFirstRow, Kind::Changed, o.project);
  // What the import writes: the names normalised when asked.
  const auto written = [&](const QString &name) { return w.normalize ? Title(name) : name; };
  o.projectStored = FirstChars(written(o.project), kProjectNameSize);
  std::set<QString> groupNames{Alike(QStringLiteral("ZORV_Objects_Repository"))};
  std::map<int, std::set<QString>> modelNames;  // by type

  // Project sheet: groups and models in one pass with one end.
  {
    int without = 0, current = -1;
    bool ended = false;
    const int last = w.projectRows.empty() ? kFirstRow : std::max(kFirstRow, w.projectRows.rbegin()->first);
    for (int row = kFirstRow; row <= last; ++row) {
      const auto it = w.projectRows.find(row);
      const QString c = it == w.projectRows.end() ? QString() : it->second.c.trimmed();
      const QString d = it == w.projectRows.end() ? QString() : it->second.d.trimmed();
      const QString e = it == w.projectRows.end() ? QString() : it->second.e.trimmed();
      const bool group = !c.isEmpty() && c != u"0";
      const bool model = c.isEmpty() && !d.isEmpty();
      if (row > kProjectLastRow || without == kRunThatEnds)
        ended = true;
      if (ended) {
        if (group || model)
          o.Name(SheetOf::Project, row, Kind::NotRead, group ? c : d,
                 group ? Chars(c) > kGroupNameSize : Chars(d) > kModelNameSize);
        continue;
      }
      if (group) {
        without = 0;
        const auto g = std::find_if(o.groups.begin(), o.groups.end(), [&](const auto &x) { return x.name == c; });
        if (g != o.groups.end()) {
          current = int(g - o.groups.begin());
        } else {
          // Two groups of names read alike are two groups; the later
          // takes a suffix.
          current = int(o.groups.size());
          const QString cut = FirstChars(written(c), kGroupNameSize);
          o.groups.push_back({row, c, Unique(groupNames, cut, kGroupNameSize)});
          if (Chars(c) > kGroupNameSize || o.groups.back().stored != cut)
            o.Name(SheetOf::Project, row, Kind::Changed, c);
        }
      } else if (model) {
        without = 0;
        const int type = TypeCode(e);
        if (current < 0 || type == 0) {
          o.Name(SheetOf::Project, row, Kind::LeftOut, d, Chars(d) > kModelNameSize);
          continue;
        }
        // A level-1 model takes a suffix when one of its type and a name
        // read alike is already in the project.
        const QString cut = FirstChars(written(d), kModelNameSize);
        const QString stored = Unique(modelNames[type], cut, kModelNameSize);
        const bool suffixed = stored != cut;
        o.models.push_back({row, d, type, current, suffixed, stored});
        if (suffixed || Chars(d) > kModelNameSize)
          o.Name(SheetOf::Project, row, Kind::Changed, d);
      } else {
        ++without;
      }
    }
    if (o.groups.empty())
      o.readPasses = false;
  }

  // Models sheet: blocks and objects, one end, one level rule.
  {
    int without = 0, lastLevel = -1, block = -1;
    bool ended = false;
    const int last = w.modelRows.empty() ? kFirstRow : std::max(kFirstRow, w.modelRows.rbegin()->first);
    for (int row = kFirstRow; row <= last; ++row) {
      const auto it = w.modelRows.find(row);
      const ModelsCells cells = it == w.modelRows.end() ? ModelsCells() : it->second;
      const QString b = cells.b.trimmed();
      // A model name starts a block; one too short for a model still ends
      // the block above, and its rows have no model.
      const bool header = Chars(b) >= 3, tooShort = !b.isEmpty() && !header;
      int level = 0;
      QString name;
      for (int l = 1; l <= 5 && level == 0; ++l)
        if (Chars(cells.names[l - 1].trimmed()) >= 3) {
          level = l;
          name = cells.names[l - 1].trimmed();
        }
      if (row > kModelsLastRow || without == kRunThatEnds)
        ended = true;
      if (ended) {
        if (header || level > 0)
          o.Name(SheetOf::Models, row, Kind::NotRead, header ? b : name,
                 header ? Chars(b) > kModelNameSize
                        : Chars(name) > kObjectNameSize || Chars(cells.j.trimmed()) > kIdentifierSize);
        continue;
      }
      if (header || tooShort) {
        block = int(o.blocks.size());
        o.blocks.push_back({row, b, -1, tooShort});
      }
      if (header)
        continue;
      if (level == 0) {
        without += tooShort ? 0 : 1;
        continue;
      }
      if (lastLevel < 0 ? level != 1 : level > lastLevel + 1) {
        o.readPasses = false;
        return o;
      }
      without = 0;
      lastLevel = level;
      Oracle::Object obj{row, name, cells.j.trimmed(), written(name), level, block};
      obj.type = TypeCode(cells.h.trimmed());
      obj.detail = TypeCode(cells.k.trimmed());
      o.objects.push_back(obj);
    }
  }

  // Blocks go to the models of their name in turn; one model takes them all.
  {
    std::map<QString, std::vector<int>> byName;
    for (size_t m = 0; m < o.models.size(); ++m)
      byName[o.models[m].name].push_back(int(m));
    std::map<QString, int> seen;
    for (Oracle::Block &b : o.blocks) {
      const std::vector<int> &models = byName[b.name];
      const int k = seen[b.name]++;
      if (b.tooShort)
        b.model = -1;
      else if (models.size() == 1)
        b.model = models[0];
      else if (k < int(models.size()))
        b.model = models[size_t(k)];
      // Normalised, a name that matches no model as written takes the one
      // model it then reads as.
      if (models.empty() && !b.tooShort && w.normalize) {
        std::vector<int> alike;
        for (size_t m = 0; m < o.models.size(); ++m)
          if (Title(o.models[m].name) == Title(b.name))
            alike.push_back(int(m));
        if (alike.size() == 1)
          b.model = alike[0];
      }
      if (b.model < 0)
        o.Name(SheetOf::Models, b.row, Kind::LeftOut, b.name, Chars(b.name) > kModelNameSize);
    }
  }

  // Objects: level 1 into their block's model, deeper ones into the detail
  // model of their parent in the same block.
  for (size_t i = 0; i < o.objects.size(); ++i) {
    Oracle::Object &obj = o.objects[i];
    const Oracle::Block *block = obj.block >= 0 ? &o.blocks[size_t(obj.block)] : nullptr;
    if (block && block->model >= 0) {
      const Oracle::Model &model = o.models[size_t(block->model)];
      // Pool and lane codes and type 5 name another occurrence type.
      switch (obj.type) {
        case 0: obj.type = DefaultObjectType(model.type, obj.occurrence); break;
        case 5: obj.type = 10; obj.occurrence = 5; break;
        case 145: case 146: obj.type = 20; obj.occurrence = 146; break;
        case 147: case 148: obj.type = 20; obj.occurrence = 148; break;
        default: obj.occurrence = obj.type; break;
      }
      int container = 0;
      if (obj.level == 1) {
        obj.model = block->model;
        container = model.type;
      } else {
        for (size_t p = i; p-- > 0 && o.objects[p].block == obj.block;) {
          if (o.objects[p].level == obj.level - 1) {
            if (o.objects[p].lands && o.objects[p].detailType != 0) {
              obj.parentRow = o.objects[p].row;
              container = o.objects[p].detailType;
            }
            break;
          }
        }
      }
      obj.lands = container != 0 && rules.Allowed(container, obj.type, obj.occurrence);
      if (obj.lands && rules.DetailAllowed(container, obj.type, obj.detail))
        obj.detailType = obj.detail;
      // A detail model the methodology refuses is not made, and named.
      else if (obj.lands && obj.detail != 0)
        o.Name(SheetOf::Models, obj.row, Kind::LeftOut, obj.name,
               Chars(obj.name) > kObjectNameSize || Chars(obj.identifier) > kIdentifierSize);
    }
    if (!obj.lands)
      o.Name(SheetOf::Models, obj.row, Kind::LeftOut, obj.name,
             Chars(obj.name) > kObjectNameSize || Chars(obj.identifier) > kIdentifierSize);
  }
  // Names made unique are changed: objects are written level by level.
  {
    std::set<std::pair<int, QString>> taken;
    for (int level = 1; level <= 5; ++level)
      for (Oracle::Object &obj : o.objects) {
        if (obj.level != level || !obj.lands)
          continue;
        const QString stored = Alike(FirstChars(obj.written, kObjectNameSize));
        if (rules.UniqueNames(obj.type))
          obj.suffixed = !taken.insert({obj.type, stored}).second;
        if (obj.suffixed || Chars(obj.name) > kObjectNameSize || Chars(obj.identifier) > kIdentifierSize)
          o.Name(SheetOf::Models, obj.row, Kind::Changed, obj.name);
      }
  }
  return o;
}

// ---------------------------------------------------------------------------
// Names.

class Namer {
 public:
  explicit Namer(std::mt19937 &rng) : rng_(rng) {}
  QString Tag(char letter) { return QStringLiteral("%1%2").arg(QLatin1Char(letter)).arg(++serial_, 5, 10, QLatin1Char('0')); }
  // Exactly `chars` characters: the tag, then letters and characters
  // outside the basic plane, the last one of those.
  static QString Sized(const QString &tag, int chars)
  {
    static const char32_t wide[] = {U'\U0001F600', U'\U0001D54F', U'\U0001F680', U'\U0001F389'};
    QString s = tag;
    for (int i = 0; Chars(s) < chars - 1; ++i)
      s += i % 3 == 2 ? Wide(wide[(i / 3) % 4]) : QString(QChar(u'a' + i % 26));
    return s + Wide(U'\U0001D54F');
  }
  QString Plain(char letter, const char *word) { return Tag(letter) + u' ' + QString::fromUtf8(word); }
  // Three characters outside the basic plane, none repeated in the workbook.
  QString Three()
  {
    const int n = three_++;
    const char32_t t[3] = {kWide[n % 8], kWide[(n / 8) % 8], kWide[(n / 64) % 8]};
    return QString::fromUcs4(t, 3);
  }
  // Two such characters: too short for a name.
  QString Two()
  {
    std::uniform_int_distribution<int> d(0, 7);
    const char32_t t[2] = {kWide[d(rng_)], kWide[d(rng_)]};
    return QString::fromUcs4(t, 2);
  }

 private:
  static constexpr char32_t kWide[8] = {U'\U0001F600', U'\U0001F601', U'\U0001F602', U'\U0001F680',
                                        U'\U0001F389', U'\U0001D54F', U'\U0001F30D', U'\U0001F355'};
  std::mt19937 &rng_;
  int serial_ = 0;
  int three_ = 0;
};

// ---------------------------------------------------------------------------
// Generated workbooks.

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed), names_(rng_) { w_.seed = seed; }

  // As Small, with "Normalizar nomes" ticked or not, and names the option
  // makes alike: groups and models whose names differ in case or accents,
  // blocks written in another case than their model, a model's blocks
  // apart, model names too short for a block, refused detail models.
  Workbook Variants(bool normalize)
  {
    variants_ = true;
    w_.normalize = normalize;
    Note(normalize ? "nomes normalizados" : "nomes não normalizados");
    return Small();
  }

  Workbook Small()
  {
    const QString tag = QStringLiteral("P%1").arg(w_.seed, 5, 10, QLatin1Char('0'));
    w_.project = w_.seed % 5 == 1   ? Namer::Sized(tag, kProjectNameSize)
                 : w_.seed % 9 == 4 ? Namer::Sized(tag, kProjectNameSize + 1 + Pick(0, 8))
                                    : tag + QStringLiteral(" Projeto gerado");
    ProjectSheet();
    ModelsSheet();
    return w_;
  }

  // As Small, for the methodology the program ships.
  Workbook Shipped()
  {
    shipped_ = true;
    Note("metodologia fornecida");
    return Small();
  }

  // Both sheets read to their last row, with rows at and past it.
  Workbook Limits()
  {
    w_.project = QStringLiteral("P%1 Limites").arg(w_.seed, 5, 10, QLatin1Char('0'));
    w_.what = QStringLiteral("linhas até 499 e 2499 e além delas");
    std::vector<std::pair<QString, QString>> models;  // name, type, in sheet order
    // One name in the first two groups, with one type.
    QString shared;
    int groups = 0;
    for (int row = kFirstRow; row <= 498; row += 15) {
      if ((row - kFirstRow) % 75 == 0) {
        w_.projectRows[row] = {names_.Plain('G', "Grupo"), {}, {}};
        ++groups;
        continue;
      }
      QString name = names_.Plain('M', "Modelo");
      QString type = row % 2 ? QStringLiteral("040") : QStringLiteral("010");
      if (groups == 1 && shared.isEmpty()) {
        shared = name;
        type = QStringLiteral("040");
      } else if (groups == 2 && std::count_if(models.begin(), models.end(), [&](const auto &m) {
                   return m.first == shared;
                 }) == 1) {
        name = shared;
        type = QStringLiteral("040");
      }
      w_.projectRows[row] = {{}, name, type};
      models.push_back({name, type});
    }
    const QString atLast = names_.Plain('M', "Última linha");
    w_.projectRows[kProjectLastRow] = {{}, atLast, QStringLiteral("040")};
    models.push_back({atLast, QStringLiteral("040")});
    const QString past = names_.Plain('M', "Abaixo do limite");
    w_.projectRows[500] = {names_.Plain('G', "Grupo abaixo"), {}, {}};
    w_.projectRows[600] = {names_.Plain('G', "Grupo distante"), {}, {}};
    w_.projectRows[601] = {{}, past, QStringLiteral("040")};

    // Models sheet: an object every 15 rows, block headers between them
    // (they neither count nor start the count again).
    size_t next = 0;
    int row = kFirstRow;
    Header(row++, models[next].first);
    int objectsInBlock = 0;
    for (; row <= kModelsLastRow - 5; row += 15) {
      const QString type = models[next].second == QStringLiteral("040") ? QStringLiteral("020")
                                                                        : QStringLiteral("010");
      Object(row, 1, names_.Plain('O', "Tarefa"), type);
      if (++objectsInBlock == 3 && next + 1 < models.size()) {
        Header(row + 7, models[++next].first);
        objectsInBlock = 0;
      }
    }
    Object(kModelsLastRow, 1, names_.Plain('O', "Na última linha"), QStringLiteral("020"));
    Object(2500, 1, names_.Plain('O', "Abaixo do limite"), QStringLiteral("020"));
    Header(2501, past);
    Object(2600, 1, names_.Plain('O', "Distante"), QStringLiteral("020"));
    return w_;
  }

  // One model holding more objects than rows of occurrences fit below
  // the drawing's last position, each of one of the types given, at random.
  Workbook Crowded(int objects, const QString &modelType = QStringLiteral("010"),
                   const QStringList &types = {QStringLiteral("010")})
  {
    w_.project = QStringLiteral("P%1 Modelo cheio").arg(w_.seed, 5, 10, QLatin1Char('0'));
    w_.what = QStringLiteral("%1 objetos dos tipos %2 num modelo").arg(objects).arg(types.join(u','));
    const QString model = names_.Plain('M', "Cheio");
    w_.projectRows[kFirstRow] = {names_.Plain('G', "Grupo"), {}, {}};
    w_.projectRows[kFirstRow + 1] = {{}, model, modelType};
    Header(kFirstRow, model);
    for (int i = 0; i < objects; ++i)
      Object(kFirstRow + 1 + i, 1, names_.Plain('O', "Passo"), types[Pick(0, int(types.size()) - 1)]);
    return w_;
  }

  // A level two deeper than the row before: the read refuses the workbook.
  Workbook Jump(bool firstDeeper)
  {
    w_.project = QStringLiteral("P%1 Salto").arg(w_.seed, 5, 10, QLatin1Char('0'));
    w_.what = firstDeeper ? QStringLiteral("primeiro objeto de nível 2") : QStringLiteral("nível 1 seguido de 3");
    const QString model = names_.Plain('M', "Modelo");
    w_.projectRows[kFirstRow] = {names_.Plain('G', "Grupo"), {}, {}};
    w_.projectRows[kFirstRow + 1] = {{}, model, QStringLiteral("040")};
    Header(kFirstRow, model);
    if (!firstDeeper)
      Object(kFirstRow + 1, 1, names_.Plain('O', "Tarefa"), QStringLiteral("020"), QStringLiteral("010"));
    Object(kFirstRow + 2, firstDeeper ? 2 : 3, names_.Plain('O', "Fundo"), QStringLiteral("020"));
    return w_;
  }

 private:
  int Pick(int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng_); }
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  void Note(const char *what)
  {
    const QString s = QString::fromUtf8(what);
    if (!w_.what.contains(s))
      w_.what += (w_.what.isEmpty() ? QString() : QStringLiteral(", ")) + s;
  }

  void Header(int row, const QString &name) { w_.modelRows[row].b = name; }
  void Object(int row, int level, const QString &name, const QString &type, const QString &detail = QString(),
              const QString &identifier = QString())
  {
    ModelsCells &cells = w_.modelRows[row];
    cells.names[level - 1] = name;
    cells.h = type;
    cells.k = detail;
    cells.j = identifier;
  }

  // A row's type and detail model in a model of the shipped methodology:
  // lanes where it holds them and where it holds none, vertical titles
  // (112 by 288) among processes (288 by 112) and tasks, detail models it
  // allows and refuses.
  void ShippedType(int container, int r, QString &type, QString &detail)
  {
    const auto lane = [&] {
      Note("raias");
      static const char *const kLanes[] = {"145", "146", "147", "148"};
      return QString::fromLatin1(kLanes[Pick(0, 3)]);
    };
    const auto title = [&] {
      Note("títulos verticais");
      return QStringLiteral("084");
    };
    switch (container) {
      case 20:
      case 150:
      case 233: {
        const QString task = container == 150 ? QStringLiteral("190") : QStringLiteral("011");
        type = r <= 25   ? lane()
               : r <= 37 ? title()
               : r <= 80 ? task
               : r <= 90 ? QStringLiteral("010")
               : r <= 95 ? (container == 150 ? QStringLiteral("020") : QStringLiteral("005"))
                         : QString();
        if (type == task && Chance(35))
          detail = Chance(80) ? QStringLiteral("%1").arg(container, 3, 10, QLatin1Char('0')) : QStringLiteral("040");
        break;
      }
      case 10:
      case 231:
        type = r <= 14   ? title()
               : r <= 22 ? lane()
               : r <= 55 ? QStringLiteral("010")
               : r <= 70 ? QStringLiteral("030")
               : r <= 85 ? QStringLiteral("020")
               : r <= 93 ? QStringLiteral("005")
                         : QString();
        if (type == u"010" && Chance(40)) {
          static const char *const kDetails[] = {"150", "233", "020", "050"};
          detail = QString::fromLatin1(kDetails[Pick(0, 3)]);
        } else if (type == u"030" && Chance(50)) {
          detail = QStringLiteral("050");
        } else if (type == u"020" && Chance(30)) {
          detail = QStringLiteral("040");
        }
        break;
      case 40:
        type = r <= 60 ? QStringLiteral("020") : r <= 75 ? title() : r <= 85 ? lane() : QString();
        if (type == u"020" && Chance(40))
          detail = QStringLiteral("040");
        break;
      case 50:
        type = r <= 70 ? QStringLiteral("030") : r <= 85 ? title() : QString();
        if (type == u"030" && Chance(50))
          detail = QStringLiteral("050");
        break;
      default:
        type = QStringLiteral("010");
        break;
    }
  }

  // Rows left empty before the next one: mostly none, at times a few or 14
  // (the data go on).
  int Gap()
  {
    const int r = Pick(1, 100);
    if (r <= 62)
      return 0;
    if (r <= 88)
      return Pick(1, 3);
    Note("intervalos de 14 linhas");
    return 14;
  }
  // 15 or 16 empty rows: the data end.
  int End()
  {
    Note("intervalos de 15 e 16 linhas");
    return Pick(15, 16);
  }

  QString ModelName()
  {
    const int r = Pick(1, 100);
    if (r <= 7) {
      Note("nomes de modelo no limite");
      return Namer::Sized(names_.Tag('M'), kModelNameSize);
    }
    if (r <= 12) {
      Note("nomes de modelo acima do limite");
      return Namer::Sized(names_.Tag('M'), kModelNameSize + Pick(1, 12));
    }
    if (variants_ && Chance(30))
      return names_.Plain('M', "Ação região");
    return names_.Plain('M', "Modelo");
  }
  // The name in another case, or without its accents: its tag kept.
  QString ReadAlike(const QString &name)
  {
    const qsizetype at = name.indexOf(u' ');
    if (at < 0)
      return name;
    const QString tag = name.left(at), rest = name.mid(at);
    QString plain;
    for (const QChar c : rest.normalized(QString::NormalizationForm_D))
      if (c.category() != QChar::Mark_NonSpacing)
        plain += c;
    plain = plain.normalized(QString::NormalizationForm_C);
    const int r = Pick(1, 3);
    if (r == 1 || plain == rest)
      return tag + (rest.toUpper() != rest ? rest.toUpper() : rest.toLower());
    return tag + (r == 2 ? plain : plain.toUpper());
  }
  QString ModelType()
  {
    const int r = Pick(1, 100);
    if (shipped_ && r <= 90) {
      // The process chain, the event-driven and BPMN models, the
      // organisation chart and the systems model.
      static const char *const kTypes[] = {"010", "010", "020", "020", "150", "150", "150", "233", "040", "050"};
      return QString::fromLatin1(kTypes[(r - 1) % 10]);
    }
    if (r <= 38)
      return QStringLiteral("040");
    if (r <= 62)
      return QStringLiteral("010");
    if (r <= 78)
      return QStringLiteral("050 Outro tipo");
    if (r <= 90)
      return QStringLiteral("040 Processo");
    Note("modelos sem tipo válido");
    static const char *bad[] = {"10", "300", "abc", "000", ""};
    return QString::fromUtf8(bad[Pick(0, 4)]);
  }

  struct GenModel {
    QString name, type;
    int group;  // -1: above the first group
  };

  void ProjectSheet()
  {
    int row = kFirstRow;
    if (Chance(25)) {
      Note("modelos acima do primeiro grupo");
      for (int n = Pick(1, 2); n > 0; --n) {
        const GenModel m{ModelName(), QStringLiteral("040"), -1};
        w_.projectRows[row++] = {{}, m.name, m.type};
        models_.push_back(m);
      }
    }
    std::vector<QString> groups, repeatable;
    const int groupRows = Pick(2, 5);
    // The data end before the last group row, or among its models.
    const int endAt = Chance(35) ? Pick(1, 2) : 0;
    for (int g = 0; g < groupRows; ++g) {
      row += g == 0 ? Pick(0, 2) : g == groupRows - 1 && endAt == 1 ? End() : Gap();
      if (Chance(15)) {
        Note("grupo \"0\"");
        w_.projectRows[row++] = {QStringLiteral("0"), {}, {}};
      }
      QString name;
      int group;
      if (variants_ && !repeatable.empty() && Chance(35)) {
        Note("grupos de nomes que só diferem em caixa ou acentos");
        name = ReadAlike(repeatable[size_t(Pick(0, int(repeatable.size()) - 1))]);
        group = int(groups.size());
        groups.push_back(name);
      } else if (!repeatable.empty() && Chance(30)) {
        Note("grupos repetidos");
        name = repeatable[size_t(Pick(0, int(repeatable.size()) - 1))];
        group = int(std::find(groups.begin(), groups.end(), name) - groups.begin());
      } else {
        const int r = Pick(1, 100);
        if (r <= 10) {
          Note("nomes de grupo no limite");
          name = Namer::Sized(names_.Tag('G'), kGroupNameSize);
        } else if (r <= 16) {
          Note("nomes de grupo acima do limite");
          name = Namer::Sized(names_.Tag('G'), kGroupNameSize + Pick(1, 9));
        } else {
          name = names_.Plain('G', variants_ && Chance(50) ? "Região norte" : "Grupo");
          repeatable.push_back(name);
        }
        group = int(groups.size());
        groups.push_back(name);
      }
      ProjectCells cells{name, {}, {}};
      if (Chance(12)) {
        Note("linha de grupo com modelo");
        cells.d = names_.Plain('M', "Na linha do grupo");
        cells.e = QStringLiteral("040");
      }
      w_.projectRows[row++] = cells;
      const int models = Pick(0, 3);
      for (int m = models; m > 0; --m) {
        row += g == groupRows - 1 && endAt == 2 && m == (models + 1) / 2 ? End() : Gap();
        GenModel model{QString(), ModelType(), group};
        // A name already given to a model of another group.
        std::vector<const GenModel *> others;
        for (const GenModel &x : models_)
          if (x.group >= 0 && x.group != group && TypeCode(x.type) != 0 &&
              std::none_of(models_.begin(), models_.end(),
                           [&](const GenModel &y) { return y.group == group && y.name == x.name; }))
            others.push_back(&x);
        std::vector<const GenModel *> typed;
        for (const GenModel &x : models_)
          if (x.group >= 0 && TypeCode(x.type) != 0 && x.name.indexOf(u' ') > 0)
            typed.push_back(&x);
        if (variants_ && Chance(12) && shortNames_ < 3) {
          Note("nomes de modelo de 1 e 2 caracteres");
          static const char *const kShort[] = {"😀😀", "𝕏a", "Z"};
          model.name = QString::fromUtf8(kShort[shortNames_++]);
        } else if (variants_ && !typed.empty() && Chance(35)) {
          Note("modelos de nomes que só diferem em caixa ou acentos");
          const GenModel *x = typed[size_t(Pick(0, int(typed.size()) - 1))];
          model.name = ReadAlike(x->name);
          if (Chance(50))
            model.type = x->type;
        } else if (!others.empty() && Chance(35)) {
          Note("um nome de modelo em vários grupos");
          const GenModel *x = others[size_t(Pick(0, int(others.size()) - 1))];
          model.name = x->name;
          if (Chance(70))
            model.type = x->type;
        } else {
          model.name = ModelName();
        }
        w_.projectRows[row++] = {{}, model.name, model.type};
        models_.push_back(model);
      }
    }
    if (Chance(30)) {
      Note("linhas 600 e 601");
      w_.projectRows[600] = {names_.Plain('G', "Grupo distante"), {}, {}};
      const GenModel m{names_.Plain('M', "Modelo distante"), QStringLiteral("040"), 0};
      w_.projectRows[601] = {{}, m.name, m.type};
      models_.push_back(m);
    }
    if (Chance(15)) {
      Note("linha 500");
      w_.projectRows[500] = {names_.Plain('G', "Grupo na linha 500"), {}, {}};
    }
  }

  // Objects of one block (or before any block), keeping the level rule.
  void Objects(int &row, int count, int modelType, bool mayStartDeeper)
  {
    for (int n = 0; n < count; ++n) {
      int level = 1;
      if (lastLevel_ >= 1) {
        const int r = Pick(1, 100);
        if (n == 0)
          level = mayStartDeeper && r <= 22 ? 2 : 1;
        else if (detailOf_[lastLevel_] != 0 && lastLevel_ < 5 && r <= 75)
          level = lastLevel_ + 1;
        else if (r <= 12)
          level = std::min(lastLevel_ + 1, 5);
        else if (r <= 45)
          level = lastLevel_;
        else if (r <= 80)
          level = 1;
        else
          level = Pick(1, lastLevel_);
      }
      if (n == 0 && level == 2)
        Note("blocos que começam no nível 2");
      const int container = level == 1 ? modelType : detailOf_[level - 1];
      lastLevel_ = level;
      // The type and detail model by the model the row is meant for.
      QString type, detail;
      const int r = Pick(1, 100);
      if (shipped_)
        ShippedType(container, r, type, detail);
      else switch (container) {
        case 40:
          type = r <= 72 ? QStringLiteral("020") : r <= 88 ? QString() : QStringLiteral("010");
          if (type != u"010" && Chance(45))
            detail = variants_ && Chance(25) ? QStringLiteral("040") : QStringLiteral("010");
          break;
        case 10:
          type = r <= 22   ? QStringLiteral("010")
                 : r <= 67 ? QStringLiteral("030")
                 : r <= 84 ? QStringLiteral("020")
                 : r <= 93 ? QStringLiteral("005")
                           : QStringLiteral("xyz");
          if (type == u"030" && Chance(65))
            detail = Chance(85) ? QStringLiteral("050") : QStringLiteral("040");
          else if (type == u"020" && Chance(15))
            detail = QStringLiteral("050");
          break;
        case 50:
          type = r <= 82 ? QStringLiteral("030") : r <= 91 ? QStringLiteral("010") : QString();
          if (type == u"030" && Chance(60))
            detail = QStringLiteral("050");
          break;
        default:
          type = QStringLiteral("020");
          if (Chance(30))
            detail = QStringLiteral("010");
          break;
      }
      detailOf_[level] = TypeCode(detail);
      for (int l = level + 1; l <= 5; ++l)
        detailOf_[l] = 0;

      // Now and then a row too short to be an object, which counts as empty:
      // in the column of the level that follows or of the one above it.
      if (Chance(8)) {
        Note("nomes de 2 caracteres");
        w_.modelRows[row++].names[Chance(50) ? std::max(0, level - 2) : level - 1] = names_.Two();
      }
      // Twins: one name twice in a row.
      if (level == 1 && detail.isEmpty() && Chance(8)) {
        Note("objetos de mesmo nome");
        const QString twin = names_.Plain('O', "Gêmeo");
        Object(row++, 1, twin, type);
        Object(row++, 1, twin, type);
        continue;
      }
      QString name, identifier;
      const int s = Pick(1, 100);
      if (s <= 6) {
        Note("nomes de objeto no limite");
        name = Namer::Sized(names_.Tag('O'), kObjectNameSize);
      } else if (s <= 10) {
        Note("nomes de objeto acima do limite");
        name = Namer::Sized(names_.Tag('O'), kObjectNameSize + Pick(1, 15));
      } else if (s <= 17) {
        Note("nomes de 3 caracteres");
        name = names_.Three();
      } else {
        name = names_.Plain('O', "Tarefa");
      }
      const int t = Pick(1, 100);
      if (t <= 12)
        identifier = QStringLiteral("1.%1").arg(t);
      else if (t <= 17) {
        Note("identificadores no limite");
        identifier = Namer::Sized(QStringLiteral("ID"), kIdentifierSize);
      } else if (t <= 22) {
        Note("identificadores acima do limite");
        identifier = Namer::Sized(QStringLiteral("ID"), kIdentifierSize + Pick(1, 6));
      }
      Object(row, level, name, type, detail, identifier);
      // A name too short in the column before the one that gives the level
      // (on a block's last row), or in the model column of an object row.
      if (level >= 2 && n == count - 1 && Chance(30)) {
        w_.modelRows[row].names[level - 2] = names_.Two();
      } else if (level == 1 && Chance(5)) {
        Note("coluna B de 2 caracteres");
        w_.modelRows[row].b = names_.Two();
      }
      if (Chance(20))
        w_.modelRows[row].i = QString::fromUtf8("Descrição da linha %1").arg(row);
      ++row;
      // Gaps between objects: sometimes a few rows, sometimes 14.
      const int g = Pick(1, 100);
      if (g <= 10)
        row += Pick(1, 3);
      else if (g <= 14) {
        Note("intervalos de 14 linhas");
        row += 14;
      }
    }
  }

  void ModelsSheet()
  {
    int row = kFirstRow;
    if (Chance(22)) {
      Note("objetos antes do primeiro bloco");
      Objects(row, Pick(1, 3), 40, false);
    }
    // The blocks: for each name, as many as it has models, at times one more
    // or one fewer; blocks of names without a model among them.
    std::vector<std::pair<QString, int>> blocks;  // name, type meant for
    std::vector<QString> done;
    for (const GenModel &m : models_) {
      if (std::find(done.begin(), done.end(), m.name) != done.end())
        continue;
      done.push_back(m.name);
      int count = int(std::count_if(models_.begin(), models_.end(), [&](const GenModel &x) { return x.name == m.name; }));
      if (count > 1 && Chance(35))
        ++count;
      else if (count > 1 && Chance(20))
        --count;
      for (int i = 0; i < count; ++i)
        blocks.push_back({m.name, TypeCode(m.type)});
      if (variants_ && count == 1 && Chance(35)) {
        Note("blocos separados de um modelo");
        blocks.push_back({m.name, TypeCode(m.type)});
      }
    }
    if (variants_) {
      // Blocks in another order than their models, some written in another
      // case than the model's name.
      std::shuffle(blocks.begin(), blocks.end(), rng_);
      for (auto &b : blocks)
        if (Chance(12)) {
          Note("blocos escritos em outra caixa");
          b.first = ReadAlike(b.first);
        }
    }
    for (int n = Chance(50) ? Pick(1, 2) : 0; n > 0; --n) {
      Note("blocos sem modelo");
      blocks.insert(blocks.begin() + Pick(0, int(blocks.size())), {names_.Plain('M', "Fantasma"), 40});
    }
    // The data end before one of the last two blocks.
    const size_t endAt =
        Chance(35) && blocks.size() > 2 ? blocks.size() - size_t(Pick(1, 2)) : blocks.size();
    for (size_t i = 0; i < blocks.size(); ++i) {
      if (i == endAt) {
        // 15 or 16 rows without an object end the data, however many block
        // headers stand among them.
        int gap = End();
        if (Chance(50)) {
          Header(row + 5, names_.Plain('M', "No intervalo"));
          ++gap;
        }
        row += gap;
      } else if (i > 0 && Chance(12)) {
        // Fourteen rows with a block header among them: the data go on.
        Note("intervalos de 14 linhas");
        row += 7;
        Header(row++, blocks[i].first);
        row += 7;
        Objects(row, shipped_ ? Pick(4, 14) : Pick(1, 5), blocks[i].second, true);
        continue;
      }
      Header(row++, blocks[i].first);
      // Rows of many sizes wrap in the shipped methodology's models.
      Objects(row, shipped_ ? Pick(4, 16) : Pick(1, 6), blocks[i].second, true);
    }
    if (Chance(25)) {
      Note("linhas 2500 e 2600");
      Object(2500, 1, names_.Plain('O', "Na linha 2500"), QStringLiteral("020"));
      Header(2600, names_.Plain('M', "Na linha 2600"));
      Object(2601, 1, names_.Plain('O', "Na linha 2601"), QStringLiteral("020"));
    }
  }

  std::mt19937 rng_;
  Namer names_;
  Workbook w_;
  std::vector<GenModel> models_;
  int lastLevel_ = -1;
  int detailOf_[6] = {};
  bool variants_ = false;
  bool shipped_ = false;
  int shortNames_ = 0;
};

// ---------------------------------------------------------------------------

// A text that holds half of a character outside the basic plane.
bool Broken(const QString &line)
{
  for (qsizetype i = 0; i < line.size(); ++i) {
    if (line[i].isHighSurrogate()) {
      if (i + 1 >= line.size() || !line[i + 1].isLowSurrogate())
        return true;
      ++i;
    } else if (line[i].isLowSurrogate()) {
      return true;
    }
  }
  return false;
}

class ProjectWorkbookGenerated : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookgen"); }

  void SetUp() override
  {
    ImportRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure() || ShippedMethodology())
      return;
    // Object type 30 may hold a detail model of type 50, in models of type
    // 10 and 50: chains of detail models down to level 5.
    ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbObjectType"),
                           {{QStringLiteral("ObjectType"), 30},
                            {QStringLiteral("Description"), QStringLiteral("T30")},
                            {QStringLiteral("SizeX"), 160},
                            {QStringLiteral("SizeY"), 96},
                            {QStringLiteral("Color"), 0x00FFEE},
                            {QStringLiteral("BorderColor"), 0x112233},
                            {QStringLiteral("NameUniqueness"), 0}}),
              1)
        << query.LastError().toStdString();
    for (const int model : {10, 50})
      ASSERT_EQ(SqlInsertRow(query, QStringLiteral("dbModelObject"),
                             {{QStringLiteral("ModelType"), model},
                              {QStringLiteral("ObjectType"), 30},
                              {QStringLiteral("ObjOccType"), 30},
                              {QStringLiteral("SubLevelType1"), 50},
                              {QStringLiteral("ListPosition"), 2}}),
                1)
          << query.LastError().toStdString();
    ASSERT_EQ(host->methodology.LoadObjectTypes(query), 1);
    ASSERT_EQ(host->methodology.LoadModelObjectRules(query), 1);
  }

  std::vector<QStringList> Select(const QString &sql, const QVariantList &values)
  {
    std::vector<QStringList> out;
    if (!SqlOpenQuery(query, sql, values)) {
      ADD_FAILURE() << query.LastError().toStdString();
      return out;
    }
    for (; !query.Eof(); query.Next()) {
      QStringList row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row << query.Field(i).toString();
      out.push_back(row);
    }
    return out;
  }

  // Reads and imports the workbook through the dialog; the faults found.
  QStringList Run(const Workbook &w)
  {
    const Oracle o = Expect(w, ReadRules(query));
    const QString path = dir + QStringLiteral("/gerado-%1.xlsx").arg(w.seed);
    QStringList faults;
    if (!WriteWorkbook(path, w))
      return {QStringLiteral("a pasta de trabalho não foi gravada")};
    TfrmZorvImporterExcel form(*host, *host, *host);
    zorvtest::ShowForTest(form);
    const int before = AllRows();
    zorvtest::MessageLog().clear();
    form.ReadFile(path);
    if (!o.readPasses) {
      // Refused: nothing to import, and F2 writes nothing.
      if (form.ImportEnabled())
        faults << QStringLiteral("leitura aprovada; esperada recusada");
      zorvtest::SendKey(form, Qt::Key_F2);
      if (AllRows() != before)
        faults << QStringLiteral("uma leitura recusada gravou linhas");
      return faults;
    }
    if (!form.ImportEnabled()) {
      const QList<MsgRequest> &boxes = zorvtest::MessageLog();
      return {QStringLiteral("leitura recusada: ") + BoxLine(boxes.isEmpty() ? form.StatusText() : boxes.back().text)};
    }
    form.ckbNormalizeNames->setChecked(w.normalize);
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(form, Qt::Key_F2);
    const QList<MsgRequest> boxes = zorvtest::MessageLog();
    const kClassZorvImporter &importer = form.Importer();

    // The rows named to the user.
    std::set<RowMark> told;
    std::map<RowMark, QString> toldText;
    for (const kClassZorvImporter::SNamedRow &r : importer.NamedRows()) {
      const RowMark m{r.sheet == kClassZorvImporter::NamedSheet::Project ? int(SheetOf::Project)
                                                                          : int(SheetOf::Models),
                      r.row, r.kind == kClassZorvImporter::NamedKind::NotRead   ? int(Kind::NotRead)
                             : r.kind == kClassZorvImporter::NamedKind::LeftOut ? int(Kind::LeftOut)
                                                                                : int(Kind::Changed)};
      told.insert(m);
      toldText[m] = r.text;
    }
    QStringList named;
    for (const RowMark &m : o.named)
      if (!told.count(m))
        named << QStringLiteral("não nomeada: ") + Describe(m) + QStringLiteral(" \"") +
                      FirstChars(o.namedText.at(m), 40) + u'"';
    for (const RowMark &m : told)
      if (!o.named.count(m) && !o.mayBeChanged.count(m))
        named << QStringLiteral("nomeada sem motivo: ") + Describe(m) + QStringLiteral(" \"") +
                      FirstChars(toldText[m], 40) + u'"';

    // The end.
    if (boxes.isEmpty()) {
      faults << QStringLiteral("nenhuma caixa ao fim da importação");
    } else if (o.named.empty()) {
      if (boxes.back().kind != MsgKind::Info || boxes.back().text != QString::fromUtf8(kSuccess))
        faults << QStringLiteral("fim sem sucesso: ") + BoxLine(boxes.back().text);
    } else {
      const QString text = boxes.back().text;
      if (boxes.back().kind != MsgKind::Warning)
        faults << QStringLiteral("fim sem aviso: ") + BoxLine(text);
      const QStringList lines = text.split(QStringLiteral("\r\n"));
      for (qsizetype i = 0; i < lines.size(); ++i) {
        if (Broken(lines[i]))
          faults << QStringLiteral("linha partida no aviso: ") + lines[i].left(80);
        if (lines[i].endsWith(u':') && (i + 1 >= lines.size() || lines[i + 1].trimmed().isEmpty()))
          faults << QStringLiteral("linha sem nada abaixo no aviso: ") + lines[i].left(80);
      }
      // A row is named by its tag, by the start of its text, or by its
      // number in a line of its sheet; the rest must be counted.
      const BoxRows rows = ReadBoxRows(lines);
      int uncounted[2] = {0, 0};
      for (const auto &[m, name] : o.namedText) {
        const QString shown = toldText.count(m) ? toldText[m] : name;
        if (text.contains(Key(shown) == shown ? FirstChars(shown, 6) : Key(shown)) ||
            rows.listed[std::get<0>(m)].count(std::get<1>(m)))
          continue;
        ++uncounted[std::get<0>(m)];
      }
      for (int sheet : {0, 1})
        if (uncounted[sheet] > rows.counted[sheet] + rows.countedAnywhere)
          faults << QStringLiteral("o aviso não nomeia %1 linhas da planilha %2 nem as conta (contadas: %3)")
                        .arg(uncounted[sheet] - rows.counted[sheet] - rows.countedAnywhere)
                        .arg(sheet == int(SheetOf::Project) ? QStringLiteral("Projeto") : QStringLiteral("Modelos"))
                        .arg(rows.counted[sheet] + rows.countedAnywhere) +
                    QStringLiteral(": ") + BoxLine(text);
    }

    // The repository.
    const QString project = importer.ProjectId();
    const auto names = Select(QStringLiteral("SELECT Name FROM dbDatabase WHERE DatabaseID = ?"), {project});
    if (names.size() != 1 || names[0][0] != o.projectStored)
      faults << QStringLiteral("projeto não gravado com seu nome");
    const auto groups = Select(QStringLiteral("SELECT GroupID, Name FROM dbGroup WHERE DatabaseID = ?"
                                              " AND Name <> 'ZORV_Objects_Repository'"),
                               {project});
    const auto models = Select(QStringLiteral("SELECT M.ModelID, M.GroupID, M.Name, M.ModelType, M.ModelLevel"
                                              " FROM dbModel M JOIN dbGroup G ON G.GroupID = M.GroupID"
                                              " WHERE G.DatabaseID = ?"),
                               {project});
    const auto objects = Select(QStringLiteral("SELECT O.ObjectID, O.Name, O.Identifier, O.ModelIDChild"
                                               " FROM dbObject O JOIN dbGroup G ON G.GroupID = O.GroupID"
                                               " WHERE G.DatabaseID = ?"),
                                {project});
    const auto occurrences = Select(QStringLiteral("SELECT S.ObjectID, S.ModelID, S.PositionX, S.PositionY,"
                                                   " S.SizeX, S.SizeY"
                                                   " FROM dbObjectOcc S JOIN dbObject O ON O.ObjectID = S.ObjectID"
                                                   " JOIN dbGroup G ON G.GroupID = O.GroupID WHERE G.DatabaseID = ?"),
                                    {project});
    // A model for a message: its name and its group's.
    std::map<QString, QString> modelNames;
    for (const QStringList &m : models) {
      QString group = QStringLiteral("?");
      for (const QStringList &g : groups)
        if (g[0] == m[1])
          group = Key(g[1]);
      modelNames[m[0]] = QStringLiteral("\"") + OneLine(FirstChars(m[2], 40)) + QStringLiteral("\" do grupo ") + group;
    }

    // Every name stored whole: no half of a character outside the basic plane.
    for (const auto *table : {&names, &groups, &models, &objects})
      for (const QStringList &r : *table)
        for (const QString &v : r)
          if (Broken(v))
            faults << QStringLiteral("nome gravado partido: ") + v.left(60);

    // Groups, each once, with its name cut to its column (and made unique:
    // groups of one tag may be two).
    std::vector<QString> groupIds(o.groups.size());
    for (size_t g = 0; g < o.groups.size(); ++g) {
      std::vector<const QStringList *> found;
      for (const QStringList &r : groups)
        if (r[1] == o.groups[g].stored)
          found.push_back(&r);
      if (found.size() != 1)
        faults << QStringLiteral("grupo da linha %1 não gravado uma vez como \"%2\" (%3 achados)")
                      .arg(o.groups[g].row)
                      .arg(FirstChars(o.groups[g].stored, 40))
                      .arg(found.size());
      else
        groupIds[g] = (*found[0])[0];
    }
    if (groups.size() != o.groups.size())
      faults << QStringLiteral("%1 grupos gravados; esperados %2").arg(groups.size()).arg(o.groups.size());

    // Level-1 models, each in its group with its name (cut, or made unique).
    const QRegularExpression suffix(QStringLiteral(" #[0-9]{2,}$"));
    const auto nameFits = [&](const QString &stored, const QString &read, int size, bool suffixed) {
      const QString one = QString(stored).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
      if (!suffixed)
        return one == FirstChars(read, size);
      const QRegularExpressionMatch m = suffix.match(one);
      return m.hasMatch() && Chars(one) <= size && read.startsWith(one.left(m.capturedStart())) &&
             Key(one) == Key(read);
    };
    std::vector<QString> modelIds(o.models.size());
    int levelOne = 0;
    for (const QStringList &m : models)
      levelOne += m[4] == u"1";
    for (size_t i = 0; i < o.models.size(); ++i) {
      const Oracle::Model &m = o.models[i];
      std::vector<const QStringList *> found, tagged;
      for (const QStringList &r : models)
        if (r[4] == u"1" && r[1] == groupIds[size_t(m.group)] && r[3].toInt() == m.type) {
          if (r[2] == m.stored)
            found.push_back(&r);
          if (Key(r[2]) == Key(m.name))
            tagged.push_back(&r);
        }
      if (found.size() != 1)
        faults << QStringLiteral("modelo da linha %1 achado %2 vezes no seu grupo como \"%3\"; com sua marca: %4")
                      .arg(m.row)
                      .arg(found.size())
                      .arg(FirstChars(m.stored, 40))
                      .arg(tagged.empty() ? QStringLiteral("nenhum") : FirstChars((*tagged[0])[2], 40));
      if (found.size() == 1)
        modelIds[i] = (*found[0])[0];
    }
    if (levelOne != int(o.models.size()))
      faults << QStringLiteral("%1 modelos de nível 1 gravados; esperados %2").arg(levelOne).arg(o.models.size());

    // Objects: each that lands in exactly its model, the others in none.
    std::map<QString, std::vector<const QStringList *>> objectsByKey;
    std::map<QString, const QStringList *> objectById;
    for (const QStringList &r : objects) {
      objectsByKey[Key(r[1])].push_back(&r);
      objectById[r[0]] = &r;
    }
    std::map<QString, std::vector<QString>> occurrencesOf;  // ObjectID -> ModelIDs
    int outside = 0, farthest = 0;
    QString first;
    std::map<QString, std::vector<std::pair<QRect, QString>>> placedIn;  // ModelID -> rectangles, objects
    for (const QStringList &r : occurrences) {
      occurrencesOf[r[0]].push_back(r[1]);
      const QRect place(r[2].toInt(), r[3].toInt(), r[4].toInt(), r[5].toInt());
      const QString object = objectById.count(r[0]) ? (*objectById[r[0]])[1] : r[0];
      placedIn[r[1]].push_back({place, object});
      if (place.left() < kFirstPosition || place.top() < kFirstPosition ||
          place.left() + place.width() > kLastPosition || place.top() + place.height() > kLastPosition) {
        if (outside++ == 0)
          first = object;
        farthest = std::max({farthest, place.left() + place.width(), place.top() + place.height()});
      }
    }
    if (outside > 0)
      faults << QStringLiteral("%1 ocorrências fora da área de desenho (%2 a %3), a primeira do objeto \"%4\", até %5")
                    .arg(outside)
                    .arg(kFirstPosition)
                    .arg(kLastPosition)
                    .arg(OneLine(first))
                    .arg(farthest);
    // No occurrence of a model stands on another.
    for (auto &[model, places] : placedIn) {
      std::sort(places.begin(), places.end(),
                [](const auto &a, const auto &b) { return a.first.top() < b.first.top(); });
      int over = 0;
      QString pair;
      for (size_t i = 0; i < places.size(); ++i)
        for (size_t j = i + 1; j < places.size() && places[j].first.top() <= places[i].first.bottom(); ++j)
          if (places[i].first.intersects(places[j].first) && over++ == 0)
            pair = OneLine(FirstChars(places[i].second, 20)) + QStringLiteral("\" e \"") +
                   OneLine(FirstChars(places[j].second, 20));
      if (over > 0)
        faults << QStringLiteral("%1 ocorrências sobre outras no modelo %2, a primeira \"%3\"")
                      .arg(over)
                      .arg(modelNames.count(model) ? modelNames[model] : model, pair);
    }
    std::map<int, const Oracle::Object *> byRow;
    std::map<QString, std::vector<const Oracle::Object *>> rowsByKey;
    for (const Oracle::Object &obj : o.objects) {
      byRow[obj.row] = &obj;
      rowsByKey[Key(obj.name)].push_back(&obj);
    }
    // The ObjectID of a row whose key is its own.
    const auto idOf = [&](int row) -> QString {
      const auto &found = objectsByKey[Key(byRow[row]->name)];
      for (const QStringList *r : found)
        if (!occurrencesOf[(*r)[0]].empty())
          return (*r)[0];
      return QString();
    };
    const auto modelText = [&](const QString &id) {
      return modelNames.count(id) ? modelNames[id] : id.isEmpty() ? QStringLiteral("?") : id;
    };
    for (const auto &[key, rows] : rowsByKey) {
      std::vector<QString> expected, actual;
      QStringList where;
      for (const Oracle::Object *obj : rows) {
        if (!obj->lands)
          continue;
        QString model;
        if (obj->level == 1) {
          model = modelIds[size_t(obj->model)];
        } else {
          const QString parent = idOf(obj->parentRow);
          if (!parent.isEmpty()) {
            model = (*objectById[parent])[3];
            const auto detail = std::find_if(models.begin(), models.end(), [&](const QStringList &m) { return m[0] == model; });
            if (detail == models.end() || (*detail)[3].toInt() != byRow[obj->parentRow]->detailType)
              faults << QStringLiteral("linha %1 sem modelo de detalhe do tipo %2")
                            .arg(obj->parentRow)
                            .arg(byRow[obj->parentRow]->detailType);
          }
        }
        expected.push_back(model.isEmpty() ? QStringLiteral("?") : model);
        where << QStringLiteral("linha %1 -> %2").arg(obj->row).arg(
                     obj->level == 1 ? modelText(model)
                                     : QStringLiteral("detalhe da linha %1").arg(obj->parentRow));
      }
      for (const QStringList *r : objectsByKey[key])
        for (const QString &model : occurrencesOf[(*r)[0]])
          actual.push_back(model);
      std::sort(expected.begin(), expected.end());
      std::sort(actual.begin(), actual.end());
      if (expected != actual) {
        QStringList in;
        for (const QString &m : actual)
          in << modelText(m);
        QStringList rowNumbers;
        for (const Oracle::Object *obj : rows)
          rowNumbers << QString::number(obj->row) + (obj->lands ? QString() : QStringLiteral(" (fora)"));
        faults << QStringLiteral("objeto \"%1\" (linhas %2): esperado %3; achado em %4")
                      .arg(FirstChars(key, 20), rowNumbers.join(u','),
                           where.isEmpty() ? QStringLiteral("em nenhum modelo") : where.join(QStringLiteral("; ")),
                           in.isEmpty() ? QStringLiteral("nenhum modelo") : in.join(QStringLiteral(", ")));
        continue;
      }
      // Names and identifiers of the rows that landed.
      int plain = 0, suffixed = 0;
      const Oracle::Object *first = nullptr;
      for (const Oracle::Object *obj : rows)
        if (obj->lands) {
          (obj->suffixed ? suffixed : plain)++;
          first = first ? first : obj;
        }
      if (!first)
        continue;
      int plainFound = 0, suffixedFound = 0;
      for (const QStringList *r : objectsByKey[key]) {
        if (occurrencesOf[(*r)[0]].empty())
          continue;
        if (nameFits((*r)[1], first->written, kObjectNameSize, false))
          ++plainFound;
        else if (nameFits((*r)[1], first->written, kObjectNameSize, true))
          ++suffixedFound;
        if (rows.size() == 1 && (*r)[2] != FirstChars(first->identifier, kIdentifierSize))
          faults << QStringLiteral("identificador da linha %1 gravado como \"%2\"").arg(first->row).arg((*r)[2]);
      }
      if (plainFound != plain || suffixedFound != suffixed)
        faults << QStringLiteral("nome do objeto da linha %1 gravado como \"%2\"")
                      .arg(first->row)
                      .arg(OneLine(FirstChars((*objectsByKey[key][0])[1], 60)));
    }
    // No object lands that no row puts there.
    for (const auto &[key, found] : objectsByKey)
      if (!rowsByKey.count(key))
        for (const QStringList *r : found)
          for (const QString &model : occurrencesOf[(*r)[0]])
            faults << QStringLiteral("objeto \"%1\" de nenhuma linha em %2").arg(OneLine(FirstChars((*r)[1], 30)), modelText(model));
    return faults + named;
  }

  void Check(const Workbook &w)
  {
    const QStringList faults = Run(w);
    if (faults.isEmpty())
      return;
    const int shown = 30;
    ADD_FAILURE() << "semente " << w.seed << " (" << w.what.toStdString() << "): " << faults.size()
                  << " diferenças\n  "
                  << QStringList(faults.mid(0, shown)).join(QStringLiteral("\n  ")).toStdString()
                  << (faults.size() > shown ? "\n  ..." : "")
                  << "\n  repetir: ZORV_TEST_WORKBOOK_SEED=" << w.seed;
  }

  // The seed asked for in the environment, or 0.
  static unsigned AskedSeed() { return unsigned(qEnvironmentVariableIntValue("ZORV_TEST_WORKBOOK_SEED")); }
};

TEST_P(ProjectWorkbookGenerated, EachRowLandsWhereTheSheetsRulesPutItOrIsNamed)
{
  // Thirty small workbooks, the two a level jump refuses, and thirty whose
  // names "Normalizar nomes" makes alike, with it ticked and not.
  const unsigned asked = AskedSeed();
  for (unsigned seed = 1; seed <= 30; ++seed)
    if (asked == 0 || asked == seed)
      Check(Generator(seed).Small());
  for (const unsigned seed : {801u, 802u})
    if (asked == 0 || asked == seed)
      Check(Generator(seed).Jump(seed == 801));
  for (unsigned seed = 31; seed <= 60; ++seed)
    if (asked == 0 || asked == seed)
      Check(Generator(seed).Variants(seed % 2 == 1));
}

TEST_P(ProjectWorkbookGenerated, RowsAtTheLastRowsAreReadAndThoseBelowThemNamed)
{
  const unsigned asked = AskedSeed();
  if (asked == 0 || asked == 901)
    Check(Generator(901).Limits());
}

TEST_P(ProjectWorkbookGenerated, AModelOfManyObjectsKeepsThemInsideTheDrawing)
{
  // Six occurrences of 160 by 96 in a row: 1400 take 234 rows of 144.
  const unsigned asked = AskedSeed();
  if (asked == 0 || asked == 902)
    Check(Generator(902).Crowded(1400));
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookGenerated, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

// The same on a repository that holds the methodology the program ships,
// as the first start writes it: objects of many sizes, and pool and lane
// rows where it holds lanes and where it does not.
class ProjectWorkbookGeneratedShipped : public ProjectWorkbookGenerated {
 protected:
  QString Tag() const override { return QStringLiteral("bookgenshipped"); }
  bool ShippedMethodology() const override { return true; }
};

TEST_P(ProjectWorkbookGeneratedShipped, EachRowLandsWhereTheShippedMethodologyPutsItNoneOverAnother)
{
  const unsigned asked = AskedSeed();
  for (unsigned seed = 101; seed <= 124; ++seed)
    if (asked == 0 || asked == seed)
      Check(Generator(seed).Shipped());
}

TEST_P(ProjectWorkbookGeneratedShipped, AModelOfManyObjectsOfEveryHeightKeepsThemInsideTheDrawingNoneOverAnother)
{
  // An event-driven model of lanes, vertical titles, processes and tasks:
  // more than the drawing's first band of rows holds.
  const unsigned asked = AskedSeed();
  if (asked == 0 || asked == 903)
    Check(Generator(903).Crowded(1200, QStringLiteral("020"),
                                 {"146", "148", "084", "011", "011", "010", "020", "084", "011", "145"}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookGeneratedShipped,
                         testing::Values(Backend::Sqlite, Backend::MariaDb), repotest::BackendName);

}  // namespace
