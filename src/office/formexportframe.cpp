/*
 * Builds and runs a four-step export dialog whose captions, filters, required right and optional
 * parts come from a kExportDialogKind. SetScope supplies the project, group and model before the
 * dialog is shown; each show then proposes an unused file name and picks a default scope. The save
 * action drives a run: it makes the target folder, locks the controls, calls Generate, then acts
 * on the result and the stop flag. During a run ShowProgress takes pending events so that the stop
 * button can act, while running_ keeps out a second run or a close. A free function at the end
 * sweeps temporary files left by earlier exports.
 */
#include "formexportframe.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QRadioButton>
#include <QStyle>
#include <QToolButton>

#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "standardicons.h"
#include "officewindowhost.h"
#include "ownedtemporaries.h"
#include "systemerror.h"
#include "reportscopehost.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"

namespace {

// Stands in for the name of a project, group or model that SetScope did not get, so the scope
// texts are not left blank.
const QString kNotDefined = QStringLiteral("NOT DEFINED");

QFrame *Panel(QWidget *parent, const char *name, const QRect &r)
{
  auto *f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setGeometry(r);
  // Without this a plain child widget lets its parent's background show through instead of its own
  // palette colour.
  f->setAutoFillBackground(true);
  return f;
}

QLabel *Label(QWidget *parent, const QString &name, const QRect &r, const QString &text, bool bold = false)
{
  auto *l = new QLabel(text, parent);
  l->setObjectName(name);
  l->setGeometry(r);
  // QLabel would otherwise guess the format from the text, and a text with angle brackets could be
  // taken for markup.
  l->setTextFormat(Qt::PlainText);
  if (bold) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
  }
  return l;
}

QLineEdit *ReadOnlyText(QWidget *parent, const char *name, const QRect &r)
{
  auto *e = new QLineEdit(parent);
  e->setObjectName(QString::fromLatin1(name));
  e->setGeometry(r);
  e->setReadOnly(true);
  // Disabled as well as read-only: the field takes no focus and only shows what the code puts in
  // it. It keeps this state when SetRunning enables its block again.
  e->setEnabled(false);
  ControlSetBackground(e, Qt::white);
  return e;
}

QToolButton *Button(QWidget *parent, const char *name, const QRect &r, QAction *action, bool text = true)
{
  auto *b = new QToolButton(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setGeometry(r);
  // The button takes its text, icon, tooltip and enabled state from the action and follows later
  // changes. That is why SetRunning switches actions and not the buttons of the title bar and of
  // step 4 one by one.
  b->setDefaultAction(action);
  b->setToolButtonStyle(text ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  b->setAutoRaise(!text);
  return b;
}

// A caption longer than its button would be cut in the middle
// ("Selecionar apre...tação existente"): the icon gives way first, then the
// font shrinks a pixel at a time, down to 9 pixels.
void FitCaption(QToolButton *b)
{
  if (!b || b->toolButtonStyle() == Qt::ToolButtonIconOnly)
    return;
  if (b->sizeHint().width() > b->width())
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QFont f = b->font();
  // The size tested is the pixel size, which Qt gives as -1 for a font set in points; the loop
  // would then not run. The constructor sets 11 pixels on the dialog and its children inherit
  // them, so a caption shrinks by two steps at most, to 10 and then 9.
  while (b->sizeHint().width() > b->width() && f.pixelSize() > 9) {
    f.setPixelSize(f.pixelSize() - 1);
    b->setFont(f);
  }
}

// Drags the borderless dialog by its title bar.
class TitleDrag : public QObject {
 public:
  // The window is also the QObject parent, so the filter is deleted with it.
  explicit TitleDrag(QWidget *window) : QObject(window), window_(window) {}
  bool eventFilter(QObject *, QEvent *event) override
  {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto *m = static_cast<QMouseEvent *>(event);
      if (m->button() == Qt::LeftButton) {
        // Keeps the distance from the window's corner to the pointer. With the window at (100,100)
        // and a press at (130,110) the offset is (30,10); a move to (200,150) then puts the window
        // at (170,140), and the pointer stays on the same spot of the title.
        offset_ = m->globalPosition().toPoint() - window_->frameGeometry().topLeft();
        dragging_ = true;
      }
    } else if (event->type() == QEvent::MouseMove && dragging_) {
      window_->move(static_cast<QMouseEvent *>(event)->globalPosition().toPoint() - offset_);
    } else if (event->type() == QEvent::MouseButtonRelease) {
      dragging_ = false;
    }
    // The events are only watched: false lets them go on to the widget they were meant for.
    return false;
  }

 private:
  QWidget *window_;
  QPoint offset_;
  bool dragging_ = false;
};

}  // namespace

