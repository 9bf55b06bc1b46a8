/*
 * Brings a stored model into a window and takes it out again, with current_ naming the one window
 * that OpenModel manages. Opening saves and closes the previous window first, then reads the model
 * row, the title, the objects and the connectors, and only then tries to claim the model for
 * editing. That claim sets the window's Editable flag, on which saving, autosave and the later
 * reopening depend. Objects must be read before connectors, because a connector names its two ends
 * by object occurrence. A failed read discards the new window before it is ever shown.
 */
#include "kmodelopener.h"

#include <QApplication>
#include <QLabel>
#include <cmath>

#include "adoquery.h"
#include "adorowreader.h"
#include "clock.h"
#include "formexecuting.h"
#include "kclassmethodology.h"
#include "kclassstream.h"
#include "kdbmidas_functions.h"
#include "kmodelhost.h"
#include "kzorv_methodology_types.h"
#include "kzorvobjoccformat.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_printer.h"
#include "zodov_functions_text.h"

namespace {

// One hourglass for the whole operation, restored on every path.
class WaitCursor {
 public:
  // Qt stacks override cursors, so the nested guards of OpenModel, SaveAndCloseModel and
  // LoadModelWindow each take off only their own, and the hourglass stays until the outermost one
  // ends.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

int IntOf(const kAdoQuery &q, const char *column) { return q.FieldByName(QLatin1String(column)).toInt(); }
QString TextOf(const kAdoQuery &q, const char *column) { return q.FieldByName(QLatin1String(column)).toString(); }
// These read by position, so the numbers passed must follow the column order of the SELECT in use.
// The overloads let the loaders treat a kAdoQuery and a kAdoRowReader alike.
int IntAt(const kAdoQuery &q, int i) { return q.Field(i).toInt(); }
QString TextAt(const kAdoQuery &q, int i) { return q.Field(i).toString(); }
int IntAt(const kAdoRowReader &q, int i) { return q.Int(i); }
QString TextAt(const kAdoRowReader &q, int i) { return q.Text(i); }

// Goes through text with four decimals, so a stored 12.34567 is parsed from "12.3457". NULL, text
// that is no number, an infinite value or a failed parse all give a default Currency instead of
// stopping the load.
Currency CurrencyAt(const kAdoRowReader &q, int i)
{
  const QVariant v = q.Field(i);
  if (v.isNull() || !v.isValid())
    return Currency();
  bool ok = false;
  const double d = v.toDouble(&ok);
  if (!ok || !std::isfinite(d))
    return Currency();
  // QString::number writes a point whatever the locale, which is why the separator is passed
  // explicitly.
  return Currency::Parse(QString::number(d, 'f', 4), u".").value_or(Currency());
}

eDock DockOf(int value)
{
  // The range test comes before the cast, so a stored number outside the enumeration never becomes
  // an eDock value.
  return value >= int(eDockNotDefined) && value <= int(eDockRightBottom) ? eDock(value) : eDockNotDefined;
}

// The bar moves in steps of half a percent: setting it for every row of a
// large model cost more than reading the row. The last value of each phase
// is always set.
void AdvanceProgress(TfrmExecuting &form, int position, bool last)
{
  // With a maximum of 1000 the step is 5: from position 0, objects that advance by 2 leave the bar
  // alone at 2 and 4 and move it at 6. Below 400 the division gives 1 or 0, and the lower bound of
  // 1 makes every advance count.
  if (last || position - form.Position() >= std::max(1, form.Maximum() / 200))
    form.SetProgress(position);
}

const QString kReadFailed = QString::fromUtf8(
    " ERRO DE LEITURA \r\n \r\n O sistema não conseguiu ler os dados do modelo. \r\n \r\n Nenhum modelo foi "
    "aberto; tente novamente. ");

}  // namespace

// The connection and the host are borrowed, not owned; the host is held by reference and must
// outlive this object.
kModelOpener::kModelOpener(kAdoConnection *connection, kModelHost &host, QWidget *windowParent)
    : connection_(connection), host_(host), windowParent_(windowParent)
{
}

kModelOpener::~kModelOpener()
{
  // current_ is a QPointer, so it is already null when the parent widget has deleted its child
  // window first. No save is called here: a layout that must be kept needs SaveAndCloseModel
  // beforehand.
  if (current_)
    DeleteWindow(current_);
}

TfrmExecuting &kModelOpener::ProgressForm()
{
  if (!progress_)
    progress_ = std::make_unique<TfrmExecuting>();
  return *progress_;
}

// Frees the window at once, not through the event loop, so the caller's pointer is dangling
// afterwards. current_ is cleared before the delete, so that code running during the destruction
// finds no open model.
void kModelOpener::DeleteWindow(TfrmModel *window)
{
  if (!window)
    return;
  if (current_ == window)
    current_ = nullptr;
  window->hide();
  delete window;
}

// The test and the mark are one UPDATE, which leaves no gap between seeing the model free and
// taking it. The user's own earlier claim passes too, which ReopenIfLockFree relies on. No
// matching row, or a failed statement, counts as not claimed.
bool kModelOpener::ClaimModelLock(kAdoQuery &query, const QString &modelId, const QString &user,
                                  const QString &machine, const QDateTime &now)
{
  // With 120 seconds and a clock at 12:00:00 the limit is 11:58:00: another user's stamp of
  // 11:57:59 can be taken over, one of exactly 11:58:00 still holds.
  const QDateTime stale = now.addSecs(-kStaleLockSeconds);
  return SqlExecute(query,
                    QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeMachine = ?, "
                                   "LastChangeDate = ? WHERE ModelID = ? AND (FlagOpen = 0 OR FlagOpen IS NULL OR "
                                   "LastChangeUser = ? OR LastChangeDate < ?)"),
                    {user, machine, now, modelId, user, stale}) == 1;
}

