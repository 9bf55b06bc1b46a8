/*
 * Shows the stored properties of one connector, lets the user edit them and writes back what
 * changed. PrepareForConnector has to run before the dialog is shown: it reads the rows into
 * loaded_ and fills the fields. Showing leads to FormActivate, which sets the focus and the limit
 * of the break field. actSaveExecute compares the fields with loaded_, saves the columns that
 * differ and, on success, copies the new values into the connector object. additional_ tells which
 * one of the three number fields applies, and prepared_, editable_ and connector_ together decide
 * whether saving is possible.
 */
#include "formeditconnector.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValidator>

#include "adoquery.h"
#include "comtcxn.h"
#include "comtobj.h"
#include "dialogparts_p.h"
#include "kclassmethodology.h"
#include "kdialogconnection.h"
#include "kzorv_functions.h"
#include "kzorv_methodology_connectors.h"
#include "programlocale.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"

namespace {

// Parallel to edtFreeValue and loaded_.Values: an index from 0 to 2 means the same value in all
// three, and additional_ uses it too.
const char *const kValueColumns[3] = {"FreeValue01", "FreeValue02", "FreeValue03"};

// The program locale's decimal separator, which the value fields show.
QChar DecimalSeparator()
{
  // The fields and the validator work with a single QChar, so a locale whose separator is not
  // exactly one character falls back on the point.
  const QString point = ProgramLocale().decimalPoint();
  return point.size() == 1 ? point.front() : QLatin1Char('.');
}

// A stored value text ("." as separator) as the user reads it.
QString ShownValue(QString stored)
{
  // The parameter is a copy, so the caller's stored text keeps its point. In a comma locale 12.5
  // is shown as 12,5.
  return stored.replace(QLatin1Char('.'), DecimalSeparator());
}

// Digits and one decimal separator, at most two decimals; a typed "." or ","
// becomes the program locale's separator. Pasting and dropping pass through
// it as typing does.
class CurrencyValidator : public QValidator {
 public:
  using QValidator::QValidator;
  State validate(QString &input, int &) const override
  {
    const QChar separator = DecimalSeparator();
    // The input is edited in place before anything is counted: in a comma locale a typed 1.5 turns
    // into 1,5 in the field itself.
    input.replace(QLatin1Char(','), separator);
    input.replace(QLatin1Char('.'), separator);
    int points = 0;
    // isDigit() also accepts the digits of other scripts; the bound of 127 leaves just 0 to 9.
    for (const QChar c : input) {
      if (c == separator)
        ++points;
      else if (!c.isDigit() || c.unicode() > 127)
        return Invalid;
    }
    if (points > 1)
      return Invalid;
    const qsizetype at = input.indexOf(separator);
    // For 12,34 this gives 5 - 2 - 1 = 2 decimals, which passes. 12,345 gives 3 and is refused, so
    // the last keystroke has no effect.
    if (at >= 0 && input.size() - at - 1 > 2)
      return Invalid;
    // Unfinished inputs, such as an empty text or a lone separator, are accepted here as well;
    // ReadAdditionalValue judges the number when the user saves.
    return Acceptable;
  }
};

// Digits only; a value above the maximum empties the field.
class BreakValidator : public QValidator {
 public:
  // Keeps a pointer and not the number, because FormActivate changes breakMaximum_ with the path
  // type and the validator has to follow. The int must live as long as the field can be edited.
  explicit BreakValidator(const int *maximum, QObject *parent) : QValidator(parent), maximum_(maximum) {}
  State validate(QString &input, int &pos) const override
  {
    for (const QChar c : input)
      if (!c.isDigit() || c.unicode() > 127)
        return Invalid;
    bool ok = false;
    const qint64 v = input.toLongLong(&ok);
    // With a maximum of 100, a 1 typed after 10 gives 101 and clears the field. A number too long
    // for 64 bits leaves ok false and clears it too. The empty text is excepted, since its
    // conversion also fails.
    if (!input.isEmpty() && (!ok || v > *maximum_)) {
      input.clear();
      pos = 0;
    }
    return Acceptable;
  }

