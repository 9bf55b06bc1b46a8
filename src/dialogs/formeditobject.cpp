/*
 * Builds the fixed-size, frameless dialog that shows the properties of one object on nine tab
 * pages. The constructor runs FormCreate, which makes the title strip and actions, lets the page
 * builders lay out their controls, attaches key filters and total calculations, and then finds
 * controls by object name to caption them. The builders also record controls in shared containers:
 * by column name, by log field name, and as lists for colouring. At run time eventFilter turns
 * mouse and key events on watched controls into dragging, choosers and filtered input. A free
 * function draws the status markers.
 */
#include "formeditobject.h"

#include <QAction>
#include <QFileDialog>
#include <QApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

#include "adoquery.h"
#include "kclassmethodology.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"

namespace {


// The size is in pixels rather than points because the controls sit at fixed pixel coordinates. A
// point size would grow with the screen's resolution setting and could run out of its box.
QFont UiFont(int pixels, bool bold = false)
{
  QFont f(QStringLiteral("Segoe UI"));
  f.setPixelSize(pixels);
  f.setBold(bold);
  return f;
}

// The parent owns the panel, and no layout will move it, so the rectangle given here stands until
// code changes it. The name is copied into a QString before the function returns, which is why
// FormCreate may pass a pointer into a temporary buffer.
QFrame *Panel(QWidget *parent, const char *name, const QRect &r)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QLatin1String(name));
  f->setGeometry(r);
  return f;
}

// Plain text is forced because QLabel otherwise guesses the format, and a caption or value that
// happens to contain markup would be rendered instead of shown as written.
QLabel *Label(QWidget *parent, const QString &name, const QRect &r)
{
  auto *l = new QLabel(parent);
  l->setObjectName(name);
  l->setGeometry(r);
  l->setTextFormat(Qt::PlainText);
  return l;
}

// The length limit holds for setText as well as for typing: a longer value loaded by code is cut
// at maxLength without notice, and a later save would then read the shortened text.
QLineEdit *Edit(QWidget *parent, const QString &name, const QRect &r, int maxLength)
{
  auto *e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setGeometry(r);
  e->setMaxLength(maxLength);
  return e;
}

// Tab moves to the next control instead of entering a tab character, as in the single-line fields.
// QPlainTextEdit has no length limit of its own, so none is enforced here.
QPlainTextEdit *Memo(QWidget *parent, const QString &name, const QRect &r)
{
  auto *m = new QPlainTextEdit(parent);
  m->setObjectName(name);
  m->setGeometry(r);
  m->setTabChangesFocus(true);
  return m;
}

// The list is closed: the user picks an entry and can't type a new one, so the current index
// identifies the choice.
QComboBox *List(QWidget *parent, const QString &name, const QRect &r)
{
  auto *c = new QComboBox(parent);
  c->setObjectName(name);
  c->setGeometry(r);
  c->setEditable(false);
  c->setMaxVisibleItems(20);
  return c;
}

// The button takes its text, icon and hint from the action and follows later changes to it, so
// captions are set on the action. Without a focus policy a click leaves the focus in the current
// field, which means that the click alone does not make that field emit editingFinished.
QToolButton *Button(QWidget *parent, const QString &name, const QRect &r, QAction *action)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(name);
  b->setGeometry(r);
  b->setDefaultAction(action);
  b->setFocusPolicy(Qt::NoFocus);
  return b;
}

// Pads to two digits with a leading zero, so 1 gives 01 and 21 stays 21. The object names of the
// custom fields are built with it and depend on this form.
QString Two(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The little drawings of the Format page: width, height and lane heads.
QPixmap SizeGlyph(int kind)
{
  // A new pixmap has undefined content, so it is made transparent before the grey outline of the
  // object is drawn on it.
  QPixmap p(24, 24);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setPen(QPen(QColor(60, 60, 60), 1));
  g.drawRect(4, 6, 16, 12);
  g.setPen(QPen(QColor(200, 40, 40), 2));
  // The red part marks the measure meant: 0 a line under the box for the width, 1 a line to its
  // right for the height, 2 a strip at the left for a horizontal lane's head, and other values a
  // strip along the top for a vertical lane's head.
  switch (kind) {
    case 0: g.drawLine(2, 21, 22, 21); break;
    case 1: g.drawLine(22, 2, 22, 22); break;
    case 2: g.fillRect(4, 6, 5, 12, QColor(200, 40, 40)); break;
    default: g.fillRect(4, 6, 16, 4, QColor(200, 40, 40)); break;
  }
  return p;
}

}  // namespace

