// The internal maintenance tools on SQLite and MariaDB: the repository-wide
// repairs, the model and object repairs, the methodology buttons and the
// layout steps of the imported BPMN adjustment, through a host that stands
// for the main window.
#include <QDateTime>
#include <QSet>

#include "../editing/testmodelwindow.h"
#include "kclasssmartmodel.h"
#include "repositoryschema.h"
#include "projecttoolsfixture.h"
#include "vaskbpmnadjust.h"
#include "vasktools.h"
#include "vasktoolshost.h"

using projecttoolstest::ProjectToolsTest;
using repotest::Backend;

namespace {

// Tests seed rows through the fixture helpers, call a click handler or a static repair, then check
// rows, window objects, message boxes or the host's event list. VaskToolsTest wires this up in
// SetUp: the host over the fixture's connection, the tools over the host, and a message hook that
// fills "said" and answers yes/no questions from "yes". The host turns requests into short strings
// in "events", so their order can be compared as well as their presence. VaskModelTest adds M1 as
// the open model, whose rows Base() must write first. Failure tests take a Snapshot, let a trigger
// refuse one kind of statement and expect the same Snapshot afterwards.
class FakeVaskHost : public kVaskToolsHost {
 public:
  // Four separate query objects share one connection: a tool can keep one result open while it
  // works with another query, and all of them see the same uncommitted rows.
  explicit FakeVaskHost(kAdoConnection &connection)
      : main(&connection), aux(&connection), exclusive(&connection), method(&connection)
  {
  }
  bool IsAdministrator() override { return administrator; }
  kAdoQuery &MainQuery() override { return main; }
  kAdoQuery &AuxQuery() override { return aux; }
  kAdoQuery &ExclusiveQuery() override { return exclusive; }
  kAdoQuery &MethodQuery() override { return method; }
  kClassSmartModel &SmartModel() override { return engine; }
  const kClassMethodology &Methodology() override { return methodology; }
  QString UserName() override { return QStringLiteral("tester"); }
  QString MachineName() override { return QStringLiteral("box"); }
  kModelWindowAccess *CurrentModel() override { return window; }
  bool CurrentModelEditable() override { return editable; }
  int SpacingLevel() override { return 3; }
  void PushBeforeEdit(const QString &description) override { events << QStringLiteral("before:") + description; }
  void PushAfterEdit() override { events << QStringLiteral("after"); }
  void RefreshModel() override { events << QStringLiteral("refresh"); }
  // Marks every object of the open window and leaves no event, so tests that compare the whole
  // event list do not see it. Without a window it does nothing.
  void SelectAll() override
  {
    if (window)
      for (comTObj *o : window->Objects())
        o->cSelected = true;
  }
  void ShowModelNode(const QString &modelId) override { events << QStringLiteral("show:") + modelId; }
  // The event joins model and occurrence as "open:M1@SA", so one string proves that both ids
  // reached the host.
  bool OpenModelAtOccurrence(const QString &modelId, const QString &occurrenceId) override
  {
    events << QStringLiteral("open:") + modelId + QLatin1Char('@') + occurrenceId;
    return true;
  }
  void UpdateActionStates() override {}
  void RunModelCommand(const QString &actionName) override { events << QStringLiteral("run:") + actionName; }
  void ResetZoomAndScroll() override { events << QStringLiteral("zoom"); }
  bool ArrangeHorizontalLanesIfEnabled() override { return false; }
  QString RepositoryGroupId() override { return repositoryGroup; }
  QString ProjectName() override { return QStringLiteral("Projeto"); }
  QStringList ExplorerModelIds() override { return models; }
  int ExplorerNodeCount() override { return int(models.size()) + 2; }
  // The id "broken" stands for a model that cannot be opened. The attempt is recorded before the
  // refusal, which lets a test see that the visit was tried and then skipped.
  bool OpenModelForVisit(const QString &modelId) override
  {
    events << QStringLiteral("visit:") + modelId;
    return modelId != QLatin1String("broken");
  }
  bool SaveWholeModel() override
  {
    events << QStringLiteral("save");
    return true;
  }
  void CloseCurrentModel() override { events << QStringLiteral("close"); }
  void ProcessEvents() override {}
  QString StatusText() override { return status; }
  void ShowStatus(const QString &text) override { status = text; }
  void WriteActionLog(const QString &text) override { log << text; }
  void ReloadMethodology() override { events << QStringLiteral("methodology"); }
  // A null "typed" plays the user cancelling the prompt. An empty string that is not null would
  // still count as an answer, because the result depends on isNull() and not on isEmpty().
  bool AskText(const QString &, QString &value) override
  {
    value = typed;
    return !typed.isNull();
  }

  kAdoQuery main, aux, exclusive, method;
  kClassSmartModel engine;
  kClassMethodology methodology;
  // Not owned: the test or VaskModelTest keeps the window alive and points this at it. Null means
  // that no model is open.
  kModelWindowAccess *window = nullptr;
  // The defaults allow everything, so a test of a refusal has to switch the matching flag off
  // itself.
  bool administrator = true, editable = true;
  // "repositoryGroup" starts empty, which the consolidation tools report as a missing object
  // repository; tests set it to G0 when they want the work done.
  QString repositoryGroup, status, typed;
  QStringList events, log, models;
};

class VaskToolsTest : public ProjectToolsTest {
 protected:
  QString Tag() const override { return QStringLiteral("vasktools"); }
  void SetUp() override
  {
    ProjectToolsTest::SetUp();
    // Returning from the base SetUp does not end this one, so a skipped or failed base has to be
    // noticed here before its connection is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    vask = std::make_unique<FakeVaskHost>(connection);
    tools = std::make_unique<kVaskTools>(*vask);
    // Every message text is kept in order, questions included. A yes/no box gets the current value
    // of "yes", read at the time of the call, so a test can change the answer between two clicks;
    // other kinds of box get 0.
    answers = std::make_unique<zorvtest::ScopedMsgAnswers>([this](const MsgRequest &r) {
      said << r.text;
      return r.kind == MsgKind::YesNo ? yes : 0;
    });
  }
  void TearDown() override
  {
    // The hook captures this fixture, so it is released first, before the base takes its own state
    // down.
    answers.reset();
    ProjectToolsTest::TearDown();
  }
  // The smallest repository the tools accept: repository group G0 for object definitions, ordinary
  // group G1, and model M1 in G1. Tests rely on these four ids.
  void Base()
  {
    Project("P1");
    Repository("G0", "P1");
    Group("G1", "P1");
    Model("M1", "G1");
  }
  // Expecting exactly one changed row catches a mistyped id at once. The assertion leaves just
  // this helper, so the calling test goes on after a failure.
  void Typed(const QString &object, int type)
  {
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"ObjectType", type}}, {"ObjectID = ?", {object}}), 1);
  }
  // Sets both ends of one drawn connector, and not the connector's definition; the dock numbers
  // belong to the drawing.
  void Docks(const QString &cxnOcc, int origin, int destiny)
  {
    ASSERT_EQ(SqlUpdateRows(query, "dbConnectorOcc", {{"DockOrigin", origin}, {"DockDestiny", destiny}},
                            {"ConnectorOccID = ?", {cxnOcc}}),
              1);
  }
  // Text that is not a number reads as 0, so an expected 0 cannot tell a stored zero from a
  // missing value.
  int Int(const QString &table, const QString &column, const QString &key, const QString &id)
  {
    return Value(table, column, key, id).toInt();
  }

  std::unique_ptr<FakeVaskHost> vask;
  // Holds a reference to *vask, so it is declared after it and is destroyed before it.
  std::unique_ptr<kVaskTools> tools;
  std::unique_ptr<zorvtest::ScopedMsgAnswers> answers;
  QStringList said;
  // Answer given to yes/no questions; 0 declines, and tests set it before the click it is meant
  // for.
  int yes = 1;
};

