// The print preview form: its controls, its showing and closing, and the
// toolbar's scale, orientation, suggestions and white mode.
#include "formprintpreview.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QSizeF>
#include <QToolButton>
#include <cmath>
#include <algorithm>

#include "adoquery.h"
#include "kdbmidas_functions_lookups.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "reportshost.h"
#include "zcanvas.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zprinter.h"

namespace {

// Drives the preview window from its toolbar: each change of scale, orientation or colour updates
// the controls and fields, then calls actPreviewExecute to draw again. Changes that affect the
// page also set NeedsLayout first. The scale lives as text in an editable box and is read back and
// limited to 15 to 300; orientation is 0 for portrait and 1 for landscape. The suggestions compare
// the model's extent with the printable area and feed their answer through the same controls.
// Controls are built once, while texts, starting values and the first preview are redone at each
// showing.
const char *const kScaleEntries[] = {"300 %", "200 %", "150 %", "100 %", "  75 %",
                                     "  66 %", "  50 %", "  33 %", "  25 %", "  15 %"};
// Positions in the list above, not percentages; reordering or adding entries means changing these
// as well.
constexpr int kEntry100 = 3, kEntry300 = 0, kEntry15 = 9;

// The parent owns the button, so nothing deletes it by hand. The object name serves lookups.
QToolButton *PreviewButton(QWidget *parent, const QString &name)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  return b;
}

}  // namespace

