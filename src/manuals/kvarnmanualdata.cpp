/*
 * Reads one process model and what surrounds it into a kKvarnManualData: its own header and
 * control texts, its parent, its macroprocess, three name lists, then the activities with their
 * flow. Load runs these steps in order. The header steps, the climb to the macroprocess and the
 * lists' choice of models share the rows Model keeps for each model id, so a model needed by
 * several steps is read once. Activities and flow come from a kKvarnFlowGraph that lives only
 * during LoadActivities. Failed reads leave dashes, default texts or empty lists, and Load goes
 * on.
 */
#include "kvarnmanualdata.h"

#include <QCollator>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <optional>

#include "adorowreader.h"
#include "joinplan.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "kvarnflow.h"
#include "kzorv_functions.h"
#include "programlocale.h"
#include "zodov_functions_text.h"

using kdbrows::BoundText;

namespace {

const QString kDash = QStringLiteral("---");
const QString kNoDate = QStringLiteral("__/__/____");

// The object types by which LoadLists splits its names. CodeList writes them into the SQL itself,
// so they take no bound values.
const QList<int> kDepartmentCodes = {20};
const QList<int> kSystemCodes = {30, 31};
const QList<int> kReferenceCodes = {50};

QString CodeList(const QList<int> &codes)
{
  QStringList parts;
  for (int c : codes)
    parts << QString::number(c);
  return parts.join(QStringLiteral(", "));
}

// Ordering by name as users read it: the program locale's collator, then
// the exact text, so equal-looking names keep one order on every database.
struct NameOrder {
  // Only a reference is kept: the collator has to outlive the order.
  explicit NameOrder(const QCollator &c) : collator(c) {}
  int operator()(const QString &a, const QString &b) const
  {
    // Three-way like QString::compare, not a less-than: sorts have to test the result against 0.
    const int c = CollatedCompare(collator, a, b);
    return c != 0 ? c : QString::compare(a, b);
  }
  const QCollator &collator;
};

}  // namespace

kKvarnManualLoader::kKvarnManualLoader(kAdoConnection *connection, kKvarnTexts texts)
    : texts_(std::move(texts)), lookup_(connection)
{
}

const QCollator &kKvarnManualLoader::Collator()
{
  // Made on first use and then kept, so the lists and the activities sort by the same rules.
  if (!collator_)
    collator_.emplace(ProgramLocale());
  return *collator_;
}

kKvarnManualData kKvarnManualLoader::Load(const QString &modelId)
{
  // Count and kept models belong to one Load, so a second call reads the database afresh.
  statements_ = 0;
  models_.clear();
  kKvarnManualData d;
  d.ProcessModelID = modelId;
  Header(modelId, d.ProcessName, d.ProcessDescription, d.ProcessLevel, d.ParentModelID);
  LoadControlInformation(d);
  // Header gives a parent id only from level 2 up. A failed or missing model has level -1 and so
  // takes the dashes as well.
  if (d.ProcessLevel > 1 && !d.ParentModelID.isEmpty()) {
    Header(d.ParentModelID, d.ParentName, d.ParentDescription, d.ParentLevel, d.GrandparentModelID);
  } else {
    d.ParentName = d.ParentDescription = kDash;
    d.ParentLevel = -1;
    d.GrandparentModelID.clear();
  }
  QString macro;
  // True does not promise a readable model: when a parent further up is missing, its id comes back
  // and Header fills in the not-found texts. Dashes are for a failed read or a missing start
  // model.
  if (FindMacroprocessModel(modelId, macro)) {
    d.MacroprocessModelID = macro;
    // Header needs somewhere to put these two; the manual does not use them for the macroprocess.
    int level = -1;
    QString parent;
    Header(macro, d.MacroprocessName, d.MacroprocessDescription, level, parent);
  } else {
    d.MacroprocessModelID.clear();
    d.MacroprocessName = d.MacroprocessDescription = kDash;
  }
  LoadLists(d);
  LoadActivities(d, modelId);
  lookup_.Close();
  models_.clear();
  return d;
}