// Without a window frame there is no system title bar to drag or close the dialog with. The
// pnlMenu strip takes over the dragging through eventFilter, and the Close action and Escape do
// the closing.
TfrmEditObject::TfrmEditObject(kAdoQuery *query, const kClassMethodology *methodology, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      query_(query),
      methodology_(methodology)
{
  FormCreate();
}

TfrmEditObject::~TfrmEditObject() = default;

// The order matters: the pages must exist before their builders run, the builders before the loops
// that collect their fields, and the fields before SetCaptions looks them up. A new page needs its
// entry in each of these steps.
void TfrmEditObject::FormCreate()
{
  setObjectName(QStringLiteral("frmEditObject"));
  // The form panel lies 4 pixels inside the dialog on each side (4 + 722 + 4 = 730 and 4 + 560 + 4
  // = 568). What remains visible of the dialog's own background is the border, so these sizes have
  // to change together.
  setFixedSize(730, 568);
  setFont(UiFont(12));
  ControlSetBackground(this, QColor(117, 130, 142));

  pnlForm = Panel(this, "pnlForm", QRect(4, 4, 722, 560));
  ControlSetBackground(pnlForm, QColor(202, 215, 227));
  pnlMenu = Panel(pnlForm, "pnlMenu", QRect(0, 0, 722, 40));
  ControlSetBackground(pnlMenu, QColor(147, 160, 172));
  pnlMenu->installEventFilter(this);
  lblFormTitle = Label(pnlMenu, QStringLiteral("lblFormTitle"), QRect(8, 10, 560, 20));
  lblFormTitle->setFont(UiFont(13, true));
  lblFormTitle->installEventFilter(this);

  actSave = new QAction(QStringLiteral("Save"), this);
  actSave->setObjectName(QStringLiteral("actSave"));
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actClose = new QAction(QStringLiteral("Close"), this);
  actClose->setObjectName(QStringLiteral("actClose"));
  actHelp = new QAction(QStringLiteral("Help"), this);
  actHelp->setObjectName(QStringLiteral("actHelp"));
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // Adding the actions to the dialog itself lets their shortcuts work from the field that has the
  // focus, without depending on the toolbar buttons. Close gets no shortcut here because Escape
  // reaches it through keyPressEvent.
  addAction(actSave);
  addAction(actClose);
  addAction(actHelp);
  connect(actSave, &QAction::triggered, this, &TfrmEditObject::actSaveExecute);
  connect(actClose, &QAction::triggered, this, &TfrmEditObject::actCloseExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmEditObject::actHelpExecute);
  btnHelp = Button(pnlMenu, QStringLiteral("btnHelp"), QRect(560, 6, 48, 28), actHelp);
  btnSave = Button(pnlMenu, QStringLiteral("btnSave"), QRect(612, 6, 52, 28), actSave);
  btnClose = Button(pnlMenu, QStringLiteral("btnClose"), QRect(668, 6, 48, 28), actClose);

  pagEdition = new QTabWidget(pnlForm);
  pagEdition->setObjectName(QStringLiteral("pagEdition"));
  pagEdition->setGeometry(6, 46, 710, 508);
  // Creates one tab page with its background panel and appends the panel to pagePanels_. The page
  // widget starts without a parent and passes to the tab widget in addTab. The tab shows the
  // internal name until SetCaptions replaces it.
  auto page = [this](const char *name) {
    auto *w = new QWidget;
    w->setObjectName(QLatin1String(name));
    pagEdition->addTab(w, QLatin1String(name));
    // The panel's name comes from the page's by dropping the first three letters: tasMain becomes
    // pnlEdition_Main. A page name therefore needs a three-letter prefix.
    auto *p = Panel(w, QByteArray(QByteArray("pnlEdition_") + QByteArray(name).mid(3)).constData(), QRect(0, 0, 704, 480));
    pagePanels_.push_back(p);
    ControlSetBackground(p, QColor(202, 215, 227));
    return w;
  };
  tasMain = page("tasMain");
  tasFormat = page("tasFormat");
  tasIndicators = page("tasIndicators");
  tasTimes = page("tasTimes");
  tasCosts = page("tasCosts");
  tasLinks = page("tasLinks");
  tasFreeText = page("tasFreeText");
  tasFreeValue = page("tasFreeValue");
  tasLog = page("tasLog");

  // The indexes follow the order of the page calls above, and SetCaptions uses the same order for
  // the tab titles. Inserting a page in the middle shifts the indexes here as well as the list of
  // titles there.
  BuildMainPage(pagePanels_[0]);
  BuildFormatPage(pagePanels_[1]);
  BuildIndicatorsPage(pagePanels_[2]);
  BuildTimesPage(pagePanels_[3]);
  BuildCostsPage(pagePanels_[4]);
  BuildLinksPage(pagePanels_[5]);
  BuildCustomPages(pagePanels_[6], pagePanels_[7]);
  BuildLogPage(pagePanels_[8]);

  // Whole-number and amount fields filter their keys; the save checks
  // what a paste or a drop put there.
  for (QLineEdit *e : {edtWidth, edtHeight, edtLaneHead, edtFrequencyMonthly, edtVolumeValue, edtZOrder}) {
    // The property tells eventFilter which filter to use: 1 for whole numbers, 2 for amounts. A
    // line edit without it reads as 0 and takes its keys unfiltered, so a new numeric field needs
    // both the property and the event filter.
    e->setProperty("zorvKeys", 1);
    e->installEventFilter(this);
  }
  // The list copies the pointers, so it has to be built after the page builders have filled the
  // arrays; before that it would hold pointers to no field.
  std::vector<QLineEdit *> amounts{edtTimeWait, edtTimeOrientation, edtTimeProcessing};
  amounts.insert(amounts.end(), edtBenchValue.begin(), edtBenchValue.end());
  amounts.insert(amounts.end(), edtCosts.begin(), edtCosts.end());
  amounts.insert(amounts.end(), customValueEdits_.begin(), customValueEdits_.end());
  for (QLineEdit *e : amounts) {
    e->setProperty("zorvKeys", 2);
    e->installEventFilter(this);
  }
  // editingFinished comes when the user presses Enter or leaves the field, not when code calls
  // setText. Code that loads these fields must therefore see to the total itself.
  for (QLineEdit *e : {edtTimeWait, edtTimeOrientation, edtTimeProcessing})
    connect(e, &QLineEdit::editingFinished, this, &TfrmEditObject::actCalcTotalTimeExecute);
  for (QLineEdit *e : edtCosts)
    connect(e, &QLineEdit::editingFinished, this, &TfrmEditObject::actCalcTotalCostExecute);

  // Without a chooser of the caller's, the platform's file dialog.
  chooseFile_ = [this](const QString &title, const QString &filter, const QString &start) {
    // An empty string stands for a cancelled choice, so callers have to test for it before they
    // replace a link or picture. ExistingFile limits the choice to one file that is already there.
    QFileDialog dialog(this, title, start, filter);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return ExecModal(dialog) == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
               ? dialog.selectedFiles().front()
               : QString();
  };
  // Relative links are relative to the data folder's Link subfolder.
  linkFolder_ = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/Link");
  pagEdition->setCurrentIndex(0);
  // The field stays in the form to hold its value but is not shown. It lies on the same spot as
  // the display-name check box, so making it visible would cover part of that box.
  edtZOrder->hide();
  // The captions come after the builders because SetCaptions finds its controls by object name and
  // passes over names that it can't find. A control created after this call would keep its
  // provisional text without any warning.
  SetCaptions();
  FillBorderWidths();
  FillFontSizes();
  bestPracticeArmed_ = true;
}

// Places the controls of the first page and registers them. Fields that go into columnControls_
// are filed under their column name; type, status, subtype, picture and name position are not, so
// code that walks the map does not meet them and must handle them separately.
void TfrmEditObject::BuildMainPage(QWidget *p)
{
  auto *aux = Panel(p, "pnlAux_Main", QRect(6, 6, 692, 468));
  innerPanels_.push_back(aux);
  lblName = Label(aux, QStringLiteral("lblName"), QRect(10, 8, 120, 18));
  edtName = Memo(aux, QStringLiteral("edtName"), QRect(10, 26, 500, 46));
  columnControls_.insert(QStringLiteral("Name"), edtName);
  lblObjType = Label(aux, QStringLiteral("lblObjType"), QRect(10, 78, 120, 18));
  cboType = List(aux, QStringLiteral("cboType"), QRect(10, 96, 290, 34));
  cboType->setIconSize(QSize(48, 32));
  // The connection is made while the list is still empty. Adding the first entry moves the current
  // index from -1 to 0 and emits this signal, so cboTypeChange must cope with a call during
  // filling unless the signals are blocked.
  connect(cboType, &QComboBox::currentIndexChanged, this, &TfrmEditObject::cboTypeChange);
  lblObjStatus = Label(aux, QStringLiteral("lblObjStatus"), QRect(310, 78, 120, 18));
  cboStatus = List(aux, QStringLiteral("cboStatus"), QRect(310, 96, 200, 34));
  cboStatus->setIconSize(QSize(24, 24));
  // The subtype list is created before the identifier field, although the two stand side by side.
  // Qt takes the tab order from the order of creation, so the focus goes from type to status to
  // subtype and then to the identifier.
  cboSubtype = List(aux, QStringLiteral("cboSubtype"), QRect(310, 154, 200, 34));
  cboSubtype->setIconSize(QSize(24, 24));
  lblSubtype = Label(aux, QStringLiteral("lblSubtype"), QRect(310, 136, 160, 18));
  // The filter lets eventFilter select an entry by the first character typed.
  for (QComboBox *c : {cboType, cboStatus, cboSubtype})
    c->installEventFilter(this);
  lblIdentifier = Label(aux, QStringLiteral("lblIdentifier"), QRect(10, 136, 120, 18));
  edtIdentifier = Edit(aux, QStringLiteral("edtIdentifier"), QRect(10, 154, 290, 24), 30);
  columnControls_.insert(QStringLiteral("Identifier"), edtIdentifier);
  lblDescription = Label(aux, QStringLiteral("lblDescription"), QRect(10, 194, 120, 18));
  edtDescription = Memo(aux, QStringLiteral("edtDescription"), QRect(10, 212, 500, 150));
  columnControls_.insert(QStringLiteral("Description"), edtDescription);
  lblResponsible = Label(aux, QStringLiteral("lblResponsible"), QRect(10, 370, 120, 18));
  edtPersonResponsible = Edit(aux, QStringLiteral("edtPersonResponsible"), QRect(10, 388, 500, 24), 200);
  columnControls_.insert(QStringLiteral("PersonResponsible"), edtPersonResponsible);
  edtZOrder = Edit(aux, QStringLiteral("edtZOrder"), QRect(10, 430, 60, 24), 9);
  ckbDisplayName = new QCheckBox(aux);
  ckbDisplayName->setObjectName(QStringLiteral("ckbDisplayName"));
  ckbDisplayName->setGeometry(10, 424, 160, 24);
  // Radio buttons with the same parent exclude one another. This panel keeps the four positions a
  // group of their own, so a radio button added elsewhere on the page would not disturb them.
  pnlNamePosition = Panel(aux, "pnlNamePosition", QRect(180, 420, 330, 32));
  int x = 4;
  // Each pair joins the address of a member pointer with its object name, so the loop can create
  // the button and store it in the member. The buttons start at x = 4, 84, 164 and 244; the last
  // ends at 322, inside the 330 pixels of the panel.
  for (auto [rdb, name] : {std::pair{&rdbLeft, "rdbLeft"}, {&rdbRight, "rdbRight"}, {&rdbTop, "rdbTop"},
                           {&rdbBottom, "rdbBottom"}}) {
    *rdb = new QRadioButton(pnlNamePosition);
    (*rdb)->setObjectName(QLatin1String(name));
    (*rdb)->setGeometry(x, 4, 78, 24);
    x += 80;
  }
  pnlImage = Panel(aux, "pnlImage", QRect(530, 26, 140, 100));
  pnlImage->setFrameShape(QFrame::Box);
  imgBlob = Label(pnlImage, QStringLiteral("imgBlob"), QRect(0, 0, 140, 100));
  // The picture is stretched to the label's size without regard to its proportions. To show it
  // undistorted, the label itself must be given a size with the picture's ratio.
  imgBlob->setScaledContents(true);
  txtImgWidth = Label(aux, QStringLiteral("txtImgWidth"), QRect(530, 292, 70, 18));
  txtImgHeight = Label(aux, QStringLiteral("txtImgHeight"), QRect(604, 292, 70, 18));
  // The captions of these two actions are set here; SetCaptions adds just their hints. A change of
  // wording or language has to touch both places.
  actImageChange = new QAction(QStringLiteral("Imagem..."), this);
  actImageChange->setObjectName(QStringLiteral("actImageChange"));
  actImageClear = new QAction(QStringLiteral("Apagar"), this);
  actImageClear->setObjectName(QStringLiteral("actImageClear"));
  connect(actImageChange, &QAction::triggered, this, &TfrmEditObject::actImageChangeExecute);
  connect(actImageClear, &QAction::triggered, this, &TfrmEditObject::actImageClearExecute);
  btnChangeImage = Button(aux, QStringLiteral("btnChangeImage"), QRect(530, 262, 68, 26), actImageChange);
  btnClearImage = Button(aux, QStringLiteral("btnClearImage"), QRect(602, 262, 68, 26), actImageClear);
  // ApplySkinColors gives the widgets in this list the input background colour. A field left out
  // of it would still work but keep the default colour when the skin changes.
  inputs_.insert(inputs_.end(), {edtName, cboType, cboSubtype, cboStatus, edtZOrder, edtIdentifier, edtDescription,
                                 edtPersonResponsible});
}

void TfrmEditObject::BuildFormatPage(QWidget *p)
{
  pnlEdition_Format = pagePanels_[1];
  auto *aux = Panel(p, "pnlAux_Format", QRect(6, 6, 692, 468));
  innerPanels_.push_back(aux);
  // Takes the member pointer by reference, so the new action is stored in the form as it is
  // created. The slot is a member function pointer without arguments, and the triggered signal's
  // checked value is dropped.
  auto action = [this](QAction *&a, const char *name, void (TfrmEditObject::*slot)()) {
    a = new QAction(QStringLiteral("..."), this);
    a->setObjectName(QLatin1String(name));
    connect(a, &QAction::triggered, this, slot);
  };
  action(actDefaultSize, "actDefaultSize", &TfrmEditObject::actDefaultSizeExecute);
  action(actDefaultColor, "actDefaultColor", &TfrmEditObject::actDefaultColorExecute);
  action(actDefaultBorder, "actDefaultBorder", &TfrmEditObject::actDefaultBorderExecute);
  action(actDefaultFont, "actDefaultFont", &TfrmEditObject::actDefaultFontExecute);
  action(actChangeColorObject, "actChangeColorObject", &TfrmEditObject::actChangeColorObjectExecute);
  action(actChangeColorHead, "actChangeColorHead", &TfrmEditObject::actChangeColorHeadExecute);
  action(actChangeColorBorder, "actChangeColorBorder", &TfrmEditObject::actChangeColorBorderExecute);
  action(actChangeColorFont, "actChangeColorFont", &TfrmEditObject::actChangeColorFontExecute);
  for (QAction *a : {actDefaultSize, actDefaultColor, actDefaultBorder, actDefaultFont})
    a->setText(QStringLiteral("P"));
  // The change buttons show a small palette.
  QPixmap palette(18, 18);
  palette.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap goes into the icons, since a pixmap
    // should not be copied while it is being painted on. The four squares of 7 pixels start at 1
    // and 9 in both directions, which leaves a gap of one pixel between them.
    QPainter g(&palette);
    const QColor c[4] = {QColor(220, 40, 40), QColor(30, 160, 60), QColor(30, 90, 220), QColor(235, 200, 20)};
    for (int i = 0; i < 4; ++i)
      g.fillRect(1 + (i % 2) * 8, 1 + (i / 2) * 8, 7, 7, c[i]);
  }
  for (QAction *a : {actChangeColorObject, actChangeColorHead, actChangeColorBorder, actChangeColorFont})
    a->setIcon(QIcon(palette));

  // A swatch shows its colour as its palette's background. Without autoFillBackground a plain
  // child frame lets the parent's colour through, and a colour set in the palette would stay
  // invisible.
  auto swatch = [aux](QFrame *&s, const char *name, const QRect &r) {
    s = Panel(aux, name, r);
    s->setFrameShape(QFrame::Box);
    s->setAutoFillBackground(true);
  };
  // Size.
  lblOccSize = Label(aux, QStringLiteral("lblOccSize"), QRect(10, 10, 120, 20));
  auto *w = Label(aux, QStringLiteral("imgObjWidth"), QRect(130, 10, 24, 24));
  w->setPixmap(SizeGlyph(0));
  edtWidth = Edit(aux, QStringLiteral("edtWidth"), QRect(158, 10, 70, 24), 5);
  auto *h = Label(aux, QStringLiteral("imgObjHeight"), QRect(240, 10, 24, 24));
  h->setPixmap(SizeGlyph(1));
  edtHeight = Edit(aux, QStringLiteral("edtHeight"), QRect(268, 10, 70, 24), 5);
  // The two lane-head pictures, for horizontal and vertical lanes, share one spot and one input
  // field. As their backgrounds are transparent, the drawings would run into each other if both
  // were shown.
  imgHorzLaneHead = Label(aux, QStringLiteral("imgHorzLaneHead"), QRect(350, 10, 24, 24));
  imgHorzLaneHead->setPixmap(SizeGlyph(2));
  imgVertLaneHead = Label(aux, QStringLiteral("imgVertLaneHead"), QRect(350, 10, 24, 24));
  imgVertLaneHead->setPixmap(SizeGlyph(3));
  edtLaneHead = Edit(aux, QStringLiteral("edtLaneHead"), QRect(378, 10, 60, 24), 4);
  btnDefaultSize = Button(aux, QStringLiteral("btnDefaultSize"), QRect(650, 10, 30, 24), actDefaultSize);
  // Colours.
  lblOccColor = Label(aux, QStringLiteral("lblOccColor"), QRect(10, 60, 120, 20));
  swatch(shpColorObject, "shpColorObject", QRect(158, 60, 50, 24));
  btnChangeColorObject = Button(aux, QStringLiteral("btnChangeColorObject"), QRect(212, 60, 30, 24), actChangeColorObject);
  swatch(shpColorHead, "shpColorHead", QRect(268, 60, 50, 24));
  btnChangeColorHead = Button(aux, QStringLiteral("btnChangeColorHead"), QRect(322, 60, 30, 24), actChangeColorHead);
  btnDefaultColor = Button(aux, QStringLiteral("btnDefaultColor"), QRect(650, 60, 30, 24), actDefaultColor);
  // Border.
  lblOccBorder = Label(aux, QStringLiteral("lblOccBorder"), QRect(10, 110, 120, 20));
  cboBorderLine = List(aux, QStringLiteral("cboBorderLine"), QRect(158, 110, 180, 26));
  // The list position is the line style, with styles[i] as the key: 0 solid, 1 dashed, up to 5 for
  // no line, whose picture stays blank. The texts are left empty here, and the entries must keep
  // this order.
  for (int i = 0; i < 6; ++i) {
    QPixmap px(40, 12);
    px.fill(Qt::white);
    QPainter g(&px);
    static const Qt::PenStyle styles[6] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                           Qt::DashDotDotLine, Qt::NoPen};
    g.setPen(QPen(Qt::black, 2, styles[i]));
    g.drawLine(2, 6, 38, 6);
    // The painter must finish before the pixmap is copied into the icon on the next line.
    g.end();
    cboBorderLine->addItem(QIcon(px), QString());
  }
  cboBorderLine->setIconSize(QSize(40, 12));
  cboBorderWidth = List(aux, QStringLiteral("cboBorderWidth"), QRect(346, 110, 60, 26));
  swatch(shpColorBorder, "shpColorBorder", QRect(414, 110, 50, 24));
  btnChangeColorBorder = Button(aux, QStringLiteral("btnChangeColorBorder"), QRect(468, 110, 30, 24), actChangeColorBorder);
  ckbBorderShadow = new QCheckBox(aux);
  ckbBorderShadow->setObjectName(QStringLiteral("ckbBorderShadow"));
  ckbBorderShadow->setGeometry(158, 142, 100, 22);
  ckbBorderFuzzy = new QCheckBox(aux);
  ckbBorderFuzzy->setObjectName(QStringLiteral("ckbBorderFuzzy"));
  ckbBorderFuzzy->setGeometry(268, 142, 100, 22);
  btnDefaultBorder = Button(aux, QStringLiteral("btnDefaultBorder"), QRect(650, 110, 30, 24), actDefaultBorder);
  // Font.
  lblOccFont = Label(aux, QStringLiteral("lblOccFont"), QRect(10, 190, 120, 20));
  cboFontName = List(aux, QStringLiteral("cboFontName"), QRect(158, 190, 240, 26));
  cboFontSize = List(aux, QStringLiteral("cboFontSize"), QRect(406, 190, 70, 26));
  swatch(shpColorFont, "shpColorFont", QRect(484, 190, 50, 24));
  btnChangeColorFont = Button(aux, QStringLiteral("btnChangeColorFont"), QRect(538, 190, 30, 24), actChangeColorFont);
  ckbFontBold = new QCheckBox(aux);
  ckbFontBold->setObjectName(QStringLiteral("ckbFontBold"));
  ckbFontBold->setGeometry(158, 222, 100, 22);
  ckbFontItalic = new QCheckBox(aux);
  ckbFontItalic->setObjectName(QStringLiteral("ckbFontItalic"));
  ckbFontItalic->setGeometry(268, 222, 100, 22);
  btnDefaultFont = Button(aux, QStringLiteral("btnDefaultFont"), QRect(650, 190, 30, 24), actDefaultFont);
  // The swatches act as buttons too: eventFilter opens the colour change when the mouse is
  // released on one, the same as the palette button beside it.
  for (QFrame *s : {shpColorObject, shpColorHead, shpColorBorder, shpColorFont})
    s->installEventFilter(this);
  inputs_.insert(inputs_.end(), {edtWidth, edtHeight, edtLaneHead, cboBorderLine, cboBorderWidth, cboFontName,
                                 cboFontSize});
}

