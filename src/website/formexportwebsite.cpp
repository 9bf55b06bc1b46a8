/*
 * Runs the dialog that publishes a project, a group or a model as a website. FormCreate builds the
 * controls in code and sets the folders; each showing selects the project scope, scans the
 * template folder and refreshes the buttons. Publishing and applying a theme both collect their
 * settings through PassOptions, while kClassWebsite holds the folders and does the publishing. The
 * busy_ flag holds off other commands and closing while a run lets events through. SetScope has to
 * supply the ids before the dialog is shown, since showing it displays the project's name.
 */
#include "formexportwebsite.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include "explorerscripts.h"
#include "kcolorpanel.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kzorv_functions.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"

namespace {

// Changes one colour role in a copy of the widget's palette, so the other roles stay as they were.
// Automatic filling is switched on because a plain child widget otherwise lets its parent's
// background show through. A null widget is passed over.
void Paint(QWidget *widget, const QColor &color, QPalette::ColorRole role = QPalette::Window)
{
  if (!widget)
    return;
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
  widget->setAutoFillBackground(true);
}

// A field for display alone. Disabling it as well as making it read-only keeps it from taking the
// focus.
QLineEdit *ReadOnlyField(QWidget *parent, const char *name)
{
  auto *field = new QLineEdit(parent);
  field->setObjectName(QLatin1String(name));
  field->setReadOnly(true);
  field->setEnabled(false);
  return field;
}

// Creates a child widget with its object name and, if given, its text. QFrame and QProgressBar
// have no setText, so the condition removes that call when the template is compiled for them.
// Another type without setText would have to be added to the condition to compile.
template <typename T>
T *Named(QWidget *parent, const char *name, const QString &text = QString())
{
  auto *w = new T(parent);
  w->setObjectName(QLatin1String(name));
  if constexpr (!std::is_same_v<T, QFrame> && !std::is_same_v<T, QProgressBar>)
    if (!text.isEmpty())
      w->setText(text);
  return w;
}

// The nearest folder of the path that exists, for a folder dialog to start in.
QString ExistingFolderOf(const QString &path)
{
  // Climbs from the cleaned path to its parents until one exists. If only /home/a exists,
  // /home/a/site/new gives /home/a. An empty path starts at the home folder.
  QString folder = QDir::cleanPath(path.isEmpty() ? QDir::homePath() : path);
  while (!folder.isEmpty() && !QFileInfo(folder).isDir()) {
    const QString up = QFileInfo(folder).absolutePath();
    // The parent of a root is the root itself, so a missing drive would otherwise keep the loop
    // going for ever.
    if (up == folder)
      return QDir::homePath();
    folder = up;
  }
  return folder.isEmpty() ? QDir::homePath() : folder;
}

// The first digit is the block from 1 to 4, the second the place within it. The position in this
// list is the index into pnlPanel, txtPanel and the inner layouts, and SetCaptions lists its
// headings in the same order. Panel 41, for example, is index 9.
const char *const kPanelNames[12] = {"11", "12", "13", "14", "21", "22", "31", "32", "33", "41", "42", "43"};

}  // namespace

// The session and the explorer are kept as references and must outlive the dialog. The site object
// is made before FormCreate runs, because FormCreate already sets and reads its folders.
TfrmExportWebsite::TfrmExportWebsite(kMaintenanceSession &session, kReportScopeHost &scopeHost,
                                     kWebsiteExplorerHost &explorer, kSupportAddressHost &support,
                                     kModelPictureHost *pictures, QWidget *parent)
    : QDialog(parent), session_(session), explorer_(explorer)
{
  site_ = std::make_unique<kClassWebsite>(session, scopeHost, explorer, support, pictures);
  FormCreate();
}

TfrmExportWebsite::~TfrmExportWebsite() = default;

// The order matters: the controls must exist before the labels, the theme, the captions and the
// colours are applied to them.
void TfrmExportWebsite::FormCreate()
{
  setObjectName(QStringLiteral("frmExportWebsite"));
  // Without a frame the window has no title bar to drag, so eventFilter lets the menu and message
  // bars do that job.
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  setFixedSize(965, 586);
  setFont(QFont(QStringLiteral("Segoe UI"), 8));
  BuildControls();
  // The template and the output start where the user expects them; the
  // template folder is never published into (the clearing would delete its
  // own pages), so the output starts in the home folder.
  site_->SetTemplateFolder(kClassWebsite::InstallTemplateFolder());
  site_->SetOutputFolder(kClassWebsite::DefaultOutputFolder());
  // The labels show the paths as the site object holds them, not as they were passed in.
  lblSource->setText(site_->TemplateDir().Root);
  lblTarget->setText(site_->OutputDir().Root);
  theme_.SetColorDialog(dlgColor);
  theme_.SetSwatchPanels(pnlTheme);
  theme_.SetPreviewPanels(pnlPreview);
  // Comes after the swatch and preview panels are handed over, so that the theme already knows the
  // panels a selection affects.
  theme_.SelectSwatch(pnlTheme[0]);
  SetCaptions();
  ApplySkinColors(CurrentSkinDialogColors());
}

