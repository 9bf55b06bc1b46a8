/*
 * Edits one object-type record through a dialog that works on copies. PrepareForObjectType loads
 * the record into widgets and three colour members, the pick handlers change those members, and
 * actSaveExecute writes the record once ValidateInput accepts the fields. Preparing must come
 * before showing, because showing resets the outcome flags but loads nothing. The event filter
 * restricts typing in the size fields and runs the same validation when focus moves between
 * fields. The colour picker is one function shared by all instances, so replacing it affects each
 * of them.
 */
#include "formmethodsizecolor.h"

#include <QAction>
#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_geometry.h"

// Entry i labels the field at index i of FlagFields, and Flags[i] ties the two together: index 2
// is the shadow label and DrawShadow. Reordering one list without the other would store a tick in
// the wrong field.
const std::array<const char *, 8> kMethodFlagLabels = {
    "Garantir nome único", "Quebrar linha automaticamente", "Efeito sombra",       "Efeito 3D",
    "Mostrar guia execução", "Mostrar guia tempos",          "Mostrar guia custos", "Mostrar guia links"};

namespace {

const char *const kLogicHeading = "LÓGICA INTERNA DO SISTEMA\r\n\r\n";
constexpr int kNameChars = 75;

// getColor returns an invalid QColor on cancel. That becomes an empty optional, so an int of 0
// stays usable as a real colour.
std::optional<int> AskColor(int preset, QWidget *parent)
{
  const QColor chosen = QColorDialog::getColor(ColorToQColor(preset), parent);
  if (!chosen.isValid())
    return std::nullopt;
  return ColorFromQColor(chosen);
}

TfrmMethodSizeColor::ColorPicker &Picker()
{
  static TfrmMethodSizeColor::ColorPicker picker = AskColor;
  return picker;
}

// The pointers lead into r itself and are valid only while that record lives. Loading and saving
// both go through this list, which keeps their order the same.
std::array<int *, 8> FlagFields(_ObjTypeData &r)
{
  return {&r.NameUniqueness, &r.NameAutobreak, &r.DrawShadow, &r.Draw3D,
          &r.TabExecution,   &r.TabTimes,      &r.TabCosts,   &r.TabLinks};
}

}  // namespace

void TfrmMethodSizeColor::SetColorPicker(ColorPicker picker)
{
  // An empty std::function throws when called, so it is swapped for AskColor and Picker keeps
  // something callable.
  Picker() = picker ? std::move(picker) : ColorPicker(AskColor);
}

std::optional<int> TfrmMethodSizeColor::PickColor(int preset, QWidget *parent) { return Picker()(preset, parent); }