// The execution panel is created second but stands above the other (y = 6 to 84, then 90 onward),
// so the two rectangles must be changed together. Its two fields are created before the indicator
// rows and therefore come first in the tab order.
void TfrmEditObject::BuildIndicatorsPage(QWidget *p)
{
  auto *aux = Panel(p, "pnlAux_Indicators", QRect(6, 90, 692, 384));
  innerPanels_.push_back(aux);
  pnlAux_IndExecution = Panel(p, "pnlAux_IndExecution", QRect(6, 6, 692, 78));
  innerPanels_.push_back(pnlAux_IndExecution);
  lblFrequency = Label(pnlAux_IndExecution, QStringLiteral("lblFrequency"), QRect(10, 10, 200, 20));
  edtFrequencyMonthly = Edit(pnlAux_IndExecution, QStringLiteral("edtFrequencyMonthly"), QRect(220, 8, 110, 24), 9);
  lblVolume = Label(pnlAux_IndExecution, QStringLiteral("lblVolume"), QRect(10, 44, 200, 20));
  edtVolumeValue = Edit(pnlAux_IndExecution, QStringLiteral("edtVolumeValue"), QRect(220, 42, 110, 24), 9);
  columnControls_.insert(QStringLiteral("FrequencyMonthly"), edtFrequencyMonthly);
  columnControls_.insert(QStringLiteral("VolumeValue"), edtVolumeValue);
  // No pointer is kept for these headings. SetCaptions reaches them by object name, so a name
  // changed here must be changed there as well.
  Label(aux, QStringLiteral("lblExecValue"), QRect(110, 6, 100, 18));
  Label(aux, QStringLiteral("lblExecUnit"), QRect(220, 6, 120, 18));
  Label(aux, QStringLiteral("lblExecDescription"), QRect(350, 6, 300, 18));
  for (int i = 0; i < 4; ++i) {
    // Rows are 86 pixels apart, which leaves 8 below the 78-pixel description. They start at 28,
    // 114, 200 and 286, and the last ends at 364, inside the panel's 384; a fifth row would not
    // fit.
    const int y = 28 + i * 86;
    // Object and column names count from 1 while the arrays count from 0: edtBenchValue[0] is
    // edtBench1Value and belongs to the column Bench1Value.
    const QString n = QString::number(i + 1);
    Label(aux, QStringLiteral("lblKPI") + n, QRect(10, y, 96, 22));
    edtBenchValue[i] = Edit(aux, QStringLiteral("edtBench%1Value").arg(n), QRect(110, y, 100, 24), 9);
    edtBenchUnit[i] = Edit(aux, QStringLiteral("edtBench%1Unit").arg(n), QRect(220, y, 120, 24), 50);
    edtBenchDesc[i] = Memo(aux, QStringLiteral("edtBench%1Desc").arg(n), QRect(350, y, 330, 78));
    columnControls_.insert(QStringLiteral("Bench%1Value").arg(n), edtBenchValue[i]);
    columnControls_.insert(QStringLiteral("Bench%1Unit").arg(n), edtBenchUnit[i]);
    columnControls_.insert(QStringLiteral("Bench%1Desc").arg(n), edtBenchDesc[i]);
    inputs_.insert(inputs_.end(), {edtBenchValue[i], edtBenchUnit[i], edtBenchDesc[i]});
  }
  inputs_.insert(inputs_.end(), {edtFrequencyMonthly, edtVolumeValue});
}