INSTANTIATE_TEST_SUITE_P(Backends, VaskToolsTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST(VaskRules, DocksGoToTheMiddleOfTheirSide)
{
  // Docks 3 to 14 form four sides of three, whose middles are 4, 7, 10 and 13: 3 and 5 both go to
  // 4, 12 and 14 both go to 13. Docks 1, 2 and 15 lie outside these sides and must come back
  // unchanged.
  const std::vector<std::pair<int, int>> cases{{1, 1}, {2, 2}, {3, 4},   {4, 4},   {5, 4},   {6, 7},  {7, 7},
                                               {8, 7}, {9, 10}, {10, 10}, {11, 10}, {12, 13}, {14, 13}, {15, 15}};
  for (const auto &[dock, middle] : cases)
    EXPECT_EQ(kVaskTools::MiddleDock(dock), middle) << dock;
}

TEST(VaskRules, NamePositionTakesTheFirstFreeSide)
{
  // The flags say which sides already have a connector, and "position" is the expected place for
  // the name.
  struct Case {
    bool top, bottom, left, right;
    int position;
  };
  // The rows fix the order of preference: top gives 2, then bottom 3, then right 1, then left 0.
  // With all four taken the answer falls back to 2, the same as for a free top, so a result of 2
  // does not prove that the top is free.
  for (const Case &c : std::vector<Case>{{false, false, false, false, 2},
                                         {true, false, false, false, 3},
                                         {true, true, false, false, 1},
                                         {true, true, false, true, 0},
                                         {true, true, true, true, 2},
                                         {false, true, true, true, 2}})
    EXPECT_EQ(kVaskTools::FreeNamePosition(c.top, c.bottom, c.left, c.right), c.position);
}

TEST_P(VaskToolsTest, DockPointsMoveToTheMiddleInOneAskedLoggedTransaction)
{
  Base();
  Object("OA", "G0");
  Object("OB", "G0");
  Occ("SA", "OA", "M1");
  Occ("SB", "OB", "M1");
  Cxn("C1", "G0", "OA", "OB");
  // Each tuple is origin, destiny, expected origin, expected destiny. The first four pairs change
  // at one end or both; {1, 2} and {4, 13} are already right and must not be counted, which gives
  // the 4 in the final message.
  const std::vector<std::tuple<int, int, int, int>> docks{{3, 6, 4, 7},   {5, 8, 4, 7},   {9, 11, 10, 10},
                                                          {12, 14, 13, 13}, {1, 2, 1, 2}, {4, 13, 4, 13}};
  for (std::size_t i = 0; i < docks.size(); ++i) {
    CxnOcc(QStringLiteral("X%1").arg(i), "C1", "M1", "SA", "SB");
    Docks(QStringLiteral("X%1").arg(i), std::get<0>(docks[i]), std::get<1>(docks[i]));
  }
  // Taken after the docks are set, so both the declined and the refused run are compared with the
  // unrepaired values.
  const QStringList before = Snapshot();
  yes = 0;
  tools->mnuVaskDatabaseSuggestDockpointsClick();
  EXPECT_EQ(Snapshot(), before);
  // Two boxes and no more: the question, which must warn that all projects are touched, and the
  // notice that it was declined.
  ASSERT_EQ(said.size(), 2);
  EXPECT_TRUE(said[0].contains("TODOS os projetos")) << said[0].toStdString();
  EXPECT_EQ(said[1], "Ação não confirmada");

  // A refused write: the whole pass is taken back and told.
  Refuse("UPDATE", "dbConnectorOcc");
  said.clear();
  yes = 1;
  tools->mnuVaskDatabaseSuggestDockpointsClick();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(said.last().contains("nada foi alterado"));
  // The action log is for work that was done, so a pass that was rolled back leaves no entry.
  EXPECT_TRUE(vask->log.isEmpty());
  // takeLast() removes the trigger's name from the fixture's list as it is dropped, so the list
  // keeps just the triggers that still exist. The next click then runs without the refusal.
  SqlExecute(query, "DROP TRIGGER " + triggers.takeLast());

  said.clear();
  tools->mnuVaskDatabaseSuggestDockpointsClick();
  // The repair says what it did, in the program's box.
  EXPECT_EQ(said.last(), QStringLiteral("Rotina concluída: 4 ocorrências alteradas"));
  for (std::size_t i = 0; i < docks.size(); ++i) {
    EXPECT_EQ(Int("dbConnectorOcc", "DockOrigin", "ConnectorOccID", QStringLiteral("X%1").arg(i)), std::get<2>(docks[i]));
    EXPECT_EQ(Int("dbConnectorOcc", "DockDestiny", "ConnectorOccID", QStringLiteral("X%1").arg(i)),
              std::get<3>(docks[i]));
  }
  // Three clicks were made, but the declined and the refused one add nothing, so one entry
  // remains.
  ASSERT_EQ(vask->log.size(), 1);
  EXPECT_TRUE(vask->log[0].contains("Suggest Dock Points"));
}

TEST_P(VaskToolsTest, DefaultSizeAndColourSkipLanesAndTypesWithoutARow)
{
  Base();
  // Type 10 is the one that must be applied. Its three colour parts differ, so a swap of red and
  // blue would show in the packed colour checked below.
  ASSERT_EQ(SqlInsertRow(query, "dbObjectType",
                         {{"ObjectType", 10}, {"Description", "Processo"}, {"SizeX", 160}, {"SizeY", 96},
                          {"ColorR", 1}, {"ColorG", 2}, {"ColorB", 3}}),
            1)
      << query.LastError().toStdString();
  // The lane type has a row of its own with striking sizes, so an unchanged lane proves that it
  // was skipped by type and not for want of defaults.
  ASSERT_EQ(SqlInsertRow(query, "dbObjectType", {{"ObjectType", 148}, {"Description", "Raia"}, {"SizeX", 999},
                                                 {"SizeY", 999}, {"ColorR", 0}, {"ColorG", 0}, {"ColorB", 0}}),
            1);
  Object("OP", "G0");
  Object("OL", "G0");
  Object("OX", "G0");
  Typed("OL", 148);
  Typed("OX", 77);
  Occ("SP", "OP", "M1");
  Occ("SL", "OL", "M1");
  Occ("SX", "OX", "M1");
  // One occurrence out of three qualifies: SP. SL is a lane, and type 77 of SX has no row to take
  // a size from.
  EXPECT_EQ(kVaskTools::ApplyDefaultSizeAndColor(query), 1);
  EXPECT_EQ(Int("dbObjectOcc", "SizeX", "ObjectOccID", "SP"), 160);
  EXPECT_EQ(Int("dbObjectOcc", "SizeY", "ObjectOccID", "SP"), 96);
  // Red is the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
  EXPECT_EQ(Int("dbObjectOcc", "Color", "ObjectOccID", "SP"), 1 + 256 * 2 + 65536 * 3);
  // 40 is the width the occurrence was created with, so it stands for "not touched" here and for
  // SX.
  EXPECT_EQ(Int("dbObjectOcc", "SizeX", "ObjectOccID", "SL"), 40);
  EXPECT_EQ(Int("dbObjectOcc", "SizeX", "ObjectOccID", "SX"), 40);
}

TEST_P(VaskToolsTest, NamePositionsFollowTheDocksUsedInBpmnModels)
{
  Base();
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelType", 150}}, {"ModelID = ?", {"M1"}}), 1);
  Model("M2", "G1");  // not BPMN
  for (const char *o : {"E1", "E2", "E3", "T1", "T2", "T3", "T4"})
    Object(o, "G0");
  for (const char *o : {"E1", "E2", "E3"})
    Typed(o, 160);
  Occ("S1", "E1", "M1");
  Occ("S2", "E2", "M1");
  Occ("S3", "E3", "M2");
  for (const char *t : {"T1", "T2", "T3", "T4"})
    Occ(QStringLiteral("S") + t, t, "M1");
  Cxn("C1", "G0", "E1", "T1");
  CxnOcc("X1", "C1", "M1", "S1", "ST1");
  // Just the dock at the event's own end counts. Here that is 4 at the origin; in X2 it is 7 at
  // the destiny. The far ends, 10 and 13, are there to catch a mix-up: counting them too would
  // fill all four sides of E1 and give 2 instead of 1.
  Docks("X1", 4, 10);
  CxnOcc("X2", "C1", "M1", "ST2", "S1");
  Docks("X2", 13, 7);
  // E2: every side used.
  CxnOcc("X3", "C1", "M1", "S2", "ST1");
  // E2's own docks are 3, 8, 10 and 14, one on each side and mostly off the middle, so a side has
  // to be recognised from any of its docks. The far ends use dock 1, which belongs to none of the
  // four.
  Docks("X3", 3, 1);
  CxnOcc("X4", "C1", "M1", "S2", "ST2");
  Docks("X4", 8, 1);
  CxnOcc("X5", "C1", "M1", "ST3", "S2");
  Docks("X5", 1, 10);
  CxnOcc("X6", "C1", "M1", "ST4", "S2");
  Docks("X6", 1, 14);
  // Set to 0 beforehand so that the last check can tell "left alone" from a computed position; an
  // event without connectors would otherwise get 2.
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"NamePosition", 0}}, {"ObjectID = ?", {"E3"}}), 1);
  // E1 and E2 are counted. E3 has the right type but is drawn in M2 alone, which is not of model
  // type 150.
  EXPECT_EQ(kVaskTools::SuggestNamePositions(query), 2);
  EXPECT_EQ(Int("dbObject", "NamePosition", "ObjectID", "E1"), 1);
  EXPECT_EQ(Int("dbObject", "NamePosition", "ObjectID", "E2"), 2);
  EXPECT_EQ(Int("dbObject", "NamePosition", "ObjectID", "E3"), 0);  // not in a BPMN model
}

