/*
 * Lets the user pick one relationship type for a new connector between two objects, and remembers
 * the pick so that later connectors can skip the question. A caller first asks
 * GetRepeatedConnectorType; on 0 it calls PrepareForObjects, then AddConnectorType once per
 * allowed type, then ShowAndChoose. Showing the dialog runs FormActivate, and saving or closing
 * settles chosen_, which ShowAndChoose returns. Rows of the list and entries of offered_ run in
 * parallel, so a row number is also the index of its type. The repeat flag and the three-entry
 * history outlast a showing and are not reset by preparing the next pair.
 */
#include "forminsertconnection.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QShowEvent>
#include <QToolButton>

#include "comtobj.h"
#include "dialogparts_p.h"
#include "kclassmethodology.h"
#include "kdialogconnection.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_colors.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_text.h"

namespace {

constexpr int kFormWidth = 510;
constexpr int kListTop = 41;
constexpr int kNamePanelHeight = 25;
// The designed row height of the type list, which its heights count in.
constexpr int kRowHeight = 15;
// The captions left of the panels, and where the panels begin.
constexpr int kCaptionWidth = 162;
constexpr int kPanelLeft = 170;
// 170 + 296 = 466, which leaves 12 pixels to the right edge of the 478 wide type panel.
constexpr int kPanelWidth = 296;
constexpr int kRepeatHeight = 30;

}  // namespace

// The methodology is kept by reference and must outlive the dialog. The connection may be null,
// and then the connection checks are skipped. The window has no frame, so eventFilter provides the
// dragging by the title bar.
TfrmInsertConnection::TfrmInsertConnection(const kClassMethodology &methodology, kDialogConnection *connection,
                                           QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      methodology_(methodology),
      connection_(connection)
{
  setObjectName(QStringLiteral("frmInsertConnection"));
  FormCreate();
}

// Builds the widgets once. The fixed geometry has to be set before FitToList runs at the end,
// because that reads the positions and widths given here and changes just the heights and what
// lies below the list.
void TfrmInsertConnection::FormCreate()
{
  setModal(true);
  actSave = new QAction(this);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = new QAction(this);
  // Escape is bound here so that it runs actCloseExecute, which clears the choice and ends the
  // repeat; QDialog's own Escape handling would do neither.
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));
  actHelp = new QAction(this);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  for (QAction *a : {actSave, actClose, actHelp}) {
    // Window context, together with adding the actions to the dialog, lets the keys work whichever
    // child has the focus.
    a->setShortcutContext(Qt::WindowShortcut);
    addAction(a);
  }
  connect(actSave, &QAction::triggered, this, &TfrmInsertConnection::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmInsertConnection::actCloseExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmInsertConnection::btnHelpClick);

  pnlForm = dlgparts::Panel(this, "pnlForm");
  pnlForm->setFrameShape(QFrame::StyledPanel);
  pnlMenu = dlgparts::Panel(pnlForm, "pnlMenu");
  lblFormTitle = new QLabel(pnlMenu);
  lblFormTitle->setObjectName(QStringLiteral("lblFormTitle"));
  QFont bold = lblFormTitle->font();
  bold.setBold(true);
  lblFormTitle->setFont(bold);
  btnHelp = dlgparts::Button(pnlMenu, "btnHelp", actHelp, QStringLiteral("?"));
  btnSave = dlgparts::Button(pnlMenu, "btnSave", actSave, QString::fromUtf8("\u2714"));
  btnClose = dlgparts::Button(pnlMenu, "btnClose", actClose, QString::fromUtf8("\u2716"));
  pnlMenu->installEventFilter(this);
  // The title label covers most of the menu panel and takes the mouse presses there, so it needs
  // the filter as well as the panel.
  lblFormTitle->installEventFilter(this);

  pnlMain = dlgparts::Panel(pnlForm, "pnlMain");
  pnlType = dlgparts::Panel(pnlMain, "pnlType");
  pnlType->setFrameShape(QFrame::StyledPanel);
  lblOrigin = new QLabel(pnlType);
  lblType = new QLabel(pnlType);
  lblDestiny = new QLabel(pnlType);
  pnlNameOrigin = dlgparts::NamePanel(pnlType, "pnlNameOrigin");
  pnlNameDestiny = dlgparts::NamePanel(pnlType, "pnlNameDestiny");
  lboCxnType = new QListWidget(pnlType);
  lboCxnType->setObjectName(QStringLiteral("lboCxnType"));
  lboCxnType->setUniformItemSizes(true);
  lboCxnType->setSpacing(0);
  lboCxnType->setFrameShape(QFrame::Box);
  connect(lboCxnType, &QListWidget::itemDoubleClicked, this, [this] { actSaveExecute(); });

  pnlRepeat = dlgparts::Panel(pnlMain, "pnlRepeat");
  pnlRepeat->setFrameShape(QFrame::StyledPanel);
  lblRepeat = new QLabel(pnlRepeat);
  ckbRepeat = new QCheckBox(pnlRepeat);
  ckbRepeat->setObjectName(QStringLiteral("ckbRepeat"));
  ckbRepeat->setToolTip(QStringLiteral("Repeat for the same Origin and Destiny Type"));
  txtRepeat = new QLabel(pnlRepeat);
  txtRepeat->setObjectName(QStringLiteral("txtRepeat"));
  txtRepeat->setCursor(Qt::PointingHandCursor);
  QFont underlined = txtRepeat->font();
  underlined.setUnderline(true);
  txtRepeat->setFont(underlined);
  // A QLabel has no click signal; eventFilter turns a press on this text into txtRepeatClick.
  txtRepeat->installEventFilter(this);

  // Fixed places; the heights below the list follow it (FitToList).
  const int formInner = kFormWidth - 8;
  pnlForm->setGeometry(4, 4, formInner, 300);
  pnlMenu->setGeometry(0, 0, formInner, 30);
  lblFormTitle->setGeometry(8, 0, formInner - 100, 30);
  btnHelp->setGeometry(formInner - 90, 3, 26, 24);
  btnSave->setGeometry(formInner - 62, 3, 26, 24);
  btnClose->setGeometry(formInner - 34, 3, 26, 24);
  pnlMain->setGeometry(6, 36, formInner - 12, 200);
  pnlType->setGeometry(6, 6, formInner - 24, 120);
  lblOrigin->setGeometry(8, 12, kCaptionWidth, 17);
  pnlNameOrigin->setGeometry(kPanelLeft, 8, kPanelWidth, kNamePanelHeight);
  lblType->setGeometry(8, kListTop + 4, kCaptionWidth, 17);
  lboCxnType->setGeometry(kPanelLeft, kListTop, kPanelWidth, ListHeightFor(0));
  QFont listFont = lboCxnType->font();
  listFont.setPixelSize(kRowHeight - 3);
  lboCxnType->setFont(listFont);
  lblDestiny->setGeometry(8, 80, kCaptionWidth, 17);
  pnlNameDestiny->setGeometry(kPanelLeft, 76, kPanelWidth, kNamePanelHeight);
  pnlRepeat->setGeometry(6, 130, formInner - 24, kRepeatHeight);
  lblRepeat->setGeometry(8, 6, 170, 18);
  ckbRepeat->setGeometry(180, 6, 20, 18);
  txtRepeat->setGeometry(204, 6, 240, 18);
  ckbRepeat->setEnabled(true);

  SetCaptions();
  setFixedWidth(kFormWidth);
  FitToList();
}

