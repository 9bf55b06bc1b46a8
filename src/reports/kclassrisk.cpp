/*
 * Crosses the risks of one project with their linked objects and turns the result into a grid of
 * text cells. The column table is fixed at construction; after SetContext, Build reads the risks,
 * then their links in bulk, multiplies them into rows of six ids and fills one cell per column and
 * row. The loaders share one query object, so each result is closed before the next statement
 * opens. A dash stands for whatever is absent, from a missing link to an empty field, and the cell
 * readers return it for positions outside the grid too.
 */
#include "kclassrisk.h"

#include <QSet>


#include "adoquery.h"
#include "adotransaction.h"
#include "dialectwords.h"
#include "kdbmidas_functions.h"
#include "messageseam.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"
#include "reportcolors_p.h"

namespace {

// Red sits in the low byte and blue in the third, the order the header gives for fillColor: this
// one is red 255, green 163, blue 165, or 0xA5A3FF.
constexpr int kNameFill = 255 | 163 << 8 | 165 << 16;
constexpr int kGreyFill = 215 | 215 << 8 | 215 << 16;
constexpr int kYellowFill = 255 | 255 << 8 | 204 << 16;
using reportcolors::kSilver;
using reportcolors::kWhite;
// Serves both as a placeholder id and as the text of an empty cell. FillGrid tells it from a real
// id by its length, so it has to stay at ten characters or fewer.
const QString kNone = QStringLiteral("-");
// Ids bound per statement: no driver refuses so many, the few texts stay
// prepared from one slice to the next, and SQLite's cost per bound value
// grows with their number.
constexpr qsizetype kKeysPerStatement = 500;

}  // namespace

kClassRisk::kClassRisk()
{
  // Fixed at construction, so that the work table can be made before any build.
  DefineColumns();
  // Has to follow DefineColumns, because the field lists are collected from columns_.
  BuildGroupSelects();
}

// Stores the pointer without using it, so the query has to outlive every later call that reads or
// writes through it. A null query is accepted here and refused by Build. Rows of an earlier build
// stay until Build runs again.
bool kClassRisk::SetContext(kAdoQuery *query, const QString &projectId, const QString &projectName,
                            const QString &owner)
{
  query_ = query;
  projectId_ = projectId;
  projectName_ = projectName;
  owner_ = owner;
  return true;
}

// The steps depend on each other: links are looked up for the risks loaded, rows are multiplied
// out of the links, and cells are filled from the rows. A link query that fails does not make the
// result false; only a missing query or a failed LoadRisks does.
bool kClassRisk::Build()
{
  // Emptied before the first possible return, so that a build that stops early leaves no rows or
  // cells of the previous one.
  rows_.clear();
  cells_.clear();
  objectRows_.clear();
  if (!query_)
    return false;
  // Set before any list is read, since ListKey uses it both when lists are stored and when they
  // are looked up; a change in between would make stored keys unreachable.
  foldKeys_ = SqlDialectOf(*query_) == DialectMySql;
  // A few statements over every risk at once, all reading the same state
  // of the rows.
  kAdoTransaction reading(query_->Connection() ? query_->Connection()->Database() : QSqlDatabase());
  if (!LoadRisks()) {
    risks_.clear();
    return false;
  }
  LoadLinks();
  ExpandRows();
  FillGrid();
  // The cells hold their own copies of the texts by now, so the cached object rows can go.
  objectRows_.clear();
  reading.Commit();
  return true;
}

// Brings an id to the form under which its list is stored. With folding on, "AB12  " and "AB12"
// both become "AB12"; blanks in front or inside stay, and so does the case. Without folding the id
// is returned as it is.
QString kClassRisk::ListKey(const QString &id) const
{
  if (!foldKeys_)
    return id;
  qsizetype end = id.size();
  while (end > 0 && id.at(end - 1) == QLatin1Char(' '))
    --end;
  return id.left(end);
}