// Every column of the source, for the values a row may hold, read back as
// text so that both databases compare alike.
QStringList ObjectColumns(kAdoQuery &query, const QString &objectId, QStringList *names = nullptr)
{
  QStringList out;
  // A failed query and a missing row both give an empty list, so callers have to check for that
  // before they compare two results.
  if (!SqlOpenQuery(query, QStringLiteral("SELECT * FROM dbObject WHERE ObjectID = ?"), {objectId}) || query.Eof())
    return out;
  for (int i = 0; i < query.FieldCount(); ++i) {
    const QVariant v = query.Field(i);
    // Null gets a marker of its own, since its plain text would look like an empty string. Binary
    // values are written as hex because a conversion to text could lose or alter bytes.
    out << (v.isNull() ? QStringLiteral("<null>")
                       : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                   : v.toString());
    // Names are collected in step with the values, so a position found in one list is valid in the
    // other.
    if (names)
      *names << query.FieldName(i);
  }
  query.Close();
  return out;
}

TEST_P(VaskToolsTest, EnsuringOneOccurrenceKeepsTheSourceAndCopiesEveryColumn)
{
  Base();
  // M2 and M3 exist so that the two model links filled in below point at real rows.
  Model("M2", "G1", "M1", 2);
  Model("M3", "G1", "M1", 2);
  Object("GW", "G0");
  Object("EV", "G0");
  // A value in every column of both objects.
  const unsigned char dialect = SqlDialectOf(query);
  for (const char *object : {"GW", "EV"}) {
    SqlColumnValues values;
    int n = 0;
    // The values come from the program's own schema, so a column added there is covered by this
    // test without a change here.
    for (const kSchemaColumn &c : SchemaColumnsOf(QStringLiteral("dbObject"), dialect)) {
      const QString name = QString::fromLatin1(c.name);
      // These two are set by Object() and tie the row to its id and group; overwriting them would
      // lose the object the test is about.
      if (name == u"ObjectID" || name == u"GroupID")
        continue;
      ++n;
      QVariant v;
      if (name == u"ObjectType")
        v = QLatin1String(object) == u"GW" ? 151 : 165;
      else if (name == u"ModelIDChild")
        v = QStringLiteral("M2");
      else if (name == u"ModelIDAlloc")
        v = QStringLiteral("M3");
      else
        switch (c.role) {
          // The number makes neighbouring columns differ, so a copy into the wrong column shows.
          // The apostrophe breaks a value pasted into SQL text unquoted, and the cut to the
          // column's size keeps short columns from refusing it.
          case kColumnRole::Varchar: v = QStringLiteral("v%1'x").arg(n).left(std::max(1, c.size)); break;
          case kColumnRole::LongText: v = QStringLiteral("texto %1\r\nlinha").arg(n); break;
          case kColumnRole::SmallInt: v = n % 100; break;
          // Larger than 16 bits can hold, so a copy through a smaller integer would show.
          case kColumnRole::Integer: v = 100000 + n; break;
          // Halves here and quarters below are exact in binary, so both databases can give them
          // back without rounding noise.
          case kColumnRole::Money: v = 12.5 + n; break;
          case kColumnRole::Float: v = 0.25 + n; break;
          // n % 28 keeps the day between 1 and 28, valid in every month, and the time is not
          // midnight, so a copy that keeps the date alone fails.
          case kColumnRole::Date: v = QDateTime(QDate(2024, 1, 1 + n % 28), QTime(8, n % 60, 7)); break;
          // The length is given because the data contains a zero byte; without it the array would
          // end there and the last two bytes would not be tested.
          case kColumnRole::Blob: v = QByteArray("\x89PNG\r\n\x00\x01", 8); break;
        }
      values.append({name, v});
    }
    ASSERT_EQ(SqlUpdateRows(query, "dbObject", values, {"ObjectID = ?", {QString::fromLatin1(object)}}), 1)
        << query.LastError().toStdString();
  }
  Occ("SG1", "GW", "M1");
  Occ("SG2", "GW", "M1");
  Occ("SE1", "EV", "M1");
  Occ("SE2", "EV", "M1");
  Occ("SE3", "EV", "M1");
  QStringList names;
  const QStringList gateway = ObjectColumns(query, "GW", &names);
  const QStringList event = ObjectColumns(query, "EV");
  ASSERT_FALSE(gateway.isEmpty());
  // The names were read with the first object, and both reads use the same SELECT *, so these
  // positions hold for both lists. The two assertions matter because indexOf gives -1 for a
  // missing name, which would be used as an index below.
  const qsizetype idAt = names.indexOf("ObjectID"), guidAt = names.indexOf("CreationGUID");
  ASSERT_GE(idAt, 0);
  ASSERT_GE(guidAt, 0);

  // "columns" refers to the lists read before any change, which outlive the cases.
  // "ownCreationGuid" tells whether a copy gets its own id as CreationGUID, as for the gateway, or
  // keeps the source's value, as for the event.
  struct Case {
    const char *source;
    QStringList occurrences;
    const QStringList &columns;
    bool ownCreationGuid;
  };
  const Case cases[] = {{"GW", {"SG1", "SG2"}, gateway, true}, {"EV", {"SE1", "SE2", "SE3"}, event, false}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.source);
    // The flag picks the type range as well: 150 to 156 for the gateway run, 160 to 189 for the
    // event run. It is passed on negated, because the argument being true means that the
    // CreationGUID is kept.
    const kVaskEnsureResult result = kVaskTools::EnsureOneOccurrence(
        query, c.ownCreationGuid ? 150 : 160, c.ownCreationGuid ? 156 : 189, !c.ownCreationGuid, "u", "m");
    ASSERT_TRUE(result.Ok);
    // All occurrences are counted, the first one too: 2 for GW and 3 for EV. None of them stays
    // with the source object.
    EXPECT_EQ(result.Occurrences, c.occurrences.size());
    // The source stays as it was, without occurrences.
    EXPECT_EQ(ObjectColumns(query, c.source), c.columns);
    EXPECT_EQ(Count("dbObjectOcc", "ObjectID = ?", {c.source}), 0);
    QSet<QString> made;
    for (const QString &occ : c.occurrences) {
      const QString object = Value("dbObjectOcc", "ObjectID", "ObjectOccID", occ);
      ASSERT_NE(object, c.source);
      made.insert(object);
      // The expected row is the source's row with the id replaced and, for gateways, the
      // CreationGUID too. Any other difference is a column that was lost or changed in the copy.
      QStringList expected = c.columns;
      expected[idAt] = object;
      if (c.ownCreationGuid)
        expected[guidAt] = object;
      EXPECT_EQ(ObjectColumns(query, object), expected);
    }
    // Comparing the number of distinct ids makes sure that no two occurrences share a copy.
    EXPECT_EQ(made.size(), c.occurrences.size());
  }
}

