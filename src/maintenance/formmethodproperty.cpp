/*
 * Lets the user edit one property of the methodology, a name with an optional list of values, held
 * as a single text in a tree node. The caller hands the node to PrepareForProperty and then shows
 * the dialog; the show event makes FormActivate split the text into the name box and the list. The
 * list actions work on the widgets alone. Saving joins them again into ResultNodeText and accepts,
 * while closing puts the opening text back and rejects. Whether the node belongs to the numeric
 * properties decides how values are typed, compared and sorted.
 */
#include "formmethodproperty.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

#include "currency.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "methodologytree.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_text.h"

namespace {

// Message puts this heading before each text the dialog shows.
const char *const kLogic = "LÓGICA INTERNA DO SISTEMA\r\n\r\n";

// A value as typed or stored: "." and "," both read as the decimal separator.
std::optional<Currency> ReadNumber(const QString &text)
{
  const QString sep = LocaleGetDecimalSeparator();
  QString t = text;
  // Whichever sign was typed becomes the locale's separator: where that is a comma, "1.5" is read
  // as "1,5". No sign is left for grouping thousands, so "1.234" means one and a fraction.
  t.replace(u'.', sep).replace(u',', sep);
  return Currency::Parse(t, sep);
}

QToolButton *ActionButton(QWidget *parent, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setDefaultAction(action);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

}  // namespace

TfrmMethodProperty::TfrmMethodProperty(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMethodProperty"));
  // The customized hints leave a title bar without a close button, so the user leaves through the
  // save and close actions, which both set ResultNodeText.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  edtName = new QLineEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  // The limit also holds for text set by the program, so a name of 45 characters would load as its
  // first 40.
  edtName->setMaxLength(40);
  edtAdd = new QLineEdit(this);
  edtAdd->setObjectName(QStringLiteral("edtAdd"));
  edtAdd->setMaxLength(50);
  lstList = new QListWidget(this);
  lstList->setObjectName(QStringLiteral("lstList"));
  lstList->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter sees the keys before the boxes do, which lets eventFilter give Enter a meaning in
  // each box and hold back the characters that separate the parts of the stored text.
  edtName->installEventFilter(this);
  edtAdd->installEventFilter(this);

  const auto action = [this](const char *name, const QString &text, const QList<QKeySequence> &keys,
                             void (TfrmMethodProperty::*handler)()) {
    return methtree::AddFormAction(this, name, text, keys, handler);
  };
  actSave_ = action("actSave", QStringLiteral("Salvar alterações"), {Qt::Key_F2, QKeySequence(Qt::CTRL | Qt::Key_S)},
                    &TfrmMethodProperty::actSaveExecute);
  // Escape is bound to the action so that it runs actCloseExecute. The dialog's own reject would
  // not restore ResultNodeText, which a refused save leaves empty.
  actClose_ = action("actClose", QStringLiteral("Fechar sem salvar"), {Qt::Key_Escape},
                     &TfrmMethodProperty::actCloseExecute);
  QAction *help = action("actHelp", QStringLiteral("Ajuda"), {Qt::Key_F1}, &TfrmMethodProperty::actHelpExecute);
  QAction *add = action("actListAdd", QStringLiteral("Adicionar item à lista"), {Qt::Key_Insert},
                        &TfrmMethodProperty::actListAddExecute);
  QAction *del = action("actListDel", QStringLiteral("Excluir item da lista"), {},
                        &TfrmMethodProperty::actListDelExecute);
  QAction *up = action("actListUp", QStringLiteral("Mover item para cima"), {}, &TfrmMethodProperty::actListUpExecute);
  QAction *down =
      action("actListDown", QStringLiteral("Mover item para baixo"), {}, &TfrmMethodProperty::actListDownExecute);
  QAction *sort = action("actListSort", QStringLiteral("Ordenar lista"), {}, &TfrmMethodProperty::actListSortExecute);
  QAction *invert =
      action("actListInvert", QStringLiteral("Inverter lista"), {}, &TfrmMethodProperty::actListInvertExecute);
  // Delete belongs to the list alone: in the boxes it deletes characters.
  auto *listDelete = new QAction(lstList);
  listDelete->setShortcut(Qt::Key_Delete);
  listDelete->setShortcutContext(Qt::WidgetShortcut);
  connect(listDelete, &QAction::triggered, this, &TfrmMethodProperty::actListDelExecute);
  lstList->addAction(listDelete);

  auto *grid = new QGridLayout(this);
  auto *lblName = new QLabel(QStringLiteral("Nome"), this);
  auto *lblList = new QLabel(QStringLiteral("Lista de valores"), this);
  auto *lblAdd = new QLabel(QStringLiteral("Adicionar à lista"), this);
  grid->addWidget(lblName, 0, 0);
  grid->addWidget(edtName, 1, 0, 1, 2);
  grid->addWidget(lblList, 2, 0);
  grid->addWidget(lstList, 3, 0);
  auto *side = new QVBoxLayout;
  for (QAction *a : {up, down, sort, invert, del})
    side->addWidget(ActionButton(this, a));
  side->addStretch();
  grid->addLayout(side, 3, 1);
  grid->addWidget(lblAdd, 4, 0);
  auto *addRow = new QHBoxLayout;
  addRow->addWidget(edtAdd);
  addRow->addWidget(ActionButton(this, add));
  grid->addLayout(addRow, 5, 0, 1, 2);
  auto *bottom = new QHBoxLayout;
  bottom->addWidget(ActionButton(this, help));
  bottom->addStretch();
  bottom->addWidget(ActionButton(this, actSave_));
  bottom->addWidget(ActionButton(this, actClose_));
  grid->addLayout(bottom, 6, 0, 1, 2);
  SetTexts();
  resize(420, 420);
}

void TfrmMethodProperty::SetTexts()
{
  edtName->setToolTip(QStringLiteral("Nome da propriedade"));
  lstList->setToolTip(QStringLiteral("Lista de possíveis valores"));
  edtAdd->setToolTip(QStringLiteral("Digite um novo valor para a lista"));
}

// Must be called before the dialog is shown, because FormActivate reads definition_. A null slot
// gives an empty text property. The slot is kept and written to on saving, so the node must live
// until then. ResultNodeText starts as the opening text, so it reads as unchanged until a save.
void TfrmMethodProperty::PrepareForProperty(QTreeWidgetItem *slot)
{
  slot_ = slot;
  numeric_ = slot && slot->parent() &&
             slot->parent()->data(0, methtree::kImageRole).toInt() == methtree::kNumericPropertiesImage;
  openingText_ = slot ? slot->text(0) : QString();
  definition_ = openingText_;
  // The marker of an undefined property is taken out, so such a slot opens with that part of the
  // name blank instead of showing the marker as a name.
  definition_.remove(QString::fromUtf8(methtree::kUndefined));
  ResultNodeText = openingText_;
  setWindowTitle(numeric_ ? QStringLiteral(" D E F I N I R   P R O P R I E D A D E   N U M É R I C A")
                          : QStringLiteral(" D E F I N I R   P R O P R I E D A D E   T E X T O"));
}

void TfrmMethodProperty::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // A message box closing over the dialog shows it again: load only once.
  if (!event->spontaneous())
    FormActivate();
}