// Runs one statement per slice of keys and deals its rows out by key: field 0 is the key, field 1
// the id and, with pairs, field 2 its companion. The sql must hold %1 where the IN condition goes,
// after its own placeholders, because the values are bound in that order. Keys should be distinct:
// one repeated in another slice would get its entries twice.
bool kClassRisk::QueryKeyedLists(const QString &sql, const QString &keyColumn, const QStringList &keys,
                                 const QVariantList &values, bool pairs, KeyedLists &lists)
{
  lists.clear();
  bool ok = true;
  // 1200 keys make three statements, of 500, 500 and 200 keys. A key falls into one slice, so the
  // ORDER BY of that statement also gives the order of its list.
  for (qsizetype from = 0; from < keys.size(); from += kKeysPerStatement) {
    const SqlCondition in = SqlBuildInList(keyColumn, keys.mid(from, kKeysPerStatement));
    // A slice that fails is reported through the result but does not stop the others; its keys get
    // no list, which Take presents as an empty one.
    if (in.Text.isEmpty() || !SqlOpenQuery(*query_, sql.arg(in.Text), values + in.Values)) {
      ok = false;
      continue;
    }
    for (; !query_->Eof(); query_->Next()) {
      // The bracket operator creates the list on the first row of a key, so a key without rows has
      // no entry at all. LoadLinks relies on that when it looks for events without a category.
      sKeyedList &list = lists[ListKey(query_->Field(0).toString())];
      // Entry 2001 and later ones are dropped and only flagged; the message waits until Take hands
      // the list out.
      if (list.ids.size() >= kMaxListEntries) {
        list.overflow = true;
        continue;
      }
      list.ids.append(query_->Field(1).toString());
      // Appended in step with ids, so that seconds.at(i) belongs to ids.at(i). Without pairs the
      // list stays empty and must not be indexed.
      if (pairs)
        list.seconds.append(query_->Field(2).toString());
    }
    query_->Close();
  }
  return ok;
}

// The reference points into the given hash, or to one shared empty list, and holds as long as that
// hash is not changed. A list that was cut shows its message at each call, so an event shared by
// three risks would tell it three times.
const kClassRisk::sKeyedList &kClassRisk::Take(const KeyedLists &lists, const QString &key) const
{
  static const sKeyedList none;
  const auto found = lists.constFind(ListKey(key));
  if (found == lists.constEnd())
    return none;
  if (found->overflow)
    ShowPlainMessage(QStringLiteral("Limite da quantidade de objetos em lista atingido"));
  return *found;
}

// Fills risks_ with ids in order of name, which becomes the order of the report. False means that
// nothing was loaded, whether the read failed or the project has no risk, and the user has then
// been told which.
bool kClassRisk::LoadRisks()
{
  risks_.clear();
  // DISTINCT brings a risk drawn in several maps down to one row. Name is selected although it is
  // not read, because some databases want the ORDER BY columns of a DISTINCT query in its select
  // list; ObjectID settles the order of equal names.
  const QString sql = QStringLiteral(
      "SELECT DISTINCT OBJ_DEF.ObjectID, OBJ_DEF.Name FROM dbModel MODEL, dbObject OBJ_DEF, dbObjectOcc OBJ_OCC"
      " WHERE MODEL.ModelID IN (SELECT ModelID FROM dbModel WHERE GroupID IN"
      " (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?))"
      " AND MODEL.ModelType = ? AND MODEL.ModelID = OBJ_OCC.ModelID AND OBJ_OCC.ObjectID = OBJ_DEF.ObjectID"
      " AND OBJ_DEF.ObjectType = ? ORDER BY OBJ_DEF.Name ASC, OBJ_DEF.ObjectID ASC");
  if (!SqlOpenQuery(*query_, sql, {projectId_, kRiskMapModelType, kRiskType})) {
    MsgShowError(QStringLiteral("Error on try to read risks in the project"));
    return false;
  }
  int count = query_->RecordCount();
  if (count == 0) {
    query_->Close();
    MsgShowInfo(QStringLiteral("No risk found in the project"));
    return false;
  }
  // With 750 risks the first 600 by name are kept and the build goes on after the message.
  if (count > kMaxRisks) {
    count = kMaxRisks;
    ShowPlainMessage(QStringLiteral("Limite de quantidade de riscos atingida"));
  }
  for (int i = 0; i < count && !query_->Eof(); ++i, query_->Next()) {
    sObjRisk risk;
    risk.riskId = query_->Field(0).toString();
    risks_.append(risk);
  }
  query_->Close();
  return true;
}

