#pragma once
// The import commands as a user runs them: a new project and group, empty
// BPMN models opened from the explorer, and the command's dialog reading a
// file and starting.
#include <QAction>
#include <QMap>
#include <QRect>
#include <QFileInfo>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "approvedrecords.h"
#include "comtobj.h"
#include "formexportxpdl.h"
#include "formimportmodel.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdibackend.h"
#include "mdiimportoutcome.h"
#include "testsupport.h"

namespace shelltest {

// One stored occurrence: its type and rectangle.
struct StoredPlace {
  int occ = 0;
  QRect place;
};

// One stored occurrence with its object's name (line breaks as blanks).
struct StoredRow {
  QString name;
  int occ = 0;
  QRect place;
};

inline std::string PlaceText(const QRect &r)
{
  return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

class MdiImportDialogTest : public MdiBackendTest {
 protected:
  TfrmModel &W() { return *M().CurrentModelWindow; }
  // The open window's element of that name; null when none.
  comTObj *ObjectNamed(const QString &name)
  {
    for (comTObj *o : W().Objects())
      if (o->cName == name)
        return o;
    return nullptr;
  }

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
    TfrmImportModel *ran = nullptr;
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
      ran = form;
      const int result = form->isVisible() && form->result() != QDialog::Accepted ? int(QDialog::Rejected)
                                                                                  : form->result();
      form->hide();
      return result;
    });
    const qsizetype firstBox = zorvtest::MessageLog().size();
    action->trigger();
    // The run's end is told after the command's lane arrangement.
    if (ran) {
      afterStatus = ran->StatusText();
      elementLanes = ran->Builder.Account.ElementLanes();
    }
    if (importRecord)
      importRecord->Add(
          QStringLiteral("import %1: %2").arg(importRecord->Forms() + 1).arg(QFileInfo(path).fileName()),
          MdiImportOutcome(afterStatus, recordedAfterDialog, StoredModelOutcome(M().qryAux2, model), firstBox,
                           elementLanes));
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

  // The open model's occurrences.
  std::vector<StoredRow> StoredRows()
  {
    std::vector<StoredRow> out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT O.Name, OC.ObjectOccType, OC.PositionX, OC.PositionY, OC.SizeX, OC.SizeY "
                            "FROM dbObjectOcc OC, dbObject O WHERE OC.ModelID = ? AND O.ObjectID = OC.ObjectID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      out.push_back({q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")), q.Field(1).toInt(),
                     QRect(q.Field(2).toInt(), q.Field(3).toInt(), q.Field(4).toInt(), q.Field(5).toInt())});
    q.Close();
    return out;
  }
  // The open model's connectors by the names at their ends ("A -> B", line
  // breaks as blanks), in the database's order.
  QStringList StoredLinks()
  {
    QStringList out;
    kAdoQuery &q = M().qryAux2;
    q.SetSql(QStringLiteral("SELECT A.Name, B.Name FROM dbConnectorOcc C, dbObjectOcc OA, dbObject A, dbObjectOcc "
                            "OB, dbObject B WHERE C.ModelID = ? AND OA.ObjectOccID = C.ObjectOccIDOrigin AND "
                            "A.ObjectID = OA.ObjectID AND OB.ObjectOccID = C.ObjectOccIDDestiny AND B.ObjectID = "
                            "OB.ObjectID"));
    q.SetBindValues({model});
    EXPECT_TRUE(q.Open());
    for (bool row = q.First(); row && !q.Eof(); row = q.Next())
      out << q.Field(0).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" ")) + QStringLiteral(" -> ") +
                 q.Field(1).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    q.Close();
    return out;
  }
  // The same by their object's name, each name once.
  QMap<QString, StoredPlace> StoredPlaces()
  {
    QMap<QString, StoredPlace> out;
    for (const StoredRow &r : StoredRows()) {
      EXPECT_FALSE(out.contains(r.name)) << r.name.toStdString();
      out.insert(r.name, {r.occ, r.place});
    }
    return out;
  }

  // Runs the command with the file at path: stored takes the model as the
  // dialog leaves it; told gathers every box shown.
  void ImportGathering(QAction *action, const QString &path, const std::function<void(TfrmImportModel &)> &ready,
                       QMap<QString, StoredPlace> &stored, QString &told)
  {
    zorvtest::MessageLog().clear();
    stored.clear();
    RunImport(action, path, ready, [&](TfrmImportModel &) { stored = StoredPlaces(); });
    told.clear();
    for (const MsgRequest &r : zorvtest::MessageLog())
      told += r.text + u'\n';
  }

  // Runs the main window's "Exportar" XPDL on the open model; its dialog
  // writes path and starts once ready has set it. The dialog's last status.
  QString ExportXpdl(const QString &path, const std::function<void(TfrmExportXPDL &)> &ready = {})
  {
    QString status;
    zorvtest::ScopedModalRunner runner([&](QDialog &d) {
      auto *form = qobject_cast<TfrmExportXPDL *>(&d);
      if (!form)
        return int(QDialog::Rejected);
      zorvtest::ShowForTest(*form);
      form->SetFileName(path);
      if (ready)
        ready(*form);
      form->actExecute->trigger();
      status = form->StatusText();
      form->hide();
      return form->result();
    });
    M().UpdateActionStates();
    M().actExportXpdl->trigger();
    return status;
  }

  QString project, group, model, afterStatus;
  std::optional<zorvtest::ApprovedRecord> importRecord;
  QStringList recordedAfterDialog;
  // Each element of the last run with the lane it lies in, as the
  // import's account read the model at its end.
  QStringList elementLanes;
};

}  // namespace shelltest