void TfrmEditObject::BuildTimesPage(QWidget *p)
{
  auto *top = Panel(p, "pnlAux_Times_Top", QRect(6, 6, 692, 130));
  auto *bottom = Panel(p, "pnlAux_Times_Bottom", QRect(6, 142, 692, 50));
  innerPanels_.insert(innerPanels_.end(), {top, bottom});
  const char *names[3][2] = {{"lblTimeWait", "TimeWait"}, {"lblTimeOrientation", "TimeOrientation"},
                             {"lblTimeProcessing", "TimeProcessing"}};
  // Holding the addresses of the three member pointers lets one loop create the fields and store
  // each in its own member. The order must match that of the names above.
  QLineEdit **edits[3] = {&edtTimeWait, &edtTimeOrientation, &edtTimeProcessing};
  for (int i = 0; i < 3; ++i) {
    Label(top, QLatin1String(names[i][0]), QRect(10, 10 + i * 38, 220, 22));
    *edits[i] = Edit(top, QStringLiteral("edt") + QLatin1String(names[i][1]), QRect(240, 10 + i * 38, 130, 24), 12);
    columnControls_.insert(QLatin1String(names[i][1]), *edits[i]);
    inputs_.push_back(*edits[i]);
  }
  Label(bottom, QStringLiteral("lblTimeTotal"), QRect(10, 14, 220, 22));
  txtTimeThroughput = Label(bottom, QStringLiteral("txtTimeThroughput"), QRect(240, 14, 130, 22));
  txtTimeThroughput->setFont(UiFont(12, true));
  // The total is a label, so the user can't edit it, yet it is filed by column like the input
  // fields. Code that goes through columnControls_ must therefore expect labels besides line edits
  // and multi-line fields.
  columnControls_.insert(QStringLiteral("TimeThroughput"), txtTimeThroughput);
}

void TfrmEditObject::BuildCostsPage(QWidget *p)
{
  auto *top = Panel(p, "pnlAux_Costs_Top", QRect(6, 6, 692, 320));
  auto *bottom = Panel(p, "pnlAux_Costs_Bottom", QRect(6, 332, 692, 50));
  innerPanels_.insert(innerPanels_.end(), {top, bottom});
  // The two tables are paired by position, and their names don't always agree: lblCostOperational
  // belongs to CostOperating, lblCostMro to CostMaintenance and lblCostOther to CostOthers. Moving
  // an entry in one table alone would put a cost under the wrong caption.
  const char *labels[8] = {"lblCostMaterial", "lblCostPersonnel", "lblCostOperational", "lblCostEnergy",
                           "lblCostOverhead", "lblCostMro",       "lblCostFinancial",   "lblCostOther"};
  const char *columns[8] = {"CostMaterial", "CostPersonnel", "CostOperating",  "CostEnergy",
                            "CostOverhead", "CostMaintenance", "CostFinancial", "CostOthers"};
  for (int i = 0; i < 8; ++i) {
    Label(top, QLatin1String(labels[i]), QRect(10, 10 + i * 38, 220, 22));
    edtCosts[i] = Edit(top, QStringLiteral("edt") + QLatin1String(columns[i]), QRect(240, 10 + i * 38, 130, 24), 12);
    columnControls_.insert(QLatin1String(columns[i]), edtCosts[i]);
    inputs_.push_back(edtCosts[i]);
  }
  Label(bottom, QStringLiteral("lblCostTotal"), QRect(10, 14, 220, 22));
  txtCostTotal = Label(bottom, QStringLiteral("txtCostTotal"), QRect(240, 14, 130, 22));
  txtCostTotal->setFont(UiFont(12, true));
  columnControls_.insert(QStringLiteral("CostTotal"), txtCostTotal);
}

