/*
 * Builds a PowerPoint presentation from the models of the chosen scope and opens it for viewing. A
 * run goes through CreatePresentation: BuildModelQuery gives the sorted model list, qryExclusive
 * walks it, and each model is rendered to a picture file that powerPoint_ places on a slide.
 * qryAux2 serves the scope and name lookups, because qryExclusive stays open on the list during
 * the loop. The sort order of the query and the test for a new title slide in the loop depend on
 * each other, so change them together.
 */
#include "formexportpowerpoint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>

#include "clock.h"
#include "kdbmidas_functions_lookups.h"
#include "kdbmidas_functions_projects.h"
#include "kreportscope.h"
#include "maintenancehost.h"
#include "messageseam.h"
#include "modelpicturehost.h"
#include "ownedtemporaries.h"
#include "zodov_functions_convert.h"
#include "zodov_functions_messages.h"
#include "zodov_functions_system.h"
#include "zodov_functions_text.h"

// Static, because the constructor passes the result to the frame before the members of this class
// exist. Setting masterFilter gives the dialog its master choice, which CreatePresentation reads
// through rdbMasterDefault.
kExportDialogKind TfrmExportPowerpoint::PowerpointKind()
{
  kExportDialogKind s;
  const QString title = QStringLiteral(" CRIAR APRESENTAÇÃO MS-POWERPOINT ");
  s.title = QStringLiteral("Exportar apresentação Powerpoint");
  s.iniSection = QStringLiteral("Export.Powerpoint");
  s.defaultSubfolder = QStringLiteral("MS Powerpoint\\");
  s.helpTopic = 183;
  s.right = 18;
  s.extension = QStringLiteral("pptx");
  // Only .pptx is written and read here: a .ppt master would fall back to
  // our design anyway.
  s.saveFilter = QStringLiteral("Apresentação Powerpoint (*.pptx)");
  s.masterFilter = QStringLiteral("Apresentação Powerpoint (*.pptx)");
  s.saveCaption = QStringLiteral("Criar apresentação");
  s.openCaption = QStringLiteral("Visualizar apresentação");
  s.closeCaption = QStringLiteral("Fechar");
  s.defineTargetCaption = QStringLiteral("Alterar arquivo a ser criado");
  s.defineMasterCaption = QStringLiteral("Selecionar apresentação existente");
  s.stepTitle3 = QStringLiteral("DEFINIR FORMATO");
  s.heading31 = QStringLiteral("UTILIZAR SLIDE MASTER DE");
  s.heading41 = QStringLiteral("APRESENTAÇÃO POWERPOINT");
  s.masterExistingCaption = QStringLiteral("Apresentação existente");
  s.masterDefaultCaption = QStringLiteral("Powerpoint padrão");
  s.modelOptions = true;
  s.boxTitle = title;
  s.noSourceBox = title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n exportar sem uma fonte ");
  s.stoppedBox = QStringLiteral(" Criação de apresentação Powerpoint abortada ");
  s.finishedStatus = QStringLiteral(" Processos foram exportados para Powerpoint ");
  s.successBox = title + QStringLiteral("\r\n \r\n Apresentação com processos \r\n \r\n foi criada com sucesso ");
  s.noFileBox = title + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir arquivo Powerpoint ");
  s.statusAfterRun = QStringLiteral(" ");
  s.viewAfterFailedRun = false;
  s.clientSize = QSize(965, 465);
  return s;
}

TfrmExportPowerpoint::TfrmExportPowerpoint(kMaintenanceSession &session, kReportScopeHost *scopeHost,
                                           kModelPictureHost &pictures, kOfficeWindowHost *window, QWidget *parent)
    : TfrmExportFrame(PowerpointKind(), session.MainQuery().Connection(), scopeHost, window, parent),
      session_(session),
      pictures_(pictures)
{
  setObjectName(QStringLiteral("frmExportPowerpoint"));
  SetCaptions();
}

