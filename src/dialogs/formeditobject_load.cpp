/*
 * Opens an object for editing: PrepareForObject checks the connection, reads the definition row
 * into snapshot_, keeps the object's starting values in controlAtOpen_, then sets up and fills the
 * controls for the object's type and the user's rights. The columnControls_ map ties database
 * columns to widgets; ControlText and SetControlText go through it, so the save can later compare
 * the fields with snapshot_. FormActivate completes the dialog when it is shown, with the name
 * position, the focus and the log page. RestoreControl puts the captured values back on the object
 * when a save fails or is declined.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

#include "adoquery.h"
#include "comtobj.h"
#include "currency.h"
#include "formeditobject.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions_lookups.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_text.h"
#include "dialogparts_p.h"

namespace {

// The total of amount texts ("." or "," as separator; what does not read
// as a number counts 0 here: the save refuses it).
Currency SumOf(std::initializer_list<const QLineEdit *> edits)
{
  // The raw integers are added, so the sum has no binary rounding: "1,5" becomes "1.5" before
  // parsing, and together with "2.25" it gives 3.75.
  std::int64_t sum = 0;
  for (const QLineEdit *e : edits) {
    QString t = e->text().trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    if (const auto c = Currency::Parse(t, u"."))
      sum += c->Raw();
  }
  return Currency::FromRaw(sum);
}

}  // namespace

// Tries the widget kinds in turn. A column without an entry in the map gives a null pointer, which
// fails the three casts and ends in an empty string, so an unmapped column looks the same as an
// empty field.
QString TfrmEditObject::ControlText(const QString &column) const
{
  QWidget *w = columnControls_.value(column);
  if (auto *m = qobject_cast<QPlainTextEdit *>(w))
    return m->toPlainText();
  if (auto *e = qobject_cast<QLineEdit *>(w))
    return e->text();
  if (auto *l = qobject_cast<QLabel *>(w))
    return l->text();
  return QString();
}

void TfrmEditObject::SetControlText(const QString &column, const QString &text)
{
  QWidget *w = columnControls_.value(column);
  if (auto *m = qobject_cast<QPlainTextEdit *>(w))
    m->setPlainText(text);
  else if (auto *e = qobject_cast<QLineEdit *>(w)) {
    // A stored value longer than the typing limit is shown whole, so that
    // an untouched field is not saved cut.
    if (text.size() > e->maxLength())
      e->setMaxLength(int(text.size()));
    e->setText(text);
  } else if (auto *l = qobject_cast<QLabel *>(w))
    l->setText(text);
}

// Returns true when the dialog is ready to be shown. On false it must not be used for this object,
// although host_, object_ and other members may already have been set, because the row is read
// after they are assigned.
bool TfrmEditObject::PrepareForObject(comTObj *object, bool editable, kEditObjectHost *host)
{
  occurrenceChanged_ = false;
  if (!object || !host || !query_ || !methodology_)
    return false;
  host_ = host;
  try {
    if (!host_->CheckConnection(true))
      return false;
    dlgparts::WaitCursor wait;
    FillFontNames();
    SetBorderLineCaptions();
    object_ = object;
    loadedObjectId_ = object->cObjectID;
    canCreateDefinition_ = methodology_->CanCreateObjectDef(host_->ModelType(), object->cObjectType);
    editable_ = editable;
    isSwimlane_ = kClassMethodology::IsSwimlaneType(object->cObjOccType);
    // LoadObjectRow reads loadedObjectId_ and object_, so both are set before this call.
    if (!LoadObjectRow())
      return false;
    // The stored name replaces the one on the control before CaptureControl runs, so a later
    // RestoreControl brings back the database name.
    object->cName = snapshot_.Value(QStringLiteral("Name"));
    CaptureControl();
    actSave->setEnabled(editable_);
    namePositionAtOpen_ = object->cNamePosition;
    imageChanged_ = false;
    pnlImage->setVisible(object->cCanHaveImageBack);
    const bool pictures = editable_ && object->cCanHaveImageBack;
    actImageChange->setEnabled(pictures);
    actImageClear->setEnabled(pictures);
    actImageChange->setVisible(pictures);
    actImageClear->setVisible(pictures);
    initialObjectType_ = chosenObjectType_ = object->cObjectType;
    initialOccType_ = chosenOccType_ = object->cObjOccType;
    const bool definition = editable_ && canCreateDefinition_;
    FillTypeCombo(*object, definition);
    cboSubtype->setEnabled(definition);
    cboStatus->setEnabled(definition);
    // The order of these four calls matters. ShowPagesForType shows both free pages, and
    // LoadCustomPropertyLabels then hides them again if they have no labelled property.
    // FillControls comes last because it looks at which of the edit or the combo is hidden to
    // decide where a custom value goes.
    ShowPagesForType(object->cObjectType);
    ShowFieldsForType(object->cObjectType);
    LoadCustomPropertyLabels(object->cObjectType);
    FillControls();

    pagEdition->setTabEnabled(0, editable_);
    if (editable_) {
      for (QWidget *w : std::initializer_list<QWidget *>{edtName, edtIdentifier, edtDescription, edtPersonResponsible})
        w->setEnabled(canCreateDefinition_);
      // Pictures belong to the definition, so beyond an editable dialog and a type that can have
      // one, the right to create definitions is needed too.
      actImageChange->setEnabled(canCreateDefinition_ && pictures);
      actImageClear->setEnabled(canCreateDefinition_ && pictures);
      pnlNamePosition->setEnabled(true);
      actChangeColorObject->setEnabled(true);
      actDefaultColor->setEnabled(true);
      // Runs after ShowFieldsForType, which has already set these fields by type. Objects of type
      // 80 keep their size fields locked; the height and the lane head follow the width.
      edtWidth->setEnabled(object->cObjectType != 80);
      edtHeight->setEnabled(edtWidth->isEnabled());
      edtLaneHead->setEnabled(edtWidth->isEnabled());
    }
    // Without the right to create definitions these pages are locked, while the format page needs
    // just editable_: the look belongs to the single occurrence and not to the shared definition.
    for (QWidget *page : {tasIndicators, tasTimes, tasCosts, tasLinks, tasFreeText, tasFreeValue})
      pagEdition->setTabEnabled(pagEdition->indexOf(page), definition);
    pagEdition->setTabEnabled(pagEdition->indexOf(tasFormat), editable_);

    edtLaneHead->setVisible(editable_ && isSwimlane_);
    const bool horizontal = kClassMethodology::IsHorizontalSwimlaneType(object->cObjOccType);
    imgHorzLaneHead->setVisible(isSwimlane_ && horizontal);
    imgVertLaneHead->setVisible(isSwimlane_ && !horizontal);
    // isHidden() is asked instead of isVisible() because the dialog is not on screen yet, and
    // isVisible() would be false for a child whose parent is not shown.
    shpColorHead->setVisible(!edtLaneHead->isHidden());
    actChangeColorHead->setVisible(!edtLaneHead->isHidden());
    btnChangeColorHead->setVisible(!edtLaneHead->isHidden());

    ckbDisplayName->setVisible(object->cCanHaveImageBack);
    ckbDisplayName->setChecked(object->cDisplayName);
    ckbDisplayName->setEnabled(editable_);
    UpdateImageArea();
    return true;
  } catch (...) {
    return false;
  }
}

// Reads the definition and keeps it in snapshot_, the state against which the save finds its
// changes. The log names used here must be present in logFields_, as the result of the lookup is
// used without a test.
bool TfrmEditObject::LoadObjectRow()
{
  kObjectDefinitionRow row;
  if (!ReadObjectDefinition(*query_, loadedObjectId_, row))
    return false;
  snapshot_ = row;
  logFields_.value(QStringLiteral("edtCreationUser"))->setText(row.Value(QStringLiteral("CreationUser")));
  logFields_.value(QStringLiteral("edtCreationMachine"))->setText(row.Value(QStringLiteral("CreationMachine")));
  logFields_.value(QStringLiteral("edtLastChangeUser"))->setText(row.Value(QStringLiteral("LastChangeUser")));
  logFields_.value(QStringLiteral("edtLastChangeMachine"))->setText(row.Value(QStringLiteral("LastChangeMachine")));
  logFields_.value(QStringLiteral("edtCreationDate"))->setText(FormatLogDate(row.CreationDate));
  logFields_.value(QStringLiteral("edtLastChangeDate"))->setText(FormatLogDate(row.LastChangeDate));
  LoadImage(loadedObjectId_);
  // An index outside the combo falls back to entry 0: with five entries, a stored 3 is selected,
  // while 5 or -1 selects 0.
  cboStatus->setCurrentIndex(row.Status > 0 && row.Status < cboStatus->count() ? row.Status : 0);
  cboSubtype->setVisible(HasTaskSubtype(object_->cObjectType));
  lblSubtype->setVisible(!cboSubtype->isHidden());
  cboSubtype->setCurrentIndex(row.Subtype > 0 && row.Subtype < cboSubtype->count() ? row.Subtype : 0);
  return true;
}

void TfrmEditObject::FillControls()
{
  // Columns without a control are passed over, so the three lists may name more columns than the
  // dialog shows.
  for (const QStringList *columns : {&ObjectDefinitionTextColumns(), &ObjectDefinitionWholeColumns(),
                                     &ObjectDefinitionAmountColumns()})
    for (const QString &c : *columns)
      if (columnControls_.contains(c))
        SetControlText(c, snapshot_.Value(c));
  for (int i = 0; i < 30; ++i) {
    ShowCustomTextValue(snapshot_.Value(customTextColumns_[i]), customTextMemos_[i], customTextCombos_[i]);
    ShowCustomNumberValue(snapshot_.Value(customValueColumns_[i]), customValueEdits_[i], customValueCombos_[i]);
  }
  // The size at opening is kept so that the save can tell whether the user typed another one
  // before it shows the best practice message.
  loadedWidth_ = object_->cMetaWidth;
  loadedHeight_ = object_->cMetaHeight;
  edtWidth->setText(QString::number(loadedWidth_));
  edtHeight->setText(QString::number(loadedHeight_));
  edtLaneHead->setText(isSwimlane_ ? QString::number(object_->cMetaLane) : QStringLiteral("0"));
  SetSwatch(shpColorObject, object_->cColor);
  SetSwatch(shpColorHead, object_->cHeadColor);
  SetSwatch(shpColorBorder, object_->cBorderColor);
  SetSwatch(shpColorFont, object_->cFontColor);
  SelectBorderLine(object_->cBorderLine);
  SelectBorderWidth(object_->cBorderSize);
  ckbBorderShadow->setChecked(object_->cBorderShadow);
  ckbBorderFuzzy->setChecked(object_->cBorderFuzzy);
  SelectFontName(object_->cFontName);
  SelectFontSize(object_->cFontSize);
  ckbFontBold->setChecked(object_->cFontBold);
  ckbFontItalic->setChecked(object_->cFontItalic);
  ckbDisplayName->setChecked(object_->cDisplayName);
  edtZOrder->setText(QString::number(object_->cZOrder));
  for (QToolButton *b : btnLink)
    b->setEnabled(actSave->isEnabled());
  // The totals are worked out last, from the parts now in the fields, and replace whatever was in
  // the total fields.
  actCalcTotalTimeExecute();
  actCalcTotalCostExecute();
}

void TfrmEditObject::actCalcTotalTimeExecute()
{
  const Currency total = SumOf({edtTimeWait, edtTimeOrientation, edtTimeProcessing});
  // A sum of zero is shown as an empty field, so "no parts entered" and "parts that add up to 0"
  // look alike, and the save treats both as no value.
  txtTimeThroughput->setText(total.Raw() == 0 ? QString() : total.ToText(u"."));
}

void TfrmEditObject::actCalcTotalCostExecute()
{
  const Currency total = SumOf({edtCosts[0], edtCosts[1], edtCosts[2], edtCosts[3], edtCosts[4], edtCosts[5],
                                edtCosts[6], edtCosts[7]});
  txtCostTotal->setText(total.Raw() == 0 ? QString() : total.ToText(u"."));
}

void TfrmEditObject::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
}

// Runs on each show event, after PrepareForObject has set object_ and host_; without them it does
// nothing.
void TfrmEditObject::FormActivate()
{
  if (!object_ || !host_)
    return;
  dlgparts::WaitCursor wait;
  if (!pnlNamePosition->isHidden()) {
    // The same coding is used when saving: 0 left, 1 right, 2 top, and 3 for bottom, which also
    // takes the values outside this range.
    switch (namePositionAtOpen_) {
      case 0: rdbLeft->setChecked(true); break;
      case 1: rdbRight->setChecked(true); break;
      case 2: rdbTop->setChecked(true); break;
      default: rdbBottom->setChecked(true); break;
    }
  }
  pagEdition->setCurrentIndex(0);
  pagFreeText->setCurrentIndex(0);
  pagFreeValue->setCurrentIndex(0);
  if (editable_ && edtName->isEnabled()) {
    edtName->setFocus();
    edtName->selectAll();
  }
  auto set = [this](const char *name, const QString &text) { logFields_.value(QLatin1String(name))->setText(text); };
  set("edtDatabaseGuid", host_->ProjectId());
  set("edtGroupGuid", host_->GroupId());
  set("edtModelGuid", host_->ModelId());
  set("edtObjDefGuid", object_->cObjectID);
  set("edtObjOccGuid", object_->cObjectOccID);
  // The model type is queried just when an identifier is set; otherwise both fields are cleared,
  // so nothing stays from an object shown before.
  const bool child = !StrIsUnset(object_->cChildModelID);
  set("edtModChildGuid", child ? object_->cChildModelID : QString());
  set("edtModChildType", child ? QString::number(SqlGetModelType(*query_, object_->cChildModelID)) : QString());
  const bool alloc = !StrIsUnset(object_->cAllocModelID);
  set("edtModAllocGuid", alloc ? object_->cAllocModelID : QString());
  set("edtModAllocType", alloc ? QString::number(SqlGetModelType(*query_, object_->cAllocModelID)) : QString());
  // Left and Top are in zoomed units, so they are brought back to 100 percent: 300 at a zoom of
  // 150 gives 200. A zoom of zero or less counts as 100, which also keeps the division valid.
  const int zoom = host_->ZoomPercent() > 0 ? host_->ZoomPercent() : 100;
  set("edtObjOccLeft", QString::number(object_->Left * 100 / zoom));
  set("edtObjOccTop", QString::number(object_->Top * 100 / zoom));
  set("edtModelType", QString::number(host_->ModelType()));
  set("edtObjDefType", QString::number(object_->cObjectType));
  set("edtObjOccType", QString::number(object_->cObjOccType));
  UpdateImageArea();
}

// Accepts a date value or a text. A missing value is shown as the current time, and a text that
// does not fit the pattern gets a second try through VariantToDateTime.
QString TfrmEditObject::FormatLogDate(const QVariant &value) const
{
  QDateTime when;
  if (value.isNull() || !value.isValid())
    when = QDateTime::currentDateTime();
  else if (value.typeId() == QMetaType::QDateTime)
    when = value.toDateTime();
  else
    when = QDateTime::fromString(value.toString().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  if (!when.isValid())
    when = VariantToDateTime(value);
  QString text = FormatDateTime(QStringLiteral("c"), when);
  if (text.isEmpty())
    text = FormatDateTime(DateTimeGetDisplayFormat(), when);
  return text;
}

// Keeps the fields that a save can alter before the database has accepted it. The look is not
// kept, because ApplyToOccurrence changes it on the control just after a successful write.
void TfrmEditObject::CaptureControl()
{
  controlAtOpen_.objectId = object_->cObjectID;
  controlAtOpen_.name = object_->cName;
  controlAtOpen_.identifier = object_->cIdentifier;
  controlAtOpen_.description = object_->cDescription;
  controlAtOpen_.hint = object_->cHint;
  controlAtOpen_.link1 = object_->cLink1;
  controlAtOpen_.link2 = object_->cLink2;
  controlAtOpen_.link3 = object_->cLink3;
  controlAtOpen_.objectType = object_->cObjectType;
  controlAtOpen_.occType = object_->cObjOccType;
}

// Counterpart of CaptureControl, called on the ways out of a save that wrote nothing. The icon is
// assigned again just when the type pair really differs.
void TfrmEditObject::RestoreControl()
{
  if (object_->cObjectType != controlAtOpen_.objectType || object_->cObjOccType != controlAtOpen_.occType) {
    // Types back without the type's defaults: the look stays as loaded.
    object_->cObjectType = controlAtOpen_.objectType;
    object_->cObjOccType = controlAtOpen_.occType;
    host_->AssignTypeIcon(*object_);
  }
  object_->cObjectID = controlAtOpen_.objectId;
  object_->cName = controlAtOpen_.name;
  object_->cIdentifier = controlAtOpen_.identifier;
  object_->cDescription = controlAtOpen_.description;
  object_->FcSetHint(controlAtOpen_.hint);
  // Set once more after FcSetHint, so that cHint holds exactly the captured text whatever the
  // setter makes of it.
  object_->cHint = controlAtOpen_.hint;
  object_->cLink1 = controlAtOpen_.link1;
  object_->cLink2 = controlAtOpen_.link2;
  object_->cLink3 = controlAtOpen_.link3;
}