// Rebuilds the boxes and the list from definition_, dropping whatever an earlier showing left in
// them. Text without the name separator is all name, with an empty list.
void TfrmMethodProperty::FormActivate()
{
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  edtName->clear();
  edtAdd->clear();
  lstList->clear();
  const qsizetype at = definition_.indexOf(QLatin1String(methtree::kNameSeparator));
  if (at < 0) {
    edtName->setText(definition_.trimmed());
  } else {
    edtName->setText(definition_.left(at).trimmed());
    // The 3 is the length of methtree::kNameSeparator; changing that separator means changing this
    // number too.
    QString rest = definition_.mid(at + 3).trimmed();
    // Cuts one value at each ";" and skips empty ones: "A; B;;C" gives A, B and C. The last value
    // has no ";" after it and ends the loop, while a trailing ";" leaves an empty rest, which ends
    // it as well.
    while (!rest.isEmpty()) {
      const qsizetype semi = rest.indexOf(u';');
      if (semi < 0) {
        lstList->addItem(rest);
        break;
      }
      const QString value = rest.left(semi).trimmed();
      rest = rest.mid(semi + 1).trimmed();
      if (!value.isEmpty())
        lstList->addItem(value);
    }
  }
  if (lstList->count() > 0)
    lstList->setCurrentRow(0);
  edtName->setFocus();
  saved_ = false;
}

