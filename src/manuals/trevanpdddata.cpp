#include "trevanpdddata.h"

#include <QHash>
#include <QSet>

#include <algorithm>

#include "adorowreader.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_rowsupport.h"
#include "zodov_functions_convert.h"

using kdbrows::BoundText;

namespace {

const QString kActivityTypes =
    QStringLiteral("11, 16, 17, 130, 131, 132, 133, 134, 135, 190, 191, 192, 193, 194, 195, 196, 197");
constexpr int kPddSystemType = 30;
constexpr int kTransactionType = 32;
constexpr int kRoleType = 21;
constexpr int kExecutes = 19;
// The type a row of an executing role carries among the objects' rows.
constexpr int kRoleRow = -1;
constexpr int kGapType = 70;
constexpr int kPddAllocationModelType = 21;
constexpr int kSystemDimension = 30;
const QString kProcessTypes = QStringLiteral(" IN (5,10,7,14)");

kSpecColumn PddCol(int width, const char *headerAlignment, const char *header, const char *cellAlignment)
{
  return {width, QString::fromLatin1(headerAlignment), QString::fromUtf8(header), QString::fromLatin1(cellAlignment)};
}

std::vector<kSpecColumn> Numbered(const char *name, const char *type)
{
  return {PddCol(10, "Center", "ID", "Center"), PddCol(60, "Left", name, "Left"), PddCol(30, "Center", type, "Center")};
}

// The names joined by ", ", each once, as users read them.
QString JoinSorted(QStringList names)
{
  names.removeDuplicates();
  SpecSortNames(names);
  return names.join(QStringLiteral(", "));
}

// The cells of name lists, each sorted and cleaned once: the same few lists
// recur from row to row. A list is its own key and a lone name is a list
// of it, so lists that join alike keep cells of their own.
class NameCells {
 public:
  explicit NameCells(QString emptyText) : emptyText_(std::move(emptyText)) {}
  QString Of(const QString &name)
  {
    auto it = one_.constFind(name);
    if (it == one_.cend())
      it = one_.insert(name, SpecOrEmpty(SpecCleanName(name), emptyText_));
    return *it;
  }
  QString Of(const QStringList &names)
  {
    if (names.size() == 1)
      return Of(names.first());
    auto it = lists_.constFind(names);
    if (it == lists_.cend())
      it = lists_.insert(names, SpecOrEmpty(SpecCleanName(JoinSorted(names)), emptyText_));
    return *it;
  }

 private:
  QString emptyText_;
  QHash<QString, QString> one_;
  QHash<QStringList, QString> lists_;
};

// Every row of the statement, its values as texts, in one forward pass
// (kept in the database's order); false when it fails.
bool ReadTexts(kProcessSpecReader &reader, const QString &sql, const QVariantList &values,
               std::vector<QStringList> &rows)
{
  rows.clear();
  kAdoRowReader r(reader.Connection());
  if (!reader.Open(r, sql, values))
    return false;
  const int columns = r.FieldCount();
  while (r.Next()) {
    QStringList row;
    row.reserve(columns);
    for (int i = 0; i < columns; ++i)
      row << VariantToText(r.Field(i));
    rows.push_back(std::move(row));
  }
  return r.LastError().isEmpty();
}

// Lists of ids are bound a chunk to a statement. SQLite's parse grows with
// the square of the placeholders: 150 keep it small beside the reading.
// MariaDB's does not, and each statement costs the client a round of its
// own: 1,000 (2,000 placeholders when a list is bound twice, far under its
// limit).
int IdsPerStatement(kProcessSpecReader &reader)
{
  return SqlDialectOf(reader.Rows()) == DialectSqlite ? 150 : 1000;
}

// Runs read once per chunk of the ids, with the chunk's placeholders and
// values; false when a read failed. No id, no statement.
template <typename Read>
bool ForEachChunk(int chunk, const QStringList &ids, Read &&read)
{
  for (qsizetype from = 0; from < ids.size(); from += chunk) {
    const qsizetype n = std::min<qsizetype>(chunk, ids.size() - from);
    QString placeholders;
    placeholders.reserve(n * 3);
    QVariantList values;
    values.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
      placeholders += i ? QStringLiteral(", ?") : QStringLiteral("?");
      values << BoundText(ids.at(from + i));
    }
    if (!read(placeholders, values))
      return false;
  }
  return true;
}

// Whether the models of a read are taken through a subquery giving the
// allocation models of ofModel's objects (after first, when given), which
// spares binding and parsing their keys: on SQLite, and on MariaDB where
// mariaDb says so (it plans some statements better from a bound list, and
// a subquery with UNION badly).
bool ThroughObjects(kProcessSpecReader &reader, const QString &ofModel, const QString &first, bool mariaDb)
{
  return !ofModel.isEmpty() &&
         (SqlDialectOf(reader.Rows()) == DialectSqlite || (mariaDb && first.isEmpty()));
}

// Runs read once with that subquery as the text after "IN (", and its values.
template <typename Read>
bool ReadThroughObjects(const QString &ofModel, const QString &first, Read &&read)
{
  QString sql;
  QVariantList values;
  if (!first.isEmpty()) {
    sql = QStringLiteral("SELECT ? UNION ALL ");
    values << BoundText(first);
  }
  sql += QStringLiteral("SELECT PA.ModelIDAlloc FROM dbObjectOcc PO, dbObject PA WHERE PO.ModelID = ?"
                        " AND PO.ObjectID = PA.ObjectID");
  values << BoundText(ofModel);
  return read(sql, values);
}

// Runs read with the text after "IN (" giving the models, and its values:
// through the objects where ThroughObjects says so (on SQLite only), else
// once per chunk of the keys. No model, no statement.
template <typename Read>
bool ForEachModels(kProcessSpecReader &reader, const QStringList &models, const QString &ofModel,
                   const QString &first, Read &&read)
{
  if (models.isEmpty())
    return true;
  if (!ThroughObjects(reader, ofModel, first, false))
    return ForEachChunk(IdsPerStatement(reader), models, read);
  return ReadThroughObjects(ofModel, first, read);
}

// The text of a column as VariantToText gives it, without the copies.
QString Text(const kAdoRowReader &r, int i)
{
  QString text;
  if (!r.TextAt(i, text))
    text = VariantToText(r.Field(i));
  return text;
}