void TfrmEditObject::BuildLinksPage(QWidget *p)
{
  auto *top = Panel(p, "pnlAux_Links_Top", QRect(6, 6, 692, 300));
  pnlAux_Links_Bottom = Panel(p, "pnlAux_Links_Bottom", QRect(6, 312, 692, 160));
  innerPanels_.insert(innerPanels_.end(), {top, pnlAux_Links_Bottom});
  for (int i = 0; i < 3; ++i) {
    const QString n = QString::number(i + 1);
    // Three rows of 96 pixels start at 8, 104 and 200. Each holds address, title and parameter one
    // below the other, 28 pixels apart, so the last field ends at 280 in a panel of 300.
    const int y = 8 + i * 96;
    Label(top, QStringLiteral("lblLink") + n, QRect(10, y, 80, 22));
    auto *a = new QAction(QStringLiteral("..."), this);
    a->setObjectName(QStringLiteral("actLink") + n);
    a->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    btnLink[i] = Button(top, QStringLiteral("btnLink") + n, QRect(650, y, 30, 24), a);
    edtLinkString[i] = Edit(top, QStringLiteral("edtLink%1String").arg(n), QRect(90, y, 554, 24), 250);
    edtLinkTitle[i] = Edit(top, QStringLiteral("edtLink%1Title").arg(n), QRect(90, y + 28, 554, 24), 100);
    edtLinkParameter[i] = Edit(top, QStringLiteral("edtLink%1Parameter").arg(n), QRect(90, y + 56, 554, 24), 250);
    // The address column is just Link1, without a suffix, while the other two are Link1Title and
    // Link1Parameter. The field names differ from this pattern: the address field is
    // edtLink1String.
    columnControls_.insert(QStringLiteral("Link") + n, edtLinkString[i]);
    columnControls_.insert(QStringLiteral("Link%1Title").arg(n), edtLinkTitle[i]);
    columnControls_.insert(QStringLiteral("Link%1Parameter").arg(n), edtLinkParameter[i]);
    // The lambda below captures this local copy of the pointer by value. That lets one handler,
    // edtLinkExit, learn which of the three fields was left.
    QLineEdit *link = edtLinkString[i];
    connect(link, &QLineEdit::editingFinished, this, [this, link] { edtLinkExit(link); });
    // eventFilter opens the file choice on a double click in the address field, as a second way
    // besides the button.
    link->installEventFilter(this);
    inputs_.insert(inputs_.end(), {edtLinkString[i], edtLinkTitle[i], edtLinkParameter[i]});
  }
  connect(btnLink[0]->defaultAction(), &QAction::triggered, this, &TfrmEditObject::btnLink1Click);
  connect(btnLink[1]->defaultAction(), &QAction::triggered, this, &TfrmEditObject::btnLink2Click);
  connect(btnLink[2]->defaultAction(), &QAction::triggered, this, &TfrmEditObject::btnLink3Click);
  auto *b = pnlAux_Links_Bottom;
  edtExternSystem = Edit(b, QStringLiteral("edtExternSystem"), QRect(140, 4, 200, 24), 32);
  lblSystemName = Label(b, QStringLiteral("lblSystemName"), QRect(10, 4, 120, 22));
  lblSystemTitle = Label(b, QStringLiteral("lblSystemTitle"), QRect(10, 34, 120, 22));
  edtLNCTitle = Edit(b, QStringLiteral("edtLNCTitle"), QRect(140, 34, 540, 24), 80);
  lblSystemRelease = Label(b, QStringLiteral("lblSystemRelease"), QRect(10, 64, 120, 22));
  edtRelease = Edit(b, QStringLiteral("edtRelease"), QRect(140, 64, 160, 24), 16);
  lblKeywords = Label(b, QStringLiteral("lblKeywords"), QRect(10, 94, 120, 22));
  edtKeyword = Edit(b, QStringLiteral("edtKeyword"), QRect(140, 94, 540, 24), 80);
  columnControls_.insert(QStringLiteral("ExternSystem"), edtExternSystem);
  columnControls_.insert(QStringLiteral("LNCTitle"), edtLNCTitle);
  columnControls_.insert(QStringLiteral("Release"), edtRelease);
  columnControls_.insert(QStringLiteral("Keyword"), edtKeyword);
  inputs_.insert(inputs_.end(), {edtExternSystem, edtLNCTitle, edtRelease, edtKeyword});
}

// Builds 30 text fields and 30 number fields, in three sub-tabs of ten each. Each position gets
// both a line edit and a list, so that a field can take free input or a choice from given values.
// The column names for both kinds are fetched first.
void TfrmEditObject::BuildCustomPages(QWidget *textPage, QWidget *valuePage)
{
  customTextColumns_ = ObjectCustomColumns(QStringLiteral("FreeText"));
  customValueColumns_ = ObjectCustomColumns(QStringLiteral("FreeValue"));
  const char *subNames[2][3] = {{"tabFreeText_A", "tabFreeText_B", "tabFreeText_C"},
                                {"tabFreeValue_A", "tabFreeValue_B", "tabFreeValue_C"}};
  const char *panelNames[2][3] = {{"pnlAux_Texts_10", "pnlAux_Texts_20", "pnlAux_Texts_30"},
                                  {"pnlAux_Numbers_10", "pnlAux_Numbers_20", "pnlAux_Numbers_30"}};
  for (int kind = 0; kind < 2; ++kind) {
    QTabWidget *tabs = new QTabWidget(kind == 0 ? textPage : valuePage);
    tabs->setObjectName(kind == 0 ? QStringLiteral("pagFreeText") : QStringLiteral("pagFreeValue"));
    tabs->setGeometry(4, 4, 696, 472);
    (kind == 0 ? pagFreeText : pagFreeValue) = tabs;
    for (int s = 0; s < 3; ++s) {
      auto *sub = new QWidget;
      sub->setObjectName(QLatin1String(subNames[kind][s]));
      tabs->addTab(sub, QLatin1String(subNames[kind][s]));
      (kind == 0 ? tabFreeText : tabFreeValue)[s] = sub;
      auto *aux = Panel(sub, panelNames[kind][s], QRect(4, 4, 684, 436));
      innerPanels_.push_back(aux);
      for (int r = 0; r < 10; ++r) {
        const int i = s * 10 + r;
        // The numbers in names and labels leave out 11 to 20: index 0 to 9 gives 1 to 10, index 10
        // gives 21, index 20 gives 31 and index 29 gives 40. Arrays are therefore read by index,
        // while object names such as edtFreeText21 use the number.
        const int number = i < 10 ? i + 1 : i + 11;
        const int y = 6 + r * 42;
        const QString kindName = kind == 0 ? QStringLiteral("FreeText") : QStringLiteral("FreeValue");
        auto *label = Label(aux, QStringLiteral("lbl") + kindName + Two(number), QRect(6, y, 198, 34));
        label->setWordWrap(true);
        label->setText(QStringLiteral("Custom Label ") + Two(number));
        // Value field and value list share one place.
        auto *edit = Edit(aux, QStringLiteral("edt") + kindName + Two(number),
                          QRect(210, y + 4, kind == 0 ? 397 : 160, 26), kind == 0 ? 245 : 9);
        auto *combo = List(aux, QStringLiteral("cbo") + kindName + Two(number), QRect(210, y + 4, kind == 0 ? 280 : 160, 26));
        // Lists start hidden, so a field takes free input until code swaps the two. Exactly one of
        // the pair should be visible, as they lie on the same rectangle.
        combo->hide();
        // Despite its name, customTextMemos_ holds single-line edits, limited to 245 characters;
        // the number fields take 9. FormCreate later gives the number fields the filter for
        // amounts, but neither the text fields nor the lists.
        if (kind == 0) {
          lblFreeText[i] = label;
          customTextMemos_[i] = edit;
          customTextCombos_[i] = combo;
        } else {
          lblFreeValue[i] = label;
          customValueEdits_[i] = edit;
          customValueCombos_[i] = combo;
        }
        inputs_.insert(inputs_.end(), {edit, combo});
      }
    }
  }
}

