/*
 * Decides which pages and fields an object type gets, and shows the custom properties and the
 * links. EditObjectVisibilityFor turns a type code into a set of flags, which ShowPagesForType and
 * ShowFieldsForType apply to the widgets. LoadCustomPropertyLabels then picks an edit or a combo
 * for each labelled custom property, and from there on the hidden state of the two tells the fill,
 * the checks and the save which one holds the value. It must therefore run before
 * ShowCustomTextValue and ShowCustomNumberValue.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QToolButton>
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QTabWidget>

#include "adoquery.h"
#include "formeditobject.h"
#include "kclassmethodology.h"
#include "kzorv_methodology_types.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"

namespace {

// Both ends belong to the range: In(t, 231, 233) is true for 231, 232 and 233.
bool In(std::uint8_t t, int from, int to) { return t >= from && t <= to; }

bool IsProcessFamily(std::uint8_t t) { return t == 5 || t == 7 || t == 10 || In(t, 231, 233); }
bool IsActivityFamily(std::uint8_t t)
{
  return t == 11 || t == 16 || t == 17 || In(t, 130, 135) || In(t, 190, 197) || In(t, 234, 236);
}
bool IsResourceFamily(std::uint8_t t)
{
  return t == 12 || t == 40 || t == 41 || In(t, 50, 55) || In(t, 60, 63) || In(t, 70, 72) || t == 110 || t == 111;
}

void SetEditRed(QLineEdit *edit, bool red)
{
  // Black is set explicitly to undo the red, which marks a stored value that its list does not
  // offer.
  QPalette pal = edit->palette();
  pal.setColor(QPalette::Text, red ? QColor(Qt::red) : QColor(Qt::black));
  edit->setPalette(pal);
}

// A number read as single precision: "." or "," as separator, nothing else.
bool ReadSingle(const QString &text, float &value)
{
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  // A text with two separators is refused: "1.234,5" becomes "1.234.5" here and is not taken for a
  // grouped number.
  if (t.count(QLatin1Char('.')) > 1)
    return false;
  bool ok = false;
  value = QLocale::c().toFloat(t, &ok);
  return ok;
}

}  // namespace

// The family flags widen step by step: responsible is for the process family, bibliography and
// execution add the activity family, version and keywords add the resource family. Type 12, for
// example, gets version and keywords but no bibliography, responsible or execution.
kEditObjectVisibility EditObjectVisibilityFor(const kClassMethodology &methodology, std::uint8_t t)
{
  kEditObjectVisibility v;
  methodology.GetObjectTypeTabs(t, v.indicators, v.times, v.costs, v.links);
  v.responsible = IsProcessFamily(t);
  v.bibliography = IsProcessFamily(t) || IsActivityFamily(t);
  v.version = v.bibliography || IsResourceFamily(t);
  v.keywords = v.version;
  v.execution = IsProcessFamily(t) || IsActivityFamily(t);
  v.sizeEditable = t != 80;
  v.formatEditable = t != 142;
  v.namePosition = NotationIsEventOrGatewayType(t);
  return v;
}

// Compares by value, so "1,50" equals "1.5". The optional converted flag separates "different
// numbers" from "one of them is no number", which the caller uses to stop its search.
bool EditObjectNumbersEqual(const QString &value, const QString &item, bool *converted)
{
  float a = 0, b = 0;
  const bool ok = ReadSingle(value, a) && ReadSingle(item, b);
  if (converted)
    *converted = ok;
  return ok && a == b;
}

// On false, result still holds the full file name, so a caller may ignore the return value. With
// the folder C:/links, the file C:/links/sub/a.pdf gives .\sub\a.pdf.
bool EditObjectMakeLinkRelative(const QString &linkFolder, const QString &fileName, QString &result)
{
  result = fileName;
  if (linkFolder.isEmpty() || fileName.isEmpty())
    return false;
  const QString base = QDir::cleanPath(QFileInfo(linkFolder).absoluteFilePath());
  const QString file = QDir::cleanPath(QFileInfo(fileName).absoluteFilePath());
  // The closing slash keeps a sibling folder out: without it, /docs2/a.txt would count as lying
  // inside /docs.
  const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
  if (!file.startsWith(prefix) || file.size() == prefix.size())
    return false;
  QString rest = file.mid(prefix.size());
  rest.replace(QLatin1Char('/'), QLatin1Char('\\'));
  result = QStringLiteral(".\\") + rest;
  return true;
}

// The two free pages are switched on here for the time being; LoadCustomPropertyLabels must follow
// and hides them when the type has no labelled property.
void TfrmEditObject::ShowPagesForType(std::uint8_t objectType)
{
  const kEditObjectVisibility v = EditObjectVisibilityFor(*methodology_, objectType);
  auto show = [this](QWidget *page, bool visible) { pagEdition->setTabVisible(pagEdition->indexOf(page), visible); };
  show(tasMain, true);
  show(tasFormat, true);
  show(tasIndicators, v.indicators);
  show(tasTimes, v.times);
  show(tasCosts, v.costs);
  show(tasLinks, v.links);
  show(tasFreeText, true);
  show(tasFreeValue, true);
  show(tasLog, true);
}

void TfrmEditObject::ShowFieldsForType(std::uint8_t objectType)
{
  const kEditObjectVisibility v = EditObjectVisibilityFor(*methodology_, objectType);
  edtPersonResponsible->setVisible(v.responsible);
  lblResponsible->setVisible(v.responsible);
  edtExternSystem->setVisible(false);
  lblSystemName->setVisible(false);
  edtLNCTitle->setVisible(v.bibliography);
  lblSystemTitle->setVisible(v.bibliography);
  edtRelease->setVisible(v.version);
  lblSystemRelease->setVisible(v.version);
  edtKeyword->setVisible(v.keywords);
  lblKeywords->setVisible(v.keywords);
  // The panel stays as long as one of its labels is in use. isHidden() reads the flag set just
  // above, even while the page or the dialog is not on screen.
  pnlAux_Links_Bottom->setVisible(!lblResponsible->isHidden() || !lblSystemName->isHidden() ||
                                  !lblSystemTitle->isHidden() || !lblSystemRelease->isHidden() ||
                                  !lblKeywords->isHidden());
  pnlAux_IndExecution->setVisible(v.execution);
  edtWidth->setEnabled(v.sizeEditable);
  edtHeight->setEnabled(v.sizeEditable);
  edtLaneHead->setEnabled(v.sizeEditable);
  actDefaultSize->setEnabled(v.sizeEditable);
  for (QWidget *w : std::initializer_list<QWidget *>{pnlEdition_Format, cboBorderLine, cboBorderWidth, ckbBorderShadow,
                                                     ckbBorderFuzzy})
    w->setEnabled(v.formatEditable);
  actDefaultBorder->setEnabled(v.formatEditable);
  pnlNamePosition->setVisible(v.namePosition);
}

void TfrmEditObject::LoadCustomPropertyLabels(std::uint8_t objectType)
{
  QHash<QString, QString> row;
  auto pageIndex = [this](QWidget *p) { return pagEdition->indexOf(p); };
  if (!ReadObjectTypeCustomProperties(*query_, objectType, row)) {
    // Without a row for the type both free pages and their 30 slots are hidden, so the save finds
    // no custom control to read and leaves those columns alone.
    pagEdition->setTabVisible(pageIndex(tasFreeText), false);
    pagEdition->setTabVisible(pageIndex(tasFreeValue), false);
    for (int i = 0; i < 30; ++i) {
      for (QWidget *w : std::initializer_list<QWidget *>{lblFreeText[i], customTextMemos_[i], customTextCombos_[i],
                                                         lblFreeValue[i], customValueEdits_[i], customValueCombos_[i]})
        w->hide();
    }
    return;
  }
  // The first pass handles the texts, the second the values; the columns, widgets and pages are
  // chosen by kind.
  for (int kind = 0; kind < 2; ++kind) {
    const QStringList &columns = kind == 0 ? customTextColumns_ : customValueColumns_;
    int shown = 0;
    std::array<bool, 3> subShown{};
    for (int i = 0; i < 30; ++i) {
      QLabel *label = kind == 0 ? lblFreeText[i] : lblFreeValue[i];
      QLineEdit *edit = kind == 0 ? customTextMemos_[i] : customValueEdits_[i];
      QComboBox *combo = kind == 0 ? customTextCombos_[i] : customValueCombos_[i];
      SetEditRed(edit, false);
      const QString caption = row.value(columns[i] + QStringLiteral("Label"));
      // A slot without a caption is not in use for this type. Its edit and its combo are both
      // hidden, which the save reads as "do not touch this column".
      if (caption.isEmpty()) {
        label->hide();
        edit->hide();
        combo->hide();
        combo->clear();
        continue;
      }
      label->setText(caption);
      label->show();
      const QString list = row.value(columns[i] + QStringLiteral("Combo"));
      const int added = list.isEmpty() ? 0 : ComboFillFromList(combo, list);
      // A list that yields no entries falls back to the edit, so the property can still be filled
      // in.
      if (added > 0) {
        combo->show();
        edit->hide();
      } else {
        combo->clear();
        combo->hide();
        edit->show();
      }
      ++shown;
      // The 30 slots sit on three inner pages of ten: slot 17 belongs to inner page 1. An inner
      // page without a labelled slot is hidden.
      subShown[i / 10] = true;
    }
    QWidget *page = kind == 0 ? tasFreeText : tasFreeValue;
    QTabWidget *tabs = kind == 0 ? pagFreeText : pagFreeValue;
    pagEdition->setTabVisible(pageIndex(page), shown > 0);
    for (int s = 0; s < 3; ++s)
      tabs->setTabVisible(s, subShown[s]);
  }
}

// Puts the value where LoadCustomPropertyLabels left a visible control. If both are hidden the
// value is not shown, and the save does not write it either.
void TfrmEditObject::ShowCustomTextValue(const QString &value, QLineEdit *memo, QComboBox *combo)
{
  SetEditRed(memo, false);
  // The limit grows with a longer stored value, since setText would otherwise cut it and the save
  // would take the cut text for a change.
  memo->setMaxLength(std::max(245, int(value.size())));
  if (!memo->isHidden()) {
    memo->setText(value);
    return;
  }
  if (combo->isHidden())
    return;
  if (value.isEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  // The stored value is not in the list. The edit takes the place of the combo and shows it in
  // red, so it is neither lost nor silently replaced by a list entry.
  combo->hide();
  memo->show();
  memo->setText(value);
  SetEditRed(memo, true);
}

void TfrmEditObject::ShowCustomNumberValue(const QString &value, QLineEdit *edit, QComboBox *combo)
{
  SetEditRed(edit, false);
  edit->setMaxLength(std::max(9, int(value.size())));
  if (!edit->isHidden()) {
    edit->setText(value);
    return;
  }
  if (combo->isHidden())
    return;
  if (value.isEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  for (int i = 0; i < combo->count(); ++i) {
    // An empty entry is no number and would end the search below before the later entries were
    // compared.
    if (combo->itemText(i).isEmpty())
      continue;
    bool converted = false;
    if (EditObjectNumbersEqual(value, combo->itemText(i), &converted)) {
      combo->setCurrentIndex(i);
      return;
    }
    if (!converted)
      break;  // a value or an item that is no number ends the search
  }
  combo->hide();
  edit->show();
  edit->setText(value);
  SetEditRed(edit, true);
}

void TfrmEditObject::btnLink1Click() { ChooseLinkFile(edtLinkString[0]); }
void TfrmEditObject::btnLink2Click() { ChooseLinkFile(edtLinkString[1]); }
void TfrmEditObject::btnLink3Click() { ChooseLinkFile(edtLinkString[2]); }

void TfrmEditObject::ChooseLinkFile(QLineEdit *link)
{
  // The first button stands for the three of them, because FillControls sets their enabled state
  // together.
  if (!btnLink[0]->isEnabled())
    return;
  const QString start = UrlIsWebAddress(link->text()) ? QString() : link->text();
  const QString chosen = chooseFile_(QStringLiteral(" D E F I N I R   L I N K"),
                                     QStringLiteral("Todos os arquivos (*)"), start.isEmpty() ? linkFolder_ : start);
  // Starts from the present text, so a choice of two characters or fewer, such as an empty one,
  // leaves the link as it was.
  QString result = link->text();
  if (chosen.size() > 2)
    EditObjectMakeLinkRelative(linkFolder_, chosen, result);
  // The field holds at most 250 characters: check before it would cut.
  if (result.size() <= 250) {
    link->setText(result);
  } else {
    MsgShowWarning(QStringLiteral(
        " LIMITAÇÃO DO SISTEMA \r\n \r\n A especificação do link \r\n \r\n pode conter no máximo 250 caracteres "));
    link->clear();
  }
  if (link->isEnabled()) {
    link->setFocus();
    link->selectAll();
  }
}

// The save applies the same function to links that are not empty, which covers a link whose field
// was never left.
void TfrmEditObject::edtLinkExit(QLineEdit *link) { link->setText(UrlAddHttpPrefix(link->text())); }
