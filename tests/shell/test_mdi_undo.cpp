// Commands refused after their undo step opened (a limit of the model, a
// rule of the engine, a refusal of the database, a claim taken by another
// user, a dialog closed without a change) leave the undo history as they
// found it, on SQLite and MariaDB: Undo and Redo after them bring back what
// they brought back before, rows and all.
#include <QAction>
#include <QDialog>
#include <QMap>

#include "comtcxn.h"
#include "comtobj.h"
#include "explorerpanel.h"
#include "formeditobject.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "mdibackend.h"
#include "mdimodelfixture.h"
#include "newrows.h"

using namespace shelltest;

namespace {

class MdiUndoTest : public MdiBackendTest {
 protected:
  void SetUp() override
  {
    StartOn(QStringLiteral("zorv_mdi_undo"));
    if (IsSkipped() || HasFatalFailure())
      return;
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    ASSERT_TRUE(M().CreateEmptyProject(QStringLiteral("Pedidos"), QStringLiteral("Vendas")));
    project = Panel().Explorer().DatabaseID;
    group = SqlSelectValue(M().qryAux2, QStringLiteral("GroupID"), QStringLiteral("dbGroup"),
                           {QStringLiteral("DatabaseID = ? AND Name = 'Vendas'"), {project}});
  }

  // A new model of four events in a staircase near the far corner of the
  // canvas, joined in a chain: spaced in either direction they would leave
  // the model. Opened from its explorer node, claimed by this user, with
  // every row as the window holds it.
  void OpenNewModel(const QString &title)
  {
    zorvtest::ScopedMsgAnswers quiet([](const MsgRequest &) { return 1; });
    QString name = title;
    model = CreateModelRow(M().qryMain, project, group, name, QString(), 233,
                           {QStringLiteral("duruv"), QStringLiteral("pc")});
    ASSERT_NE(model, QStringLiteral("0"));
    QStringList occs;
    for (int i = 0; i < 4; ++i)
      occs << AddEvent(QStringLiteral("Evento %1").arg(i + 1), 31500 + 40 * i, 31480 + 45 * i);
    for (int i = 0; i + 1 < occs.size(); ++i)
      AddConnector(occs[i], occs[i + 1]);
    first = occs.front();
    ASSERT_TRUE(Panel().ReloadProjectContents(Panel().Explorer().FindNodeById(project)));
    ASSERT_TRUE(Panel().SelectExplorerNodeById(model, true));
    ASSERT_EQ(M().OpenModelID(), model);
    ASSERT_TRUE(M().CurrentModelWindow);
    ASSERT_TRUE(W().Editable);
    ASSERT_EQ(M().UndoStack.GetCount(), 0);
    for (comTObj *o : W().Objects())
      W().MarkObjectMoved(*o);
    W().Modified = true;
    ASSERT_TRUE(W().SaveLayout());
  }

  TfrmModel &W() { return *M().CurrentModelWindow; }
  QString AddEvent(const QString &eventName, int x, int y)
  {
    const QString obj = NewId("O"), occ = NewId("S");
    EXPECT_TRUE(DbCreateObjectRow(M().qryMain, obj, group, eventName, 13, QString(), QString(), M().ChangeUserName,
                                  M().ComputerName, 0));
    EXPECT_TRUE(DbCreateObjectOccRow(M().qryMain, occ, 13, obj, model, x, y, 192, 112, 0, -1, -1, -1,
                                     M().ChangeUserName, M().ComputerName, 0, 0));
    objectOf.insert(occ, obj);
    return occ;
  }
  void AddConnector(const QString &from, const QString &to)
  {
    const QString cxn = NewId("C"), occ = NewId("D");
    EXPECT_TRUE(DbCreateConnectorRow(M().qryMain, cxn, group, QString(), 51, objectOf.value(from),
                                     objectOf.value(to), M().ChangeUserName, M().ComputerName));
    EXPECT_TRUE(DbCreateConnectorOccRow(M().qryMain, occ, cxn, model, from, to, 50, 7, 4));
  }
  // Runs the command as its ribbon button does.
  void Run(QAction *action)
  {
    M().UpdateActionStates();
    ASSERT_TRUE(action->isEnabled()) << action->objectName().toStdString();
    action->trigger();
  }
  // The model's stored occurrences and connectors after a save, one line
  // each: places, sizes, docks, breaks and route points.
  std::string Rows()
  {
    if (W().Editable)
      EXPECT_TRUE(W().SaveLayout());
    QStringList out;
    kAdoQuery &q = M().qryAux2;
    const std::pair<const char *, const char *> tables[] = {
        {"SELECT ObjectOccID, PositionX, PositionY, SizeX, SizeY FROM dbObjectOcc WHERE ModelID = ?", "O"},
        {"SELECT ConnectorOccID, DockOrigin, DockDestiny, BreakX, BreakY, QuantPoints, Point1X, Point1Y, Point2X, "
         "Point2Y, Point3X, Point3Y, Point4X, Point4Y, Point5X, Point5Y, Point6X, Point6Y FROM dbConnectorOcc "
         "WHERE ModelID = ?",
         "C"}};
    for (const auto &[sql, kind] : tables) {
      q.SetSql(QLatin1String(sql));
      q.SetBindValues({model});
      EXPECT_TRUE(q.Open());
      for (bool row = q.First(); row && !q.Eof(); row = q.Next()) {
        QString line = QLatin1String(kind);
        for (int f = 0; f < q.FieldCount(); ++f)
          line += u' ' + (q.Field(f).isNull() ? QStringLiteral("-") : q.Field(f).toString());
        out << line;
      }
      q.Close();
    }
    out.sort();
    return out.join(u'\n').toStdString();
  }
  // Where the undo history stands: its slots, the current one, what undo
  // and redo may do, and what each slot holds.
  std::string History()
  {
    const kClassUndoStack &s = M().UndoStack;
    QStringList out{QStringLiteral("%1 slots, at %2, undo %3, redo %4")
                        .arg(s.GetCount())
                        .arg(s.GetCurrent())
                        .arg(s.CanUndo())
                        .arg(s.CanRedo())};
    for (int i = 0; i < s.GetCount(); ++i) {
      QString slot = s.Slot(i).Description;
      for (const kZorvUndoObj &o : s.Slot(i).Objects)
        slot += QStringLiteral(" %1,%2").arg(o.ModelLeft).arg(o.ModelTop);
      out << slot;
    }
    return out.join(u'\n').toStdString();
  }