void TfrmEditObject::BuildLogPage(QWidget *p)
{
  auto *creation = Panel(p, "pnlAux_LogCreation", QRect(6, 6, 692, 100));
  auto *change = Panel(p, "pnlAux_LogChange", QRect(6, 112, 692, 100));
  auto *data = Panel(p, "pnlAux_LogObjData", QRect(6, 218, 692, 256));
  innerPanels_.insert(innerPanels_.end(), {creation, change, data});
  // Splits one rectangle into a label and the field to its right. With a width of 660 and a label
  // width of 190, a field at x = 10 gets its label from 10 and its edit from 200, 470 pixels wide.
  // Fields are filed in logFields_ under the edit's object name.
  auto field = [this](QWidget *parent, const QString &label, const QString &edit, const QRect &r, int labelWidth) {
    Label(parent, label, QRect(r.x(), r.y(), labelWidth, r.height()));
    auto *e = Edit(parent, edit, QRect(r.x() + labelWidth, r.y(), r.width() - labelWidth, r.height()), 255);
    // Read-only with focus on click: the values can be selected and copied, but the Tab key passes
    // them by.
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::ClickFocus);
    logFields_.insert(edit, e);
    inputs_.push_back(e);
  };
  field(creation, QStringLiteral("lblCreationUser"), QStringLiteral("edtCreationUser"), QRect(10, 6, 660, 24), 190);
  field(creation, QStringLiteral("lblCreationMachine"), QStringLiteral("edtCreationMachine"), QRect(10, 36, 660, 24), 190);
  field(creation, QStringLiteral("lblCreationDate"), QStringLiteral("edtCreationDate"), QRect(10, 66, 660, 24), 190);
  field(change, QStringLiteral("lblLastChangeUser"), QStringLiteral("edtLastChangeUser"), QRect(10, 6, 660, 24), 190);
  field(change, QStringLiteral("lblLastChangeMachine"), QStringLiteral("edtLastChangeMachine"), QRect(10, 36, 660, 24), 190);
  field(change, QStringLiteral("lblLastChangeDate"), QStringLiteral("edtLastChangeDate"), QRect(10, 66, 660, 24), 190);
  const char *guids[7] = {"DatabaseGuid", "GroupGuid", "ModelGuid", "ObjDefGuid", "ObjOccGuid", "ModChildGuid",
                          "ModAllocGuid"};
  // The identifiers fill the left half (x = 10 to 450) and the type and position codes the right
  // half (from 470), with seven rows each. The last row ends at y = 210, so the 256-pixel panel
  // has room for one more.
  for (int i = 0; i < 7; ++i)
    field(data, QStringLiteral("lbl") + QLatin1String(guids[i]), QStringLiteral("edt") + QLatin1String(guids[i]),
          QRect(10, 6 + i * 30, 440, 24), 150);
  const char *codes[7] = {"ObjOccLeft", "ObjOccTop", "ModelType", "ObjDefType", "ObjOccType", "ModChildType",
                          "ModAllocType"};
  for (int i = 0; i < 7; ++i)
    field(data, QStringLiteral("lbl") + QLatin1String(codes[i]), QStringLiteral("edt") + QLatin1String(codes[i]),
          QRect(470, 6 + i * 30, 210, 24), 100);
}