// Builds every widget in absolute coordinates from the kind's client size. The master controls
// exist only when the kind has a master filter and the check boxes only when it has model options,
// so code that uses them must test for null. A null scopeHost or window is accepted: Scope and
// showEvent have a fallback for each.
TfrmExportFrame::TfrmExportFrame(const kExportDialogKind &kind, kAdoConnection *connection,
                                 kReportScopeHost *scopeHost, kOfficeWindowHost *window, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      qryExclusive(connection),
      qryAux1(connection),
      qryAux2(connection),
      scopeHost_(scopeHost),
      window_(window),
      kind_(kind)
{
  const int W = kind.clientSize.width();
  const int H = kind.clientSize.height();
  setFixedSize(W, H);
  setWindowTitle(kind.title);
  // The dialogs were laid out for a small dialog font.
  QFont small = font();
  small.setPixelSize(11);
  // Set before any button is measured: FitCaption, at the end, compares size hints that depend on
  // this font.
  setFont(small);

  const auto action = [this](const char *name, const QString &caption, QStyle::StandardPixmap icon) {
    auto *a = new QAction(caption, this);
    a->setObjectName(QString::fromLatin1(name));
    a->setToolTip(caption);
    a->setIcon(StandardIconFor(this, icon));
    // A QAction's shortcut works only through a widget that holds the action. Holding it in the
    // dialog keeps F2, Ctrl+S and the others working whichever button is hidden.
    addAction(a);
    return a;
  };
  actSave = action("actSave", kind.saveCaption, QStyle::SP_MediaPlay);
  actSave->setShortcuts({QKeySequence(Qt::Key_F2), QKeySequence(Qt::CTRL | Qt::Key_S)});
  actOpen = action("actOpen", kind.openCaption, QStyle::SP_FileDialogContentsView);
  actOpen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
  actAbort = action("actAbort", QStringLiteral("Interromper criação"), QStyle::SP_BrowserStop);
  actHelp = action("actHelp", QStringLiteral("Ajuda"), QStyle::SP_DialogHelpButton);
  actHelp->setShortcut(QKeySequence(Qt::Key_F1));
  actClose = action("actClose", kind.closeCaption, QStyle::SP_DialogCloseButton);
  actDefineTarget = action("actDefineTarget", kind.defineTargetCaption, QStyle::SP_DialogSaveButton);
  connect(actSave, &QAction::triggered, this, &TfrmExportFrame::actSaveExecute);
  connect(actOpen, &QAction::triggered, this, &TfrmExportFrame::actOpenExecute);
  connect(actAbort, &QAction::triggered, this, &TfrmExportFrame::actAbortExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmExportFrame::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmExportFrame::actCloseExecute);
  connect(actDefineTarget, &QAction::triggered, this, &TfrmExportFrame::actDefineTargetExecute);
  // An empty master filter means the kind has no master at all: no action, no controls in step 3
  // and no template dialog.
  const bool hasMaster = !kind.masterFilter.isEmpty();
  if (hasMaster) {
    actDefineMaster = action("actDefineMaster", kind.defineMasterCaption, QStyle::SP_DirOpenIcon);
    connect(actDefineMaster, &QAction::triggered, this, &TfrmExportFrame::actDefineMasterExecute);
  }

  // Title bar.
  pnlMenu = Panel(this, "pnlMenu", QRect(0, 0, W, 34));
  lblFormTitle = Label(pnlMenu, QStringLiteral("lblFormTitle"), QRect(10, 0, W - 200, 34),
                       StrLetterSpaceTitle(kind.title, true), true);
  auto *drag = new TitleDrag(this);
  pnlMenu->installEventFilter(drag);
  // The label covers much of the title bar and receives the mouse there, so the panel's filter
  // alone would not be enough.
  lblFormTitle->installEventFilter(drag);
  int x = W - 4;
  for (auto [button, a, name] : {std::tuple{&btnClose, actClose, "btnClose"}, std::tuple{&btnHelp, actHelp, "btnHelp"},
                                 std::tuple{&btnView, actOpen, "btnView"}, std::tuple{&btnSave, actSave, "btnSave"}}) {
    // Buttons are placed from the right edge inwards, 28 pixels wide with gaps of 4: close at W -
    // 36, help at W - 68, view at W - 100 and save at W - 132. The title label ends at W - 190,
    // clear of them.
    x -= 32;
    *button = Button(pnlMenu, name, QRect(x, 3, 28, 28), a, false);
  }

  // The four steps.
  const int formTop = 34, messageHeight = 26;
  pnlForm = Panel(this, "pnlForm", QRect(0, formTop, W, H - formTop - messageHeight));
  // Four blocks share the width with five gaps of 4 pixels. A width of 820 gives blocks of 200,
  // starting at 4, 208, 412 and 616; the last ends at 816 and leaves the fifth gap.
  const int blockWidth = (W - 20) / 4;
  const int blockHeight = pnlForm->height() - 8;
  for (int i = 0; i < 4; ++i) {
    const QString n = QString::number(i + 1);
    pnlBlock[i] = Panel(pnlForm, "pnlBlock", QRect(4 + i * (blockWidth + 4), 4, blockWidth, blockHeight));
    pnlBlock[i]->setObjectName(QStringLiteral("pnlBlock_") + n);
    pnlNumber[i] = Label(pnlBlock[i], QStringLiteral("pnlNumber_") + n, QRect(4, 4, 30, 30), n, true);
    pnlNumber[i]->setAlignment(Qt::AlignCenter);
    pnlNumber[i]->setAutoFillBackground(true);
    pnlTitle[i] = Label(pnlBlock[i], QStringLiteral("pnlTitle_") + n, QRect(38, 4, blockWidth - 42, 30), QString(),
                        true);
    pnlTitle[i]->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    pnlTitle[i]->setIndent(8);
    pnlTitle[i]->setAutoFillBackground(true);
  }
  pnlTitle[0]->setText(QStringLiteral("DEFINIR CONTEÚDO"));
  pnlTitle[1]->setText(QStringLiteral("DEFINIR ARQUIVO"));
  pnlTitle[2]->setText(kind.stepTitle3);
  pnlTitle[3]->setText(QStringLiteral("EXPORTAR DO ZORV"));
  const int pw = blockWidth - 8;
  const int panelTop = 38;

  // Step 1: scope and model options.
  pnlPanel_11 = Panel(pnlBlock[0], "pnlPanel_11", QRect(4, panelTop, pw, 182));
  txtPanel_11 = Label(pnlPanel_11, QStringLiteral("txtPanel_11"), QRect(8, 4, pw - 16, 22), QStringLiteral("ESCOPO"),
                      true);
  rdbDatabase = new QRadioButton(QStringLiteral("Projeto completo"), pnlPanel_11);
  rdbGroup = new QRadioButton(QStringLiteral("Grupo e todo seu conteúdo"), pnlPanel_11);
  rdbModelList = new QRadioButton(QStringLiteral("Modelo e todos seus subníveis"), pnlPanel_11);
  rdbModelSingle = new QRadioButton(QStringLiteral("Somente modelo selecionado"), pnlPanel_11);
  // The buttons take y = 28, 54, 80 and 106 and leave y at 132, from which the scope field below
  // is placed.
  int y = 28;
  for (auto [rb, name] : {std::pair{rdbDatabase, "rdbDatabase"}, std::pair{rdbGroup, "rdbGroup"},
                          std::pair{rdbModelList, "rdbModelList"}, std::pair{rdbModelSingle, "rdbModelSingle"}}) {
    rb->setObjectName(QString::fromLatin1(name));
    rb->setGeometry(10, y, pw - 16, 24);
    y += 26;
  }
  lblScope = ReadOnlyText(pnlPanel_11, "lblScope", QRect(10, y + 4, pw - 20, 24));
  // Qt emits clicked for the user's clicks but not for setChecked; code that checks one of these
  // buttons must call its handler too, as SelectDefaultScope does.
  connect(rdbDatabase, &QRadioButton::clicked, this, &TfrmExportFrame::rdbDatabaseClick);
  connect(rdbGroup, &QRadioButton::clicked, this, &TfrmExportFrame::rdbGroupClick);
  connect(rdbModelList, &QRadioButton::clicked, this, &TfrmExportFrame::rdbModelListClick);
  connect(rdbModelSingle, &QRadioButton::clicked, this, &TfrmExportFrame::rdbModelSingleClick);

  // Starts 4 pixels below the scope panel, which ends at 220, and ends 4 pixels above the block's
  // bottom like the panels of the other steps.
  pnlPanel_12 = Panel(pnlBlock[0], "pnlPanel_12", QRect(4, panelTop + 186, pw, blockHeight - panelTop - 190));
  txtPanel_12 = Label(pnlPanel_12, QStringLiteral("txtPanel_12"), QRect(8, 4, pw - 16, 22),
                      QStringLiteral("OPÇÕES PARA MODELOS"), true);
  if (kind.modelOptions) {
    ckbModelRotate = new QCheckBox(QStringLiteral("Rotacionar imagem se necessário"), pnlPanel_12);
    ckbModelFAD = new QCheckBox(QStringLiteral("Incluir modelos FAD"), pnlPanel_12);
    ckbModelSIPOC = new QCheckBox(QStringLiteral("Incluir modelos SIPOC"), pnlPanel_12);
    y = 28;
    for (auto [cb, name] : {std::pair{ckbModelRotate, "ckbModelRotate"}, std::pair{ckbModelFAD, "ckbModelFAD"},
                            std::pair{ckbModelSIPOC, "ckbModelSIPOC"}}) {
      cb->setObjectName(QString::fromLatin1(name));
      cb->setGeometry(8, y, pw - 10, 24);
      cb->setChecked(true);
      y += 26;
    }
  }

  // Step 2: the target file.
  pnlPanel_21 = Panel(pnlBlock[1], "pnlPanel_21", QRect(4, panelTop, pw, blockHeight - panelTop - 4));
  txtPanel_21 = Label(pnlPanel_21, QStringLiteral("txtPanel_21"), QRect(8, 4, pw - 16, 22),
                      QStringLiteral("ARQUIVO A SER GERADO"), true);
  txtTargetFile = Label(pnlPanel_21, QStringLiteral("txtTargetFile"), QRect(10, 34, pw - 20, 20),
                        QStringLiteral("Nome do arquivo"));
  lblFile = ReadOnlyText(pnlPanel_21, "lblFile", QRect(10, 56, pw - 20, 24));
  txtTargetPath = Label(pnlPanel_21, QStringLiteral("txtTargetPath"), QRect(10, 90, pw - 20, 20),
                        QStringLiteral("Diretório"));
  lblPath = ReadOnlyText(pnlPanel_21, "lblPath", QRect(10, 112, pw - 20, 24));
  btnTarget = Button(pnlPanel_21, "btnTarget", QRect(10, 150, pw - 20, 34), actDefineTarget);

  // Step 3: the dialog's own; the master choice when it has one.
  pnlPanel_31 = Panel(pnlBlock[2], "pnlPanel_31", QRect(4, panelTop, pw, blockHeight - panelTop - 4));
  txtPanel_31 = Label(pnlPanel_31, QStringLiteral("txtPanel_31"), QRect(8, 4, pw - 16, 22), kind.heading31, true);
  if (hasMaster) {
    rdbMasterDefault = new QRadioButton(kind.masterDefaultCaption, pnlPanel_31);
    rdbMasterDefault->setObjectName(QStringLiteral("rdbMasterDefault"));
    rdbMasterDefault->setGeometry(10, 30, pw - 16, 24);
    rdbMasterDefault->setChecked(true);
    rdbMasterExisting = new QRadioButton(kind.masterExistingCaption, pnlPanel_31);
    rdbMasterExisting->setObjectName(QStringLiteral("rdbMasterExisting"));
    rdbMasterExisting->setGeometry(10, 56, pw - 16, 24);
    connect(rdbMasterExisting, &QRadioButton::clicked, this, &TfrmExportFrame::rdbMasterExistingClick);
    lblMaster = ReadOnlyText(pnlPanel_31, "lblMaster", QRect(10, 88, pw - 20, 24));
    btnMaster = Button(pnlPanel_31, "btnMaster", QRect(10, 122, pw - 20, 34), actDefineMaster);
  }

  // Step 4: create, view, stop.
  pnlPanel_41 = Panel(pnlBlock[3], "pnlPanel_41", QRect(4, panelTop, pw, blockHeight - panelTop - 4));
  txtPanel_41 = Label(pnlPanel_41, QStringLiteral("txtPanel_41"), QRect(8, 4, pw - 16, 22), kind.heading41, true);
  btnSaveBig = Button(pnlPanel_41, "btnSaveBig", QRect(10, 40, pw - 20, 40), actSave);
  btnOpenBig = Button(pnlPanel_41, "btnOpenBig", QRect(10, 90, pw - 20, 40), actOpen);
  // Lies exactly over the save button; SetRunning shows one of the two and hides the other.
  btnAbortBig = Button(pnlPanel_41, "btnAbortBig", btnSaveBig->geometry(), actAbort);
  btnAbortBig->hide();

  // Status line.
  pnlMessage = Panel(this, "pnlMessage", QRect(0, H - messageHeight, W, messageHeight));
  lblMessage = Label(pnlMessage, QStringLiteral("lblMessage"), QRect(4, 0, W - 250, messageHeight), QString());
  barExecution = new QProgressBar(pnlMessage);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setGeometry(W - 240, 5, 234, messageHeight - 10);
  barExecution->setRange(0, 100);
  barExecution->setTextVisible(false);
  barExecution->hide();

  // File dialogs: the document models write Office Open XML only, so the
  // save dialog offers that kind alone.
  targetFolder_ = IniReadLastPath(kind.iniSection, kind.defaultSubfolder);
  // The folder is joined to file names by plain concatenation, so it has to end in a slash.
  if (!targetFolder_.endsWith(QLatin1Char('/')))
    targetFolder_ += QLatin1Char('/');
  // A path ending in a slash means that no file is proposed yet; UpdateTargetFile tests for it.
  saveFileName_ = targetFolder_;
  dlgSave.setOption(QFileDialog::DontUseNativeDialog);
  dlgSave.setAcceptMode(QFileDialog::AcceptSave);
  dlgSave.setFileMode(QFileDialog::AnyFile);
  dlgSave.setWindowTitle(StrLetterSpaceTitle(kind.defineTargetCaption, true));
  dlgSave.setNameFilters({kind.saveFilter});
  dlgSave.setDefaultSuffix(kind.extension);
  dlgSave.setDirectory(targetFolder_);
  dlgSave.WhenMade([](QFileDialog &d) { SaveDialogDisableSizing(&d); });
  hasTemplateDialog_ = hasMaster;
  if (hasMaster) {
    dlgTemplate.setOption(QFileDialog::DontUseNativeDialog);
    dlgTemplate.setAcceptMode(QFileDialog::AcceptOpen);
    dlgTemplate.setFileMode(QFileDialog::ExistingFile);
    dlgTemplate.setWindowTitle(StrLetterSpaceTitle(kind.defineMasterCaption, true));
    dlgTemplate.setNameFilters({kind.masterFilter});
    dlgTemplate.setDefaultSuffix(kind.extension);
    // The masters' folder is offered when the user made one; none is made
    // here (the target folder is made by the first run).
    const QString masters = targetFolder_ + QStringLiteral("Template/");
    // With neither folder on disk the dialog starts in the home directory.
    dlgTemplate.setDirectory(DirExists(masters)         ? masters
                             : DirExists(targetFolder_) ? targetFolder_
                                                        : QDir::homePath());
    dlgTemplate.WhenMade([](QFileDialog &d) { OpenDialogDisableSizing(&d); });
  }

  // btnMaster is null for a kind without a master; FitCaption skips it.
  for (QToolButton *b : {btnTarget, btnMaster, btnSaveBig, btnOpenBig, btnAbortBig})
    FitCaption(b);
  // There is nothing to view before a run; from then on the end of actSaveExecute decides.
  actOpen->setEnabled(false);
  // Comes last because it goes through the widgets made above, and tests only the read-only fields
  // for null.
  ApplySkinColors(CurrentSkinDialogColors());
}

TfrmExportFrame::~TfrmExportFrame() = default;

void TfrmExportFrame::ApplySkinColors(const SkinDialogColors &c)
{
  // Colours go by position, 0 to 8, so the set must hold at least nine: for instance 5 paints the
  // step numbers, 6 the step titles, 7 the inner panels and 8 the read-only fields, whose first
  // white it replaces.
  ControlSetBackground(this, c[0]);
  ControlSetBackground(pnlForm, c[1]);
  ControlSetBackground(pnlMenu, c[2]);
  ControlSetBackground(pnlMessage, c[3]);
  for (int i = 0; i < 4; ++i) {
    ControlSetBackground(pnlBlock[i], c[4]);
    ControlSetBackground(pnlNumber[i], c[5]);
    ControlSetBackground(pnlTitle[i], c[6]);
  }
  for (QWidget *w : {pnlPanel_11, pnlPanel_12, pnlPanel_21, pnlPanel_31, pnlPanel_41})
    ControlSetBackground(w, c[7]);
  PaintInnerPanels(c[7]);
  for (QWidget *w : {static_cast<QWidget *>(lblScope), static_cast<QWidget *>(lblFile),
                     static_cast<QWidget *>(lblPath), static_cast<QWidget *>(lblMaster)})
    if (w)
      ControlSetBackground(w, c[8]);
}

// Must run before the dialog is shown, since FormShow builds the file name from the project's name
// and picks the scope from the radio buttons enabled here. Without a project it shows the kind's
// error box and returns false.
bool TfrmExportFrame::SetScope(const QString &projectId, const QString &groupId, const QString &modelId, int level)
{
  if (projectId.isEmpty()) {
    projectId_.clear();
    projectName_ = kNotDefined;
    rdbDatabase->setEnabled(false);
    MsgShowError(kind_.noSourceBox);
    return false;
  }
  projectId_ = projectId;
  projectName_ = SqlGetDatabaseName(qryAux1, projectId);
  rdbDatabase->setEnabled(true);
  // A group needs level -1 or higher and a model level 0 or higher, each with its own id. With
  // both ids given, level 0 offers every scope, level -1 the group and the project, and level -2
  // the project alone.
  const bool group = !groupId.isEmpty() && level >= -1;
  groupId_ = group ? groupId : QString();
  groupName_ = group ? SqlGetGroupName(qryAux1, groupId) : kNotDefined;
  rdbGroup->setEnabled(group);
  const bool model = !modelId.isEmpty() && level >= 0;
  // An id that does not count at this level is dropped, so Scope cannot pass on a model that the
  // radio buttons do not offer.
  modelId_ = model ? modelId : QString();
  modelName_ = model ? SqlGetModelName(qryAux1, modelId) : kNotDefined;
  rdbModelSingle->setEnabled(model);
  rdbModelList->setEnabled(model);
  return true;
}

kReportScope TfrmExportFrame::Scope() const
{
  // All three ids are passed whatever the choice; the kind tells which of them applies.
  kReportScope s;
  s.projectId = projectId_;
  s.groupId = groupId_;
  s.modelId = modelId_;
  // Every scope shows only what the user's views show, as the explorer does.
  s.filter = scopeHost_ ? scopeHost_->ModelFilter() : nullptr;
  // The codes come from ScopeClick: 1 project, 2 group, 3 single model, 4 model with its
  // sublevels. Code 1, like one not listed, falls to the default. Without a host the subtree of
  // code 4 is just the model itself.
  switch (scopeCode_) {
    case 2:
      s.kind = kReportScope::Group;
      break;
    case 3:
      s.kind = kReportScope::ModelSingle;
      break;
    case 4:
      s.kind = kReportScope::ModelList;
      s.subtree = scopeHost_ ? scopeHost_->GetModelSubtreeIdList(modelId_) : QStringList{modelId_};
      break;
    default:
      s.kind = kReportScope::Project;
  }
  return s;
}

void TfrmExportFrame::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  // Runs at every show event, so a dialog shown again gets a fresh file name and the default scope
  // instead of the last ones.
  FormShow();
  QWidget *over = window_ ? window_->MainWindow() : parentWidget();
  if (over)
    FormCenterOver(this, over);
}

