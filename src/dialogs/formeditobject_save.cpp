/*
 * Checks the dialog's input and writes the changes to the database, then to the object on the
 * diagram and its sibling occurrences. actSaveExecute drives it: ValidateInputs first, then
 * BuildSetList, which compares the fields with snapshot_ and yields the changed definition
 * columns. If just the look may differ, one occurrence update is enough; otherwise the type, the
 * definition, the picture and the look go into one transaction. ApplyToOccurrence runs twice,
 * first to write the look and then to change the control, because its comparison needs the
 * control's old values. UpdateOtherOccurrences comes last and copies from the finished control.
 */
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSet>
#include <QTabWidget>
#include <optional>

#include "adoquery.h"
#include "comtobj.h"
#include "currency.h"
#include "formeditobject.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions_merge.h"
#include "kdbmidas_functions_objects.h"
#include "kzorv_functions.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_geometry.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"
#include "dialogparts_p.h"

namespace {

// An amount as typed: "." or "," as decimal separator.
std::optional<Currency> ReadAmount(const QString &text)
{
  // An empty or unreadable text has no usable amount, so the callers test for an empty field
  // before they treat a failed read as an error.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  return Currency::Parse(t, u".");
}

// A whole number of the 32-bit range, digits only.
std::optional<qint64> ReadWhole(const QString &text)
{
  const QString t = text.trimmed();
  // The length is limited before the conversion, so the 64-bit number cannot overflow. Ten digits
  // are still too wide a limit: 2147483648 passes here and is refused by the range test below. A
  // sign or a separator is refused by the digit test.
  if (t.isEmpty() || t.size() > 10)
    return std::nullopt;
  for (QChar c : t)
    if (c < u'0' || c > u'9')
      return std::nullopt;
  const qint64 v = t.toLongLong();
  if (v > 2147483647LL)
    return std::nullopt;
  return v;
}

bool IsHintModelType(std::uint8_t m) { return m == 10 || m == 20 || m == 150 || (m >= 231 && m <= 236); }

// The hint of an object made from its description.
QString ObjectHintText(const kClassMethodology &methodology, const QString &description, std::uint8_t occType)
{
  // Types 80 and 81 use their type name as the hint. For the others, a description of 1200
  // characters gives the first 1000 followed by "...", while one of exactly 1000 stays whole.
  QString hint;
  if (occType == 80 || occType == 81)
    hint = methodology.GetObjectTypeName(occType, false);
  else
    hint = description.size() > 1000 ? description.left(1000) + QStringLiteral("...") : description;
  hint.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return hint;
}

}  // namespace