// Reads, for each given id, the objects at the other end of its connectors. givenEnd names the
// connector column that holds the ids and otherEnd the one joined to the object, so swapping the
// two follows the same connector type in the opposite direction. The %1 left in the text is filled
// by QueryKeyedLists, whose ids bind after the three values passed here.
bool kClassRisk::LinkedObjects(const QStringList &ids, const char *givenEnd, const char *otherEnd,
                               int connectorType, int objectType, KeyedLists &lists)
{
  // The end names come from this file only, never from data.
  const QString sql = QStringLiteral("SELECT DISTINCT CXN_DEF.") + QLatin1String(givenEnd) +
                      QStringLiteral(", OBJ_DEF.ObjectID, OBJ_DEF.Name FROM dbModel MODEL, dbObject OBJ_DEF,"
                                     " dbConnector CXN_DEF, dbConnectorOcc CXN_OCC WHERE CXN_DEF.ConnectorType = ?"
                                     " AND CXN_DEF.") +
                      QLatin1String(otherEnd) +
                      QStringLiteral(" = OBJ_DEF.ObjectID AND OBJ_DEF.ObjectType = ?"
                                     " AND CXN_DEF.ConnectorID = CXN_OCC.ConnectorID AND CXN_OCC.ModelID = MODEL.ModelID"
                                     " AND MODEL.ModelType = ? AND (%1) ORDER BY OBJ_DEF.Name ASC, OBJ_DEF.ObjectID ASC");
  return QueryKeyedLists(sql, QStringLiteral("CXN_DEF.") + QLatin1String(givenEnd), ids,
                         {connectorType, objectType, kRiskMapModelType}, false, lists);
}