TfrmMethodSizeColor::TfrmMethodSizeColor(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmMethodSizeColor"));
  // CustomizeWindowHint with the title hint alone drops the system buttons such as close, so the
  // dialog offers its own save and close actions.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(QStringLiteral(" E D I T A R   C A R A C T E R Í S T I C A S"));
  edtName = new QPlainTextEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setFixedHeight(52);
  edtWidth = new QLineEdit(this);
  edtWidth->setObjectName(QStringLiteral("edtWidth"));
  edtHeight = new QLineEdit(this);
  edtHeight->setObjectName(QStringLiteral("edtHeight"));
  pnlObjectColor = new QPushButton(this);
  pnlBorderColor = new QPushButton(this);
  pnlHeaderColor = new QPushButton(this);
  pnlObjectColor->setObjectName(QStringLiteral("pnlObjectColor"));
  pnlBorderColor->setObjectName(QStringLiteral("pnlBorderColor"));
  pnlHeaderColor->setObjectName(QStringLiteral("pnlHeaderColor"));
  connect(pnlObjectColor, &QPushButton::clicked, this, &TfrmMethodSizeColor::PickObjectColor);
  connect(pnlBorderColor, &QPushButton::clicked, this, &TfrmMethodSizeColor::PickBorderColor);
  connect(pnlHeaderColor, &QPushButton::clicked, this, &TfrmMethodSizeColor::PickHeaderColor);
  for (size_t i = 0; i < Flags.size(); ++i)
    Flags[i] = new QCheckBox(QString::fromUtf8(kMethodFlagLabels[i]), this);
  edtVisioStencil = new QLineEdit(this);
  edtVisioStencil->setMaxLength(240);
  edtVisioAlternative = new QLineEdit(this);
  edtVisioAlternative->setMaxLength(240);
  for (QWidget *w : std::initializer_list<QWidget *>{edtWidth, edtHeight, edtName, edtVisioStencil, edtVisioAlternative})
    w->installEventFilter(this);

  const auto action = [this](const QString &hint, const QList<QKeySequence> &keys, void (TfrmMethodSizeColor::*f)()) {
    return methtree::AddFormAction(this, "", hint, keys, f);
  };
  QAction *save = action(QStringLiteral("Salvar alterações"), {Qt::Key_F2, QKeySequence(Qt::CTRL | Qt::Key_S)},
                         &TfrmMethodSizeColor::actSaveExecute);
  QAction *close = action(QStringLiteral("Fechar sem salvar"), {Qt::Key_Escape}, &TfrmMethodSizeColor::actCloseExecute);
  auto *help = new QAction(QStringLiteral("Ajuda"), this);
  help->setShortcut(Qt::Key_F1);
  connect(help, &QAction::triggered, this, [] { OpenHelpTopic(122); });
  addAction(help);

  auto *grid = new QGridLayout(this);
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Nome do objeto"), this), row++, 0, 1, 2);
  grid->addWidget(edtName, row++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Comprimento"), this), row, 0);
  grid->addWidget(new QLabel(QStringLiteral("Altura"), this), row++, 1);
  grid->addWidget(edtWidth, row, 0);
  grid->addWidget(edtHeight, row++, 1);
  grid->addWidget(new QLabel(QStringLiteral("Cor do objeto"), this), row, 0);
  grid->addWidget(new QLabel(QStringLiteral("Cor da borda"), this), row++, 1);
  auto *colors = new QHBoxLayout;
  colors->setSpacing(0);
  colors->addWidget(pnlHeaderColor);
  colors->addWidget(pnlObjectColor);
  grid->addLayout(colors, row, 0);
  grid->addWidget(pnlBorderColor, row++, 1);
  // Fills by column, four to a column: i = 5 lands in row + 1, column 1.
  for (size_t i = 0; i < Flags.size(); ++i)
    grid->addWidget(Flags[i], row + int(i) % 4, int(i) / 4);
  row += 4;
  grid->addWidget(new QLabel(QStringLiteral("Stencil Visio"), this), row++, 0, 1, 2);
  grid->addWidget(edtVisioStencil, row++, 0, 1, 2);
  grid->addWidget(new QLabel(QStringLiteral("Stencil alternativo"), this), row++, 0, 1, 2);
  grid->addWidget(edtVisioAlternative, row++, 0, 1, 2);
  auto *bottom = new QHBoxLayout;
  for (QAction *a : {help, save, close}) {
    auto *b = new QToolButton(this);
    b->setDefaultAction(a);
    bottom->addWidget(b);
    if (a == help)
      bottom->addStretch();
  }
  grid->addLayout(bottom, row, 0, 1, 2);
  resize(440, 460);
}

void TfrmMethodSizeColor::ShowColor(QPushButton *panel, int color)
{
  panel->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid #808080; min-height: 22px")
                           .arg(ColorToQColor(color).name()));
}