// Sets the visible texts and fills the status and subtype lists. It works on finished controls,
// and clearing the lists drops the current choice: after the call both stand on entry 0, so it has
// to run before an object's values are loaded.
void TfrmEditObject::SetCaptions()
{
  // Looks among the labels first and then among the buttons, at every depth below the dialog. A
  // name that matches neither is skipped silently, so a typing error shows only as a missing
  // caption.
  auto text = [this](const QString &name, const QString &caption) {
    if (auto *w = findChild<QLabel *>(name))
      w->setText(caption);
    else if (auto *b = findChild<QAbstractButton *>(name))
      b->setText(caption);
  };
  // Works for widgets but not for actions, whose hints are set directly on the member pointers.
  auto hint = [this](const QString &name, const QString &h) {
    if (auto *w = findChild<QWidget *>(name))
      w->setToolTip(h);
  };
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Propriedades do objeto"), true));
  actHelp->setToolTip(QStringLiteral("Ajuda"));
  actSave->setToolTip(QStringLiteral("Salvar e sair"));
  actClose->setToolTip(QStringLiteral("Sair sem salvar"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actSave->setText(QStringLiteral("Salvar"));
  actClose->setText(QStringLiteral("Sair"));
  const char *pages[9] = {"Principal", "Formato", "Indicadores", "Tempos", "Custos", "Links", "Textos", "Números", "Log"};
  for (int i = 0; i < 9; ++i)
    pagEdition->setTabText(i, QString::fromUtf8(pages[i]));
  const QString sub[2] = {QStringLiteral("Propriedades Texto"), QStringLiteral("Propriedades Numéricas")};
  for (int s = 0; s < 3; ++s) {
    // The first sub-tab has no number and the others count from 2, giving "Propriedades Texto",
    // "Propriedades Texto (2)" and "Propriedades Texto (3)".
    const QString suffix = s == 0 ? QString() : QStringLiteral(" (%1)").arg(s + 1);
    pagFreeText->setTabText(s, sub[0] + suffix);
    pagFreeValue->setTabText(s, sub[1] + suffix);
  }
  // Main page.
  text(QStringLiteral("lblName"), QStringLiteral("Nome"));
  ckbDisplayName->setText(QStringLiteral("Mostrar nome"));
  pnlNamePosition->setToolTip(QStringLiteral("Posição do nome"));
  text(QStringLiteral("lblObjType"), QStringLiteral("Tipo"));
  text(QStringLiteral("lblSubtype"), QStringLiteral("Subtipo"));
  text(QStringLiteral("lblObjStatus"), QStringLiteral("Status"));
  text(QStringLiteral("lblIdentifier"), QStringLiteral("Identificador"));
  text(QStringLiteral("lblDescription"), QStringLiteral("Descrição"));
  text(QStringLiteral("lblResponsible"), QStringLiteral("Gestor"));
  cboSubtype->setToolTip(QStringLiteral("Subtipo (marcador)"));
  rdbLeft->setText(QStringLiteral("Esquerda"));
  rdbRight->setText(QStringLiteral("Direita"));
  rdbTop->setText(QStringLiteral("Acima"));
  rdbBottom->setText(QStringLiteral("Abaixo"));
  // The order is fixed by ObjectStatusMarker: first circles, then flags, then triangles, each in
  // the six colours blue, green, yellow, red, purple and grey. Entry 8 is the green flag in both
  // places; a change to one order alone would pair a text with the wrong picture.
  static const char *statusItems[19] = {
      "Não especificado",   "Círculo azul",      "Círculo verde",       "Círculo amarelo",   "Círculo vermelho",
      "Círculo roxo",       "Círculo cinza",     "Bandeira azul",       "Bandeira verde",    "Bandeira amarela",
      "Bandeira vermelha",  "Bandeira roxa",     "Bandeira cinza",      "Triângulo azul",    "Triângulo verde",
      "Triângulo amarelo",  "Triângulo vermelho", "Triângulo roxo",     "Triângulo cinza"};
  static const char *subtypeItems[6] = {"Não especificado",
                                        "Repetição em loop",
                                        "Múltiplas instâncias sequenciais",
                                        "Múltiplas instâncias paralelas",
                                        "Compensação",
                                        "Ad hoc"};
  cboStatus->clear();
  for (int i = 0; i < 19; ++i) {
    QString code;
    GetItemCode(i, code);
    // The list position is the status number handed to the marker drawing, so entry 0 gets an
    // empty picture. The texts are decoded as UTF-8 to keep their accented letters.
    cboStatus->addItem(QIcon(QPixmap::fromImage(ObjectStatusMarker(i))),
                       code + QStringLiteral(". ") + QString::fromUtf8(statusItems[i]));
  }
  cboSubtype->clear();
  for (int i = 0; i < 6; ++i) {
    QPixmap px(24, 24);
    px.fill(Qt::transparent);
    QPainter g(&px);
    g.setPen(QPen(Qt::black, 2));
    switch (i) {
      // Qt counts arc angles in sixteenths of a degree, hence the factor 16. The arc starts at 60
      // degrees and spans 300, which leaves an opening of 60 degrees for the loop sign.
      case 1: g.drawArc(5, 5, 14, 14, 60 * 16, 300 * 16); break;
      // Three parallel lines, 5 pixels apart: lying for sequential instances here, standing for
      // parallel ones in the next case.
      case 2: for (int k = 0; k < 3; ++k) g.drawLine(6, 6 + 5 * k, 18, 6 + 5 * k); break;
      case 3: for (int k = 0; k < 3; ++k) g.drawLine(6 + 5 * k, 6, 6 + 5 * k, 18); break;
      case 4: g.drawPolygon(QPolygon({QPoint(12, 6), QPoint(12, 18), QPoint(4, 12)}));
              g.drawPolygon(QPolygon({QPoint(20, 6), QPoint(20, 18), QPoint(12, 12)})); break;
      case 5: g.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("~")); break;
      default: break;
    }
    g.end();
    cboSubtype->addItem(QIcon(px), QString::number(i) + QStringLiteral(". ") + QString::fromUtf8(subtypeItems[i]));
  }
  // Indicators.
  text(QStringLiteral("lblFrequency"), QStringLiteral("Frequência de execução"));
  text(QStringLiteral("lblVolume"), QStringLiteral("Volume de execução"));
  text(QStringLiteral("lblExecValue"), QStringLiteral("Valor"));
  text(QStringLiteral("lblExecUnit"), QStringLiteral("Unidade"));
  text(QStringLiteral("lblExecDescription"), QStringLiteral("Descrição"));
  for (int i = 1; i <= 4; ++i) {
    const QString n = QString::number(i);
    text(QStringLiteral("lblKPI") + n, QStringLiteral("Indicador ") + n);
    hint(QStringLiteral("edtBench%1Value").arg(n), QStringLiteral("Valor do indicador ") + n);
    hint(QStringLiteral("edtBench%1Unit").arg(n), QStringLiteral("Unidade do indicador ") + n);
    hint(QStringLiteral("edtBench%1Desc").arg(n), QStringLiteral("Descrição do indicador ") + n);
  }
  // Times and costs.
  text(QStringLiteral("lblTimeWait"), QStringLiteral("Tempo de espera"));
  text(QStringLiteral("lblTimeOrientation"), QStringLiteral("Tempo de preparação"));
  text(QStringLiteral("lblTimeProcessing"), QStringLiteral("Tempo de processamento"));
  text(QStringLiteral("lblTimeTotal"), QStringLiteral("Duração total"));
  text(QStringLiteral("lblCostMaterial"), QStringLiteral("Custo de material"));
  text(QStringLiteral("lblCostPersonnel"), QStringLiteral("Custo de pessoal"));
  text(QStringLiteral("lblCostOperational"), QStringLiteral("Custo operacional"));
  text(QStringLiteral("lblCostEnergy"), QStringLiteral("Custo de energia"));
  text(QStringLiteral("lblCostOverhead"), QStringLiteral("Custo indireto"));
  text(QStringLiteral("lblCostMro"), QStringLiteral("Custo de depreciação"));
  text(QStringLiteral("lblCostFinancial"), QStringLiteral("Custo financeiro"));
  text(QStringLiteral("lblCostOther"), QStringLiteral("Outros custos"));
  text(QStringLiteral("lblCostTotal"), QStringLiteral("Custo total"));
  // Links.
  for (int i = 1; i <= 3; ++i) {
    const QString n = QString::number(i);
    text(QStringLiteral("lblLink") + n, QStringLiteral("Link ") + n);
    // This hint sits on the button, because the link actions get none of their own. A later change
    // to such an action makes the button take over the action's hint again.
    hint(QStringLiteral("btnLink") + n, QStringLiteral("Definir link ") + n);
    hint(QStringLiteral("edtLink%1String").arg(n), QStringLiteral("Especificação do link ") + n);
    hint(QStringLiteral("edtLink%1Title").arg(n), QStringLiteral("Título do link ") + n);
    hint(QStringLiteral("edtLink%1Parameter").arg(n), QStringLiteral("Parâmetros do link ") + n);
  }
  text(QStringLiteral("lblSystemName"), QStringLiteral("Sistema externo"));
  text(QStringLiteral("lblSystemTitle"), QStringLiteral("Bibliografia"));
  text(QStringLiteral("lblSystemRelease"), QStringLiteral("Versão"));
  text(QStringLiteral("lblKeywords"), QStringLiteral("Palavras-chave"));
  // Log.
  text(QStringLiteral("lblCreationUser"), QStringLiteral("Usuário que criou"));
  text(QStringLiteral("lblCreationMachine"), QStringLiteral("Computador utilizado"));
  text(QStringLiteral("lblCreationDate"), QStringLiteral("Data de criação"));
  text(QStringLiteral("lblLastChangeUser"), QStringLiteral("Usuário da última alteração"));
  text(QStringLiteral("lblLastChangeMachine"), QStringLiteral("Computador utilizado"));
  text(QStringLiteral("lblLastChangeDate"), QStringLiteral("Data da última alteração"));
  hint(QStringLiteral("pnlAux_LogCreation"), QStringLiteral("Criação do objeto"));
  hint(QStringLiteral("pnlAux_LogChange"), QStringLiteral("Última alteração do objeto"));
  hint(QStringLiteral("pnlAux_LogObjData"), QStringLiteral("Informações da base de dados"));
  const char *guidLabels[7][2] = {{"lblDatabaseGuid", "DatabaseID"}, {"lblGroupGuid", "GroupID"},
                                  {"lblModelGuid", "ModelID"},       {"lblObjDefGuid", "ObjectID"},
                                  {"lblObjOccGuid", "ObjectOccID"},  {"lblModChildGuid", "ModelIDChild"},
                                  {"lblModAllocGuid", "ModelIDAlloc"}};
  for (auto &g : guidLabels)
    text(QLatin1String(g[0]), QStringLiteral("Valor de ") + QLatin1String(g[1]));
  text(QStringLiteral("lblObjOccLeft"), QStringLiteral("ObjOcc Left"));
  text(QStringLiteral("lblObjOccTop"), QStringLiteral("ObjOcc Top"));
  text(QStringLiteral("lblModelType"), QStringLiteral("Model Type"));
  text(QStringLiteral("lblObjDefType"), QStringLiteral("ObjDef Type"));
  text(QStringLiteral("lblObjOccType"), QStringLiteral("ObjOcc Type"));
  text(QStringLiteral("lblModChildType"), QStringLiteral("Child Type"));
  text(QStringLiteral("lblModAllocType"), QStringLiteral("Alloc Type"));
  // Format page and picture.
  text(QStringLiteral("lblOccSize"), QStringLiteral("Tamanho"));
  hint(QStringLiteral("edtWidth"), QStringLiteral("Comprimento"));
  hint(QStringLiteral("edtHeight"), QStringLiteral("Altura"));
  hint(QStringLiteral("edtLaneHead"), QStringLiteral("Cabeçalho"));
  actDefaultSize->setToolTip(QStringLiteral("Aplicar padrão de tamanho"));
  text(QStringLiteral("lblOccColor"), QStringLiteral("Cor"));
  hint(QStringLiteral("shpColorObject"), QStringLiteral("Cor do objeto"));
  actChangeColorObject->setToolTip(QStringLiteral("Alterar cor do objeto"));
  hint(QStringLiteral("shpColorHead"), QStringLiteral("Cor do cabeçalho"));
  actChangeColorHead->setToolTip(QStringLiteral("Alterar cor do cabeçalho"));
  actDefaultColor->setToolTip(QStringLiteral("Aplicar padrão de cor"));
  text(QStringLiteral("lblOccBorder"), QStringLiteral("Borda"));
  hint(QStringLiteral("cboBorderLine"), QStringLiteral("Linha da borda"));
  hint(QStringLiteral("cboBorderWidth"), QStringLiteral("Espessura da borda"));
  hint(QStringLiteral("shpColorBorder"), QStringLiteral("Cor da borda"));
  actChangeColorBorder->setToolTip(QStringLiteral("Alterar cor da borda"));
  ckbBorderShadow->setText(QStringLiteral("Sombra"));
  ckbBorderFuzzy->setText(QStringLiteral("3D"));
  ckbBorderShadow->setToolTip(QStringLiteral("Estilo da borda"));
  ckbBorderFuzzy->setToolTip(QStringLiteral("Estilo da borda"));
  actDefaultBorder->setToolTip(QStringLiteral("Aplicar padrão de borda"));
  text(QStringLiteral("lblOccFont"), QStringLiteral("Fonte"));
  hint(QStringLiteral("cboFontName"), QStringLiteral("Nome da fonte"));
  hint(QStringLiteral("cboFontSize"), QStringLiteral("Tamanho da fonte"));
  hint(QStringLiteral("shpColorFont"), QStringLiteral("Cor da fonte"));
  actChangeColorFont->setToolTip(QStringLiteral("Alterar cor da fonte"));
  ckbFontBold->setText(QStringLiteral("Negrito"));
  ckbFontItalic->setText(QStringLiteral("Itálico"));
  ckbFontBold->setToolTip(QStringLiteral("Estilo da fonte"));
  ckbFontItalic->setToolTip(QStringLiteral("Estilo da fonte"));
  actDefaultFont->setToolTip(QStringLiteral("Aplicar padrão de fonte"));
  imgBlob->setToolTip(QStringLiteral("Tamanho máximo: 640 x 480 pixels"));
  actImageChange->setToolTip(QStringLiteral("Associar uma imagem ao objeto"));
  actImageClear->setToolTip(QStringLiteral("Apagar imagem"));
  SetBorderLineCaptions();
  // Messages.
  MsgInvalidWidth = QStringLiteral("Comprimento inválido");
  MsgInvalidHeight = QStringLiteral("Altura inválida");
  MsgInvalidLaneHead = QStringLiteral("Cabeçalho da Lane inválida");
  BestPracticeTitle = QStringLiteral("SUGESTÃO DE MELHOR PRÁTICA\r\n\r\nAplicável a objetos do tipo");
  BestPracticeText = QStringLiteral(
      "Não é necessário alterar manualmente o tamanho de objetos\r\n\r\ndeste tipo pois o sistema ajusta "
      "automaticamente seu tamanho\r\n\r\nde acordo com os objetos e relacionamentos em seu interior");
  MsgImageTooBig = QStringLiteral("Imagem muito grande (tamanho máximo de 640 x 480)\r\nFavor selecionar imagem menor.");
  MsgImageUnreadable = QStringLiteral("Arquivo não contém uma imagem válida\r\n\r\nA imagem atual foi mantida.");
  MsgInvalidNumber = QStringLiteral("Valor numérico inválido");
  MsgSaveFailed = QStringLiteral(" SALVAMENTO DE PROCESSO \r\n \r\n Sistema não pôde \r\n \r\n salvar as alterações ");
  MsgConnectionLost = QStringLiteral(
      " CONEXÃO COM A BASE DE DADOS \r\n \r\n Sistema não conseguiu acessar a base de dados. \r\n \r\n "
      "As alterações não foram salvas; tente novamente. ");
}

// Searches labels before buttons, in the same order as SetCaptions. An empty result can mean a
// missing control as well as an empty caption.
QString TfrmEditObject::ControlCaption(const QString &controlName) const
{
  if (auto *l = findChild<QLabel *>(controlName))
    return l->text();
  if (auto *b = findChild<QAbstractButton *>(controlName))
    return b->text();
  return QString();
}

// Widgets come first, then actions, so hints set directly on actions can be read under their act
// names too. An unknown name gives an empty string.
QString TfrmEditObject::ControlHint(const QString &controlName) const
{
  if (auto *w = findChild<QWidget *>(controlName))
    return w->toolTip();
  if (auto *a = findChild<QAction *>(controlName))
    return a->toolTip();
  return QString();
}

// Uses the entries 0, 2, 4, 6 and 8: border, title strip, inner panels, pages and input fields.
// The set must therefore have at least nine entries. FormCreate gives the outer areas starting
// colours, while inner panels and inputs get theirs here.
void TfrmEditObject::ApplySkinColors(const SkinDialogColors &colors)
{
  ControlSetBackground(this, colors[0]);
  ControlSetBackground(pnlMenu, colors[2]);
  ControlSetBackground(pnlForm, colors[6]);
  for (QFrame *f : pagePanels_)
    ControlSetBackground(f, colors[6]);
  for (QFrame *f : innerPanels_)
    ControlSetBackground(f, colors[4]);
  for (QWidget *w : inputs_) {
    // Changes just the Base colour in a copy of the widget's palette, so the text and selection
    // colours stay as they were.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colors[8]);
    w->setPalette(pal);
  }
}

// Returning true swallows the event, and false hands it on to the control. Controls get here only
// if installEventFilter was called on them, so a new case below also needs that call in the
// builder or in FormCreate.
bool TfrmEditObject::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress && (watched == pnlMenu || watched == lblFormTitle)) {
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
    return true;
  }
  // The release is not swallowed: once the colour change returns, the event goes on to the base
  // class. The button is not checked, so a right click opens the choice as well.
  if (event->type() == QEvent::MouseButtonRelease) {
    if (watched == shpColorObject) actChangeColorObjectExecute();
    else if (watched == shpColorHead) actChangeColorHeadExecute();
    else if (watched == shpColorBorder) actChangeColorBorderExecute();
    else if (watched == shpColorFont) actChangeColorFontExecute();
  }
  if (event->type() == QEvent::MouseButtonDblClick) {
    for (int i = 0; i < 3; ++i)
      if (watched == edtLinkString[i]) {
        // Swallowing the double click keeps the line edit from selecting a word after the file
        // choice has closed.
        ChooseLinkFile(edtLinkString[i]);
        return true;
      }
  }
  if (event->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(event);
    if (auto *combo = qobject_cast<QComboBox *>(watched);
        combo && (combo == cboType || combo == cboStatus || combo == cboSubtype)) {
      // Keys without text, such as the arrows, skip the selection. Because false is returned, the
      // list still handles the key itself and normal keyboard use goes on working.
      if (!k->text().isEmpty())
        SelectComboItemByKey(combo, k->text().at(0));
      return false;
    }
    auto *edit = qobject_cast<QLineEdit *>(watched);
    const int kind = edit ? edit->property("zorvKeys").toInt() : 0;
    // Combinations with Ctrl pass unfiltered so that copy and paste work, which is how text that
    // the filter would refuse can still get into a field.
    if (kind != 0 && !k->text().isEmpty() && !(k->modifiers() & Qt::ControlModifier)) {
      QChar key = k->text().at(0);
      // Codes 8 and 27 are Backspace and Escape. Escape has to get through because keyPressEvent
      // closes the dialog with it.
      if (key.unicode() == 8 || key.unicode() == 27)
        return false;  // editing keys keep their normal meaning
      if (kind == 1)
        EditFilterKeyInt(edit, key);
      else
        EditFilterKeyCurrency(edit, key);
      // The filter functions work on the key itself. A null character means that the key was
      // refused, and swallowing the event keeps it out of the field.
      if (key.isNull())
        return true;
      // The filter has put another character in place of the typed one. insert() writes it at the
      // cursor and replaces a selection, as typing would, and returning true keeps the original
      // key from being entered as well. An unchanged key falls through to normal handling.
      if (key != k->text().at(0)) {
        edit->insert(QString(key));
        return true;
      }
    }
  }
  return QDialog::eventFilter(watched, event);
}