void TfrmExportFrame::FormShow()
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  lblMessage->clear();
  UpdateTargetFile(true);
  SelectDefaultScope();
  QApplication::restoreOverrideCursor();
}

// Gives the file the kind's extension, ignoring case. With "docx", "x.DOCX" stays as it is,
// "x.doc" becomes "x.docx", and "x.v2" becomes "x.v2.docx", because "v2" does not begin "docx". An
// empty name stays empty.
QString TfrmExportFrame::ForcedExtension(const QString &file) const
{
  if (file.isEmpty() || file.endsWith(QLatin1Char('.') + kind_.extension, Qt::CaseInsensitive))
    return file;
  const QFileInfo info(file);
  const QString suffix = info.suffix();
  // "x.doc" becomes "x.docx"; a name without a known suffix gets one.
  if (!suffix.isEmpty() && kind_.extension.startsWith(suffix, Qt::CaseInsensitive))
    return file.left(file.size() - suffix.size()) + kind_.extension;
  return file + QLatin1Char('.') + kind_.extension;
}

// With propose, makes a new name in the folder of the current file, so a folder chosen earlier is
// kept. Without it, takes saveFileName_ as it stands and only splits it into folder and name for
// display.
void TfrmExportFrame::UpdateTargetFile(bool propose)
{
  if (propose) {
    const QString base = DateTimeFormatFilePrefix() + FileNameSanitize(projectName_);
    targetFolder_ = QFileInfo(saveFileName_).path() + QLatin1Char('/');
    if (saveFileName_.endsWith(QLatin1Char('/')))
      targetFolder_ = saveFileName_;
    // Tries names until one is not on disk: with "docx", if base.docx and "base (1).docx" exist,
    // the third pass gives n = 2 and "base (2).docx". Number 0 adds nothing to the name.
    for (int n = 0;; ++n) {
      targetFileName_ =
          base + (n > 0 ? QStringLiteral(" (%1)").arg(n) : QString()) + QLatin1Char('.') + kind_.extension;
      saveFileName_ = targetFolder_ + targetFileName_;
      if (!QFileInfo::exists(saveFileName_))
        break;
    }
    // The dialog is made when the user first opens it: made, it watches its
    // folder and reads every change into its file list, and each run writes
    // into that folder. Until then it keeps the folder; every opening
    // selects the file first.
    if (dlgSave.IsMade()) {
      dlgSave->setDirectory(targetFolder_);
      dlgSave->selectFile(saveFileName_);
    } else {
      dlgSave.setDirectory(targetFolder_);
    }
  } else {
    const QFileInfo chosen(saveFileName_);
    targetFileName_ = chosen.fileName();
    targetFolder_ = chosen.path() + QLatin1Char('/');
  }
  lblFile->setText(targetFileName_);
  // Only the text shown has native separators; the fields keep forward slashes, which the tests
  // and joins here rely on.
  lblPath->setText(QDir::toNativeSeparators(targetFolder_));
  // The field exists only for a kind with a master; with no file chosen it shows an empty text.
  if (lblMaster)
    lblMaster->setText(QFileInfo(masterFileName_).fileName());
}