// The pointer is kept for actSaveExecute, so the record must outlive the dialog's use of it. A
// null record is stored too, which makes a later save do nothing.
bool TfrmMethodSizeColor::PrepareForObjectType(_ObjTypeData *record)
{
  record_ = record;
  if (!record)
    return false;
  hasHeader_ = ObjectTypeIsPoolOrLane(static_cast<unsigned char>(record->ObjectType));
  edtName->setPlainText(record->Description);
  edtWidth->setText(QString::number(record->SizeX));
  edtHeight->setText(QString::number(record->SizeY));
  objectColor_ = record->Color;
  borderColor_ = record->BorderColor;
  headerColor_ = record->ColorLaneHead;
  ShowColor(pnlObjectColor, objectColor_);
  ShowColor(pnlBorderColor, borderColor_);
  pnlHeaderColor->setVisible(hasHeader_);
  if (hasHeader_) {
    ShowColor(pnlHeaderColor, headerColor_);
    pnlHeaderColor->setToolTip(QStringLiteral("Cor do objeto - Cabeçalho"));
    pnlObjectColor->setToolTip(QStringLiteral("Cor do objeto - Corpo"));
  } else {
    // Clears the body hint that an earlier pool or lane may have left when the dialog is prepared
    // again.
    pnlObjectColor->setToolTip(QString());
  }
  const auto fields = FlagFields(*record);
  // Any non-zero value ticks the box, while saving writes 1 or 0, so a stored 2 comes back as 1.
  for (size_t i = 0; i < Flags.size(); ++i)
    Flags[i]->setChecked(*fields[i] != 0);
  edtVisioStencil->setText(record->VisioStencilName);
  edtVisioAlternative->setText(record->VisioStencilAlternative);
  saved_ = false;
  colorsChanged_ = false;
  return true;
}

void TfrmMethodSizeColor::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous events come from the window system, for instance on restoring a minimised window;
  // recentring or clearing the outcome then would disturb an edit under way.
  if (event->spontaneous())
    return;
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  edtName->setFocus();
  edtName->moveCursor(QTextCursor::End);
  saved_ = false;
  colorsChanged_ = false;
}

bool TfrmMethodSizeColor::Refuse(QWidget *field, const QString &text)
{
  ShowPlainMessage(QString::fromUtf8(kLogicHeading) + text);
  field->setFocus();
  return false;
}

// Snaps first and tests the limits on the snapped value. With multiples of 16 the accepted sizes
// run from 16 to 9984, and 10000 is refused as above the maximum.
bool TfrmMethodSizeColor::ValidateSize(QLineEdit *edit, const QString &invalid, const QString &minimum,
                                       const QString &maximum)
{
  bool ok = false;
  const int typed = edit->text().trimmed().toInt(&ok);
  if (!ok)
    return Refuse(edit, invalid + QStringLiteral("\r\n"));
  const int snapped = MathSnapToStep(typed, 16);
  // Written back before the limit tests, so the user sees the value being judged and
  // actSaveExecute later reads the snapped one.
  edit->setText(QString::number(snapped));
  if (snapped < 10)
    return Refuse(edit, minimum + QStringLiteral("10"));
  if (snapped > 9999)
    return Refuse(edit, maximum + QStringLiteral("9999"));
  return true;
}

// Stops at the first refusal, in the order name, stencils, width, height; the height is neither
// checked nor snapped while the width fails. Passing has a side effect: both size fields then hold
// snapped numbers.
bool TfrmMethodSizeColor::ValidateInput()
{
  // A message box taking the focus must not start another validation.
  if (validating_)
    return false;
  validating_ = true;
  // Clears the flag on each return path; left set, it would make later validations fail at once.
  struct Reset {
    bool &flag;
    ~Reset() { flag = false; }
  } reset{validating_};
  // Lengths count the text as typed, spaces and line breaks included: 2 to 75 characters pass.
  if (edtName->toPlainText().size() < 2)
    return Refuse(edtName, QStringLiteral("Nome do objeto muito curto\r\n"));
  if (edtName->toPlainText().size() > kNameChars)
    return Refuse(edtName, QStringLiteral("Nome do objeto muito longo\r\n"));
  for (QLineEdit *stencil : {edtVisioStencil, edtVisioAlternative})
    if (stencil->text().size() < 2)
      return Refuse(stencil, QStringLiteral("Nome do stencil visio muito curto\r\n"));
  return ValidateSize(edtWidth, QStringLiteral("Comprimento inválido"),
                      QStringLiteral("Comprimento inválido: Valor mínimo = "),
                      QStringLiteral("Comprimento inválido: Valor máximo = ")) &&
         ValidateSize(edtHeight, QStringLiteral("Altura inválida"), QStringLiteral("Altura inválida: Valor mínimo = "),
                      QStringLiteral("Altura inválida: Valor máximo = "));
}