// Sends Escape through the same method as the Close button, so a step added to actCloseExecute
// holds for both ways out.
void TfrmEditObject::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    actCloseExecute();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmEditObject::actHelpExecute() { OpenHelpTopic(160); }

// Leaves with the result Rejected and writes nothing back, so a caller that ran the dialog modally
// can tell this from a save.
void TfrmEditObject::actCloseExecute()
{
  reject();
}

// Splits the number, less one, into shape and colour by dividing by 6. For 9, 8 / 6 = 1 is a flag
// and 8 % 6 = 2 is yellow; 18 gives shape 2 and colour 5, the grey triangle.
QImage ObjectStatusMarker(int status)
{
  // Circles, flags and triangles in six colours; 0 is none.
  static const QColor markerColors[6] = {QColor(30, 90, 220), QColor(30, 160, 60), QColor(235, 200, 20),
                                         QColor(220, 40, 40), QColor(140, 50, 170), QColor(130, 130, 130)};
  QImage px(24, 24, QImage::Format_ARGB32_Premultiplied);
  // A new QImage has undefined content, so it is cleared before the range check. Zero, negative
  // numbers and numbers above 18 then return a fully transparent picture of the usual size, and
  // callers need no special case.
  px.fill(Qt::transparent);
  if (status < 1 || status > 18)
    return px;
  QPainter g(&px);
  g.setRenderHint(QPainter::Antialiasing);
  g.setBrush(markerColors[(status - 1) % 6]);
  g.setPen(QPen(Qt::black, 1));
  const int shape = (status - 1) / 6;
  if (shape == 0) {
    g.drawEllipse(4, 4, 16, 16);
  } else if (shape == 1) {
    g.drawLine(6, 3, 6, 21);
    g.drawRect(6, 4, 13, 9);
  } else {
    g.drawPolygon(QPolygon({QPoint(12, 3), QPoint(21, 20), QPoint(3, 20)}));
  }
  return px;
}
