// The PowerPoint export dialog on SQLite and MariaDB: the model list, the
// slide sequence of each scope, footers, failures and masters from outside.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

#include "../reports/reporttestdb.h"
#include "clock.h"
#include "emfwriter.h"
#include "formexportpowerpoint.h"
#include "kclasscertifyuser.h"
#include "kclassmspowerpoint.h"
#include "linkopener.h"
#include "maintenancehost.h"
#include "modelpicturehost.h"
#include "pptxread.h"
#include "exporttestsupport.h"
#include "testsupport.h"
#include "xlsxfixtures.h"
#include "zodov_functions_settings.h"

namespace {

using dlgtest::Backend;

using exporttest::Boxes;
using exporttest::FakePictures;
using exporttest::FakeSession;
using exporttest::FixedClock;

QByteArray Bytes(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}

// Project "Norte": group Compras with Alfa (level 1), Beta (2, FAD, under
// Alfa) and Gama (3, SIPOC, under Beta); group Sub with Delta (1); group
// Vendas with Epsilon (1, FAD variant).
class PowerpointExport : public dlgtest::FindRepository {
 protected:
  void SetUp() override
  {
    FindRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    folder = zorvtest::MakeTempDir(QStringLiteral("pptexport")) + QLatin1Char('/');
    IniWriteLastPath(QStringLiteral("Export.Powerpoint"), folder);
    zorvtest::MessageLog().clear();
    P = Id("P", "p");
    G = Id("G", "compras");
    S = Id("G", "sub");
    V = Id("G", "vendas");
    E0 = Id("G", "vazio");
    Project(P, "Norte");
    Group(G, "Compras", P);
    Group(S, "Sub", P);
    Group(V, "Vendas", P);
    Group(E0, "Vazio", P);
    A = Id("M", "a");
    B = Id("M", "b");
    C = Id("M", "c");
    D = Id("M", "d");
    E = Id("M", "e");
    Model(A, G, "Alfa", "0", 1, 20);
    Model(B, G, "Beta", A, 2, 21);
    Model(C, G, "Gama", B, 3, 238);
    Model(D, S, "Delta", "0", 1, 20);
    Model(E, V, "Epsilon", "0", 1, 237);
  }

  std::unique_ptr<TfrmExportPowerpoint> MakeForm()
  {
    return std::make_unique<TfrmExportPowerpoint>(session, &host, pictures, nullptr);
  }
  void Prepare(TfrmExportPowerpoint &form, int code, const QString &group = QString(),
               const QString &model = QString(), int level = -2)
  {
    ASSERT_TRUE(form.SetScope(P, group, model, level));
    form.FormShow();
    QRadioButton *button = code == 1   ? form.rdbDatabase
                           : code == 2 ? form.rdbGroup
                           : code == 3 ? form.rdbModelSingle
                                       : form.rdbModelList;
    ASSERT_TRUE(button->isEnabled());
    button->click();
    ASSERT_EQ(form.ScopeCode(), code);
  }
  // Each slide as its texts joined, pictures as "[name]".
  static QStringList Texts(const pptxtest::Deck &d)
  {
    QStringList out;
    for (const pptxtest::Slide &s : d.slides) {
      QString t = s.AllText();
      for (const pptxtest::Picture &p : s.pictures)
        t += QStringLiteral("[") + p.name + QStringLiteral("]");
      out.append(t);
    }
    return out;
  }
  pptxtest::Deck Created(TfrmExportPowerpoint &form)
  {
    const pptxtest::Deck d = pptxtest::Read(form.CreatedFile());
    EXPECT_TRUE(d.ok) << d.why.toStdString();
    return d;
  }
  // A master of our own, three slides in it.
  QString WriteMaster(const QString &name)
  {
    kClassMSPowerPoint ppt;
    EXPECT_TRUE(ppt.StartApplication(false));
    EXPECT_TRUE(ppt.NewPresentation());
    for (int i = 0; i < 3; ++i)
      ppt.AddTitleSlide(QStringLiteral("Antigo %1").arg(i), QStringLiteral("x"), QString(), -1);
    const QString path = folder + QStringLiteral("Template/") + name;
    QDir().mkpath(folder + QStringLiteral("Template"));
    EXPECT_TRUE(ppt.SavePresentationAs(path));
    return path;
  }
  // The master chooser answers with the file.
  void ChooseMaster(TfrmExportPowerpoint &form, const QString &path)
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *dialog = qobject_cast<QFileDialog *>(&d);
      EXPECT_NE(dialog, nullptr);
      if (dialog)
        dialog->selectFile(path);
      return int(QDialog::Accepted);
    });
    form.actDefineMasterExecute();
  }

  FixedClock clock;
  kAdoQuery aux{&repo.connection};
  FakeSession session{repo.query, aux};
  reporttest::FakeScopeHost host;
  FakePictures pictures;
  QString folder, P, G, S, V, E0, A, B, C, D, E;
};