const QSet<int> &ActivityTypeSet()
{
  static const QSet<int> types = [] {
    QSet<int> set;
    for (const QString &code : kActivityTypes.split(QStringLiteral(", ")))
      set.insert(code.toInt());
    return set;
  }();
  return types;
}

}  // namespace

QString TrevanItemNumber(int number, int total)
{
  const int width = total < 100 ? 2 : total < 1000 ? 3 : 4;
  if (number < 0 || number >= (width == 2 ? 100 : width == 3 ? 1000 : 10000))
    return QStringLiteral("%1").arg(number, width, 10, QLatin1Char('0'));
  // The digits written into the padded text itself: one allocation a row.
  QString text(width, QLatin1Char('0'));
  QChar *at = text.data() + width;
  for (int n = number; n > 0; n /= 10)
    *--at = QLatin1Char(char('0' + n % 10));
  return text;
}

const std::vector<kSpecColumn> &TrevanIndicatorColumns()
{
  static const std::vector<kSpecColumn> c = {
      PddCol(40, "Left", "Nome do Indicador", "Left"), PddCol(25, "Center", "Descrição", "Center"),
      PddCol(16, "Center", "Nível", "Center"), PddCol(19, "Center", "Frequência", "Center")};
  return c;
}
const std::vector<kSpecColumn> &TrevanActivityColumns()
{
  static const std::vector<kSpecColumn> c = {
      PddCol(10, "Center", "ID", "Center"), PddCol(38, "Left", "Nome da Atividade", "Left"),
      PddCol(16, "Center", "Sistema", "Center"), PddCol(16, "Center", "Transação", "Center"),
      PddCol(20, "Center", "Cargo Executor", "Center")};
  return c;
}
const std::vector<kSpecColumn> &TrevanMasterDataColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do Dado Mestre", "Tipo de Dado Mestre");
  return c;
}
const std::vector<kSpecColumn> &TrevanGapColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do GAP", "Sistema/Módulo");
  return c;
}
const std::vector<kSpecColumn> &TrevanIntegrationColumns()
{
  static const std::vector<kSpecColumn> c = {PddCol(10, "Center", "ID", "Center"),
                                             PddCol(90, "Left", "Nome do Processo", "Left")};
  return c;
}
const std::vector<kSpecColumn> &TrevanRationalColumns()
{
  static const std::vector<kSpecColumn> c = {PddCol(10, "Center", "ID", "Center"),
                                             PddCol(90, "Left", "Nome do Racional", "Left")};
  return c;
}
const std::vector<kSpecColumn> &TrevanImpactColumns()
{
  static const std::vector<kSpecColumn> c = Numbered("Nome do Impacto", "Tipo de Impacto");
  return c;
}

const std::vector<kSpecColumn> &TrevanSignOffColumns()
{
  static const std::vector<kSpecColumn> c = {PddCol(50, "Center", "Nome", "Left"), PddCol(20, "Center", "Data", "Left"),
                                             PddCol(30, "Center", "Assinatura", "Left")};
  return c;
}

kSpecTable TrevanSignOffTable(int rows)
{
  kSpecTable t;
  t.SetColumns(TrevanSignOffColumns(), 1);
  for (int r = 0; r < rows; ++r)
    t.AddRow({});
  return t;
}

kTrevanPddLoader::kTrevanPddLoader(kAdoConnection *connection, kTrevanPddParameters parameters)
    : reader_(connection, TrevanSpecLayout().EmptyText), p_(std::move(parameters))
{
}

void kTrevanPddLoader::Empty(kSpecTable &t) const
{
  t.FillEmptyRows(reader_.EmptyText(), TrevanSpecLayout().EmptyRows, reader_.EmptyText());
}

QString kTrevanPddLoader::OrEmpty(const QString &text) const { return SpecOrEmpty(text, reader_.EmptyText()); }

bool kTrevanPddLoader::QueryIndicators(const QString &modelId, kSpecTable &t)
{
  t.SetColumns(TrevanIndicatorColumns(), 1);
  std::vector<QStringList> rows;
  if (modelId.isEmpty() || !SpecObjectTextColumn(p_.IndicatorColumn1) || !SpecObjectTextColumn(p_.IndicatorColumn2) ||
      !ReadTexts(reader_,
                 QStringLiteral("SELECT DISTINCT ") + reader_.Plan().InOrder() +
                     QStringLiteral("dbObject.Name, dbObject.Description, dbObject.%1, dbObject.%2,"
                                    " dbObjectOcc.PositionX, dbObjectOcc.PositionY FROM %4"
                                    " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                    " AND dbObject.ObjectType = %3")
                         .arg(p_.IndicatorColumn1, p_.IndicatorColumn2)
                         .arg(p_.IndicatorObjectType)
                         .arg(reader_.Plan().ModelObjects(QStringLiteral("dbObjectOcc, dbObject"))),
                 {BoundText(modelId)}, rows)) {
    Empty(t);
    return false;
  }
  return FillIndicators(std::move(rows), t);
}

bool kTrevanPddLoader::FillIndicators(std::vector<QStringList> rows, kSpecTable &t) const
{
  t.SetColumns(TrevanIndicatorColumns(), 1);
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  for (QStringList &r : rows)
    r[0] = SpecCleanName(r[0]);
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QStringList &a, const QStringList &b) { return SpecNameLess(a[0], b[0]); });
  for (const QStringList &r : rows)
    t.AddRow({OrEmpty(r[0]), OrEmpty(r[1]), OrEmpty(r[2]), OrEmpty(r[3])});
  return true;
}

