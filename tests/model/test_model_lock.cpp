// The model lock: an editor claims the model; a model held by another
// editor, or one the user may not change, opens read-only and is never
// written by that window.
#include "modeltestsupport.h"

using namespace modeltest;

namespace {

// The tests freeze the clock here and build claim ages as offsets from it. The stamps they expect,
// such as "2026-05-04 10:01:00" after 60 seconds, are written out as text, so a new value here
// means changing those strings too.
const QDateTime kNow(QDate(2026, 5, 4), QTime(10, 0, 0));

// Fixture for one editor, "ana" in the stamps. It adds one occurrence at x 100 to the base
// fixture's model, so a layout write shows up as a changed PositionX and a claim as changed
// columns in dbModel.
class ModelLock : public ModelRepoTest {
 protected:
  void SetUp() override
  {
    ModelRepoTest::SetUp();
    // A skip or fatal failure in the base SetUp ends only that function, so it has to be tested
    // here before the repository is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // Tests move the clock forward or back, so every set-up puts it at kNow again.
    SetClockSource([] { return kNow; });
    occ = AddObject(modelId, 13, 100, 100, 64, 48);
  }
  // Writes the claim columns straight into the row, past the opener, so a test can plant a claim
  // of any user and any age.
  void HeldBy(const QString &user, const QDateTime &when)
  {
    Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 1, LastChangeUser = ?, LastChangeDate = ? WHERE ModelID = ?"),
         {user, when, modelId});
  }
  QString Stamp(const char *column)
  {
    const QVariant v = Value(QLatin1String(column), QStringLiteral("dbModel"), QStringLiteral("ModelID"), modelId);
    // A column may come back as a date or as plain text. Dates are formatted into the form the
    // expected strings use, and other values pass through unchanged.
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
    // Age of the planted claim at kNow. 30 and 121 lie on either side of the stale limit, while
    // the user's own claim is accepted at 5 seconds.
    int secondsAgo;
    bool editable;
  };
  const Case cases[] = {
      {"bruno", 30, false},   // another editor, fresh
      {"bruno", 121, true},   // another editor, stale
      {"ana", 5, true},       // this user's own claim (a restart)
  };
  for (const Case &c : cases) {
    // The claim is planted anew in each pass, because a successful open has put "ana" into the
    // row.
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
    // This window came from LoadModelWindow and the test deletes it itself. The windows opened
    // through OpenModel are ended by SaveAndCloseModel instead.
    delete w;
  }
}

TEST_P(ModelLock, ReadOnlyWindowWritesNothingAtOpenAutosaveOrClose)
{
  // Two separate reasons for a read-only window: another editor's fresh claim, then a missing
  // right with the flag cleared. The order matters, since right41 stays false after the second
  // pass and would hide the effect of the claim.
  for (bool heldByOther : {true, false}) {
    HeldBy(QStringLiteral("bruno"), kNow.addSecs(-10));
    if (!heldByOther) {
      Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId});
      host.right41 = false;
    }
    // The three columns joined as one text, "2026-05-04 09:59:50bruno1" in the first pass and
    // ending in 0 in the second. Any write to the claim changes it.
    const QString before = Stamp("LastChangeDate") + Stamp("LastChangeUser") + Stamp("FlagOpen");
    ASSERT_TRUE(opener->OpenModel(modelId, false));
    TfrmModel *w = opener->CurrentModelWindow();
    EXPECT_FALSE(w->Editable);
    comTObj *o = w->FindObjectByOccId(occ);
    // Gives the window a real unsaved move, so the tick and the close have something they could
    // write. The row must still hold 100 afterwards.
    o->Left += 50;
    w->MarkObjectMoved(*o);
    w->Modified = true;
    // A stamp written from here on would read 10:01:00, which differs from the 09:59:50 in the
    // snapshot.
    SetClockSource([] { return kNow.addSecs(60); });
    // The tick reports success, because a window that is already read-only has nothing to save.
    // False is what the tick returns when it finds the claim gone.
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
  // With true the save is put off, so Modified stays set, but the claim's date still moves on.
  // Without that refresh a long wait would let the claim grow stale under an active editor.
  EXPECT_TRUE(opener->AutosaveTick(true));
  EXPECT_TRUE(w->Modified);
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:01:00"));
  SetClockSource([] { return kNow.addSecs(120); });
  EXPECT_TRUE(opener->AutosaveTick(false));
  EXPECT_FALSE(w->Modified);
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:02:00"));
}