// True means the caller can go on with name, which may have been changed. The reuse of an existing
// object is reported by a new object.cObjectID, so the caller has to compare that with the old
// one. False means the user cancelled or an exception occurred. The type is read from
// object.cObjectType.
bool EditObjectMakeNameUnique(kAdoQuery &query, const kClassMethodology &methodology, const QString &projectId,
                              QString &name, comTObj &object, bool ask)
{
  try {
    name = name.trimmed();
    // The default name may occur many times, and so may names of types for which the methodology
    // asks no uniqueness.
    if (StrNormalizeBlanks(name) == StrNormalizeBlanks(object.cDefaultName) ||
        !methodology.GetObjectTypeNameUniqueness(object.cObjectType))
      return true;
    // An earlier counter is taken off first, so "Pedido #02" is compared as "Pedido" and does not
    // grow into "Pedido #02 #01".
    const int mark = name.indexOf(QStringLiteral(" #"));
    if (mark > 0)
      name = name.left(mark).trimmed();
    // Looks at the other objects of the same type in the whole project. If the query cannot be
    // opened, the name is accepted as it is.
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT Name, ObjectID FROM dbObject WHERE ObjectID <> ? AND ObjectType = ? AND "
                                     "GroupID IN (SELECT DISTINCT GroupID FROM dbGroup WHERE DatabaseID = ?)"),
                      {object.cObjectID, int(object.cObjectType), projectId}))
      return true;
    // The rows are read into two lists that share their index, so a matching name leads to its
    // identifier after the query has been read through.
    QStringList names, ids;
    for (; !query.Eof(); query.Next()) {
      names << query.Field(0).toString();
      ids << query.Field(1).toString();
    }
    const QString key = StrMakeCompareKey(name);
    for (int i = 0; i < names.size(); ++i) {
      if (StrMakeCompareKey(names[i]) != key)
        continue;
      // The answers are 0 for reusing the existing object, 1 for a numbered name and 2 for cancel.
      // Without a question, as when ask is false or the object has a child model, 1 applies and
      // the name gets a number.
      int answer = 1;
      if (ask && StrIsUnset(object.cChildModelID))
        answer = MsgAskYesNoCancel(QStringLiteral(
            " CONFIRMAÇÃO DO SISTEMA \r\n \r\n O sistema detectou que já existe \r\n \r\n objeto utilizando o nome "
            "digitado. \r\n \r\n Criar nova ocorrência do objeto existente ? "));
      if (answer == 0) {
        // The stored spelling is taken over, since the keys may match although the texts differ.
        name = names[i];
        object.cObjectID = ids[i];
        return true;
      }
      if (answer == 2) {
        name = object.cName;
        return false;
      }
      QSet<QString> keys;
      for (const QString &n : names)
        keys.insert(StrMakeCompareKey(n));
      // Lists grow: the counter runs until a free name is found.
      for (int n = 1;; ++n) {
        // Two digits at least, filled with zero: if "Pedido" and "Pedido #01" exist, the result is
        // "Pedido #02", and after 99 comes 100. The set of keys is finite, so the loop ends.
        const QString candidate = names[i] + QStringLiteral(" #") + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!keys.contains(StrMakeCompareKey(candidate))) {
          name = candidate;
          return true;
        }
      }
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Returns false at the first bad field, after a warning, and changes nothing but the focus and the
// page. The three results are the snapped sizes, which the caller copies into members once the
// whole check has passed.
bool TfrmEditObject::ValidateInputs(int &newWidth, int &newHeight, int &newLaneHead)
{
  auto refuse = [this](QLineEdit *field, const QString &text) {
    MsgShowWarning(text);
    // Climbs from the field through its parents until one of them is a page of pagEdition, because
    // the focus can only be seen on the page that is in front.
    for (QWidget *p = field; p; p = p->parentWidget()) {
      const int page = pagEdition->indexOf(p);
      if (page >= 0) {
        pagEdition->setCurrentIndex(page);
        break;
      }
    }
    EditFocusAtEnd(field);
    return false;
  };
  auto size = [&](QLineEdit *field, const QString &message, int &value) {
    const auto typed = ReadWhole(field->text());
    if (!typed)
      return refuse(field, message);
    // The limits apply to the snapped value and not to the typed one, since the snapped one is
    // what the object gets.
    value = MathSnapToStep(int(*typed), 16);
    if (value < 16)
      return refuse(field, message + QStringLiteral("\r\n\r\n< 16"));
    if (value > 30000)
      return refuse(field, message + QStringLiteral("\r\n\r\n> 30000"));
    return true;
  };
  if (!size(edtWidth, MsgInvalidWidth, newWidth) || !size(edtHeight, MsgInvalidHeight, newHeight))
    return false;
  newLaneHead = 0;
  // A hidden lane head field is not checked and gives 0.
  if (!edtLaneHead->isHidden()) {
    const auto typed = ReadWhole(edtLaneHead->text());
    if (!typed)
      return refuse(edtLaneHead, MsgInvalidLaneHead);
    newLaneHead = MathSnapToStep(int(*typed), 16);
    const std::uint8_t occ = chosenOccType_;
    // The head may take up at most three quarters of the lane, written without a division: at a
    // width of 320, a head of 240 passes because 960 is not above 960, while 256 is refused with
    // 1024. A horizontal lane is measured by its width, a vertical one by its height, according to
    // the chosen type and not the loaded one.
    if (newLaneHead < 8 ||
        (kClassMethodology::IsHorizontalSwimlaneType(occ) && newLaneHead * 4 > newWidth * 3) ||
        (kClassMethodology::IsVerticalSwimlaneType(occ) && newLaneHead * 4 > newHeight * 3))
      return refuse(edtLaneHead, MsgInvalidLaneHead);
  }
  // Numbers pasted or dropped past the key filters are refused here,
  // before anything is written.
  for (const QString &c : ObjectDefinitionWholeColumns()) {
    // A column whose control is missing or is no line edit gives a null pointer and is passed
    // over. An empty field is valid, as it stands for no value.
    auto *e = qobject_cast<QLineEdit *>(columnControls_.value(c));
    if (e && !e->text().trimmed().isEmpty() && !ReadWhole(e->text()))
      return refuse(e, MsgInvalidNumber + QStringLiteral("\r\n\r\n") + e->text().left(40));
  }
  for (const QString &c : ObjectDefinitionAmountColumns()) {
    auto *e = qobject_cast<QLineEdit *>(columnControls_.value(c));
    if (e && !e->text().trimmed().isEmpty() && !ReadAmount(e->text()))
      return refuse(e, MsgInvalidNumber + QStringLiteral("\r\n\r\n") + e->text().left(40));
  }
  for (int i = 0; i < 30; ++i) {
    QLineEdit *e = customValueEdits_[i];
    QComboBox *combo = customValueCombos_[i];
    if (!e->isHidden() && !e->text().trimmed().isEmpty() && !ReadAmount(e->text()))
      return refuse(e, MsgInvalidNumber + QStringLiteral("\r\n\r\n") + lblFreeValue[i]->text());
    // A combo is checked when it is the visible one of the pair. It gets its own warning because
    // refuse works on a line edit.
    if (e->isHidden() && !combo->isHidden() && !combo->currentText().trimmed().isEmpty() &&
        !ReadAmount(combo->currentText())) {
      MsgShowWarning(MsgInvalidNumber + QStringLiteral("\r\n\r\n") + lblFreeValue[i]->text());
      return false;
    }
  }
  return true;
}