TEST_P(VaskToolsTest, EnsuringOneOccurrenceLeavesEveryConnectorAtTheRightObject)
{
  Base();
  Object("GW", "G0");
  Typed("GW", 151);
  // Quotes of both kinds and a position other than the default must survive the copy unchanged.
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"Description", "it's \"quoted\""}, {"NamePosition", 3}},
                          {"ObjectID = ?", {"GW"}}),
            1);
  Object("TA", "G0");
  Object("TB", "G0");
  Occ("SG1", "GW", "M1");
  Occ("SG2", "GW", "M1");
  Occ("SG3", "GW", "M1");
  Occ("STA", "TA", "M1");
  Occ("STB", "TB", "M1");
  // One definition drawn at all three occurrences, one only at the third.
  Cxn("CX", "G0", "GW", "TA");
  // D1 to D3 share definition CX, which can name just one origin object. Once the three
  // occurrences have separate objects, that single definition can no longer be right for all three
  // drawings.
  CxnOcc("D1", "CX", "M1", "SG1", "STA");
  CxnOcc("D2", "CX", "M1", "SG2", "STA");
  CxnOcc("D3", "CX", "M1", "SG3", "STA");
  // CY has the gateway at its destiny, so the other end is exercised too, and by the third
  // occurrence alone.
  Cxn("CY", "G0", "TB", "GW");
  CxnOcc("D4", "CY", "M1", "STB", "SG3");
  // Started at -1 so that the zeros below show that the call really filled them in.
  int origin = -1, destiny = -1;
  ASSERT_TRUE(kVaskTools::CountGatewayConnectorProblems(query, origin, destiny));
  EXPECT_EQ(origin, 0);
  EXPECT_EQ(destiny, 0);

  // A refused insert leaves every row as it was.
  const QStringList before = Snapshot();
  // Copying needs new dbObject rows, so refusing that insert stops the repair partway; the equal
  // snapshot then shows that occurrences and connectors were not left half moved.
  Refuse("INSERT", "dbObject");
  const kVaskEnsureResult refused = kVaskTools::EnsureOneOccurrence(query, 150, 156, false, "u", "m");
  EXPECT_FALSE(refused.Ok);
  EXPECT_EQ(Snapshot(), before);
  SqlExecute(query, "DROP TRIGGER " + triggers.takeLast());

  tools->mnuVaskDatabaseEnsureOccGatewayClick();
  // The number counts objects with several occurrences, not the occurrences: GW is one, although
  // it has three.
  EXPECT_TRUE(said.contains("Gateways duplicados = 1"));
  QSet<QString> objects;
  for (const char *occ : {"SG1", "SG2", "SG3"}) {
    const QString object = Value("dbObjectOcc", "ObjectID", "ObjectOccID", occ);
    EXPECT_NE(object, "GW");
    objects.insert(object);
    EXPECT_EQ(Value("dbObject", "Description", "ObjectID", object), "it's \"quoted\"");
    EXPECT_EQ(Int("dbObject", "NamePosition", "ObjectID", object), 3);
    EXPECT_EQ(Int("dbObject", "ObjectType", "ObjectID", object), 151);
  }
  EXPECT_EQ(objects.size(), 3);
  // Each drawn connector's definition ends at its own occurrence's object.
  for (const char *d : {"D1", "D2", "D3"}) {
    // The definition is looked up through the drawing instead of by the name CX, because the
    // repair may have given the drawing another definition.
    const QString cxn = Value("dbConnectorOcc", "ConnectorID", "ConnectorOccID", d);
    const QString occ = Value("dbConnectorOcc", "ObjectOccIDOrigin", "ConnectorOccID", d);
    EXPECT_EQ(Value("dbConnector", "ObjectIDOrigin", "ConnectorID", cxn),
              Value("dbObjectOcc", "ObjectID", "ObjectOccID", occ));
  }
  EXPECT_EQ(Value("dbConnector", "ObjectIDDestiny", "ConnectorID", "CY"),
            Value("dbObjectOcc", "ObjectID", "ObjectOccID", "SG3"));
  ASSERT_TRUE(kVaskTools::CountGatewayConnectorProblems(query, origin, destiny));
  EXPECT_EQ(origin, 0);
  EXPECT_EQ(destiny, 0);
  said.clear();
  tools->mnuVaskDatabaseEnsureCxnGatewayClick();
  // The problem count can be reached from its own menu entry as well; it must agree with the
  // direct call, one message for each end.
  EXPECT_EQ(said, (QStringList{"Quantidade de problemas na origem = 0", "Quantidade de problemas no destino = 0"}));

  // Nothing duplicated any more.
  said.clear();
  // A second run must find nothing, since each gateway object now has a single occurrence. This
  // shows that the repair can be repeated without making more copies.
  tools->mnuVaskDatabaseEnsureOccGatewayClick();
  EXPECT_TRUE(said.contains("Gateways duplicados = 0"));
}