// Creates the widgets from top to bottom: actions, menu bar, four blocks with their twelve panels,
// then the contents of each block and the message bar. Most texts are left to SetCaptions. The
// blocks and panels must come first, since the later parts find their parent and layout by panel
// index.
void TfrmExportWebsite::BuildControls()
{
  auto *outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  pnlForm = Named<QFrame>(this, "pnlForm");
  outer->addWidget(pnlForm);
  auto *form = new QVBoxLayout(pnlForm);
  form->setContentsMargins(0, 0, 0, 0);
  form->setSpacing(6);

  // Actions.
  const auto action = [this](QAction *&a, const char *name, void (TfrmExportWebsite::*slot)()) {
    // The action is added to the dialog itself, so its shortcut works wherever the focus is in the
    // window and does not depend on a button.
    a = new QAction(this);
    a->setObjectName(QLatin1String(name));
    a->setShortcutContext(Qt::WindowShortcut);
    connect(a, &QAction::triggered, this, slot);
    addAction(a);
  };
  action(actSave, "actSave", &TfrmExportWebsite::actSaveExecute);
  action(actOpen, "actOpen", &TfrmExportWebsite::actOpenExecute);
  action(actHelp, "actHelp", &TfrmExportWebsite::actHelpExecute);
  action(actClose, "actClose", &TfrmExportWebsite::actCloseExecute);
  action(actApplyTheme, "actApplyTheme", &TfrmExportWebsite::actApplyThemeExecute);
  action(actViewLinks, "actViewLinks", &TfrmExportWebsite::actViewLinksExecute);
  action(actDefineTarget, "actDefineTarget", &TfrmExportWebsite::actDefineTargetExecute);
  action(actDefineSource, "actDefineSource", &TfrmExportWebsite::actDefineSourceExecute);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  // Escape normally arrives here. While a run has this action disabled, the key goes on to the
  // dialog, where reject tests busy_ again.
  actClose->setShortcut(QKeySequence(Qt::Key_Escape));

  // Makes a button that mirrors an action: its text, tool tip and enabled state follow the action,
  // so code elsewhere enables the action and leaves the button alone.
  const auto bound = [](QWidget *parent, const char *name, QAction *a) {
    auto *b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setDefaultAction(a);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
  };

  // Menu bar.
  pnlMenu = Named<QFrame>(pnlForm, "pnlMenu");
  pnlMenu->setFixedHeight(34);
  auto *menu = new QHBoxLayout(pnlMenu);
  menu->setContentsMargins(8, 2, 4, 2);
  lblFormTitle = Named<QLabel>(pnlMenu, "lblFormTitle");
  QFont titleFont = lblFormTitle->font();
  titleFont.setBold(true);
  lblFormTitle->setFont(titleFont);
  menu->addWidget(lblFormTitle, 1);
  btnSave = bound(pnlMenu, "btnSave", actSave);
  btnOpen = bound(pnlMenu, "btnOpen", actOpen);
  btnTheme = bound(pnlMenu, "btnTheme", actApplyTheme);
  btnHelp = bound(pnlMenu, "btnHelp", actHelp);
  btnClose = bound(pnlMenu, "btnClose", actClose);
  for (QToolButton *b : {btnSave, btnOpen, btnTheme, btnHelp, btnClose})
    menu->addWidget(b);
  form->addWidget(pnlMenu);

  // The four blocks.
  auto *blocks = new QHBoxLayout;
  blocks->setContentsMargins(6, 0, 6, 0);
  blocks->setSpacing(6);
  // Keeps the layout of each block, because the panels are added to it in a second loop.
  std::array<QVBoxLayout *, 4> body{};
  for (int b = 0; b < 4; ++b) {
    const QByteArray n = QByteArray::number(b + 1);
    pnlBlock[size_t(b)] = Named<QFrame>(pnlForm, QByteArray("pnlBlock_" + n).constData());
    auto *v = new QVBoxLayout(pnlBlock[size_t(b)]);
    v->setContentsMargins(4, 4, 4, 4);
    v->setSpacing(4);
    auto *head = new QHBoxLayout;
    pnlNumber[size_t(b)] = Named<QLabel>(pnlBlock[size_t(b)], QByteArray("pnlNumber_" + n).constData());
    pnlNumber[size_t(b)]->setFixedSize(26, 26);
    pnlNumber[size_t(b)]->setAlignment(Qt::AlignCenter);
    pnlTitle[size_t(b)] = Named<QLabel>(pnlBlock[size_t(b)], QByteArray("pnlTitle_" + n).constData());
    pnlTitle[size_t(b)]->setFixedHeight(26);
    pnlTitle[size_t(b)]->setIndent(6);
    QFont f = pnlTitle[size_t(b)]->font();
    f.setBold(true);
    pnlTitle[size_t(b)]->setFont(f);
    pnlNumber[size_t(b)]->setFont(f);
    head->addWidget(pnlNumber[size_t(b)]);
    head->addWidget(pnlTitle[size_t(b)], 1);
    v->addLayout(head);
    body[size_t(b)] = v;
    blocks->addWidget(pnlBlock[size_t(b)], 1);
  }
  std::array<QVBoxLayout *, 12> inner{};
  for (int i = 0; i < 12; ++i) {
    // Turns the leading digit into an index: for 31, 32 and 33 the character 3 less the character
    // 1 gives 2, the third block.
    const int blockIndex = kPanelNames[i][0] - '1';
    QFrame *panel = Named<QFrame>(pnlBlock[size_t(blockIndex)],
                                  QByteArray(QByteArray("pnlPanel_") + kPanelNames[i]).constData());
    auto *v = new QVBoxLayout(panel);
    v->setContentsMargins(6, 3, 6, 4);
    v->setSpacing(2);
    txtPanel[size_t(i)] = Named<QLabel>(panel, QByteArray(QByteArray("txtPanel_") + kPanelNames[i]).constData());
    QFont f = txtPanel[size_t(i)]->font();
    f.setBold(true);
    txtPanel[size_t(i)]->setFont(f);
    v->addWidget(txtPanel[size_t(i)]);
    pnlPanel[size_t(i)] = panel;
    inner[size_t(i)] = v;
    body[size_t(blockIndex)]->addWidget(panel);
  }
  // The stretch goes in after the last panel, so spare height gathers at the bottom of a block and
  // the panels stay together at the top.
  for (auto *v : body)
    v->addStretch(1);

  // Block 1: scope, zoom, object information, encoding.
  QWidget *p = pnlPanel[0];
  lblScope = ReadOnlyField(p, "lblScope");
  // The four scope buttons share one parent, which is what makes them exclude each other without a
  // button group.
  rdbDatabase = Named<QRadioButton>(p, "rdbDatabase");
  rdbGroup = Named<QRadioButton>(p, "rdbGroup");
  rdbModelList = Named<QRadioButton>(p, "rdbModelList");
  rdbModelSingle = Named<QRadioButton>(p, "rdbModelSingle");
  for (QWidget *w : {static_cast<QWidget *>(lblScope), static_cast<QWidget *>(rdbDatabase),
                     static_cast<QWidget *>(rdbGroup), static_cast<QWidget *>(rdbModelList),
                     static_cast<QWidget *>(rdbModelSingle)})
    inner[0]->addWidget(w);
  // The codes are 1 project, 2 group, 3 single model and 4 model with its sublevels, which is not
  // quite the order on screen. PassOptions compares them by size, so a new code must fit that
  // order.
  connect(rdbDatabase, &QRadioButton::clicked, this, [this] { SelectScope(1); });
  connect(rdbGroup, &QRadioButton::clicked, this, [this] { SelectScope(2); });
  connect(rdbModelSingle, &QRadioButton::clicked, this, [this] { SelectScope(3); });
  connect(rdbModelList, &QRadioButton::clicked, this, [this] { SelectScope(4); });

  p = pnlPanel[1];
  auto *zoomRow = new QHBoxLayout;
  ckbZoom100 = Named<QCheckBox>(p, "ckbZoom100", QStringLiteral("100 %"));
  ckbZoom75 = Named<QCheckBox>(p, "ckbZoom75", QStringLiteral("75 %"));
  ckbZoom50 = Named<QCheckBox>(p, "ckbZoom50", QStringLiteral("50 %"));
  ckbZoom25 = Named<QCheckBox>(p, "ckbZoom25", QStringLiteral("25 %"));
  for (QCheckBox *c : {ckbZoom100, ckbZoom75, ckbZoom50, ckbZoom25}) {
    c->setChecked(true);
    zoomRow->addWidget(c);
    // All four boxes share one handler, which keeps at least one zoom chosen.
    connect(c, &QCheckBox::clicked, this, &TfrmExportWebsite::ckbZoom100Click);
  }
  inner[1]->addLayout(zoomRow);

  p = pnlPanel[2];
  ckbExportObjProp = Named<QCheckBox>(p, "ckbExportObjProp");
  ckbExportObjOcc = Named<QCheckBox>(p, "ckbExportObjOcc");
  ckbExportObjCxn = Named<QCheckBox>(p, "ckbExportObjCxn");
  for (QCheckBox *c : {ckbExportObjProp, ckbExportObjOcc, ckbExportObjCxn}) {
    c->setChecked(true);
    inner[2]->addWidget(c);
  }
  // Of these three boxes only the properties one takes part in the test for a complete site, so
  // the other two need no handler.
  connect(ckbExportObjProp, &QCheckBox::clicked, this, &TfrmExportWebsite::CheckSiteActions);

  p = pnlPanel[3];
  auto *encodingRow = new QHBoxLayout;
  rdbEncodingUTF8 = Named<QRadioButton>(p, "rdbEncodingUTF8", QStringLiteral("UTF-8"));
  rdbEncodingAnsi = Named<QRadioButton>(p, "rdbEncodingAnsi", QStringLiteral("ANSI"));
  // ANSI is the default. The two buttons have a panel to themselves, so they do not interfere with
  // the scope buttons.
  rdbEncodingAnsi->setChecked(true);
  encodingRow->addWidget(rdbEncodingUTF8);
  encodingRow->addWidget(rdbEncodingAnsi);
  inner[3]->addLayout(encodingRow);

  // Block 2: folders.
  const auto folderRow = [&](QWidget *parent, QVBoxLayout *v, QLineEdit *&field, const char *fieldName,
                             QToolButton *&button, const char *buttonName, QAction *a) {
    // The field and button come in as references to pointers, so the row fills in the dialog's own
    // members.
    auto *row = new QHBoxLayout;
    field = ReadOnlyField(parent, fieldName);
    button = bound(parent, buttonName, a);
    button->setText(QStringLiteral("..."));
    row->addWidget(field, 1);
    row->addWidget(button);
    v->addLayout(row);
  };
  folderRow(pnlPanel[4], inner[4], lblTarget, "lblTarget", btnTarget, "btnTarget", actDefineTarget);
  txtHomepage = Named<QLabel>(pnlPanel[4], "txtHomepage");
  inner[4]->addWidget(txtHomepage);
  folderRow(pnlPanel[5], inner[5], lblSource, "lblSource", btnSource, "btnSource", actDefineSource);
  p = pnlPanel[5];
  txtTemplate_Folder = Named<QLabel>(p, "txtTemplate_Folder");
  txtTemplate_HTML = Named<QLabel>(p, "txtTemplate_HTML");
  valTemplate_HMTL = Named<QLabel>(p, "valTemplate_HMTL");
  txtTemplate_Subfolder = Named<QLabel>(p, "txtTemplate_Subfolder");
  txtTemplate_CSS = Named<QLabel>(p, "txtTemplate_CSS");
  valTemplate_CSS = Named<QLabel>(p, "valTemplate_CSS");
  txtTemplate_Logo = Named<QLabel>(p, "txtTemplate_Logo");
  valTemplate_Logo = Named<QLabel>(p, "valTemplate_Logo");
  txtTemplate_Icon = Named<QLabel>(p, "txtTemplate_Icon");
  valTemplate_Icon = Named<QLabel>(p, "valTemplate_Icon");
  // Counts stand in column 0 and their descriptions in column 1; the two headings span both
  // columns.
  auto *counts = new QGridLayout;
  counts->addWidget(txtTemplate_Folder, 0, 0, 1, 2);
  counts->addWidget(valTemplate_HMTL, 1, 0);
  counts->addWidget(txtTemplate_HTML, 1, 1);
  counts->addWidget(txtTemplate_Subfolder, 2, 0, 1, 2);
  counts->addWidget(valTemplate_CSS, 3, 0);
  counts->addWidget(txtTemplate_CSS, 3, 1);
  counts->addWidget(valTemplate_Logo, 4, 0);
  counts->addWidget(txtTemplate_Logo, 4, 1);
  counts->addWidget(valTemplate_Icon, 5, 0);
  counts->addWidget(txtTemplate_Icon, 5, 1);
  counts->setColumnStretch(1, 1);
  counts->setHorizontalSpacing(8);
  counts->setVerticalSpacing(1);
  for (QLabel *l : {valTemplate_HMTL, valTemplate_CSS, valTemplate_Logo, valTemplate_Icon})
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  inner[5]->addLayout(counts);

  // Block 3: format.
  p = pnlPanel[6];
  ckbCopyFiles_HTML = Named<QCheckBox>(p, "ckbCopyFiles_HTML");
  ckbCopyFiles_CSS = Named<QCheckBox>(p, "ckbCopyFiles_CSS");
  ckbShowLogo_Explorer = Named<QCheckBox>(p, "ckbShowLogo_Explorer");
  ckbShowLogo_Explorer->setChecked(true);
  for (QCheckBox *c : {ckbCopyFiles_HTML, ckbCopyFiles_CSS, ckbShowLogo_Explorer})
    inner[6]->addWidget(c);
  connect(ckbShowLogo_Explorer, &QCheckBox::clicked, this, &TfrmExportWebsite::CheckSiteActions);

  p = pnlPanel[7];
  auto *swatches = new QGridLayout;
  swatches->setSpacing(3);
  // Swatches count from 1, as do their rows and columns, while the grid and the array count from
  // 0; hence the subtractions. Object names are padded to two digits, so swatch 7 is pnlTheme07.
  for (int k = 1; k <= kClassWebTheme::kSwatchCount; ++k) {
    auto *panel = new kColorPanel(p);
    panel->setObjectName(QStringLiteral("pnlTheme%1").arg(k, 2, 10, QLatin1Char('0')));
    panel->setFixedSize(24, 20);
    swatches->addWidget(panel, kClassWebTheme::SwatchRow(k) - 1, kClassWebTheme::SwatchColumn(k) - 1);
    connect(panel, &kColorPanel::clicked, this, [this](kColorPanel *clicked) { theme_.SelectSwatch(clicked); });
    pnlTheme[size_t(k - 1)] = panel;
  }
  inner[7]->addLayout(swatches);

  p = pnlPanel[8];
  rdbJavaTree = Named<QRadioButton>(p, "rdbJavaTree");
  rdbHtmlLevels = Named<QRadioButton>(p, "rdbHtmlLevels");
  rdbHtmlDots = Named<QRadioButton>(p, "rdbHtmlDots");
  rdbJavaTree->setChecked(true);
  for (QRadioButton *r : {rdbJavaTree, rdbHtmlLevels, rdbHtmlDots}) {
    inner[8]->addWidget(r);
    // The kind of explorer decides which files make a site complete, so a change here refreshes
    // the buttons.
    connect(r, &QRadioButton::clicked, this, &TfrmExportWebsite::CheckSiteActions);
  }
  // The login panel stays hidden: no run from here asks for a login.
  Panel1 = Named<QFrame>(pnlPanel[8], "Panel1");
  auto *login = new QGridLayout(Panel1);
  ckbLogin = Named<QCheckBox>(Panel1, "ckbLogin", QStringLiteral("Request login to open website"));
  lblUsername = Named<QLabel>(Panel1, "lblUsername", QStringLiteral("Username"));
  lblPassword = Named<QLabel>(Panel1, "lblPassword", QStringLiteral("Password"));
  edtUsername = Named<QLineEdit>(Panel1, "edtUsername");
  edtPassword = Named<QLineEdit>(Panel1, "edtPassword");
  edtPassword->setEchoMode(QLineEdit::Password);
  for (QLineEdit *e : {edtUsername, edtPassword}) {
    e->setMaxLength(30);
    // Matches the unticked login box; ckbLoginClick enables the fields when it is ticked.
    e->setEnabled(false);
  }
  login->addWidget(ckbLogin, 0, 0, 1, 2);
  login->addWidget(lblUsername, 1, 0);
  login->addWidget(edtUsername, 1, 1);
  login->addWidget(lblPassword, 2, 0);
  login->addWidget(edtPassword, 2, 1);
  connect(ckbLogin, &QCheckBox::clicked, this, &TfrmExportWebsite::ckbLoginClick);
  inner[8]->addWidget(Panel1);
  Panel1->hide();

  // Block 4: publish, theme, link analysis.
  const auto big = [&](QWidget *parent, QVBoxLayout *v, QToolButton *&b, const char *name, QAction *a) {
    b = bound(parent, name, a);
    b->setMinimumHeight(30);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    v->addWidget(b);
  };
  big(pnlPanel[9], inner[9], btnSaveBig, "btnSaveBig", actSave);
  big(pnlPanel[9], inner[9], btnOpenBig, "btnOpenBig", actOpen);
  big(pnlPanel[10], inner[10], btnThemeBig, "btnThemeBig", actApplyTheme);
  auto *preview = new QHBoxLayout;
  preview->setSpacing(2);
  // One letter for each shade of the preview, so the list has to keep pace with kShadeCount.
  const char *letters[kClassWebTheme::kShadeCount] = {"P", "R", "E", "V", "I", "E", "W"};
  for (int i = 0; i < kClassWebTheme::kShadeCount; ++i) {
    auto *panel = new kColorPanel(pnlPanel[10]);
    panel->setObjectName(QStringLiteral("pnlPreview%1").arg(i + 1, 2, 10, QLatin1Char('0')));
    panel->setFixedSize(26, 26);
    panel->SetCaption(QLatin1String(letters[i]));
    // These panels are of the same class as the swatches but only display colours, and the plain
    // arrow cursor shows that they are not for clicking.
    panel->setCursor(Qt::ArrowCursor);
    preview->addWidget(panel);
    pnlPreview[size_t(i)] = panel;
  }
  inner[10]->addLayout(preview);
  big(pnlPanel[11], inner[11], btnLinkAnalysis, "btnLinkAnalysis", actViewLinks);
  lblLinkAnalysis = Named<QLabel>(pnlPanel[11], "lblLinkAnalysis");
  lblLinkAnalysis->setWordWrap(true);
  inner[11]->addWidget(lblLinkAnalysis);

  form->addLayout(blocks, 1);

  // Message bar.
  auto *messageFrame = Named<QFrame>(pnlForm, "pnlMessageBar");
  auto *messageRow = new QHBoxLayout(messageFrame);
  messageRow->setContentsMargins(0, 0, 8, 0);
  pnlMessage = Named<QLabel>(messageFrame, "pnlMessage");
  pnlMessage->setFixedHeight(28);
  barExecution = Named<QProgressBar>(messageFrame, "barExecution");
  // Progress is counted in percent. The bar stays hidden until a run asks for it through the
  // ShowBar callback.
  barExecution->setRange(0, 100);
  barExecution->setFixedWidth(260);
  barExecution->hide();
  messageRow->addWidget(pnlMessage, 1);
  messageRow->addWidget(barExecution);
  form->addWidget(messageFrame);

  dlgColor = new QColorDialog(this);
  dlgColor->setObjectName(QStringLiteral("dlgColor"));

  // The title label and the message label cover much of their bars and receive the mouse presses
  // there, so they are watched as well.
  for (QWidget *w : {static_cast<QWidget *>(pnlMenu), static_cast<QWidget *>(lblFormTitle),
                     static_cast<QWidget *>(pnlMessage)})
    w->installEventFilter(this);
}