void TfrmMethodSizeColor::actSaveExecute()
{
  if (!record_ || !ValidateInput())
    return;
  _ObjTypeData &r = *record_;
  r.Description = edtName->toPlainText();
  r.SizeX = edtWidth->text().toInt();
  r.SizeY = edtHeight->text().toInt();
  // Raises colorsChanged_ only on a real difference, so picking the same colour again does not
  // count as a change.
  const auto take = [this](int &field, int edited) {
    if (field != edited) {
      field = edited;
      colorsChanged_ = true;
    }
  };
  take(r.Color, objectColor_);
  take(r.BorderColor, borderColor_);
  if (hasHeader_)
    take(r.ColorLaneHead, headerColor_);
  // Keeps the separate red, green and blue fields in step with Color, which was set just above.
  ColorSplitRgb(objectColor_, r.ColorR, r.ColorG, r.ColorB);
  const auto fields = FlagFields(r);
  for (size_t i = 0; i < Flags.size(); ++i)
    *fields[i] = Flags[i]->isChecked() ? 1 : 0;
  r.VisioStencilName = edtVisioStencil->text();
  r.VisioStencilAlternative = edtVisioAlternative->text();
  // Set before accept(), whose signals may lead a listener straight to Saved().
  saved_ = true;
  accept();
}

void TfrmMethodSizeColor::actCloseExecute() { reject(); }

void TfrmMethodSizeColor::PickObjectColor()
{
  // A cancelled pick leaves the colour as it was. The record itself changes only in
  // actSaveExecute; the other two pick handlers follow the same pattern.
  if (const auto c = Picker()(objectColor_, this)) {
    objectColor_ = *c;
    ShowColor(pnlObjectColor, objectColor_);
  }
}

void TfrmMethodSizeColor::PickBorderColor()
{
  if (const auto c = Picker()(borderColor_, this)) {
    borderColor_ = *c;
    ShowColor(pnlBorderColor, borderColor_);
  }
}

void TfrmMethodSizeColor::PickHeaderColor()
{
  if (const auto c = Picker()(headerColor_, this)) {
    headerColor_ = *c;
    ShowColor(pnlHeaderColor, headerColor_);
  }
}

bool TfrmMethodSizeColor::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress && (watched == edtWidth || watched == edtHeight)) {
    auto *key = static_cast<QKeyEvent *>(event);
    // These keys are swallowed here, so that Enter does not also press a default button of the
    // dialog.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Tab) {
      ValidateInput();
      if (watched == edtWidth)
        edtHeight->setFocus();
      else
        focusNextChild();
      return true;
    }
    // Backspace carries a control character as its text, so without this exit the last test would
    // swallow it.
    if (key->key() == Qt::Key_Backspace)
      return false;
    // Four digits at most; the snapped value written back may take five.
    auto *edit = static_cast<QLineEdit *>(watched);
    // Returning true drops the key: a fifth digit is refused unless it replaces a selection.
    if (key->text().size() == 1 && key->text()[0].isDigit())
      return edit->text().size() >= 4 && !edit->hasSelectedText();
    // Letters and signs carry text and are dropped; arrow keys carry none and pass.
    return !key->text().isEmpty();
  }
  if (event->type() == QEvent::FocusOut && isVisible() && !validating_) {
    auto *focus = static_cast<QFocusEvent *>(event);
    // Leaving a field for another of the dialog's: not when the dialog
    // closes or a box of ours takes the focus.
    if (focus->reason() == Qt::TabFocusReason || focus->reason() == Qt::BacktabFocusReason ||
        focus->reason() == Qt::MouseFocusReason)
      ValidateInput();
  }
  return QDialog::eventFilter(watched, event);
}