void TfrmMethodProperty::Message(const QString &text) { ShowPlainMessage(QString::fromUtf8(kLogic) + text); }

// The comparison is exact, so "Alta" and "alta" count as two values even though SortTextList
// treats them as equal.
bool TfrmMethodProperty::ListHasText(const QString &text) const
{
  for (int i = 0; i < lstList->count(); ++i)
    if (lstList->item(i)->text() == text)
      return true;
  return false;
}

// Compares the parsed numbers and not their text, so "1,5" and "1,50" are the same value.
bool TfrmMethodProperty::ListHasNumber(qint64 raw) const
{
  for (int i = 0; i < lstList->count(); ++i) {
    const auto value = ReadNumber(lstList->item(i)->text());
    if (!value)
      return false;
    if (value->Raw() == raw)
      return true;
  }
  return false;
}

void TfrmMethodProperty::actListAddExecute()
{
  // Shows the reason and returns the focus to the box. The text is cleared for a full list or a
  // duplicate, but an invalid number stays so that the user can correct it.
  const auto refuse = [this](const QString &text, bool empty) {
    Message(text);
    if (empty)
      edtAdd->clear();
    edtAdd->setFocus();
  };
  // Checked before the text is read, so a full list gives its message even when the box is empty.
  // Below the limit a blank entry is ignored without a message.
  if (lstList->count() >= methtree::kMaxValues)
    return refuse(QStringLiteral("A quantidade máxima de linhas da lista é de %1.\r\n").arg(methtree::kMaxValues), true);
  QString text = edtAdd->text().trimmed();
  if (text.isEmpty())
    return;
  const QString duplicate = QStringLiteral("Não pode haver item duplicado na lista de valores.\r\n");
  if (numeric_) {
    const auto value = ReadNumber(text);
    if (!value)
      return refuse(QStringLiteral("O valor digitado não é válido (%1).\r\n").arg(text), false);
    if (ListHasNumber(value->Raw()))
      return refuse(duplicate, true);
    // The list takes the number as Currency writes it, not as typed, so all added numbers use the
    // locale's separator.
    text = value->ToText(LocaleGetDecimalSeparator());
  } else if (ListHasText(text)) {
    return refuse(duplicate, true);
  }
  lstList->addItem(text);
  lstList->setCurrentRow(lstList->count() - 1);
  edtAdd->clear();
}

void TfrmMethodProperty::actListDelExecute()
{
  const int row = lstList->currentRow();
  // A row can be current without being selected; nothing is deleted then, since the user sees no
  // marked item.
  if (row < 0 || !lstList->currentItem() || !lstList->currentItem()->isSelected())
    return;
  // takeItem hands the item over to the caller, so it has to be deleted here. The selection then
  // moves to the row that took its place, or to the new last row: deleting row 2 of 3 selects row
  // 1.
  delete lstList->takeItem(row);
  if (lstList->count() > 0)
    lstList->setCurrentRow(std::min(row, lstList->count() - 1));
}

void TfrmMethodProperty::actListUpExecute()
{
  const int n = lstList->count();
  if (n < 2)
    return;
  // Without a current row, as after a sort has rebuilt the list, the first item is the one moved.
  const int row = std::max(0, lstList->currentRow());
  QListWidgetItem *item = lstList->takeItem(row);
  // The first item wraps to the end. With 4 items, row 0 goes to index 3, which is the end of the
  // 3 items left after takeItem.
  const int to = row == 0 ? n - 1 : row - 1;
  lstList->insertItem(to, item);
  lstList->setCurrentRow(to);
}

void TfrmMethodProperty::actListDownExecute()
{
  const int n = lstList->count();
  if (n < 2)
    return;
  const int row = std::max(0, lstList->currentRow());
  QListWidgetItem *item = lstList->takeItem(row);
  // The index counts after the removal: row 1 of 4 goes in at 2, just behind the item that
  // followed it, and the last row wraps to 0.
  const int to = row == n - 1 ? 0 : row + 1;
  lstList->insertItem(to, item);
  lstList->setCurrentRow(to);
}

void TfrmMethodProperty::actListSortExecute()
{
  if (numeric_)
    SortNumberList();
  else
    SortTextList();
}

