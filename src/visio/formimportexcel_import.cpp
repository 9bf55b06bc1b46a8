// The two import runs of the spreadsheet-cell import: objects laid out in a
// column or a row, and a simple process of activities with their units and
// systems. Each run is one transaction under the model's claim: a failure
// takes back every row and element it made; the planned stops (the model's
// limit, the methodology's restriction) keep what was made.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableWidget>

#include <map>
#include <memory>
#include <optional>
#include <utility>

#include "adoquery.h"
#include "adotransaction.h"
#include "clipboardimporthost.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "formimportexcel.h"
#include "formmodel.h"
#include "interchangehost.h"
#include "kclassimportbuilder.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_lookups.h"
#include "kzorv_methodology_docks.h"
#include "modelclaim.h"
#include "officepackage.h"
#include "repositoryschema.h"
#include "zodov_functions_messages.h"

namespace {

int ObjectNameColumnSize()
{
  if (const kSchemaTable *t = SchemaTableOf(QStringLiteral("dbObject")))
    for (const kSchemaColumn &c : t->columns)
      if (qstrcmp(c.name, "Name") == 0 && c.size > 0)
        return c.size;
  return 250;
}

class PausedTimers {
 public:
  explicit PausedTimers(kInterchangeImportHost &host) : host_(host) { host_.HoldTimers(true); }
  ~PausedTimers() { host_.HoldTimers(false); }
  PausedTimers(const PausedTimers &) = delete;
  PausedTimers &operator=(const PausedTimers &) = delete;

 private:
  kInterchangeImportHost &host_;
};

// The whole canvas in pixels, as the scroll bars reach it.
int VerticalRange(TfrmModel &w) { return w.verticalScrollBar()->maximum() + w.viewport()->height(); }
int HorizontalRange(TfrmModel &w) { return w.horizontalScrollBar()->maximum() + w.viewport()->width(); }

}  // namespace

struct TfrmImportExcel::RunState {
  TfrmModel *window = nullptr;
  kAdoQuery *aux = nullptr;
  // The occurrences' formats are read back through one query a run: its
  // statement is prepared once, not once a row.
  std::unique_ptr<kAdoQuery> format;
  kClassMethodology *meth = nullptr;
  QString group;
  int zoom = 100;
  bool failed = false;
  QString error;
  // Messages of the run, told once its transaction is closed.
  QStringList errors;
  QString warning;
  bool stopOpen = false;  // a planned stop that leaves the dialog open
  bool fitText = false;   // free-text objects wait to be fitted to their text
  std::vector<comTObj *> objects;
  std::vector<comTCxn *> connectors;
  // The columns each table's update writes, found in the schema once a run.
  struct FieldSlot {
    int column;
    QString name;
    int size;
    std::uint8_t kind;
  };
  std::map<std::pair<QString, bool>, std::vector<FieldSlot>> fieldSlots;

  void Fail(const QString &why)
  {
    if (!failed)
      error = why;
    failed = true;
  }
  comTObj *Made(comTObj *o, const QString &name)
  {
    if (!o)
      Fail(QStringLiteral("Objeto não pôde ser criado: ") + name);
    else
      objects.push_back(o);
    return o;
  }
  comTCxn *Joined(comTCxn *c)
  {
    if (!c)
      Fail(QStringLiteral("Conector não pôde ser criado."));
    else
      connectors.push_back(c);
    return c;
  }
};

SqlColumnValues TfrmImportExcel::FieldValues(RunState &run, const QString &table, int row, bool skipNameAndType)
{
  auto slots = run.fieldSlots.find({table, skipNameAndType});
  if (slots == run.fieldSlots.end()) {
    const unsigned char dialect = SqlDialectOf(*run.aux);
    std::vector<RunState::FieldSlot> found;
    for (int c = 0; c < int(Columns.size()); ++c) {
      const Column &col = Columns[std::size_t(c)];
      if (col.Table != table)
        continue;
      if (skipNameAndType && (col.Field == QLatin1String("Name") || col.Field == QLatin1String("ObjectType")))
        continue;
      // The dictionary's own names only, as the schema spells them.
      const QString name = col.Field == QLatin1String("Release") ? ReleaseColumnNameFor(dialect) : col.Field;
      const std::optional<kSchemaColumn> schema = SchemaFindColumn(table, name, dialect);
      if (schema)
        found.push_back({c, name, schema->size, col.Kind});
    }
    slots = run.fieldSlots.emplace(std::make_pair(table, skipNameAndType), std::move(found)).first;
  }
  SqlColumnValues values;
  values.reserve(qsizetype(slots->second.size()));
  for (const RunState::FieldSlot &f : slots->second) {
    const QString cell = Cell(grdObject, row, f.column);
    if (f.kind == 1)
      values.append({f.name, f.size > 0 ? SqlLeftCharacters(cell, f.size) : cell});
    else if (f.kind == 3)
      values.append({f.name, cell.toLongLong()});
    else
      values.append({f.name, cell.toDouble()});
  }
  return values;
}

