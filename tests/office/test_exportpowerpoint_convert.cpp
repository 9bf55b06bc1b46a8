// A whole presentation drawn by the real model pictures, read back through
// LibreOffice: one page per slide, the titles and the object names inside
// the pictures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include "../reports/reporttestdb.h"
#include "formexportpowerpoint.h"
#include "formprintpreview.h"
#include "kclasscertifyuser.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "officeconvert.h"
#include "reportshost.h"
#include "exporttestsupport.h"
#include "testsupport.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;

using exporttest::PreviewPictures;
using exporttest::PrintHost;

// One query serves as both of the session's queries.
class Session : public exporttest::FakeSession {
 public:
  explicit Session(kAdoQuery &q) : FakeSession(q, q) {}
};

// An empty subclass gives this suite its own name, while the database setup and the row helpers
// come from FindRepository.
class PowerpointExportConverted : public dlgtest::FindRepository {};

TEST_P(PowerpointExportConverted, TwoGroupsFourModelsReadBackFromThePdf)
{
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("pptpdf")) + QLatin1Char('/');
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder);
  const QString P = Id("P", "p");
  Project(P, "Projeto Norte");
  const QStringList groups{QStringLiteral("Compras"), QStringLiteral("Vendas")};
  QStringList modelNames;
  // n counts on through both groups, from 1 to 4, so ids and object names stay unique. The last
  // loop of the test relies on Tarefa1 to Tarefa4.
  int n = 0;
  for (const QString &g : groups) {
    const QString gid = Id("G", g);
    Group(gid, g, P);
    for (int m = 1; m <= 2; ++m) {
      ++n;
      const QString mid = Id("M", QString::number(n));
      const QString name = g + QStringLiteral(" processo ") + QString::number(m);
      modelNames.append(name);
      Model(mid, gid, name, "0", 1, 20);
      const QString object = Id("O", QString::number(n));
      Object(object, gid, QStringLiteral("Tarefa%1").arg(n), 11);
      Occurrence(Id("S", QString::number(n)), object, mid);
      ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("UPDATE dbObjectOcc SET Color = 16777215 WHERE ObjectOccID = ?"),
                           {Id("S", QString::number(n))}),
                1);
    }
  }
  // Three query objects on one connection: the session works on the first, the preview gets two of
  // its own, so the two do not share a result set.
  kAdoQuery main(&repo.connection), printMain(&repo.connection), printAux(&repo.connection);
  Session session(main);
  PrintHost printHost;
  TfrmPrintPreview preview;
  preview.SetQueries(&printMain, &printAux);
  preview.SetHost(&printHost);
  PreviewPictures pictures(preview);
  reporttest::FakeScopeHost host;
  TfrmExportPowerpoint form(session, &host, pictures, nullptr);
  // Level -2 is the project level. The form then has to choose the project button by itself, which
  // the next assertion checks.
  ASSERT_TRUE(form.SetScope(P, QString(), QString(), -2));
  zorvtest::ShowForTest(form);
  ASSERT_TRUE(form.rdbDatabase->isChecked());
  form.actSaveExecute();
  ASSERT_FALSE(form.CreatedFile().isEmpty());
  form.hide();

  QStringList outputs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({form.CreatedFile()}, QStringLiteral("pdf"),
                                                     zorvtest::MakeTempDir(QStringLiteral("pptpdfout")), outputs,
                                                     message);
  // Without a usable converter the test is skipped rather than failed. By then the export itself
  // has already run and its file name has been checked.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  // Opening slide, then per group a level slide and its two models.
  EXPECT_EQ(officetest::PdfPageCount(outputs.first()), 7);
  // The seven pages are 1 + 2 × (1 + 2). Page 1 is the opening slide, page 2 the level slide of
  // Compras and page 3 its first model.
  officetest::PdfFirstPageScreenshot(outputs.first(), QStringLiteral("exportpowerpoint-pdf-opening"), 1);
  officetest::PdfFirstPageScreenshot(outputs.first(), QStringLiteral("exportpowerpoint-pdf-model"), 3);
  const QString text = officetest::PdfText(outputs.first());
  for (const char *t : {"Projeto Norte", "PROJETO COMPLETO", "Modelos de nível 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t;
  // Each name is looked for from the place of the one before, so the order is checked as well. A
  // missing name gives -1, which fails the check, and max keeps the old place for the names that
  // follow.
  qsizetype at = 0;
  for (const QString &name : modelNames) {
    const qsizetype found = text.indexOf(name, at);
    EXPECT_GE(found, at) << name.toStdString();
    at = std::max(at, found);
  }
  // These names are written only inside the pictures, so finding them shows that the pictures
  // reach the PDF with text that can be read back.
  for (int i = 1; i <= 4; ++i)
    EXPECT_TRUE(text.contains(QStringLiteral("Tarefa%1").arg(i))) << i;
}

// Only SQLite is used, since the drawing and the conversion are what is tried here.
INSTANTIATE_TEST_SUITE_P(Backends, PowerpointExportConverted, testing::Values(Backend::Sqlite),
                         [](const testing::TestParamInfo<Backend> &) { return std::string("Sqlite"); });

}  // namespace