// Sets the visible texts in one place. The two arrays run parallel to the blocks and to
// kPanelNames, so a panel inserted there needs its heading at the same position here.
void TfrmExportWebsite::SetCaptions()
{
  lblFormTitle->setText(StrLetterSpaceTitle(QStringLiteral("Exportar Website com Processos"), true));
  const char *titles[4] = {"DEFINIR CONTEÚDO", "DEFINIR PASTAS", "DEFINIR FORMATO", "EXPORTAR DO ZORV"};
  for (int b = 0; b < 4; ++b) {
    pnlNumber[size_t(b)]->setText(QString::number(b + 1));
    // The headings contain accented letters in plain char arrays, so they are decoded as UTF-8
    // explicitly.
    pnlTitle[size_t(b)]->setText(QString::fromUtf8(titles[b]));
  }
  const char *panels[12] = {"ESCOPO",
                            "ZOOM PARA MODELOS",
                            "INFORMAÇÕES DOS OBJETOS",
                            "CODIFICAÇÃO DOS ARQUIVOS HTML",
                            "PASTA PARA PUBLICAÇÃO",
                            "PASTA COM FORMATOS",
                            "PASTA COM FORMATOS",
                            "TEMA DE CORES PARA WEBSITE",
                            "TIPO DE PROCESS EXPLORER",
                            "WEBSITE COMPLETO",
                            "ALTERAR TEMA DE CORES",
                            "ANÁLISE DE LINKS DO WEBSITE"};
  for (int i = 0; i < 12; ++i)
    txtPanel[size_t(i)]->setText(QString::fromUtf8(panels[i]));
  rdbDatabase->setText(QStringLiteral("Projeto completo (recomendado)"));
  rdbGroup->setText(QStringLiteral("Grupo e todo seu conteúdo"));
  rdbModelList->setText(QStringLiteral("Modelo e todos seus subníveis"));
  rdbModelSingle->setText(QStringLiteral("Somente modelo selecionado"));
  ckbExportObjProp->setText(QStringLiteral("Propriedades"));
  ckbExportObjOcc->setText(QStringLiteral("Ocorrências"));
  ckbExportObjCxn->setText(QStringLiteral("Relacionamentos"));
  txtHomepage->setText(QStringLiteral("Página inicial: Index.html"));
  txtTemplate_Folder->setText(QStringLiteral("Arquivos na pasta:"));
  txtTemplate_HTML->setText(QStringLiteral("arquivos .HTML (frames)"));
  txtTemplate_Subfolder->setText(QStringLiteral("Arquivos na subpasta ZORV_Styles:"));
  txtTemplate_CSS->setText(QStringLiteral("arquivos .CSS (estilos)"));
  txtTemplate_Logo->setText(QStringLiteral("arquivo  .PNG (logo)"));
  txtTemplate_Icon->setText(QStringLiteral("arquivo  .PNG (ícone)"));
  ckbCopyFiles_HTML->setText(QStringLiteral("Copiar arquivos .HTML (frames)"));
  ckbCopyFiles_CSS->setText(QStringLiteral("Copiar arquivos .CSS  (estilos)"));
  ckbShowLogo_Explorer->setText(QStringLiteral("Mostrar logotipo no website"));
  // Index 20 is swatch 21, the one that stands for a theme of the user's own.
  pnlTheme[20]->SetCaption(QStringLiteral("C"));
  pnlTheme[20]->setToolTip(QStringLiteral("Customizar tema de cores"));
  rdbJavaTree->setText(QStringLiteral("Representação gráfica (Java)"));
  rdbHtmlLevels->setText(QStringLiteral("Texto ordenado por níveis"));
  rdbHtmlDots->setText(QStringLiteral("Texto ordenado por pontos"));

  // The hint goes to both the tool tip and the status tip; buttons bound to the action take over
  // its text and tool tip.
  const auto texts = [](QAction *a, const QString &caption, const QString &hint) {
    a->setText(caption);
    a->setToolTip(hint);
    a->setStatusTip(hint);
  };
  texts(actSave, QStringLiteral("Publicar website"), QStringLiteral("Publicar website"));
  texts(actOpen, QStringLiteral("Visualizar website"), QStringLiteral("Visualizar website"));
  texts(actHelp, QStringLiteral("Ajuda"), QStringLiteral("Ajuda"));
  texts(actClose, QStringLiteral("Fechar"), QStringLiteral("Fechar"));
  texts(actApplyTheme, QStringLiteral("Aplicar novo tema"), QStringLiteral("Aplicar novo tema"));
  texts(actViewLinks, QStringLiteral("Visualizar análise"), QStringLiteral("Visualizar análise"));
  texts(actDefineTarget, QString(), QStringLiteral("Alterar pasta"));
  texts(actDefineSource, QString(), QStringLiteral("Alterar pasta"));
  // Giving an action a new text also resets the text of the buttons bound to it, so the dots must
  // be put back after the calls above.
  for (QToolButton *b : {btnTarget, btnSource})
    b->setText(QStringLiteral("..."));
}