// Reads in two rounds, since the second needs ids found by the first: events lead to categories,
// and control occurrences lead to tests. Afterwards it gives every risk its lists, with a dash
// entry wherever one would be empty, so that ExpandRows multiplies by at least one.
void kClassRisk::LoadLinks()
{
  // Each kind of link is read once for every risk (or event, or control
  // occurrence) and dealt out by key: the lists are those each risk's own
  // statements gave, in their order.
  QStringList riskIds;
  for (const sObjRisk &risk : risks_)
    riskIds.append(risk.riskId);
  KeyedLists impacts, events, categories, fallbackCategories, controls, tests;
  LinkedObjects(riskIds, "ObjectIDDestiny", "ObjectIDOrigin", kAudits, kImpactType, impacts);
  // Events and their categories have the same object type. What sets them apart is the step: an
  // object linked from the risk is an event, one linked with that event is a category.
  LinkedObjects(riskIds, "ObjectIDOrigin", "ObjectIDDestiny", kPartOfCategory, kCategoryType, events);
  // Controls are read with the occurrence they are linked from, because tests hang on the
  // occurrence and not on the object. A control drawn twice for one risk therefore gives two
  // entries, each with its own tests.
  QueryKeyedLists(QStringLiteral("SELECT DISTINCT CXN_DEF.ObjectIDDestiny, OBJ_DEF.ObjectID, CXN_OCC.ObjectOccIDOrigin,"
                                 " OBJ_DEF.Name FROM dbModel MODEL, dbObject OBJ_DEF, dbConnector CXN_DEF,"
                                 " dbConnectorOcc CXN_OCC WHERE CXN_DEF.ConnectorType = ?"
                                 " AND CXN_DEF.ObjectIDOrigin = OBJ_DEF.ObjectID AND OBJ_DEF.ObjectType = ?"
                                 " AND CXN_DEF.ConnectorID = CXN_OCC.ConnectorID AND CXN_OCC.ModelID = MODEL.ModelID"
                                 " AND MODEL.ModelType = ? AND (%1)"
                                 " ORDER BY OBJ_DEF.Name ASC, OBJ_DEF.ObjectID ASC, CXN_OCC.ObjectOccIDOrigin ASC"),
                  QStringLiteral("CXN_DEF.ObjectIDDestiny"), riskIds, {kMitigates, kControlType, kRiskMapModelType},
                  true, controls);

  // Categories of every event: from the event first, else towards it.
  QStringList eventIds, occurrences;
  QSet<QString> seen;
  // The hash is walked in no fixed order, which does no harm: these ids only become query keys,
  // and the results are found by key again. An event shared by several risks is asked for once.
  for (const sKeyedList &list : std::as_const(events))
    for (const QString &id : list.ids)
      if (!seen.contains(id)) {
        seen.insert(id);
        eventIds.append(id);
      }
  LinkedObjects(eventIds, "ObjectIDOrigin", "ObjectIDDestiny", kPartOfCategory, kCategoryType, categories);
  QStringList withoutCategory;
  // Must run after the first category query. Only events that got no list there are tried in the
  // other direction, so the two directions are not mixed for one event.
  for (const QString &id : std::as_const(eventIds))
    if (!categories.contains(ListKey(id)))
      withoutCategory.append(id);
  LinkedObjects(withoutCategory, "ObjectIDDestiny", "ObjectIDOrigin", kPartOfCategory, kCategoryType,
                fallbackCategories);

  // The set is used again for occurrence ids, so the event ids have to leave it first.
  seen.clear();
  for (const sKeyedList &list : std::as_const(controls))
    for (const QString &occurrence : list.seconds)
      if (!seen.contains(occurrence)) {
        seen.insert(occurrence);
        occurrences.append(occurrence);
      }
  // The key is the control occurrence at the destination of the connector, the value collected in
  // seconds above. This statement binds one value before the ids, as it has no condition on object
  // or model type.
  QueryKeyedLists(QStringLiteral("SELECT DISTINCT CXN_OCC.ObjectOccIDDestiny, OBJ_DEF.ObjectID, OBJ_DEF.Name"
                                 " FROM dbConnectorOcc CXN_OCC, dbConnector CXN_DEF, dbObject OBJ_DEF"
                                 " WHERE CXN_OCC.ConnectorID = CXN_DEF.ConnectorID AND CXN_DEF.ConnectorType = ?"
                                 " AND CXN_DEF.ObjectIDOrigin = OBJ_DEF.ObjectID AND (%1)"
                                 " ORDER BY OBJ_DEF.Name ASC, OBJ_DEF.ObjectID ASC"),
                  QStringLiteral("CXN_OCC.ObjectOccIDDestiny"), occurrences, {kEvaluates}, false, tests);

  for (sObjRisk &risk : risks_) {
    risk.impactIds = Take(impacts, risk.riskId).ids;
    if (risk.impactIds.isEmpty())
      risk.impactIds.append(kNone);

    risk.events.clear();
    for (const QString &event : Take(events, risk.riskId).ids) {
      // A pointer, so that the choice between the two hashes copies no list. Both hashes stay
      // unchanged in this loop, which keeps it valid.
      const QStringList *found = &Take(categories, event).ids;
      if (found->isEmpty())
        found = &Take(fallbackCategories, event).ids;
      // An event with two categories gives two entries and so doubles the rows of its risk; one
      // with none keeps its own id beside a dash.
      for (const QString &category : *found)
        risk.events.append(sRiskParent{category, event});
      if (found->isEmpty())
        risk.events.append(sRiskParent{kNone, event});
    }
    if (risk.events.isEmpty())
      risk.events.append(sRiskParent{kNone, kNone});

    risk.controls.clear();
    // The reference stays valid across the calls of Take below, since they look into hashes and
    // change none.
    const sKeyedList &mitigating = Take(controls, risk.riskId);
    for (qsizetype i = 0; i < mitigating.ids.size(); ++i) {
      const QStringList &found = Take(tests, mitigating.seconds.at(i)).ids;
      for (const QString &test : found)
        risk.controls.append(sRiskChild{mitigating.ids.at(i), test});
      if (found.isEmpty())
        risk.controls.append(sRiskChild{mitigating.ids.at(i), kNone});
    }
    if (risk.controls.isEmpty())
      risk.controls.append(sRiskChild{kNone, kNone});
  }
}