// Appends the column if it has changed and tells whether it did. An emptied field is written as
// NULL, not as an empty text or a zero.
bool TfrmEditObject::AddSetEntry(SqlColumnValues &list, const QString &column, const QString &oldText,
                                 const QString &newText, bool numeric)
{
  const QString now = newText.trimmed();
  if (numeric) {
    const QString was = oldText.trimmed();
    if (was.isEmpty() && now.isEmpty())
      return false;
    const auto a = ReadAmount(was), b = ReadAmount(now);
    // Numbers are compared by value, so a stored "1.50" and a typed "1,5" are no change. If one
    // side is empty or unreadable, the column counts as changed.
    if (!was.isEmpty() && !now.isEmpty() && a && b && *a == *b)
      return false;
    if (now.isEmpty()) {
      list.append({column, QVariant()});
    } else if (ObjectDefinitionWholeColumns().contains(column) || column == QLatin1String("Status") ||
               column == QLatin1String("Subtype")) {
      // Whole columns, Status and Subtype are passed as integers; the remaining numeric ones go
      // below as text with a point, whichever separator was typed.
      list.append({column, ReadWhole(now).value_or(0)});
    } else {
      list.append({column, b ? b->ToText(u".") : now});
    }
    return true;
  }
  if (oldText == now)
    return false;
  list.append({column, now.isEmpty() ? QVariant() : QVariant(now)});
  return true;
}