void TfrmInsertConnection::SetCaptions()
{
  setWindowTitle(QString::fromUtf8("Criar relacionamento"));
  lblFormTitle->setText(StrLetterSpaceTitle(QString::fromUtf8("Criar relacionamento"), true));
  lblOrigin->setText(QStringLiteral("Objeto de origem"));
  lblType->setText(QStringLiteral("Tipo de relacionamento"));
  lblDestiny->setText(QStringLiteral("Objeto de destino"));
  lblRepeat->setText(QString::fromUtf8("Não perguntar novamente"));
  txtRepeat->setText(QStringLiteral("Repetir tipo de relacionamento"));
  actSave->setToolTip(QStringLiteral("Criar"));
  actClose->setToolTip(QStringLiteral("Cancelar"));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  pnlNameOrigin->setToolTip(QStringLiteral("Nome do objeto no qual \r\n o relacionamento inicia"));
  lboCxnType->setToolTip(QStringLiteral("Escolher um tipo de \r\n relacionamento da lista"));
  pnlNameDestiny->setToolTip(QStringLiteral("Nome do objeto no qual \r\n o relacionamento termina"));
  txtRepeat->setToolTip(QString::fromUtf8(
      "Durante a edição do modelo atualmente aberto, \r\n para os mesmos tipos de objetos de origem e destino, "
      "\r\n repetir o mesmo tipo de relacionamento"));
}

