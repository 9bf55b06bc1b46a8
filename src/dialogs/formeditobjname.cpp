/*
 * Shows a small frameless editor over an object in the model and saves its new name.
 * PrepareForObject must succeed first: it reads the name from the database, remembers it with the
 * object's ID and places the dialog. actSaveExecute then either moves the occurrence to an
 * existing object or renames the object together with its linked models. RestoreObject puts the
 * remembered values back when a step fails or is declined, and Finish closes the dialog.
 */
#include "formeditobjname.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>

#include "adoquery.h"
#include "comtobj.h"
#include "dialogparts_p.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_properties.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_types.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

constexpr int kMinWidth = 183, kMaxWidth = 640, kMinHeight = 120, kMaxHeight = 300;

bool InRanges(int t, std::initializer_list<std::pair<int, int>> ranges)
{
  for (const auto &[low, high] : ranges)
    if (t >= low && t <= high)
      return true;
  return false;
}

}  // namespace

TfrmEditObjName::TfrmEditObjName(kAdoQuery &query, const kClassMethodology &methodology, kObjectNameHost &host,
                                 QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      query_(query),
      methodology_(methodology),
      host_(host)
{
  setObjectName(QStringLiteral("frmEditObjName"));
  FormCreate();
}

void TfrmEditObjName::FormCreate()
{
  setModal(true);
  setMinimumSize(kMinWidth, kMinHeight);
  setMaximumSize(kMaxWidth, kMaxHeight);
  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = new QAction(this);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  // The actions are added to the dialog itself with window scope, so the keys also work while the
  // memo has the focus.
  for (QAction *a : {actSave, actClose}) {
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actSave, &QAction::triggered, this, &TfrmEditObjName::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditObjName::actCloseExecute);

  auto *outer = new QGridLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlForm = dlgparts::Panel(this, "pnlForm");
  pnlForm->setFrameShape(QFrame::Box);
  outer->addWidget(pnlForm, 0, 0);
  auto *grid = new QGridLayout(pnlForm);
  grid->setContentsMargins(4, 4, 4, 4);
  grid->setSpacing(2);
  edtName = new QPlainTextEdit(pnlForm);
  edtName->setObjectName(QStringLiteral("edtName"));
  // Tab leaves the memo instead of inserting a character, and eventFilter turns that loss of focus
  // into a save.
  edtName->setTabChangesFocus(true);
  edtName->setFrameShape(QFrame::NoFrame);
  dlgparts::LimitMemo(edtName, 220);
  // Key and focus events arrive at the memo, but mouse events at its viewport, so both need the
  // filter.
  edtName->installEventFilter(this);
  edtName->viewport()->installEventFilter(this);
  btnSave = dlgparts::Button(pnlForm, "btnSave", actSave, QString::fromUtf8("\u2714"));
  btnClose = dlgparts::Button(pnlForm, "btnClose", actClose, QString::fromUtf8("\u2716"));
  grid->addWidget(edtName, 0, 0, 3, 1);
  grid->addWidget(btnSave, 0, 1);
  grid->addWidget(btnClose, 1, 1);
  SetCaptions();
}

void TfrmEditObjName::SetCaptions()
{
  setWindowTitle(QStringLiteral(" N O M E   D O   O B J E T O"));
  actSave->setText(QStringLiteral("Salvar e fechar"));
  actSave->setToolTip(QStringLiteral("Salvar e fechar"));
  actClose->setText(QStringLiteral("Fechar sem salvar"));
  actClose->setToolTip(QStringLiteral("Fechar sem salvar"));
}

bool TfrmEditObjName::IsFixedSizeType(std::uint8_t t)
{
  return InRanges(t, {{80, 99}, {109, 109}, {141, 142}, {145, 148}, {150, 156}, {160, 168}, {170, 189},
                      {200, 201}, {205, 216}, {239, 246}});
}

// Each of these ranges also lies within IsFixedSizeType. The remaining fixed-size types, such as
// 150, are still centred over their object.
bool TfrmEditObjName::IsFreeStandingType(std::uint8_t t)
{
  return InRanges(t, {{80, 89}, {93, 99}, {109, 109}, {141, 142}, {145, 148}, {200, 201}, {239, 246}});
}

// A meta size of 200 by 100 gives 85 * 200 / 100 + 92 = 262 by 100 * 70 / 100 + 68 = 138, or a
// width of 232 for a process type. Results are clamped to the limits the dialog itself is built
// with.
QSize TfrmEditObjName::SizeFor(std::uint8_t occurrenceType, int metaWidth, int metaHeight)
{
  if (IsFixedSizeType(occurrenceType))
    return {300, 120};
  const int factor = IsProcessType(occurrenceType) ? 70 : 85;
  const int width = factor * metaWidth / 100 + 92;
  const int height = metaHeight * 70 / 100 + 68;
  return {std::clamp(width, kMinWidth, kMaxWidth), std::clamp(height, kMinHeight, kMaxHeight)};
}

QPoint TfrmEditObjName::PlaceFor(QSize size, const QRect &objectBounds, QPoint areaOrigin, QSize clientSize,
                                 bool freeStanding, QPoint cursor)
{
  int left, top;
  if (freeStanding) {
    left = cursor.x();
    top = cursor.y();
  } else {
    // Centres the dialog on the object, then shifts it by 5 and 50. With the area at 0, an object
    // at left 400 and 100 wide puts a 300 wide dialog at 400 - 100 + 5 = 305.
    left = areaOrigin.x() + objectBounds.left() - (size.width() - objectBounds.width()) / 2 + 5;
    top = areaOrigin.y() + objectBounds.top() - (size.height() - objectBounds.height()) / 2 + 50;
  }
  const int lowestLeft = areaOrigin.x() + 18;
  const int lowestTop = areaOrigin.y() + 65;
  const int rightLimit = lowestLeft + clientSize.width();
  const int bottomLimit = lowestTop + clientSize.height();
  if (left < lowestLeft)
    left = lowestLeft;
  if (top < lowestTop)
    top = lowestTop;
  // The right and bottom limits are applied last, so they win over the left and top ones when the
  // dialog is larger than the area.
  if (left + size.width() > rightLimit)
    left = rightLimit - size.width();
  if (top + size.height() > bottomLimit)
    top = bottomLimit - size.height();
  return {left, top};
}

// Needs object_ to be set, so PrepareForObject assigns it before calling this.
void TfrmEditObjName::LayOverObject()
{
  comTObj &o = *object_;
  const QSize size = SizeFor(o.cObjOccType, o.cMetaWidth, o.cMetaHeight);
  resize(size);
  move(PlaceFor(size, QRect(o.Left, o.Top, o.Width, o.Height), host_.ModelAreaOrigin(), host_.ModelClientSize(),
                IsFreeStandingType(o.cObjOccType), QCursor::pos()));
  const std::int32_t back = NotationIsPoolOrLaneType(o.cObjOccType) ? o.cHeadColor : o.cColor;
  dlgparts::PaintText(edtName, ColorToQColor(back), ColorToQColor(o.cFontColor));
  QFont font = edtName->font();
  if (IsFreeStandingType(o.cObjOccType)) {
    font.setFamily(QStringLiteral("Verdana"));
    font.setPointSize(11);
  } else {
    font.setFamily(o.cFontName);
    // QFont accepts only sizes above zero; otherwise the memo keeps the size it has.
    if (o.cFontSize > 0)
      font.setPointSize(o.cFontSize);
  }
  font.setBold(o.cFontBold);
  font.setItalic(o.cFontItalic);
  edtName->setFont(font);
  edtName->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
}

// Returns true only if the object is editable, its type passes the methodology check and its row
// yields a name that is not empty. The database name replaces the one held in memory, so later
// comparisons start from the stored value.
bool TfrmEditObjName::PrepareForObject(comTObj &object, bool editable)
{
  if (!host_.CheckConnection(true))
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  prepared_ = false;
  if (editable && methodology_.CanCreateObjectDef(host_.CurrentModelType(), object.cObjectType)) {
    const QString id = object.cObjectID;
    const QString name = SqlSelectValue(query_, QStringLiteral("Name"), QStringLiteral("dbObject"),
                                        {QStringLiteral("ObjectID = ?"), {id}});
    if (!name.isEmpty()) {
      loadedId_ = id;
      loadedName_ = name;
      object_ = &object;
      object.cName = name;
      edtName->setPlainText(name);
      editable_ = editable;
      actSave->setEnabled(editable);
      prepared_ = true;
      LayOverObject();
    }
  }
  QApplication::restoreOverrideCursor();
  return prepared_;
}

void TfrmEditObjName::ApplySkinColors(const std::array<QColor, 10> &colors)
{
  dlgparts::Paint(this, colors[0]);
  dlgparts::Paint(pnlForm, colors[6]);
}

void TfrmEditObjName::FormActivate()
{
  // A name that is still the default is selected whole, so that the first key typed replaces it.
  if (object_ && MemoFocusAtEnd(edtName) && object_->cName == object_->cDefaultName)
    edtName->selectAll();
}

void TfrmEditObjName::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for example on restoring a minimised
  // window, and must not disturb the selection.
  if (!event->spontaneous())
    FormActivate();
}