// Collects the definition columns that differ from snapshot_. A column added to the lists below
// needs a control in columnControls_: ControlText returns an empty text for an unknown one, and a
// stored value would then be set to NULL.
SqlColumnValues TfrmEditObject::BuildSetList()
{
  // The totals are refreshed first because they are compared like typed fields near the end, and a
  // part may have changed since they were last worked out.
  actCalcTotalTimeExecute();
  actCalcTotalCostExecute();
  SqlColumnValues list;
  // Name is left out on purpose: it still has to pass the uniqueness rule, and actSaveExecute puts
  // it in front of the list afterwards.
  QStringList texts{QStringLiteral("Identifier"), QStringLiteral("Description"), QStringLiteral("Link1"),
                    QStringLiteral("Link2"),      QStringLiteral("Link3"),       QStringLiteral("PersonResponsible")};
  for (int i = 1; i <= 3; ++i)
    texts << QStringLiteral("Link%1Title").arg(i);
  for (int i = 1; i <= 3; ++i)
    texts << QStringLiteral("Link%1Parameter").arg(i);
  texts << QStringLiteral("ExternSystem") << QStringLiteral("LNCTitle") << QStringLiteral("Release")
        << QStringLiteral("Keyword");
  for (int i = 1; i <= 4; ++i)
    texts << QStringLiteral("Bench%1Unit").arg(i);
  for (int i = 1; i <= 4; ++i)
    texts << QStringLiteral("Bench%1Desc").arg(i);
  for (const QString &c : texts)
    AddSetEntry(list, c, snapshot_.Value(c), ControlText(c), false);
  for (int i = 0; i < 30; ++i) {
    // The visible one of edit and combo holds the value. If both are hidden the property is not in
    // use for this type and its stored value stays as it is.
    if (!customTextMemos_[i]->isHidden())
      AddSetEntry(list, customTextColumns_[i], snapshot_.Value(customTextColumns_[i]), customTextMemos_[i]->text(), false);
    else if (!customTextCombos_[i]->isHidden())
      AddSetEntry(list, customTextColumns_[i], snapshot_.Value(customTextColumns_[i]),
                  customTextCombos_[i]->currentText(), false);
  }
  QStringList numbers = ObjectDefinitionWholeColumns();
  for (int i = 1; i <= 4; ++i)
    numbers << QStringLiteral("Bench%1Value").arg(i);
  numbers << QStringLiteral("TimeWait") << QStringLiteral("TimeOrientation") << QStringLiteral("TimeProcessing")
          << QStringLiteral("CostMaterial") << QStringLiteral("CostPersonnel") << QStringLiteral("CostOperating")
          << QStringLiteral("CostEnergy") << QStringLiteral("CostOverhead") << QStringLiteral("CostMaintenance")
          << QStringLiteral("CostFinancial") << QStringLiteral("CostOthers");
  for (const QString &c : numbers)
    AddSetEntry(list, c, snapshot_.Value(c), ControlText(c), true);
  for (int i = 0; i < 30; ++i) {
    if (!customValueEdits_[i]->isHidden())
      AddSetEntry(list, customValueColumns_[i], snapshot_.Value(customValueColumns_[i]), customValueEdits_[i]->text(), true);
    else if (!customValueCombos_[i]->isHidden())
      AddSetEntry(list, customValueColumns_[i], snapshot_.Value(customValueColumns_[i]),
                  customValueCombos_[i]->currentText(), true);
  }
  AddSetEntry(list, QStringLiteral("TimeThroughput"), snapshot_.Value(QStringLiteral("TimeThroughput")),
              txtTimeThroughput->text(), true);
  AddSetEntry(list, QStringLiteral("CostTotal"), snapshot_.Value(QStringLiteral("CostTotal")), txtCostTotal->text(), true);
  // A combo without a selection has index -1, which counts as 0 here and in ApplyToOccurrence, so
  // both agree on what has changed.
  if (std::max(cboStatus->currentIndex(), 0) != snapshot_.Status)
    AddSetEntry(list, QStringLiteral("Status"), QString::number(snapshot_.Status), GetStatusCode(), true);
  if (!cboSubtype->isHidden() && std::max(cboSubtype->currentIndex(), 0) != snapshot_.Subtype)
    AddSetEntry(list, QStringLiteral("Subtype"), QString::number(snapshot_.Subtype), GetSubtypeCode(), true);
  return list;
}