void TfrmMethodProperty::SortTextList()
{
  QStringList values;
  for (int i = 0; i < lstList->count(); ++i)
    values << lstList->item(i)->text();
  // The stable sort keeps values that differ only in case in their present order: b, A, a becomes
  // A, a, b.
  std::stable_sort(values.begin(), values.end(),
                   [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
  lstList->clear();
  lstList->addItems(values);
}

// Sorts by value, so 10 comes after 9. All items are parsed before the list is cleared, so one
// unreadable item gives a message and leaves the list as it was.
void TfrmMethodProperty::SortNumberList()
{
  std::vector<Currency> values;
  for (int i = 0; i < lstList->count(); ++i) {
    const auto value = ReadNumber(lstList->item(i)->text());
    if (!value) {
      Message(QStringLiteral("O valor digitado não é válido (%1).\r\n").arg(lstList->item(i)->text()));
      return;
    }
    values.push_back(*value);
  }
  std::stable_sort(values.begin(), values.end());
  lstList->clear();
  for (const Currency &v : values)
    lstList->addItem(v.ToText(LocaleGetDecimalSeparator()));
}

void TfrmMethodProperty::actListInvertExecute() { InvertList(); }

// Reverses the present order without sorting; after a sort this gives descending order.
void TfrmMethodProperty::InvertList()
{
  QStringList values;
  for (int i = lstList->count() - 1; i >= 0; --i)
    values << lstList->item(i)->text();
  lstList->clear();
  lstList->addItems(values);
}

void TfrmMethodProperty::actSaveExecute()
{
  const QString name = edtName->text().trimmed();
  // Cleared before the checks, so a refused save leaves no result until a later save succeeds or
  // the dialog is closed.
  ResultNodeText.clear();
  if (name.isEmpty()) {
    Message(QStringLiteral("Uma propriedade só pode ser salva se possuir um Nome.\r\n"));
    edtName->setFocus();
    return;
  }
  // The marker is reserved because PrepareForProperty removes it: a property saved under that name
  // would open again without one. The comparison uses keys and not the plain text.
  if (StrMakeCompareKey(name) == StrMakeCompareKey(QString::fromUtf8(methtree::kUndefined))) {
    Message(QStringLiteral("Palavra reservada - Por favor altere o Nome antes de salvar.\r\n"));
    edtName->setFocus();
    return;
  }
  QStringList values;
  for (int i = 0; i < lstList->count(); ++i)
    values << lstList->item(i)->text();
  PropertyName = name;
  ValueListText = values.join(QLatin1String(methtree::kValueSeparator));
  // Without values the name stands alone, with no separator, which is the form FormActivate reads
  // back as a name with an empty list.
  ResultNodeText = values.isEmpty() ? name : name + QLatin1String(methtree::kNameSeparator) + ValueListText;
  // Only the node's image is changed here, to mark it as set. Its text is not written; the new
  // text is offered in ResultNodeText.
  if (slot_)
    slot_->setData(0, methtree::kImageRole, methtree::kFlagSetImage);
  saved_ = true;
  accept();
}

void TfrmMethodProperty::actCloseExecute()
{
  ResultNodeText = openingText_;
  reject();
}

void TfrmMethodProperty::actHelpExecute() { OpenHelpTopic(121); }

// Returning true swallows the key before the box gets it; returning false lets the box handle it
// as usual.
bool TfrmMethodProperty::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const QString text = key->text();
  if (watched == edtName) {
    if (enter) {
      actSaveExecute();
      return true;
    }
    // These characters are kept out of the name because the stored text is split again on loading,
    // and ";" ends a value there.
    return text == u"/" || text == u";";
  }
  if (watched == edtAdd) {
    if (enter) {
      actListAddExecute();
      return true;
    }
    // A ";" inside a value would be read back as two values, so it is dropped in both kinds of
    // property.
    if (text == u";")
      return true;
    if (text.size() == 1 && (text[0].isDigit() || text == u"." || text == u","))
      return false;
    // Only numeric properties refuse other characters, with a message. Keys that yield no text,
    // such as the arrows, still reach the box.
    if (numeric_ && (!text.isEmpty() || key->key() == Qt::Key_Backspace)) {
      Message(QStringLiteral("Por favor digite um valor numérico para a lista.\r\n"));
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