TfrmPrintPreview::TfrmPrintPreview(QWidget *parent) : QDialog(parent)
{
  setObjectName(QStringLiteral("frmPrintPreview"));
  // With CustomizeWindowHint only the listed decorations are asked for, and no close button is
  // among them, so leaving goes through the form's own actions.
  setWindowFlags(Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
  resize(1400, 760);
  // Has to come before SetTexts, which writes to these controls and finds some of them by object
  // name.
  BuildControls();
  SetTexts();
}

TfrmPrintPreview::~TfrmPrintPreview() = default;

void TfrmPrintPreview::SetQueries(kAdoQuery *main, kAdoQuery *aux)
{
  queryMain_ = main;
  queryAux_ = aux;
}

void TfrmPrintPreview::BuildControls()
{
  pnlMenu = new QFrame(this);
  pnlMenu->setObjectName(QStringLiteral("pnlMenu"));
  pnlMenu->setFrameShape(QFrame::StyledPanel);
  auto *bar = new QHBoxLayout(pnlMenu);
  bar->setContentsMargins(6, 2, 6, 2);
  // Tight enough that every caption shows whole on a 1366-pixel screen.
  bar->setSpacing(4);

  // Radio buttons exclude each other within one parent. The page range and the orientation
  // therefore sit in frames of their own; in a shared frame, choosing landscape would clear the
  // page choice.
  auto *pnlRange = new QFrame(pnlMenu);
  pnlRange->setObjectName(QStringLiteral("pnlRange"));
  auto *range = new QHBoxLayout(pnlRange);
  range->setContentsMargins(0, 0, 0, 0);
  range->setSpacing(4);
  rdbPrintAll = new QRadioButton(pnlRange);
  rdbPrintAll->setObjectName(QStringLiteral("rdbPrintAll"));
  rdbPrintAll->setChecked(true);
  rdbPrintPages = new QRadioButton(pnlRange);
  rdbPrintPages->setObjectName(QStringLiteral("rdbPrintPages"));
  edtPage = new QLineEdit(pnlRange);
  edtPage->setObjectName(QStringLiteral("edtPage"));
  edtPage->setFixedWidth(64);
  // The filter checks rdbPrintPages as soon as this field gets the focus, and limits the keys it
  // accepts.
  edtPage->installEventFilter(this);
  range->addWidget(rdbPrintAll);
  range->addWidget(rdbPrintPages);
  range->addWidget(edtPage);
  // Listens to clicked, not toggled: the filter checks this button from code, and that must not
  // send the focus around again.
  connect(rdbPrintPages, &QRadioButton::clicked, this, [this] { edtPage->setFocus(); });

  auto *pnlScale = new QFrame(pnlMenu);
  pnlScale->setObjectName(QStringLiteral("pnlScale"));
  auto *scale = new QHBoxLayout(pnlScale);
  scale->setContentsMargins(0, 0, 0, 0);
  scale->setSpacing(4);
  lblScale = new QLabel(pnlScale);
  lblScale->setObjectName(QStringLiteral("lblScale"));
  btnSugestBest = PreviewButton(pnlScale, QStringLiteral("btnSugestBest"));
  btnSugestScale = PreviewButton(pnlScale, QStringLiteral("btnSugestScale"));
  cboScale = new QComboBox(pnlScale);
  cboScale->setObjectName(QStringLiteral("cboScale"));
  cboScale->setEditable(true);
  // A typed scale such as 85 stays in the edit line and isn't added to the list.
  cboScale->setInsertPolicy(QComboBox::NoInsert);
  cboScale->setMaxVisibleItems(15);
  cboScale->setMinimumWidth(96);
  // Without this, typing 1 could be completed to a list entry such as 150 % before the user has
  // finished.
  cboScale->setCompleter(nullptr);
  for (const char *entry : kScaleEntries)
    cboScale->addItem(QString::fromUtf8(entry));
  cboScale->setCurrentIndex(kEntry100);
  cboScale->lineEdit()->installEventFilter(this);
  // This signal comes from a user's choice only. Code that sets the index or text must therefore
  // call actPreviewExecute itself.
  connect(cboScale, &QComboBox::activated, this, [this] { actPreviewExecute(); });
  scale->addWidget(lblScale);
  scale->addWidget(cboScale);
  scale->addWidget(btnSugestScale);
  scale->addWidget(btnSugestBest);

  auto *pnlOrientation = new QFrame(pnlMenu);
  pnlOrientation->setObjectName(QStringLiteral("pnlOrientation"));
  auto *orient = new QHBoxLayout(pnlOrientation);
  orient->setContentsMargins(0, 0, 0, 0);
  orient->setSpacing(4);
  rdbPortrait = new QRadioButton(pnlOrientation);
  rdbPortrait->setObjectName(QStringLiteral("rdbPortrait"));
  // Checked before the toggled handlers are connected below, so building the form doesn't start a
  // preview.
  rdbPortrait->setChecked(true);
  rdbLandscape = new QRadioButton(pnlOrientation);
  rdbLandscape->setObjectName(QStringLiteral("rdbLandscape"));
  btnPrinterSetup = PreviewButton(pnlOrientation, QStringLiteral("btnPrinterSetup"));
  btnSugestOrientation = PreviewButton(pnlOrientation, QStringLiteral("btnSugestOrientation"));
  orient->addWidget(rdbPortrait);
  orient->addWidget(rdbLandscape);
  orient->addWidget(btnSugestOrientation);
  orient->addWidget(btnPrinterSetup);
  // One change toggles both buttons, one off and one on; testing for on makes it a single preview.
  // settingOrientation_ mutes the handler altogether.
  for (QRadioButton *r : {rdbPortrait, rdbLandscape})
    connect(r, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !settingOrientation_)
        rdbPortraitClick();
    });

  btnWhite = PreviewButton(pnlMenu, QStringLiteral("btnWhite"));
  btnWhite->setCheckable(true);
  btnPrint = PreviewButton(pnlMenu, QStringLiteral("SpeedButton2"));
  btnHelp = PreviewButton(pnlMenu, QStringLiteral("btnHelp"));
  btnSave = PreviewButton(pnlMenu, QStringLiteral("btnSave"));
  btnClose = PreviewButton(pnlMenu, QStringLiteral("btnClose"));

  bar->addWidget(btnPrint);
  bar->addWidget(pnlRange);
  bar->addWidget(pnlScale);
  bar->addWidget(pnlOrientation);
  bar->addWidget(btnWhite);
  bar->addStretch(1);
  // Help, save and close keep to the right edge (FormResize places them);
  // the layout only keeps their room free.
  closingRoom_ = new QWidget(pnlMenu);
  bar->addWidget(closingRoom_);

  pnlPrintPreview = new QLabel(this);
  pnlPrintPreview->setObjectName(QStringLiteral("pnlPrintPreview"));
  pnlPrintPreview->setFrameShape(QFrame::Box);
  pnlPrintPreview->setAlignment(Qt::AlignCenter);
  pnlPrintPreview->setStyleSheet(QStringLiteral("background: #9a9a9a; padding: 7px;"));

  // Creates an action owned by the form and adds it there, so its shortcut works without a menu.
  // As the button's default action it also supplies the button's caption, tooltip and click.
  auto action = [this](const QString &name, const QKeySequence &key, QToolButton *button, auto handler) {
    auto *a = new QAction(this);
    a->setObjectName(name);
    if (!key.isEmpty())
      a->setShortcut(key);
    addAction(a);
    if (button)
      button->setDefaultAction(a);
    connect(a, &QAction::triggered, this, handler);
    return a;
  };
  actPrint = action(QStringLiteral("actPrint"), QKeySequence(Qt::CTRL | Qt::Key_P), btnPrint,
                    [this] { actPrintExecute(); });
  actClose = action(QStringLiteral("actClose"), QKeySequence(Qt::Key_Escape), btnClose, [this] { actCloseExecute(); });
  actSave = action(QStringLiteral("actSave"), QKeySequence(Qt::Key_F2), btnSave, [this] { actSaveExecute(); });
  // Replaces the single key given above, so F2 has to be listed again beside Ctrl+S.
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actHelp = action(QStringLiteral("actHelp"), QKeySequence(Qt::Key_F1), btnHelp, [] { OpenHelpTopic(180); });
  actPrinterSetup = action(QStringLiteral("actPrinterSetup"), QKeySequence(), btnPrinterSetup,
                           [this] { actPrinterSetupExecute(); });
  connect(btnSugestBest, &QToolButton::clicked, this, [this] { btnSugestBestClick(); });
  connect(btnSugestScale, &QToolButton::clicked, this, [this] { btnSugestScaleClick(); });
  connect(btnSugestOrientation, &QToolButton::clicked, this, [this] { btnSugestOrientationClick(); });
  connect(btnWhite, &QToolButton::clicked, this, [this] { btnWhiteClick(); });
  // Last, because it positions the help, save and close buttons, which must exist by then.
  UpdateArea();
}