// The look of the dialog compared with the control: the changed dbObjectOcc
// columns, and whether anything of the occurrence changes at all.
bool TfrmEditObject::ApplyToOccurrence(bool write)
{
  comTObj &o = *object_;
  bool changed = false;
  const bool lane = kClassMethodology::IsSwimlaneType(chosenOccType_);
  // The size is not among the columns written here. It reaches the control through cResize and
  // makes the occurrence count as changed.
  const bool resize = o.cMetaWidth != newWidth_ || o.cMetaHeight != newHeight_ || (lane && o.cMetaLane != newLaneHead_);
  SqlColumnValues list;
  auto entry = [&](const char *column, const QVariant &value, bool differs) {
    if (differs) {
      list.append({QLatin1String(column), value});
      changed = true;
    }
  };
  const int color = SwatchColor(shpColorObject), head = SwatchColor(shpColorHead), border = SwatchColor(shpColorBorder),
            font = SwatchColor(shpColorFont);
  entry("Color", color, color != o.cColor);
  entry("ColorLaneHead", head, head != o.cHeadColor);
  entry("BorderLine", GetBorderLine(), GetBorderLine() != o.cBorderLine);
  entry("BorderSize", GetBorderWidth(), GetBorderWidth() != o.cBorderSize);
  entry("BorderColor", border, border != o.cBorderColor);
  entry("BorderStyle", EncodeBorderStyle(ckbBorderShadow->isChecked(), ckbBorderFuzzy->isChecked()),
        ckbBorderShadow->isChecked() != o.cBorderShadow || ckbBorderFuzzy->isChecked() != o.cBorderFuzzy);
  entry("FontName", GetFontName(), GetFontName() != o.cFontName);
  entry("FontSize", GetFontSize(), GetFontSize() != o.cFontSize);
  entry("FontColor", font, font != o.cFontColor);
  entry("FontStyle", EncodeFontStyle(ckbFontBold->isChecked(), ckbFontItalic->isChecked()),
        ckbFontBold->isChecked() != o.cFontBold || ckbFontItalic->isChecked() != o.cFontItalic);
  const bool displayChanged = ckbDisplayName->isChecked() != o.cDisplayName;
  // The column holds the opposite of the check box: a checked "display name" is stored as 0.
  if (displayChanged && !ckbDisplayName->isHidden() && ckbDisplayName->isEnabled())
    list.append({QStringLiteral("FlagHideName"), ckbDisplayName->isChecked() ? 0 : 1});
  int position = o.cNamePosition;
  // If the panel is hidden the type has no choice of position, and the present one is kept.
  if (!pnlNamePosition->isHidden())
    position = rdbLeft->isChecked() ? 0 : rdbRight->isChecked() ? 1 : rdbTop->isChecked() ? 2 : 3;
  entry("NamePosition", position, position != int(o.cNamePosition));
  if (write) {
    // An empty list sends no statement and counts as success; a negative result is a failure,
    // which makes the surrounding transaction fail as well.
    if (!list.isEmpty() && SqlUpdateObjectOccFormat(*query_, o.cObjectOccID, list) < 0)
      return false;
    return true;
  }
  // Now the control follows the dialog.
  if (resize) {
    o.cResize(newWidth_, newHeight_, lane ? newLaneHead_ : 112);
    changed = true;
  }
  o.cColor = color;
  o.cHeadColor = head;
  o.cBorderLine = GetBorderLine();
  o.cBorderSize = GetBorderWidth();
  o.FSetcBorderColor(border);
  o.cBorderShadow = ckbBorderShadow->isChecked();
  o.cBorderFuzzy = ckbBorderFuzzy->isChecked();
  o.FSetcFontName(GetFontName());
  o.cFontSize = GetFontSize();
  o.cFontColor = font;
  o.cFontBold = ckbFontBold->isChecked();
  o.cFontItalic = ckbFontItalic->isChecked();
  if (displayChanged) {
    o.cDisplayName = ckbDisplayName->isChecked();
    changed = true;
  }
  o.FSetcNamePosition(position);
  if (o.cObjectType == 80)
    o.cFlagResizeObjText = true;
  if (std::max(cboStatus->currentIndex(), 0) != snapshot_.Status) {
    o.cIndexIconStatus = std::max(cboStatus->currentIndex(), 0);
    host_->AssignStatusIcon(o, o.cIndexIconStatus);
    changed = true;
  }
  if (!cboSubtype->isHidden() && std::max(cboSubtype->currentIndex(), 0) != snapshot_.Subtype) {
    o.cSubtype = std::max(cboSubtype->currentIndex(), 0);
    changed = true;
  }
  // Assigned, not added to: UpdateOtherOccurrences has to run after this, since it can raise the
  // flag but does not clear it.
  occurrenceChanged_ = changed;
  return true;
}