// With keepIfOpen false the same model is saved, closed and read again, which is how a read-only
// window becomes editable.
bool kModelOpener::OpenModel(const QString &modelId, bool keepIfOpen)
{
  if (modelId.isEmpty())
    return false;
  // Answers before anything is touched: no save, no cleared undo stack, no new claim.
  if (current_ && !current_->ModelID().isEmpty() && current_->ModelID() == modelId && keepIfOpen)
    return true;
  WaitCursor wait;
  host_.ReturnToEditMode();
  if (current_) {
    // On success this has deleted the window and set current_ to null, so a failed load below
    // leaves no stale window behind.
    if (!SaveAndCloseModel(current_, true)) {
      // The open model keeps its window and its marks; the connection stays.
      MsgShowError(QString::fromUtf8(" ERRO AO SALVAR \r\n \r\n O modelo aberto não pôde ser salvo \r\n \r\n e "
                                     "continua aberto. Nenhum outro modelo foi aberto. "));
      return false;
    }
  }
  // The undo stack belongs to the model that has just closed.
  host_.ClearUndoStack();
  current_ = LoadModelWindow(modelId, true);
  if (!current_ || current_->ModelID().isEmpty()) {
    // LoadModelWindow may have shown the palette before its read failed, so it is hidden again
    // here.
    host_.ShowBackground(true);
    host_.HidePalette();
    host_.RefreshExplorer();
    return false;
  }
  return true;
}