// The model's object occurrences: the activities left to right, then top
// to bottom, then by name, and the allocation models of all the objects.
bool kTrevanPddLoader::ReadProcessObjects(const QString &modelId, ProcessObjects &out)
{
  out = ProcessObjects();
  kAdoRowReader q(reader_.Connection());
  const kJoinPlan &plan = reader_.Plan();
  if (!reader_.Open(q,
                    QStringLiteral("SELECT ") + plan.InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.Description, dbObject.ModelIDAlloc,"
                                       " dbObjectOcc.PositionX, dbObjectOcc.PositionY, dbObject.ObjectType FROM ") +
                        plan.ModelObjects(QStringLiteral("dbObjectOcc, dbObject")) +
                        QStringLiteral(" WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"),
                    {BoundText(modelId)}))
    return false;
  const QSet<int> &activityTypes = ActivityTypeSet();
  QSet<QString> allocations;
  while (q.Next()) {
    const QString allocation = Text(q, 2);
    if (!q.IsNull(2) && !allocations.contains(allocation)) {
      allocations.insert(allocation);
      out.allocations << allocation;
    }
    if (activityTypes.contains(q.Int(5))) {
      qint64 x = 0, y = 0;
      const QString name = Text(q, 0);
      out.activities.push_back({name, Text(q, 1), allocation,
                                q.WholeAt(3, x) ? double(x) : q.Field(3).toDouble(),
                                q.WholeAt(4, y) ? double(y) : q.Field(4).toDouble(), SpecCleanName(name)});
    }
  }
  if (!q.LastError().isEmpty()) {
    out = ProcessObjects();
    return false;
  }
  std::stable_sort(out.activities.begin(), out.activities.end(), [](const Activity &a, const Activity &b) {
    if (a.x != b.x)
      return a.x < b.x;
    if (a.y != b.y)
      return a.y < b.y;
    return SpecNameLess(a.name, b.name);
  });
  return true;
}

bool kTrevanPddLoader::ReadActivities(const QString &modelId, std::vector<Activity> &out)
{
  ProcessObjects objects;
  const bool read = !modelId.isEmpty() && ReadProcessObjects(modelId, objects);
  out = std::move(objects.activities);
  return read;
}

QStringList kTrevanPddLoader::ActivityAllocations(const std::vector<Activity> &rows)
{
  QStringList models;
  QSet<QString> seen;
  for (const Activity &r : rows)
    if (r.allocation.size() >= 2 && !seen.contains(r.allocation)) {
      seen.insert(r.allocation);
      models << r.allocation;
    }
  return models;
}

