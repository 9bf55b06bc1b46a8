/*
 * Runs the two import dialogs: pick an XPDL or BPMN file, read it into records, show what it holds
 * and build it into the open BPMN model. TfrmImportModel owns the flow, and its two subclasses
 * supply the reader, the captions and, for BPMN, the choice of language. Control goes from
 * actChangeExecute through FReadFile and ReadIntoRecords to the counts, then from
 * actExecuteExecute through FImportModel and Builder to TellEnd. Both halves share filePath_,
 * records_ and readForModel_, the id of the model open at the reading. A subclass must set
 * IniSection before FormCreate and call FSetCaptions after it.
 */
#include "formimportmodel.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QStringList>
#include <QStyle>
#include <QToolButton>

#include "formmodel.h"
#include "interchangeformparts.h"
#include "interchangehost.h"
#include "kimportendbox.h"
#include "kzorv_functions.h"
#include "messageseam.h"
#include "zodov_functions_controls.h"
#include "zodov_functions_escape.h"
#include "zodov_functions_forms.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_settings.h"
#include "zodov_functions_files.h"

using namespace interchangeform;

namespace {

QLabel *Count(QWidget *parent, const char *name, QRect geometry, bool bold = false)
{
  QLabel *l = Label(parent, name, geometry, bold);
  l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  return l;
}

QCheckBox *Check(QWidget *parent, const char *name, QRect geometry)
{
  auto *c = new QCheckBox(parent);
  c->setObjectName(QLatin1String(name));
  c->setGeometry(geometry);
  return c;
}

}  // namespace