// Appends one column, so the order of the calls is the order of the grid and of the work table.
// The name becomes a database column and size its text length, while field is the dbObject column
// read for it.
void kClassRisk::AddColumn(int group, const char *name, const char *field, const QString &caption, int width,
                           int size, int fill)
{
  sColFormat c;
  c.group = group;
  c.columnName = QLatin1String(name);
  c.sourceField = QLatin1String(field);
  c.caption = caption;
  c.width = width;
  c.textSize = size;
  c.fillColor = fill;
  c.textColor = kWhite;
  columns_.append(c);
}

// The group number picks the object of a row that the column shows: group g reads ids[g - 1], so 1
// is the category, 2 the event, 3 the risk, 4 the impact, 5 the control and 6 the test. Renaming,
// moving or resizing a column also changes the table that CreateReportTable makes and the insert
// that fills it.
void kClassRisk::DefineColumns()
{
  columns_.clear();
  const int N = kNameFill, G = kGreyFill, Y = kYellowFill;
  AddColumn(1, "Categoria_Nome", "Name", QStringLiteral("Categoria de risco"), 30, 250, N);
  AddColumn(1, "Categoria_Descricao", "Description", QStringLiteral("Descrição"), 30, 250, G);
  AddColumn(1, "Categoria_Identificador", "Identifier", QStringLiteral("Identificador"), 15, 30, G);
  AddColumn(1, "Categoria_Classificacao", "FreeText01", QStringLiteral("Classificação"), 15, 250, Y);
  AddColumn(2, "Evento_Nome", "Name", QStringLiteral("Evento de risco"), 30, 250, N);
  AddColumn(2, "Evento_Descricao", "Description", QStringLiteral("Descrição"), 30, 250, G);
  AddColumn(2, "Evento_Identificador", "Identifier", QStringLiteral("Identificador"), 15, 30, G);
  AddColumn(2, "Evento_Classificacao", "FreeText01", QStringLiteral("Classificação"), 15, 250, Y);
  AddColumn(3, "Agravante_Nome", "Name", QStringLiteral("Agravante"), 30, 250, N);
  AddColumn(3, "Agravante_Descricao", "Description", QStringLiteral("Descrição"), 30, 250, G);
  AddColumn(3, "Agravante_Potencial", "FreeText01", QStringLiteral("Potencial de crise"), 15, 250, Y);
  AddColumn(3, "Agravante_Area", "FreeText02", QStringLiteral("Área responsável"), 15, 250, Y);
  AddColumn(3, "Agravante_Revisao", "FreeText03", QStringLiteral("Última revisão"), 15, 250, Y);
  AddColumn(3, "Agravante_Avaliacao", "FreeText04", QStringLiteral("Avaliação gestão de riscos"), 15, 250, Y);
  AddColumn(4, "Impacto_Nome", "Name", QStringLiteral("Impacto"), 30, 250, N);
  AddColumn(4, "Impacto_Identificador", "Identifier", QStringLiteral("Identificador"), 30, 250, G);
  AddColumn(4, "Impacto_Financeiro", "FreeText01", QStringLiteral("CS - Financeiro"), 15, 250, Y);
  AddColumn(4, "Impacto_Imagem", "FreeText02", QStringLiteral("CS - Imagem e Stakeholders"), 15, 250, Y);
  AddColumn(4, "Impacto_Ambiental", "FreeText03", QStringLiteral("CS - Ambiental"), 15, 250, Y);
  AddColumn(4, "Impacto_Legal", "FreeText04", QStringLiteral("CS - Legal"), 15, 250, Y);
  AddColumn(4, "Impacto_Externo", "FreeText05", QStringLiteral("EM - Mercado Externo"), 15, 250, Y);
  AddColumn(4, "Impacto_Operacional", "FreeText06", QStringLiteral("FI - Operacional (Competit.)"), 15, 250, Y);
  AddColumn(4, "Impacto_Transtorno", "FreeText07", QStringLiteral("E0 - Transtorno operacionais"), 15, 250, Y);
  AddColumn(4, "Impacto_Cyber", "FreeText08", QStringLiteral("E0 - Cyber Segurança"), 15, 250, Y);
  AddColumn(4, "Impacto_RH", "FreeText09", QStringLiteral("JS - RH"), 15, 250, Y);
  AddColumn(4, "Impacto_SESMT", "FreeText10", QStringLiteral("JS - SESMT"), 15, 250, Y);
  AddColumn(5, "Controle_Nome", "Name", QStringLiteral("Controle"), 30, 250, N);
  AddColumn(5, "Controle_Descricao", "Description", QStringLiteral("Descrição"), 30, 250, G);
  AddColumn(5, "Controle_Identificador", "Identifier", QStringLiteral("Identificador"), 15, 30, G);
  AddColumn(5, "Controle_Status", "Status", QStringLiteral("Status do objeto"), 15, 40, G);
  AddColumn(5, "Controle_Responsavel", "FreeText01", QStringLiteral("Responsável"), 15, 250, Y);
  AddColumn(5, "Controle_Atenuantes", "FreeText02", QStringLiteral("Atenuantes AM"), 15, 250, Y);
  AddColumn(5, "Controle_IdentKRI", "FreeText03", QStringLiteral("Identificador do KRI?"), 15, 250, Y);
  AddColumn(5, "Controle_KRI", "FreeText04", QStringLiteral("KRI"), 15, 250, Y);
  AddColumn(5, "Controle_UnidadeGer", "FreeText05", QStringLiteral("Unidade gerencial"), 15, 250, Y);
  AddColumn(5, "Controle_StatusKRI", "FreeText06", QStringLiteral("Status KRI"), 15, 250, Y);
  AddColumn(6, "Teste_Nome", "Name", QStringLiteral("Teste"), 30, 250, N);
  AddColumn(6, "Teste_Identificador", "Identifier", QStringLiteral("Identificador"), 30, 30, G);
  AddColumn(6, "Teste_Status", "Status", QStringLiteral("Status do objeto"), 15, 40, G);
  AddColumn(6, "Teste_StatusTeste", "FreeText01", QStringLiteral("Status do teste"), 15, 250, Y);
  AddColumn(6, "Teste_AreaControle", "FreeText02", QStringLiteral("Dono do controle (Área)"), 15, 250, Y);
  AddColumn(6, "Teste_Transversab", "FreeText03", QStringLiteral("Transversabilidade"), 15, 250, Y);
  AddColumn(6, "Teste_Perfil", "FreeText04", QStringLiteral("Perfil"), 15, 250, Y);
  AddColumn(6, "Teste_AtivRegulatoria", "FreeText05", QStringLiteral("Atividade regulatória"), 15, 250, Y);
  AddColumn(6, "Teste_QualAtividade", "FreeText06", QStringLiteral("Qual atividade regulatória?"), 15, 250, Y);
  AddColumn(6, "Teste_Percepcao", "FreeText07", QStringLiteral("Percepção do consumidor}"), 15, 250, Y);
  AddColumn(6, "Teste_GrauAutomacao", "FreeText08", QStringLiteral("Grau de automação (TLC)"), 15, 250, Y);
  AddColumn(6, "Teste_Quem", "FreeText09", QStringLiteral("Quem testou?"), 15, 250, Y);
  AddColumn(6, "Teste_Onde", "FreeText10", QStringLiteral("Onde foi testado?"), 15, 250, Y);
  AddColumn(6, "Teste_Aspecto", "FreeText11", QStringLiteral("Aspecto identificado"), 15, 250, Y);
  // The 50 columns draw on 15 different fields. Reading this one set for every object lets a
  // cached row serve whichever group shows it.
  objectFields_.clear();
  for (const sColFormat &c : columns_)
    if (!objectFields_.contains(c.sourceField))
      objectFields_.append(c.sourceField);
  // Seven entries let the groups 1 to 6 index directly, with entry 0 unused. Controle_Status, for
  // example, is column 29 and its field Status has index 13, so group 5 holds the pair (29, 13).
  groupColumns_ = QVector<QVector<QPair<int, int>>>(7);
  for (int c = 0; c < columns_.size(); ++c)
    if (columns_.at(c).group >= 1 && columns_.at(c).group <= 6)
      groupColumns_[columns_.at(c).group].append({c, int(objectFields_.indexOf(columns_.at(c).sourceField))});
}

