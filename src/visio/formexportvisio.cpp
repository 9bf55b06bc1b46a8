/*
 * Fills the general export dialog with the texts and settings of the Visio drawing and runs the
 * export. VisioKind describes the dialog to the frame, BuildOptions adds the two scale boxes, and
 * CreateDrawing copies the user's choices into a kVisioDrawingExport and runs it. During the run
 * the exporter reports progress, asks for a stop and announces a fallback of the master through
 * callbacks into this dialog.
 */
#include "formexportvisio.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>

#include "kclassmethodology.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "vsdxexport.h"
#include "zodov_functions_messages.h"

// Static because the constructor passes its result to the base class, before this object's own
// members exist.
kExportDialogKind TfrmExportVisio::VisioKind()
{
  kExportDialogKind s;
  const QString title = QStringLiteral(" CRIAR DESENHO MS-VISIO ");
  s.title = QStringLiteral("Exportar desenho Visio");
  s.iniSection = QStringLiteral("Export.Visio");
  s.defaultSubfolder = QStringLiteral("MS Visio\\");
  s.helpTopic = 188;
  s.right = 26;
  s.extension = QStringLiteral("vsdx");
  // The drawing model writes .vsdx only, and reads only .vsdx masters.
  s.saveFilter = QStringLiteral("Desenho Visio (*.vsdx)");
  s.masterFilter = QStringLiteral("Desenho Visio (*.vsdx)");
  s.saveCaption = QStringLiteral("Criar desenho");
  s.openCaption = QStringLiteral("Visualizar desenho");
  s.closeCaption = QStringLiteral("Fechar");
  s.defineTargetCaption = QStringLiteral("Alterar arquivo a ser criado");
  s.defineMasterCaption = QStringLiteral("Selecionar arquivo Visio");
  s.stepTitle3 = QStringLiteral("DEFINIR FORMATO");
  s.heading31 = QStringLiteral("UTILIZAR MASTER DE");
  s.heading41 = QStringLiteral("DESENHO VISIO");
  s.masterExistingCaption = QStringLiteral("Desenho existente");
  s.masterDefaultCaption = QStringLiteral("Visio padrão");
  s.modelOptions = false;
  s.boxTitle = title;
  s.noSourceBox = title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n exportar sem uma fonte ");
  s.stoppedBox = QStringLiteral(" Criação de desenho Visio abortada ");
  s.finishedStatus = QStringLiteral(" Processos foram exportados para Visio ");
  s.successBox = title + QStringLiteral("\r\n \r\n Desenho Visio \r\n \r\n foi criado com sucesso ");
  s.noFileBox = title + QStringLiteral("\r\n \r\n Visio não pôde \r\n \r\n abrir o arquivo de desenho \r\n \r\n ");
  s.statusAfterRun = QStringLiteral(" ");
  s.viewAfterFailedRun = true;
  s.clientSize = QSize(965, 451);
  return s;
}

TfrmExportVisio::TfrmExportVisio(kMaintenanceSession &session, kReportScopeHost *scopeHost, kOfficeWindowHost *window,
                                 QWidget *parent)
    : TfrmExportFrame(VisioKind(), session.MainQuery().Connection(), scopeHost, window, parent), session_(session)
{
  setObjectName(QStringLiteral("frmExportVisio"));
  BuildOptions();
}

TfrmExportVisio::~TfrmExportVisio() = default;

// Both boxes get the same list, and their current index, not the percentage, is what CreateDrawing
// hands on. The order and count of the entries must therefore stay in step with the exporter's
// reading of the index.
void TfrmExportVisio::BuildOptions()
{
  const int pw = pnlPanel_12->width();
  QStringList scales;
  // Entry i reads 40 + 5 * i percent: 0 gives "40 %", 5 gives "65 %" and the last, 16, gives "120
  // %".
  for (int i = 0; i < kScaleCount; ++i)
    scales << QString::number(40 + i * 5) + QStringLiteral(" %");
  // The first two fields are references to the member pointers, so the loop below fills txtScaleX,
  // cboScaleX and their Y partners themselves. The index preselects 65 % for X and 60 % for Y.
  const struct {
    QLabel *&label;
    QComboBox *&box;
    const char *labelName, *boxName, *caption;
    int index, top;
  } rows[] = {
      {txtScaleX, cboScaleX, "txtScaleX", "cboScaleX", "Escala do eixo X", 5, 30},
      {txtScaleY, cboScaleY, "txtScaleY", "cboScaleY", "Escala do eixo Y", 4, 88},
  };
  for (const auto &r : rows) {
    r.label = new QLabel(QString::fromUtf8(r.caption), pnlPanel_12);
    r.label->setObjectName(QString::fromLatin1(r.labelName));
    r.label->setGeometry(10, r.top, pw - 20, 20);
    r.box = new QComboBox(pnlPanel_12);
    r.box->setObjectName(QString::fromLatin1(r.boxName));
    r.box->setGeometry(10, r.top + 22, pw - 20, 26);
    r.box->setMaxVisibleItems(kScaleCount);
    r.box->addItems(scales);
    r.box->setCurrentIndex(r.index);
  }
}

bool TfrmExportVisio::CreateDrawing()
{
  // Without a methodology there is nothing to build the exporter on, so the run ends as failed
  // before any choice is read.
  const kClassMethodology *methodology = session_.Methodology();
  if (!methodology)
    return false;
  // The main window's exclusive query reads the occurrences, its second
  // auxiliary one the connectors (and the user's views).
  kVisioDrawingExport e(qryExclusive, qryAux2, *methodology);
  e.scope = Scope();
  e.options.scaleXIndex = cboScaleX->currentIndex();
  e.options.scaleYIndex = cboScaleY->currentIndex();
  e.options.masterDefault = !MasterChosen();
  e.options.masterFile = MasterFilePath();
  e.options.targetFile = TargetFilePath();
  e.dialogLeft = x();
  e.dialogTop = y();
  e.dialogWidth = width();
  e.dialogHeight = height();
  // The callbacks capture this dialog, which is sound because the exporter is a local that ends
  // with this method.
  e.ShowProgress = [this](const QString &text, int position) { ShowProgress(text, position); };
  e.AbortRequested = [this] { return AbortRequested(); };
  // When the chosen master is not used, the radio button is moved to the default so that the
  // dialog shows what really happened.
  e.MasterFellBack = [this] {
    rdbMasterDefault->setChecked(true);
    rdbMasterDefault->setFocus();
  };
  e.BeforeSave = BeforeSaveProbe;
  return e.CreateDrawing();
}

void TfrmExportVisio::ViewCreatedFile()
{
  // Told as Word's and PowerPoint's views tell it: the whole file named, now
  // or when the desktop's opener gives up later, without the window waiting.
  const auto notOpened = [box = NotOpenedBox()] { MsgShowWarning(box); };
  // A false result is reported at once; a later failure comes through the same function passed
  // along.
  if (!OpenLinkThroughDesktop(QUrl::fromLocalFile(QFileInfo(CreatedFile()).absoluteFilePath()), notOpened))
    notOpened();
}