// Runs in a fixed order: model row, counts, title and view settings, objects, connectors, claim,
// display. The caller receives the window and must keep it or free it; current_ is not set here.
TfrmModel *kModelOpener::LoadModelWindow(const QString &modelId, bool showPalette)
{
  WaitCursor wait;
  LoadedObjects = LoadedConnectors = SkippedConnectors = 0;
  kAdoQuery q(connection_);
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT Name, ModelType, ModelLevel, GroupID, Width, Height, Bench1Value, "
                                   "Bench2Value, Bench3Value, FreeValue01, FreeValue02, FlagOpen, LastChangeDate, "
                                   "LastChangeUser FROM dbModel WHERE ModelID = ?"),
                    {modelId})) {
    MsgShowError(kReadFailed);
    return nullptr;
  }
  if (q.Eof()) {
    host_.ShowStatus(QString::fromUtf8("ID de Modelo inválido") + QStringLiteral(": ") + modelId);
    return nullptr;
  }
  // Created only once the model row is known to exist, so the returns above have nothing to free.
  // From here on, each failure path has to delete it.
  auto *window = new TfrmModel(host_, connection_, windowParent_);
  window->hide();
  window->ProjectID = host_.CurrentProjectID();
  window->GroupID = TextOf(q, "GroupID");
  window->SetModelID(modelId);
  window->ModelName = TextOf(q, "Name");
  window->ModelType = std::uint8_t(IntOf(q, "ModelType"));
  window->Level = IntOf(q, "ModelLevel");
  window->UpdateCaption();
  // Values from 1 to 1000 are kept; 0, a NULL read as 0, or 1001 becomes 75.
  int zoom = IntOf(q, "Bench1Value");
  // Beyond the largest zoom the canvas no longer fits the coordinates.
  if (zoom < 1 || zoom > 1000)
    zoom = 75;
  // A NULL or negative scroll position starts at the edge, 0.
  const int hpos = std::max(0, IntOf(q, "Bench2Value"));
  const int vpos = std::max(0, IntOf(q, "Bench3Value"));
  const int printScale = IntOf(q, "FreeValue01");
  const QVariant orientation = q.FieldByName(QStringLiteral("FreeValue02"));
  // The values needed from the model row are copied by now; q must not be read after this.
  q.Close();

  kAdoQuery aux(connection_);
  // Counted ahead of the reading because the progress maximum and the reserved space need the
  // totals. A negative count means the query failed, while 0 is a valid empty model.
  const int objects = SqlCountRows(aux, QStringLiteral("dbObjectOcc"), {QStringLiteral("ModelID = ?"), {modelId}});
  const int connectors =
      SqlCountRows(aux, QStringLiteral("dbConnectorOcc"), {QStringLiteral("ModelID = ?"), {modelId}});
  if (objects < 0 || connectors < 0) {
    delete window;
    MsgShowError(kReadFailed);
    return nullptr;
  }
  // Exactly 90 objects load without the form; 91 show it.
  progressShown_ = objects > kProgressThreshold;
  if (progressShown_) {
    TfrmExecuting &form = ProgressForm();
    // An object weighs two steps and a connector one, matching what the loaders add: 100 objects
    // and 50 connectors give a maximum of 250.
    form.Start(2 * objects + connectors, QStringLiteral("Lendo dados do modelo"));
    const auto skin = host_.SkinColors();
    // Ten zeros are the host's way of saying it has no skin, and the form then keeps its own
    // colours.
    if (std::any_of(skin.begin(), skin.end(), [](std::int32_t c) { return c != 0; }))
      form.ApplySkinColors(skin);
    form.show();
  }
  // Used by both the failure path and the normal end. The form is created on first use, so
  // progress_ can still be null, and it is also closed when found visible without the flag.
  auto closeProgress = [this] {
    if (progress_ && (progressShown_ || progress_->isVisible()))
      progress_->close();
    progressShown_ = false;
  };
  host_.ShowStatus(QStringLiteral("Lendo dados do modelo: ") + window->ModelName);
  // The title is one more object.
  window->ReserveElements(objects + 1, connectors);
  LoadTitle(*window, aux, modelId);
  window->SetZoom(zoom);
  window->ScrollTo(hpos, vpos);
  // A stored scale of 10 or less, NULL included, becomes 75; 11 is the smallest one kept.
  window->PrintScale = printScale < 11 ? 75 : printScale;
  // Only a stored 1 turns landscape off; NULL and other numbers mean landscape. The printer call
  // below uses the opposite sense, with 1 for landscape.
  window->PrintLandscape = orientation.isNull() || orientation.toInt() != 1;
  PrinterSetOrientationWhenUsed(window->PrintLandscape ? 1 : 0);
  if (showPalette)
    host_.ShowPalette(window->ModelType);

  // One counter runs through both loads, so the connectors continue the bar where the objects left
  // it.
  int progress = 0;
  if (!LoadObjects(*window, modelId, progress) || !LoadConnectors(*window, modelId, progress)) {
    closeProgress();
    delete window;
    MsgShowError(kReadFailed);
    return nullptr;
  }
  // Claiming comes after both loads have succeeded, so a model that could not be read is never
  // marked as open by this call.
  DecideEditable(*window, aux, modelId);
  window->RestackObjects();
  if (objects == 0)
    host_.ShowStatus(QStringLiteral("Nenhum objeto neste modelo"));
  else if (objects == 1)
    host_.ShowStatus(QStringLiteral("1 objeto neste modelo"));
  else
    host_.ShowStatus(QString::number(objects) + QStringLiteral(" objetos neste modelo"));
  if (SkippedConnectors > 0)
    host_.ShowStatus(QString::fromUtf8(" Relacionamentos sem ocorrência de objeto não foram abertos: ") +
                     QString::number(SkippedConnectors));
  closeProgress();
  host_.RecordModelNavigation(modelId);
  // The palette was shown earlier by model type alone; whether it can be used is known only after
  // the claim.
  host_.SetPaletteEnabled(window->Editable);
  if (!host_.SelectZoomEntry(window->Zoom()))
    host_.ShowStatusInfo(QString::fromUtf8("Fator de zoom não disponível") + QStringLiteral(": ") +
                         QString::number(window->Zoom()));
  window->FitToClientArea();
  window->show();
  window->raise();
  // Cleared after all loading and fitting steps, so that nothing they did counts as an edit for
  // AutosaveTick.
  window->Modified = false;
  host_.ShowBackground(false);
  return window;
}