// The colours are taken by position, from 0 for the dialog to 8 for the three path and scope
// fields. Those fields use the Base role because a line edit paints its text area with it.
void TfrmExportWebsite::ApplySkinColors(const SkinDialogColors &colors)
{
  Paint(this, colors[0]);
  Paint(pnlForm, colors[1]);
  Paint(pnlMenu, colors[2]);
  Paint(pnlMessage, colors[3]);
  for (QFrame *b : pnlBlock)
    Paint(b, colors[4]);
  for (QLabel *n : pnlNumber)
    Paint(n, colors[5]);
  for (QLabel *t : pnlTitle)
    Paint(t, colors[6]);
  for (QFrame *p : pnlPanel)
    Paint(p, colors[7]);
  for (QLineEdit *f : {lblScope, lblTarget, lblSource})
    Paint(f, colors[8], QPalette::Base);
}

// Records what may be published and enables the matching scope buttons. A group needs its id and a
// level of at least -1, a model its id and a level of at least 0. With both ids given, level 0
// therefore offers all scopes, -1 the project and the group, and -2 the project alone. It returns
// false without a project.
bool TfrmExportWebsite::SetScope(const QString &projectId, const QString &groupId, const QString &modelId,
                                 int level)
{
  kAdoQuery &query = session_.AuxQuery();
  if (projectId.isEmpty()) {
    ProjectID.clear();
    ProjectName.clear();
    rdbDatabase->setEnabled(false);
    return false;
  }
  ProjectID = projectId;
  ProjectName = SqlGetDatabaseName(query, projectId);
  rdbDatabase->setEnabled(true);
  const bool group = !groupId.isEmpty() && level >= -1;
  // An id that does not qualify is cleared rather than left over, so a later run cannot pick up
  // the group of an earlier call. The same holds for the model below.
  GroupID = group ? groupId : QString();
  GroupName = group ? SqlGetGroupName(query, groupId) : QString();
  rdbGroup->setEnabled(group);
  const bool model = !modelId.isEmpty() && level >= 0;
  ModelID = model ? modelId : QString();
  ModelName = model ? SqlGetModelName(query, modelId) : QString();
  rdbModelSingle->setEnabled(model);
  rdbModelList->setEnabled(model);
  return true;
}

