/*
 * Builds the export dialog once and runs it from ExportXpdlCommand, the main window's way in. The
 * constructor lays out the widgets and ends in FormCreate; after that each showing passes through
 * FormShow, which reads the current model and turns the change and execute actions on or off.
 * fileName_ is the state the steps share: FormShow proposes it, the save dialog may replace it,
 * the writer gets it and the failure message names it. ModelID must come from FReadCurrentModel
 * before the export runs, since that id tells the writer which model to write.
 */
#include "formexportxpdl.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>

#include "interchangeformparts.h"
#include "interchangehost.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_files.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_text.h"
#include "zodov_functions_settings.h"

using namespace interchangeform;

namespace {

const QString kExtension = QStringLiteral(".xpdl");

}  // namespace

// The order matters: the actions come before the buttons and connections that use them, and
// FormCreate comes last because it writes to the labels, check boxes and save dialog set up here.
// host may be null; the dialog then shows itself as disabled.
TfrmExportXPDL::TfrmExportXPDL(kInterchangeHost *host, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      host_(host)
{
  setObjectName(QStringLiteral("frmExportXPDL"));
  setFixedSize(679, 485);
  ControlSetBackground(this, QColor(117, 130, 142));
  QStyle *s = style();

  MakeCommands(this, actChange, actExecute, actHelp, actClose, true);
  connect(actChange, &QAction::triggered, this, &TfrmExportXPDL::actChangeExecute);
  connect(actExecute, &QAction::triggered, this, &TfrmExportXPDL::actExecuteExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmExportXPDL::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmExportXPDL::actCloseExecute);

  pnlMenu = Frame(this, "pnlMenu", QRect(0, 0, 679, 48), QColor(147, 160, 172));
  SpeedButton1 = Button(pnlMenu, "SpeedButton1", QRect(4, 4, 222, 40), actChange);
  btnExecute = Button(pnlMenu, "btnExecute", QRect(228, 4, 230, 40), actExecute);
  btnHelp = Button(pnlMenu, "btnHelp", QRect(460, 4, 90, 40), actHelp);
  btnClose = Button(pnlMenu, "btnClose", QRect(571, 4, 104, 40), actClose);
  for (QToolButton *b : {SpeedButton1, btnExecute, btnHelp, btnClose})
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

  const QColor block(182, 195, 207), column(202, 215, 227);
  Panel12 = Frame(this, "Panel12", QRect(8, 56, 380, 398), column);
  pnlWhere = Label(Panel12, "pnlWhere", QRect(4, 4, 372, 28), true, true);
  Panel13 = Frame(Panel12, "Panel13", QRect(4, 36, 372, 200), block);
  txtTitleWhere = Label(Panel13, "txtTitleWhere", QRect(10, 8, 352, 20), true);
  txtSourceFile = Label(Panel13, "txtSourceFile", QRect(10, 36, 200, 20));
  lblFile = new QLineEdit(Panel13);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setGeometry(10, 58, 352, 26);
  txtSourcePath = Label(Panel13, "txtSourcePath", QRect(10, 96, 200, 20));
  lblPath = new QLineEdit(Panel13);
  lblPath->setObjectName(QStringLiteral("lblPath"));
  lblPath->setGeometry(10, 118, 306, 26);
  for (QLineEdit *e : {lblFile, lblPath}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  // A small button beside the folder: the command's icon and hint only.
  btnSourceChange = new QToolButton(Panel13);
  btnSourceChange->setObjectName(QStringLiteral("btnSourceChange"));
  btnSourceChange->setGeometry(322, 114, 40, 34);
  btnSourceChange->setAutoRaise(true);
  btnSourceChange->setFocusPolicy(Qt::NoFocus);
  btnSourceChange->setIcon(actChange->icon());
  btnSourceChange->setIconSize(QSize(24, 24));
  connect(btnSourceChange, &QToolButton::clicked, actChange, &QAction::trigger);
  // The button is wired by hand rather than bound to the action, so it must copy the enabled state
  // and tooltip whenever the action changes. The first tooltip arrives this way too, when
  // FSetCaptions sets it.
  connect(actChange, &QAction::changed, btnSourceChange, [this] {
    btnSourceChange->setEnabled(actChange->isEnabled());
    btnSourceChange->setToolTip(actChange->toolTip());
  });
  Panel2 = Frame(Panel12, "Panel2", QRect(4, 240, 372, 154), block);
  txtImportOptions = Label(Panel2, "txtImportOptions", QRect(10, 8, 352, 20), true);
  ckbRuleColors = new QCheckBox(Panel2);
  ckbRuleColors->setObjectName(QStringLiteral("ckbRuleColors"));
  ckbRuleColors->setGeometry(10, 44, 352, 26);
  ckbRuleSizes = new QCheckBox(Panel2);
  ckbRuleSizes->setObjectName(QStringLiteral("ckbRuleSizes"));
  ckbRuleSizes->setGeometry(10, 78, 352, 26);

  Panel9 = Frame(this, "Panel9", QRect(396, 56, 275, 398), column);
  pnlExecute = Label(Panel9, "pnlExecute", QRect(4, 4, 267, 28), true, true);
  Panel10 = Frame(Panel9, "Panel10", QRect(4, 36, 267, 200), block);
  lblTitleExecute = Label(Panel10, "lblTitleExecute", QRect(10, 8, 247, 20), true);
  btnExecuteBig = Button(Panel10, "btnExecuteBig", QRect(10, 36, 247, 156), actExecute);
  btnExecuteBig->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnExecuteBig->setIconSize(QSize(64, 64));
  Panel1 = Frame(Panel9, "Panel1", QRect(4, 240, 267, 154), block);
  imgInfo = new QLabel(Panel1);
  imgInfo->setObjectName(QStringLiteral("imgInfo"));
  imgInfo->setGeometry(10, 8, 32, 32);
  imgInfo->setPixmap(s->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
  txtInfoTitle = Label(Panel1, "txtInfoTitle", QRect(48, 8, 209, 32), true);
  txtInfoLine1 = Label(Panel1, "txtInfoLine1", QRect(10, 48, 247, 48));
  txtInfoLine2 = Label(Panel1, "txtInfoLine2", QRect(10, 98, 247, 48));

  staMessage = new QStatusBar(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  staMessage->setGeometry(0, 460, 679, 25);
  staMessage->setSizeGripEnabled(false);

  dlgSave.setAcceptMode(QFileDialog::AcceptSave);
  dlgSave.setFileMode(QFileDialog::AnyFile);
  dlgSave.setOption(QFileDialog::DontUseNativeDialog);
  FormCreate();
}

TfrmExportXPDL::~TfrmExportXPDL() = default;

void TfrmExportXPDL::FormCreate()
{
  // Without a host the writer gets no queries here, and FReadCurrentModel then finds no model, so
  // FormShow keeps the export disabled.
  if (host_)
    Writer.SetQueries(host_->AuxQuery1(), host_->AuxQuery2());
  // mid(1) turns ".xpdl" into "xpdl"; the dialog puts the dot in itself when it completes a name
  // typed without a suffix.
  dlgSave.setDefaultSuffix(kExtension.mid(1));
  // The folder the XPDL import reads first; made when a file goes there.
  const QString start = IniReadLastPath(QStringLiteral("Xpdl"), QStringLiteral("Xpdl"));
  // Folder and name are joined with no separator between them, so start has to end in one. The
  // name ZORV is provisional: FormShow keeps the folder and puts a name made from the model in its
  // place.
  fileName_ = start + QStringLiteral("ZORV") + kExtension;
  FSetCaptions();
  ckbRuleColors->setChecked(true);
  ckbRuleSizes->setChecked(true);
}

void TfrmExportXPDL::FSetCaptions()
{
  const QString hint = host_ ? host_->ActionHint(QStringLiteral("actExportXpdl")) : QString();
  setWindowTitle(StrLetterSpaceIndent(hint, true, 3));
  pnlWhere->setText(StrLetterSpaceIndent(QStringLiteral("Definir opções"), true, 7));
  pnlExecute->setText(StrLetterSpaceIndent(QStringLiteral("Exportar modelo"), true, 7));
  txtTitleWhere->setText(StrLetterSpaceIndent(QStringLiteral("Nome do arquivo XPDL"), false, 0));
  txtSourceFile->setText(QStringLiteral("Nome do arquivo"));
  txtSourcePath->setText(QStringLiteral("Diretório"));
  lblTitleExecute->setText(StrLetterSpaceIndent(QStringLiteral("Executar exportação"), false, 0));
  txtImportOptions->setText(StrLetterSpaceIndent(QStringLiteral("Conversões automáticas"), false, 0));
  ckbRuleColors->setText(QStringLiteral("Converter cores dos objetos"));
  ckbRuleSizes->setText(QStringLiteral("Converter tamanhos dos objetos"));
  txtInfoTitle->setText(StrLetterSpaceIndent(QStringLiteral("Informação sobre padrão XPDL"), false, 0));
  txtInfoLine1->setText(QStringLiteral("XPDL significa Xml Process Definition Language."));
  txtInfoLine2->setText(QStringLiteral("A maioria das ferramentas BPM importa de XPDL."));
  actChange->setText(QStringLiteral("Definir nome do arquivo XPDL"));
  actExecute->setText(QStringLiteral("    Iniciar exportação de modelo"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Retornar"));
  for (QAction *a : {actChange, actExecute, actHelp, actClose})
    a->setToolTip(a->text().trimmed());
  dlgSave.setNameFilter(QStringLiteral("Arquivos XPDL (*.xpdl)"));
  dlgSave.setWindowTitle(StrLetterSpaceIndent(actChange->text(), true, 3));
  TextEnabled = QStringLiteral("Exportação de modelo habilitada");
  TextDisabled = QStringLiteral("Exportação de modelo não habilitada");
  TextDone = QStringLiteral("Exportação concluída com sucesso");
  TextOneVerticalLane = QStringLiteral(
      "O modelo possui uma lane vertical.\r\n\r\nEste objeto não pode ser importado em algumas ferramentas BPM.");
  TextVerticalLanes = QStringLiteral(
      "O modelo possui lanes verticais.  \r\n\r\nEste objeto não pode ser importado em algumas ferramentas BPM.");
  TextFailed = QStringLiteral("Exportação não concluída: o arquivo XPDL não pôde ser gravado.");
}

void TfrmExportXPDL::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
  if (host_ && host_->MainWindow())
    FormCenterOver(this, host_->MainWindow());
}

void TfrmExportXPDL::FormShow()
{
  WaitCursor wait;
  const bool bpmn = FReadCurrentModel();
  actExecute->setEnabled(bpmn);
  actChange->setEnabled(bpmn);
  if (bpmn) {
    // Of the old path only the folder survives, so a name picked in an earlier showing is dropped.
    // With "/docs/ZORV.xpdl" and a model whose sanitized name is "Pedido", the result is "/docs/",
    // the date prefix, "Pedido" and ".xpdl" in a row.
    fileName_ = FolderOf(fileName_) + DateTimeFormatFilePrefix() + FileNameSanitize(ModelName) + kExtension;
    FMakeFileNameUnique();
    FShowFileName();
    FShowStatus(TextEnabled);
  } else {
    // fileName_ itself is left alone here, so its folder is still at hand when a suitable model is
    // open at a later showing.
    lblFile->setText(QStringLiteral("---"));
    lblPath->setText(QStringLiteral("---"));
    FShowStatus(TextDisabled);
  }
}

// Accepts the current model when its type is 150 and copies id and name to the members on that
// path alone. Otherwise they fall back to "0" and empty, so that no id of an earlier model
// lingers.
bool TfrmExportXPDL::FReadCurrentModel()
{
  QString id, name;
  int type = 0;
  if (host_ && host_->CurrentModel(id, name, type) && type == 150) {
    ModelID = id;
    ModelName = name;
    return true;
  }
  ModelID = QStringLiteral("0");
  ModelName.clear();
  return false;
}

// Tries numbered names until one is free and returns false, with fileName_ unchanged, when there
// is no base name or all 98 numbers are taken. If "/docs/Pedido.xpdl" and "/docs/Pedido (01).xpdl"
// exist, the loop rejects 1 and settles on "/docs/Pedido (02).xpdl".
bool TfrmExportXPDL::FMakeFileNameUnique()
{
  if (!QFileInfo::exists(fileName_))
    return true;
  const QString base = StrCopyBefore(fileName_, kExtension);
  if (base.isEmpty())
    return false;
  for (int n = 1; n <= 98; ++n) {
    const QString candidate = base + QStringLiteral(" (") + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')) +
                              u')' + kExtension;
    if (!QFileInfo::exists(candidate)) {
      fileName_ = candidate;
      return true;
    }
  }
  return false;
}

bool TfrmExportXPDL::FShowFileName()
{
  const QString folder = FolderOf(fileName_);
  if (folder.isEmpty()) {
    lblFile->setText(QStringLiteral("---"));
    lblPath->setText(QStringLiteral("---"));
    return false;
  }
  // The folder is a leading part of fileName_, trailing separator included, so skipping its length
  // leaves the bare name: "/docs/" has 6 characters and mid(6) of "/docs/a.xpdl" is "a.xpdl". The
  // space in front is for display and is not part of the path.
  lblFile->setText(u' ' + fileName_.mid(folder.size()));
  lblPath->setText(u' ' + folder);
  return true;
}

void TfrmExportXPDL::FShowStatus(const QString &text)
{
  // Focus goes to the dialog itself, and both repaint() calls draw at once instead of waiting for
  // the event loop, so the text is on screen before a caller opens a blocking message box.
  setFocus();
  staMessage->showMessage(QStringLiteral("   ") + text);
  staMessage->repaint();
  repaint();
}

QString TfrmExportXPDL::StatusText() const { return staMessage->currentMessage(); }

void TfrmExportXPDL::actChangeExecute()
{
  // The slot is public, so a direct call has to meet the same condition as the button.
  if (!actChange->isEnabled())
    return;
  DirEnsureExists(FolderOf(fileName_));
  dlgSave->setDirectory(FolderOf(fileName_));
  dlgSave->selectFile(QFileInfo(fileName_).fileName());
  const int answer = ExecModal(*dlgSave);
  CloseFileDialogPopups(&*dlgSave);
  // A cancel leaves the earlier path in force. A chosen name is taken as it is, without the
  // numbering of FMakeFileNameUnique.
  if (answer == QDialog::Accepted && !dlgSave->selectedFiles().isEmpty()) {
    fileName_ = dlgSave->selectedFiles().constFirst();
    FShowFileName();
  }
}

void TfrmExportXPDL::actExecuteExecute()
{
  if (!actExecute->isEnabled())
    return;
  const bool colors = ckbRuleColors->isChecked();
  const bool sizes = ckbRuleSizes->isChecked();
  bool written = false;
  {
    // The inner block ends the wait cursor's life before a message box can open.
    WaitCursor wait;
    DirEnsureExists(FolderOf(fileName_));
    written = Writer.ExportModel(fileName_, ModelID, colors, sizes);
  }
  if (!written) {
    // Nothing was put in place: an earlier file at the path is as it was.
    FShowStatus(TextFailed);
    MsgShowError(TextFailed + QStringLiteral("\r\n\r\n") + fileName_);
    return;
  }
  // The XPDL import then opens where the file went.
  IniWriteLastPath(QStringLiteral("Xpdl"), FolderOf(fileName_));
  // Asked once the export has succeeded, as the count comes from the writer. One lane and several
  // lanes have different wordings; 0 leaves warning empty and leads to the plain success box.
  const int vertical = Writer.CountVerticalLanes();
  QString warning;
  if (vertical == 1)
    warning = TextOneVerticalLane + QStringLiteral("\r\n\r\n\r\n");
  else if (vertical >= 2)
    warning = TextVerticalLanes + QStringLiteral("\r\n\r\n\r\n");
  FShowStatus(TextDone);
  if (!warning.isEmpty())
    MsgShowWarning(warning + TextDone);
  else
    MsgShowInfo(TextDone);
  accept();
}

void TfrmExportXPDL::actHelpExecute() { OpenHelpTopic(181); }

void TfrmExportXPDL::actCloseExecute() { reject(); }

void TfrmExportXPDL::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    actCloseExecute();
    return;
  }
  QDialog::keyPressEvent(event);
}

void ExportXpdlCommand(kInterchangeHost &host, TfrmExportXPDL &form)
{
  host.HideFloatingPalette();
  // A disabled button is not the only way in: the right is read again.
  if (!host.HasRight(35))
    return;
  // A layout that cannot be saved does not stop the export: the status line names the model and
  // the dialog opens all the same.
  if (!host.SaveOpenModelLayout()) {
    QString id, name;
    int type = 0;
    host.CurrentModel(id, name, type);
    host.ShowStatus(QStringLiteral(" Modelo não pôde ser salvo: ") + name);
  }
  ExecModal(form);
  // ExecModal returns when the dialog has closed, by success or cancel, and the states are brought
  // up to date in both cases.
  host.UpdateActionStates();
}