// Refills the same window object, leaving its model id and its Editable flag as they are, and
// makes no new claim. On false the window holds only what was read before the failure.
bool kModelOpener::ReloadModel(TfrmModel &window)
{
  WaitCursor wait;
  LoadedObjects = LoadedConnectors = SkippedConnectors = 0;
  window.ClearElements();
  kAdoQuery aux(connection_);
  // Keeps both loaders from advancing the progress form, which is not started for a reload and may
  // not even exist.
  progressShown_ = false;
  LoadTitle(window, aux, window.ModelID());
  int progress = 0;
  const bool ok = LoadObjects(window, window.ModelID(), progress) && LoadConnectors(window, window.ModelID(), progress);
  window.RestackObjects();
  window.viewport()->update();
  return ok;
}

// Looks first for the object that this model details or is allocated to, and takes the first row
// found. Failures are not reported: without a row from either query the model simply has no title.
void kModelOpener::LoadTitle(TfrmModel &window, kAdoQuery &q, const QString &modelId)
{
  if (!host_.Methodology().GetModelTypeAutoHeader(window.ModelType))
    return;
  const std::uint8_t t = window.ModelType;
  // These three model types hang on their object through ModelIDAlloc, the others through
  // ModelIDChild.
  const bool alloc = t == 21 || t == 237 || t == 238;
  bool found = SqlOpenQuery(q,
                            alloc ? QStringLiteral("SELECT Name, Description FROM dbObject WHERE ModelIDAlloc = ?")
                                  : QStringLiteral("SELECT Name, Description FROM dbObject WHERE ModelIDChild = ?"),
                            {modelId}) &&
               !q.Eof();
  // The group's name and description stand in when no object points to the model, and also when
  // the first query failed.
  if (!found)
    found = SqlOpenQuery(q,
                         QStringLiteral("SELECT dbGroup.Name, dbGroup.Description FROM dbModel, dbGroup WHERE "
                                        "dbModel.ModelID = ? AND dbModel.GroupID = dbGroup.GroupID"),
                         {modelId}) &&
            !q.Eof();
  if (found)
    window.CreateModelTitle(TextAt(q, 0), TextAt(q, 1));
  q.Close();
}

