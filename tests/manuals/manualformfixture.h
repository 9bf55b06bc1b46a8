/*
 * Prepares each form test with one project, group and model in the repository, a fixed clock, a
 * temporary output folder and an empty message log. The session, the commands and the base fixture
 * all work on one connection, so forms see the rows written in SetUp. The builder counts its runs
 * and can call back into the test halfway, which lets a test act while a document is being
 * written. SetUp relies on the base fixture having succeeded, and TearDown puts the clock back
 * before the base cleans up.
 */
#pragma once
// The customer manual forms over a repository on SQLite or MariaDB, with a
// fake main window and a test document builder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <functional>

#include "../repository/sqlhelperfixture.h"
#include "clock.h"
#include "formexportmanual.h"
#include "kclasscertifyuser.h"
#include "kclassmsword.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "maintenancehost.h"
#include "manualcommandhost.h"
#include "testsupport.h"

namespace manualtest {

// The main and the auxiliary query are one object here, so opening one replaces whatever the other
// was reading. The session keeps a reference to it, so the query has to outlive the session.
class FakeSession : public kMaintenanceSession {
 public:
  explicit FakeSession(kAdoQuery &query) : query_(query) {}
  kAdoQuery &MainQuery() override { return query_; }
  kAdoQuery &AuxQuery() override { return query_; }
  kClassMethodology *Methodology() override { return nullptr; }
  const kClassCertifyUser &User() override { return user_; }
  QString CurrentProjectId() override { return QString(); }

 private:
  kAdoQuery &query_;
  kClassCertifyUser user_;
};

// The five commands' texts as the main window sets them.
class FakeCommands : public kManualCommandHost {
 public:
  explicit FakeCommands(kAdoConnection &connection) : connection_(connection) {}
  QString CommandCaption(const QString &name) override
  {
    // Only the end of the name is compared, so the prefix does not matter; a name with another
    // ending gets a null string.
    if (name.endsWith(QLatin1String("Kvarn")))
      return QStringLiteral("Procedimento\nKvarn");
    if (name.endsWith(QLatin1String("Oxbel")))
      return QStringLiteral("Procedimento\nOxbel");
    if (name.endsWith(QLatin1String("Marivel")))
      return QStringLiteral("PDD\nMarivel");
    return QString();
  }
  QString CommandHint(const QString &name) override
  {
    if (name.endsWith(QLatin1String("_PDD")))
      return QStringLiteral("Criar documento de definição de processo");
    if (name.endsWith(QLatin1String("_GAP")))
      return QStringLiteral("Criar documento de GAP funcional");
    return QString();
  }
  bool RepositoryConnected() override { return connection_.Connected(); }

 private:
  kAdoConnection &connection_;
};

// A document of one paragraph; a test adds what happens while it is
// written.
class TestBuilder : public kManualDocumentBuilder {
 public:
  bool Build(kClassMSWord &word, kManualRun &run) override
  {
    // Counted before the hook runs, so a build that the hook stops still counts as a run.
    ++runs;
    run.ShowStatus(QStringLiteral(" Escrevendo\r\nitem "), 50);
    if (during && !during(run))
      return false;
    return word.WriteParagraph(QStringLiteral("Conteúdo de teste"), QStringLiteral("Arial"), 12, 0, false, false,
                               0, 6, 6, 0) != 0;
  }
  // Called after the status is shown and before the paragraph is written; returning false ends the
  // build as failed. Left empty, it is skipped.
  std::function<bool(kManualRun &)> during;
  int runs = 0;
};

class ManualFormTest : public sqlhelpertest::RepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("manualforms"); }
  void SetUp() override
  {
    RepositoryTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetClockSource([] { return QDateTime(QDate(2024, 3, 15), QTime(10, 0)); });
    folder = zorvtest::MakeTempDir(QStringLiteral("manual")) + u'/';
    session = std::make_unique<FakeSession>(query);
    commands = std::make_unique<FakeCommands>(connection);
    builder = std::make_shared<TestBuilder>();
    ASSERT_TRUE(DbCreateDatabaseRow(query, "D1", "Compras", QString(), "ana", "m"));
    ASSERT_TRUE(DbCreateGroupRow(query, "G1", "Suprimentos", "D1", QString(), "ana", "m"));
    ASSERT_TRUE(DbCreateModelRow(query, "M1", "G1", "0", "Aprovar  pedido\r\nde compra", 150, 1, QString(), "ana",
                                 "m"));
    // Texts() then returns just the messages raised after SetUp.
    zorvtest::MessageLog().clear();
  }
  void TearDown() override
  {
    SetClockSource({});
    RepositoryTest::TearDown();
  }

  // Points the form's target folder at the test's folder.
  static void UseFolder(TfrmExportManual &form, const QString &folder)
  {
    // The runner answers the dialog that the action opens, so it must still be in scope when the
    // action executes. The cast holds only while that dialog is a QFileDialog.
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto &dialog = static_cast<QFileDialog &>(d);
      dialog.selectFile(folder + QStringLiteral("x.docx"));
      return int(QDialog::Accepted);
    });
    form.actDefineTargetExecute();
  }

  static QStringList Texts()
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out << r.text;
    return out;
  }

  QString folder;
  std::unique_ptr<FakeSession> session;
  std::unique_ptr<FakeCommands> commands;
  std::shared_ptr<TestBuilder> builder;
};

}  // namespace manualtest