// A second program on the same repository: its own connection and user.
class TwoPrograms : public ModelLock {
 protected:
  void SetUp() override
  {
    ModelLock::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    kAdoConnectionParams p = defaultrepo::SqliteParams(repo->Path);
    // The parameters for MariaDB replace the SQLite ones, built from the same repo->Path, so both
    // connections reach one repository.
    if (!Sqlite())
      ASSERT_TRUE(defaultrepo::MariaDbParams(repo->Path, p));
    QString error;
    ASSERT_TRUE(other.Open(p, &error)) << error.toStdString();
  }
  // The query runs on the second connection, so it is closed first, and both are closed before the
  // base fixture is torn down.
  void TearDown() override
  {
    otherQuery.Close();
    other.Close();
    ModelLock::TearDown();
  }
  // Runs a statement as the other program. The tests compare the result with the number of rows
  // they expect to change.
  int OtherExec(const QString &sql, const QVariantList &values = {})
  {
    return SqlExecute(otherQuery, sql, values);
  }
  // The editor's window with one object moved and not yet saved.
  TfrmModel *OpenAndMove()
  {
    // Checks here are EXPECT, since a fatal assertion cannot be used in a function that returns a
    // value. Callers must test the returned window for null.
    EXPECT_TRUE(opener->OpenModel(modelId, true));
    TfrmModel *w = opener->CurrentModelWindow();
    if (!w)
      return nullptr;
    // At 100 % and without scrolling, control pixels equal model units, so the 40 added to Left
    // must be saved as 100 + 40 = 140.
    w->ApplyZoom(100);
    w->ScrollTo(0, 0);
    EXPECT_TRUE(w->Editable);
    comTObj *o = w->FindObjectByOccId(occ);
    o->Left += 40;
    w->MarkObjectMoved(*o);
    w->Modified = true;
    zorvtest::MessageLog().clear();
    return w;
  }
  int PositionX()
  {
    return Value(QStringLiteral("PositionX"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), occ)
        .toInt();
  }
  // The window after a lost claim: read-only, its marks kept, the message shown.
  void ExpectLost(TfrmModel *w, const char *messagePart)
  {
    EXPECT_FALSE(w->Editable);
    EXPECT_FALSE(opener->CurrentModelEditable());
    EXPECT_TRUE(w->Modified);
    EXPECT_TRUE(w->FindObjectByOccId(occ)->cPositionChanged);
    // Fatal on purpose: last() must not be called on an empty log.
    ASSERT_FALSE(zorvtest::MessageLog().isEmpty());
    EXPECT_TRUE(zorvtest::MessageLog().last().text.contains(QString::fromUtf8(messagePart)))
        << zorvtest::MessageLog().last().text.toStdString();
  }

  // Declared before otherQuery, which is built with its address. Members are destroyed in reverse
  // order, so the query also goes first.
  kAdoConnection other{QStringLiteral("lock-other-program")};
  kAdoQuery otherQuery{&other};
};

TEST_P(TwoPrograms, AHeldClaimSavesAndRefreshesItsStamp)
{
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  SetClockSource([] { return kNow.addSecs(30); });
  ASSERT_TRUE(w->SaveLayout());
  EXPECT_EQ(PositionX(), 140);
  EXPECT_EQ(Stamp("FlagOpen") + Stamp("LastChangeUser"), QStringLiteral("1ana"));
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:00:30"));
  // A clock that jumps back keeps the claim: the stamp follows it.
  SetClockSource([] { return kNow.addSecs(-3600); });
  EXPECT_TRUE(opener->AutosaveTick(false));
  EXPECT_TRUE(w->Editable);
  // One hour before kNow and earlier than the 10:00:30 already stored. The refresh depends on who
  // holds the claim, not on the date growing.
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 09:00:00"));
}

