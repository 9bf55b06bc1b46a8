// The Oxbel form running the real manual: every list read before Word
// starts, the document written from it and saved under the chosen name.
#include <QAction>
#include <QFile>
#include <QFileDialog>

#include "../office/exporttestsupport.h"
#include "clock.h"
#include "docxreader.h"
#include "formexportmanualoxbel.h"
#include "manualformfixture.h"
#include "officeconvert.h"
#include "oxbelmanualbuilder.h"
#include "oxbeltestrepo.h"

namespace {

using kvarntest::Backend;

// The picture service that also clicks Abort while the model is drawn.
class AbortingPictures : public exporttest::FakePictures {
 public:
  // Asks for the abort first and then still delivers the picture. The run thus gets a normal
  // result from the service and has to notice the abort by itself.
  bool SaveModelImage(const QString &modelId, const QString &fileName, int zoom) override
  {
    if (form)
      form->actAbortExecute();
    return FakePictures::SaveModelImage(modelId, fileName, zoom);
  }
  // Not owned. It stays null unless a test sets it, and then the class behaves like the plain
  // FakePictures.
  TfrmExportManual *form = nullptr;
};

// Builds the form with fake session, commands and pictures over the test repository, and chooses
// the target file in advance. A test then only has to set the source and trigger actPublish. The
// data is a small sub-process with an owner, one activity and one horizontal lane.
class OxbelManualForm : public oxbeltest::OxbelRepository {
 protected:
  void SetUp() override
  {
    OxbelRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // Fixes the time, so that nothing taken from this clock depends on the day of the run.
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    session = std::make_unique<exporttest::FakeSession>(repo.query, repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    form = std::make_unique<TfrmExportManualOxbel>(session.get(), commands.get(), &pictures, nullptr);
    form->SetBuilder(std::make_shared<kOxbelManualBuilder>());
    folder = zorvtest::MakeTempDir(QStringLiteral("oxbelform")) + u'/';
    // Answers the modal file dialog that actDefineTargetExecute opens; without it the test would
    // wait for a user. The cast is unchecked, so no other kind of dialog may open while this
    // runner lives.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    // Drops anything logged during the set-up, because a test below counts the messages of the run
    // itself.
    zorvtest::MessageLog().clear();

    AddModel("top", "Suprimentos", "", 1);
    AddModel("proc", "Compras", "top", 2);
    AddModel("sub", "SP01 Aprovar pedidos", "proc", 3);
    Node("own", "Aprovar pedidos", kvarntest::kActivity, "proc");
    Owner("own", "sub");
    // The first two free texts are the revision and the date from which the manual is valid; the
    // date returns below as "A partir de 01/02/2024".
    Set("own", "FreeText01", "3");
    Set("own", "FreeText02", "01/02/2024");
    Node("a1", "Conferir pedido", kvarntest::kActivity, "sub");
    Node("lane", "Compras", kvarntest::kUnit, "sub");
    Place("lane", oxbeltest::kHorizontalLane, 0, 0);
  }
  void TearDown() override
  {
    // The form holds plain pointers to the session, the commands and the pictures, so it goes
    // first. After a skipped SetUp it is null, and the reset does nothing.
    form.reset();
    SetClockSource({});
    OxbelRepository::TearDown();
  }

  // Members are destroyed in reverse order, so the form, declared after the three objects it
  // points to, would go before them even without the reset.
  AbortingPictures pictures;
  std::unique_ptr<exporttest::FakeSession> session;
  std::unique_ptr<manualtest::FakeCommands> commands;
  std::unique_ptr<TfrmExportManualOxbel> form;
  QString folder;
};

TEST_P(OxbelManualForm, WritesTheManualOfTheChosenSubprocess)
{
  // The 3 is the level that the sub-process was given in SetUp.
  ASSERT_TRUE(form->SetSource(P, G, M("sub"), 3));
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_oxbel_before_run")));
  form->actPublish->trigger();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  EXPECT_TRUE(zorvtest::SaveScreenshot(*form, QStringLiteral("manuals_oxbel_after_run")));
  // The picture service is asked once, and for the chosen model alone.
  EXPECT_EQ(pictures.calls, QStringList{M("sub")});
  EXPECT_TRUE(pictures.files.value(0).endsWith(".EMF"));
  const docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  ASSERT_EQ(doc.custom.size(), 15);
  EXPECT_EQ(doc.custom[0], qMakePair(QString("Processo"), QString("Compras")));
  EXPECT_EQ(doc.custom[2], qMakePair(QString("Macroprocesso"), QString("Suprimentos")));
  // The number is the front part of the model's name, "SP01 Aprovar pedidos".
  EXPECT_EQ(doc.custom[3], qMakePair(QString("Número"), QString("SP01")));
  EXPECT_EQ(doc.custom[5], qMakePair(QString("Vigência"), QString("A partir de 01/02/2024")));
  EXPECT_EQ(doc.custom[11], qMakePair(QString("Áreas intervenientes"), QString("Compras")));
  // An anchor marks a floating drawing; a picture in the line of text would be written as an
  // inline element.
  EXPECT_TRUE(doc.documentXml.contains("<wp:anchor"));
  const QString text = doc.body.AllText();
  EXPECT_TRUE(text.contains("1. VISÃO GERAL DO SUBPROCESSO (FLUXO)"));
  EXPECT_TRUE(text.contains("13. INFORMAÇÕES COMPLEMENTARES"));

  if (GetParam() == Backend::MariaDb)
    return;  // the file is the same whichever database it came from: converted once
  QStringList pdfs;
  QString message;
  const auto result =
      officetest::ConvertWithSoffice({form->LastResultPath()}, "pdf", zorvtest::MakeTempDir("oxbel-form-pdf"), pdfs,
                                     message);
  // The skip ends the test here, but the checks on the document itself have already run.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: the PDF check skipped. " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // simplified() turns line breaks and runs of blanks into single blanks, so a heading that wraps
  // in the PDF is still found.
  const QString pdf = officetest::PdfText(pdfs.front()).simplified();
  // The picture's caption is text in the PDF, after the overview's bar.
  const qsizetype overview = pdf.indexOf("1. VISÃO GERAL DO SUBPROCESSO");
  ASSERT_GE(overview, 0);
  // A missing text gives -1, which is not greater than overview, so this checks both presence and
  // order.
  EXPECT_GT(pdf.indexOf("figura", overview), overview);
  EXPECT_GT(pdf.indexOf("2. INFORMAÇÕES DE CONTROLE"), overview);
}

// Abort clicked while the model is drawn: the run stops at its next step,
// the document is closed unsaved and an earlier file stays as it was.
TEST_P(OxbelManualForm, AbortLeavesTheEarlierFileAsItWas)
{
  ASSERT_TRUE(form->SetSource(P, G, M("sub"), 3));
  {
    // The inner scope closes the file, so its content is on disk before the run starts.
    QFile earlier(folder + "x.docx");
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("anterior");
  }
  // Makes sure that the earlier file really lies at the form's target; otherwise its survival
  // would prove nothing.
  ASSERT_EQ(form->DialogFileName(), folder + "x.docx");
  // Arms the abort after the set-up; from here on, drawing the model triggers it.
  pictures.form = form.get();
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::Aborted);
  QFile earlier(folder + "x.docx");
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  EXPECT_EQ(earlier.readAll(), QByteArray("anterior"));
  EXPECT_NE(form->StatusText(), QStringLiteral(" Salvando o documento "));
}

// A model that cannot be drawn: topic 1 is left out without a message.
TEST_P(OxbelManualForm, AModelThatCannotBeDrawnLeavesTheOverviewOut)
{
  pictures.none = true;
  ASSERT_TRUE(form->SetSource(P, G, M("sub"), 3));
  form->actPublish->trigger();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  const docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
  ASSERT_TRUE(doc.ok);
  // The other topics keep their numbers: control information is still topic 2 although topic 1 is
  // gone.
  EXPECT_FALSE(doc.body.AllText().contains("1. VISÃO GERAL"));
  EXPECT_TRUE(doc.body.AllText().contains("2. INFORMAÇÕES DE CONTROLE"));
  // Only the success box.
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_EQ(zorvtest::MessageLog().constFirst().text, QStringLiteral("Manual de processos criado"));
}

INSTANTIATE_TEST_SUITE_P(Repositories, OxbelManualForm, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