// Resets the object in memory only. The ID is included because MakeObjectNameUnique can point the
// object at another one.
void TfrmEditObjName::RestoreObject()
{
  object_->cName = loadedName_;
  object_->cObjectID = loadedId_;
}

// Removes one override cursor. Qt stacks these, so each path must arrive here with exactly one
// set; that is why the failure branches set the wait cursor again after their message.
void TfrmEditObjName::Finish()
{
  saving_ = false;
  QApplication::restoreOverrideCursor();
  done(QDialog::Accepted);
}

// Returns early with the dialog still open when there is no connection, the name is empty or the
// default name is refused. Those paths clear saving_ themselves so that another try is possible;
// the others end in Finish, which reports Accepted even if nothing was written.
void TfrmEditObjName::actSaveExecute()
{
  if (!object_ || !prepared_ || !editable_ || saving_)
    return;
  saving_ = true;
  const QString typed = StrCopyLeftOf(StrTrim(dlgparts::MemoText(edtName)), 221);
  // Nothing can be written without the connection: the control keeps what
  // the row holds and the user may try again.
  if (!host_.CheckConnection(true)) {
    RestoreObject();
    MsgShowInfo(dlgparts::SaveFailureText());
    saving_ = false;
    return;
  }
  const QString cleaned = StrRemoveQuotes(typed);
  // Text made up only of quotes is empty once cleaned, so it is refused as well. The memo then
  // gets the type's name as a starting point.
  if (typed.isEmpty() || cleaned.isEmpty()) {
    if (edtName->isEnabled()) {
      edtName->setPlainText(methodology_.GetObjectTypeName(object_->cObjectType, false));
      edtName->moveCursor(QTextCursor::End);
    }
    saving_ = false;
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Compares the text before quotes are removed, so an untouched name that contains quotes does
  // not count as a change.
  if (typed == loadedName_)
    return Finish();

  QString newName = cleaned;
  // On failure the old name and ID are put back, so the ID test below finds no difference and the
  // name test ends without writing.
  if (!host_.MakeObjectNameUnique(newName, *object_)) {
    RestoreObject();
    newName = loadedName_;
  }
  if (object_->cObjectID != loadedId_) {
    // A new occurrence of the existing object of that name.
    const QString reused = object_->cObjectID;
    if (SqlMoveOccToObject(query_, reused, object_->cObjectOccID, loadedId_) &&
        host_.LoadObjectDefinition(reused, *object_)) {
      host_.SetModelModified();
    } else {
      RestoreObject();
      host_.LoadObjectDefinition(loadedId_, *object_);
      // Set once more after the reload, so the remembered name stands whatever the definition
      // brought in.
      object_->cName = loadedName_;
      QApplication::restoreOverrideCursor();
      MsgShowInfo(dlgparts::SaveFailureText());
      QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    return Finish();
  }
  if (newName == loadedName_)
    return Finish();
  // Going back to the default name is refused, unless the stored name was already the default
  // apart from blanks.
  if (StrNormalizeBlanks(newName) == StrNormalizeBlanks(object_->cDefaultName) &&
      StrNormalizeBlanks(loadedName_) != StrNormalizeBlanks(object_->cDefaultName)) {
    QApplication::restoreOverrideCursor();
    MsgShowWarning(QString::fromUtf8(" GERENCIAMENTO DE OBJETO \r\n \r\n Favor digitar outro Nome \r\n \r\n diferente "
                                     "do Nome padrão \r\n \r\n para o Objeto "));
    saving_ = false;
    return;
  }
  // The name belongs to the object and not to the single occurrence, so the user must confirm a
  // change that shows up everywhere it is used. Declining closes the dialog with the old name.
  if (SqlIsObjectReused(query_, loadedId_)) {
    const int count = SqlCountObjectOccs(query_, loadedId_);
    QApplication::restoreOverrideCursor();
    const bool yes = MsgAskYesNo(QString::fromUtf8(" OBJETO COM MÚLTIPLAS OCORRÊNCIAS \r\n \r\n Alterar propriedades "
                                                   "deste objeto implicará \r\n\r\n na alteração de todas suas "
                                                   "ocorrências (total de ") +
                                 QString::number(count) +
                                 QString::fromUtf8(").\r\n\r\n Confirma a alteração do Objeto?"));
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!yes) {
      RestoreObject();
      return Finish();
    }
  }
  object_->cName = newName;
  if (methodology_.GetObjectTypeNameAutobreak(object_->cObjectType))
    object_->cNameAutoBreak();
  // Read back because cNameAutoBreak may have changed the name, and the database must receive the
  // same text the object holds.
  newName = object_->cName;
  QStringList models;
  // An unset ID or "0" means there is no linked model to rename.
  for (const QString &id : {object_->cChildModelID, object_->cAllocModelID})
    if (!StrIsUnset(id) && id != QStringLiteral("0"))
      models << id;
  const SqlPropertiesSave saved = SqlRenameObjectAndModels(query_, object_->cObjectID, newName,
                                                           host_.ChangeUserName(), host_.ComputerName(), models);
  if (saved == SqlPropertiesSave::Saved) {
    // The host hears of the renamed models only after the save succeeded, and gets the name with
    // its blanks normalised.
    for (const QString &id : models)
      host_.ModelRenamed(id, StrNormalizeBlanks(newName));
    host_.SetModelModified();
  } else {
    RestoreObject();
    QApplication::restoreOverrideCursor();
    MsgShowInfo(dlgparts::SaveFailureText());
    QApplication::setOverrideCursor(Qt::WaitCursor);
  }
  Finish();
}

void TfrmEditObjName::actCloseExecute()
{
  QApplication::restoreOverrideCursor();
  done(QDialog::Rejected);
}

bool TfrmEditObjName::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == edtName && event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    if (ke->key() == Qt::Key_A && ke->modifiers() == Qt::ControlModifier) {
      edtName->selectAll();
      return true;
    }
  }
  // A double click in the text saves, and returning true keeps the memo from selecting a word.
  if (watched == edtName->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    actSaveExecute();
    return true;
  }
  // Leaving the memo saves, unless the dialog is closing already.
  if (watched == edtName && event->type() == QEvent::FocusOut && isVisible() && !saving_) {
    auto *fe = static_cast<QFocusEvent *>(event);
    // Only Tab, Shift+Tab and the mouse count as leaving. Opening a context menu or switching to
    // another window also takes the focus, but must not save.
    if (fe->reason() == Qt::TabFocusReason || fe->reason() == Qt::BacktabFocusReason ||
        fe->reason() == Qt::MouseFocusReason)
      QMetaObject::invokeMethod(this, &TfrmEditObjName::actSaveExecute, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(watched, event);
}