TEST_P(VaskToolsTest, ChildLevelsFollowAtEveryDepthForAnyNumberOfChildren)
{
  Base();
  Model("M2", "G1", "M1", 2);
  // The stored levels 9, 9 and 7 are wrong on purpose, so each row below M2 needs a change.
  Model("M3", "G1", "M2", 9);
  Model("M4", "G1", "M3", 9);
  InOneTransaction([&] {
    for (int i = 0; i < 320; ++i)
      Model(QStringLiteral("K%1").arg(i, 3, 10, QLatin1Char('0')), "G1", "M2", 7);
  });
  // M3, M4 and the 320 K models make 322; M2 itself is not counted. A child gets its parent's
  // level plus one, so from 2 at M2 the direct children become 3 and M4 becomes 4.
  EXPECT_EQ(kVaskTools::UpdateChildLevels(query, "M2", 2), 322);
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "M3"), 3);
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "M4"), 4);
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "K319"), 3);
  // A loop in the parent links ends.
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelIDParent", "M4"}}, {"ModelID = ?", {"M2"}}), 1);
  EXPECT_GE(kVaskTools::UpdateChildLevels(query, "M2", 2), 0);
}

TEST_P(VaskToolsTest, ConsolidatingATypeMergesByCompareKeyInsideTheRepositoryGroup)
{
  Base();
  // The first three differ in case, accent and spacing alone, and share one compare key; "Compras"
  // has another and must survive.
  const QStringList names{"Vendas", "VENDAS", "Vén das", "Compras"};
  for (int i = 0; i < names.size(); ++i) {
    ASSERT_TRUE(DbCreateObjectRow(query, QStringLiteral("OU%1").arg(i), "G0", names[i], 20, QString(), QString(), "u",
                                  "m", 0));
    Occ(QStringLiteral("SU%1").arg(i), QStringLiteral("OU%1").arg(i), "M1");
  }
  // Same key and type, but in G1, outside the repository group, so it is no candidate.
  ASSERT_TRUE(DbCreateObjectRow(query, "OUother", "G1", "vendas", 20, QString(), QString(), "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "OUdetail", "G0", "Vendas", 20, QString(), QString(), "u", "m", 0));
  // A link to a detail model keeps an object out of the merge, although its name, type and group
  // match.
  Link("OUdetail", "ModelIDChild", "M1");

  // No explorer node: nothing.
  EXPECT_EQ(tools->ConsolidateObjectsOfType(20), 0);
  EXPECT_EQ(said.last(), "Repositório de objetos não encontrado");
  vask->repositoryGroup = "G0";

  const QStringList before = Snapshot();
  // The delete fails after a duplicate's occurrences may already have been moved, so the equal
  // snapshot shows that these moves are taken back too.
  Refuse("DELETE", "dbObject");
  EXPECT_EQ(tools->ConsolidateObjectsOfType(20), 0);
  EXPECT_EQ(Snapshot(), before);
  SqlExecute(query, "DROP TRIGGER " + triggers.takeLast());

  // OU1 and OU2 are merged into OU0, which makes two removed objects. The occurrence of a removed
  // object moves to the one that stays, as checked for SU2.
  EXPECT_EQ(tools->ConsolidateObjectsOfType(20), 2);
  EXPECT_EQ(said.last(), "Consolidação automática concluída: 2 objetos");
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OU0"));
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OU1"));
  EXPECT_FALSE(Exists("dbObject", "ObjectID", "OU2"));
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OU3"));
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OUother"));
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OUdetail"));
  EXPECT_EQ(Value("dbObjectOcc", "ObjectID", "ObjectOccID", "SU2"), "OU0");
  // Neither the run without a group nor the refused one writes to the log.
  ASSERT_EQ(vask->log.size(), 1);
}

TEST_P(VaskToolsTest, TheVerticalLaneRuleIsInsertedOnceAndSwitched)
{
  // The rule may or may not be there already, so it is removed to give both databases the same
  // start.
  SqlDeleteRows(query, "dbModelObject", {"ModelType = ? AND ObjectType = ? AND ObjOccType = ?", {150, 20, 148}});
  // Hiding switches an existing row, so without one the user is told to insert first.
  tools->btnMethod_HideClick();
  EXPECT_EQ(said.last(), "Favor inserir os dados antes de atualizá-los");
  tools->btnMethod_InsertClick();
  EXPECT_EQ(said.last(), "Metodologia atualizada com sucesso");
  // The methodology has to be read again, as a changed table alone would not reach the copy
  // already loaded.
  EXPECT_TRUE(vask->events.contains("methodology"));
  EXPECT_EQ(Count("dbModelObject", "ModelType = ? AND ObjectType = ? AND ObjOccType = ? AND AvailableOnToolbar = 1 "
                                   "AND CanCreateObjectDef = 1 AND ListPosition = 2",
                  {150, 20, 148}),
            1);
  // A second insert must notice the existing row and say so; the count of 1 after hiding confirms
  // that no duplicate was made.
  tools->btnMethod_InsertClick();
  EXPECT_EQ(said.last(), QString::fromUtf8("Sua metodologia já continha a atualização"));
  tools->btnMethod_HideClick();
  EXPECT_EQ(said.last(), "Raia ocultada com sucesso");
  EXPECT_EQ(Count("dbModelObject", "ObjOccType = ? AND AvailableOnToolbar = 0", {148}), 1);
  tools->btnMethod_ShowClick();
  EXPECT_EQ(said.last(), "Raia disponibilizada com sucesso");
}

TEST_P(VaskToolsTest, NoOtherUserReachesAnyTool)
{
  Base();
  Object("OA", "G0");
  Occ("SA", "OA", "M1");
  Cxn("C1", "G0", "OA", "OA");
  CxnOcc("X1", "C1", "M1", "SA", "SA");
  // Off the middle at both ends, so the dock repair would have something to change if it ran. The
  // deleted rule and the group set below likewise give the methodology and consolidation tools
  // real work to refuse.
  Docks("X1", 3, 6);
  SqlDeleteRows(query, "dbModelObject", {"ModelType = ? AND ObjectType = ? AND ObjOccType = ?", {150, 20, 148}});
  vask->administrator = false;
  vask->repositoryGroup = "G0";
  const QStringList before = Snapshot();
  tools->mnuVaskDatabaseSuggestDockpointsClick();
  tools->mnuVaskDatabaseApplyDefaultSizeColorClick();
  tools->mnuVaskDatabaseEnsureOccGatewayClick();
  tools->mnuVaskDatabaseEnsureOccEventClick();
  tools->ConsolidateObjectsOfType(10);
  tools->btnMethod_InsertClick();
  tools->btnDebug01Click();
  tools->mnuDeliveryVisitAllModelsClick();
  tools->mnuVaskDatabaseFindObjOccClick();
  EXPECT_FALSE(tools->ConvertCurrentModelType(10));
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(Count("dbModelObject", "ObjOccType = ?", {148}), 0);
  // The refusal is silent: no message and no question, and the host is asked for nothing.
  EXPECT_TRUE(said.isEmpty());
  EXPECT_TRUE(vask->events.isEmpty());
}

TEST_P(VaskToolsTest, TheFindToolsTakeOnlyAnElementIdAndBindIt)
{
  Base();
  const QString object = "O{12345678-1234-1234-1234-123456789abc}";
  ASSERT_TRUE(DbCreateObjectRow(query, object, "G0", "x", 10, QString(), QString(), "u", "m", 0));
  Occ("SA", object, "M1");
  struct Case {
    const char *typed;
    const char *message;
  };
  // The first entry is a valid id with SQL text behind it, which must be refused as a whole. The
  // second has the prefix of another kind of element. The third is well formed but differs in its
  // last digit from the stored id, so it passes the check and finds nothing.
  for (const Case &c : std::vector<Case>{{"O{12345678-1234-1234-1234-123456789abc}' OR '1'='1", "GUID de objeto inválido"},
                                         {"C{12345678-1234-1234-1234-123456789abc}", "GUID de objeto inválido"},
                                         {"O{12345678-1234-1234-1234-123456789abd}", "O objeto não tem ocorrência"}}) {
    vask->typed = QString::fromUtf8(c.typed);
    said.clear();
    tools->mnuVaskDatabaseFindObjOccClick();
    ASSERT_EQ(said.size(), 1) << c.typed;
    EXPECT_EQ(said[0], c.message);
  }
  // No model was opened for the three rejected or unmatched entries.
  EXPECT_TRUE(vask->events.isEmpty());
  vask->typed = object;
  tools->mnuVaskDatabaseFindObjOccClick();
  EXPECT_EQ(vask->events, QStringList{"open:M1@SA"});
  // A null text is how the fake host reports a cancelled prompt, which must not be reported as an
  // invalid id.
  vask->typed = QString();
  said.clear();
  tools->mnuVaskDatabaseFindCxnOccClick();
  EXPECT_EQ(said, QStringList{"Ação não confirmada"});
}

TEST_P(VaskToolsTest, ParentObjectsAreMadeOnlyForValueChainsAndBpmnModels)
{
  Base();
  vask->repositoryGroup = "G0";
  // Type 233 is neither a value chain nor a BPMN model. The name holds characters with a meaning
  // in SQL and must reach the new object unchanged.
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelType", 233}, {"Name", "O'Brien; --"}}, {"ModelID = ?", {"M1"}}), 1);
  EXPECT_FALSE(tools->CreateParentObjectForModel(query, "M1", "G0"));
  EXPECT_EQ(said.last(), "Tipo de modelo inválido para esta rotina");
  EXPECT_FALSE(tools->CreateParentObjectForModel(query, "none", "G0"));
  EXPECT_EQ(said.last(), "Modelo não encontrado");
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelType", 150}}, {"ModelID = ?", {"M1"}}), 1);
  EXPECT_TRUE(tools->CreateParentObjectForModel(query, "M1", "G0"));
  EXPECT_EQ(said.last(), QString::fromUtf8("Um órfão a menos neste mundo"));
  // The new object takes the model's name, gets type 10, lies in the given group and points to the
  // model as its detail.
  EXPECT_EQ(Count("dbObject", "ModelIDChild = ? AND Name = ? AND ObjectType = 10 AND GroupID = ?",
                  {"M1", "O'Brien; --", "G0"}),
            1);
  // The link made by the first call is what the second one finds, so a model does not collect
  // several parents.
  EXPECT_FALSE(tools->CreateParentObjectForModel(query, "M1", "G0"));
  EXPECT_EQ(said.last(), "O modelo já tem um objeto pai");
  // Finding it: no occurrence yet.
  EXPECT_FALSE(tools->FindParentObjectOfModel(query, "M1", true));
  EXPECT_EQ(said.last(), "Nenhuma ocorrência do objeto pai encontrada para este modelo");
}

TEST_P(VaskToolsTest, TheStatusCountAndTheReadTestOnlyRead)
{
  Base();
  tools->mnuVaskMigrationUlmerCountStatusClick();
  // No object points to a model yet, so the report is empty, but a box still appears.
  EXPECT_EQ(said.last(), "");
  ASSERT_EQ(SqlUpdateRows(query, "dbModel", {{"ModelType", 150}}, {"ModelID = ?", {"M1"}}), 1);
  Object("OA", "G0");
  Object("OB", "G0");
  Link("OA", "ModelIDChild", "M1");
  Link("OB", "ModelIDChild", "M1");
  ASSERT_EQ(SqlUpdateAllRows(query, "dbObject", {{"Status", 2}}), 2);
  const QStringList before = Snapshot();
  tools->mnuVaskMigrationUlmerCountStatusClick();
  // Both objects point to the one model M1 and the report says 2, so it is the links that are
  // counted and not distinct models.
  EXPECT_EQ(said.last(), "Status 2 = 2 models\r\n\r\n");
  tools->btnDebug01Click();
  EXPECT_EQ(said.last(), "Quantidade de objetos no banco de dados = 2");
  EXPECT_EQ(Snapshot(), before);
}

TEST_P(VaskToolsTest, TheVisitSavesOnlyWhatOpensAndCountsIt)
{
  vask->models = {"M1", "broken", "M2"};
  // Declined: not even the closing of the current model takes place.
  yes = 0;
  tools->mnuDeliveryVisitAllModelsClick();
  EXPECT_TRUE(vask->events.isEmpty());
  yes = 1;
  TestModelWindow window(connection, "M1", "G1");
  vask->window = &window;
  vask->status = "antes";
  tools->mnuDeliveryVisitAllModelsClick();
  // The open model is closed first, a save follows each visit that succeeded, and "broken" gets
  // none. One last close ends the run.
  EXPECT_EQ(vask->events, (QStringList{"close", "visit:M1", "save", "visit:broken", "visit:M2", "save", "close"}));
  // Three ids were tried, but the one that failed to open is left out of the total.
  EXPECT_EQ(said.last(), "Total de modelos visitados = 2");
  // The status text from before the run is put back, so whatever progress was shown does not
  // linger.
  EXPECT_EQ(vask->status, "antes");
}

// ---- The open model ----

class VaskModelTest : public VaskToolsTest {
 protected:
  void SetUp() override
  {
    VaskToolsTest::SetUp();
    // VaskToolsTest::SetUp may have returned early with "vask" still null, so the same check is
    // needed again here.
    if (IsSkipped() || HasFatalFailure())
      return;
    Base();
    // Made after Base(), since it opens M1 in G1. The host gets a plain pointer and the fixture
    // stays the owner.
    window = std::make_unique<TestModelWindow>(connection, "M1", "G1");
    vask->window = window.get();
  }
  std::unique_ptr<TestModelWindow> window;
};

// A suite derived from a parameterised one does not inherit its instantiation, so without this its
// tests would not run on either database.
INSTANTIATE_TEST_SUITE_P(Backends, VaskModelTest, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

TEST_P(VaskModelTest, ModelConversionsTakeTheirLevelAndLinks)
{
  Model("M2", "G1", "M1", 2);
  Object("OD", "G0");
  Link("OD", "ModelIDChild", "M2");
  TestModelWindow sub(connection, "M2", "G1");
  vask->window = &sub;
  // Type 21 is reached through an object's allocation link, so the link moves from ModelIDChild to
  // ModelIDAlloc, while the model keeps its level and parent.
  ASSERT_TRUE(tools->ConvertCurrentModelType(21));
  EXPECT_EQ(Int("dbModel", "ModelType", "ModelID", "M2"), 21);
  EXPECT_EQ(Value("dbObject", "ModelIDAlloc", "ObjectID", "OD"), "M2");
  EXPECT_EQ(Value("dbObject", "ModelIDChild", "ObjectID", "OD"), "");
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "M2"), 2);
  // Type 10 belongs at the top: the level drops from 2 to 1 and the parent is cleared.
  ASSERT_TRUE(tools->ConvertCurrentModelType(10));
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "M2"), 1);
  EXPECT_EQ(Value("dbModel", "ModelIDParent", "ModelID", "M2"), "");
  EXPECT_EQ(vask->events, (QStringList{"refresh", "refresh"}));
  // Refused on the way: nothing of it stays.
  const QStringList before = Snapshot();
  // The refusal hits dbModel, so any change the conversion makes to other tables has to be undone
  // with it.
  Refuse("UPDATE", "dbModel");
  EXPECT_FALSE(tools->ConvertCurrentModelType(150));
  EXPECT_EQ(Snapshot(), before);
  // Without an open model the conversion stops at a message, before it touches any row.
  vask->window = nullptr;
  said.clear();
  EXPECT_FALSE(tools->ConvertCurrentModelType(150));
  EXPECT_EQ(said, QStringList{"Abra um modelo antes de executar esta rotina"});
}

