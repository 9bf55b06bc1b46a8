// The Visio drawing dialog on SQLite and MariaDB: its scales and files, and
// runs through its create, stop and view commands.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QToolButton>
#include <QUuid>

#include "../seed/defaultrepositoryfixture.h"
#include "formexportvisio.h"
#include "kclasscertifyuser.h"
#include "kclassmethodology.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_projects.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "officeconvert.h"
#include "reportscopehost.h"
#include "testsupport.h"
#include "vsdxtestsupport.h"
#include "zodov_functions_settings.h"

namespace {

using defaultrepo::Backend;

// Runs the Visio drawing dialog against a real database and reads back what it wrote. The fixture
// fills a project with two models, then hands the form this session, with its query and
// methodology, and a host that answers questions of rights. A test makes a form, gives it a source
// and scope through Prepare, and triggers its commands. The results are seen in four places: the
// progress texts, the log of message boxes, the stored last path and the .vsdx file itself. The
// log is shared by all tests, so it is emptied in SetUp and again before a run whose boxes are
// counted.
class Session : public kMaintenanceSession {
 public:
  Session(kAdoQuery &q, kClassMethodology &m) : q_(q), m_(m) {}
  kAdoQuery &MainQuery() override { return q_; }
  // Main and auxiliary query are the same object here, the one the fixture also fills its tables
  // with.
  kAdoQuery &AuxQuery() override { return q_; }
  kClassMethodology *Methodology() override { return &m_; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return {}; }