// Builds one ObjectRow per record and hands it to the window. The fields are fetched by position,
// so a column added to the SELECT anywhere but the end shifts every number below.
bool kModelOpener::LoadObjects(TfrmModel &window, const QString &modelId, int &progress)
{
  const QString sql =
      QStringLiteral(
          "SELECT OBJ.Name, OBJ.ObjectType, OBJ.ObjectID, OBJ.ModelIDChild, OBJ.ModelIDAlloc, OBJ.Identifier, "
          "OBJ.Description, OBJ.Link1, OBJ.Link2, OBJ.Link3, OBJ.NamePosition, OCC.ObjectOccID, OCC.PositionX, "
          "OCC.PositionY, OCC.SizeX, OCC.SizeY, OCC.SizeLane, OCC.ObjectOccType, OCC.FlagHideName, OBJ.BlobImage, "
          "OBJ.Status, OBJ.Subtype, OCC.ZOrder, OCC.NamePosition AS OccNamePos, ") +
      NotationOccFormatColumns(QStringLiteral("OCC.")) +
      QStringLiteral(" FROM dbObject OBJ, dbObjectOcc OCC WHERE OCC.ModelID = ? AND OCC.ObjectID = OBJ.ObjectID "
                     "ORDER BY ZOrder ASC, OCC.PositionX ASC, OCC.PositionY ASC");
  // Row by row: a large model's rows are never held twice.
  kAdoRowReader q(connection_);
  if (!q.Open(sql, {modelId}))
    return false;
  // The loader's own counters per layer; the stored z-order only decides
  // the reading order.
  QHash<int, int> counters{{10, 101}, {20, 401}, {30, 701}, {40, 1001}, {50, 3001}};
  // Positions in the SELECT above, counted from 0. The ten format columns come last and take 24 to
  // 33.
  const int iPicture = 19, iStoredZ = 22, iOccName = 23, iObjName = 10, iFormat = 24;
  kClassStream stream;
  while (q.Next()) {
    TfrmModel::ObjectRow row;
    row.name = TextAt(q, 0);
    row.objectType = std::uint8_t(IntAt(q, 1));
    row.objectId = TextAt(q, 2);
    row.childModelId = TextAt(q, 3);
    row.allocModelId = TextAt(q, 4);
    row.identifier = TextAt(q, 5);
    row.description = TextAt(q, 6);
    row.link1 = TextAt(q, 7);
    row.link2 = TextAt(q, 8);
    row.link3 = TextAt(q, 9);
    row.objectOccId = TextAt(q, 11);
    row.modelPosition = QPoint(IntAt(q, 12), IntAt(q, 13));
    // Sizes and the lane are brought onto the 16 grid, while the position is passed on as stored.
    row.size = QPoint(MathSnapToStep(IntAt(q, 14), 16), MathSnapToStep(IntAt(q, 15), 16));
    row.lane = MathSnapToStep(IntAt(q, 16), 16);
    const int storedOccType = IntAt(q, 17);
    // An occurrence without a type of its own (0 or NULL) is shown as its object's type.
    row.occurrenceType = std::uint8_t(storedOccType < 1 ? row.objectType : storedOccType);
    row.displayName = IntAt(q, 18) == 0;
    row.status = IntAt(q, 20);
    row.subtype = IntAt(q, 21);
    // A reference, so the increment below is stored back for the next row of the layer. A layer
    // not listed in the hash would start at 0.
    int &counter = counters[NotationZOrderLayer(std::uint8_t(storedOccType))];
    // In reading order the first object of layer 20 gets 401 and the second 402, whatever numbers
    // were stored.
    row.zOrder = counter++;
    const QVariant occName = q.Field(iOccName);
    // The occurrence's own value wins even when it is 0; only NULL falls back to the object's.
    row.namePosition = occName.isNull() ? IntAt(q, iObjName) : occName.toInt();
    kZorvObjOccFormat format;
    for (int i = 0; i < 10; ++i)
      NotationReadOccFormatValue(format, i, q.Field(iFormat + i));
    // Completion needs the final occurrence type, so it must follow the fallback above. The
    // finished format is used twice: its colour goes into the row, the whole of it onto the
    // created object.
    NotationCompleteOccFormat(format, window.Styles(), row.objectType, row.occurrenceType);
    row.color = format.Color;
    const QVariant blob = q.Field(iPicture);
    if (!blob.isNull()) {
      // The label is only a target for the decoder and is never shown. A picture that cannot be
      // decoded is left out, and the object still loads.
      QLabel picture;
      if (stream.LoadImageFromValue(blob, &picture) && !picture.pixmap().isNull())
        row.picture = picture.pixmap().toImage();
    }
    comTObj *o = window.LoadObjectOccurrence(row);
    // Without an object the record is passed over: it is not counted as loaded and does not
    // advance the bar.
    if (!o)
      continue;
    NotationApplyOccFormat(format, *o);
    // A z-order the counters changed is written by the next save.
    if (IntAt(q, iStoredZ) != o->cZOrder)
      o->cPositionChanged = true;
    ++LoadedObjects;
    progress += 2;
    if (progressShown_)
      AdvanceProgress(*progress_, progress, false);
  }
  // Next() returning false does not tell the end of the rows from a broken read; the error text
  // does. Without this test a model cut short would pass as complete.
  if (!q.LastError().isEmpty())
    return false;
  if (progressShown_)
    AdvanceProgress(*progress_, progress, true);
  return true;
}