// Brings the other occurrences of the same definition in the open windows into line. It copies
// from object_, so it must run after the control has taken its final values.
void TfrmEditObject::UpdateOtherOccurrences()
{
  comTObj &o = *object_;
  for (comTObj *other : host_->WindowObjects()) {
    // An occurrence still showing the type from before the save is included as well, since it has
    // to follow the type change. One drawn with some other occurrence type is left alone.
    if (other == object_ || other->cObjectID != o.cObjectID || other->cObjectOccID == o.cObjectOccID ||
        (other->cObjOccType != o.cObjOccType && other->cObjOccType != initialOccType_))
      continue;
    if (other->cObjectType != o.cObjectType || other->cObjOccType != o.cObjOccType) {
      // The colour belongs to the single occurrence, so it is held over the type change and put
      // back; the same is done around the resize below.
      const std::int32_t color = other->cColor;
      other->cChangeObjType(o.cObjectType, o.cObjOccType);
      other->cColor = color;
      host_->AssignTypeIcon(*other);
    }
    // Its own size and its own lane head.
    const std::int32_t color = other->cColor;
    other->cResize(other->cMetaWidth, other->cMetaHeight, other->cMetaLane);
    other->cColor = color;
    other->cName = o.cName;
    other->cIdentifier = o.cIdentifier;
    other->cDescription = o.cDescription;
    other->FcSetHint(o.cHint);
    other->cLink1 = o.cLink1;
    other->cLink2 = o.cLink2;
    other->cLink3 = o.cLink3;
    other->FSetcImageBack(picture_);
    other->cIndexIconStatus = o.cIndexIconStatus;
    host_->AssignStatusIcon(*other, o.cIndexIconStatus);
    if (other->cObjectType == 80)
      other->cFlagResizeObjText = true;
    other->cPositionChanged = true;
    occurrenceChanged_ = true;
  }
}

// Used for a finished save and also after a failed or declined one, so the accepted result does
// not tell the caller whether anything was written.
void TfrmEditObject::CloseDialog()
{
  if (object_->cObjectType == 80)
    object_->cFlagResizeObjText = true;
  object_->FSetcSelected(true);
  accept();
}