bool kTrevanPddLoader::ReadAllocationObjects(const QStringList &models, AllocationObjects &out, const QString &ofModel,
                                             const QString &first, bool withRoles)
{
  out = AllocationObjects();
  QList<int> types{kPddSystemType, kTransactionType, kGapType};
  if (!types.contains(p_.GapObjectType))
    types << p_.GapObjectType;
  // MariaDB joins the types of the systems' dimension to the rows, sparing
  // a statement of their own; SQLite reads them first, sparing the join
  // on every row.
  const bool mariaDb = SqlDialectOf(reader_.Rows()) == DialectMySql;
  static const QList<int> noTypes;
  const QList<int> &dimension = mariaDb ? noTypes : SystemTypes();
  for (int type : dimension)
    if (!types.contains(type))
      types << type;
  QStringList codes;
  for (int type : types)
    codes << QString::number(type);
  const QString marker =
      SpecObjectTextColumn(p_.RationalColumn) ? QStringLiteral("A.") + p_.RationalColumn : QStringLiteral("NULL");
  // The type is kept off its index, so that the rows are found through the
  // models (the objects of a type span the whole repository). A GAP drawn in
  // no other model needs no look-up of its models later.
  const kJoinPlan &plan = reader_.Plan();
  const QString columns =
      QStringLiteral("AO.ModelID, A.ObjectID, A.ObjectType, A.Name, ") + marker +
      QStringLiteral(", CASE WHEN A.ObjectType = %1 THEN (SELECT COUNT(*) FROM %2"
                     " WHERE X.ObjectID = A.ObjectID AND X.ModelID <> AO.ModelID) END,"
                     " CASE WHEN A.ObjectType = %1 THEN (SELECT M.ModelType FROM %3"
                     " WHERE M.ModelID = AO.ModelID) END")
          .arg(kGapType)
          .arg(plan.Table(QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectID"), QStringLiteral("X")),
               plan.Table(QStringLiteral("dbModel"), QStringLiteral("ModelID"), QStringLiteral("M"))) +
      (mariaDb ? QStringLiteral(", T.ObjectType") : QString());
  const QString tables =
      plan.Tables(QStringLiteral("dbObjectOcc AO, dbObject A"),
                  {{"dbObjectOcc", "ModelID", "AO"}, {"dbObject", "ObjectID", "A"}}) +
      (mariaDb ? QStringLiteral(" LEFT JOIN ") +
                     plan.Table(QStringLiteral("dbObjectType"), QStringLiteral("ObjectType"), QStringLiteral("T")) +
                     QStringLiteral(" ON T.ObjectType = A.ObjectType AND T.DimensionType = %1").arg(kSystemDimension)
               : QString());
  const QString objects = QStringLiteral(" AND AO.ObjectID = A.ObjectID AND (+A.ObjectType IN (") +
                          codes.join(QStringLiteral(", ")) +
                          (mariaDb ? QStringLiteral(") OR T.ObjectType IS NOT NULL)") : QStringLiteral("))"));
  const auto readRows = [&](const QString &sql, const QVariantList &values) {
    kAdoRowReader q(reader_.Connection());
    if (!reader_.Open(q, sql, values))
      return false;
    // A model's rows come together: its place is looked up once a run.
    QString model;
    int place = -1;
    while (q.Next()) {
      const int type = q.Int(2);
      const QString rowModel = Text(q, 0);
      if (place < 0 || rowModel != model) {
        model = rowModel;
        auto it = out.index.constFind(model);
        if (it == out.index.cend()) {
          it = out.index.insert(model, int(out.names.size()));
          out.names.emplace_back();
        }
        place = *it;
      }
      AllocationObjects::Names &names = out.names[size_t(place)];
      const QString name = Text(q, 3);
      if (type == kRoleRow) {
        names.roles.Add(name);
        continue;
      }
      if (type == kPddSystemType)
        names.systems.Add(name);
      else if (type == kTransactionType)
        names.transactions.Add(name);
      if (mariaDb ? !q.IsNull(7) : dimension.contains(type))
        names.dimension.Add(name);
      if (type == kGapType || type == p_.GapObjectType) {
        AllocationObjects::Row row{model, Text(q, 1), name, Text(q, 4), type};
        if (!q.IsNull(5))
          row.elsewhere = q.Int(5);
        if (!q.IsNull(6))
          row.modelType = q.Int(6);
        row.names = place;
        out.gaps.push_back(std::move(row));
      }
    }
    return q.LastError().isEmpty();
  };
  bool read = false;
  if (!ofModel.isEmpty() && !models.isEmpty() && mariaDb) {
    // MariaDB enters by the models when they come first as a table of their
    // own, each once (UNION drops the repeats an IN list would ignore); a
    // subquery in IN is scanned against every occurrence instead. The models
    // are found from the process model's occurrences, never from a scan of
    // every object, whatever the server guesses of the tables' sizes.
    QString sql = QStringLiteral("WITH P AS (");
    QVariantList values;
    if (!first.isEmpty()) {
      sql += QStringLiteral("SELECT ? AS M UNION SELECT ") + plan.InOrder() + QStringLiteral("PA.ModelIDAlloc");
      values << BoundText(first);
    } else {
      sql += QStringLiteral("SELECT DISTINCT ") + plan.InOrder() + QStringLiteral("PA.ModelIDAlloc AS M");
    }
    sql += QStringLiteral(" FROM ") +
           plan.Tables(QStringLiteral("dbObjectOcc PO, dbObject PA"),
                       {{"dbObjectOcc", "ModelID", "PO"}, {"dbObject", "ObjectID", "PA"}}) +
           QStringLiteral(" WHERE PO.ModelID = ? AND PO.ObjectID = PA.ObjectID) SELECT ") + plan.InOrder() + columns +
           QStringLiteral(" FROM P, ") + tables + QStringLiteral(" WHERE AO.ModelID = P.M") + objects;
    values << BoundText(ofModel);
    // The executing roles come along, a row for each end of an "executa"
    // connector that is a role, in the same statement. When that fails the
    // objects are read alone, and the roles apart, so that a failed read of
    // the roles costs their column only.
    QString roles;
    const QString connectors =
        plan.Tables(QStringLiteral("dbConnectorOcc CO, dbConnector C, dbObject R"),
                    {{"dbConnectorOcc", "ModelID", "CO"},
                     {"dbConnector", "ConnectorID", "C"},
                     {"dbObject", "ObjectID", "R"}});
    for (const char *end : {"ObjectIDOrigin", "ObjectIDDestiny"})
      roles += QStringLiteral(" UNION ALL SELECT ") + plan.InOrder() +
               QStringLiteral("CO.ModelID, NULL, %1, R.Name, NULL, NULL, NULL, NULL"
                              " FROM P, %5 WHERE CO.ModelID = P.M"
                              " AND C.ConnectorID = CO.ConnectorID AND C.ConnectorType = %2 AND R.ObjectID = C.%3"
                              " AND R.ObjectType = %4")
                   .arg(kRoleRow)
                   .arg(kExecutes)
                   .arg(QLatin1String(end))
                   .arg(kRoleType)
                   .arg(connectors);
    read = withRoles && readRows(sql + roles, values);
    out.rolesRead = read;
    if (!read) {
      out = AllocationObjects();
      read = readRows(sql, values);
    }
  } else {
    read = ForEachModels(reader_, models, ofModel, first, [&](const QString &placeholders, const QVariantList &values) {
      return readRows(QStringLiteral("SELECT ") + plan.InOrder() + columns + QStringLiteral(" FROM ") + tables +
                          QStringLiteral(" WHERE AO.ModelID IN (") + placeholders + QLatin1Char(')') + objects,
                      values);
    });
  }
  if (read)
    out.models = models;
  return read;
}

const kTrevanPddLoader::AllocationObjects::Names &kTrevanPddLoader::AllocationObjects::Of(const QString &model) const
{
  static const Names none;
  const auto it = index.constFind(model);
  return it == index.cend() ? none : names[size_t(*it)];
}

void kTrevanPddLoader::AllocationObjects::NameList::Add(const QString &name)
{
  if (count == 0) {
    one = name;
  } else {
    if (count == 1)
      more << one;
    more << name;
  }
  ++count;
}

bool kTrevanPddLoader::QueryActivities(const QString &modelId, kSpecTable &t)
{
  std::vector<Activity> rows;
  if (modelId.isEmpty() || !ReadActivities(modelId, rows))
    rows.clear();
  AllocationObjects objects;
  if (!rows.empty())
    ReadAllocationObjects(ActivityAllocations(rows), objects);
  return FillActivities(rows, objects, t);
}

bool kTrevanPddLoader::FillActivities(const std::vector<Activity> &rows, const AllocationObjects &objects,
                                      kSpecTable &t, const QString &ofModel)
{
  t.SetColumns(TrevanActivityColumns(), 1);
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  // A role counts at either end of an "executa" connector drawn in the
  // activities' allocation models: each connector read once with both its
  // ends, each end looked up by its key (a join on either end at once scans
  // the objects on MariaDB); the names are made distinct below.
  QHash<QString, QStringList> roles;
  const QString roleName = QStringLiteral("CASE WHEN %1.ObjectType = %2 THEN %1.Name END");
  // Through the objects, the roles of every allocation model are read, the
  // activities' among them. The join is planned for bound keys only: a
  // subquery in IN does not lead on MariaDB.
  const auto readRoles = [&](const kJoinPlan &plan, const QString &placeholders, const QVariantList &values) {
    kAdoRowReader l(reader_.Connection());
    const QString object = QStringLiteral("dbObject"), key = QStringLiteral("ObjectID"),
                  connectorOccs = QStringLiteral("dbConnectorOcc"), connector = QStringLiteral("dbConnector");
    if (!reader_.Open(l,
                      QStringLiteral("SELECT ") + plan.InOrder() + QStringLiteral("CO.ModelID, O1.ObjectType, ") +
                          roleName.arg(QStringLiteral("O1")).arg(kRoleType) + QStringLiteral(", O2.ObjectType, ") +
                          roleName.arg(QStringLiteral("O2")).arg(kRoleType) + QStringLiteral(" FROM ") +
                          plan.Table(connectorOccs, QStringLiteral("ModelID"), QStringLiteral("CO")) +
                          QStringLiteral(" INNER JOIN ") +
                          plan.Table(connector, QStringLiteral("ConnectorID"), QStringLiteral("C")) +
                          QStringLiteral(" ON CO.ConnectorID = C.ConnectorID LEFT JOIN ") +
                          plan.Table(object, key, QStringLiteral("O1")) +
                          QStringLiteral(" ON O1.ObjectID = C.ObjectIDOrigin LEFT JOIN ") +
                          plan.Table(object, key, QStringLiteral("O2")) +
                          QStringLiteral(" ON O2.ObjectID = C.ObjectIDDestiny WHERE CO.ModelID IN (") + placeholders +
                          QStringLiteral(") AND C.ConnectorType = %1 AND (O1.ObjectType = %2 OR O2.ObjectType = %2)")
                              .arg(kExecutes)
                              .arg(kRoleType),
                      values))
      return false;
    qint64 type = 0;
    // A model's rows come together: its list is looked up once a run (no
    // other model is added to the table meanwhile).
    QString model;
    QStringList *names = nullptr;
    while (l.Next()) {
      const QString rowModel = Text(l, 0);
      if (!names || rowModel != model) {
        model = rowModel;
        names = &roles[model];
      }
      for (int end : {1, 3})
        if (l.WholeAt(end, type) && type == kRoleType)
          *names << Text(l, end + 1);
    }
    return true;
  };
  // Through the objects, only whether an activity names a model matters.
  if (objects.rolesRead) {
  } else if (ThroughObjects(reader_, ofModel, QString(), true)) {
    if (std::any_of(rows.cbegin(), rows.cend(), [](const Activity &r) { return r.allocation.size() >= 2; }))
      ReadThroughObjects(ofModel, QString(), [&](const QString &subquery, const QVariantList &values) {
        return readRoles(kJoinPlan(DialectNone), subquery, values);
      });
  } else {
    const kJoinPlan &plan = reader_.Plan();
    ForEachChunk(IdsPerStatement(reader_), ActivityAllocations(rows),
                 [&](const QString &placeholders, const QVariantList &values) {
                   return readRoles(plan, placeholders, values);
                 });
  }

  NameCells cells(reader_.EmptyText());
  const auto cellOf = [&cells](const AllocationObjects::NameList &names) {
    return names.count == 1 ? cells.Of(names.one) : cells.Of(names.more);
  };
  const int total = int(rows.size());
  t.CellTexts.reserve(t.CellTexts.size() + 5 * rows.size());
  int counter = 0;
  for (const Activity &r : rows) {
    if (r.name.isEmpty())
      continue;
    ++counter;
    // An allocation id of fewer than 2 characters names no model.
    const bool allocated = r.allocation.size() >= 2;
    if (!allocated) {
      t.AddRow({TrevanItemNumber(counter, total), OrEmpty(r.cleanName), reader_.EmptyText(),
                reader_.EmptyText(), reader_.EmptyText()});
      continue;
    }
    const AllocationObjects::Names &names = objects.Of(r.allocation);
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(r.cleanName), cellOf(names.systems),
              cellOf(names.transactions),
              objects.rolesRead ? cellOf(names.roles) : cells.Of(roles.value(r.allocation))});
  }
  return true;
}