// Keeps the code for PassOptions and shows the matching name. Codes 3 and 4 both show the model's
// name, since they differ only in how much is exported below it.
void TfrmExportWebsite::SelectScope(int code)
{
  scopeCode_ = code;
  lblScope->setText(code == 1 ? ProjectName : code == 2 ? GroupName : ModelName);
}

void TfrmExportWebsite::SelectProjectScope()
{
  // Checking a button from code does not emit clicked, so the scope has to be selected by a call
  // of its own.
  rdbDatabase->setChecked(true);
  SelectScope(1);
}

// Shows the counts of the last scan and sets the three format boxes to match. The copy boxes
// always go back to unticked, and the logo box is ticked whenever the template offers a logo, so
// earlier choices in these boxes are lost.
void TfrmExportWebsite::ShowTemplateCounts()
{
  const kWebsiteTemplateCounts &c = site_->TemplateCounts();
  valTemplate_HMTL->setText(QString::number(c.Pages));
  valTemplate_CSS->setText(QString::number(c.Styles));
  valTemplate_Logo->setText(QString::number(c.Logo));
  valTemplate_Icon->setText(QString::number(c.Icon));
  ckbCopyFiles_HTML->setEnabled(c.CopyHtmlEnabled());
  ckbCopyFiles_CSS->setEnabled(c.CopyCssEnabled());
  ckbShowLogo_Explorer->setEnabled(c.ShowLogoEnabled());
  ckbCopyFiles_HTML->setChecked(false);
  ckbCopyFiles_CSS->setChecked(false);
  ckbShowLogo_Explorer->setChecked(c.ShowLogoEnabled());
  lblSource->setText(site_->TemplateDir().Root);
}