TEST_P(TwoPrograms, AStaleClaimTakenOverLeavesTheFirstEditorWritingNothing)
{
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  // The editor's program sleeps past the stale limit; another user opens
  // the model and saves a move of the same object.
  const QDateTime later = kNow.addSecs(kModelOpener::kStaleLockSeconds + 80);
  // Succeeds because the first editor's stamp is 80 seconds past the limit by then.
  ASSERT_TRUE(kModelOpener::ClaimModelLock(otherQuery, modelId, QStringLiteral("bruno"), QStringLiteral("pc-bruno"),
                                           later));
  // 777 differs from both the original 100 and the unsaved 140, so the later checks show whose
  // position is in the row.
  ASSERT_EQ(OtherExec(QStringLiteral("UPDATE dbObjectOcc SET PositionX = 777 WHERE ObjectOccID = ?"), {occ}), 1);
  SetClockSource([later] { return later.addSecs(5); });
  // The first editor wakes up: his save is refused as a whole.
  EXPECT_FALSE(w->SaveLayout());
  ExpectLost(w, "passou a ser editado por bruno");
  EXPECT_EQ(PositionX(), 777);
  // Nothing more of his is written: not by the tick, nor by the close.
  EXPECT_TRUE(opener->AutosaveTick(false));
  ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  EXPECT_EQ(PositionX(), 777);
  // The flag is still 1: closing the window that lost the claim must not release the new holder's.
  EXPECT_EQ(Stamp("FlagOpen") + Stamp("LastChangeUser"), QStringLiteral("1bruno"));
}

TEST_P(TwoPrograms, AReleasedClaimIsNoticedAtTheNextTick)
{
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  // "Desbloquear modelo" on the other program clears the flag.
  ASSERT_EQ(OtherExec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId}), 1);
  SetClockSource([] { return kNow.addSecs(60); });
  // A tick whose save waits still checks the claim, and reports the loss by returning false.
  EXPECT_FALSE(opener->AutosaveTick(true));
  ExpectLost(w, "foi desbloqueado");
  EXPECT_EQ(PositionX(), 100);
  EXPECT_EQ(Stamp("FlagOpen"), QStringLiteral("0"));
  EXPECT_EQ(Stamp("LastChangeDate"), QStringLiteral("2026-05-04 10:00:00"));
  // The other user can now claim it, and the first window never takes it back.
  ASSERT_TRUE(kModelOpener::ClaimModelLock(otherQuery, modelId, QStringLiteral("bruno"), QStringLiteral("pc-bruno"),
                                           kNow.addSecs(61)));
  // The first call that finds the claim gone fails. Later saves of the window, now read-only,
  // return true and write nothing.
  EXPECT_TRUE(w->SaveLayout());
  ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  EXPECT_EQ(Stamp("FlagOpen") + Stamp("LastChangeUser"), QStringLiteral("1bruno"));
  EXPECT_EQ(PositionX(), 100);
}

TEST_P(TwoPrograms, AModelDeletedWhileOpenTurnsTheWindowReadOnly)
{
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  ASSERT_GE(OtherExec(QStringLiteral("DELETE FROM dbObjectOcc WHERE ModelID = ?"), {modelId}), 1);
  ASSERT_EQ(OtherExec(QStringLiteral("DELETE FROM dbModel WHERE ModelID = ?"), {modelId}), 1);
  EXPECT_FALSE(w->SaveLayout());
  ExpectLost(w, "foi apagado por outro");
  ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
  EXPECT_EQ(opener->CurrentModelWindow(), nullptr);
}

TEST_P(TwoPrograms, ALostConnectionFailsTheSaveAndKeepsTheMarks)
{
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  // No transaction can begin: nothing is run outside one.
  QSqlDatabase db = repo->connection.Database();
  // Copies of a QSqlDatabase share one connection, so closing this one cuts off the program under
  // test.
  db.close();
  EXPECT_FALSE(w->SaveLayout());
  EXPECT_TRUE(w->Modified);
  EXPECT_TRUE(w->FindObjectByOccId(occ)->cPositionChanged);
  EXPECT_TRUE(host.Said(QStringLiteral("Falha ao salvar o modelo")));
  ASSERT_TRUE(db.open());
  // A reopened MariaDB session has lost its session settings, so they are applied again. For the
  // other driver the list is empty.
  for (const QString &statement : repo->connection.Database().driverName() == QLatin1String("QMYSQL")
                                      ? MariaDbSessionStatements()
                                      : QStringList())
    QSqlQuery(db).exec(statement);
  EXPECT_EQ(PositionX(), 100);
  EXPECT_TRUE(w->SaveLayout());
  EXPECT_EQ(PositionX(), 140);
}