 private:
  const int *maximum_;
};

// Numbers of the value fields compared as the rows hold them.
std::optional<Currency> ParseValue(const QString &text)
{
  // Takes comma and point alike, so the shown and the stored form of a number give the same
  // result. An empty text counts as zero, while a text that is no number gives no value; callers
  // have to tell the two apart.
  QString t = text.trimmed();
  t.replace(QLatin1Char(','), QLatin1Char('.'));
  if (t.isEmpty())
    return Currency();
  return Currency::Parse(t, u".");
}

}  // namespace

// Keeps references to the query and the methodology, so both must outlive the dialog. The
// connection may be null; the connection checks are then skipped.
TfrmEditConnector::TfrmEditConnector(kAdoQuery &query, const kClassMethodology &methodology,
                                     kDialogConnection *connection, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      query_(query),
      methodology_(methodology),
      connection_(connection)
{
  setObjectName(QStringLiteral("frmEditConnector"));
  FormCreate();
}

void TfrmEditConnector::FormCreate()
{
  setModal(true);
  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = new QAction(this);
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actHelp = new QAction(this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actPasteType = new QAction(this);
  for (QAction *a : {actSave, actClose, actHelp, actPasteType}) {
    // With the window context, and the actions added to the dialog, the shortcuts work whichever
    // field has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actSave, &QAction::triggered, this, &TfrmEditConnector::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditConnector::actCloseExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmEditConnector::actHelpExecute);
  connect(actPasteType, &QAction::triggered, this, &TfrmEditConnector::actPasteTypeExecute);

  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(4, 4, 4, 4);
  pnlForm = dlgparts::Panel(this, "pnlForm");
  pnlForm->setFrameShape(QFrame::StyledPanel);
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 8);
  form->setSpacing(6);

  pnlMenu = dlgparts::Panel(pnlForm, "pnlMenu");
  pnlMenu->setFixedHeight(30);
  auto *menu = new QHBoxLayout(pnlMenu);
  menu->setContentsMargins(8, 2, 6, 2);
  lblFormTitle = new QLabel(pnlMenu);
  QFont bold = lblFormTitle->font();
  bold.setBold(true);
  lblFormTitle->setFont(bold);
  menu->addWidget(lblFormTitle, 1);
  btnHelp = dlgparts::Button(pnlMenu, "btnHelp", actHelp, QStringLiteral("?"));
  btnSave = dlgparts::Button(pnlMenu, "btnSave", actSave, QString::fromUtf8("\u2714"));
  btnClose = dlgparts::Button(pnlMenu, "btnClose", actClose, QString::fromUtf8("\u2716"));
  menu->addWidget(btnHelp);
  menu->addWidget(btnSave);
  menu->addWidget(btnClose);
  // The frameless window has no system title bar, so presses on this bar and on its title go to
  // eventFilter, which starts the drag.
  pnlMenu->installEventFilter(this);
  lblFormTitle->installEventFilter(this);
  form->addWidget(pnlMenu);

  pnlMain = dlgparts::Panel(pnlForm, "pnlMain");
  auto *main = new QVBoxLayout(pnlMain);
  main->setContentsMargins(8, 0, 8, 0);
  main->setSpacing(6);
  form->addWidget(pnlMain);

  pnlReadOnly = dlgparts::Panel(pnlMain, "pnlReadOnly");
  pnlReadOnly->setFrameShape(QFrame::StyledPanel);
  auto *ro = new QGridLayout(pnlReadOnly);
  ro->setContentsMargins(8, 8, 8, 8);
  lblOrigin = new QLabel(pnlReadOnly);
  lblType = new QLabel(pnlReadOnly);
  lblDestiny = new QLabel(pnlReadOnly);
  pnlNameOrigin = dlgparts::NamePanel(pnlReadOnly, "pnlNameOrigin");
  pnlNameCxn = dlgparts::NamePanel(pnlReadOnly, "pnlNameCxn");
  pnlNameDestiny = dlgparts::NamePanel(pnlReadOnly, "pnlNameDestiny");
  int row = 0;
  for (auto [label, panel] : {std::pair{lblOrigin, pnlNameOrigin}, std::pair{lblType, pnlNameCxn},
                              std::pair{lblDestiny, pnlNameDestiny}}) {
    panel->setFixedSize(330, 25);
    ro->addWidget(label, row, 0);
    ro->addWidget(panel, row, 1);
    ++row;
  }
  main->addWidget(pnlReadOnly);

  pnlInput = dlgparts::Panel(pnlMain, "pnlInput");
  pnlInput->setFrameShape(QFrame::StyledPanel);
  auto *in = new QGridLayout(pnlInput);
  in->setContentsMargins(8, 8, 8, 8);
  lblName = new QLabel(pnlInput);
  edtName = new QPlainTextEdit(pnlInput);
  edtName->setObjectName(QStringLiteral("edtName"));
  edtName->setFixedHeight(50);
  edtName->setTabChangesFocus(true);
  dlgparts::LimitMemo(edtName, 220);
  btnPasteType = dlgparts::Button(pnlInput, "btnPasteType", actPasteType, QString::fromUtf8("\u21B5"));
  lblNamePosition = new QLabel(pnlInput);
  cboNamePosition = new QComboBox(pnlInput);
  cboNamePosition->setObjectName(QStringLiteral("cboNamePosition"));
  cboNamePosition->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  lblBreakPath = new QLabel(pnlInput);
  edtBreakPath = new QLineEdit(pnlInput);
  edtBreakPath->setObjectName(QStringLiteral("edtBreakPath"));
  edtBreakPath->setValidator(new BreakValidator(&breakMaximum_, edtBreakPath));
  edtBreakPath->setFixedWidth(60);
  lblIdentifier = new QLabel(pnlInput);
  edtIdentifier = new QLineEdit(pnlInput);
  edtIdentifier->setObjectName(QStringLiteral("edtIdentifier"));
  edtIdentifier->setMaxLength(30);
  lblDescription = new QLabel(pnlInput);
  edtDescription = new QPlainTextEdit(pnlInput);
  edtDescription->setObjectName(QStringLiteral("edtDescription"));
  edtDescription->setTabChangesFocus(true);
  dlgparts::LimitMemo(edtDescription, 230);
  lblAdditional = new QLabel(pnlInput);
  auto *values = new QHBoxLayout;
  values->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    auto *e = new QLineEdit(pnlInput);
    e->setObjectName(QStringLiteral("edtFreeValue0%1").arg(i + 1));
    // The separator counts as one of the nine characters, so 999999,99 is the largest number that
    // fits with two decimals.
    e->setMaxLength(9);
    e->setFixedWidth(100);
    e->setValidator(new CurrencyValidator(e));
    e->installEventFilter(this);
    edtFreeValue[size_t(i)] = e;
    values->addWidget(e);
  }
  values->addStretch(1);
  edtIdentifier->installEventFilter(this);
  edtBreakPath->installEventFilter(this);
  edtName->installEventFilter(this);
  edtDescription->installEventFilter(this);

  in->addWidget(lblName, 0, 0, Qt::AlignTop);
  auto *nameRow = new QHBoxLayout;
  nameRow->addWidget(edtName, 1);
  nameRow->addWidget(btnPasteType, 0, Qt::AlignTop);
  in->addLayout(nameRow, 0, 1);
  in->addWidget(lblNamePosition, 1, 0);
  in->addWidget(cboNamePosition, 1, 1, Qt::AlignLeft);
  in->addWidget(lblBreakPath, 2, 0);
  in->addWidget(edtBreakPath, 2, 1, Qt::AlignLeft);
  in->addWidget(lblIdentifier, 3, 0);
  in->addWidget(edtIdentifier, 3, 1);
  in->addWidget(lblDescription, 4, 0, Qt::AlignTop);
  in->addWidget(edtDescription, 4, 1);
  in->addWidget(lblAdditional, 5, 0);
  in->addLayout(values, 5, 1);
  main->addWidget(pnlInput);

  // Has to follow the creation of the buttons: dlgparts::Button copies the tooltip of its action
  // only when the action reports a change, so captions set earlier would not reach them.
  SetCaptions();
  // With the width fixed, adjustSize() in PrepareForConnector varies only the height.
  setFixedWidth(520);
}

void TfrmEditConnector::SetCaptions()
{
  setWindowTitle(QStringLiteral("Propriedades do relacionamento"));
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Propriedades do relacionamento"), true));
  actSave->setToolTip(QStringLiteral("Salvar"));
  actClose->setToolTip(QStringLiteral("Cancelar"));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  actPasteType->setToolTip(QStringLiteral("Colar tipo de relacionamento no texto"));
  pnlNameCxn->setToolTip(QStringLiteral("Tipo de relacionamento entre origem e destino"));
  lblOrigin->setText(QStringLiteral("Objeto de origem"));
  lblType->setText(QStringLiteral("Tipo de relacionamento"));
  lblDestiny->setText(QStringLiteral("Objeto de destino"));
  lblName->setText(QStringLiteral("Texto do relacionamento"));
  lblNamePosition->setText(QStringLiteral("Posicionamento do texto"));
  // The order of the entries matters: ShowValues and actSaveExecute take index 0 for a stored
  // BreakY of 50 and index 1 for the other position. The entries are added, not replaced, so a
  // second call would double them.
  cboNamePosition->addItems({QStringLiteral("Definido pelo sistema"), QString::fromUtf8("Próximo à origem")});
  lblBreakPath->setText(QStringLiteral("Quebra do caminho %"));
  lblIdentifier->setText(QStringLiteral("Identificador"));
  lblDescription->setText(QString::fromUtf8("Descrição"));
}

void TfrmEditConnector::ColorNamePanel(QLabel *panel, std::int32_t color)
{
  // Negative colours and this one value count as no colour and give a grey panel with black text.
  // ShowValues passes -1 for a missing end.
  if (color < 0 || color == 0x1FFFFFFF) {
    dlgparts::PaintText(panel, ColorToQColor(0xC0C0C0), Qt::black);
    return;
  }
  dlgparts::PaintText(panel, ColorToQColor(color), ColorToQColor(ColorPickContrastText(color)));
}

// Returns false when there is no connection or the rows can't be read; the fields then keep what
// they had. The connector is held by pointer, so it has to outlive the editing, and actSaveExecute
// writes into it.
bool TfrmEditConnector::PrepareForConnector(comTCxn &connector, bool editable)
{
  visibleChange_ = false;
  if (connection_ && !connection_->CheckConnection(true))
    return false;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  prepared_ = false;
  connectorId_ = connector.cConnectorID;
  SqlConnectorProperties read;
  if (SqlReadConnectorProperties(query_, connectorId_, read)) {
    // The baseline of the edit: saving finds the changed columns by comparing with it.
    loaded_ = read;
    connector_ = &connector;
    // The object takes over the stored name, so both agree before editing starts; FormActivate
    // judges the name by this field.
    connector.cName = loaded_.Name;
    editable_ = editable;
    actSave->setEnabled(editable);
    actPasteType->setEnabled(editable);
    // A missing end counts as type 0. The tests below run in order and the first that holds wins,
    // so at most one additional value is offered, and -1 stands for none.
    const int originType = connector.cOrigin() ? connector.cOrigin()->cObjectType : 0;
    const int destinyType = connector.cDestiny() ? connector.cDestiny()->cObjectType : 0;
    additional_ = NotationCxnHasQuantity(originType, destinyType)      ? 0
                  : NotationCxnHasFte(originType, destinyType)         ? 1
                  : NotationCxnHasProbability(originType, destinyType) ? 2
                                                                        : -1;
    static const char *const labels[3] = {"Quantidade", "Consumo de FTEs", "Probabilidade %"};
    for (int i = 0; i < 3; ++i)
      edtFreeValue[size_t(i)]->setVisible(i == additional_);
    lblAdditional->setVisible(additional_ >= 0);
    if (additional_ >= 0)
      lblAdditional->setText(QString::fromUtf8(labels[additional_]));
    // Without the row of the additional value, the description takes up the free height: 105
    // instead of 72.
    edtDescription->setFixedHeight(additional_ >= 0 ? 72 : 105);
    ShowValues();
    // Disabling the panel locks every field in it at once, and actPasteTypeExecute relies on that
    // when it asks edtName.
    pnlInput->setEnabled(editable);
    if (!editable)
      dlgparts::KeepReadableWhenDisabled(pnlInput);
    prepared_ = true;
  }
  adjustSize();
  QApplication::restoreOverrideCursor();
  return prepared_;
}

// Fills the fields from loaded_ and the connector, so connector_ must be set first. The hidden
// value fields are filled too: saving compares all three, and an empty one would count as a
// deleted value.
void TfrmEditConnector::ShowValues()
{
  comTCxn &c = *connector_;
  edtName->setPlainText(loaded_.Name);
  // Every stored value other than 50 selects the second entry, which saving writes as 60.
  cboNamePosition->setCurrentIndex(loaded_.BreakY == 50 ? 0 : 1);
  edtBreakPath->setText(QString::number(loaded_.BreakX));
  edtIdentifier->setText(loaded_.Identifier);
  edtDescription->setPlainText(loaded_.Description);
  for (int i = 0; i < 3; ++i)
    edtFreeValue[size_t(i)]->setText(ShownValue(loaded_.Values[size_t(i)]));
  pnlNameCxn->setText(itemPrefix_ + methodology_.GetConnectorTypeName(c.cConnectorType));
  // Serves both ends. A null object leaves just the prefix, no tooltip and the grey panel.
  const auto end = [&](QLabel *panel, const comTObj *o) {
    panel->setText(o ? itemPrefix_ + StrNormalizeBlanks(o->cName) : itemPrefix_);
    panel->setToolTip(o ? QStringLiteral("Tipo de objeto: ") +
                              StrNormalizeBlanks(methodology_.GetObjectTypeName(o->cObjectType, false))
                        : QString());
    ColorNamePanel(panel, o ? o->cColor : -1);
  };
  end(pnlNameOrigin, c.cOrigin());
  end(pnlNameDestiny, c.cDestiny());
}

// Reads the even indexes from 0 to 8. The panels of the two objects are left out, because
// ShowValues colours them after their objects.
void TfrmEditConnector::ApplySkinColors(const std::array<QColor, 10> &colors)
{
  dlgparts::Paint(this, colors[0]);
  dlgparts::Paint(pnlMenu, colors[2]);
  dlgparts::Paint(pnlInput, colors[4]);
  dlgparts::Paint(pnlReadOnly, colors[4]);
  dlgparts::Paint(pnlForm, colors[6]);
  dlgparts::Paint(pnlMain, colors[6]);
  for (QWidget *w : std::initializer_list<QWidget *>{edtName, cboNamePosition, edtBreakPath, edtIdentifier,
                                                     edtDescription, edtFreeValue[0], edtFreeValue[1],
                                                     edtFreeValue[2]})
    dlgparts::Paint(w, colors[8]);
  // PaintText sets both colours, so the label's present text colour is passed back in and only the
  // background changes.
  dlgparts::PaintText(pnlNameCxn, colors[4], pnlNameCxn->palette().color(QPalette::WindowText));
}

void TfrmEditConnector::FormActivate()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  // A default name is cleared so that typing starts in an empty memo; any other name is selected
  // so that typing replaces it. On a read-only showing the first test fails and the name is not
  // touched.
  if (editable_ && connector_ && MemoFocusAtEnd(edtName)) {
    if (NotationIsDefaultConnectorName(connector_->cName))
      edtName->clear();
    else
      edtName->selectAll();
  }
  if (connector_) {
    // A simple path locks the break field and leaves breakMaximum_ as it was. On a read-only
    // showing setEnabled(true) does not open the field, since Qt keeps the children of a disabled
    // widget disabled.
    switch (connector_->cPathType) {
      case ePathTypeSimple:
        edtBreakPath->setEnabled(false);
        break;
      case ePathTypeNormal:
        edtBreakPath->setEnabled(true);
        breakMaximum_ = 100;
        break;
      default:
        edtBreakPath->setEnabled(true);
        breakMaximum_ = 350;
        break;
    }
  }
  QApplication::restoreOverrideCursor();
}