// Returns 0 for "ask the user". A repeat matches on the model and on the two object types, not on
// the objects themselves, and direction counts: with type 5 repeated for 3 to 7, another 3 to 7 in
// that model gives 5, while 7 to 3 gives 0.
std::uint8_t TfrmInsertConnection::GetRepeatedConnectorType(const comTObj &origin, const comTObj &destiny) const
{
  if (repeat_ && contextModelId_ == origin.cModelID && contextOrigin_ == origin.cObjectType &&
      contextDestiny_ == destiny.cObjectType)
    return repeatedType_;
  return 0;
}

void TfrmInsertConnection::ColorNamePanel(QLabel *panel, const comTObj &object)
{
  // A system colour or "the type's colour" cannot be shown: silver.
  if (object.cColor < 0 || object.cColor == 0x1FFFFFFF) {
    dlgparts::PaintText(panel, ColorToQColor(0xC0C0C0), Qt::black);
    return;
  }
  dlgparts::PaintText(panel, ColorToQColor(object.cColor), ColorToQColor(ColorPickContrastText(object.cColor)));
}

// Starts a new question and must come before AddConnectorType, since it empties the list. When the
// connection check fails it returns false with the earlier state untouched.
bool TfrmInsertConnection::PrepareForObjects(const comTObj &origin, const comTObj &destiny, std::uint8_t modelType)
{
  if (connection_ && !connection_->CheckConnection(true))
    return false;
  lboCxnType->clear();
  chosen_.reset();
  preselected_ = 0;
  // Cleared along with the list widget; if one kept old entries, a row would map to the wrong
  // type.
  offered_.clear();
  pnlNameOrigin->setText(itemPrefix_ + StrNormalizeBlanks(origin.cName));
  pnlNameDestiny->setText(itemPrefix_ + StrNormalizeBlanks(destiny.cName));
  ColorNamePanel(pnlNameOrigin, origin);
  ColorNamePanel(pnlNameDestiny, destiny);
  // This context is what a repeat is later compared with and what actSaveExecute writes into the
  // history.
  contextModelId_ = origin.cModelID;
  contextOrigin_ = origin.cObjectType;
  contextDestiny_ = destiny.cObjectType;
  modelType_ = modelType;
  return true;
}

void TfrmInsertConnection::AddConnectorType(std::uint8_t connectorType, bool selected)
{
  // The size before the push is the index the new entry will get. If several types are marked as
  // selected, the last one wins; if none is, the first row stays preselected.
  if (selected)
    preselected_ = int(offered_.size());
  offered_.push_back(connectorType);
  auto *item = new QListWidgetItem(itemPrefix_ + methodology_.GetConnectorTypeName(connectorType));
  // Rows of the list's designed height, so its heights show whole rows.
  item->setSizeHint(QSize(0, kRowHeight));
  lboCxnType->addItem(item);
}

// Reads just the even entries of the colour array. The two name panels are left out because they
// carry the colours of their objects.
void TfrmInsertConnection::ApplySkinColors(const std::array<QColor, 10> &colors)
{
  dlgparts::Paint(this, colors[0]);
  dlgparts::Paint(pnlMenu, colors[2]);
  dlgparts::Paint(pnlType, colors[4]);
  dlgparts::Paint(pnlRepeat, colors[4]);
  dlgparts::Paint(pnlForm, colors[6]);
  dlgparts::Paint(pnlMain, colors[6]);
  dlgparts::Paint(lboCxnType, colors[8]);
}

std::optional<std::uint8_t> TfrmInsertConnection::ShowAndChoose()
{
  chosen_.reset();
  ExecModal(*this);
  return chosen_;
}

// Negative counts are treated as 0, and 0 to 2 entries share the height 33. Nine entries give 140,
// but ten or more drop back to 111, the height for seven, and scroll.
int TfrmInsertConnection::ListHeightFor(int entries)
{
  static constexpr int heights[] = {33, 33, 33, 49, 64, 80, 96, 111, 127, 140};
  if (entries < 0)
    entries = 0;
  return entries >= 10 ? 111 : heights[entries];
}