bool TfrmImportExcel::WriteFields(RunState &run, const QString &table, const QString &id, int row,
                                  bool skipNameAndType)
{
  const SqlColumnValues fields = FieldValues(run, table, row, skipNameAndType);
  if (fields.isEmpty())
    return false;
  QStringList set;
  QVariantList values;
  for (const auto &[name, value] : fields) {
    set << name + QStringLiteral(" = ?");
    values << value;
  }
  values << id;
  const QString key = table == QLatin1String("dbObject") ? QStringLiteral("ObjectID") : QStringLiteral("ObjectOccID");
  // A statement that fails changes nothing and the run goes on.
  return SqlExecute(*run.aux, QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + set.join(QStringLiteral(", ")) +
                                  QStringLiteral(" WHERE ") + key + QStringLiteral(" = ?"),
                    values) == 1;
}

bool TfrmImportExcel::RunImport(const std::function<bool(RunState &)> &work, bool object)
{
  LastError.clear();
  TfrmModel *window = importHost_ ? importHost_->CurrentModelWindow() : nullptr;
  kAdoQuery *aux = host_ ? host_->AuxQuery2() : nullptr;
  // Only the window the dialog was shown over: another model's is not its.
  if (!window || !aux || !window_ || window != window_.data()) {
    MsgShowError(QStringLiteral("Nenhum modelo aberto: nada foi importado."));
    return false;
  }
  // A read-only window takes nothing, and the dialog has nothing more to do.
  if (!window->Editable) {
    LastError = QStringLiteral("O modelo está somente para leitura.");
    MsgShowWarning(QStringLiteral(" IMPORTAÇÃO DE DADOS \r\n \r\n O modelo está somente para leitura: nada foi "
                                  "importado. "));
    reject();
    return false;
  }
  RunState run;
  run.window = window;
  run.aux = aux;
  run.format = std::make_unique<kAdoQuery>(window->Connection());
  run.format->KeepOwnStatement(true);
  run.meth = &importHost_->Methodology();
  run.group = importHost_->CurrentGroupId();
  run.zoom = qMax(1, window->Zoom());
  QApplication::setOverrideCursor(Qt::WaitCursor);
  window->horizontalScrollBar()->setValue(0);
  window->verticalScrollBar()->setValue(0);
  bool written = false;
  {
    const PausedTimers held(*importHost_);
    kAdoQuery q(window->Connection());
    written = RunClaimedModelTransaction(*window, q, [&] {
      const kAdoAllOrNothing whole(window->Connection() ? window->Connection()->Database() : QSqlDatabase());
      return work(run) && !run.failed;
    });
  }
  QApplication::restoreOverrideCursor();
  if (!written) {
    for (auto it = run.connectors.rbegin(); it != run.connectors.rend(); ++it)
      if (window->FindConnectorByOccId((*it)->cConnectorOccID))
        window->RemoveConnectorControl(*it);
    for (auto it = run.objects.rbegin(); it != run.objects.rend(); ++it)
      if (window->FindObjectByOccId((*it)->cObjectOccID))
        window->RemoveObjectControl(*it);
    window->viewport()->update();
    LastError = run.error.isEmpty() ? QStringLiteral("A importação não pôde ser gravada no repositório.") : run.error;
    if (!window->Editable) {
      // The claim was lost: the window has told who holds the model now.
      reject();
      return false;
    }
    MsgShowError(QStringLiteral(" IMPORTAÇÃO DE DADOS \r\n \r\n Nada foi importado: \r\n \r\n ") + LastError);
    return false;
  }
  // Painted at once, so the fitted sizes are there before anything saves.
  if (run.fitText)
    window->viewport()->repaint();
  for (const QString &e : std::as_const(run.errors))
    MsgShowError(e);
  if (run.stopOpen) {
    window->viewport()->update();
    MsgShowWarning(run.warning);
    return true;
  }
  EndImport(*window, object);
  return true;
}