// The early returns at the top leave the dialog open for another try. Once the input has passed
// the checks, the ways out go through CloseDialog.
void TfrmEditObject::actSaveExecute()
{
  if (!object_ || !host_ || !actSave->isEnabled())
    return;
  occurrenceChanged_ = false;
  const QString snapshotName = snapshot_.Value(QStringLiteral("Name"));
  // An untouched stored name stays whole; a typed one is cut to 220.
  const QString typedName = edtName->toPlainText().trimmed();
  const QString name = typedName == snapshotName ? snapshotName : StrCopyLeftOf(typedName, 221);
  // A lost connection keeps the dialog open with the user's changes.
  if (!host_->CheckConnection(true)) {
    MsgShowWarning(MsgConnectionLost);
    return;
  }
  // An empty name is not saved. The field is filled with the name of the chosen type, and the user
  // has to save again to accept it.
  if (name.isEmpty()) {
    if (edtName->isEnabled()) {
      edtName->setPlainText(methodology_->GetObjectTypeName(chosenObjectType_, false));
      edtName->moveCursor(QTextCursor::End);
      edtName->setFocus();
    }
    return;
  }
  // Everything is checked before anything is written or changed.
  int width = 0, height = 0, laneHead = 0;
  if (!ValidateInputs(width, height, laneHead))
    return;
  newWidth_ = width;
  newHeight_ = height;
  newLaneHead_ = laneHead;
  // Shown once while armed, when the user has typed another size for a swimlane in one of these
  // model types. The save goes on afterwards.
  if (bestPracticeArmed_ && IsHintModelType(host_->ModelType()) && kClassMethodology::IsSwimlaneType(chosenOccType_) &&
      (edtWidth->text().trimmed().toInt() != loadedWidth_ || edtHeight->text().trimmed().toInt() != loadedHeight_)) {
    bestPracticeArmed_ = false;
    MsgShowInfo(BestPracticeTitle + QStringLiteral(" ") + cboType->currentText() + QStringLiteral("\r\n\r\n\r\n\r\n") +
                BestPracticeText + QStringLiteral("."));
  }
  // Must come before BuildSetList, which reads the link fields; otherwise the unprefixed text
  // would be stored.
  for (QLineEdit *link : edtLinkString)
    if (!link->text().isEmpty())
      link->setText(UrlAddHttpPrefix(link->text()));
  SqlColumnValues set = BuildSetList();
  const bool typeChanged = chosenObjectType_ != initialObjectType_ || chosenOccType_ != initialOccType_;

  auto finishOccurrence = [this] {
    // The look alone: one statement, then the control and its siblings.
    if (!ApplyToOccurrence(true)) {
      MsgShowInfo(MsgSaveFailed);
      return;
    }
    ApplyToOccurrence(false);
    UpdateOtherOccurrences();
    if (occurrenceChanged_ || object_->cObjectType == 80) {
      object_->cPositionChanged = true;
      host_->MarkModified();
    }
  };

  // Nothing of the definition has changed, so the question about other occurrences and the
  // definition update are both skipped.
  if (name == snapshotName && set.isEmpty() && !imageChanged_ && !typeChanged) {
    finishOccurrence();
    CloseDialog();
    return;
  }
  dlgparts::WaitCursor wait;
  QString finalName = snapshotName;
  // On a refusal the save does not stop: it goes on with the stored name and the remaining
  // changes.
  if (name != snapshotName) {
    finalName = StrRemoveQuotes(name);
    // The name rule reads the chosen type from the control.
    const std::uint8_t keptType = object_->cObjectType;
    // Lent to the control for this one call and taken back at once, as the type has not been
    // written yet.
    object_->cObjectType = chosenObjectType_;
    const bool named = host_->MakeObjectNameUnique(finalName, *object_, true);
    object_->cObjectType = keptType;
    if (!named)
      finalName = snapshotName;
  }
  // Reuse shows itself as a changed cObjectID. On this path the edits in the dialog are not
  // written: the occurrence takes the definition of the existing object.
  if (object_->cObjectID != loadedObjectId_) {
    // Another object of that name is reused: the occurrence moves to it.
    const QString reused = object_->cObjectID;
    object_->cObjectID = loadedObjectId_;
    if (SqlMoveOccToObject(*query_, reused, object_->cObjectOccID, loadedObjectId_)) {
      // The occurrence keeps its own colour, whatever the loading of the other definition sets.
      const std::int32_t color = object_->cColor;
      object_->cObjectID = reused;
      host_->LoadObjectDefinition(reused, *object_);
      object_->cColor = color;
      host_->MarkModified();
    } else {
      RestoreControl();
      MsgShowInfo(MsgSaveFailed);
    }
    CloseDialog();
    return;
  }
  // Tested a second time because a refused name has fallen back to the stored one, which may leave
  // nothing of the definition to write.
  if (finalName == snapshotName && set.isEmpty() && !imageChanged_ && !typeChanged) {
    finishOccurrence();
    CloseDialog();
    return;
  }
  // The definition is shared, so a change shows in the other occurrences too and needs consent.
  // Declining drops the changes of the look as well.
  if (SqlIsObjectReused(*query_, loadedObjectId_)) {
    const int count = SqlCountObjectOccs(*query_, loadedObjectId_);
    if (!MsgAskYesNo(QStringLiteral(" OBJETO COM MÚLTIPLAS OCORRÊNCIAS \r\n \r\n Alterar propriedades deste objeto "
                                    "implicará \r\n\r\n na alteração de todas suas ocorrências (total de ") +
                         QString::number(count) + QStringLiteral(").\r\n\r\n Confirma a alteração do Objeto?"),
                     0)) {
      RestoreControl();
      CloseDialog();
      return;
    }
  }
  if (finalName != snapshotName) {
    if (chosenObjectType_ != 80 && methodology_->GetObjectTypeNameAutobreak(chosenObjectType_)) {
      // The line breaking works on cName, so the new name is lent to the control and the old one
      // put back: the write can still fail.
      const QString kept = object_->cName;
      object_->cName = finalName;
      object_->cNameAutoBreak();
      finalName = object_->cName;
      object_->cName = kept;
    }
    set.prepend({QStringLiteral("Name"), finalName});
  }
  // One transaction: the type pair, the definition, the picture and the
  // occurrence's look, or nothing.
  const bool written = SqlInTransaction(*query_, [&] {
    if (typeChanged &&
        !SqlWriteObjectTypeChange(*query_, loadedObjectId_,
                                  chosenObjectType_ != initialObjectType_ ? chosenObjectType_ : 0,
                                  chosenOccType_ != initialOccType_ ? chosenOccType_ : 0))
      return false;
    // Exactly one row has to be hit. If the object is gone from the table, the result is not 1 and
    // the transaction fails instead of passing as saved.
    if (SqlUpdateObjectDefinition(*query_, loadedObjectId_, set, host_->ChangeUserName(), host_->MachineName(),
                                  QDateTime::currentDateTime()) != 1)
      return false;
    if (imageChanged_ && !SaveImage(loadedObjectId_))
      return false;
    return ApplyToOccurrence(true);
  });
  if (!written) {
    RestoreControl();
    MsgShowInfo(MsgSaveFailed);
    CloseDialog();
    return;
  }
  // Written: the control takes the new definition.
  if (typeChanged) {
    // The look is the dialog's, not the new type's defaults.
    object_->cChangeObjType(chosenObjectType_, chosenOccType_);
    host_->AssignTypeIcon(*object_);
  }
  object_->cName = finalName;
  // The list holds just the changed columns, so the other fields of the control stay as they are.
  // A NULL arrives here as an empty text.
  for (const auto &[column, value] : set) {
    if (column == QLatin1String("Identifier"))
      object_->cIdentifier = value.toString();
    else if (column == QLatin1String("Description")) {
      // The hint is made from the description and the occurrence type, so both must already be the
      // new ones.
      object_->cDescription = value.toString();
      object_->FcSetHint(ObjectHintText(*methodology_, object_->cDescription, object_->cObjOccType));
    } else if (column == QLatin1String("Link1"))
      object_->cLink1 = value.toString();
    else if (column == QLatin1String("Link2"))
      object_->cLink2 = value.toString();
    else if (column == QLatin1String("Link3"))
      object_->cLink3 = value.toString();
  }
  if (imageChanged_) {
    object_->FSetcImageBack(picture_);
    imageChanged_ = false;
  }
  // Models linked to this object carry its name, so they are renamed with it.
  if (finalName != snapshotName) {
    if (!StrIsUnset(object_->cChildModelID))
      host_->RenameModel(object_->cChildModelID, finalName);
    if (!StrIsUnset(object_->cAllocModelID))
      host_->RenameModel(object_->cAllocModelID, finalName);
  }
  // Follows cChangeObjType, so that the look from the dialog lies over the defaults of the new
  // type.
  ApplyToOccurrence(false);
  UpdateOtherOccurrences();
  if (occurrenceChanged_ || typeChanged || object_->cObjectType == 80)
    object_->cPositionChanged = true;
  host_->MarkModified();
  CloseDialog();
}