TEST_P(TwoPrograms, EveryWritingCommandChecksTheClaimFirstAndWritesNothingWithoutIt)
{
  // Two more occurrences to connect and to delete.
  const QString second = AddObject(modelId, 13, 300, 100, 64, 48);
  // Row counts of the four tables, read over the other connection. The condition 1 = 1 matches
  // every row, so an insert or delete in any model shows.
  const auto counts = [&] {
    QStringList out;
    for (const char *t : {"dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"})
      out << QString::number(SqlCountRows(otherQuery, QLatin1String(t), {QStringLiteral("1 = ?"), {1}}));
    return out.join(u',');
  };
  struct Loss {
    const char *name, *told;
    std::function<void()> happen;
  };
  const QDateTime later = kNow.addSecs(kModelOpener::kStaleLockSeconds + 80);
  const Loss losses[] = {
      {"takeover", "passou a ser editado por bruno",
       [&] {
         ASSERT_TRUE(kModelOpener::ClaimModelLock(otherQuery, modelId, QStringLiteral("bruno"),
                                                  QStringLiteral("pc-bruno"), later));
       }},
      {"unlock", "foi desbloqueado",
       [&] { ASSERT_EQ(OtherExec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId}), 1); }},
  };
  struct Command {
    const char *name;
    std::function<bool(TfrmModel &)> run;  // true when it reported writing
  };
  // Del stays last: in the final loop, where the commands do write, it removes the occurrence that
  // the connector command needs.
  const Command commands[] = {
      {"new object",
       [](TfrmModel &w) { return w.CreateObject(13, 13, QPoint(500, 300), QStringLiteral("Novo"), {}, {}, 0, 0, 0,
                                                TfrmModel::kTypeColor, 0) != nullptr; }},
      {"new occurrence",
       [&](TfrmModel &w) {
         return w.CreateOccurrence(ObjectIdOf(occ), 13, QPoint(500, 300), 0, 0, 0, TfrmModel::kTypeColor, 0) != nullptr;
       }},
      {"connector",
       [&](TfrmModel &w) {
         return w.CreateConnector(w.FindObjectByOccId(occ), eDockRightMiddle, w.FindObjectByOccId(second),
                                  eDockLeftMiddle, 1, QString(), 50, ePathTypeSimple, false, 0) != nullptr;
       }},
      {"Del",
       [&](TfrmModel &w) {
         w.FindObjectByOccId(second)->FSetcSelected(true);
         w.actObjDeleteOccExecute();
         return w.FindObjectByOccId(second) == nullptr;
       }},
  };
  for (const Loss &loss : losses) {
    for (const Command &command : commands) {
      SCOPED_TRACE(std::string(loss.name) + " / " + command.name);
      Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId});
      SetClockSource([] { return kNow; });
      TfrmModel *w = OpenAndMove();
      ASSERT_TRUE(w);
      // Counted after opening and before the loss, so that a difference can only come from the
      // command.
      const QString before = counts();
      loss.happen();
      // Three seconds after the takeover the new claim is fresh, so the first window cannot win it
      // back as stale.
      SetClockSource([later] { return later.addSecs(3); });
      zorvtest::MessageLog().clear();
      EXPECT_FALSE(command.run(*w));
      EXPECT_EQ(counts(), before);
      ExpectLost(w, loss.told);
      ASSERT_TRUE(opener->SaveAndCloseModel(w, true));
    }
  }
  // A held claim lets every command write.
  Exec(QStringLiteral("UPDATE dbModel SET FlagOpen = 0 WHERE ModelID = ?"), {modelId});
  SetClockSource([] { return kNow; });
  TfrmModel *w = OpenAndMove();
  ASSERT_TRUE(w);
  for (const Command &command : commands) {
    SCOPED_TRACE(command.name);
    const QString before = counts();
    EXPECT_TRUE(command.run(*w));
    EXPECT_NE(counts(), before);
    EXPECT_TRUE(w->Editable);
  }
}

// Test suites are instantiated by fixture name. Deriving from ModelLock does not bring its tests
// along, so each suite needs its own line.
INSTANTIATE_TEST_SUITE_P(Repos, TwoPrograms,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

INSTANTIATE_TEST_SUITE_P(Repos, ModelLock,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