// Builds what both dialogs share. The subclass passes its own reader as records before that member
// has been constructed, so this constructor may store the reference and hand it on but must not
// read from it. FormCreate is left to the subclass, because it needs IniSection.
TfrmImportModel::TfrmImportModel(kInterchangeHost *host, kInterchangeImportHost *importHost,
                                 kInterchangeRecords &records, const char *objectName, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      host_(host), importHost_(importHost), records_(records), Builder(records)
{
  setObjectName(QLatin1String(objectName));
  setFixedSize(670, 577);
  ControlSetBackground(this, QColor(117, 130, 142));
  MakeCommands(this, actChange, actExecute, actHelp, actClose, false);
  connect(actChange, &QAction::triggered, this, &TfrmImportModel::actChangeExecute);
  connect(actExecute, &QAction::triggered, this, &TfrmImportModel::actExecuteExecute);
  connect(actHelp, &QAction::triggered, this, &TfrmImportModel::actHelpExecute);
  connect(actClose, &QAction::triggered, this, &TfrmImportModel::actCloseExecute);

  pnlMenu = Frame(this, "pnlMenu", QRect(0, 0, 670, 48), QColor(147, 160, 172));
  SpeedButton1 = Button(pnlMenu, "SpeedButton1", QRect(4, 4, 170, 40), actChange);
  btnExecute = Button(pnlMenu, "btnExecute", QRect(176, 4, 250, 40), actExecute);
  btnHelp = Button(pnlMenu, "btnHelp", QRect(428, 4, 80, 40), actHelp);
  btnClose = Button(pnlMenu, "btnClose", QRect(562, 4, 104, 40), actClose);
  for (QToolButton *b : {SpeedButton1, btnExecute, btnHelp, btnClose})
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  // Takes the same place in the menu bar as btnExecute and starts hidden. The readers' progress
  // callbacks set its value, and Builder is given a pointer to it below.
  barExecution = new QProgressBar(pnlMenu);
  barExecution->setObjectName(QStringLiteral("barExecution"));
  barExecution->setGeometry(176, 14, 250, 20);
  barExecution->setRange(0, 100);
  barExecution->setVisible(false);

  const QColor block(182, 195, 207), column(202, 215, 227);
  Panel12 = Frame(this, "Panel12", QRect(8, 56, 340, 216), column);
  pnlWhere = Label(Panel12, "pnlWhere", QRect(4, 4, 332, 28), true, true);
  Panel13 = Frame(Panel12, "Panel13", QRect(4, 36, 332, 176), block);
  txtTitleWhere = Label(Panel13, "txtTitleWhere", QRect(10, 8, 312, 20), true);
  txtSourceFile = Label(Panel13, "txtSourceFile", QRect(10, 34, 200, 20));
  lblFile = new QLineEdit(Panel13);
  lblFile->setObjectName(QStringLiteral("lblFile"));
  lblFile->setGeometry(10, 56, 312, 26);
  txtSourcePath = Label(Panel13, "txtSourcePath", QRect(10, 92, 200, 20));
  lblPath = new QLineEdit(Panel13);
  lblPath->setObjectName(QStringLiteral("lblPath"));
  lblPath->setGeometry(10, 114, 266, 26);
  for (QLineEdit *e : {lblFile, lblPath}) {
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
  }
  btnSourceChange = Button(Panel13, "btnSourceChange", QRect(282, 110, 40, 34), actChange);
  btnSourceChange->setToolButtonStyle(Qt::ToolButtonIconOnly);

  Panel3 = Frame(this, "Panel3", QRect(8, 280, 340, 262), block);
  txtSourceContents = Label(Panel3, "txtSourceContents", QRect(10, 8, 312, 20), true);
  txtSourceObjects = Label(Panel3, "txtSourceObjects", QRect(10, 36, 240, 20), true);
  txtQuantObjTotal = Count(Panel3, "txtQuantObjTotal", QRect(250, 36, 70, 20), true);
  // The four arrays go together by index: entry i gives a row its caption name, its count name and
  // the two members that receive the labels. A new row needs an entry at the same place in each of
  // them and a higher loop limit. Rows are 20 pixels apart, so i = 4 lands at y = 58 + 80 = 138,
  // clear of the next heading at 170.
  const char *objectNames[] = {"txtSourceObjLanes", "txtSourceObjTasks", "txtSourceObjGateways",
                               "txtSourceObjEvents", "txtSourceObjOthers"};
  const char *objectCounts[] = {"txtQuantObjPoolsLanes", "txtQuantObjTasks", "txtQuantObjGateways",
                                "txtQuantObjEvents", "txtQuantObjOthers"};
  QLabel **objectLabels[] = {&txtSourceObjLanes, &txtSourceObjTasks, &txtSourceObjGateways, &txtSourceObjEvents,
                             &txtSourceObjOthers};
  QLabel **objectQuants[] = {&txtQuantObjPoolsLanes, &txtQuantObjTasks, &txtQuantObjGateways, &txtQuantObjEvents,
                             &txtQuantObjOthers};
  for (int i = 0; i < 5; ++i) {
    *objectLabels[i] = Label(Panel3, objectNames[i], QRect(30, 58 + 20 * i, 220, 20));
    *objectQuants[i] = Count(Panel3, objectCounts[i], QRect(250, 58 + 20 * i, 70, 20));
  }
  txtSourceRelationships = Label(Panel3, "txtSourceRelationships", QRect(10, 170, 240, 20), true);
  txtQuantCxnTotal = Count(Panel3, "txtQuantCxnTotal", QRect(250, 170, 70, 20), true);
  const char *cxnNames[] = {"txtSourceCxnTransitions", "txtSourceCxnAssociations", "txtSourceCxnMessageFlows"};
  const char *cxnCounts[] = {"txtQuantCxnTransitions", "txtQuantCxnAssociations", "txtQuantCxnMessageFlows"};
  QLabel **cxnLabels[] = {&txtSourceCxnTransitions, &txtSourceCxnAssociations, &txtSourceCxnMessageFlows};
  QLabel **cxnQuants[] = {&txtQuantCxnTransitions, &txtQuantCxnAssociations, &txtQuantCxnMessageFlows};
  for (int i = 0; i < 3; ++i) {
    *cxnLabels[i] = Label(Panel3, cxnNames[i], QRect(30, 192 + 20 * i, 220, 20));
    *cxnQuants[i] = Count(Panel3, cxnCounts[i], QRect(250, 192 + 20 * i, 70, 20));
  }

  Panel9 = Frame(this, "Panel9", QRect(356, 56, 306, 486), column);
  pnlExecute = Label(Panel9, "pnlExecute", QRect(4, 4, 298, 28), true, true);
  Panel2 = Frame(Panel9, "Panel2", QRect(4, 36, 298, 216), block);
  txtImportOptions = Label(Panel2, "txtImportOptions", QRect(10, 8, 278, 20), true);
  ckbRuleOccurrence = Check(Panel2, "ckbRuleOccurrence", QRect(8, 36, 286, 26));
  ckbRuleColors = Check(Panel2, "ckbRuleColors", QRect(8, 66, 286, 26));
  ckbRuleSizes = Check(Panel2, "ckbRuleSizes", QRect(8, 96, 286, 26));
  Panel10 = Frame(Panel9, "Panel10", QRect(4, 256, 298, 226), block);
  lblTitleExecute = Label(Panel10, "lblTitleExecute", QRect(10, 8, 278, 20), true);
  btnExecuteBig = Button(Panel10, "btnExecuteBig", QRect(10, 36, 278, 180), actExecute);
  btnExecuteBig->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  btnExecuteBig->setIconSize(QSize(64, 64));

  staMessage = new QStatusBar(this);
  staMessage->setObjectName(QStringLiteral("staMessage"));
  staMessage->setGeometry(0, 552, 670, 25);
  staMessage->setSizeGripEnabled(false);

  dlgOpen.setAcceptMode(QFileDialog::AcceptOpen);
  dlgOpen.setFileMode(QFileDialog::ExistingFile);
  dlgOpen.setOption(QFileDialog::DontUseNativeDialog);
  Builder.barExecution = barExecution;
}

TfrmImportModel::~TfrmImportModel() = default;

// Call after IniSection is set, since the last folder is read under that name. The English text
// holds until FSetCaptions replaces it.
void TfrmImportModel::FormCreate()
{
  NotDefinedText = QStringLiteral("Not defined");
  LastFolder = IniReadLastPath(IniSection, IniSection);
  ChosenFile = NotDefinedText;
  dlgOpen.setDirectory(LastFolder);
  dlgOpen.WhenMade([](QFileDialog &d) { OpenDialogDisableSizing(&d); });
}

void TfrmImportModel::FSetCaptions(const QString &actionName, const QString &formatName,
                                   const QString &sizesCaption)
{
  const QString hint = host_ ? host_->ActionHint(actionName) : QString();
  setWindowTitle(StrLetterSpaceIndent(hint.toUpper(), true, 3));
  pnlWhere->setText(StrLetterSpaceIndent(QStringLiteral("Definir arquivo"), true, 7));
  pnlExecute->setText(StrLetterSpaceIndent(QStringLiteral("Importar modelo"), true, 7));
  txtTitleWhere->setText((QStringLiteral("Especificar arquivo ") + formatName).toUpper());
  txtSourceFile->setText(QStringLiteral("Nome do arquivo"));
  txtSourcePath->setText(QStringLiteral("Diretório"));
  txtSourceContents->setText(QStringLiteral("Conteúdo do arquivo").toUpper());
  txtSourceObjects->setText(QStringLiteral("Quantidade de Objetos"));
  txtSourceObjLanes->setText(QStringLiteral("Lanes"));
  txtSourceObjTasks->setText(QStringLiteral("Tarefas"));
  txtSourceObjGateways->setText(QStringLiteral("Operadores"));
  txtSourceObjEvents->setText(QStringLiteral("Eventos"));
  txtSourceObjOthers->setText(QStringLiteral("Dados e Artefatos"));
  txtSourceRelationships->setText(QStringLiteral("Quantidade de Relacionamentos"));
  txtSourceCxnTransitions->setText(QStringLiteral("Transições"));
  txtSourceCxnAssociations->setText(QStringLiteral("Associações"));
  txtSourceCxnMessageFlows->setText(QStringLiteral("Mensagens"));
  lblTitleExecute->setText(QStringLiteral("Importar modelo").toUpper());
  txtImportOptions->setText(QStringLiteral("Definir opções de importação").toUpper());
  ckbRuleOccurrence->setText(QStringLiteral("Criar ocorrência se objeto já existe"));
  ckbRuleColors->setText(QStringLiteral("Converter cores dos objetos para ZORV"));
  ckbRuleSizes->setText(sizesCaption);
  for (QCheckBox *c : {ckbRuleOccurrence, ckbRuleColors, ckbRuleSizes})
    FitCaption(c);
  actChange->setText(QStringLiteral("Definir arquivo ") + formatName);
  actExecute->setText(QStringLiteral("    Iniciar importação de modelo"));
  actHelp->setText(QStringLiteral("Ajuda"));
  actClose->setText(QStringLiteral("Retornar"));
  dlgOpen.setWindowTitle(StrLetterSpaceIndent(actChange->text(), true, 3));
  dlgOpen.setNameFilter(QStringLiteral("Arquivos %1 (*.%2)").arg(formatName, formatName.toLower()));
  for (QAction *a : {actChange, actExecute, actHelp, actClose})
    a->setToolTip(a->text());
  NotDefinedText = QStringLiteral("Não definido");
  TextImporting = QStringLiteral("Importando modelo... Por favor aguarde");
  TextDone = QStringLiteral("Modelo importado com sucesso");
  TextPartial = QStringLiteral("Modelo importado parcialmente");
  TextAskFile = QStringLiteral("Favor especificar arquivo %1 para importação").arg(formatName);
  TextReading = QStringLiteral("Lendo conteúdo do arquivo %1... Por favor aguarde").arg(formatName);
  TextEnabled = QStringLiteral("Importação de modelo habilitada");
  ChosenFile = NotDefinedText;
}

void TfrmImportModel::showEvent(QShowEvent *event)
{
  QDialog::showEvent(event);
  FormShow();
  if (host_ && host_->MainWindow())
    FormCenterOver(this, host_->MainWindow());
}

void TfrmImportModel::FormShow()
{
  WaitCursor wait;
  // Read anew at each showing because it may have moved: the XPDL export stores its folder under
  // "Xpdl", the section the XPDL import uses.
  LastFolder = IniReadLastPath(IniSection, IniSection);
  ChosenFile = NotDefinedText;
  dlgOpen.setDirectory(LastFolder);
  FResetFileInfo();
  AfterReset();
  // This enables all four actions, so the execute action has to be turned off after it; with no
  // file read there is nothing to import.
  SetActionsEnabled(true);
  actExecute->setEnabled(false);
  FShowStatus(TextAskFile);
}

bool TfrmImportModel::FResetFileInfo()
{
  ChosenFile = NotDefinedText;
  lblFile->setText(u' ' + ChosenFile);
  lblPath->setText(u' ' + LastFolder);
  filePath_.clear();
  readBytes_.clear();
  FResetCounts();
  actExecute->setEnabled(false);
  return true;
}

bool TfrmImportModel::FResetCounts()
{
  txtQuantObjTotal->clear();
  txtQuantCxnTotal->clear();
  for (QLabel *l : {txtQuantObjPoolsLanes, txtQuantObjTasks, txtQuantObjGateways, txtQuantObjEvents,
                    txtQuantObjOthers, txtQuantCxnTransitions, txtQuantCxnAssociations, txtQuantCxnMessageFlows})
    l->setText(QStringLiteral("-"));
  return true;
}

// Reading and importing hold up the event loop, so both repaint() calls draw the text at once; an
// ordinary update would show it after the work.
void TfrmImportModel::FShowStatus(const QString &text)
{
  setFocus();
  staMessage->showMessage(QStringLiteral("   ") + text);
  staMessage->repaint();
  repaint();
}

QString TfrmImportModel::StatusText() const { return staMessage->currentMessage(); }

void TfrmImportModel::SetActionsEnabled(bool enabled)
{
  for (QAction *a : {actChange, actExecute, actHelp, actClose})
    a->setEnabled(enabled);
}

// modelId may be null. When given, it is written in both cases: the id of the open BPMN model
// (type 150), or an empty string, so that the caller never keeps an older id.
bool TfrmImportModel::CurrentModelIsBpmn(QString *modelId) const
{
  QString id, name;
  int type = 0;
  const bool bpmn = host_ && host_->CurrentModel(id, name, type) && type == 150;
  if (modelId)
    *modelId = bpmn ? id : QString();
  return bpmn;
}

// Used for a newly chosen file and again by ReReadInChosenLanguage, so it works from filePath_
// alone. False comes back when the path is empty or missing, before the display or the records are
// touched, or when the reader fails; in the second case the counts and AfterRead still run on what
// the records then hold.
bool TfrmImportModel::FReadFile()
{
  if (filePath_.isEmpty() || !QFileInfo::exists(filePath_))
    return false;
  WaitCursor wait;
  const QFileInfo info(filePath_);
  ChosenFile = info.fileName();
  LastFolder = FolderOf(filePath_);
  lblFile->setText(ChosenFile);
  lblPath->setText(LastFolder);
  const bool read = ReadIntoRecords(filePath_);
  records_.ShowCounts(txtQuantObjTotal, txtQuantObjPoolsLanes, txtQuantObjTasks, txtQuantObjGateways,
                      txtQuantObjEvents, txtQuantObjOthers, txtQuantCxnTotal, txtQuantCxnTransitions,
                      txtQuantCxnAssociations, txtQuantCxnMessageFlows);
  AfterRead();
  if (records_.NodeCount() <= 0)
    actExecute->setEnabled(false);
  return read;
}

void TfrmImportModel::actChangeExecute()
{
  if (!actChange->isEnabled())
    return;
  // Nothing can be started from the actions while the file dialog is open or the file is being
  // read. The end of the method turns three of them back on by name and leaves the execute action
  // as the outcome has set it.
  SetActionsEnabled(false);
  // The kind's folder is made when first browsed, as the export makes it.
  if (filePath_.isEmpty() && DirEnsureExists(LastFolder))
    dlgOpen->setDirectory(LastFolder);
  if (!filePath_.isEmpty())
    dlgOpen->selectFile(filePath_);
  const int answer = ExecModal(*dlgOpen);
  CloseFileDialogPopups(&*dlgOpen);
  // A cancel leaves filePath_ as it was: an earlier file is then read again below, and with no
  // earlier file the status asks for one.
  if (answer == QDialog::Accepted && !dlgOpen->selectedFiles().isEmpty())
    filePath_ = dlgOpen->selectedFiles().constFirst();
  if (!filePath_.isEmpty() && QFileInfo::exists(filePath_)) {
    FShowStatus(TextReading);
    if (!FReadFile()) {
      // A file that cannot be read starts nothing: its message and no counts.
      FShowStatus(QString());
      actExecute->setEnabled(false);
    } else {
      // Records which model was open at the reading, for actExecuteExecute to compare. If it is
      // not a BPMN model the id is empty and the execute action stays off.
      const bool enabled = CurrentModelIsBpmn(&readForModel_);
      actExecute->setEnabled(enabled);
      FShowStatus(enabled ? TextEnabled : QString());
    }
  } else {
    FShowStatus(TextAskFile);
    actExecute->setEnabled(false);
  }
  actChange->setEnabled(true);
  actClose->setEnabled(true);
  actHelp->setEnabled(true);
}

bool TfrmImportModel::FImportModel()
{
  if (!importHost_ || !host_ || !host_->AuxQuery2())
    return false;
  Builder.RuleOccurrence = ckbRuleOccurrence->isChecked();
  Builder.RuleColors = ckbRuleColors->isChecked();
  // A file at the model's own sizes is taken as it is.
  Builder.RuleSizes = ckbRuleSizes->isChecked() && !records_.DrawnAtModelSizes();
  return Builder.FImportModel(*importHost_, *host_->AuxQuery2());
}

void TfrmImportModel::actExecuteExecute()
{
  if (!actExecute->isEnabled())
    return;
  bool imported = false;
  {
    WaitCursor wait;
    SetActionsEnabled(false);
    FShowStatus(TextImporting);
    // The model chosen when the file was read must still be the open one.
    QString openModel;
    Builder.ErrorText.clear();
    if (!CurrentModelIsBpmn(&openModel))
      Builder.ErrorText = QStringLiteral("Nenhum modelo BPMN aberto: nada foi importado.");
    else if (openModel != readForModel_)
      Builder.ErrorText = QStringLiteral("Outro modelo foi aberto depois da leitura do arquivo: nada foi importado.");
    else
      imported = FImportModel();
  }
  // On again whatever the result: after an ordinary failure the dialog stays open and the user can
  // change an option and start once more.
  SetActionsEnabled(true);
  if (!imported && Builder.ClaimLost) {
    // The window has said its claim is gone and is read-only: nothing more
    // can be imported into it.
    FShowStatus(QString());
    reject();
    return;
  }
  if (!imported) {
    FShowStatus(QString());
    MsgShowError(QStringLiteral("Modelo não importado.\r\n\r\n") + Builder.ErrorText);
    return;
  }
  // Emitted before the end message is shown and before the dialog closes. The folder is stored
  // from here on as well, so a failed import leaves the remembered one alone.
  Q_EMIT Imported();
  IniWriteLastPath(IniSection, LastFolder);
  // With endToldLater_ set the message is not shown here; endPending_ then waits for a later call
  // of TellEnd.
  endPending_ = true;
  if (!endToldLater_)
    TellEnd();
  accept();
}

void TfrmImportModel::TellEnd()
{
  if (!endPending_)
    return;
  // Cleared before any box opens, so that a further call, even one made while the box is up, tells
  // nothing twice.
  endPending_ = false;
  // What the run had to change of the file is told at its end.
  QStringList told;
  if (Builder.NamesCut == 1)
    told << QStringLiteral("1 nome mais longo que o permitido foi cortado.");
  else if (Builder.NamesCut > 1)
    told << QStringLiteral("%1 nomes mais longos que o permitido foram cortados.").arg(Builder.NamesCut);
  if (Builder.Unplaced > 0) {
    const bool one = Builder.Unplaced == 1;
    QString text = one ? QStringLiteral("1 elemento não tem lugar no primeiro diagrama do arquivo e foi posto ")
                       : QStringLiteral("%1 elementos não têm lugar no primeiro diagrama do arquivo e foram postos ")
                             .arg(Builder.Unplaced);
    // Below the drawing while the drawing area holds them there, then at its
    // right, then wherever the area is free.
    const int among = Builder.UnplacedAmong, beside = Builder.UnplacedBeside;
    // What is neither among nor beside was put below. Unplaced = 5 with 2 among and 1 beside
    // leaves 2 below; if DrawingAbove holds, where becomes "abaixo e à direita do desenho", the
    // free spaces are added after " e ", and "lado a lado" goes in front because there is more
    // than one element.
    const int below = Builder.Unplaced - among - beside;
    const QString free = QStringLiteral("nos espaços livres da área de desenho");
    QString where;
    if (!Builder.DrawingAbove)
      where = below + beside == 0 ? free
              : one               ? QStringLiteral("no canto do modelo")
                                  : QStringLiteral("a partir do canto do modelo");
    else
      where = below + beside == 0 ? free
              : beside == 0       ? QStringLiteral("abaixo do desenho")
              : below == 0        ? QStringLiteral("à direita do desenho")
                                  : QStringLiteral("abaixo e à direita do desenho");
    if (among > 0 && below + beside > 0)
      where += QStringLiteral(" e ") + free;
    text += (one ? QString() : QStringLiteral("lado a lado ")) + where + u'.';
    told << text;
  }
  if (!records_.BadByteLines.empty())
    told << QStringLiteral("O arquivo tem bytes que não são UTF-8 (%1): os nomes e textos que os contêm "
                           "ficaram vazios.")
                .arg(InterchangeLinesText(records_.BadByteLines));
  // The account reads the model as the user gets it, after the lane
  // arrangement: whatever a rule before it lost or moved is named there.
  if (TfrmModel *window = importHost_ ? importHost_->CurrentModelWindow() : nullptr;
      window && window == Builder.ModelWindow)
    Builder.Account.Check(*window);
  // What the file holds and the model did not take is named first: no
  // plain success then.
  const QStringList head{QStringLiteral("Modelo importado parcialmente."), QString()};
  // A failed save, or a file the account could not read, comes first.
  const qsizetype noteCount = Builder.Account.Notes();
  // The first noteCount entries of Findings are the notes. They get their own place near the top
  // of the box, so the finding lines below drop that many entries to avoid showing them twice.
  const QStringList notes = Builder.Account.Findings.mid(0, noteCount);
  // The left-out lines and the finding lines each take other lines of the box as an argument, so
  // they are worked out in turn: up to two finding lines go into LeftOutLines, and its result goes
  // into the second FindingLines call. firstFound serves that purpose alone and is not shown
  // itself.
  const QStringList firstFound = importendbox::FindingLines(Builder.Account).mid(noteCount, 2);
  const QStringList leftOut = Builder.LeftOutLines(head + notes + told + firstFound);
  const QStringList found = importendbox::FindingLines(Builder.Account, head + leftOut + told).mid(noteCount);
  // told does not count here: a run whose sole remark is a cut name still ends in TextDone.
  FShowStatus(notes.isEmpty() && leftOut.isEmpty() && found.isEmpty() ? TextDone : TextPartial);
  // Every line the box counts instead of naming is in its details.
  using importendbox::Counted;
  const QString details = importendbox::Details(
      {{Counted(Builder.NodesLeftOut.size(), QStringLiteral("elemento do arquivo não importado:"),
                QStringLiteral("elementos do arquivo não importados:")),
        Builder.NodesLeftOut},
       {Counted(Builder.ConnectorsLeftOut.size(), QStringLiteral("conector com uma ponta neles não importado:"),
                QStringLiteral("conectores com uma ponta neles não importados:")),
        Builder.ConnectorsLeftOut},
       {Counted(Builder.OtherConnectorsLeftOut.size(), QStringLiteral("conector do arquivo não importado:"),
                QStringLiteral("conectores do arquivo não importados:")),
        Builder.OtherConnectorsLeftOut},
       importendbox::Findings(Builder.Account)});
  // Three outcomes: a warning when there are notes, left-out lines or findings, an information box
  // when told alone has lines, and no box when there is nothing to say. Two cut names and no other
  // remark give the information box with a single line under its heading.
  if (!notes.isEmpty() || !leftOut.isEmpty() || !found.isEmpty())
    MsgShowWarning((head + notes + leftOut + found + told).join(QStringLiteral("\r\n")), details);
  else if (!told.isEmpty())
    MsgShowInfo(QStringLiteral("Modelo importado.\r\n\r\n") + told.join(QStringLiteral("\r\n")));
}

void TfrmImportModel::actHelpExecute() { OpenHelpTopic(172); }

void TfrmImportModel::actCloseExecute() { reject(); }

void TfrmImportModel::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    actCloseExecute();
    return;
  }
  QDialog::keyPressEvent(event);
}

