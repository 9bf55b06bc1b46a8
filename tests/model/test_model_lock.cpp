// The model lock: an editor claims the model; a model held by another
// editor, or one the user may not change, opens read-only and is never
// written by that window.
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));

class ModelLock : public ModelRepoTest {
 protected:
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    SetClockSource([] { return kNow; });
    occ = AddObject(modelId, 13, 100, 100, 64, 48);
  }
  void HeldBy(const QString &user, const QDateTime &when)
  {
    Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeDate = ? WHERE ModelID = ?"),
         {user, when, modelId});
  }
  QString Stamp(const char *column)
  {
    const QVariant v = Value(QLatin1String(column), QStringLiteral("dbModel"), QStringLiteral("ModelID"), modelId);
    return v.typeId() == QMetaType::QDateTime ? v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))
                                              : v.toString();
  }
  QString occ;
};

TEST_P(ModelLock, OpeningClaimsAFreeModelAndClosingReleasesIt)
{
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  EXPECT_TRUE(opener->CurrentModelEditable());
  EXPECT_EQ(Stamp("FlagOpen"), QStringLiteral("1"));
  EXPECT_EQ(Stamp("LastChangeUser"), QStringLiteral("ana"));
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:00:00"));
  // Saves keep the claim; the close clears it.
  TfrmModel *w = opener->CurrentModelWindow();
  w->Modified = true;
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(Stamp("FlagOpen"), QStringLiteral("1"));
  ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  EXPECT_EQ(Stamp("FlagOpen"), QStringLiteral("0"));
}

TEST_P(ModelLock, WhoMayClaim)
{
  struct Case {
    const char *holder;
    int secondsAgo;
    bool editable;
  };
  const Case cases[] = {
      {"bruno", 30, false},   // another editor, fresh
      {"bruno", 121, true},   // another editor, stale
      {"ana", 5, true},       // this user's own claim (a restart)
  };
  for (const Case &c : cases) {
    HeldBy(QLatin1String(c.holder), kNow.addSecs(-c.secondsAgo));
    zorvtest::MessageLog().clear();
    TfrmModel *w = opener->LoadModelWindow(modelId, true);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Editable, c.editable) << c.holder << " " << c.secondsAgo;
    if (!c.editable) {
      ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
      EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QStringLiteral("editado por bruno")));
      EXPECT_EQ(Stamp("LastChangeUser"), QLatin1String(c.holder));
    } else {
      EXPECT_EQ(Stamp("LastChangeUser"), QStringLiteral("ana"));
    }
    delete w;
  }
}

TEST_P(ModelLock, ReadOnlyWindowWritesNothingAtOpenAutosaveOrClose)
{
  for (bool heldByOther : {true, false}) {
    HeldBy(QStringLiteral("bruno"), kNow.addSecs(-10));
    if (!heldByOther) {
      Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId});
      host.right41 = false;
    }
    const QString before = Stamp("LastChangeDate") + Stamp("LastChangeUser") + Stamp("FlagOpen");
    ASSERT_TRUE(opener->OpenModel(modelId, false));
    TfrmModel *w = opener->CurrentModelWindow();
    EXPECT_FALSE(w->Editable);
    comTObj *o = w->FindObjectByOccId(occ);
    o->Left += 50;
    w->MarkObjectMoved(*o);
    w->Modified = true;
    SetClockSource([] { return kNow.addSecs(60); });
    EXPECT_TRUE(opener->AutosaveTick(false));
    ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
    EXPECT_EQ(Stamp("LastChangeDate") + Stamp("LastChangeUser") + Stamp("FlagOpen"), before);
    EXPECT_EQ(Value(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), occ)
                  .toInt(),
              100);
    SetClockSource([] { return kNow; });
  }
}

TEST_P(ModelLock, AutosaveRefreshesTheClaimAlsoWhenTheSaveWaits)
{
  ASSERT_TRUE(opener->OpenModel(modelId, true));
  TfrmModel *w = opener->CurrentModelWindow();
  w->Modified = true;
  SetClockSource([] { return kNow.addSecs(60); });
  EXPECT_TRUE(opener->AutosaveTick(true));
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:01:00"));
  SetClockSource([] { return kNow.addSecs(120); });
  EXPECT_TRUE(opener->AutosaveTick(false));
  EXPECT_FALSE(w->Modified);
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:02:00"));
}

INSTANTIATE_TEST_SUITE_P(Repos, ModelLock,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
