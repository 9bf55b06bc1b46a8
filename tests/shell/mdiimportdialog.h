#pragma once
// The import commands as a user runs them: a new project and group, empty
// BPMN models opened from the explorer, and the command's dialog reading a
// file and starting.
#include <QAction>
#include <QFileInfo>

#include <functional>
#include <optional>

#include "approvedrecords.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdibackend.h"
#include "mdiimportoutcome.h"
#include "testsupport.h"

namespace shelltest {

class MdiImportDialogTest : public MdiBackendTest {
 protected:
  TfrmModel &W() { return *M().CurrentModelWindow; }

  // A new project of that name with the group "Grupo".
  void OpenProject(const QString &name)
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(name, QStringLiteral("Grupo")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Grupo'"), {project}});
  }
  // One more empty BPMN model of the group, opened from the explorer.
  void OpenNewBpmnModel(const QString &name)
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    OpenNewModelFromExplorer(project, group, name, 150, model);
  }

  // Runs the command with the file: ready sets the dialog once it has read
  // the file; done sees it when the run has ended, before the command's
  // lane arrangement. The dialog's last status goes to afterStatus.
  void RunImport(QAction *action, const QString &path, const std::function<void(TfrmImportModel &)> &ready,
                 const std::function<void(TfrmImportModel &)> &done)
  {
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *form = qobject_cast<TfrmImportModel *>(&d);
      if (!form)
        return int(QDialog::Rejected);
      zorvtest::ShowForTest(*form);
      form->SetFilePath(path);
      form->actChange->trigger();
      if (ready)
        ready(*form);
      if (form->actExecute->isEnabled())
        form->actExecute->trigger();
      if (importRecord)
        recordedAfterDialog = StoredModelOutcome(M().qryAux2, model);
      if (done)
        done(*form);
      afterStatus = form->StatusText();
      const int result = form->isVisible() && form->result() != QDialog::Accepted ? int(QDialog::Rejected)
                                                                                  : form->result();
      form->hide();
      return result;
    });
    const qsizetype firstBox = zorvtest::MessageLog().size();
    action->trigger();
    if (importRecord)
      importRecord->Add(
          QStringLiteral("import %1: %2").arg(importRecord->Forms() + 1).arg(QFileInfo(path).fileName()),
          MdiImportOutcome(afterStatus, recordedAfterDialog, StoredModelOutcome(M().qryAux2, model), firstBox));
  }

  // Keeps the outcome of every import the case runs in the approved
  // record file given, checked when the case ends.
  void RecordEveryImport(const QString &file) { importRecord.emplace(file); }
  void TearDown() override
  {
    if (importRecord && !IsSkipped())
      importRecord->Check();
    MdiBackendTest::TearDown();
  }

  QString project, group, model, afterStatus;
  std::optional<zorvtest::ApprovedRecord> importRecord;
  QStringList recordedAfterDialog;
};

}  // namespace shelltest