 private:
  kAdoQuery &q_;
  kClassMethodology &m_;
  kClassCertifyUser user_;
};

class ScopeHost : public kReportScopeHost {
 public:
  // A model counts as its own whole subtree, so a run on the selected model draws that one page
  // only.
  QStringList GetModelSubtreeIdList(const QString &modelId) override { return {modelId}; }
  const kFindModelFilter *ModelFilter() override { return nullptr; }
  bool HasRight(int right) override
  {
    // The question is recorded before it is answered, so a test can check which right was asked
    // for, and how often, whether or not it was granted.
    asked.append(right);
    return allowed;
  }
  // Set to false after Prepare and before the create command to run the dialog without the right.
  bool allowed = true;
  QList<int> asked;
};

// Counts the logged boxes of one kind that contain the text. A part of the message is enough, so
// tests that need the exact wording compare the log entry itself.
int Boxes(MsgKind kind, const QString &text)
{
  int n = 0;
  for (const MsgRequest &r : zorvtest::MessageLog())
    n += r.kind == kind && r.text.contains(text);
  return n;
}

// Project "Quadro <n>": models "Vendas" (three objects, two connectors)
// and "Compras" (one object) in one group.
class VisioDialog : public testing::TestWithParam<Backend> {
 protected:
  void SetUp() override
  {
    zorvtest::MessageLog().clear();
    // Only a missing MariaDB server skips the test. If the server is there, or the backend is
    // SQLite, a repository that does not open is a failure.
    if (!repo.Open(GetParam())) {
      if (GetParam() == Backend::MariaDb && !zorvtest::TestMariaDb())
        GTEST_SKIP() << "no MariaDB test server";
      FAIL() << "default repository not opened: " << repo.Error.toStdString();
    }
    kAdoQuery &q = repo.query;
    // The types are loaded before any form is made, since the session hands out this same
    // methodology object.
    methodology.LoadDimensionTypes(q);
    methodology.LoadModelTypes(q);
    methodology.LoadObjectTypes(q);
    methodology.LoadObjectTypeAlternatives(q);
    methodology.LoadConnectorTypes(q);
    // Eight hex digits of a new UUID go into every id and into the project name, so rows of one
    // test do not collide with those of another.
    suffix = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toUpper();
    project = Id("P", "1");
    group = Id("G", "1");
    ASSERT_TRUE(DbCreateDatabaseRow(q, project, "Quadro " + suffix, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateGroupRow(q, group, "Grupo", project, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(q, Id("M", "A"), group, "0", "Vendas", 20, 1, QString(), "u", "m"));
    ASSERT_TRUE(DbCreateModelRow(q, Id("M", "B"), group, "0", "Compras", 20, 1, QString(), "u", "m"));
    // The arguments after the name are the object type, then x, y, width and height in pixels. The
    // second name carries markup characters and quotes on purpose: it must come back unchanged
    // from the drawing's XML.
    Occ("1", "A", "Receber pedido", 10, 135, 235, 160, 96);
    Occ("2", "A", "Conferir <itens> & \"preços\"", 10, 400, 235, 160, 96);
    Occ("3", "A", "Aprovado?", 15, 700, 235, 192, 112);
    Occ("4", "B", "Comprar", 10, 135, 135, 160, 96);
    Cxn("1", "A", "1", "2");
    Cxn("2", "A", "2", "3");
    // The path ends in a slash because the tests append file names to it directly and compare it
    // with the dialog's path label.
    folder = zorvtest::MakeTempDir("exportvisio") + QLatin1Char('/');
    // Stored before a form exists, so that the dialog proposes its target in the temporary folder
    // and not in one left from an earlier run.
    IniWriteLastPath(QStringLiteral("Export.Visio"), folder);
  }

  // With the suffix 3F2A90BC, the kind "M" and the name "A" give M{A-3F2A90BC}. The tests build
  // the same ids again to find rows and shapes.
  QString Id(const QString &kind, const QString &name) const { return kind + "{" + name + "-" + suffix + "}"; }
  // Writes the object and its one occurrence in a model. Both ids come from n, O for the object
  // and S for the occurrence, and n is also the stacking order, so it must be a number.
  void Occ(const QString &n, const QString &model, const QString &name, int type, int x, int y, int w, int h)
  {
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObject",
                           {{"ObjectID", Id("O", n)},
                            {"GroupID", group},
                            {"Name", name},
                            {"ObjectType", type},
                            {"Subtype", 0},
                            {"FlagOpen", 0}}),
              1);
    ASSERT_EQ(SqlInsertRow(repo.query, "dbObjectOcc",
                           {{"ObjectOccID", Id("S", n)},
                            {"ObjectID", Id("O", n)},
                            {"ModelID", Id("M", model)},
                            {"PositionX", x},
                            {"PositionY", y},
                            {"SizeX", w},
                            {"SizeY", h},
                            {"Color", 0x66FF99},
                            {"ZOrder", n.toInt()},
                            {"FlagOpen", 0}}),
              1);
  }
  // Joins two objects that Occ has already placed in the same model: the connector row refers to
  // their O ids, the occurrence row to their S ids.
  void Cxn(const QString &n, const QString &model, const QString &from, const QString &to)
  {
    ASSERT_EQ(SqlInsertRow(repo.query, "dbConnector",
                           {{"ConnectorID", Id("C", n)},
                            {"GroupID", group},
                            {"ConnectorType", 3},
                            {"ObjectIDOrigin", Id("O", from)},
                            {"ObjectIDDestiny", Id("O", to)},
                            {"FlagOpen", 0}}),
              1);
    SqlColumnValues v = {{"ConnectorOccID", Id("X", n)}, {"ConnectorID", Id("C", n)},
                         {"ModelID", Id("M", model)},    {"ObjectOccIDOrigin", Id("S", from)},
                         {"ObjectOccIDDestiny", Id("S", to)}, {"QuantPoints", 2},
                         {"DockOrigin", 3},               {"DockDestiny", 13},
                         {"BreakX", 0},                   {"BreakY", 0},
                         {"Point1X", 0},                  {"Point1Y", 0},
                         {"Point2X", 0},                  {"Point2Y", 0},
                         {"FlagOpen", 0}};
    ASSERT_EQ(SqlInsertRow(repo.query, "dbConnectorOcc", v), 1);
  }