// Needs the window's objects in place, since each row is attached through its origin and destiny
// occurrence ids.
bool kModelOpener::LoadConnectors(TfrmModel &window, const QString &modelId, int &progress)
{
  kAdoRowReader q(connection_);
  if (!q.Open(QStringLiteral("SELECT CXN.ConnectorID, CXN.ConnectorType, CXN.Name, OCC.ConnectorOccID, "
                             "OCC.ObjectOccIDOrigin, OCC.ObjectOccIDDestiny, OCC.DockOrigin, OCC.DockDestiny, "
                             "OCC.BreakX, OCC.BreakY, CXN.FreeValue01, CXN.FreeValue02, CXN.FreeValue03 FROM "
                             "dbConnector CXN, dbConnectorOcc OCC WHERE OCC.ModelID = ? AND OCC.ConnectorID = "
                             "CXN.ConnectorID"),
              {modelId}))
    return false;
  const bool showFte = host_.ShowFTE();
  while (q.Next()) {
    comTCxn *c = window.LoadConnectorOccurrence(TextAt(q, 4), TextAt(q, 5), std::uint8_t(IntAt(q, 1)),
                                                TextAt(q, 0), TextAt(q, 3), TextAt(q, 2), DockOf(IntAt(q, 6)),
                                                DockOf(IntAt(q, 7)), IntAt(q, 8), IntAt(q, 9));
    // Counted before the null test, because skipped connectors are part of the maximum as well.
    progress += 1;
    if (progressShown_)
      AdvanceProgress(*progress_, progress, false);
    // A connector whose ends cannot be attached does not fail the load; LoadModelWindow reports
    // the number skipped in the status bar.
    if (!c) {
      ++SkippedConnectors;
      continue;
    }
    c->cValueIT = eProjAdherNotDefined;
    c->cShowIT = false;
    c->cValueQuantity = c->cValueFTE = c->cValueProbability = Currency();
    c->cShowFTE = showFte;
    // At most one of the three values is read, with quantity before FTE before probability. A
    // connector with none of the flags has its display switched off, whatever the host's option
    // says.
    if (c->cFlagQuantity)
      c->cValueQuantity = CurrencyAt(q, 10);
    else if (c->cFlagFTE)
      c->cValueFTE = CurrencyAt(q, 11);
    else if (c->cFlagProbability)
      c->cValueProbability = CurrencyAt(q, 12);
    else
      c->cShowFTE = false;
    // Called once the values and the display flag above are final.
    c->cHintBuild();
    ++LoadedConnectors;
  }
  // As with the objects, an empty error text is what proves that the loop ended at the last row.
  if (!q.LastError().isEmpty())
    return false;
  if (progressShown_)
    AdvanceProgress(*progress_, progress, true);
  return true;
}