// Leaves one entry per group in group order, so that group g is at index g - 1, as FillGrid
// expects. Group 1 gives "Name, Description, Identifier, FreeText01" with a count of 4.
void kClassRisk::BuildGroupSelects()
{
  selects_.clear();
  for (int group = 1; group <= 6; ++group) {
    sReportSelect s;
    s.group = group;
    QStringList fields;
    for (const sColFormat &c : columns_)
      if (c.group == group)
        fields.append(c.sourceField);
    s.fieldList = fields.join(QStringLiteral(", "));
    s.fieldCount = int(fields.size());
    selects_.append(s);
  }
}

// Writes the full product of a risk's lists: 2 events, 3 impacts and 2 controls make 12 rows. The
// control changes fastest and the event slowest, which leaves runs of equal ids for FillGrid to
// use. A risk without links still gets one row, with its own id among five dashes.
void kClassRisk::ExpandRows()
{
  rows_.clear();
  for (const sObjRisk &risk : risks_)
    for (const sRiskParent &event : risk.events)
      for (const QString &impact : risk.impactIds)
        for (const sRiskChild &control : risk.controls)
          rows_.append(sRowGuids{{event.categoryId, event.eventId, risk.riskId, impact, control.controlId,
                                  control.testId}});
}

void kClassRisk::FillGrid()
{
  // The rows of every object named in the report, read in one go; an id
  // missing afterwards is looked up on its own (and then gives "-").
  QStringList ids;
  QSet<QString> seen;
  for (const sRowGuids &row : rows_)
    for (const QString &id : row.ids)
      if (id.size() > 10 && !seen.contains(id)) {
        seen.insert(id);
        ids.append(id);
      }
  const QString select = QStringLiteral("SELECT ObjectID, %1 FROM dbObject WHERE ").arg(objectFields_.join(", "));
  for (qsizetype from = 0; from < ids.size(); from += kKeysPerStatement) {
    const SqlCondition in = SqlBuildInList(QStringLiteral("ObjectID"), ids.mid(from, kKeysPerStatement));
    if (!in.Text.isEmpty() && SqlOpenQuery(*query_, select + in.Text, in.Values)) {
      for (; !query_->Eof(); query_->Next()) {
        QStringList values;
        values.reserve(objectFields_.size());
        // ObjectID comes first in this select, so the field with index i is at i + 1.
        for (int i = 0; i < objectFields_.size(); ++i)
          values.append(FormatCellValue(query_->Field(i + 1).toString()));
        objectRows_.insert(query_->Field(0).toString(), values);
      }
    }
    query_->Close();
  }
  const int rowCount = int(rows_.size());
  // Starting from dashes means that a skipped group or a missing object needs no writing at all.
  cells_ = QStringList(int(columns_.size()) * rowCount, kNone);
  // Rows of one risk repeat its objects: the last row of each group is kept.
  // (Copies: a row read on its own may move the others in the hash.)
  QStringList last[7];
  bool found[7] = {};
  QString lastId[7];
  for (int r = 0; r < rowCount; ++r) {
    const sRowGuids &row = rows_.at(r);
    for (int g = 1; g <= 6 && g <= selects_.size(); ++g) {
      const QString &objectId = row.ids[g - 1];
      if (objectId.size() <= 10 || selects_.at(g - 1).fieldList.size() <= 5)
        continue;  // "-" already
      // The lookup is repeated only when the id of the group changes from the row before. A failed
      // lookup is held in found as well, so the following rows of that object are skipped without
      // asking again.
      if (lastId[g].isNull() || lastId[g] != objectId) {
        const QStringList *values = ObjectRow(objectId);
        found[g] = values != nullptr;
        last[g] = values ? *values : QStringList();
        lastId[g] = objectId;
      }
      if (!found[g])
        continue;
      // Cells lie column by column: with 12 rows, column 29 of row 4 is cell 29 * 12 + 4 = 352.
      for (const QPair<int, int> &column : groupColumns_.at(g))
        cells_[column.first * rowCount + r] = last[g].at(column.second);
    }
  }
}