// ---------------------------------------------------------------------------

TfrmImportXPDL::TfrmImportXPDL(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent)
    : TfrmImportModel(host, importHost, Reader, "frmImportXPDL", parent)
{
  IniSection = QStringLiteral("Xpdl");
  FormCreate();
  FSetCaptions(QStringLiteral("actImportXPDL"), QStringLiteral("XPDL"),
               QStringLiteral("Converter tamanhos dos objetos para ZORV"));
  for (QCheckBox *c : {ckbRuleOccurrence, ckbRuleColors, ckbRuleSizes})
    c->setChecked(true);
  // Works in two steps. The outer function uses the dialog to fetch path and bytes; the inner one
  // it returns holds its own copies and no pointer to the dialog, so it can run later without
  // touching the form.
  Builder.InventoryReading = [this] {
    return [path = FilePath(), bytes = TakeReadBytes()] {
      kImportInventory inventory;
      // A second start from the dialog reads the file again.
      if (bytes.isEmpty())
        inventory.ReadXpdl(path);
      else
        inventory.ReadXpdlBytes(bytes);
      return inventory;
    };
  };
}

bool TfrmImportXPDL::ReadIntoRecords(const QString &path)
{
  bool read = false;
  // Emptied first and refilled after a successful read alone, so a failed file leaves no bytes
  // behind for the inventory.
  readBytes_.clear();
  if (Reader.OpenFile(path)) {
    read = Reader.ReadFile([this](int position) { barExecution->setValue(position); });
    if (read)
      readBytes_ = Reader.Bytes();
    Reader.CloseFile();
  }
  // Named as the BPMN reader names it: the file, then why.
  if (!read)
    MsgShowError(QStringLiteral("Não foi possível ler o arquivo ") + path + QStringLiteral("\r\n\r\n") +
                 Reader.ErrorMessage());
  return read;
}