// Brings the dialog up to date each time it is shown, starting again from the whole project
// whatever scope was chosen before.
void TfrmExportWebsite::FormShow()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SelectProjectScope();
  // The installation template gets the logo and icon the program draws, so
  // the logo can be chosen before a first run.
  if (QFileInfo(site_->TemplateDir().Root).canonicalFilePath() ==
      QFileInfo(kClassWebsite::InstallTemplateFolder()).canonicalFilePath())
    kClassWebsite::FillInstallTemplate(kClassWebsite::InstallTemplateFolder());
  // The scan follows the filling, so that a logo and icon drawn just now are counted, and comes
  // before ShowTemplateCounts, which merely reads the counts. CheckSiteActions is last of the
  // three because it reads the logo box they set.
  site_->ScanTemplateFolder();
  ShowTemplateCounts();
  CheckSiteActions();
  pnlMessage->clear();
  lblLinkAnalysis->clear();
  QApplication::restoreOverrideCursor();
}

// FormShow runs before the centring, so the dialog is already filled when it is moved over its
// parent.
void TfrmExportWebsite::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
  FormCenterOver(this, parentWidget());
}

void TfrmExportWebsite::changeEvent(QEvent *event)
{
  QDialog::changeEvent(event);
  // Coming back to the dialog from another window centres it again, in case the parent has moved
  // meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    FormCenterOver(this, parentWidget());
}

// Starts a window drag on a press in one of the watched bars. The event is passed on and not
// swallowed, so the widgets still handle it themselves.
bool TfrmExportWebsite::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress &&
      (watched == pnlMenu || watched == lblFormTitle || watched == pnlMessage))
    FormStartDrag(this, static_cast<QMouseEvent *>(event)->button());
  return QDialog::eventFilter(watched, event);
}

// Keeps at least one zoom ticked by turning on 75 % when the last box is cleared. Clearing 75 % as
// the last box thus ticks it again at once. The handler is not called a second time, because
// setChecked does not emit clicked.
void TfrmExportWebsite::ckbZoom100Click()
{
  if (!ckbZoom100->isChecked() && !ckbZoom75->isChecked() && !ckbZoom50->isChecked() && !ckbZoom25->isChecked())
    ckbZoom75->setChecked(true);
}

// Both fields are emptied on every change of the box, so no name or password stays behind when it
// is switched off or on again.
void TfrmExportWebsite::ckbLoginClick()
{
  const bool on = ckbLogin->isChecked();
  edtUsername->setEnabled(on);
  edtPassword->setEnabled(on);
  edtUsername->clear();
  edtPassword->clear();
  if (on)
    edtUsername->setFocus();
}