TEST_P(PowerpointExport, ProjectScopeGivesTheSlideSequence)
{
  auto form = MakeForm();
  Prepare(*form, 1);
  QList<int> positions;
  form->ProgressProbe = [&](const QString &text, int position) {
    if (text.contains("Escrevendo Modelo #"))
      positions.append(position);
  };
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  const pptxtest::Deck d = Created(*form);
  EXPECT_EQ(Texts(d), (QStringList{"Norte|PROJETO COMPLETO",
                                   "Compras|Modelos de nível 1", "Alfa[Slide 0]",
                                   "Compras|Modelos de nível 2", "Beta[Slide 1]",
                                   "Compras|Modelos de nível 3", "Gama[Slide 2]",
                                   "Sub|Modelos de nível 1", "Delta[Slide 3]",
                                   "Vendas|Modelos de nível 1", "Epsilon[Slide 4]"}));
  EXPECT_EQ(positions, (QList<int>{16 + 80 / 5, 16 + 160 / 5, 16 + 240 / 5, 16 + 320 / 5, 96}));
  // The pictures went through a private folder, gone after the run.
  EXPECT_FALSE(form->LastPictureFolder().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(form->LastPictureFolder()));
  EXPECT_TRUE(pictures.files.first().startsWith(form->LastPictureFolder()));
  EXPECT_TRUE(host.asked.contains(18));
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Powerpoint"), QStringLiteral("LastPath")), folder);
}

TEST_P(PowerpointExport, ModelScopesFiltersAndEmptyGroups)
{
  auto form = MakeForm();
  // Scope 3: no level slide.
  Prepare(*form, 3, G, B, 2);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|SOMENTE MODELO SELECIONADO|Beta", "Beta[Slide 0]"}));
  // Scope 4 without FAD: Beta (21) is left out; the level slides carry the
  // scope's model name.
  host.subtree = QStringList{A, B, C};
  Prepare(*form, 4, G, A, 1);
  form->ckbModelFAD->setChecked(false);
  QString sql;
  QVariantList binds;
  ASSERT_TRUE(form->BuildModelQuery(sql, binds));
  EXPECT_LT(sql.indexOf("NOT IN (21,237)"), sql.indexOf("MOL.GroupID = GRP.GroupID"));
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)),
            (QStringList{"Norte|MODELO E TODOS SEUS SUBNÍVEIS|Alfa", "Alfa|Modelos de nível 1", "Alfa[Slide 0]",
                         "Alfa|Modelos de nível 3", "Gama[Slide 1]"}));
  form->ckbModelFAD->setChecked(true);
  form->ckbModelSIPOC->setChecked(false);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)).size(), 5);
  form->ckbModelSIPOC->setChecked(true);
  // An empty group: the opening slide alone, and success.
  zorvtest::MessageLog().clear();
  Prepare(*form, 2, E0, QString(), -1);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), QStringList{"Norte|GRUPO E TODO SEU CONTEÚDO|Vazio"});
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
}

TEST_P(PowerpointExport, UserViewsNarrowTheProjectScope)
{
  reporttest::OnlyModels only({A, D});
  host.filter = &only;
  auto form = MakeForm();
  Prepare(*form, 1);
  form->actSaveExecute();
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|PROJETO COMPLETO", "Compras|Modelos de nível 1",
                                                "Alfa[Slide 0]", "Sub|Modelos de nível 1", "Delta[Slide 1]"}));
}

TEST_P(PowerpointExport, FailingPicturesAndOldVersionFooters)
{
  ScopedPowerPointStartProbe probe({true, QStringLiteral("11.0"), {}});
  pictures.failing = QStringList{B};
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  form->actSaveExecute();
  const pptxtest::Deck d = Created(*form);
  // Beta left out: no slide, no level-2 slide, and its number stays used.
  QStringList texts = Texts(d);
  ASSERT_FALSE(texts.isEmpty());
  // The opening slide's footer is the date and time.
  EXPECT_TRUE(texts.first().startsWith("Norte|GRUPO E TODO SEU CONTEÚDO|Compras|")) << texts.first().toStdString();
  EXPECT_TRUE(texts.first().contains("2026")) << texts.first().toStdString();
  texts.removeFirst();
  EXPECT_EQ(texts, (QStringList{"Compras|Modelos de nível 1|Gerado por ZORV Rararad", "Alfa| [Slide 0]",
                                   "Compras|Modelos de nível 3|Gerado por ZORV Rararad",
                                   "Gama|Detalhamento de Beta[Slide 2]"}));
}

