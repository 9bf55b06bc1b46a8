// A whole Word export drawn by the real model pictures, read back through
// LibreOffice: headings, models in order, descriptions and the object names
// inside the pictures.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QRadioButton>

#include "../reports/reporttestdb.h"
#include "formexportword.h"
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
class WordSession : public exporttest::FakeSession {
 public:
  // The same reference goes to both base parameters, so the two session queries share one result
  // set, and opening either replaces what the other was reading.
  explicit WordSession(kAdoQuery &q) : FakeSession(q, q) {}
};

// Adds nothing to the fixture, but its own suite name lets it be instantiated below with its own
// list of backends.
class WordExportConverted : public dlgtest::FindRepository {};

TEST_P(WordExportConverted, ThreeGroupsSixModelsReadBackFromThePdf)
{
  // The trailing slash marks the path as a folder, ready for a file name to be appended.
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("wordpdf")) + QLatin1Char('/');
  IniWriteLastPath(QStringLiteral("Export.Word"), folder);
  const QString P = Id("P", "p");
  Project(P, "Projeto Norte");
  const QStringList groups{QStringLiteral("Compras"), QStringLiteral("Estoque"), QStringLiteral("Vendas")};
  QStringList modelNames;
  int n = 0;
  for (const QString &g : groups) {
    const QString gid = Id("G", g);
    Group(gid, g, P);
    for (int m = 1; m <= 2; ++m) {
      // n runs on across the groups while m restarts in each, so Estoque with m = 1 gets n = 3:
      // model "Estoque processo 1" holding Tarefa3 and Passo3. Object names are thus unique in the
      // whole document, which the counts at the end depend on.
      ++n;
      const QString mid = Id("M", QString::number(n));
      const QString name = g + QStringLiteral(" processo ") + QString::number(m);
      modelNames.append(name);
      Model(mid, gid, name, "0", m, 20);
      const QString object = Id("O", QString::number(n));
      const QString objectName = QStringLiteral("Tarefa%1").arg(n);
      Object(object, gid, objectName, 11, 0, QStringLiteral("Descreve a tarefa %1").arg(n));
      Occurrence(Id("S", QString::number(n)), object, mid);
      // A second object beside it, both on white.
      const QString other = Id("O", QStringLiteral("b%1").arg(n));
      Object(other, gid, QStringLiteral("Passo%1").arg(n), 11);
      Occurrence(Id("S", QStringLiteral("b%1").arg(n)), other, mid);
      // The affected row count must be exactly 1, so a wrong occurrence id stops the test here
      // instead of leaving the picture with its default position and colour.
      ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("UPDATE dbObjectOcc SET PositionX = 300, Color = 16777215 "
                                                      "WHERE ObjectOccID = ?"),
                           {Id("S", QStringLiteral("b%1").arg(n))}),
                1);
      ASSERT_EQ(SqlExecute(repo.query, QStringLiteral("UPDATE dbObjectOcc SET Color = 16777215 WHERE ObjectOccID = ?"),
                           {Id("S", QString::number(n))}),
                1);
    }
  }
  // Three separate queries on one connection: one for the session, two for the preview that draws
  // the pictures.
  kAdoQuery main(&repo.connection), printMain(&repo.connection), printAux(&repo.connection);
  // Each object below is handed references or pointers to earlier ones. Destruction runs in
  // reverse, so the form goes before the pictures, preview and queries it was built on; keep this
  // order.
  WordSession session(main);
  PrintHost printHost;
  TfrmPrintPreview preview;
  preview.SetQueries(&printMain, &printAux);
  preview.SetHost(&printHost);
  PreviewPictures pictures(preview);
  reporttest::FakeScopeHost host;
  TfrmExportWord form(session, &host, pictures, nullptr);
  ASSERT_TRUE(form.SetScope(P, QString(), QString(), -2));
  zorvtest::ShowForTest(form);
  zorvtest::SaveScreenshot(form, QStringLiteral("exportword-shown"));
  ASSERT_TRUE(form.rdbDatabase->isChecked());
  form.ckbIndex->setChecked(true);
  form.ckbAppendix->setChecked(true);
  form.actSaveExecute();
  ASSERT_FALSE(form.CreatedFile().isEmpty());
  form.hide();

  QStringList outputs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({form.CreatedFile()}, QStringLiteral("pdf"),
                                                     zorvtest::MakeTempDir(QStringLiteral("wordpdfout")), outputs,
                                                     message);
  // Has to come before the assertion on Converted, which would otherwise report a skipped
  // conversion as a failure.
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  officetest::PdfFirstPageScreenshot(outputs.first(), QStringLiteral("exportword-pdf-model"), 4);
  const QString text = officetest::PdfText(outputs.first());
  for (const char *heading : {"ÍNDICE DO DOCUMENTO", "INTRODUÇÃO", "CONCLUSÕES DO TIME", "APÊNDICE 1"})
    EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
  // Searching from the last hit checks order as well as presence. A missing or misplaced heading
  // gives -1, which fails against at, and the max keeps at where it was so the remaining names are
  // still checked.
  qsizetype at = 0;
  for (const QString &name : modelNames) {
    const qsizetype found = text.indexOf(QStringLiteral("MODELO: ") + name, at);
    EXPECT_GE(found, at) << name.toStdString();
    at = std::max(at, found);
  }
  // Three groups of two models give 6. Staying in single digits matters: with ten or more,
  // "Tarefa1" would also match inside "Tarefa10". The match is case sensitive, so "tarefa 1" in
  // the description is not counted.
  for (int i = 1; i <= 6; ++i) {
    EXPECT_TRUE(text.contains(QStringLiteral("Descreve a tarefa %1").arg(i))) << i;
    // Once in the description's title, once inside the picture.
    EXPECT_GE(text.count(QStringLiteral("Tarefa%1").arg(i)), 2) << i;
    // An object without description or identifier: in the picture only.
    EXPECT_EQ(text.count(QStringLiteral("Passo%1").arg(i)), 1) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, WordExportConverted, testing::Values(Backend::Sqlite),
                         [](const testing::TestParamInfo<Backend> &) { return std::string("Sqlite"); });

}  // namespace
