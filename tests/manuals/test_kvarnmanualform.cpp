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

// Fixture that puts the form on top of the repository the base class opens for the backend under
// test. Session, commands and target file are in place before a test body runs, so a test only
// adds its rows, calls SetSource and triggers actPublish.
class KvarnManualForm : public kvarntest::KvarnRepository {
 protected:
  void SetUp() override
  {
    KvarnRepository::SetUp();
    // A skip or a fatal failure in the base SetUp ends only that function, not this one. Without
    // this check the form would be built on a repository that did not open.
    if (IsSkipped() || HasFatalFailure())
      return;
    // A fixed time keeps whatever the form derives from the clock the same from run to run.
    // TearDown puts the empty source back.
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    session = std::make_unique<manualtest::FakeSession>(repo.query);
    commands = std::make_unique<manualtest::FakeCommands>(repo.connection);
    form = std::make_unique<TfrmExportManualKvarn>(session.get(), commands.get(), nullptr, nullptr);
    form->SetBuilder(std::make_shared<kKvarnManualBuilder>());
    folder = zorvtest::MakeTempDir(QStringLiteral("kvarnform")) + u'/';
    // Stands in for the user in the file dialog: picks x.docx and accepts. It has to exist before
    // actDefineTargetExecute opens the dialog, and the cast holds only while that dialog is a
    // QFileDialog.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      static_cast<QFileDialog &>(d).selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form->actDefineTargetExecute();
    // Messages shown while the target was chosen must not count: one test below expects exactly
    // one message in the log.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    // The form was given raw pointers to session and commands, which use the repository's query
    // and connection, so it goes before the base class takes the repository down. After a SetUp
    // that returned early the pointer is null and reset does nothing.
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
  // Angle brackets, ampersand, quotes and apostrophe are the characters XML treats specially; the
  // name must read back from the file exactly as typed here.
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

  // The outcome is read on the next line, so the test relies on the run being finished when
  // trigger returns.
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

// Names and descriptions that begin with U+FEFF (one or two) reach the
// document as the rows hold them, their first character included: the
// process, its activities and what they connect to.
TEST_P(KvarnManualForm, NamesAndDescriptionsKeepTheirFirstCharacter)
{
  // A reader that drops one leading U+FEFF as a byte order mark would still leave one in the
  // doubled strings. Both lengths are therefore tried and the whole text compared.
  const QString one(QChar(0xFEFF)), two = one + one;
  struct Text {
    const char *key;
    QString name, description;
  };
  const Text nodes[] = {
      {"a1", one + QStringLiteral("Conferir pedido"), one + QStringLiteral("Confere os itens")},
      {"a2", two + QStringLiteral("Aprovar valor"), two + QStringLiteral("Aprova o valor")},
      {"a3", QStringLiteral("Pagar"), one + QStringLiteral("Paga a nota")},
  };
  const QString process = two + QStringLiteral("Aprovar compra"), about = one + QStringLiteral("Descreve a compra");
  AddModel(QStringLiteral("proc"), QStringLiteral("Modelo do processo"), QString(), 3);
  Obj(QStringLiteral("own"), process, 10, about);
  Owner(QStringLiteral("own"), QStringLiteral("proc"));
  for (const Text &t : nodes)
    Node(QLatin1String(t.key), t.name, kvarntest::kActivity, QStringLiteral("proc"), t.description);
  Flow(QStringLiteral("a1"), QStringLiteral("a2"));
  Flow(QStringLiteral("a2"), QStringLiteral("a3"));
  // What the activities connect to: a position and a system.
  const QString position = one + QStringLiteral("Analista"), system = two + QStringLiteral("ERP");
  Node(QStringLiteral("p1"), position, kvarntest::kPosition, QStringLiteral("proc"));
  Node(QStringLiteral("s1"), system, kvarntest::kSystem, QStringLiteral("proc"));
  Flow(QStringLiteral("p1"), QStringLiteral("a1"));
  Flow(QStringLiteral("s1"), QStringLiteral("a2"));
  ASSERT_TRUE(form->SetSource(P, G, M(QStringLiteral("proc")), 3));

  form->actPublish->trigger();
  ASSERT_EQ(form->LastOutcome(), kManualOutcome::Created);
  const docxtest::Document doc = docxtest::ReadDocx(form->LastResultPath());
  ASSERT_TRUE(doc.ok) << doc.error.toStdString();
  const QStringList lines = doc.body.AllText().split(u'\n');
  // No activity has an identifier, so the label is "Atividade: " without a number. The position of
  // a1 follows in round brackets, the system of a2 in square ones, and a3, which has neither, goes
  // straight to its description. The full stops are not in the rows.
  const QString expected[] = {
      QStringLiteral("3. PROCESSO ") + process,
      about + u'.',
      system + u'.',
      QStringLiteral("Atividade: ") + nodes[0].name + QStringLiteral(" (") + position + QStringLiteral("): ") +
          nodes[0].description + u'.',
      QStringLiteral("Atividade: ") + nodes[1].name + QStringLiteral(" [") + system + QStringLiteral("]: ") +
          nodes[1].description + u'.',
      QStringLiteral("Atividade: Pagar: ") + nodes[2].description + u'.',
  };
  // The list's contains() compares whole lines, so a single lost character makes a line fail.
  for (const QString &line : expected)
    EXPECT_TRUE(lines.contains(line)) << line.toStdString();
}

// A connection gone before the reading ends: Word is never started, no
// file is written, and the user is told once.
TEST_P(KvarnManualForm, ALostConnectionStopsTheRunBeforeTheDocument)
{
  AddModel(QStringLiteral("proc"), QStringLiteral("Comprar"), QString(), 3);
  ASSERT_TRUE(form->SetSource(P, G, M(QStringLiteral("proc")), 3));
  // Closed only after SetSource has succeeded, so the loss is met by the publishing run and not by
  // the choice of the model.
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