// Runs in the constructor and again at each showing, when a host set in between can supply the
// caption that TitlePrefix is made from.
void TfrmPrintPreview::SetTexts()
{
  rdbPortrait->setText(QStringLiteral("Retrato"));
  rdbLandscape->setText(QStringLiteral("Paisagem"));
  rdbPrintAll->setText(QStringLiteral("Todas"));
  rdbPrintPages->setText(QStringLiteral("Seleção"));
  lblScale->setText(QStringLiteral("Escala"));
  actPrint->setText(QStringLiteral("Imprimir"));
  actClose->setText(QStringLiteral("Sair sem salvar"));
  actSave->setText(QStringLiteral("Salvar e sair"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actPrinterSetup->setText(QStringLiteral("Configurar impressora"));
  for (QAction *a : {actPrint, actClose, actSave, actHelp, actPrinterSetup})
    a->setToolTip(a->text());
  // These frames are found by the object names given in BuildControls; a renamed frame would make
  // findChild return null here.
  findChild<QFrame *>(QStringLiteral("pnlOrientation"))->setToolTip(QStringLiteral("Orientação de impressão"));
  findChild<QFrame *>(QStringLiteral("pnlScale"))->setToolTip(QStringLiteral("Escala do modelo"));
  findChild<QFrame *>(QStringLiteral("pnlRange"))->setToolTip(QStringLiteral("Páginas a imprimir"));
  btnSugestBest->setText(QStringLiteral("Página única"));
  btnSugestBest->setToolTip(QStringLiteral("Ajustar para página única"));
  btnSugestOrientation->setText(QStringLiteral("Orientação"));
  btnSugestOrientation->setToolTip(QStringLiteral("Ajustar melhor orientação"));
  btnSugestScale->setText(QStringLiteral("Escala"));
  btnSugestScale->setToolTip(QStringLiteral("Ajustar escala sem alterar páginas"));
  btnWhite->setText(QStringLiteral("Sem cores"));
  btnWhite->setToolTip(QStringLiteral("Imprimir objetos com/sem cores"));
  // The bar squeezes its boxes, never a caption.
  for (QToolButton *b : {btnPrint, btnSugestBest, btnSugestOrientation, btnSugestScale, btnPrinterSetup, btnWhite})
    b->setMinimumWidth(b->sizeHint().width());
  MsgNoMemoryBmp = QStringLiteral("Memória insuficiente para salvar arquivo no formato BMP.");
  MsgNoMemoryJpg = QStringLiteral("Memória insuficiente para salvar arquivo no formato JPG.");
  MsgSavedAsEmf = QStringLiteral("Arquivo salvo no formato EMF.");
  const QString caption = host_ ? host_->PrintCommandCaption() : QStringLiteral("Impressora");
  // Line breaks in the caption become blanks first, since a window title is a single line.
  TitlePrefix = StrLetterSpaceTitle(QString(caption).replace(QStringLiteral("\r\n"), QStringLiteral(" ")), true);
}

// Places the three buttons from the right edge inwards. In a bar of 1400 with widths 120, 100 and
// 60, close goes to 1268, save to 1165 and help to 1102. The reserved room is then 1400 - 1102 -
// 12 = 286, exactly the buttons and the two gaps.
void TfrmPrintPreview::FormResize()
{
  const int right = pnlMenu->width();
  const auto place = [this](QToolButton *b, int left) {
    b->adjustSize();
    b->move(left, (pnlMenu->height() - b->height()) / 2);
    b->raise();
  };
  // Each button is sized before its place is worked out, because the left edge depends on the
  // final width of the caption.
  btnClose->adjustSize();
  place(btnClose, right - btnClose->width() - 12);
  btnSave->adjustSize();
  place(btnSave, btnClose->x() - btnSave->width() - 3);
  btnHelp->adjustSize();
  place(btnHelp, btnSave->x() - btnHelp->width() - 3);
  closingRoom_->setFixedWidth(std::max(0, right - btnHelp->x() - 12));
}

// Fixes the bar at 48 pixels and derives the picture's area from it. At a form height of 760,
// AreaTop is 48 * 1.25 = 60 and AreaBottom is 760 - 48 = 712.
void TfrmPrintPreview::UpdateArea()
{
  pnlMenu->setGeometry(0, 0, width(), 48);
  // Called after the bar has its new geometry, since it reads the bar's width and height.
  FormResize();
  Preview.AreaTop = pnlMenu->y() + static_cast<int>(std::trunc(pnlMenu->height() * 1.25));
  Preview.AreaBottom = height() - pnlMenu->height();
}

void TfrmPrintPreview::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormActivate();
}

// Prepares one showing. The order counts: SetTexts builds TitlePrefix before the window title uses
// it, and the scale text and the sequence are in place before the first preview.
void TfrmPrintPreview::FormActivate()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  cboScale->setEnabled(false);
  if (parentWidget())
    FormCenterOver(this, parentWidget()->window());
  UpdateArea();
  SetTexts();
  // Each showing starts from the initial values, not from what the user last chose in the window.
  ScalePercent = InitialScale;
  Orientation = InitialOrientation;
  SetScaleText(QString::number(ScalePercent) + QStringLiteral(" %"));
  LoadSequence();
  setWindowTitle(TitlePrefix + QStringLiteral("   /   ") + ModelName);
  NeedsLayout = true;
  actPreviewExecute();
  // If the starting orientation's button isn't checked yet, this checks it and so previews a
  // second time; otherwise nothing more happens.
  SetOrientation(Orientation);
  cboScale->setEnabled(true);
  QApplication::restoreOverrideCursor();
}