TEST_P(PowerpointExport, MastersFromOutside)
{
  auto form = MakeForm();
  Prepare(*form, 3, G, A, 1);
  const QString master = WriteMaster(QStringLiteral("empresa.pptx"));
  ChooseMaster(*form, master);
  ASSERT_TRUE(form->rdbMasterExisting->isChecked());
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "encontrar master"), 0);
  EXPECT_EQ(Texts(Created(*form)), (QStringList{"Norte|SOMENTE MODELO SELECIONADO|Alfa", "Alfa[Slide 0]"}));
  // Deleted before the run: the warning, a new presentation, the default checked.
  QFile::remove(master);
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Warning, "encontrar master do Powerpoint"), 1);
  EXPECT_TRUE(form->rdbMasterDefault->isChecked());
  EXPECT_EQ(Boxes(MsgKind::Info, "foi criada com sucesso"), 1);
  EXPECT_EQ(Created(*form).slides.size(), 2);
}

TEST_P(PowerpointExport, FailedSavesMakeTheRunFalseAndKeepTheEarlierFile)
{
  auto form = MakeForm();
  Prepare(*form, 2, G, QString(), -1);
  form->actSaveExecute();
  const QString earlier = form->CreatedFile();
  ASSERT_TRUE(QFileInfo(earlier).isFile());
  const QByteArray earlierBytes = Bytes(earlier);
  IniWriteLastPath(QStringLiteral("Export.Powerpoint"), QStringLiteral("/elsewhere/"));
  zorvtest::MessageLog().clear();
  {
    ScopedPowerPointStartProbe probe({true, QStringLiteral("16.0"), {QStringLiteral("SaveAs")}});
    form->actSaveExecute();
    // Also on the stop path.
    form->ProgressProbe = [&](const QString &text, int) {
      if (text.contains("Escrevendo Modelo # 2"))
        form->actAbortExecute();
    };
    form->actSaveExecute();
    form->ProgressProbe = {};
  }
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  EXPECT_EQ(Boxes(MsgKind::Info, "abortada"), 1);
  EXPECT_EQ(Bytes(earlier), earlierBytes);
  EXPECT_EQ(IniReadString(QStringLiteral("Export.Powerpoint"), QStringLiteral("LastPath")), QStringLiteral("/elsewhere/"));
  // A folder standing where the file goes.
  QFile::remove(earlier);
  ASSERT_TRUE(QDir().mkpath(earlier));
  zorvtest::MessageLog().clear();
  form->actSaveExecute();
  EXPECT_EQ(Boxes(MsgKind::Info, "sucesso"), 0);
  EXPECT_TRUE(QFileInfo(earlier).isDir());
  // Any other failure: the error box, false.
  QDir().rmdir(earlier);
  zorvtest::MessageLog().clear();
  {
    ScopedPowerPointStartProbe probe({true, QStringLiteral("16.0"), {QStringLiteral("Presentations.Add")}});
    form->actSaveExecute();
  }
  EXPECT_EQ(Boxes(MsgKind::Error, "criar uma nova apresentação"), 1);
  EXPECT_FALSE(QFileInfo::exists(earlier));
}

TEST_P(PowerpointExport, BeforeDuringAndAfterARunAndTheView)
{
  auto form = MakeForm();
  Prepare(*form, 1);
  zorvtest::ShowForTest(*form);
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-before"));
  bool onlyStop = false;
  form->ProgressProbe = [&](const QString &text, int) {
    if (!text.contains("Escrevendo Modelo # 2"))
      return;
    onlyStop = form->actAbort->isEnabled() && !form->actSave->isEnabled() && form->btnAbortBig->isVisible();
    zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-running"));
  };
  form->actSaveExecute();
  EXPECT_TRUE(onlyStop);
  zorvtest::SaveScreenshot(*form, QStringLiteral("exportpowerpoint-after"));
  QList<QUrl> opened;
  ScopedLinkOpener opener([&opened](const QUrl &u) {
    opened.append(u);
    return true;
  });
  form->actOpenExecute();
  EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(form->CreatedFile())});
  form->hide();
}

INSTANTIATE_TEST_SUITE_P(Backends, PowerpointExport, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         [](const testing::TestParamInfo<Backend> &info) {
                           return info.param == Backend::Sqlite ? std::string("Sqlite") : std::string("MariaDb");
                         });

}  // namespace