void TfrmExportFrame::SelectDefaultScope()
{
  // Takes the narrowest context SetScope enabled: the model with its sublevels, else the group,
  // else the whole project.
  QRadioButton *chosen = rdbModelList->isEnabled() ? rdbModelList : rdbGroup->isEnabled() ? rdbGroup : rdbDatabase;
  chosen->setChecked(true);
  if (chosen == rdbModelList)
    rdbModelListClick();
  else if (chosen == rdbGroup)
    rdbGroupClick();
  else
    rdbDatabaseClick();
  chosen->setFocus();
}

void TfrmExportFrame::ScopeClick(int code, const QString &name)
{
  // The code and the shown name change together; Scope reads only the code.
  scopeCode_ = code;
  lblScope->setText(name);
}

void TfrmExportFrame::rdbDatabaseClick() { ScopeClick(1, projectName_); }
void TfrmExportFrame::rdbGroupClick() { ScopeClick(2, groupName_); }
// The list has code 4 and the single model 3, though the list stands first on the panel; Scope
// depends on these numbers.
void TfrmExportFrame::rdbModelListClick() { ScopeClick(4, modelName_); }
void TfrmExportFrame::rdbModelSingleClick() { ScopeClick(3, modelName_); }

// Builds a condition to append to a query that already has a WHERE condition and uses the alias
// MOL. With both boxes cleared it is " AND MOL.ModelType NOT IN (21,237,238) ". With both checked,
// or for a kind without these boxes, it is empty and leaves nothing out.
QString TfrmExportFrame::GetModelTypeFilter() const
{
  QStringList codes;
  if (ckbModelFAD && !ckbModelFAD->isChecked())
    codes << QStringLiteral("21") << QStringLiteral("237");
  if (ckbModelSIPOC && !ckbModelSIPOC->isChecked())
    codes << QStringLiteral("238");
  if (codes.isEmpty())
    return QString();
  return QStringLiteral(" AND MOL.ModelType NOT IN (") + codes.join(QLatin1Char(',')) + QStringLiteral(") ");
}