void TfrmImportExcel::EndImport(TfrmModel &window, bool object)
{
  if (object) {
    if (comTObj *anchor = LiveAnchor(window))
      anchor->FSetcSelected(false);
    anchorOccId_.clear();
    if (!window.IsModelEmpty())
      importHost_->ZoomReset();
    window.horizontalScrollBar()->setValue(0);
    window.verticalScrollBar()->setValue(0);
    window.viewport()->update();
    actObjectImport->setEnabled(false);
  } else {
    if (clipHost_)
      clipHost_->ReapplyLaneFormat();
    window.viewport()->update();
    actProcessImport->setEnabled(false);
  }
  accept();
}

void TfrmImportExcel::actObjectImportExecute()
{
  const int nameColumn = FindColumnOfField(QStringLiteral("Name"));
  if (nameColumn < 0) {
    MsgShowError(MsgMissingName);
    return;
  }
  RunImport([this](RunState &run) { return ImportObjects(run); }, true);
}

void TfrmImportExcel::actProcessImportExecute()
{
  RunImport([this](RunState &run) { return ImportProcess(run); }, false);
}

bool TfrmImportExcel::ImportObjects(RunState &run)
{
  TfrmModel &w = *run.window;
  kClassMethodology &m = *run.meth;
  const int z = run.zoom;
  const int hs = clipHost_ ? clipHost_->HorzSpacingPixels() : 48;
  const int vs = clipHost_ ? clipHost_->VertSpacingPixels() : 48;
  const bool vertical = cboObjectOrientation->currentIndex() <= 0;
  const bool connected = ckbObjectConnected->isChecked();
  const int index = cboObject->currentIndex();
  const std::uint8_t t = GetObjectTypeAt(index), o = GetOccurrenceTypeAt(index);
  const int c = m.GetDefaultConnectorType(w.ModelType, t, t);
  const int nameColumn = FindColumnOfField(QStringLiteral("Name"));
  const int sizeXColumn = FindColumnOfField(QStringLiteral("SizeX"));
  const int sizeYColumn = FindColumnOfField(QStringLiteral("SizeY"));
  const QSize size = m.GetObjectTypeSize(t);
  comTObj *anchor = LiveAnchor(w);
  int x = 250, y = 150;
  if (!anchor && !w.IsModelEmpty()) {
    // Without an anchor the objects go below what the model holds, never
    // on top of it.
    int bottom = 0;
    for (const comTObj *e : w.Objects())
      bottom = qMax(bottom, e->Top + e->Height);
    y = qMax(y, (bottom + vs) * 100 / z + size.height() / 2);
  }
  if (anchor) {
    if (vertical) {
      x = (anchor->Left + anchor->Width / 2) * 100 / z;
      y = (anchor->Top + anchor->Height + vs) * 100 / z + size.height() / 2;
    } else {
      x = (anchor->Left + anchor->Width + hs) * 100 / z + size.width() / 2;
      y = (anchor->Top + anchor->Height / 2) * 100 / z;
    }
  }
  comTObj *preceding = anchor;
  const bool canCreate = m.CanCreateObjectDef(w.ModelType, t);
  const QString typeName = m.GetObjectTypeName(o, true);
  const int nameSize = ObjectNameColumnSize();
  const int last = grdObject->rowCount() - 1;
  // The row being imported is the grid's selection. Nothing is painted
  // before the run ends, so it is selected once, as the run leaves it.
  int reached = 0;
  for (int r = 1; r <= last && !run.failed; ++r) {
    reached = r;
    QString name = CutWithoutSplitting(Cell(grdObject, r, nameColumn), nameSize);
    const QPoint centre(x * z / 100, y * z / 100);
    comTObj *obj = nullptr;
    bool formatKnown = false;
    const auto createNew = [&] {
      // The properties go in the new rows themselves; what a row refused
      // goes by its own UPDATE, as a refused UPDATE changes nothing.
      w.StoreNextObjectColumns(FieldValues(run, QStringLiteral("dbObject"), r, true),
                               FieldValues(run, QStringLiteral("dbObjectOcc"), r, false));
      obj = run.Made(w.CreateObject(t, o, centre, name, QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0), name);
      if (!obj)
        return;
      const TfrmModel::NewRows &rows = w.LastNewRows();
      if (!rows.objectTook)
        WriteFields(run, QStringLiteral("dbObject"), obj->cObjectID, r, true);
      if (!rows.occurrenceTook)
        WriteFields(run, QStringLiteral("dbObjectOcc"), obj->cObjectOccID, r, false);
      formatKnown = rows.occurrenceTook;
    };
    if (rdbObjDefCreate->isChecked()) {
      if (!canCreate) {
        run.errors << MsgRestriction + QStringLiteral(" ") + typeName + QStringLiteral(".");
        break;
      }
      createNew();
    } else {
      QString found = name;
      const QString id = SqlFindObjectInGroup(*run.aux, run.group, t, found);
      if (id.isEmpty() || id == QLatin1String("0")) {
        if (!canCreate) {
          run.errors << MsgRestriction + QStringLiteral(" ") + typeName + QStringLiteral(".\r\n") + name;
          continue;
        }
        createNew();
      } else {
        name = found;
        const bool update = rdbObjOccUpdate->isChecked();
        if (update)
          WriteFields(run, QStringLiteral("dbObject"), id, r, true);
        obj = run.Made(w.CreateOccurrence(id, o, centre, 0, 0, 0, TfrmModel::kTypeColor, 0), name);
        if (!obj)
          break;
        WriteFields(run, QStringLiteral("dbObjectOcc"), obj->cObjectOccID, r, false);
        if (update)
          SqlExecute(*run.aux, QStringLiteral("UPDATE dbObjectOcc SET Color = ? WHERE ObjectOccID = ?"),
                     {16777215, obj->cObjectOccID});
      }
    }
    if (!obj)
      break;
    // The canvas object takes the format its row holds: known when the row
    // was written whole just now, else read back.
    if (formatKnown)
      w.ApplyOccurrenceFormat(w.LastNewRows().occurrence, *obj);
    else
      w.LoadOccurrenceFormat(obj->cObjectOccID, *obj, *run.format);
    // The size columns are the layout's, which the window keeps itself: the
    // element takes them too, or the next save would write the old size back.
    if (sizeXColumn >= 0 || sizeYColumn >= 0) {
      const int sx = sizeXColumn >= 0 ? Cell(grdObject, r, sizeXColumn).toInt() : obj->cMetaWidth;
      const int sy = sizeYColumn >= 0 ? Cell(grdObject, r, sizeYColumn).toInt() : obj->cMetaHeight;
      if (sx > 0 && sy > 0)
        obj->cResize(sx, sy, obj->cMetaLane);
    }
    obj->FSetcSelected(true);
    if (obj->cObjectType == 80) {
      // Free text takes the size of its text at the next paint.
      obj->cFlagResizeObjText = true;
      w.MarkObjectMoved(*obj);
      run.fitText = true;
    }
    if (connected) {
      if (preceding && preceding->cObjectID != obj->cObjectID && c != 0) {
        const bool v = vertical;
        comTCxn *cxn = run.Joined(w.CreateConnector(preceding, v ? eDockBottomCenter : eDockRightMiddle, obj,
                                                    v ? eDockTopCenter : eDockLeftMiddle, std::uint8_t(c), QString(),
                                                    -10, ePathTypeNormal, true, 0));
        if (!cxn)
          break;
        cxn->SetcSelected(true);
      }
      preceding = obj;
    }
    if (vertical)
      y += (obj->Height + vs) * 100 / z;
    else
      x += (obj->Width + hs) * 100 / z;
    // The window keeps objects inside its canvas, so an object never lies
    // past the range: the next one not fitting counts as well.
    const bool past = vertical ? VerticalRange(w) < obj->Top || y + size.height() / 2 > TfrmModel::kCanvasMarginHigh
                               : HorizontalRange(w) < obj->Left || x + size.width() / 2 > TfrmModel::kCanvasMarginHigh;
    if (r < last && past) {
      run.stopOpen = true;
      run.warning = MsgLimit + QString::number(r);
      break;
    }
  }
  if (reached > 0)
    grdObject->selectRow(reached);
  return !run.failed;
}