bool kTrevanPddLoader::QueryActivityTexts(const QString &modelId, kTrevanActivityTexts &texts)
{
  std::vector<Activity> rows;
  if (modelId.isEmpty() || !ReadActivities(modelId, rows))
    rows.clear();
  return FillActivityTexts(rows, texts);
}

bool kTrevanPddLoader::FillActivityTexts(const std::vector<Activity> &rows, kTrevanActivityTexts &texts) const
{
  texts = kTrevanActivityTexts();
  if (rows.empty())
    return false;
  texts.found = true;
  const int total = int(rows.size());
  int counter = 0;
  for (const Activity &r : rows) {
    const QString &name = r.cleanName;
    if (name.isEmpty())
      continue;
    ++counter;
    texts.items.push_back({TrevanItemNumber(counter, total) + QStringLiteral(". ") + name,
                           r.description.isEmpty() ? QStringLiteral("Descrição não informada.") : r.description});
  }
  return true;
}

bool kTrevanPddLoader::QueryMasterData(const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanMasterDataColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  if (processAllocModel.isEmpty() || !SpecObjectTextColumn(p_.MasterDataColumn) ||
      !reader_.Open(q,
                    QStringLiteral("SELECT DISTINCT ") + reader_.Plan().InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.%1 FROM %3"
                                       " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                       " AND dbObject.ObjectType = %2")
                            .arg(p_.MasterDataColumn)
                            .arg(p_.MasterDataObjectType)
                            .arg(reader_.Plan().ModelObjects(QStringLiteral("dbObject, dbObjectOcc"))),
                    {BoundText(processAllocModel)})) {
    q.Close();
    Empty(t);
    return false;
  }
  std::vector<QStringList> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({VariantToText(q.Field(0)), VariantToText(q.Field(1))});
  q.Close();
  return FillMasterData(std::move(rows), t);
}

bool kTrevanPddLoader::FillMasterData(std::vector<QStringList> rows, kSpecTable &t) const
{
  t.SetColumns(TrevanMasterDataColumns(), 1);
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  std::stable_sort(rows.begin(), rows.end(),
                   [](const QStringList &a, const QStringList &b) { return SpecNameLess(a[0], b[0]); });
  const int total = int(rows.size());
  int counter = 0;
  for (const QStringList &r : rows) {
    if (r[0].isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r[0])), OrEmpty(r[1])});
  }
  return true;
}

const QList<int> &kTrevanPddLoader::SystemTypes()
{
  if (systemTypesRead_)
    return systemTypes_;
  systemTypesRead_ = true;
  kAdoRowReader l(reader_.Connection());
  if (reader_.Open(l, QStringLiteral("SELECT ObjectType FROM dbObjectType WHERE DimensionType = %1").arg(kSystemDimension),
                   {}))
    while (l.Next())
      systemTypes_ << l.Field(0).toInt();
  return systemTypes_;
}

bool kTrevanPddLoader::QueryGaps(const QString &processModel, kSpecTable &t)
{
  ProcessObjects process;
  AllocationObjects objects;
  if (processModel.isEmpty() || !ReadProcessObjects(processModel, process) ||
      !ReadAllocationObjects(process.allocations, objects)) {
    t.SetColumns(TrevanGapColumns(), 1);
    Empty(t);
    return false;
  }
  return FillGaps(process, objects, t);
}