void TfrmExportFrame::TakeSaveDialogFile()
{
  // An empty selection or a folder leaves the earlier file in place.
  const QStringList files = dlgSave->selectedFiles();
  if (!files.isEmpty() && !files.constFirst().isEmpty() && !QFileInfo(files.constFirst()).isDir())
    saveFileName_ = ForcedExtension(files.constFirst());
}

void TfrmExportFrame::actDefineTargetExecute()
{
  // The folder may not exist before the first run, so it is made for the dialog to open in. If
  // that fails, the dialog keeps the directory it had.
  if (DirEnsureExists(targetFolder_))
    dlgSave->setDirectory(targetFolder_);
  dlgSave->selectFile(saveFileName_);
  // A cancelled dialog keeps the file chosen before.
  if (ExecModal(*dlgSave) == QDialog::Accepted)
    TakeSaveDialogFile();
  UpdateTargetFile(false);
}

bool TfrmExportFrame::MasterChosen() const
{
  // Needs both the radio button and a file, and is false for a kind without a master.
  return rdbMasterExisting && rdbMasterExisting->isChecked() && !masterFileName_.isEmpty();
}

void TfrmExportFrame::actDefineMasterExecute()
{
  if (!hasTemplateDialog_)
    return;
  // A cancelled dialog keeps the master chosen before.
  if (ExecModal(*dlgTemplate) == QDialog::Accepted && !dlgTemplate->selectedFiles().isEmpty())
    masterFileName_ = dlgTemplate->selectedFiles().constFirst();
  UpdateTargetFile(false);
  // A known master switches the choice to the existing one, even when the dialog was cancelled and
  // the file is an earlier one. setChecked emits no clicked, so rdbMasterExistingClick is not
  // entered again.
  if (!masterFileName_.isEmpty())
    rdbMasterExisting->setChecked(true);
}