TEST_P(VaskModelTest, ObjectConversionsSetTheOccurrenceTypes)
{
  comTObj *a = window->AddObject(190, 100, 100, "Tarefa");
  ASSERT_TRUE(a);
  a->cSelected = true;
  // The second argument gives the occurrence a type of its own: object type 20 drawn as 148.
  ASSERT_TRUE(tools->ConvertSelectedObjectsType(20, 148));
  EXPECT_EQ(Int("dbObject", "ObjectType", "ObjectID", a->cObjectID), 20);
  EXPECT_EQ(Int("dbObjectOcc", "ObjectOccType", "ObjectID", a->cObjectID), 148);
  // With 0 as the occurrence type, the object type is used for both. The object in the window has
  // to follow as well, or a later save could write the old type back.
  ASSERT_TRUE(tools->ConvertSelectedObjectsType(160, 0));
  EXPECT_EQ(Int("dbObjectOcc", "ObjectOccType", "ObjectID", a->cObjectID), 160);
  EXPECT_EQ(a->cObjOccType, 160);
}

TEST_P(VaskModelTest, SimilarNamesNeedOneSelectedObjectAndStayInTheRepositoryGroup)
{
  comTObj *a = window->AddObject(10, 100, 100, "Aprovar pedido");
  ASSERT_TRUE(a);
  // OR1 and OR2 match the selected name once case and spacing are ignored. OR3 has the same name
  // but type 20, so it must stay.
  ASSERT_TRUE(DbCreateObjectRow(query, "OR1", "G0", "APROVAR  pedido", 10, QString(), QString(), "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "OR2", "G0", "aprovar pedido", 10, QString(), QString(), "u", "m", 0));
  ASSERT_TRUE(DbCreateObjectRow(query, "OR3", "G0", "aprovar pedido", 20, QString(), QString(), "u", "m", 0));
  // Nothing is selected yet. The checks come in order: the selection, then the repository group,
  // then the question.
  tools->mnuVaskObjConsolidateNamesClick();
  EXPECT_EQ(said.last(), "Selecione somente um objeto para ativar esta função");
  a->cSelected = true;
  tools->mnuVaskObjConsolidateNamesClick();
  EXPECT_EQ(said.last(), "Repositório de objetos não encontrado");
  vask->repositoryGroup = "G0";
  yes = 0;
  tools->mnuVaskObjConsolidateNamesClick();
  EXPECT_EQ(said.last(), "Ação não confirmada");
  yes = 1;
  tools->mnuVaskObjConsolidateNamesClick();
  EXPECT_EQ(said.last(), "Consolidação automática concluída: 1 objetos");
  // One of the two is left, but which one is not fixed here.
  EXPECT_EQ(Count("dbObject", "ObjectID IN ('OR1', 'OR2')", {}), 1);
  EXPECT_TRUE(Exists("dbObject", "ObjectID", "OR3"));
  EXPECT_TRUE(Exists("dbObject", "ObjectID", a->cObjectID));  // in another group
}

TEST_P(VaskModelTest, TheNoneTaskConversionTakesTheWholeModel)
{
  comTObj *a = window->AddObject(10, 100, 100, "A");
  comTObj *b = window->AddObject(13, 300, 100, "B");
  ASSERT_TRUE(a && b);
  // Nothing is selected: the conversion takes all objects of the model, whatever type they had (10
  // and 13 here), and changes the model's type with them.
  tools->xxx1Click();
  EXPECT_EQ(Int("dbModel", "ModelType", "ModelID", "M1"), 150);
  EXPECT_EQ(Count("dbObject", "ObjectID IN (?, ?) AND ObjectType = 190", {a->cObjectID, b->cObjectID}), 2);
  EXPECT_EQ(vask->events, QStringList{"show:M1"});
}

TEST_P(VaskModelTest, SelectedObjectsBringTheirModelsUnderTheCurrentOne)
{
  Group("G2", "P1");
  Model("MD", "G2");
  // Level 5 is wrong for a child of MD on purpose, to show that the levels below a moved model are
  // worked out again.
  Model("MDD", "G2", "MD", 5);
  Model("MF", "G2");
  comTObj *a = window->AddObject(10, 100, 100, "Aprovar");
  comTObj *b = window->AddObject(10, 300, 100, "Pagar");
  ASSERT_TRUE(a && b);
  // The two links differ because each command follows just one of them: assignments use
  // ModelIDChild, FADs use ModelIDAlloc.
  Link(a->cObjectID, "ModelIDChild", "MD");
  Link(b->cObjectID, "ModelIDAlloc", "MF");
  ASSERT_EQ(SqlUpdateRows(query, "dbObject", {{"Identifier", "A-1"}}, {"ObjectID = ?", {a->cObjectID}}), 1);
  a->cSelected = b->cSelected = true;

  // A model the user does not hold: nothing moves.
  vask->editable = false;
  const QStringList before = Snapshot();
  tools->mnuVaskObjMoveAssignmentsClick();
  tools->mnuVaskObjMoveIdentiferClick();
  EXPECT_EQ(Snapshot(), before);
  EXPECT_TRUE(said.last().contains("somente leitura"));
  vask->editable = true;

  tools->mnuVaskObjMoveAssignmentsClick();
  // MF hangs on an allocation link and is not counted. MD takes M1's group and level 2, one below
  // M1, and its child MDD becomes 3.
  EXPECT_EQ(said.last(), "Quantidade de atribuições movidas: 1");
  EXPECT_EQ(Value("dbModel", "ModelIDParent", "ModelID", "MD"), "M1");
  EXPECT_EQ(Value("dbModel", "GroupID", "ModelID", "MD"), "G1");
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "MD"), 2);
  EXPECT_EQ(Int("dbModel", "ModelLevel", "ModelID", "MDD"), 3);
  tools->mnuVaskObjMoveFadsClick();
  EXPECT_EQ(said.last(), "Quantidade de FADs movidos: 1");
  EXPECT_EQ(Value("dbModel", "ModelIDParent", "ModelID", "MF"), "M1");
  // Besides moving below M1, the allocated model gets type 238, whatever type it had.
  EXPECT_EQ(Int("dbModel", "ModelType", "ModelID", "MF"), 238);
  EXPECT_EQ(vask->events, (QStringList{"refresh", "refresh"}));
  tools->mnuVaskObjMoveIdentiferClick();
  // The identifier is put before the name with a space and then emptied, so a second run has
  // nothing left to add.
  EXPECT_EQ(Value("dbObject", "Name", "ObjectID", a->cObjectID), "A-1 Aprovar");
  EXPECT_EQ(Value("dbObject", "Identifier", "ObjectID", a->cObjectID), "");
}