  std::unique_ptr<TfrmExportVisio> MakeForm()
  {
    auto form = std::make_unique<TfrmExportVisio>(session, &host, nullptr);
    // Position and text are joined without a separator, so an entry reads "100   Processos ..."
    // where the text itself begins with the spaces. A test that sets its own probe replaces this
    // one, and must append to status itself if it reads it later.
    form->ProgressProbe = [this](const QString &text, int position) {
      status << QString::number(position) + text;
    };
    return form;
  }
  // The form shown on the project, a scope button clicked.
  void Prepare(TfrmExportVisio &form, QRadioButton *TfrmExportFrame::*button = &TfrmExportFrame::rdbDatabase)
  {
    // A failing ASSERT returns from Prepare only, not from the test that called it. The source has
    // to be set before FormShow, which fills in the target name and the scope.
    ASSERT_TRUE(form.SetSource(project, group, Id("M", "A"), 0));
    form.FormShow();
    (form.*button)->click();
  }

  // The order of these members matters: session is built from references to repo and methodology,
  // so both must be declared before it, and they are destroyed after it.
  defaultrepo::DefaultRepository repo{QStringLiteral("visiodialog")};
  kClassMethodology methodology;
  Session session{repo.query, methodology};
  ScopeHost host;
  QString suffix, project, group, folder;
  QStringList status;
};

TEST_P(VisioDialog, OffersTheTwoScalesTheMasterAndVsdxFilesOnly)
{
  auto form = MakeForm();
  EXPECT_EQ(form->size(), QSize(965, 451));
  EXPECT_EQ(form->actSave->text(), QStringLiteral("Criar desenho"));
  EXPECT_EQ(form->actOpen->text(), QStringLiteral("Visualizar desenho"));
  EXPECT_EQ(form->actClose->text(), QStringLiteral("Fechar"));
  EXPECT_EQ(form->actDefineMaster->text(), QStringLiteral("Selecionar arquivo Visio"));
  EXPECT_EQ(form->txtPanel_31->text(), QStringLiteral("UTILIZAR MASTER DE"));
  EXPECT_EQ(form->txtPanel_41->text(), QStringLiteral("DESENHO VISIO"));
  EXPECT_EQ(form->rdbMasterDefault->text(), QStringLiteral("Visio padrão"));
  EXPECT_EQ(form->rdbMasterExisting->text(), QStringLiteral("Desenho existente"));
  EXPECT_TRUE(form->rdbMasterDefault->isChecked());
  // No picture options: the drawing has no pictures and takes every model.
  EXPECT_EQ(form->ckbModelRotate, nullptr);
  EXPECT_EQ(form->ckbModelFAD, nullptr);
  EXPECT_EQ(form->GetModelTypeFilter(), QString());
  EXPECT_EQ(form->txtScaleX->text(), QStringLiteral("Escala do eixo X"));
  EXPECT_EQ(form->txtScaleY->text(), QStringLiteral("Escala do eixo Y"));
  for (QComboBox *box : {form->cboScaleX, form->cboScaleY}) {
    // From 40 to 120 % in steps of 5 makes (120 - 40) / 5 + 1 = 17 entries. The count is asserted
    // because entry 16 is read next.
    ASSERT_EQ(box->count(), 17);
    EXPECT_EQ(box->itemText(0), QStringLiteral("40 %"));
    EXPECT_EQ(box->itemText(16), QStringLiteral("120 %"));
  }
  EXPECT_EQ(form->cboScaleX->currentText(), QStringLiteral("65 %"));
  EXPECT_EQ(form->cboScaleY->currentText(), QStringLiteral("60 %"));
  EXPECT_EQ(form->dlgSave->nameFilters(), QStringList{QStringLiteral("Desenho Visio (*.vsdx)")});
  EXPECT_EQ(form->dlgTemplate->nameFilters(), QStringList{QStringLiteral("Desenho Visio (*.vsdx)")});
  EXPECT_EQ(form->dlgSave->defaultSuffix(), QStringLiteral("vsdx"));
  // Without a project: the box, and no dialog.
  EXPECT_FALSE(form->SetSource(QString(), group, QString(), -1));
  EXPECT_EQ(Boxes(MsgKind::Error, QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Sistema não pôde \r\n \r\n "
                                                 "exportar sem uma fonte ")),
            1);
  Prepare(*form);
  // The file proposed is named after the project. Only the end is compared, as the label may hold
  // more in front of it.
  EXPECT_TRUE(form->lblFile->text().endsWith(QStringLiteral("Quadro ") + suffix + QStringLiteral(".vsdx")));
  EXPECT_EQ(form->lblPath->text(), folder);
  // There is nothing to view until a run has created a file.
  EXPECT_FALSE(form->actOpen->isEnabled());
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportvisio-before"));
}