TfrmExportPowerpoint::~TfrmExportPowerpoint() = default;

void TfrmExportPowerpoint::SetCaptions()
{
  FooterLevelSlides = QStringLiteral("Gerado por ZORV Rararad");
  SubtitleLevelSlides = QStringLiteral("Modelos de nível");
  FooterLeadSubLevel = QStringLiteral("Detalhamento de");
  PictureNameLead = QStringLiteral("Slide");
  // The indexes are scope codes, not the order of the buttons: 3 is the single model, 4 the model
  // with those below it. The captions are copied, so a button text changed later reaches the
  // slides only after another call. The radio buttons must exist, which holds once the frame's
  // constructor has run.
  ScopeSubtitle[1] = StrToUpper(rdbDatabase->text());
  ScopeSubtitle[2] = StrToUpper(rdbGroup->text());
  ScopeSubtitle[3] = StrToUpper(rdbModelSingle->text());
  ScopeSubtitle[4] = StrToUpper(rdbModelList->text());
}

QString TfrmExportPowerpoint::ErrorBox() const
{
  return Kind().boxTitle + QStringLiteral("\r\n \r\n Powerpoint não pôde \r\n \r\n criar uma nova apresentação ");
}

// Returns false, with sql untouched and binds emptied, when the scope gives no usable condition.
// Otherwise sql and binds belong together and must go to the same query.
bool TfrmExportPowerpoint::BuildModelQuery(QString &sql, QVariantList &binds)
{
  QString condition;
  binds.clear();
  if (!ReportScopeCondition(qryAux2, Scope(), QStringLiteral("MOL.ModelID"), condition, binds))
    return false;
  // The type filter narrows the models before they are joined to groups.
  const QString join = ScopeCode() >= 3 ? QStringLiteral(" AND MOL.GroupID = GRP.GroupID")
                                        : QStringLiteral(" AND GRP.GroupID = MOL.GroupID");
  // The condition follows WHERE directly, so the type filter and the join each bring their own
  // leading AND. CreatePresentation reads the columns by position, 0 for the group name to 4 for
  // the level, so a new column belongs at the end. Sorting by group and then level keeps the
  // models of one title slide together.
  sql = QStringLiteral("SELECT GRP.Name AS GroupName, MOL.Name AS ModelName, MOL.ModelIDParent, MOL.ModelID,"
                       " MOL.ModelLevel, MOL.ModelType FROM dbGroup GRP, dbModel MOL WHERE ") +
        condition + GetModelTypeFilter() + join +
        // The id last: equal keys come in the same order on every database.
        QStringLiteral(" ORDER BY GRP.Name ASC, MOL.ModelLevel ASC, MOL.ModelType DESC, MOL.Name ASC,"
                       " MOL.ModelID ASC");
  return true;
}

