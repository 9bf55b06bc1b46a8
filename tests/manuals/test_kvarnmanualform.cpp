// The Kvarn form running the real manual: the model read before Word
// starts, the document written from it and saved under the chosen name.
#include <QAction>
#include <QFile>
#include <QFileDialog>

#include "clock.h"
#include "docxreader.h"
#include "formexportmanualkvarn.h"
#include "kvarnmanualbuilder.h"
#include "kvarntestrepo.h"
#include "manualformfixture.h"

namespace {

using kvarntest::Backend;

class KvarnManualForm : public kvarntest::KvarnRepository {
 protected:
  void SetUp() override
  {
    KvarnRepository::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    session = std::make_unique<manualtest::FakeSession>(repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    form = std::make_unique<TfrmExportManualKvarn>(session.get(), commands.get(), nullptr, nullptr);
    form->SetBuilder(std::make_shared<kKvarnManualBuilder>());
    folder = zorvtest::MakeTempDir(QStringLiteral("kvarnform")) + u'/';
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    form.reset();
    SetClockSource({});
    KvarnRepository::TearDown();
  }

  std::unique_ptr<manualtest::FakeSession> session;
  std::unique_ptr<manualtest::FakeCommands> commands;
  std::unique_ptr<TfrmExportManualKvarn> form;
  QString folder;
};

TEST_P(KvarnManualForm, WritesTheManualOfTheChosenModel)
{
  const QString name = QStringLiteral("Aprovar <pedido> & \"compra\" d'água");
  AddModel(QStringLiteral("proc"), QStringLiteral("Modelo do processo"), QString(), 3);
  // Below the top, the process is named by the object that details the model.
  Obj(QStringLiteral("own"), name, 10, QStringLiteral("Descreve a aprovação."));
  Owner(QStringLiteral("own"), QStringLiteral("proc"));
  Node(QStringLiteral("a1"), QStringLiteral("Conferir pedido"), kvarntest::kActivity, QStringLiteral("proc"),
       QStringLiteral("Confere os itens"));
  Node(QStringLiteral("a2"), QStringLiteral("Aprovar valor"), kvarntest::kActivity, QStringLiteral("proc"));
  Flow(QStringLiteral("a1"), QStringLiteral("a2"));
  ASSERT_TRUE(form->SetSource(P, G, M(QStringLiteral("proc")), 3));

  form->actPublish->trigger();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  // The name the user chose stays.
  EXPECT_EQ(form->LastResultPath(), QString(folder + QStringLiteral("x.docx")));
  const docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  const QString text = doc.body.AllText();
  for (const QString &expected : {QStringLiteral("MANUAL DE PROCEDIMENTOS"), name, QStringLiteral("SUMÁRIO"),
                                  QStringLiteral("Conferir pedido"), QStringLiteral("Aprovar valor")})
    EXPECT_TRUE(text.contains(expected)) << expected.toStdString();
}

// A connection gone before the reading ends: Word is never started, no
// file is written, and the user is told once.
TEST_P(KvarnManualForm, ALostConnectionStopsTheRunBeforeTheDocument)
{
  AddModel(QStringLiteral("proc"), QStringLiteral("Comprar"), QString(), 3);
  ASSERT_TRUE(form->SetSource(P, G, M(QStringLiteral("proc")), 3));
  repo.connection.Close();
  form->actPublish->trigger();
  EXPECT_EQ(form->LastOutcome(), kManualOutcome::NotSaved);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("2024-0315-Kvarn.docx")));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog().constFirst().text.contains(QStringLiteral("conexão com o repositório")));
}

INSTANTIATE_TEST_SUITE_P(Repositories, KvarnManualForm, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