TEST_P(VisioDialog, CreateDrawsEveryModelAtTheChosenScalesAndTellsTheEndInTheStatusLine)
{
  auto form = MakeForm();
  Prepare(*form);
  form->cboScaleX->setCurrentIndex(16);  // 120 %
  bool onlyStopEnabled = false;
  // Replaces the probe of MakeForm, so it keeps filling status for the checks after the run.
  form->ProgressProbe = [&](const QString &text, int position) {
    status << QString::number(position) + text;
    if (text.contains(QStringLiteral("Exportando objeto # 2 "))) {
      // The probe is called in the middle of the run, the one moment when the locked state of the
      // buttons can be seen. isVisibleTo asks whether a widget would show if the form did, so the
      // answer does not depend on the form being on screen.
      onlyStopEnabled = form->actAbort->isEnabled() && !form->actSave->isEnabled() &&
                        !form->actClose->isEnabled() && !form->pnlBlock[0]->isEnabled() &&
                        form->btnAbortBig->isVisibleTo(form.get()) && form->barExecution->isVisibleTo(form.get());
      zorvtest::SaveScreenshot(*form, QStringLiteral("exportvisio-running"));
    }
  };
  // The run is over when trigger returns, so everything below can be checked without waiting.
  form->actSave->trigger();
  EXPECT_TRUE(onlyStopEnabled);
  const QString file = form->CreatedFile();
  EXPECT_EQ(file, form->TargetFilePath());
  ASSERT_TRUE(file.endsWith(QStringLiteral(".vsdx")));
  // The end in the status line, which then goes blank, and in one box
  // naming the file.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Desenho Visio \r\n \r\n foi criado "
                                                "com sucesso \r\n \r\n ") +
                                     QDir::toNativeSeparators(file)),
            1);
  EXPECT_EQ(status.last(), QStringLiteral("100   Processos foram exportados para Visio "));
  EXPECT_TRUE(status.contains(QStringLiteral("100   Exportação para Visio concluída ")));
  EXPECT_EQ(form->lblMessage->text(), QStringLiteral(" "));
  EXPECT_EQ(IniReadLastPath(QStringLiteral("Export.Visio"), QString()), folder);
  // One question of rights for the whole run, not one for each model or object.
  EXPECT_EQ(host.asked, QList<int>{26});
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportvisio-after"));

  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(file);
  ASSERT_TRUE(d.ok) << d.why.toStdString();
  ASSERT_EQ(d.pages.size(), 2);
  // "Vendas" was inserted first, yet "Compras" is the first page, so the pages do not follow the
  // order of insertion.
  EXPECT_EQ(d.pages[0].name, QStringLiteral(" 1: Compras"));
  EXPECT_EQ(d.pages[1].name, QStringLiteral(" 1: Vendas"));
  // A shape is found by the id of its occurrence, not of its object, as the drawing keeps that id
  // in the shape's first data field.
  const vsdxtest::Shape *first = d.pages[1].ByData1(Id("S", "1"));
  ASSERT_NE(first, nullptr);
  // 160 × 96 pixels at 120 % and 60 %: 192 × 57 pixels at 96 per inch.
  EXPECT_NEAR(first->Num("Width"), 2.0, 1e-4);
  // 96 pixels at 60 % are 57.6, cut to 57 whole pixels, which gives 0.59375 inch. The unrounded
  // 0.6 would miss the tolerance of 0.0001.
  EXPECT_NEAR(first->Num("Height"), 57 / 96.0, 1e-4);
  const vsdxtest::Shape *quoted = d.pages[1].ByData1(Id("S", "2"));
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(quoted->text, QStringLiteral("Conferir <itens> & \"preços\""));
  EXPECT_EQ(d.pages[1].connects.size(), 4);  // two connectors, both ends glued
  EXPECT_TRUE(vsdxtest::ParsedByLibvisio(file));

  // "Visualizar desenho": the desktop's opener gets the file.
  ASSERT_TRUE(form->actOpen->isEnabled());
  QList<QUrl> opened;
  // Takes the place of the desktop's opener while it lives. Returning true says the file was
  // taken, so no box follows.
  ScopedLinkOpener opener([&](const QUrl &u) {
    opened.append(u);
    return true;
  });
  form->actOpen->trigger();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(file)});

  // The selected model alone; the scales stay as chosen.
  status.clear();
  // Showing the form again renews the target name, which is why the second file differs from the
  // first, but leaves the chosen scales alone.
  form->FormShow();
  form->rdbModelSingle->click();
  EXPECT_EQ(form->cboScaleX->currentIndex(), 16);
  form->actSave->trigger();
  EXPECT_NE(form->CreatedFile(), file);
  const vsdxtest::Drawing single = vsdxtest::ReadDrawing(form->CreatedFile());
  ASSERT_TRUE(single.ok);
  ASSERT_EQ(single.pages.size(), 1);
  EXPECT_EQ(single.pages[0].name, QStringLiteral(" 1: Vendas"));
}