void TfrmEditConnector::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, for instance when a minimised window is
  // restored. Acting on them would clear or select the name in the middle of an edit.
  if (!event->spontaneous())
    FormActivate();
}

QString TfrmEditConnector::CleanedName() const
{
  // MemoText makes two characters of each line break: a memo full at 220 with two breaks grows to
  // 222. StrCopyLeftOf therefore has to work on the converted text and not on the memo's own.
  return StrRemoveQuotes(StrCopyLeftOf(dlgparts::MemoText(edtName), 221));
}

// Starts from the stored values, an unreadable one counting as zero, and replaces only the one
// whose field is visible. On a refusal it warns, empties the field, puts the focus there and
// returns false; nothing has been written by then.
bool TfrmEditConnector::ReadAdditionalValue(std::array<Currency, 3> &values)
{
  for (int i = 0; i < 3; ++i)
    values[size_t(i)] = ParseValue(loaded_.Values[size_t(i)]).value_or(Currency());
  if (additional_ < 0)
    return true;
  QLineEdit *edit = edtFreeValue[size_t(additional_)];
  const QString text = edit->text().trimmed();
  const std::optional<Currency> value = ParseValue(text);
  QString refusal;
  static const char *const negative[3] = {"A quantidade não pode ser menor que zero",
                                          "O consumo de FTEs não pode ser menor que zero",
                                          "A probabilidade não pode ser menor ou igual a zero"};
  // A text that is no number gets the same refusal as a negative one. This test also guards the
  // uses of *value below.
  if (!value || *value < Currency())
    refusal = QString::fromUtf8(negative[additional_]);
  else if (additional_ == 2 && *value >= Currency::FromRaw(1000000))
    refusal = QString::fromUtf8("A probabilidade não pode ser maior ou igual a 100%");
  if (!refusal.isEmpty()) {
    MsgShowWarning(refusal);
    edit->clear();
    if (edit->isEnabled())
      edit->setFocus();
    return false;
  }
  // actSaveExecute reads the field after this, so an entered 0 goes out as a null column, or not
  // at all if the column was empty before.
  if (*value == Currency())
    edit->clear();
  values[size_t(additional_)] = *value;
  return true;
}