bool TfrmImportExcel::ImportProcess(RunState &run)
{
  TfrmModel &w = *run.window;
  kClassMethodology &m = *run.meth;
  const int z = run.zoom;
  const std::uint8_t act = ActivityType;
  const int orgIndex = cboOrg->currentIndex(), sysIndex = cboSys->currentIndex();
  const std::uint8_t org = orgIndex >= 0 && orgIndex < int(OrgTypes.size()) ? OrgTypes[std::size_t(orgIndex)] : 20;
  const std::uint8_t sys = sysIndex >= 0 && sysIndex < int(SysTypes.size()) ? SysTypes[std::size_t(sysIndex)] : 31;
  const int cAct = m.GetDefaultConnectorType(20, act, act);
  // Without a chosen type the column takes the default types' connector.
  int cOrg = m.GetDefaultConnectorType(20, org, act);
  if (cOrg == 0)
    cOrg = m.GetDefaultConnectorType(20, act, org);
  int cSys = m.GetDefaultConnectorType(20, sys, act);
  if (cSys == 0)
    cSys = m.GetDefaultConnectorType(20, act, sys);
  const bool createNew = rdbProcessDefCreate->isChecked();
  const int nameSize = ObjectNameColumnSize();
  const auto place = [&](std::uint8_t type, int cx, int cy, const QString &cell, bool reuse) -> comTObj * {
    const QString name = CutWithoutSplitting(cell, nameSize);
    const QPoint centre(cx * z / 100, cy * z / 100);
    QString found = name;
    const QString id = reuse ? SqlFindReusableObject(*run.aux, run.group, type, found) : QStringLiteral("0");
    comTObj *o = nullptr;
    if (id.isEmpty() || id == QLatin1String("0"))
      o = run.Made(w.CreateObject(type, type, centre, name, QString(), QString(), 0, 0, 0, TfrmModel::kTypeColor, 0),
                   name);
    else
      o = run.Made(w.CreateOccurrence(id, type, centre, 0, 0, 0, TfrmModel::kTypeColor, 0), name);
    if (o)
      o->FSetcSelected(true);
    return o;
  };
  const auto join = [&](comTObj *from, eDock fromDock, comTObj *to, eDock toDock, int type) {
    // No connector type for the pair: none is made, as the object import does.
    if (type == 0 || run.failed)
      return;
    if (comTCxn *cxn = run.Joined(w.CreateConnector(from, fromDock, to, toDock, std::uint8_t(type), QString(), -10,
                                                    ePathTypeNormal, true, 0)))
      cxn->SetcSelected(true);
  };
  const auto given = [](const QString &cell) {
    return !cell.isEmpty() && cell.compare(QStringLiteral("NOT DEFINED"), Qt::CaseInsensitive) != 0;
  };
  comTObj *preceding = nullptr;
  const int last = grdProcess->rowCount() - 1;
  int reached = 0;
  for (int r = 1; r <= last && !run.failed; ++r) {
    reached = r;
    const QString activityCell = Cell(grdProcess, r, 0), orgCell = Cell(grdProcess, r, 1),
                  sysCell = Cell(grdProcess, r, 2);
    if (activityCell.isEmpty())
      continue;
    const int y = 160 * r - 80;
    comTObj *activity = place(act, 400, y, activityCell, !createNew);
    if (!activity)
      break;
    if (preceding && preceding->cObjectID != activity->cObjectID)
      join(preceding, eDockBottomCenter, activity, eDockTopCenter, cAct);
    preceding = activity;
    if (given(orgCell))
      if (comTObj *unit = place(org, 200, y, orgCell, true))
        join(unit, eDockRightMiddle, activity, eDockLeftMiddle, cOrg);
    if (given(sysCell))
      if (comTObj *system = place(sys, 600, y, sysCell, true))
        join(system, eDockLeftMiddle, activity, eDockRightMiddle, cSys);
    if (!run.failed && r < last && activity->Top + 4 * activity->Height > VerticalRange(w)) {
      run.stopOpen = true;
      run.warning = MsgLimit + QString::number(r);
      break;
    }
  }
  if (reached > 0)
    grdProcess->selectRow(reached);
  return !run.failed;
}