void TfrmImportXPDL::closeEvent(QCloseEvent *event)
{
  Reader.CloseFile();
  TfrmImportModel::closeEvent(event);
}

// ---------------------------------------------------------------------------

namespace {

struct LanguageEntry {
  const char *name;
  int code;
  int flag;  // index into HasLanguage; -1: always
};
// The order here is the order in the combo box, and flag values must match the reader's
// HasLanguage positions. "Default" has code -1, which becomes 255 wherever codes are narrowed to 8
// bits for comparison.
const LanguageEntry kLanguages[] = {{"Default", -1, -1}, {"Inglês", 10, 0},   {"Português", 20, 1},
                                    {"Espanhol", 30, 2}, {"Alemão", 40, 3},   {"Francês", 50, 4}};

}  // namespace

TfrmImportBPMN::TfrmImportBPMN(kInterchangeHost *host, kInterchangeImportHost *importHost, QWidget *parent)
    : TfrmImportModel(host, importHost, Reader, "frmImportBPMN", parent)
{
  // The language widgets exist from the start but stay hidden until AfterRead meets a file of
  // dialect 4.
  lblLanguage = Label(Panel2, "lblLanguage", QRect(10, 134, 278, 20));
  cboLanguageText = new QComboBox(Panel2);
  cboLanguageText->setObjectName(QStringLiteral("cboLanguageText"));
  cboLanguageText->setGeometry(10, 158, 278, 26);
  // Stays hidden throughout: its rows run parallel to cboLanguageText and give the code for the
  // row the user picks.
  cboLanguageCode = new QComboBox(Panel2);
  cboLanguageCode->setObjectName(QStringLiteral("cboLanguageCode"));
  cboLanguageCode->setVisible(false);
  lblLanguage->setVisible(false);
  cboLanguageText->setVisible(false);
  IniSection = QStringLiteral("Bpmn");
  FormCreate();
  FSetCaptions(QStringLiteral("actImportBPMN"), QStringLiteral("BPMN"),
               QStringLiteral("Ajustar tamanhos dos objetos para ZORV"));
  lblLanguage->setText(QStringLiteral("Idioma para importação ARIS"));
  for (QCheckBox *c : {ckbRuleOccurrence, ckbRuleColors, ckbRuleSizes})
    c->setChecked(true);
  Builder.BpmnRules = true;
  Builder.BeforePhases = [this] { return ReReadInChosenLanguage(); };
  // Same two steps as in the XPDL dialog, with the language tag fetched as a third copy. It is the
  // reader's tag for dialect 4 and empty for the others, so the inventory is told the language the
  // reader used.
  Builder.InventoryReading = [this] {
    return [path = FilePath(), bytes = TakeReadBytes(),
            language = Reader.Dialect == 4 ? Reader.LanguageTag : QString()] {
      kImportInventory inventory;
      // A second start from the dialog reads the file again.
      if (bytes.isEmpty())
        inventory.ReadBpmn(path, language);
      else
        inventory.ReadBpmnBytes(bytes, language);
      return inventory;
    };
  };
}

