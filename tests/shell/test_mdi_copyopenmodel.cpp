/*
 * Checks what happens to unsaved changes when an open model is copied to another project, once
 * with a save that works and once with one the database refuses. Each test creates the target
 * project first and the source second, and has to keep the target's id before the second
 * AddProject replaces the fixture's project. It then moves the object on the canvas, runs the
 * merge form and reads both projects back by SQL.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "comtobj.h"
#include "formmdi.h"
#include "formmerge.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdimodelfixture.h"

// A model open in the program and copied into another project by a drop:
// the copy takes what its window shows.

namespace {

class MdiCopyOpenModel : public shelltest::MdiModelFixture {
 protected:
  // Each row becomes one string with its fields joined by a bar, so whole results compare with ==
  // and a test can look at the last columns with endsWith.
  QStringList Rows(const QString &sql, const QVariantList &values)
  {
    QStringList out;
    kAdoQuery &q = M().qryMain;
    EXPECT_TRUE(SqlOpenQuery(q, sql, values)) << q.LastError().toStdString();
    for (; !q.Eof(); q.Next()) {
      QStringList row;
      for (int i = 0; i < q.FieldCount(); ++i)
        row << q.Field(i).toString();
      out << row.join(u'|');
    }
    q.Close();
    return out;
  }
  // The model's occurrence positions and its view settings, in a project.
  QStringList Model(const QString &projectId)
  {
    // The two positions must stay the last columns, since the tests match the end of the row
    // against "|x|y". The join gives one row per occurrence, so a project without any yields an
    // empty list.
    return Rows(QStringLiteral("SELECT m.Name, m.Bench1Value, m.Bench2Value, m.Bench3Value, m.FreeValue01, "
                               "m.FreeValue02, s.PositionX, s.PositionY FROM dbModel m, dbGroup g, dbObjectOcc s "
                               "WHERE g.GroupID = m.GroupID AND s.ModelID = m.ModelID AND g.DatabaseID = ?"),
                {projectId});
  }
  bool Copy(const QString &target)
  {
    TfrmMerge &form = M().MergeForm();
    form.PrepareCopyModel(model, target);
    form.show();
    // The form is run by its key. sendEvent delivers at once and returns after the handler, so the
    // result can be read right away.
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&form, &f2);
    EXPECT_FALSE(form.isVisible());
    return form.Succeeded;
  }
};

TEST_F(MdiCopyOpenModel, TheCopyHoldsWhatTheWindowShowsAndNoLaterCloseWritesTheSourceAlone)
{
  AddProject(QStringLiteral("Destino"), QStringLiteral("Grupo D"));
  const QString target = project;
  AddProject(QStringLiteral("Origem"), QStringLiteral("Grupo O"));
  model = AddModelRow(QStringLiteral("Modelo"));
  const QString occ = AddObject(13, 96, 96, QStringLiteral("Evento"));
  OpenThroughExplorer();
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  comTObj *object = window->FindObjectByOccId(occ);
  ASSERT_TRUE(object);
  // Moved on screen, not saved; the view scrolled.
  object->Left = object->Left + 160;
  // Marks the window as having unsaved changes, since the object was moved by assignment and not
  // by a command.
  window->Modified = true;
  // Taken before the copy, which closes the window, and in model units so that it can be compared
  // with the stored columns.
  const QPoint shown = window->ObjectModelPosition(*object);
  const QStringList stored = Model(project);
  ASSERT_EQ(stored.size(), 1);
  // Makes sure the row still holds the old place. Otherwise the match after the copy would not
  // show that anything had been saved.
  ASSERT_FALSE(stored[0].endsWith(QStringLiteral("|%1|%2").arg(shown.x()).arg(shown.y())));

  ASSERT_TRUE(Copy(target)) << M().MergeForm().FailureText().toStdString();
  // Saved and closed before the copy was written: source and copy agree,
  // and hold the position the window showed.
  EXPECT_FALSE(M().CurrentModelWindow);
  const QStringList source = Model(project);
  ASSERT_EQ(source.size(), 1);
  EXPECT_TRUE(source[0].endsWith(QStringLiteral("|%1|%2").arg(shown.x()).arg(shown.y()))) << source[0].toStdString();
  // Compares the whole row, so the name and the view settings must agree as well as the position.
  EXPECT_EQ(Model(target), source);
}

TEST_F(MdiCopyOpenModel, AnOpenModelThatCannotBeSavedIsNotCopied)
{
  AddProject(QStringLiteral("Destino"), QStringLiteral("Grupo D"));
  const QString target = project;
  AddProject(QStringLiteral("Origem"), QStringLiteral("Grupo O"));
  model = AddModelRow(QStringLiteral("Modelo"));
  const QString occ = AddObject(13, 96, 96, QStringLiteral("Evento"));
  OpenThroughExplorer();
  TfrmModel *window = M().CurrentModelWindow;
  ASSERT_TRUE(window);
  comTObj *object = window->FindObjectByOccId(occ);
  ASSERT_TRUE(object);
  object->Left = object->Left + 160;
  window->Modified = true;
  // The save is refused by the database.
  ASSERT_GE(SqlExecute(M().qryMain, QStringLiteral("CREATE TRIGGER zorv_refuse_save BEFORE UPDATE ON dbObjectOcc "
                                                   "BEGIN SELECT RAISE(ABORT, 'refused'); END")),
            0);
  EXPECT_FALSE(Copy(target));
  EXPECT_TRUE(M().MergeForm().FailureText().contains(QString::fromUtf8("não pôde ser salvo")))
      << M().MergeForm().FailureText().toStdString();
  EXPECT_TRUE(M().MergeForm().FailureText().contains(QStringLiteral("Nada foi copiado")));
  // The window keeps the change; nothing arrived.
  EXPECT_TRUE(M().CurrentModelWindow);
  EXPECT_TRUE(Model(target).isEmpty());
  // Dropped again so that later updates of the table go through.
  ASSERT_GE(SqlExecute(M().qryMain, QStringLiteral("DROP TRIGGER zorv_refuse_save")), 0);
}

}  // namespace