bool kTrevanPddLoader::FillGaps(const ProcessObjects &process, const AllocationObjects &objects, kSpecTable &t,
                                const QString &skip)
{
  t.SetColumns(TrevanGapColumns(), 1);
  // The GAPs of the allocation models of the process model's objects; the
  // process's own allocation model is not one of them.
  struct Gap {
    QString objectId, name;
    // Known from its row when drawn in that model only: the place of the
    // model's names when it is a FAD (-1: none). Else the FADs it is
    // drawn in, looked up.
    bool known = false;
    int names = -1;
    QStringList fads;
  };
  std::vector<Gap> rows;
  QHash<QString, int> place;  // a GAP's row
  for (const AllocationObjects::Row &r : objects.gaps) {
    if (r.type != kGapType || (!skip.isEmpty() && r.model == skip))
      continue;
    const qsizetype before = place.size();
    int &at = place[r.objectId];
    if (place.size() != before) {
      at = int(rows.size());
      rows.push_back({r.objectId, r.name, false, -1, {}});
    }
    Gap &g = rows[size_t(at)];
    if (r.elsewhere == 0 && r.modelType >= 0 && !g.known) {
      g.known = true;
      if (r.modelType == kPddAllocationModelType)
        g.names = r.names;
    }
  }
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  std::sort(rows.begin(), rows.end(), [](const Gap &a, const Gap &b) {
    if (a.name != b.name)
      return SpecNameLess(a.name, b.name);
    return a.objectId < b.objectId;
  });

  // The systems sharing a FAD with each GAP: for a GAP drawn elsewhere too,
  // its FADs, then the systems of those not read with the objects, each
  // list read by its keys.
  QHash<QString, QStringList> unreadSystems;
  QSet<QString> read;
  QStringList gapIds;
  for (const Gap &g : rows)
    if (!g.known)
      gapIds << g.objectId;
  // Without types in the dimension no GAP has systems (a known one finds
  // none among its model's names either).
  const bool systemsKnown = gapIds.isEmpty() || !SystemTypes().isEmpty();
  if (!systemsKnown)
    gapIds.clear();
  if (!gapIds.isEmpty()) {
    place.clear();
    for (size_t i = 0; i < rows.size(); ++i)
      place.insert(rows[i].objectId, int(i));
    ForEachChunk(IdsPerStatement(reader_), gapIds, [&](const QString &placeholders, const QVariantList &values) {
      kAdoRowReader l(reader_.Connection());
      const kJoinPlan &plan = reader_.Plan();
      if (!reader_.Open(l,
                        QStringLiteral("SELECT ") + plan.InOrder() +
                            QStringLiteral("occAux.ObjectID, occAux.ModelID FROM ") +
                            plan.Tables(QStringLiteral("dbObjectOcc occAux, dbModel"),
                                        {{"dbObjectOcc", "ObjectID", "occAux"}, {"dbModel", "ModelID"}}) +
                            QStringLiteral(" WHERE occAux.ObjectID IN (") +
                            placeholders +
                            QStringLiteral(") AND dbModel.ModelID = occAux.ModelID AND dbModel.ModelType = %1")
                                .arg(kPddAllocationModelType),
                        values))
        return false;
      while (l.Next()) {
        const auto it = place.constFind(Text(l, 0));
        if (it != place.cend())
          rows[size_t(*it)].fads << Text(l, 1);
      }
      return true;
    });
    read = QSet<QString>(objects.models.cbegin(), objects.models.cend());
    QStringList unread;
    QSet<QString> fadSeen;
    for (const Gap &g : rows)
      for (const QString &model : g.fads)
        if (!fadSeen.contains(model)) {
          fadSeen.insert(model);
          if (!read.contains(model))
            unread << model;
        }
    QStringList codes;
    for (int type : SystemTypes())
      codes << QString::number(type);
    ForEachChunk(IdsPerStatement(reader_), unread, [&](const QString &placeholders, const QVariantList &values) {
      kAdoRowReader l(reader_.Connection());
      const kJoinPlan &plan = reader_.Plan();
      if (!reader_.Open(l,
                        QStringLiteral("SELECT ") + plan.InOrder() +
                            QStringLiteral("occAux.ModelID, objAux.Name FROM ") +
                            plan.Tables(QStringLiteral("dbObjectOcc occAux, dbObject objAux"),
                                        {{"dbObjectOcc", "ModelID", "occAux"}, {"dbObject", "ObjectID", "objAux"}}) +
                            QStringLiteral(" WHERE occAux.ModelID IN (") +
                            placeholders +
                            QStringLiteral(") AND occAux.ObjectID = objAux.ObjectID AND +objAux.ObjectType IN (") +
                            codes.join(QStringLiteral(", ")) + QLatin1Char(')'),
                        values))
        return false;
      while (l.Next())
        unreadSystems[Text(l, 0)] << Text(l, 1);
      return true;
    });
  }
  NameCells cells(reader_.EmptyText());
  // A known GAP's cell is that of its model's names: kept by their place.
  std::vector<QString> ofPlace(objects.names.size());
  const int total = int(rows.size());
  t.CellTexts.reserve(t.CellTexts.size() + 3 * rows.size());
  int counter = 0;
  for (const Gap &r : rows) {
    if (r.name.isEmpty())
      continue;
    ++counter;
    QString cell;
    if (!systemsKnown) {
      cell = cells.Of(QStringList());
    } else if (r.known && r.names >= 0) {
      QString &known = ofPlace[size_t(r.names)];
      if (known.isNull())
        known = cells.Of(objects.names[size_t(r.names)].dimension.List());
      cell = known;
    } else if (r.known) {
      cell = cells.Of(QStringList());
    } else {
      QStringList names;
      for (const QString &model : r.fads)
        names << (read.contains(model) ? objects.Of(model).dimension.List() : unreadSystems.value(model));
      cell = cells.Of(names);
    }
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r.name)), cell});
  }
  return true;
}