bool TfrmImportBPMN::ReadIntoRecords(const QString &path)
{
  readBytes_.clear();
  return Reader.ReadFile([this](int position) { barExecution->setValue(position); }, path, &readBytes_);
}

void TfrmImportBPMN::AfterReset()
{
  // Hiding the box also switches off the second reading: ReReadInChosenLanguage takes a hidden box
  // to mean that there is no language to apply.
  lblLanguage->setVisible(false);
  cboLanguageText->setVisible(false);
}

void TfrmImportBPMN::AfterRead()
{
  // Runs after each reading, the second one included, so the list is rebuilt from the reader and
  // the selection set to the language it reports.
  const bool aris = Reader.Dialect == 4;
  lblLanguage->setVisible(aris);
  cboLanguageText->setVisible(aris);
  if (aris) {
    FFillLanguages();
    FSelectLanguage(Reader.LanguageCode);
  }
}

bool TfrmImportBPMN::FFillLanguages()
{
  cboLanguageText->clear();
  cboLanguageCode->clear();
  // Text and code are added together or not at all, which keeps row i of one box matched to row i
  // of the other. If the reader has flags 1 and 3 set, the rows are Default, Português and Alemão
  // with codes -1, 20 and 40.
  for (const LanguageEntry &e : kLanguages) {
    if (e.flag >= 0 && !Reader.HasLanguage[std::size_t(e.flag)])
      continue;
    cboLanguageText->addItem(QString::fromUtf8(e.name));
    cboLanguageCode->addItem(QString::number(e.code));
  }
  return true;
}