// A missing connection or a refused number leaves the dialog open with everything typed. Once a
// save has been tried the dialog closes with Accepted whatever came of it, so the outcome has to
// be read from visibleChange_ and the connector.
void TfrmEditConnector::actSaveExecute()
{
  if (!connector_ || !prepared_ || !editable_)
    return;
  // Without a connection nothing could be written: the user keeps the
  // typed changes and may try again.
  if (connection_ && !connection_->CheckConnection(true)) {
    MsgShowWarning(dlgparts::SaveFailureText());
    return;
  }
  std::array<Currency, 3> values{};
  // Comes before the hourglass, since a refusal opens a message box, and before the fields are
  // compared, since it may empty one of them.
  if (!ReadAdditionalValue(values))
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  comTCxn &c = *connector_;

  // Definition: only the columns whose cleaned text (or number) changed.
  SqlColumnValues definition;
  const QString name = CleanedName();
  if (name != loaded_.Name)
    definition.append({QStringLiteral("Name"), name});
  // Adds the column only if the cleaned text differs from the loaded one, and returns the cleaned
  // text either way. A field the user emptied goes out as a null string value.
  const auto text = [&](const char *column, const QString &typed, const QString &old) {
    const QString cleaned = StrRemoveQuotes(typed);
    if (cleaned != old)
      definition.append({QString::fromLatin1(column),
                         cleaned.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(cleaned)});
    return cleaned;
  };
  text("Identifier", edtIdentifier->text(), loaded_.Identifier);
  const QString description = text("Description", dlgparts::MemoText(edtDescription), loaded_.Description);
  for (int i = 0; i < 3; ++i) {
    const QString typed = edtFreeValue[size_t(i)]->text().trimmed();
    const QString old = loaded_.Values[size_t(i)];
    // Compared as numbers, not as texts: 1,50 typed over a stored 1.5 is no change. Emptiness is
    // compared separately because ParseValue takes an empty text as zero, which would hide the
    // step from a stored 0 to nothing.
    const bool changed = typed.isEmpty() != old.isEmpty() ||
                         (!typed.isEmpty() && ParseValue(typed) != ParseValue(old));
    if (changed)
      definition.append({QString::fromLatin1(kValueColumns[i]),
                         typed.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                         : QVariant(ParseValue(typed)->ToText(u"."))});
  }

  // Occurrence: an empty or unreadable break leaves break and position.
  SqlColumnValues occurrence;
  bool ok = false;
  const int typedBreak = edtBreakPath->text().trimmed().toInt(&ok);
  int newBreak = loaded_.BreakX;
  int newPosition = loaded_.BreakY;
  if (ok) {
    // Holds the bounds once more at saving: a text of 180 would be written as 100 on a normal path
    // and as 180 on the others.
    newBreak = std::clamp(typedBreak, 0, c.Path().PathType == ePathTypeNormal ? 100 : 350);
    newPosition = cboNamePosition->currentIndex() == 0 ? 50 : 60;
    if (newBreak != loaded_.BreakX)
      occurrence.append({QStringLiteral("BreakX"), newBreak});
    if (newPosition != loaded_.BreakY)
      occurrence.append({QStringLiteral("BreakY"), newPosition});
  }

  const SqlPropertiesSave saved =
      SqlSaveConnectorProperties(query_, c.cConnectorID, definition, c.cConnectorOccID, occurrence);
  // Having nothing to save counts as success, so the object takes the cleaned values in that case
  // too.
  if (saved == SqlPropertiesSave::Saved || saved == SqlPropertiesSave::NothingToSave) {
    c.cName = name;
    c.cDescription = description;
    // Only the value of the applicable kind is copied; with -1 the object's three numbers stay as
    // they are.
    if (additional_ == 0)
      c.cValueQuantity = values[0];
    else if (additional_ == 1)
      c.cValueFTE = values[1];
    else if (additional_ == 2)
      c.cValueProbability = values[2];
    if (ok) {
      c.SetcHotSpotPercent(newBreak);
      c.SetcNamePosition(newPosition);
    }
    // Identifier and additional value do not raise this flag. The loaded texts are cleaned before
    // the comparison, so a difference that comes from the cleaning alone is not reported.
    visibleChange_ = newBreak != loaded_.BreakX || newPosition != loaded_.BreakY ||
                     name != StrRemoveQuotes(loaded_.Name) || description != StrRemoveQuotes(loaded_.Description);
  } else {
    // Nothing was kept: the control keeps what the rows still hold.
    c.cName = loaded_.Name;
    visibleChange_ = false;
  }
  c.SetcSelected(false);
  // Restored before the message, so that the box does not appear under the hourglass.
  QApplication::restoreOverrideCursor();
  if (saved == SqlPropertiesSave::RowGone || saved == SqlPropertiesSave::Failed)
    MsgShowInfo(dlgparts::SaveFailureText());
  done(QDialog::Accepted);
}