// Works from the inside out, each size resting on the one before. With 3 entries the list is 49
// high, the destination panel starts at 41 + 49 + 11 = 101, the type panel becomes 137, the repeat
// panel moves to 149, the main panel becomes 185, the form panel 235 and the dialog 243.
void TfrmInsertConnection::FitToList()
{
  const int listHeight = ListHeightFor(lboCxnType->count());
  lboCxnType->resize(lboCxnType->width(), listHeight);
  // Below ten entries the list is as tall as its rows: no scroll bar to show.
  lboCxnType->setVerticalScrollBarPolicy(lboCxnType->count() >= 10 ? Qt::ScrollBarAsNeeded
                                                                    : Qt::ScrollBarAlwaysOff);
  const int destinyTop = lboCxnType->y() + listHeight + 11;
  pnlNameDestiny->move(pnlNameDestiny->x(), destinyTop);
  lblDestiny->move(lblDestiny->x(), destinyTop + 4);
  pnlType->resize(pnlType->width(), destinyTop + pnlNameDestiny->height() + 11);
  pnlRepeat->move(pnlRepeat->x(), pnlType->height() + 2 * pnlType->y());
  pnlMain->resize(pnlMain->width(), pnlRepeat->y() + pnlRepeat->height() + pnlType->y());
  pnlForm->resize(pnlForm->width(), pnlMain->y() + pnlMain->height() + 14);
  setFixedHeight(pnlForm->height() + 2 * pnlForm->y());
}

void TfrmInsertConnection::FormActivate()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  ckbRepeat->setChecked(false);
  // Being shown ends a running repeat, but the history stays. If the user then picks the same type
  // for the same pair again, the three entries still match and the repeat is back on at once.
  repeat_ = false;
  if (lboCxnType->count() > 0) {
    // The bound needs at least one row, hence the check above. An empty list leaves the current
    // row at -1 and chosen_ without a value.
    lboCxnType->setCurrentRow(qBound(0, preselected_, lboCxnType->count() - 1));
    lboCxnType->scrollToItem(lboCxnType->currentItem());
  }
  const int row = lboCxnType->currentRow();
  chosen_ = row >= 0 && row < int(offered_.size()) ? std::optional<std::uint8_t>(offered_[size_t(row)])
                                                   : std::nullopt;
  FitToList();
  lboCxnType->setFocus();
  QApplication::restoreOverrideCursor();
}

void TfrmInsertConnection::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Spontaneous show events come from the window system, as on restoring a minimised window;
  // running FormActivate then would discard the user's selection and tick.
  if (!event->spontaneous())
    FormActivate();
}

// True when the last three saved choices agree in model, both object types and chosen type. The
// four model types listed never start a repeat this way, though ticking the box still does.
bool TfrmInsertConnection::IsChoiceRepeated() const
{
  if (modelType_ == 20 || modelType_ == 21 || modelType_ == 234 || modelType_ == 237)
    return false;
  const Choice &a = history_[0];
  for (int i = 1; i < 3; ++i) {
    const Choice &b = history_[size_t(i)];
    if (a.modelId != b.modelId || a.origin != b.origin || a.destiny != b.destiny || a.type != b.type)
      return false;
  }
  return true;
}

void TfrmInsertConnection::actSaveExecute()
{
  // A failed check closes the dialog, yet the choice still reaches the
  // caller: nothing is written here.
  if (connection_ && !connection_->CheckConnection(true))
    hide();
  const int row = lboCxnType->currentRow();
  if (row < 0 || row >= int(offered_.size())) {
    // Nothing selected: as closing without a choice.
    actCloseExecute();
    return;
  }
  chosen_ = offered_[size_t(row)];
  // A ticked box starts the repeat directly and leaves the history alone. Otherwise the choice is
  // pushed in front, oldest entry moved first so none is overwritten early, and the third equal
  // choice in a row switches the repeat on without the user ticking anything.
  if (ckbRepeat->isChecked()) {
    repeat_ = true;
  } else {
    history_[2] = history_[1];
    history_[1] = history_[0];
    history_[0] = Choice{contextModelId_, contextOrigin_, contextDestiny_, *chosen_};
    repeat_ = IsChoiceRepeated();
    ckbRepeat->setChecked(repeat_);
  }
  if (repeat_)
    repeatedType_ = *chosen_;
  done(QDialog::Accepted);
}

// Also reached from actSaveExecute when no row is selected. The history is kept, so a cancelled
// question does not break a run of equal choices.
void TfrmInsertConnection::actCloseExecute()
{
  chosen_.reset();
  repeat_ = false;
  done(QDialog::Rejected);
}

void TfrmInsertConnection::btnHelpClick() { OpenHelpTopic(162); }

void TfrmInsertConnection::txtRepeatClick()
{
  if (ckbRepeat->isEnabled())
    ckbRepeat->setChecked(!ckbRepeat->isChecked());
}

// Handled presses return true and go no further; everything else passes to QDialog.
bool TfrmInsertConnection::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress) {
    auto *me = static_cast<QMouseEvent *>(event);
    if (watched == txtRepeat) {
      txtRepeatClick();
      return true;
    }
    if (watched == pnlMenu || watched == lblFormTitle) {
      FormStartDrag(this, me->button());
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}