TEST_P(VisioDialog, TheStopSavesWhatWasDrawnAndSaysSo)
{
  auto form = MakeForm();
  Prepare(*form);
  form->ProgressProbe = [&](const QString &text, int) {
    // The stop is clicked from within the run, since trigger does not return before the run has
    // ended.
    if (text.contains(QStringLiteral("Exportando objeto # 1 ")))
      form->btnAbortBig->click();
  };
  form->actSave->trigger();
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral(" Criação de desenho Visio abortada ")), 1);
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(form->CreatedFile());
  ASSERT_TRUE(d.ok);
  ASSERT_EQ(d.pages.size(), 1);
  // The object that was announced when the stop came is the only shape in the file, and no second
  // model was begun.
  EXPECT_EQ(d.pages[0].WithData1().size(), 1);
  // Both commands come back after a stop: a new run can start, and the partial drawing can be
  // viewed.
  EXPECT_TRUE(form->actSave->isEnabled());
  EXPECT_TRUE(form->actOpen->isEnabled());
}

// "Visualizar desenho" when the desktop's opener starts but then gives up:
// the window comes back at once and the box that follows names the whole
// file, as Word's and PowerPoint's views do; the same box when nothing here
// takes the file at all.
TEST_P(VisioDialog, TheViewSaysSoWhenTheDesktopOpenerEndsWithAnError)
{
  auto form = MakeForm();
  Prepare(*form);
  form->actSave->trigger();
  ASSERT_TRUE(QFileInfo(form->CreatedFile()).isFile());
  const QString box = QStringLiteral(" CRIAR DESENHO MS-VISIO \r\n \r\n Visio não pôde \r\n \r\n abrir o arquivo de desenho \r\n \r\n ") +
                      QDir::toNativeSeparators(form->CreatedFile()) +
                      QStringLiteral("\r\n \r\n Nenhum programa deste sistema abriu o arquivo ");
  {
    // The block ends this opener before the next one is set up, so the two do not overlap.
    zorvtest::ScopedFailingDesktopOpener opener;
    // The successful run has left its own box in the log; without this the checks for an empty log
    // and for one single box would fail.
    zorvtest::MessageLog().clear();
    form->actOpen->trigger();
    // The opener runs beside the dialog, so the test waits for its start, lets it fail with
    // Release, and then waits again for the box.
    ASSERT_TRUE(zorvtest::WaitUntil([&] { return opener.Runs() == 1; }));
    EXPECT_TRUE(zorvtest::MessageLog().isEmpty());  // the opener is still at work
    opener.Release();
    EXPECT_TRUE(zorvtest::WaitUntil([&] { return Boxes(MsgKind::Warning, box) == 1; }));
    ASSERT_EQ(zorvtest::MessageLog().size(), 1);
    EXPECT_EQ(zorvtest::MessageLog()[0].text, box);
  }
  // A file refused at once is reported before trigger returns, so no waiting is needed here.
  ScopedLinkOpener none([](const QUrl &) { return false; });
  zorvtest::MessageLog().clear();
  form->actOpen->trigger();
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog()[0].text, box);
}