void TfrmExportFrame::rdbMasterExistingClick()
{
  // Asks for a file only when none is known; a later click reuses the one already chosen.
  if (masterFileName_.isEmpty())
    actDefineMasterExecute();
  // Still no file means the dialog was cancelled: the choice goes back to the default, so the
  // existing master is not left checked with nothing behind it.
  if (masterFileName_.isEmpty()) {
    rdbMasterDefault->setChecked(true);
    rdbMasterDefault->setFocus();
  }
}

// Switches the whole dialog between idle and running. Going idle enables actOpen whether or not
// there is a file to view, so the caller has to set it afterwards.
void TfrmExportFrame::SetRunning(bool running)
{
  running_ = running;
  barExecution->setVisible(running);
  btnAbortBig->setVisible(running);
  btnSaveBig->setVisible(!running);
  for (QAction *a : {actSave, actOpen, actHelp, actClose, actDefineTarget})
    a->setEnabled(!running);
  if (actDefineMaster)
    actDefineMaster->setEnabled(!running);
  actAbort->setEnabled(running);
  // The fourth block stays enabled because it holds the stop button. Qt remembers a child's own
  // disabled state, so a scope that SetScope switched off stays off when its block is enabled
  // again.
  for (int i = 0; i < 3; ++i)
    pnlBlock[i]->setEnabled(!running);
}