  QString project, group, model, first;
  QHash<QString, QString> objectOf;
};

INSTANTIATE_TEST_SUITE_P(Backends, MdiUndoTest, testing::Values(MdiBackend::Sqlite, MdiBackend::MariaDb),
                         MdiBackendName);

// After "Alinhar à esquerda", "Alinhar topo" and an undo of the latter, each
// refused command leaves the history where it was: Undo then brings back
// the model as it was first, and Redo the two alignments in turn; the rows
// follow each step. Before, the refused command's own snapshot came after
// the undone states, so Undo brought "Alinhar topo" back.
TEST_P(MdiUndoTest, ARefusedCommandLeavesTheUndoHistoryAsItFoundIt)
{
  const QString deleteTrigger = QStringLiteral("refuse_occ_delete");
  struct Refused {
    const char *name;
    std::function<void()> run;
    const char *told;  // a part of the box the user reads; empty: none
    bool readOnlyAfter;
  };
  const Refused cases[] = {
      {"Espaçar horizontalmente", [&] { Run(M().actToolsSpaceHorizontally); }, "Limite do Modelo ultrapassado",
       false},
      {"Espaçar verticalmente", [&] { Run(M().actToolsSpaceVertically); }, "Limite do Modelo ultrapassado", false},
      // Events only: the flip finds no activity to turn them around.
      {"Inverter horizontalmente", [&] { Run(M().actAdjustFlipHorizontal); }, "Favor selecionar pelo menos um objeto", false},
      {"Excluir recusado pelo banco",
       [&] {
         const QString sql =
             GetParam() == MdiBackend::MariaDb
                 ? QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON dbObjectOcc FOR EACH ROW "
                                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                 : QStringLiteral("CREATE TRIGGER %1 BEFORE DELETE ON dbObjectOcc BEGIN SELECT RAISE(ABORT, "
                                  "'refused'); END");
         ASSERT_GE(SqlExecute(M().qryAux1, sql.arg(deleteTrigger), {}), 0);
         Run(M().actEditClear);
         ASSERT_GE(SqlExecute(M().qryAux1, QStringLiteral("DROP TRIGGER %1").arg(deleteTrigger), {}), 0);
       },
       "Não foi possível apagar", false},
      {"Excluir com o modelo tomado por outro usuário",
       [&] {
         ASSERT_EQ(SqlExecute(M().qryAux2,
                              QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = 'bruno', "
                                             "LastChangeMachine = 'pc-bruno' WHERE ModelID = ?"),
                              {model}),
                   1);
         Run(M().actEditClear);
       },
       "passou a ser editado por bruno", true},
      {"Propriedades fechadas sem gravar",
       [&] {
         zorvtest::ScopedModalRunner close([](QDialog &d) {
           auto *dialog = qobject_cast<TfrmEditObject *>(&d);
           if (dialog)
             dialog->actCloseExecute();
           return dialog ? dialog->result() : int(QDialog::Rejected);
         });
         W().CurrentObject = W().FindObjectByOccId(first);
         W().actObjEditPropertiesExecute();
       },
       "", false},
  };
  for (const Refused &c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NO_FATAL_FAILURE(OpenNewModel(QString::fromUtf8(c.name)));
    const std::string original = Rows();
    Run(M().actEditSelectAll);
    Run(M().actToolsAlignLeft);
    const std::string left = Rows();
    ASSERT_NE(left, original);
    Run(M().actToolsAlignTop);
    const std::string leftAndTop = Rows();
    ASSERT_NE(leftAndTop, left);
    Run(M().actEditUndo);
    ASSERT_EQ(Rows(), left);
    const std::string history = History();
    ASSERT_TRUE(M().UndoStack.CanRedo());
    // The undo brought the selection back with the places.
    for (const comTObj *o : W().Objects())
      ASSERT_TRUE(o->cSelected);

    zorvtest::MessageLog().clear();
    ASSERT_NO_FATAL_FAILURE(c.run());
    if (*c.told) {
      ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
      EXPECT_TRUE(zorvtest::MessageLog().back().text.contains(QString::fromUtf8(c.told)))
          << zorvtest::MessageLog().back().text.toStdString();
    }
    EXPECT_EQ(Rows(), left);
    EXPECT_EQ(History(), history);
    if (c.readOnlyAfter) {
      EXPECT_FALSE(W().Editable);
      continue;
    }
    // Undo goes back past the first alignment, redo walks forward again.
    Run(M().actEditUndo);
    EXPECT_EQ(Rows(), original);
    Run(M().actEditRedo);
    EXPECT_EQ(Rows(), left);
    Run(M().actEditRedo);
    EXPECT_EQ(Rows(), leftAndTop);
  }
}

}  // namespace