// Fills the options from the controls, for a publishing run as well as for a theme change. It
// returns false after telling the user why, and the options may then be only partly filled, so
// callers must not use them.
bool TfrmExportWebsite::PassOptions(kWebsiteOptions &o)
{
  // Starts from defaults, since the caller's object may still hold the options of an earlier run.
  o = kWebsiteOptions();
  // The run reads the explorer's nodes from a snapshot of its own; a project
  // that has left the explorer is refused here, before anything is written.
  if (ProjectID.isEmpty() || explorer_.TakeExplorerSnapshot(ProjectID).Find(ProjectID) < 0) {
    MsgShowError(QStringLiteral("O projeto não está mais no explorador de processos: o website não foi publicado."));
    return false;
  }
  o.Scope = scopeCode_;
  o.DatabaseID = ProjectID;
  // The ids are passed only as far as the scope reaches: code 1 sends neither, code 2 the group
  // alone, and codes 3 and 4 the group and the model.
  o.GroupID = scopeCode_ >= 2 ? GroupID : QString();
  o.ModelID = scopeCode_ >= 3 ? ModelID : QString();
  o.Zoom25 = ckbZoom25->isChecked();
  o.Zoom50 = ckbZoom50->isChecked();
  o.Zoom75 = ckbZoom75->isChecked();
  o.Zoom100 = ckbZoom100->isChecked();
  // A ticked box counts only while it is enabled. A widget is also disabled when a parent of it
  // is, which is why a disabled block turns all these options off.
  const auto counts = [](const QCheckBox *c) { return c->isEnabled() && c->isChecked(); };
  o.ObjectProperties = counts(ckbExportObjProp);
  o.ObjectOccurrences = counts(ckbExportObjOcc);
  o.ObjectRelations = counts(ckbExportObjCxn);
  o.Utf8 = !rdbEncodingAnsi->isChecked();
  o.CopyHtml = counts(ckbCopyFiles_HTML);
  o.CopyCss = counts(ckbCopyFiles_CSS);
  o.ShowLogo = counts(ckbShowLogo_Explorer);
  // Exactly one of the three buttons is checked, so the last kind needs no test of its own.
  o.ExplorerKind = rdbJavaTree->isChecked()     ? kWebsiteOptions::ScriptTree
                   : rdbHtmlLevels->isChecked() ? kWebsiteOptions::TextLevels
                                                : kWebsiteOptions::TextDots;
  // The style texts depend on the chosen swatch and on whether the explorer is the list by levels.
  if (!MakeWebStyleTexts(theme_, rdbHtmlLevels->isChecked(), o.Styles)) {
    MsgShowError(QStringLiteral("O tema de cores não pôde ser montado: o website não foi publicado."));
    return false;
  }
  o.TemplateFolder = site_->TemplateDir().Root;
  o.OutputFolder = site_->OutputDir().Root;
  return true;
}

// Locks or frees the dialog around a run. Override cursors are stacked, so each call with false
// must be followed by one with true, or the wait cursor stays. Locking also clears the result of
// the previous link analysis.
void TfrmExportWebsite::SetControlsEnabled(bool enabled)
{
  pnlMenu->setEnabled(enabled);
  for (QFrame *b : pnlBlock)
    b->setEnabled(enabled);
  // Disabling the blocks is not enough: the actions belong to the dialog, and their shortcuts
  // would still work.
  for (QAction *a : {actHelp, actClose, actSave, actApplyTheme, actOpen, actViewLinks})
    a->setEnabled(enabled);
  if (enabled) {
    QApplication::restoreOverrideCursor();
  } else {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    lblLinkAnalysis->clear();
  }
}

// Enables the view and theme buttons only if the output folder holds everything the present
// choices call for, so ticking a box can disable them. The link report has a button of its own and
// needs just its own file.
void TfrmExportWebsite::CheckSiteActions()
{
  lblTarget->setText(site_->OutputDir().Root);
  const bool complete =
      site_->IsSiteComplete(rdbJavaTree->isChecked(), rdbHtmlLevels->isChecked(),
                            ckbExportObjProp->isEnabled() && ckbExportObjProp->isChecked(),
                            ckbShowLogo_Explorer->isEnabled() && ckbShowLogo_Explorer->isChecked());
  actOpen->setEnabled(complete);
  actApplyTheme->setEnabled(complete);
  actViewLinks->setEnabled(site_->LinkReportExists());
}

// A looser test than CheckSiteActions: an index page is enough to view the site or change its
// theme, whatever the boxes say.
void TfrmExportWebsite::RefreshViewActions()
{
  QString path;
  const bool index = site_->GetIndexPage(path);
  actOpen->setEnabled(index);
  actApplyTheme->setEnabled(index);
  actViewLinks->setEnabled(site_->LinkReportExists());
}

// Publishes the site. The sequence is to read the options, lock the controls, run, unlock and
// check the buttons again. A refusal by PassOptions skips the run but still goes through the
// unlocking, so the cursor and the flag are restored.
void TfrmExportWebsite::actSaveExecute()
{
  // One run at a time: a second press, a shortcut or a queued click while
  // the run pumps events does nothing.
  if (busy_ || !actSave->isEnabled())
    return;
  // Set before the options are read, because a message shown there can already let other events
  // in.
  busy_ = true;
  // The options are read while the boxes are enabled: a disabled block
  // would read every box as off.
  const bool passed = PassOptions(options_);
  SetControlsEnabled(false);
  if (passed) {
    kWebsiteCallbacks callbacks;
    callbacks.Progress = [this](const QString &message, int position) {
      pnlMessage->setText(message);
      // A negative position means a message without progress, so the bar keeps its value.
      if (position >= 0)
        barExecution->setValue(position);
      // An optional hook, called after each progress report if one is set.
      if (RunStepObserver)
        RunStepObserver();
    };
    callbacks.ShowBar = [this](bool visible) { barExecution->setVisible(visible); };
    // The site object chooses the colour, and the label's palette is changed in the text role
    // only.
    callbacks.LinkLabel = [this](const QString &text, const QColor &colour) {
      QPalette palette = lblLinkAnalysis->palette();
      palette.setColor(QPalette::WindowText, colour);
      lblLinkAnalysis->setPalette(palette);
      lblLinkAnalysis->setText(text);
    };
    // The box names the folder the site went to.
    if (site_->Publish(options_, callbacks))
      MsgShowInfo(QStringLiteral(" PUBLICAR WEBSITE \r\n \r\n Website publicado com sucesso na pasta \r\n \r\n ") +
                  QDir::toNativeSeparators(site_->OutputDir().Root));
    RefreshViewActions();
  }
  // Unlocking enables all the listed actions, even those for a site that does not exist, so
  // CheckSiteActions must come after it to set them properly.
  busy_ = false;
  SetControlsEnabled(true);
  CheckSiteActions();
}