bool kTrevanPddLoader::QueryIntegration(const QString &processModel, const QString &scenarioModel,
                                        const QString &processObject, kSpecTable &t)
{
  t.SetColumns(TrevanIntegrationColumns(), 1);
  if (processModel.size() < 3 || scenarioModel.size() < 3 || processObject.size() < 3) {
    Empty(t);
    return false;
  }
  const kJoinPlan &plan = reader_.Plan();
  const QString from =
      QStringLiteral(" FROM ") +
      plan.Tables(QStringLiteral("dbConnectorOcc, dbObjectOcc occOrigin, dbObject objOrigin, dbObjectOcc occDestiny,"
                                 " dbObject objDestiny"),
                  {{"dbConnectorOcc", "ModelID"},
                   {"dbObjectOcc", "ObjectOccID", "occOrigin"},
                   {"dbObject", "ObjectID", "objOrigin"},
                   {"dbObjectOcc", "ObjectOccID", "occDestiny"},
                   {"dbObject", "ObjectID", "objDestiny"}}) +
      QStringLiteral(" WHERE dbConnectorOcc.ModelID = ? AND dbConnectorOcc.ObjectOccIDOrigin = occOrigin.ObjectOccID"
                     " AND occOrigin.ObjectID = objOrigin.ObjectID"
                     " AND dbConnectorOcc.ObjectOccIDDestiny = occDestiny.ObjectOccID"
                     " AND occDestiny.ObjectID = objDestiny.ObjectID");
  // The processes of the process model, then the scenario's predecessors
  // and successors, each list distinct on its own, in one statement.
  const QString distinct = QStringLiteral("SELECT DISTINCT ") + plan.InOrder();
  const QString sql =
      distinct + QStringLiteral("dbObject.Name FROM ") + plan.ModelObjects(QStringLiteral("dbObjectOcc, dbObject")) +
      QStringLiteral(" WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                     " AND dbObject.ObjectType") +
      kProcessTypes + QStringLiteral(" AND dbObject.ObjectID <> ? UNION ALL ") + distinct +
      QStringLiteral("objOrigin.Name") + from +
      QStringLiteral(" AND objDestiny.ObjectID = ? AND objOrigin.ObjectType") +
      kProcessTypes + QStringLiteral(" AND objOrigin.ObjectID <> ? UNION ALL ") + distinct +
      QStringLiteral("objDestiny.Name") + from +
      QStringLiteral(" AND objOrigin.ObjectID = ? AND objDestiny.ObjectType") + kProcessTypes +
      QStringLiteral(" AND objDestiny.ObjectID <> ?");
  const QVariant process = BoundText(processObject);
  QStringList merged;
  kAdoRowReader r(reader_.Connection());
  // A failed read leaves the header row only.
  if (!reader_.Open(r, sql,
                    {BoundText(processModel), process, BoundText(scenarioModel), process, process,
                     BoundText(scenarioModel), process, process})) {
    t.CellTexts.clear();
    return false;
  }
  while (r.Next()) {
    const QString name = SpecCleanName(VariantToText(r.Field(0)));
    if (!name.isEmpty())
      merged << name;
  }
  if (!r.LastError().isEmpty()) {
    t.CellTexts.clear();
    return false;
  }
  SpecSortNames(merged);
  // A name met before is written once, wherever its twin stands after the
  // sort; the width follows the list with its duplicates.
  QSet<QString> seen;
  const int total = int(merged.size());
  int counter = 0;
  for (const QString &name : merged) {
    if (seen.contains(name))
      continue;
    seen.insert(name);
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), name});
  }
  return true;
}

QStringList kTrevanPddLoader::RationalModels(const ProcessObjects &process, const QString &processAllocModel) const
{
  QStringList models;
  if (processAllocModel.size() > 3)
    models << processAllocModel;
  for (const QString &model : process.allocations)
    if (model != processAllocModel || processAllocModel.size() <= 3)
      models << model;
  return models;
}

bool kTrevanPddLoader::QueryRationals(const QString &processModel, const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanRationalColumns(), 1);
  if ((processModel.size() < 3 && processAllocModel.size() < 3) || !SpecObjectTextColumn(p_.RationalColumn)) {
    Empty(t);
    return false;
  }
  ProcessObjects process;
  AllocationObjects objects;
  if ((!processModel.isEmpty() && !ReadProcessObjects(processModel, process)) ||
      !ReadAllocationObjects(RationalModels(process, processAllocModel), objects)) {
    Empty(t);
    return false;
  }
  return FillRationals(RationalModels(process, processAllocModel), objects, t);
}

bool kTrevanPddLoader::FillRationals(const QStringList &models, const AllocationObjects &objects, kSpecTable &t)
{
  t.SetColumns(TrevanRationalColumns(), 1);
  const QSet<QString> searched(models.cbegin(), models.cend());
  // The marker is compared exactly: a database comparing without case or
  // trailing blanks would let other markers through.
  QStringList names;
  QSet<QString> seen;
  for (const AllocationObjects::Row &r : objects.gaps) {
    if (r.type != p_.GapObjectType || r.marker != p_.RationalMarker || !searched.contains(r.model) ||
        seen.contains(r.name))
      continue;
    seen.insert(r.name);
    names << r.name;
  }
  const int total = int(names.size());
  if (names.isEmpty()) {
    Empty(t);
    return false;
  }
  SpecSortNames(names);
  int counter = 0;
  for (const QString &name : names) {
    if (name.isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(name))});
  }
  return true;
}

bool kTrevanPddLoader::QueryImpacts(const QString &processAllocModel, kSpecTable &t)
{
  t.SetColumns(TrevanImpactColumns(), 1);
  kAdoQuery &q = reader_.Rows();
  if (processAllocModel.size() < 3 || !SpecObjectTextColumn(p_.ImpactColumn) ||
      !reader_.Open(q,
                    QStringLiteral("SELECT DISTINCT ") + reader_.Plan().InOrder() +
                        QStringLiteral("dbObject.Name, dbObject.%1 FROM %3"
                                       " WHERE dbObjectOcc.ModelID = ? AND dbObjectOcc.ObjectID = dbObject.ObjectID"
                                       " AND dbObject.ObjectType = %2")
                            .arg(p_.ImpactColumn)
                            .arg(p_.ImpactObjectType)
                            .arg(reader_.Plan().ModelObjects(QStringLiteral("dbObjectOcc, dbObject"))),
                    {BoundText(processAllocModel)})) {
    q.Close();
    Empty(t);
    return false;
  }
  std::vector<QStringList> rows;
  for (; !q.Eof(); q.Next())
    rows.push_back({VariantToText(q.Field(0)), VariantToText(q.Field(1))});
  q.Close();
  return FillImpacts(std::move(rows), t);
}

bool kTrevanPddLoader::FillImpacts(std::vector<QStringList> rows, kSpecTable &t) const
{
  t.SetColumns(TrevanImpactColumns(), 1);
  if (rows.empty()) {
    Empty(t);
    return false;
  }
  // By the impact type's text, then by name, so both databases agree.
  std::stable_sort(rows.begin(), rows.end(), [](const QStringList &a, const QStringList &b) {
    if (a[1] != b[1])
      return SpecNameLess(a[1], b[1]);
    return SpecNameLess(a[0], b[0]);
  });
  const int total = int(rows.size());
  int counter = 0;
  for (const QStringList &r : rows) {
    if (r[0].isEmpty())
      continue;
    ++counter;
    t.AddRow({TrevanItemNumber(counter, total), OrEmpty(SpecCleanName(r[0])), OrEmpty(r[1])});
  }
  return true;
}