// With a single row, which is then Default, the code is ignored and that row chosen. Otherwise the
// rows are compared as 8-bit numbers: code 20 among -1, 20 and 40 gives position 1, and 255
// matches the -1 of Default. No match leaves position at -1, which clears the selection in both
// boxes.
bool TfrmImportBPMN::FSelectLanguage(std::uint8_t code)
{
  const int n = cboLanguageCode->count();
  int position = -1;
  if (n == 1) {
    position = 0;
  } else {
    for (int i = 0; i < n; ++i)
      if (std::uint8_t(cboLanguageCode->itemText(i).toInt()) == code) {
        position = i;
        break;
      }
  }
  cboLanguageText->setCurrentIndex(position);
  cboLanguageCode->setCurrentIndex(position);
  return true;
}

int TfrmImportBPMN::FGetChosenLanguage() const
{
  // No selection (-1) counts as row 0, the Default row. The result -1 therefore means Default as
  // well as an empty list or an unreadable code.
  const int i = std::max(0, cboLanguageText->currentIndex());
  if (i >= cboLanguageCode->count())
    return -1;
  cboLanguageCode->setCurrentIndex(i);
  bool ok = false;
  const int code = cboLanguageCode->itemText(i).toInt(&ok);
  return ok ? code : -1;
}

bool TfrmImportBPMN::ReReadInChosenLanguage()
{
  // isHidden() reports that the box itself was hidden; unlike isVisible() it does not depend on
  // the dialog being on screen.
  if (cboLanguageText->isHidden())
    return true;
  const int code = FGetChosenLanguage();
  // Both sides are compared as 8-bit codes, so a chosen -1 counts as 255. An unchanged language
  // needs no second reading.
  if (std::uint8_t(code) == Reader.LanguageCode)
    return true;
  Reader.SetLanguage(std::uint8_t(FGetChosenLanguage()));
  // Reads filePath_ into the same records in the new language and refreshes the counts and the
  // language list on the way; false means that the second reading failed.
  return FReadFile();
}