bool TfrmExportPowerpoint::CreatePresentation()
{
  kClassMSPowerPoint &ppt = powerPoint_;
  // Pictures go through a private folder of the run, removed on every way out.
  QTemporaryDir pictureFolder(OwnedTemporaryTemplate(QDir::tempPath(), QLatin1String(kPresentationTemporaryPrefix)));
  // No query is open and PowerPoint is not started yet, so the box alone is enough here.
  if (!pictureFolder.isValid()) {
    MsgShowError(ErrorBox());
    return false;
  }
  // Only the path is kept; the folder itself goes when the local pictureFolder is destroyed.
  lastPictureFolder_ = pictureFolder.path();
  const QString pictureFile = pictureFolder.path() + QLatin1Char('/') + GuidCreateText() + QStringLiteral(".EMF");
  const int scope = ScopeCode();
  const QString target = TargetFilePath();
  // Common way out for data errors and exceptions: it closes the model list before the box appears
  // and returns false, so callers can return its result directly.
  const auto fail = [this]() {
    qryExclusive.Close();
    activateWindow();
    repaint();
    MsgShowError(ErrorBox());
    return false;
  };
  try {
    ShowProgress(QStringLiteral(" Lendo dados para exportação "), 3);
    QString sql;
    QVariantList binds;
    if (!BuildModelQuery(sql, binds))
      return fail();
    qryExclusive.SetSql(sql);
    qryExclusive.SetBindValues(binds);
    if (!qryExclusive.Open())
      return fail();
    // Used for the progress text and percentage only; the loop itself ends at Eof.
    const int rows = qryExclusive.RecordCount();

    ShowProgress(QStringLiteral(" Iniciando aplicativo Powerpoint "), 6);
    if (!ppt.StartApplication(false)) {
      qryExclusive.Close();
      MsgShowError(Kind().boxTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir a aplicativo Powerpoint "
                                                    "\r\n \r\n Favor verificar se Powerpoint está instalado "));
      return false;
    }
    if (!rdbMasterDefault->isChecked()) {
      if (!ppt.OpenMasterPresentation(MasterFilePath())) {
        // Taken before NewPresentation, so the reason shown is that of the failed master whatever
        // the next call does.
        const QString why = ppt.LastMasterError();
        if (!ppt.NewPresentation()) {
          qryExclusive.Close();
          MsgShowError(ErrorBox());
          return false;
        }
        MsgShowWarning(Kind().boxTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n encontrar master do "
                                                        "Powerpoint \r\n \r\n Continuar utilizando padrão ") +
                       (why.isEmpty() ? QString() : QStringLiteral("\r\n \r\n ") + why));
        // The choice in the dialog now matches what the run really uses, and a repeated run does
        // not try the unusable master again.
        rdbMasterDefault->setChecked(true);
        rdbMasterDefault->setFocus();
      }
    } else if (!ppt.NewPresentation()) {
      qryExclusive.Close();
      MsgShowError(ErrorBox());
      return false;
    }
    ppt.MinimizeWindow();

    ShowProgress(QStringLiteral(" Escrevendo título da apresentação "), 15);
    const QString projectName = SqlGetDatabaseName(qryAux2, ProjectId());
    // A code outside 1 to 4 falls back to the project caption instead of reading past the array.
    QString subtitle = ScopeSubtitle[scope >= 1 && scope <= 4 ? scope : 1];
    if (scope == 3 || scope == 4)
      subtitle += QStringLiteral("\r\n") + ModelName();
    else if (scope == 2)
      subtitle += QStringLiteral("\r\n") + GroupName();
    ppt.AddTitleSlide(projectName, subtitle, FormatDateTime(QStringLiteral("c"), ClockNow()), 1);

    ShowProgress(QStringLiteral(" Escrevendo Modelos "), 20);
    // Set once for the run: each model is rendered to this same path, placed, and removed before
    // the next.
    ppt.PictureFileName = pictureFile;
    int lastLevel = -1;
    QString lastGroup;
    bool anyGroup = false;
    int n = 0;
    // A save that fails makes the run a failure; the wrapper has told why.
    const auto save = [&]() {
      // The result is kept first because PowerPoint is closed whether or not the save worked.
      const bool saved = ppt.SavePresentationAs(target);
      ppt.QuitApplication();
      return saved;
    };
    for (; !qryExclusive.Eof(); qryExclusive.Next(), ++n) {
      // A stop keeps the slides made so far: they are saved and the run counts as successful if
      // that works. The flag is read between models, so a stop taken in by ShowProgress below
      // still lets the current model finish.
      if (AbortRequested()) {
        qryExclusive.Close();
        return save();
      }
      // Models fill the range up to 96, leaving 98 and 100 to the closing steps. With 4 models the
      // positions are 36, 56, 76 and 96; max() avoids a division by zero when the count is not
      // positive.
      ShowProgress(QStringLiteral(" Escrevendo Modelo # %1 / %2").arg(n + 1).arg(rows),
                   16 + (80 * (n + 1)) / std::max(rows, 1));
      const QString groupName = qryExclusive.Field(0).toString();
      const QString modelName = qryExclusive.Field(1).toString();
      const QVariant parent = qryExclusive.Field(2);
      QString parentName = QStringLiteral("-");
      if (!parent.isNull() && !parent.toString().isEmpty())
        parentName = SqlGetModelName(qryAux2, parent.toString());
      const QString modelId = qryExclusive.Field(3).toString();
      const int level = qryExclusive.Field(4).toInt();
      // A model without a picture is skipped before the section test, so it cannot open a title
      // slide with nothing under it. A partly written file is removed, and continue still advances
      // both the query and n.
      if (!pictures_.SaveRunModelImage(modelId, pictureFile, 100)) {
        QFile::remove(pictureFile);
        continue;
      }
      // anyGroup makes the first pictured model open a section even if its group name is empty,
      // which would equal the initial lastGroup.
      if (level != lastLevel || !anyGroup || groupName != lastGroup) {
        lastGroup = groupName;
        anyGroup = true;
        // A single model needs no section slide, as the opening slide already names it.
        if (scope != 3) {
          const QString title = scope == 4 ? ModelName() : scope == 2 ? GroupName() : groupName;
          ppt.AddTitleSlide(title, SubtitleLevelSlides + QLatin1Char(' ') + QString::number(level), FooterLevelSlides,
                            -1);
        }
        lastLevel = level;
      }
      // The placeholder "-" has one character, so a model without a parent gets a blank footer.
      const QString footer = parentName.size() < 2
                                 ? QStringLiteral(" ")
                                 : FooterLeadSubLevel + QLatin1Char(' ') + StrNormalizeBlanks(parentName);
      ppt.AddPictureSlide(modelName, footer, -1);
      // The number is the row's position from 0, skipped rows included: if the second of three
      // models has no picture, the names are "Slide 0" and "Slide 2".
      ppt.AddModelPicture(PictureNameLead + QLatin1Char(' ') + QString::number(n), ckbModelRotate->isChecked());
      QFile::remove(pictureFile);  // when it could not be placed
    }
    qryExclusive.Close();
    activateWindow();
    repaint();
    ShowProgress(QStringLiteral(" Salvando apresentação e fechando Powerpoint "), 98);
    if (!save())
      return false;
    ShowProgress(QStringLiteral(" Exportação para Powerpoint concluída "), 100);
    activateWindow();
    repaint();
    return true;
  } catch (const std::exception &) {
    // Covers exceptions derived from std::exception; others pass on to the caller.
    return fail();
  }
}

void TfrmExportPowerpoint::ViewCreatedFile()
{
  try {
    if (!powerPoint_.StartApplication(true)) {
      MsgShowError(Kind().boxTitle + QStringLiteral("\r\n \r\n Sistema não pôde \r\n \r\n abrir a aplicativo Powerpoint "
                                                    "\r\n \r\n Favor verificar se Powerpoint está instalado "));
      return;
    }
    const bool opened = powerPoint_.OpenPresentation(CreatedFile());
    powerPoint_.MaximizeWindow();
    // Nothing on this machine may open a presentation, now or when the
    // desktop's opener gives up later: the user is told so, without the
    // window waiting.
    const QString box = Kind().noFileBox + QStringLiteral("\r\n \r\n ") + QDir::toNativeSeparators(CreatedFile()) +
                        QStringLiteral("\r\n \r\n Nenhum programa deste sistema abriu o arquivo ");
    // The text is captured by value because the callback may run after this method has returned.
    const auto notOpened = [box] { MsgShowWarning(box); };
    // A failed open skips BringToFront and shows the box at once.
    if (!opened || !powerPoint_.BringToFront(notOpened))
      notOpened();
  } catch (...) {
    // The view command never fails the dialog.
  }
}