TEST_P(VaskModelTest, DovraLayoutsAreOneUndoStepWithOneSelectedObject)
{
  comTObj *a = window->AddObject(190, 100, 100, "A");
  comTObj *b = window->AddObject(190, 100, 400, "B");
  ASSERT_TRUE(a && b);
  ASSERT_TRUE(window->AddConnector(*a, *b, 1, QString()));
  // With no object selected the layout has no starting point, and it must stop before it opens an
  // undo step.
  tools->mnuVaskMigrationDovraFormatAClick();
  EXPECT_TRUE(vask->events.isEmpty());
  a->cSelected = true;
  tools->mnuVaskMigrationDovraFormatAClick();
  EXPECT_EQ(vask->events, (QStringList{"before:Undo Smart action", "after"}));
  // The engine belongs to the host and outlives the command, so its list of visited objects has to
  // be empty again or the next layout would skip them.
  EXPECT_TRUE(vask->engine.Visited.isEmpty());
  vask->events.clear();
  tools->mnuVaskMigrationDovraFormatBClick();
  EXPECT_EQ(vask->events, (QStringList{"before:Undo Smart action", "after"}));
}

TEST_P(VaskModelTest, PositionsScaleByTheSinglePrecisionFactor)
{
  comTObj *task = window->AddObject(190, 100, 50, "T");
  comTObj *lane = window->AddObject(146, 100, 50, "L");
  ASSERT_TRUE(task && lane);
  // 1.16 as a float lies just below 1.16, and the results are cut, not rounded: 100 gives 115.99
  // and becomes 115, 50 gives 57.99 and becomes 57. The task moves another 100 to the right, to
  // 215; the lane does not.
  ScaleObjectPositions(*window, 1.16f);
  EXPECT_EQ(task->Left, 215);
  EXPECT_EQ(task->Top, 57);
  EXPECT_EQ(lane->Left, 115);
  EXPECT_EQ(lane->Top, 57);
  EXPECT_TRUE(task->cPositionChanged);
}