TEST_P(VisioDialog, AFailedSaveLeavesNoFileAndNoWordOfSuccess)
{
  auto form = MakeForm();
  Prepare(*form);
  // A file stands where the target's folder should be.
  QFile blocker(folder + QStringLiteral("bloqueio"));
  // An ordinary file takes the name that the target's folder needs, so the folder cannot be
  // created.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // Answers the dialog that opens while the runner lives. The cast holds only because the command
  // triggered below opens a file dialog.
  zorvtest::ScopedModalRunner runner([&](QDialog &dialog) {
    static_cast<QFileDialog &>(dialog).selectFile(folder + QStringLiteral("bloqueio/desenho.vsdx"));
    return int(QDialog::Accepted);
  });
  form->actDefineTarget->trigger();
  ASSERT_EQ(form->TargetFilePath(), folder + QStringLiteral("bloqueio/desenho.vsdx"));
  // Written after the target is chosen and different from the test's folder, so the check after
  // the run shows whether the failed save has overwritten the stored path.
  IniWriteLastPath(QStringLiteral("Export.Visio"), QDir::tempPath() + QLatin1Char('/'));
  form->actSave->trigger();
  EXPECT_TRUE(form->CreatedFile().isEmpty());
  EXPECT_FALSE(QFile::exists(form->TargetFilePath()));
  EXPECT_FALSE(status.contains(QStringLiteral("100   Processos foram exportados para Visio ")));
  EXPECT_EQ(IniReadLastPath(QStringLiteral("Export.Visio"), QString()), QDir::tempPath() + QLatin1Char('/'));
  // The folder cannot be made: the box says so, with the system's reason,
  // and no run starts.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains(QStringLiteral("criar a pasta do arquivo")));
  // The phrase has 24 characters, so a text longer than its start plus 30 has at least seven more
  // after it: room for the system's reason.
  EXPECT_GT(zorvtest::MessageLog()[0].text.trimmed().size(),
            zorvtest::MessageLog()[0].text.indexOf(QStringLiteral("criar a pasta do arquivo")) + 30);
  EXPECT_FALSE(form->actOpen->isEnabled());
}