// Gives a site already in the output folder the present colours by rewriting its style sheets and
// tree engine, without publishing the pages again. It stops at the first file that fails, and
// files replaced before that keep the new theme.
bool TfrmExportWebsite::ApplyTheme()
{
  kWebsiteOptions o;
  if (!PassOptions(o))
    return false;
  kClassHTML writer;
  writer.Encoding = o.Utf8 ? 1 : 0;
  const QString styles = site_->OutputDir().Styles;
  // The explorer has a different style sheet for the script tree than for the two text kinds, and
  // only the one in use is written.
  const bool tree = o.ExplorerKind == kWebsiteOptions::ScriptTree;
  const std::pair<QString, QString> sheets[] = {
      {QStringLiteral("Style_Model.css"), o.Styles.ModelCss},
      {tree ? QStringLiteral("Style_Explorer.css") : QStringLiteral("Style_Explorer_Hmtl.css"),
       tree ? o.Styles.ExplorerCss : o.Styles.ExplorerHtmlCss},
      {QStringLiteral("Style_Object.css"), o.Styles.ObjectCss}};
  // Each sheet is written whole under a private name and renamed over the
  // old one; a failure leaves the old sheet as it was.
  for (const auto &[name, text] : sheets) {
    // An empty text counts as a failure, so a sheet in use is not replaced by an empty one.
    if (text.isEmpty() || !writer.WriteTextFile(styles + name, text)) {
      MsgShowError(QStringLiteral("O tema de cores não foi aplicado: não foi possível gravar o arquivo\r\n") +
                   QDir::toNativeSeparators(styles + name));
      RefreshViewActions();
      return false;
    }
  }
  // The tree engine carries the highlight colour.
  const QString engine = site_->OutputDir().Data + QStringLiteral("@Explorer_Engine.js");
  // This step runs for the text explorers too, as it does not ask for the explorer kind. The path
  // put together above serves the error message; the function called here builds its own from the
  // data folder.
  if (!WriteExplorerEngineScript(site_->OutputDir().Data, o.Styles.HighlightBgScript, o.Utf8)) {
    MsgShowError(QStringLiteral("O tema de cores não foi aplicado: não foi possível gravar o arquivo\r\n") +
                 QDir::toNativeSeparators(engine));
    RefreshViewActions();
    return false;
  }
  RefreshViewActions();
  return true;
}

void TfrmExportWebsite::actApplyThemeExecute()
{
  // The enabled state is tested again because this slot can also be called directly, without the
  // action.
  if (busy_ || !actApplyTheme->isEnabled())
    return;
  ApplyTheme();
}

// Opens the index page or the link report in the program the desktop uses for such files. The page
// is looked up again at this moment, because it may have been deleted since the button was
// enabled; the message then names the file that was expected.
void TfrmExportWebsite::OpenSitePage(bool linkReport)
{
  QString path;
  const bool found = linkReport ? site_->GetLinkReportPage(path) : site_->GetIndexPage(path);
  if (!found) {
    const QString expected = linkReport ? site_->OutputDir().Data + QStringLiteral("@Website_Links.html")
                                        : site_->OutputDir().Root + QStringLiteral("Index.html");
    MsgShowError(QStringLiteral("O arquivo não foi encontrado:\r\n") + QDir::toNativeSeparators(expected));
    return;
  }
  OpenLinkThroughDesktop(QUrl::fromLocalFile(path));
}

void TfrmExportWebsite::actOpenExecute()
{
  if (!busy_ && actOpen->isEnabled())
    OpenSitePage(false);
}

void TfrmExportWebsite::actViewLinksExecute()
{
  if (!busy_ && actViewLinks->isEnabled())
    OpenSitePage(true);
}

// Help waits for the end of a run like the other commands, so no further window opens meanwhile.
void TfrmExportWebsite::actHelpExecute()
{
  if (!busy_)
    OpenHelpTopic(182);
}

// Calls the base class directly, having made the same test that the override below makes.
void TfrmExportWebsite::actCloseExecute()
{
  if (!busy_)
    QDialog::reject();
}

// Catches the ways of closing that do not go through actClose, so that a run cannot lose its
// dialog.
void TfrmExportWebsite::reject()
{
  // Esc during a run does nothing.
  if (!busy_)
    QDialog::reject();
}

void TfrmExportWebsite::closeEvent(QCloseEvent *event)
{
  // The window manager's close during a run waits for the run.
  if (busy_) {
    // Ignoring the event leaves the window open; the request is dropped and not repeated when the
    // run ends, so the user has to close again.
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

// Asks for a folder and returns true only if one was picked. On a cancel, chosen is left
// untouched.
bool TfrmExportWebsite::BrowseFolder(const QString &current, QString &chosen)
{
  QFileDialog dialog(this);
  dialog.setObjectName(QStringLiteral("dlgFolder"));
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly, true);
  // The folder on record may not have been created yet, so the dialog starts at its nearest
  // existing parent.
  dialog.setDirectory(ExistingFolderOf(current));
  if (ExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
    return false;
  chosen = dialog.selectedFiles().constFirst();
  return !chosen.isEmpty();
}

void TfrmExportWebsite::actDefineTargetExecute()
{
  if (busy_)
    return;
  QString chosen;
  if (BrowseFolder(site_->OutputDir().Root, chosen))
    site_->SetOutputFolder(chosen);
  // Runs after a cancel as well and then shows the unchanged folder. Reading it back from the site
  // object shows the path in the form that is used for publishing.
  lblTarget->setText(site_->OutputDir().Root);
  // Another output folder may hold a complete site, a partial one or none, so the buttons are
  // judged afresh.
  CheckSiteActions();
}

void TfrmExportWebsite::actDefineSourceExecute()
{
  if (busy_)
    return;
  QString chosen;
  if (BrowseFolder(site_->TemplateDir().Root, chosen))
    site_->SetTemplateFolder(chosen);
  // Updates the path label along with the counts. It also runs after a cancel, and the format
  // boxes then return to their defaults as after a change.
  ShowTemplateCounts();
}