// Gives the formatted field values of one object in the order of objectFields_, from the cache or
// else by a statement of its own. Null means that no row could be read. The pointer goes into the
// hash and is good until the next insertion, so callers copy what they keep.
const QStringList *kClassRisk::ObjectRow(const QString &objectId)
{
  auto found = objectRows_.constFind(objectId);
  if (found != objectRows_.constEnd())
    return found->isEmpty() ? nullptr : &*found;
  QStringList values;
  // The field names are this file's own column table.
  if (SqlOpenQuery(*query_,
                   QStringLiteral("SELECT %1 FROM dbObject WHERE ObjectID = ?").arg(objectFields_.join(", ")),
                   {objectId}) &&
      !query_->Eof())
    for (int i = 0; i < objectFields_.size(); ++i)
      values.append(FormatCellValue(query_->Field(i).toString()));
  query_->Close();
  // A row gone since the link queries ran is remembered as empty: "-" cells.
  auto stored = objectRows_.insert(objectId, values);
  return stored->isEmpty() ? nullptr : &*stored;
}

// The test for "0" takes the whole raw value, so "0" becomes a dash while "0,5" or "00" stays. The
// second test catches values of which nothing is left once the blanks are folded.
QString kClassRisk::FormatCellValue(const QString &value)
{
  if (value.isEmpty() || value == QLatin1String("0"))
    return kNone;
  const QString text = StrNormalizeBlanks(value);
  return text.isEmpty() ? kNone : text;
}

// A column outside the table gets a narrow silver format with a dash as caption. The result is
// true in that case too, so it does not tell whether the column exists.
bool kClassRisk::GetColumnFormat(int column, int &width, int &textColor, int &fillColor, QString &caption) const
{
  if (column < 0 || column >= columns_.size()) {
    width = 10;
    caption = kNone;
    fillColor = kSilver;
    textColor = kWhite;
    return true;
  }
  const sColFormat &c = columns_.at(column);
  width = c.width;
  textColor = c.textColor;
  fillColor = c.fillColor;
  caption = c.caption;
  return true;
}

bool kClassRisk::GetCellText(int column, int row, QString &text) const
{
  text = CellText(column, row);
  return true;
}

// The row count is the stride of the cells, so rows_ and cells_ must come from the same build. The
// range test comes first because a row past the end would otherwise land in the next column.
QString kClassRisk::CellText(int column, int row) const
{
  if (column < 0 || row < 0 || column >= columns_.size() || row >= rows_.size())
    return kNone;
  return cells_.at(column * int(rows_.size()) + row);
}