TEST_P(VaskModelTest, OverlappingLanesAreStacked)
{
  comTObj *first = window->AddObject(146, 0, 0, "L1");
  comTObj *second = window->AddObject(146, 0, 200, "L2");
  ASSERT_TRUE(first && second);
  first->cResize(800, 256, 112);
  second->cResize(800, 256, 112);
  // Makes sure that the resize kept 256 as it was, since the numbers below depend on it.
  ASSERT_EQ(second->Height, 256);
  StackOverlappingHorizontalLanes(*window);
  EXPECT_EQ(first->Top, 0);
  // The first lane ends at 256, so the second starts there instead of at 200. Its lower edge was
  // at 456, which leaves 456 - 256 = 200 for its height before the snap.
  EXPECT_EQ(second->Top, 256);
  EXPECT_EQ(second->Height, 208);  // 200 snapped to the grid of 16
}

TEST_P(VaskModelTest, NeighboursNearerThan40AreCentred)
{
  // The limit is exclusive and works in both directions: 39 above or below is corrected, exactly
  // 40 is taken as intended and left.
  for (const auto &[offset, moved] : std::vector<std::pair<int, bool>>{{39, true}, {40, false}, {-39, true}}) {
    // A new window and new marks for each offset, so that no earlier move affects the next case.
    TestModelWindow w(connection, "M1", "G1");
    comTObj *task = w.AddObject(190, 100, 100, "T");
    comTObj *event = w.AddObject(180, 400, 0, "E");
    ASSERT_TRUE(task && event);
    ASSERT_TRUE(w.AddConnector(*task, *event, 1, QString()));
    // The top at which the event's middle is level with the task's, computed from the real heights
    // because the two types differ in size.
    const int centred = task->Top + (task->Height - event->Height) / 2;
    event->Top = centred + offset;
    kAlignMarks marks;
    AlignActivityNeighbours(w, marks);
    EXPECT_EQ(event->Top, moved ? centred : centred + offset) << offset;
    // Already moved vertically: the event step leaves it.
    const int top = event->Top;
    // The event is now 20 off, within the limit of 40, so it would be moved again if the marks did
    // not say that it has been placed. At offset 40 it was not moved and has no such mark, hence
    // the condition below.
    task->Top += 20;
    AlignEventNeighbours(w, marks);
    if (moved)
      EXPECT_EQ(event->Top, top);
  }
}

TEST_P(VaskModelTest, MarkersStraddlingTheTopEdgeGoToTheTopRightCorner)
{
  comTObj *task = window->AddObject(190, 100, 100, "T");
  // Its top is 10 above the task's top edge and its lower part is inside the task, so it crosses
  // the edge. The other one starts exactly on the edge at 100 and does not count as crossing.
  comTObj *marker = window->AddObject(100, 120, 90, "M");
  comTObj *onEdge = window->AddObject(100, 130, 100, "N");
  ASSERT_TRUE(task && marker && onEdge);
  const int height = marker->Height;
  PlaceMarkersOnActivityEdges(*window);
  // The marker is centred on the edge by half its height, in whole pixels, and its right side is
  // lined up with the task's.
  EXPECT_EQ(marker->Top, 100 - height / 2);
  EXPECT_EQ(marker->Left, task->Left + task->Width - marker->Width);
  EXPECT_EQ(onEdge->Top, 100);
  EXPECT_EQ(onEdge->Left, 130);
}

TEST_P(VaskModelTest, TheWholeAdjustmentRunsAndCentresEveryDock)
{
  comTObj *task = window->AddObject(190, 100, 100, "T");
  comTObj *event = window->AddObject(180, 400, 100, "E");
  ASSERT_TRUE(task && event);
  comTCxn *c = window->AddConnector(*task, *event, 1, QString());
  ASSERT_TRUE(c);
  // Both docks start off the middle: 12 must become 13 and 11 must become 10, the same mapping as
  // in the database repair, here on the open window.
  c->cOriginDock = eDock(12);
  c->cDestinyDock = eDock(11);
  EXPECT_TRUE(AdjustImportedBpmnModel(*vask, *window));
  EXPECT_EQ(int(c->cOriginDock), 13);
  EXPECT_EQ(int(c->cDestinyDock), 10);
  // The adjustment changes the window and marks it as modified; the Save() at the end shows that
  // the result can be written.
  EXPECT_TRUE(window->Modified());
  EXPECT_TRUE(vask->events.contains("zoom"));
  EXPECT_TRUE(window->Save());
}

}  // namespace