// Starts from read-only and raises Editable only after a successful claim, so each early return
// leaves the window unable to save. Without the rights no claim is tried and no message appears.
void kModelOpener::DecideEditable(TfrmModel &window, kAdoQuery &q, const QString &modelId)
{
  const bool rights = host_.MayEditModel(modelId) && host_.CanModifyContents();
  window.Editable = false;
  if (!rights)
    return;
  const QString user = host_.ChangeUserName();
  if (ClaimModelLock(q, modelId, user, host_.ComputerName(), ClockNow())) {
    window.Editable = true;
    return;
  }
  // Asked only for the message; an empty answer is shown as a question mark.
  QString holder = SqlSelectValue(q, QStringLiteral("LastChangeUser"), QStringLiteral("dbModel"),
                                  {QStringLiteral("ModelID = ?"), {modelId}});
  if (holder.isEmpty())
    holder = QStringLiteral("?");
  MsgShowInfo(QString::fromUtf8(" MODELO EM USO \r\n \r\n O modelo está sendo editado por ") + holder +
              QString::fromUtf8(". \r\n \r\n Ele será aberto somente para leitura. "));
}

// For an editable window the layout is saved first and, when closing, the header after it. Either
// failure returns before CloseModel, so the window and its claim survive. A read-only window goes
// straight to closing.
bool kModelOpener::SaveAndCloseModel(TfrmModel *window, bool close)
{
  if (!window)
    return false;
  WaitCursor wait;
  if (window->Editable) {
    if (!window->SaveLayout())
      return false;
    if (close && !window->SaveModelHeader())
      return false;
  }
  if (close) {
    window->CloseModel();
    // After this the caller's pointer is invalid, although the result is true.
    DeleteWindow(window);
  }
  return true;
}

// Unlike SaveAndCloseModel, this closes even when the header could not be saved, and it does not
// save the layout.
bool kModelOpener::DestroyModelWindow(TfrmModel *window)
{
  if (!window)
    return false;
  const bool result = window->SaveModelHeader();
  window->CloseModel();
  DeleteWindow(window);
  return result;
}

bool kModelOpener::RenameModel(const QString &modelId, const QString &newName)
{
  // The normalised text goes to both the row and the caption, so the two cannot differ in blanks.
  const QString name = StrNormalizeBlanks(newName);
  kAdoQuery q(connection_);
  const int n = SqlUpdateRows(q, QStringLiteral("dbModel"), {{QStringLiteral("Name"), name}},
                              {QStringLiteral("ModelID = ?"), {modelId}});
  if (current_ && current_->ModelID() == modelId) {
    current_->ModelName = name;
    current_->UpdateCaption();
  }
  // Only a negative count is a failure: an id that matches no row changes nothing and still gives
  // true.
  return n >= 0;
}

// Has to be called more often than every kStaleLockSeconds, or another user's claim can succeed
// between two ticks.
bool kModelOpener::AutosaveTick(bool userActive)
{
  // Having nothing to save or refresh is a success, not a failure.
  if (!current_ || !current_->Editable)
    return true;
  bool ok = true;
  if (current_->Modified && !userActive)
    ok = current_->SaveLayout();
  // The claim stays fresh on every tick, also when the save waits.
  return current_->TouchLastChange() && ok;
}

// The cheap tests come first, and the claim is tried last because it changes the row when it
// succeeds.
bool kModelOpener::ReopenIfLockFree()
{
  if (!current_ || current_->Editable || current_->ModelID().isEmpty())
    return false;
  // A copy is needed, since OpenModel deletes this window before it loads the same id again.
  const QString modelId = current_->ModelID();
  if (!host_.MayEditModel(modelId) || !host_.CanModifyContents())
    return false;
  kAdoQuery q(connection_);
  if (!ClaimModelLock(q, modelId, host_.ChangeUserName(), host_.ComputerName(), ClockNow()))
    return false;
  // Claimed: the rows may have changed while another user held the model.
  return OpenModel(modelId, false);
}