void TfrmPrintPreview::closeEvent(QCloseEvent *event)
{
  // The button and WhiteMode are reset together, because btnWhiteClick flips the field and then
  // copies it to the button. Setting the check from code emits no click, so closing draws nothing.
  btnWhite->setChecked(false);
  WhiteMode = false;
  QDialog::closeEvent(event);
}

void TfrmPrintPreview::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  UpdateArea();
  // A new size fits the existing picture again without a new layout. Before there is a picture, or
  // while the form is hidden, there is nothing to show.
  if (Metafile.Width() > 0 && isVisible())
    ShowPicture();
}

void TfrmPrintPreview::pdSetupShow(QDialog &setup)
{
  // Sent back and brought forward again, the form lets its setup come out in front.
  lower();
  raise();
  setup.raise();
  setup.activateWindow();
  ++SetupShowings;
}

// Serves three watched objects: the setup dialog's showing, the page field's focus and keys, and
// the scale editor's keys. Showing and focus are only observed and go on to their normal handling.
bool TfrmPrintPreview::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("pdSetup"))
    if (auto *setup = qobject_cast<QDialog *>(watched))
      pdSetupShow(*setup);
  if (event->type() == QEvent::FocusIn && watched == edtPage)
    rdbPrintPages->setChecked(true);
  if (event->type() != QEvent::KeyPress)
    return QDialog::eventFilter(watched, event);
  auto *key = static_cast<QKeyEvent *>(event);
  const QString text = key->text();
  const QChar ch = text.isEmpty() ? QChar() : text.at(0);
  if (watched == cboScale->lineEdit()) {
    // Limited to ASCII digits, as isDigit also accepts the digits of other scripts.
    if (ch.isDigit() && ch.unicode() < 128)
      return false;
    // Keys without text (arrows, Home) edit as usual; every other key
    // applies what was typed.
    if (text.isEmpty() && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
      return false;
    // Any other key applies what was typed.
    QString typed = cboScale->currentText();
    typed.remove(QLatin1Char('%'));
    typed = typed.trimmed();
    bool ok = false;
    const qlonglong n = typed.toLongLong(&ok);
    if (ok)
      SetScaleText(QString::number(n) + QStringLiteral(" %"));
    else
      cboScale->setCurrentIndex(kEntry100);
    // Leaves the text selected so that the next digit typed starts a new scale.
    cboScale->lineEdit()->selectAll();
    actPreviewExecute();
    return true;
  }
  if (watched == edtPage) {
    // These keys empty the whole field instead of removing one character. They and Enter are
    // tested before the general rule below, which would otherwise swallow them.
    if (key->key() == Qt::Key_Backspace || ch == QChar(12) || ch == u'.') {
      edtPage->clear();
      return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      actPrintExecute();
      return true;
    }
    if (text.isEmpty())
      return false;
    // Digits, blanks, colons and semicolons reach the field; other keys that produce text are
    // dropped. Keys without text, such as the arrows, have already passed.
    if (ch == u' ' || (ch >= u'0' && ch <= u'9') || ch == u':' || ch == u';')
      return false;
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

// ---- Scale ----

void TfrmPrintPreview::SetScaleText(const QString &text)
{
  // Clearing the index also clears the edit line, so it has to happen before the text is set. No
  // list entry then counts as chosen while a free value is shown.
  cboScale->setCurrentIndex(-1);
  cboScale->setEditText(text);
}

// Turns the box's text into a percentage from 15 to 300, stores it in ScalePercent and corrects
// the box where needed. "85 %" gives 85, "7" gives 15, "500" gives 300, and empty or unreadable
// text gives 100.
int TfrmPrintPreview::ReadScale()
{
  QString text = cboScale->currentText();
  text.remove(QLatin1Char('%'));
  text = text.trimmed();
  bool ok = false;
  const qlonglong n = text.toLongLong(&ok);
  // A run of digits too long for a number is above any scale.
  const bool digits = !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
  if (!ok && !digits) {
    cboScale->setCurrentIndex(kEntry100);
    ScalePercent = 100;
    return 100;
  }
  if (ok && n < 15) {
    cboScale->setCurrentIndex(kEntry15);
    ScalePercent = 15;
    return 15;
  }
  if (!ok || n > 300) {
    cboScale->setCurrentIndex(kEntry300);
    ScalePercent = 300;
    return 300;
  }
  // The cast can't lose anything: n lies between 15 and 300 at this point.
  ScalePercent = static_cast<int>(n);
  return ScalePercent;
}

// Brings the value into range before showing it, so 500 appears as 300 %, and previews itself
// because setting the text doesn't.
void TfrmPrintPreview::SetScale(int percent)
{
  SetScaleText(QString::number(std::clamp(percent, 15, 300)) + QStringLiteral(" %"));
  actPreviewExecute();
}

// ---- Orientation ----

void TfrmPrintPreview::rdbPortraitClick()
{
  NeedsLayout = true;
  Orientation = rdbPortrait->isChecked() ? 0 : 1;
  actPreviewExecute();
}

void TfrmPrintPreview::SetOrientation(int orientation)
{
  // Set even if the button is already checked, in which case no preview follows and the caller has
  // to start one if needed. A value other than 1 selects portrait.
  Orientation = orientation;
  QRadioButton *button = orientation == 1 ? rdbLandscape : rdbPortrait;
  // Checking a button that was not checked previews again.
  if (!button->isChecked())
    button->setChecked(true);
}

void TfrmPrintPreview::actPrinterSetupExecute()
{
  QPrinter *printer = Printer().Device();
  if (!printer)
    return;
  QPrintDialog dialog(printer, this);
  dialog.setObjectName(QStringLiteral("pdSetup"));
  // The form stays on top of other windows; so does its setup, above it.
  dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  // The filter reacts to the dialog's showing and recognizes it by its object name, so both must
  // be in place before ExecModal.
  dialog.installEventFilter(this);
  const int answer = ExecModal(dialog);
  dialog.removeEventFilter(this);
  if (answer != QDialog::Accepted)
    return;
  // A changed orientation is passed on by checking the other radio button. That already lays out
  // and previews, so the branches return instead of doing it twice.
  const bool landscape = printer->pageLayout().orientation() == QPageLayout::Landscape;
  if (landscape && !rdbLandscape->isChecked()) {
    rdbLandscape->setChecked(true);
    return;
  }
  if (!landscape && !rdbPortrait->isChecked()) {
    rdbPortrait->setChecked(true);
    return;
  }
  // With the same orientation the paper or printer may still differ, so the pages are laid out
  // again.
  NeedsLayout = true;
  actPreviewExecute();
}

// ---- Suggestions ----

namespace {

// The printable width and height of the screen page in one orientation.
QSizeF PrintableSize(const kClassPrintPreview &preview, bool landscape)
{
  // Swaps the sides if the current page lies the other way. A printable area of 200 by 280 is
  // returned as 280 by 200 for landscape, which lets both be compared without touching the
  // printer.
  const double w = preview.PrintableRect.Width(), h = preview.PrintableRect.Height();
  const bool isLandscape = w > h;
  return isLandscape == landscape ? QSizeF(w, h) : QSizeF(h, w);
}

}  // namespace

// Picks the orientation in which the model can be drawn larger on one page. For a model of 400 by
// 200 on 200 by 280, portrait allows min(0.5, 1.4) = 0.5 and landscape min(0.7, 1) = 0.7, so the
// answer is 1. Equal fits give landscape.
int TfrmPrintPreview::SuggestOrientationOnePage()
{
  const double W = ModelExtent.r, H = ModelExtent.b;
  const QSizeF p = PrintableSize(Preview, false), l = PrintableSize(Preview, true);
  // Without a usable size the present orientation stays. Testing p is enough, since l has the same
  // two sides.
  if (W <= 0 || H <= 0 || p.isEmpty())
    return Orientation;
  const double fitP = std::min(p.width() / W, p.height() / H);
  const double fitL = std::min(l.width() / W, l.height() / H);
  return fitP > fitL ? 0 : 1;
}

// Counts whole pages across and down in each orientation. A model of 400 by 250 on 200 by 280
// takes 2 * 1 = 2 pages in portrait and 2 * 2 = 4 in landscape, so the answer is 0.
int TfrmPrintPreview::SuggestOrientationFewestPages()
{
  const double W = ModelExtent.r, H = ModelExtent.b;
  const QSizeF p = PrintableSize(Preview, false), l = PrintableSize(Preview, true);
  if (W <= 0 || H <= 0 || p.isEmpty())
    return Orientation;
  const double pagesP = std::ceil(W / p.width()) * std::ceil(H / p.height());
  const double pagesL = std::ceil(W / l.width()) * std::ceil(H / l.height());
  if (pagesP < pagesL)
    return 0;
  if (pagesL < pagesP)
    return 1;
  // On equal counts the side that fills more of the landscape page decides: a model of 100 by 100
  // gives 0.36 across against 0.5 down, hence portrait.
  return W / l.width() > H / l.height() ? 1 : 0;
}

// Finds the largest whole percentage at which the model fits the given pages. An extent of 500 by
// 300 on 2 by 1 pages of 200 by 280 gives ratios 1.25 and 1.07; the larger one rules, and 100 /
// 1.25 is 80.
int TfrmPrintPreview::ComputeFitScale(int columns, int rows, bool noEnlarge)
{
  columns = std::max(1, columns);
  rows = std::max(1, rows);
  const double pw = Preview.PrintableRect.Width(), ph = Preview.PrintableRect.Height();
  if (pw <= 0 || ph <= 0)
    return 100;
  const double c = ModelExtent.r / (columns * pw);
  const double d = ModelExtent.b / (rows * ph);
  if (!std::isfinite(c) || !std::isfinite(d) || (c <= 0 && d <= 0))
    return 100;
  // A model that already fits stays at 100 here. With ratios of 0.5 it would otherwise be enlarged
  // to 200.
  if (noEnlarge && c <= 1 && d <= 1)
    return 100;
  // Rounded down, because rounding up could push the model over the edge onto another page.
  const double r = c > d ? std::floor(100 / c) : std::floor(100 / d);
  if (!std::isfinite(r))
    return 100;
  // A fit below 15 is raised to 15, and the model then takes more pages than asked for.
  return static_cast<int>(std::clamp(r, 15.0, 300.0));
}

void TfrmPrintPreview::ApplyOrientationSuggestion(bool onePage)
{
  const int o = onePage ? SuggestOrientationOnePage() : SuggestOrientationFewestPages();
  QRadioButton *button = o == 0 ? rdbPortrait : rdbLandscape;
  if (!button->isChecked()) {
    // Checking the button starts the layout and preview through its toggled handler, so no call is
    // needed here.
    button->setChecked(true);
    button->setFocus();
  }
}

void TfrmPrintPreview::ApplyFitScale(int columns, int rows, bool noEnlarge)
{
  SetScaleText(QString::number(ComputeFitScale(columns, rows, noEnlarge)) + QStringLiteral(" %"));
  actPreviewExecute();
}

void TfrmPrintPreview::btnSugestOrientationClick() { ApplyOrientationSuggestion(false); }

// Passes the present page counts, so the scale grows or shrinks to fill those pages without
// changing their number. Enlarging is allowed.
void TfrmPrintPreview::btnSugestScaleClick() { ApplyFitScale(Preview.Columns, Preview.Rows, false); }

void TfrmPrintPreview::btnSugestBestClick()
{
  // Orientation comes first, as the scale is then computed against the printable area of the page
  // chosen. The single page isn't used to enlarge a small model.
  ApplyOrientationSuggestion(true);
  ApplyFitScale(1, 1, true);
}

void TfrmPrintPreview::btnWhiteClick()
{
  WhiteMode = !WhiteMode;
  btnWhite->setChecked(WhiteMode);
  // The mode is stored in each object in use, so switching it means going through all of them
  // before the new layout.
  for (int i = 0; i < ObjectCount; ++i)
    PrintObj[i].Monochrome = WhiteMode;
  NeedsLayout = true;
  actPreviewExecute();
}

void TfrmPrintPreview::actCloseExecute()
{
  // Set before close, which runs the closing at once; the two ways out differ in this flag alone.
  SaveOnClose = false;
  close();
}

void TfrmPrintPreview::actSaveExecute()
{
  SaveOnClose = true;
  close();
}