// Looks among the models already read before asking the database. Take the returned reference as
// good only until the next Model call, which may append to models_.
const kKvarnManualLoader::ModelRows &kKvarnManualLoader::Model(const QString &modelId)
{
  for (const auto &m : models_)
    if (m.first == modelId)
      return m.second;
  ModelRows m;
  // The model's row first, then its owners by id: the first owner is the
  // same on both databases.
  kAdoRowReader r(lookup_.Connection());
  ++statements_;
  // Both halves need the same twelve columns, hence the NULLs. Column 0 tells a model row from an
  // owner row, and the Field and Text numbers below follow this order.
  m.opened = r.Open(QStringLiteral("SELECT 0, Name, Description, ModelLevel, ModelIDParent, NULL, NULL, NULL, NULL,"
                                   " NULL, NULL, NULL FROM dbModel WHERE ModelID = ?"
                                   " UNION ALL SELECT 1, Name, Description, NULL, NULL, ObjectID, FreeText05,"
                                   " FreeText06, FreeText07, FreeText08, FreeText09, ModelIDAlloc FROM dbObject"
                                   " WHERE ModelIDChild = ? ORDER BY 1, 6"),
                    {BoundText(modelId), BoundText(modelId)});
  while (m.opened && r.Next()) {
    if (r.Field(0).toInt() == 0) {
      m.found = true;
      m.name = r.Text(1);
      m.description = r.Text(2);
      m.level = r.Field(3).toInt();
      m.parentId = r.Text(4);
    } else if (m.owners++ == 0) {
      // Only the first owner's texts are kept. Further owner rows just raise the count, which
      // LoadLists needs to tell one owner from several.
      m.ownerName = r.Text(1);
      m.ownerDescription = r.Text(2);
      // Columns 6 to 10, in the order in which LoadControlInformation lists its fields.
      for (int i = 0; i < 5; ++i)
        m.control[i] = r.Text(6 + i);
      m.allocationModelId = r.Text(11);
    }
  }
  // A reading that broke off must not pass for a complete one, so its rows are dropped.
  if (!r.LastError().isEmpty())
    m = ModelRows();
  // Failed and missing models are kept too, so they are not asked for again during this Load.
  models_.emplace_back(modelId, std::move(m));
  return models_.back().second;
}

void kKvarnManualLoader::Header(const QString &modelId, QString &name, QString &description, int &level,
                                QString &parentId)
{
  // No other model is asked for below, so the reference holds to the end.
  const ModelRows &m = Model(modelId);
  parentId.clear();
  level = -1;
  if (!m.opened) {
    name = description = kDash;
    return;
  }
  if (!m.found) {
    name = texts_.NameNotFoundText;
    description = texts_.DescriptionNotFoundText;
    return;
  }
  // Set before the owners are looked at: a model without an owner still passes on its level and
  // parent, and Load can go on to the parent.
  level = m.level;
  if (level < 2) {
    name = CleanText(m.name, true, false);
    description = CleanText(m.description, true, true);
  } else if (m.owners == 0) {
    // Below the top the owner object names the model.
    name = texts_.NameNotFoundText;
    description = texts_.DescriptionNotFoundText;
  } else {
    name = CleanText(m.ownerName, true, false);
    description = CleanText(m.ownerDescription, true, true);
  }
  if (level >= 2)
    parentId = m.parentId;
  if (description.isEmpty())
    description = texts_.DescriptionEmptyText;
}

// The start model counts too: at level 3 it is its own macroprocess. From level 1 with parents at
// levels 2 and 3, the third pass returns the last one's id.
bool kKvarnManualLoader::FindMacroprocessModel(const QString &modelId, QString &macroprocessId)
{
  // Climbs the parents to the nearest level-3 model. A chain of parents
  // that comes back to a model already passed has none: the climb ends
  // with no model, read as not found.
  QSet<QString> passed;
  QString id = modelId;
  bool first = true;
  // Ends in any case: each pass either returns or adds a new id to those passed.
  for (;;) {
    if (passed.contains(id)) {
      macroprocessId.clear();
      return true;
    }
    passed.insert(id);
    const ModelRows &m = Model(id);
    if (!m.opened) {
      macroprocessId.clear();
      return false;
    }
    if (!m.found) {
      // The climb stops at an id without a model row. Beyond the first step that id is still
      // handed back as found; a missing start model is not.
      macroprocessId = id;
      return !first;
    }
    if (m.level == 3) {
      macroprocessId = id;
      return true;
    }
    // The id is copied out of m before the next pass calls Model, which may move the rows m refers
    // to.
    id = m.parentId;
    first = false;
  }
}