TEST_P(VisioDialog, AnUnreadableMasterFallsBackToTheStandardDrawingAndItsButton)
{
  auto form = MakeForm();
  Prepare(*form);
  // A good master first: its pages come before the new ones.
  form->actSave->trigger();
  const QString good = form->CreatedFile();
  ASSERT_FALSE(good.isEmpty());
  // The runner below captures this by reference, so assigning another path later changes what the
  // same runner picks.
  QString chosen = good;
  zorvtest::ScopedModalRunner runner([&](QDialog &dialog) {
    static_cast<QFileDialog &>(dialog).selectFile(chosen);
    return int(QDialog::Accepted);
  });
  // Clicking the button opens the file dialog, which the runner answers with the drawing just
  // made.
  form->rdbMasterExisting->click();
  ASSERT_TRUE(form->rdbMasterExisting->isChecked());
  EXPECT_EQ(form->lblMaster->text(), QFileInfo(good).fileName());
  form->FormShow();  // a fresh target name; the scope is the model's again
  form->rdbDatabase->click();
  // Drops the box of the first run, so that the count below is of the second run alone.
  zorvtest::MessageLog().clear();
  form->actSave->trigger();
  EXPECT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral("foi criado com sucesso")), 1);
  // Two pages taken from the master and two newly drawn, one for each model.
  EXPECT_EQ(vsdxtest::ReadDrawing(form->CreatedFile()).pages.size(), 4);
  EXPECT_TRUE(form->rdbMasterExisting->isChecked());

  // A text file named .vsdx: the reason, the master warning, a new drawing,
  // and the standard master checked.
  chosen = folder + QStringLiteral("texto.vsdx");
  QFile text(chosen);
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("isto não é um desenho\n");
  text.close();
  // The button for an existing drawing is still checked, so the new file is picked through the
  // command instead.
  form->actDefineMaster->trigger();
  ASSERT_TRUE(form->rdbMasterExisting->isChecked());
  form->FormShow();
  form->rdbDatabase->click();
  zorvtest::MessageLog().clear();
  form->actSave->trigger();
  EXPECT_EQ(Boxes(MsgKind::Warning, QStringLiteral("encontrar master")), 1);
  EXPECT_EQ(Boxes(MsgKind::Info, QStringLiteral("foi criado com sucesso")), 1);
  // The reason, the warning about the master and the success: the run goes on after the first two.
  EXPECT_EQ(zorvtest::MessageLog().size(), 3);
  EXPECT_TRUE(form->rdbMasterDefault->isChecked());
  const vsdxtest::Drawing d = vsdxtest::ReadDrawing(form->CreatedFile());
  ASSERT_TRUE(d.ok);
  // Two pages and not four, so nothing of the earlier master is left in the new drawing.
  EXPECT_EQ(d.pages.size(), 2);
}

TEST_P(VisioDialog, WithoutTheRightTheCreateCommandDoesNothing)
{
  auto form = MakeForm();
  Prepare(*form);
  host.allowed = false;
  form->actSave->trigger();
  // No progress text, no file and no box: the command ends before any part of the run has begun.
  EXPECT_TRUE(status.isEmpty());
  EXPECT_TRUE(form->CreatedFile().isEmpty());
  EXPECT_FALSE(QFile::exists(form->TargetFilePath()));
  EXPECT_TRUE(zorvtest::MessageLog().isEmpty());
}

// The drawing read by LibreOffice: one page per model with its names.
TEST_P(VisioDialog, LibreOfficeReadsTheDrawingAsOnePagePerModel)
{
  if (GetParam() != Backend::Sqlite)
    GTEST_SKIP() << "the conversion is checked once";
  auto form = MakeForm();
  Prepare(*form);
  form->actSave->trigger();
  ASSERT_FALSE(form->CreatedFile().isEmpty());
  QStringList pdfs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({form->CreatedFile()}, "pdf", folder, pdfs, message);
  // A machine without LibreOffice skips the rest; a conversion that was tried and went wrong fails
  // with its message.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "LibreOffice is not installed";
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  EXPECT_EQ(officetest::PdfPageCount(pdfs[0]), 2);
  // Names may be wrapped over several lines in their shapes. simplified turns each stretch of
  // white space into one space, so they can be found as written.
  const QString all = officetest::PdfText(pdfs[0]).simplified();
  for (const char *name : {"Receber pedido", "Aprovado?", "Comprar", "Conferir <itens> & \"preços\""})
    EXPECT_TRUE(all.contains(QString::fromUtf8(name))) << name;
  officetest::PdfFirstPageScreenshot(pdfs[0], QStringLiteral("exportvisio-drawing"), 2);
}

// Runs every test of the fixture once for each backend; those for MariaDB are skipped in SetUp
// when there is no server.
INSTANTIATE_TEST_SUITE_P(Backends, VisioDialog, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