void TfrmExportFrame::actSaveExecute()
{
  if (running_)
    return;
  // The right is read again: a disabled button is not the only way in.
  if (kind_.right > 0 && scopeHost_ && !scopeHost_->HasRight(kind_.right))
    return;
  // Read before SetRunning(true) disables the action, which would lose the answer.
  const bool couldView = actOpen->isEnabled();
  // The target's folder is made when first used ("MS Word" on a first run).
  QString why;
  // Done before anything is locked, so a failure can return with no state to restore.
  if (!MakeFolderPath(QFileInfo(saveFileName_).absolutePath(), why)) {
    MsgShowError(kind_.boxTitle +
                 QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n criar a pasta do arquivo \r\n \r\n ") + why);
    return;
  }
  barExecution->setValue(0);
  // Clears a stop left from the run before; it must come before SetRunning enables the stop
  // action.
  abortRequested_ = false;
  SetRunning(true);
  RunBegins();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool ok = false;
  try {
    // A standard exception counts as a failed run: its text is shown, ok stays false, and the code
    // below still unlocks the dialog.
    ok = Generate();
  } catch (const std::exception &e) {
    MsgShowError(kind_.boxTitle + QStringLiteral("\r\n \r\n ") + QString::fromLocal8Bit(e.what()));
  }
  // Set on success only, so after a failed run the view action still points to the last file that
  // was made.
  if (ok)
    createdFile_ = saveFileName_;
  QApplication::restoreOverrideCursor();
  // A stop request wins over the result: even when Generate returned true, the stopped box is
  // shown and the folder is not remembered.
  if (abortRequested_) {
    MsgShowInfo(kind_.stoppedBox);
  } else if (ok) {
    ShowProgress(kind_.finishedStatus, 100);
    // The box names the file: the user is told where it went.
    if (!kind_.successBox.isEmpty())
      MsgShowInfo(kind_.successBox + QStringLiteral("\r\n \r\n ") + QDir::toNativeSeparators(createdFile_));
    IniWriteLastPath(kind_.iniSection, targetFolder_);
  }
  SetRunning(false);
  RunEnds();
  // Must follow SetRunning(false), which enabled the action unconditionally. Viewing is allowed
  // when this run made a file, when it was already allowed before, or when the kind asks for it
  // even after a failure.
  actOpen->setEnabled(kind_.viewAfterFailedRun || ok || couldView);
  lblMessage->setText(kind_.statusAfterRun);
}

void TfrmExportFrame::actOpenExecute()
{
  // Also catches a file that was moved or deleted after the run.
  if (createdFile_.size() < 4 || !QFileInfo(createdFile_).isFile()) {
    MsgShowWarning(kind_.noFileBox);
    return;
  }
  try {
    ViewCreatedFile();
  } catch (...) {
    // The view command never fails the dialog.
  }
}

void TfrmExportFrame::actAbortExecute()
{
  // Only leaves a request, arriving through the events ShowProgress takes; actSaveExecute reads it
  // once Generate has returned.
  if (running_)
    abortRequested_ = true;
}

void TfrmExportFrame::actHelpExecute()
{
  OpenHelpTopic(kind_.helpTopic);
}

void TfrmExportFrame::actCloseExecute()
{
  // Calls the base class by name: our own reject() leads back here, and a plain call would recurse
  // without end.
  if (!running_)
    QDialog::reject();
}

void TfrmExportFrame::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    // During a run only the stop button acts.
    event->accept();
    actCloseExecute();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TfrmExportFrame::closeEvent(QCloseEvent *event)
{
  // A close request from the window system arrives as this event and not through actClose, so it
  // needs its own test.
  if (running_) {
    event->ignore();
    return;
  }
  QDialog::closeEvent(event);
}

void TfrmExportFrame::reject()
{
  // Sends QDialog's own ways of cancelling through the same test, so none of them ends the dialog
  // during a run.
  actCloseExecute();
}

void TfrmExportFrame::ShowProgress(const QString &text, int position)
{
  lblMessage->setText(QStringLiteral("  ") + text);
  // A negative position changes the text alone and leaves the bar where it was.
  if (position >= 0)
    barExecution->setValue(position);
  if (ProgressProbe)
    ProgressProbe(QStringLiteral("  ") + text, position);
  // The stop button is the one control enabled while a run goes on. Its
  // click, and the repaint of the texts above, wait at most a few hundredths
  // of a second: taking the events at every step cost more than a short step.
  if (!eventsTaken_.isValid() || eventsTaken_.elapsed() >= 25) {
    // Handlers run inside this call, in the middle of the run; the running_ tests in the save,
    // close and stop actions are there for that.
    QCoreApplication::processEvents();
    eventsTaken_.start();
  }
}

// Returns how many files were removed, from the temporary folder and from the document folders
// together.
int RemoveExportLeftovers(const QList<kExportDialogKind> &kinds)
{
  int removed = 0;
  const QString temp = QDir::tempPath();
  for (const char *prefix : {kWordTemporaryPrefix, kPresentationTemporaryPrefix, kPartsTemporaryPrefix})
    removed += RemoveOrphanedTemporaries(temp, QLatin1String(prefix));
  // Names without our mark are never removed, however old: a user's file may
  // look like one, and nothing in its name tells whose it is.
  // The folders the settings remember, and those runs that ended wrote in,
  // named in no setting: each swept once, and not again at a save in this run.
  QStringList folders;
  for (const kExportDialogKind &kind : kinds) {
    const QString last = IniReadString(kind.iniSection, QStringLiteral("LastPath"));
    // Each kind gives two folders, the remembered one and its default, often the same. Made
    // absolute and cleaned, "C:/Docs/" and "C:/Docs" become one text, which removeDuplicates below
    // needs to see them as equal.
    for (const QString &f : {last, DataKindFolder(kind.defaultSubfolder)})
      if (!f.isEmpty())
        folders << QDir::cleanPath(QFileInfo(f).absoluteFilePath());
  }
  folders << TakeNotedDocumentFolders();
  folders.removeDuplicates();
  for (const QString &folder : folders)
    removed += RemoveOrphanedDocumentTemporaries(folder);
  return removed;
}

QString TfrmExportFrame::NotOpenedBox() const
{
  // Joins the kind's text for a missing file, the file's path and a line saying that no program
  // opened it.
  return kind_.noFileBox + QDir::toNativeSeparators(createdFile_) +
         QStringLiteral("\r\n \r\n Nenhum programa deste sistema abriu o arquivo ");
}