void kKvarnManualLoader::LoadControlInformation(kKvarnManualData &d)
{
  // The first owner's, even when the model row is gone.
  QString *fields[] = {&d.DocumentNumber, &d.DocumentVersion, &d.ValidFrom, &d.ValidTo, &d.ResponsibleDepartment};
  // Pairs with fields by position: a field added to one needs its default at the same place in the
  // other.
  const QString defaults[] = {kDash, kDash, kNoDate, kNoDate, kDash};
  // Header has already had this model read, so this costs no statement.
  const ModelRows &m = Model(d.ProcessModelID);
  for (int i = 0; i < 5; ++i) {
    *fields[i] = m.owners > 0 ? CleanText(m.control[i], true, false) : QString();
    // Tested after cleaning, so a text that cleans away to nothing gets the default as well.
    if (fields[i]->isEmpty())
      *fields[i] = defaults[i];
  }
}

void kKvarnManualLoader::LoadLists(kKvarnManualData &d)
{
  d.DepartmentNames.clear();
  d.SystemNames.clear();
  d.ReferenceDocumentNames.clear();
  // The allocation model counts only when the process has one owner.
  const ModelRows &m = Model(d.ProcessModelID);
  const bool oneOwner = m.opened && m.owners == 1;
  // Empty for no owner or several, and also when the single owner names no allocation model.
  const QString alloc = oneOwner ? m.allocationModelId : QString();
  // The three lists in one statement, each told by its first column; on
  // MariaDB from the models' occurrences to their objects.
  const kJoinPlan plan(lookup_);
  // DISTINCT covers name and description together: an object occurring often in the models gives
  // one row, while equal names with different descriptions stay separate rows.
  const QString head = QStringLiteral("SELECT DISTINCT ") + plan.InOrder() +
                       QStringLiteral("%1, dbObject.Name, dbObject.Description FROM ") +
                       plan.ModelObjects(QStringLiteral("dbObject, dbObjectOcc")) +
                       QStringLiteral(" WHERE %2 AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                      " AND dbObject.ObjectType IN (%3)");
  const QString inModel = alloc.isEmpty() ? QStringLiteral("dbObjectOcc.ModelID = ?")
                                          : QStringLiteral("(dbObjectOcc.ModelID = ? OR dbObjectOcc.ModelID = ?)");
  QStringList parts;
  // Values have to follow the question marks through the joined parts. With one owner and an
  // allocation model there are five: allocation for the departments, then process and allocation
  // for each of the other two lists. Without a single owner there are two, the process model
  // twice.
  QVariantList values;
  if (oneOwner) {
    parts << head.arg(QStringLiteral("0"), QStringLiteral("dbObjectOcc.ModelID = ?"), CodeList(kDepartmentCodes));
    values << BoundText(alloc);
  }
  parts << head.arg(QStringLiteral("1"), inModel, CodeList(kSystemCodes))
        << head.arg(QStringLiteral("2"), inModel, CodeList(kReferenceCodes));
  for (int i = 0; i < 2; ++i) {
    values << BoundText(d.ProcessModelID);
    if (!alloc.isEmpty())
      values << BoundText(alloc);
  }
  struct Row {
    QString name, description;
  };
  std::vector<Row> rows[3];
  kAdoRowReader r(lookup_.Connection());
  ++statements_;
  if (!OpenPlanned(r, parts.join(QStringLiteral(" UNION ALL ")), values))
    return;
  while (r.Next()) {
    const int list = r.Field(0).toInt();
    if (list >= 0 && list < 3)
      rows[list].push_back({r.Text(1), r.Text(2)});
  }
  // After a read error all three lists stay empty, rather than showing part of the names.
  if (!r.LastError().isEmpty())
    return;
  const NameOrder order(Collator());
  QStringList *lists[] = {&d.DepartmentNames, &d.SystemNames, &d.ReferenceDocumentNames};
  for (int list = 0; list < 3; ++list) {
    // Sorted by the names as read and cleaned only afterwards. The description merely settles the
    // order of equal names and is not shown.
    std::stable_sort(rows[list].begin(), rows[list].end(), [&](const Row &a, const Row &b) {
      const int c = order(a.name, b.name);
      return c != 0 ? c < 0 : a.description < b.description;
    });
    lists[list]->reserve(qsizetype(rows[list].size()));
    for (const Row &row : rows[list])
      *lists[list] << CleanText(row.name, true, false);
  }
}

// False means the model's occurrences could not be read, with activities and flow left empty. Load
// does not look at the result.
bool kKvarnManualLoader::LoadActivities(kKvarnManualData &d, const QString &modelId)
{
  d.Activities.clear();
  d.Flow.clear();
  const QCollator &collator = Collator();
  // The model's occurrences, read once for the flow, give the activities too.
  kKvarnFlowGraph graph(lookup_, texts_, collator);
  graph.LoadModel(modelId);
  // What the graph has used so far; the statements of the flow walk are added at the end as a
  // difference. With 3 now and 10 then, 3 and later 7 are added.
  statements_ += graph.StatementCount();
  if (!graph.ModelOccurrencesRead())
    return false;
  struct Row {
    int occ;
    bool identified;
    const kKvarnFlowGraph::Texts *o;  // good until the flow reads more occurrences
  };
  std::vector<Row> rows;
  rows.reserve(graph.ModelOccurrences().size());
  for (int occ : graph.ModelOccurrences()) {
    const kKvarnFlowGraph::Occ &o = graph.At(occ);
    if (IsActivityType(o.type, 1) != 0) {
      const kKvarnFlowGraph::Texts &t = graph.TextsOf(occ);
      rows.push_back({occ, o.identified, &t});
    }
  }
  // Identified activities first, by identifier as a text ("10" before "2"),
  // then by name; the others by name. The collator compares in place: most
  // comparisons end in the first characters, cheaper than whole sort keys.
  std::sort(rows.begin(), rows.end(), [&collator, &graph](const Row &x, const Row &y) {
    // Reads through the pointers into the graph's texts, which hold because the sort makes the
    // graph read nothing.
    const kKvarnFlowGraph::Texts &a = *x.o, &b = *y.o;
    if (x.identified != y.identified)
      return x.identified;
    if (x.identified) {
      const int c = CollatedCompare(collator, a.identifier, b.identifier);
      if (c != 0)
        return c < 0;
      const int raw = QString::compare(a.identifier, b.identifier);
      if (raw != 0)
        return raw < 0;
    }
    // Reached by activities without identifier and by those whose identifiers are the same to the
    // last character.
    const int c = CollatedCompare(collator, a.name, b.name);
    if (c != 0)
      return c < 0;
    const int raw = QString::compare(a.name, b.name);
    // The occurrence id decides last, so std::sort, which does not keep equal rows in place, still
    // gives one fixed order.
    return raw != 0 ? raw < 0 : graph.At(x.occ).id < graph.At(y.occ).id;
  });

  // Positions and systems drawn to each activity in the model, read once,
  // and told once for each activity object: " (positions) [systems]".
  kKvarnTextIndex objects;  // an activity object's number
  objects.Reserve(qsizetype(rows.size()));
  std::vector<int> objectOf;  // of each row
  objectOf.reserve(rows.size());
  // Numbers the objects in the order met, so occurrences of one object share a suffix. Object ids
  // A, B, A give 0, 1, 0 and two suffixes.
  for (const Row &r : rows) {
    int object = objects.Value(r.o->objectId);
    if (object < 0)
      objects.Add(r.o->objectId, object = int(objects.Size()));
    objectOf.push_back(object);
  }
  struct Attached {
    int object;
    bool position;
    QString name;
  };
  std::vector<Attached> attached;
  kAdoRowReader l(lookup_.Connection());
  ++statements_;
  // Only activities look their lists up, and they are objects there are:
  // the destiny's object row needs no reading. On MariaDB from the model's
  // connector occurrences to their connectors and origins.
  const kJoinPlan plan(lookup_);
  // If the statement cannot be opened, attached stays empty and the activities simply go without
  // suffixes.
  if (OpenPlanned(l,
                  QStringLiteral("SELECT ") + plan.InOrder() +
                      KvarnTextColumns(lookup_, {QStringLiteral("dbConnector.ObjectIDDestiny")}) +
                      QStringLiteral(", MyObject.ObjectType, MyObject.Name FROM ") +
                      plan.Tables(QStringLiteral("dbConnector, dbConnectorOcc, dbObject MyObject"),
                                  {{"dbConnectorOcc", "ModelID"},
                                   {"dbConnector", "ConnectorID"},
                                   {"dbObject", "ObjectID", "MyObject"}}) +
                      QStringLiteral(" WHERE dbConnectorOcc.ModelID = ?"
                                     " AND dbConnectorOcc.ConnectorID = dbConnector.ConnectorID"
                                     " AND dbConnector.ObjectIDOrigin = MyObject.ObjectID"
                                     " AND MyObject.ObjectType IN (21, 30, 31)"),
             {BoundText(modelId)})) {
    while (l.Next()) {
      const int object = objects.Value(l.Text(0));
      // Connectors also lead to objects that are not activities of this model; those have no
      // number and are passed over.
      if (object >= 0)
        attached.push_back({object, l.Int(1) == 21, l.Text(2)});
    }
    // Names the same to the last character tell the same, in any order.
    const NameOrder order(collator);
    // Sorting by object first brings each object's rows together, which the grouping below relies
    // on.
    std::sort(attached.begin(), attached.end(), [&](const Attached &a, const Attached &b) {
      return a.object != b.object ? a.object < b.object : order(a.name, b.name) < 0;
    });
  }
  std::vector<QString> suffixes(size_t(objects.Size()));
  // Each pass handles the run of rows from i up to end, all of one object, then jumps to the next
  // run.
  for (size_t i = 0; i < attached.size();) {
    size_t end = i;
    while (end < attached.size() && attached[end].object == attached[i].object)
      ++end;
    QString &suffix = suffixes[size_t(attached[i].object)];
    // Three characters a name cover its separator or its group's brackets and blank. Names A, B
    // and C in " (A) [B / C]" take 12 characters, and 14 are reserved.
    qsizetype length = 2;
    for (size_t k = i; k < end; ++k) {
      attached[k].name = StrNormalizeBlanks(attached[k].name);
      length += attached[k].name.size() + 3;
    }
    suffix.reserve(length);
    // Two passes over the same run put the positions before the systems, each group in name order.
    for (const bool positions : {true, false}) {
      bool first = true;
      for (size_t k = i; k < end; ++k) {
        if (attached[k].position != positions)
          continue;
        suffix += first ? (positions ? QLatin1StringView(" (") : QLatin1StringView(" [")) : QLatin1StringView(" / ");
        suffix += attached[k].name;
        first = false;
      }
      // Closes only a bracket that was opened: without positions or systems there is no empty
      // pair.
      if (!first)
        suffix += positions ? QLatin1Char(')') : QLatin1Char(']');
    }
    i = end;
  }

  d.Activities.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row &r = rows[i];
    // The texts are taken, and the rest let go while they are at hand.
    kKvarnFlowGraph::Texts o = std::move(graph.ActivityTexts(r.occ));
    // The texts behind r.o have been taken by now, so whatever needs them, such as the sort and
    // the object numbers, has to come before this loop.
    kKvarnActivity a;
    const QString &suffix = suffixes[size_t(objectOf[i])];
    a.Name = suffix.isEmpty() ? std::move(o.cleanName) : o.cleanName + suffix;
    a.Description = std::move(o.description);
    // The graph's id is only a view into its own storage; the activity outlives the graph and
    // needs a copy.
    a.OccID = graph.At(r.occ).id.toString();
    a.ObjectID = std::move(o.objectId);
    // The leading blank belongs to the identifier, so the flow line below reads right with or
    // without one: "10" gives the activity word, then " 10: " and the name.
    a.Identifier = r.identified ? QLatin1Char(' ') + o.identifier : QString();
    d.Activities.push_back(std::move(a));
  }

  const int before = graph.StatementCount();
  d.Flow.reserve(rows.size() * 3);
  // For each activity its predecessors, its own entry, then its followers. Activities[i] and
  // rows[i] are the same activity, so neither may be reordered alone. The walk can read further
  // occurrences and move the graph's texts, so only the occurrence number of the row is used here.
  for (size_t i = 0; i < rows.size(); ++i) {
    const kKvarnActivity &a = d.Activities[i];
    graph.AddFlowNeighbours(rows[i].occ, true, d.Flow);
    d.Flow.push_back({texts_.FlowActivityWord + a.Identifier + QStringLiteral(": ") + a.Name, a.Description});
    graph.AddFlowNeighbours(rows[i].occ, false, d.Flow);
  }
  statements_ += graph.StatementCount() - before;
  return true;
}
