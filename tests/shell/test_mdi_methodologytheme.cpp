// The main window around the methodology editor's colour themes: the open
// model is opened again in the new colours, and the side bars are re-tinted
// once the editor closes.
#include <gtest/gtest.h>

#include <QAction>
#include <QPointer>

#include "formmdi.h"
#include "formmethodobject.h"
#include "formmodel.h"
#include "kdbmidas_functions.h"
#include "mdimodelfixture.h"
#include "testsupport.h"
#include "zodov_functions_colors.h"

using namespace shelltest;

namespace {

class MdiMethodologyThemeTest : public MdiModelFixture {};

TEST_F(MdiMethodologyThemeTest, AThemeReopensTheOpenModelInItsNewColours)
{
  AddProject(QStringLiteral("Cores"), QStringLiteral("Grupo"));
  model = AddModelRow(QStringLiteral("Modelo"), 10);
  const QString occ = AddObject(10, 64, 64, QStringLiteral("Processo"));
  OpenThroughExplorer();
  ASSERT_EQ(M().OpenModelID(), model);
  const QPointer<TfrmModel> before = M().CurrentModelWindow;
  bool applied = false;
  zorvtest::ScopedModalRunner runner([&](QDialog &dialog) {
    auto *form = qobject_cast<TfrmMethodObject *>(&dialog);
    if (!form)
      return int(QDialog::Rejected);
    form->FormShow();
    form->actApplyTheme_Mono_GoldExecute();
    applied = form->ThemeApplied;
    return int(QDialog::Rejected);
  });
  M().actMzorvMethodology->trigger();
  ASSERT_TRUE(applied);
  // A new window on the same model, and the occurrence in the gold colour.
  EXPECT_EQ(M().OpenModelID(), model);
  EXPECT_TRUE(M().CurrentModelWindow);
  EXPECT_NE(M().CurrentModelWindow.data(), before.data());
  EXPECT_EQ(SqlSelectValue(M().qryMain, QStringLiteral("Color"), QStringLiteral("dbObjectOcc"),
                           {QStringLiteral("ObjectOccID = ?"), {occ}})
                .toInt(),
            ColorFromRgb(236, 214, 136));
}

}  // namespace