bool kTrevanPddLoader::ReadOwnTables(const QString &processAllocModel, kTrevanPddSections &s)
{
  const int indicator = p_.IndicatorObjectType, masterData = p_.MasterDataObjectType, impact = p_.ImpactObjectType;
  if (processAllocModel.size() < 3 || indicator == masterData || indicator == impact || masterData == impact ||
      !SpecObjectTextColumn(p_.IndicatorColumn1) || !SpecObjectTextColumn(p_.IndicatorColumn2) ||
      !SpecObjectTextColumn(p_.MasterDataColumn) || !SpecObjectTextColumn(p_.ImpactColumn))
    return false;
  // Each type's columns, the others NULL in its rows. The rows are made
  // distinct here, per table, as each table's own statement makes them.
  const QString ofIndicator = QStringLiteral("CASE WHEN A.ObjectType = %1 THEN %2 END").arg(indicator);
  const kJoinPlan &plan = reader_.Plan();
  const QString sql =
      QStringLiteral("SELECT ") + plan.InOrder() +
      QStringLiteral("A.ObjectType, A.Name, A.Description, CASE A.ObjectType WHEN %1 THEN A.%2 WHEN %3"
                     " THEN A.%4 WHEN %5 THEN A.%6 END, ")
          .arg(indicator)
          .arg(p_.IndicatorColumn1)
          .arg(masterData)
          .arg(p_.MasterDataColumn)
          .arg(impact)
          .arg(p_.ImpactColumn) +
      ofIndicator.arg(QStringLiteral("A.") + p_.IndicatorColumn2) + QStringLiteral(", ") +
      ofIndicator.arg(QStringLiteral("O.PositionX")) + QStringLiteral(", ") +
      ofIndicator.arg(QStringLiteral("O.PositionY")) +
      QStringLiteral(" FROM ") +
      plan.Tables(QStringLiteral("dbObjectOcc O, dbObject A"),
                  {{"dbObjectOcc", "ModelID", "O"}, {"dbObject", "ObjectID", "A"}}) +
      QStringLiteral(" WHERE O.ModelID = ? AND O.ObjectID = A.ObjectID AND +A.ObjectType IN (%1, %2, %3)")
          .arg(indicator)
          .arg(masterData)
          .arg(impact);
  // MariaDB compares texts without their trailing blanks.
  const bool padSpace = SqlDialectOf(reader_.Rows()) == DialectMySql;
  std::vector<QStringList> indicators, masterRows, impacts;
  QSet<QString> seen;
  kAdoRowReader r(reader_.Connection());
  bool read = reader_.Open(r, sql, {BoundText(processAllocModel)});
  while (read && r.Next()) {
    const int type = r.Int(0);
    const int columns = type == indicator ? 6 : 2;
    QStringList row;
    // Each text after its length (-1 for NULL): no text can pass for the
    // end of one field and the start of the next.
    QString key = QString::number(type) + QLatin1Char(';');
    for (int i = 1; i <= 6; ++i) {
      // The description is the indicators' only.
      if (i == 2 && type != indicator)
        continue;
      if (row.size() == columns)
        break;
      const QString text = VariantToText(r.Field(i));
      row << text;
      if (r.IsNull(i)) {
        key += QStringLiteral("-1:");
      } else {
        qsizetype n = text.size();
        while (padSpace && n > 0 && text.at(n - 1) == QLatin1Char(' '))
          --n;
        key += QString::number(n);
        key += QLatin1Char(':');
        key += QStringView(text).left(n);
      }
    }
    if (seen.contains(key))
      continue;
    seen.insert(key);
    (type == indicator ? indicators : type == masterData ? masterRows : impacts).push_back(std::move(row));
  }
  if (!read || !r.LastError().isEmpty())
    indicators.clear(), masterRows.clear(), impacts.clear();
  FillIndicators(std::move(indicators), s.Indicators);
  FillMasterData(std::move(masterRows), s.MasterData);
  FillImpacts(std::move(impacts), s.Impacts);
  return true;
}

void kTrevanPddLoader::LoadSections(const QString &processModel, const QString &scenarioModel,
                                    const QString &processObject, const QString &processAllocModel,
                                    kTrevanPddSections &s)
{
  // The process allocation model's own tables in one statement where their
  // types differ, else each on its own.
  const bool ownRead = ReadOwnTables(processAllocModel, s);
  if (!ownRead)
    QueryIndicators(processAllocModel, s.Indicators);
  // The process model's objects are read once, and the objects of every
  // allocation model the tables search (the activities', the GAPs' and
  // the rationals') in one list.
  ProcessObjects process;
  const bool processRead = !processModel.isEmpty() && ReadProcessObjects(processModel, process);
  const QStringList models = RationalModels(process, processAllocModel);
  const QString ofModel = processRead ? processModel : QString();
  AllocationObjects objects;
  const bool objectsRead = ReadAllocationObjects(models, objects, ofModel,
                                                 processAllocModel.size() > 3 ? processAllocModel : QString(), true);
  FillActivities(process.activities, objects, s.Activities, ofModel);
  FillActivityTexts(process.activities, s.ActivityTexts);
  if (!ownRead)
    QueryMasterData(processAllocModel, s.MasterData);
  if (processRead && objectsRead) {
    // The process's own allocation model was read for the rationals only,
    // unless an object of the process is allocated to it too.
    const bool own = processAllocModel.size() > 3 && !process.allocations.contains(processAllocModel);
    FillGaps(process, objects, s.Gaps, own ? processAllocModel : QString());
  } else {
    s.Gaps.SetColumns(TrevanGapColumns(), 1);
    Empty(s.Gaps);
  }
  QueryIntegration(processModel, scenarioModel, processObject, s.Integration);
  if ((processModel.size() < 3 && processAllocModel.size() < 3) || !SpecObjectTextColumn(p_.RationalColumn) ||
      (!processModel.isEmpty() && !processRead) || !objectsRead) {
    s.Rationals.SetColumns(TrevanRationalColumns(), 1);
    Empty(s.Rationals);
  } else {
    FillRationals(models, objects, s.Rationals);
  }
  if (!ownRead)
    QueryImpacts(processAllocModel, s.Impacts);
}