void TfrmEditConnector::actCloseExecute() { done(QDialog::Rejected); }

void TfrmEditConnector::actHelpExecute() { OpenHelpTopic(161); }

void TfrmEditConnector::actPasteTypeExecute()
{
  // False on a read-only showing, where the whole input panel is disabled. Otherwise the type text
  // replaces all that the memo held.
  if (!edtName->isEnabled())
    return;
  edtName->setPlainText(pnlNameCxn->text().trimmed());
  edtName->moveCursor(QTextCursor::End);
  edtName->setFocus();
}

bool TfrmEditConnector::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress && (watched == pnlMenu || watched == lblFormTitle)) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  if (event->type() == QEvent::FocusIn) {
    // A memo is selected at once, but for a line edit the call is queued: on a mouse click the
    // focus arrives first, and the press that follows would place the cursor and drop a selection
    // made now.
    if (auto *memo = qobject_cast<QPlainTextEdit *>(watched))
      memo->selectAll();
    else if (auto *edit = qobject_cast<QLineEdit *>(watched))
      QMetaObject::invokeMethod(edit, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  if (event->type() == QEvent::KeyPress) {
    auto *ke = static_cast<QKeyEvent *>(event);
    // Matches Ctrl alone, so Ctrl+Shift+A goes on to the field. Returning true ends the event
    // here, and the field does not handle the key a second time.
    if (ke->key() == Qt::Key_A && ke->modifiers() == Qt::ControlModifier) {
      if (auto *memo = qobject_cast<QPlainTextEdit *>(watched))
        memo->selectAll();
      else if (auto *edit = qobject_cast<QLineEdit *>(watched))
        edit->selectAll();
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
