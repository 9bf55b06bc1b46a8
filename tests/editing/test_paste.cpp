// Copy and paste under the methodology's rules: which copied objects arrive
// as what in which target, values copied exactly, the cascade, the limits,
// the undo step and a paste that fails or must not run.
#include <QSqlError>
#include <QSqlQuery>

#include "dialectwords.h"
#include "editingfixture.h"
#include "kobjecttypestylesource.h"
#include "kclassundostack.h"
#include "kclipboard.h"
#include "kdbmidas_functions_lookups.h"
#include "kpaste.h"
#include "kdbmidas_rowsupport.h"
#include "modelnames.h"

namespace {

using editingtest::EditingTest;

// Gives a paste its methodology, user and project without the application around it. Tests set the
// public fields before pasting to choose the target project, the group or a read-only model, and
// read nodes afterwards to see which allocation models were announced.
class TestPasteHost : public kPasteHost {
 public:
  kClassMethodology &Methodology() override { return methodology; }
  QString UserName() const override { return QStringLiteral("tester"); }
  QString MachineName() const override { return QStringLiteral("bench-01"); }
  QString ProjectId() const override { return project; }
  QString ExplorerGroupId() const override { return group; }
  bool Editable() const override { return editable; }
  void AddAllocationModelNode(const QString &modelId, const QString &name, std::uint8_t type) override
  {
    nodes.append(QStringLiteral("%1 %2 %3").arg(modelId, name).arg(type));
  }

  kClassMethodology methodology;
  QString project, group;
  // Set to false, it makes the paste return ReadOnly before anything is written.
  bool editable = true;
  // One text per announced model in the form "id name type", so a test can check the start of it
  // against the new model's id.
  QStringList nodes;
};

// EPC (20) and BPMN (150) with a type whose definitions may not be made in
// EPC models (25) and one with name uniqueness (20).
bool FillPasteMethodology(kAdoQuery &query)
{
  // One object type: its code, name, default width and height, whether names must be unique (1)
  // and its default colour.
  struct Type {
    int code;
    const char *name;
    int w, h, unique, color;
  };
  // The sizes matter to the tests: Add gives objects these sizes, and the expected centres and
  // converted positions are computed from them. Type 20 is the one with name uniqueness.
  const Type types[] = {{11, "Atividade", 160, 80, 0, 0x00FF00}, {13, "Evento", 128, 48, 0, 0xFF00FF},
                        {20, "Unidade organizacional", 144, 64, 1, 0xFFFF00}, {25, "Restrito", 96, 64, 0, 0x0000FF},
                        {160, "Início", 48, 48, 0, 0x00AA00}, {170, "Intermediário", 48, 48, 0, 0x00AAAA},
                        {180, "Fim", 48, 48, 0, 0x0000AA}, {190, "Tarefa manual", 144, 80, 0, 0xAAAAAA}};
  bool ok = true;
  // Runs on through the rules further down, so list positions stay distinct across both tables.
  // After the first failed insert, ok stops both the inserts and the counting.
  int position = 0;
  for (const Type &t : types)
    ok = ok && SqlInsertRow(query, QStringLiteral("dbObjectType"),
                            {{QStringLiteral("ObjectType"), t.code},
                             {QStringLiteral("Description"), QString::fromUtf8(t.name)},
                             {QStringLiteral("SizeX"), t.w},
                             {QStringLiteral("SizeY"), t.h},
                             {QStringLiteral("Color"), t.color},
                             {QStringLiteral("NameUniqueness"), t.unique},
                             {QStringLiteral("DimensionType"), 1},
                             {QStringLiteral("ListPosition"), ++position}}) == 1;
  // Model type, object type, and whether a paste may create a new definition there. The 0 for type
  // 25 causes the refusal and message many tests count. Types 11, 13 and 25 have no row for model
  // type 150, so unconverted they can't enter it.
  const int rules[][3] = {{20, 11, 1}, {20, 13, 1}, {20, 20, 1},  {20, 25, 0},  {150, 20, 1},
                          {150, 160, 1}, {150, 170, 1}, {150, 180, 1}, {150, 190, 1}};
  for (const auto &r : rules)
    ok = ok && SqlInsertRow(query, QStringLiteral("dbModelObject"),
                            {{QStringLiteral("ModelType"), r[0]},
                             {QStringLiteral("ListPosition"), ++position},
                             {QStringLiteral("ObjectType"), r[1]},
                             {QStringLiteral("ObjOccType"), r[1]},
                             {QStringLiteral("AvailableOnToolbar"), 1},
                             {QStringLiteral("CanCreateObjectDef"), r[2]}}) == 1;
  // Model type, origin type, destiny type and the connector type allowed between them. There is no
  // row for 20 to 190 in model type 150, which is why that connector is lost in a conversion.
  const int connectors[][4] = {{20, 13, 11, 54}, {20, 20, 11, 60}, {150, 160, 190, 120}, {150, 190, 180, 121}};
  int combo = 0;
  for (const auto &c : connectors)
    ok = ok && SqlInsertRow(query, QStringLiteral("dbModelConnector"),
                            {{QStringLiteral("ModelType"), c[0]},
                             {QStringLiteral("ObjectTypeOrigin"), c[1]},
                             {QStringLiteral("ObjectTypeDestiny"), c[2]},
                             {QStringLiteral("ConnectorType"), c[3]},
                             {QStringLiteral("ComboPosition"), ++combo}}) == 1;
  return ok;
}

// Each loader must report more than zero rows. An empty rule table thus fails the setup rather
// than letting a paste run without rules.
bool LoadRules(kAdoQuery &query, kClassMethodology &m)
{
  return m.LoadObjectTypes(query) > 0 && m.LoadModelObjectRules(query) > 0 && m.LoadModelConnectorRules(query) > 0;
}

// Holds one source model with four objects and two connectors, all selected, and empty targets:
// another model of the same project, a BPMN model and a model in a second project. Tests usually
// call Copy, open a target with Window, call Paste and then compare rows and elements. The buffer
// and the undo stack last for the whole test.
class PasteTest : public EditingTest {
 protected:
  QString Tag() const override { return QStringLiteral("paste"); }
  void SetUp() override
  {
    EditingTest::SetUp();
    if (IsSkipped() || HasFatalFailure())
      return;
    // The rows come first because both methodologies below are loaded from them.
    ASSERT_TRUE(FillPasteMethodology(query));
    ASSERT_TRUE(LoadRules(query, host.methodology));
    // Host and window keep separate methodology objects, so the rules have to be loaded into both.
    ASSERT_TRUE(LoadRules(query, window->methodology));
    host.project = kProject;
    host.group = kGroup;
    ASSERT_TRUE(AddModel(kOther, QStringLiteral("0"), 20, 1));
    ASSERT_TRUE(AddModel(kBpmn, QStringLiteral("0"), 150, 1));
    // The second project needs its own group, and the foreign model hangs on that group. Pasting
    // there crosses a project border.
    ASSERT_TRUE(DbCreateDatabaseRow(query, kProject2, QStringLiteral("Outro"), QString(), QStringLiteral("u"),
                                    QStringLiteral("m")));
    ASSERT_TRUE(DbCreateGroupRow(query, kGroup2, QStringLiteral("Grupo 2"), kProject2, QString(), QStringLiteral("u"),
                                 QStringLiteral("m")));
    ASSERT_TRUE(DbCreateModelRow(query, kForeign, kGroup2, QStringLiteral("0"), QStringLiteral("Modelo"), 20, 1,
                                 QString(), QStringLiteral("u"), QStringLiteral("m")));
    // Source: event -> activity <- organisational unit, and a restricted object.
    e1 = Add(*window, 13, 100, 100, QStringLiteral("Pedido recebido"));
    a1 = Add(*window, 11, 300, 100, QStringLiteral("Conferir \"pedido\" d'O\\Brien"));
    u1 = Add(*window, 20, 300, 300, QStringLiteral("Vendas"));
    r1 = Add(*window, 25, 500, 300, QStringLiteral("Item restrito"));
    ASSERT_TRUE(e1 && a1 && u1 && r1);
    // The types 54 and 60 are the ones the rules allow for 13 to 11 and 20 to 11, so both
    // connectors can be pasted into a model of type 20.
    c1 = window->AddConnector(*e1, *a1, 54, QStringLiteral("dispara"));
    c2 = window->AddConnector(*u1, *a1, 60, QStringLiteral("executa"));
    ASSERT_TRUE(c1 && c2);
    for (comTObj *o : window->Objects())
      o->cSelected = true;
    for (comTCxn *c : window->Connectors())
      c->cSelected = true;
    // Tests count messages, so any left by the setup must go.
    zorvtest::MessageLog().clear();
  }

  // Resizes the new object to its type's size from the window's own methodology. Without rules
  // loaded into that window the size would not come from the table above. A failed AddObject is
  // passed on as null for the caller to assert.
  comTObj *Add(TestModelWindow &w, std::uint8_t type, int left, int top, const QString &name)
  {
    comTObj *o = w.AddObject(type, left, top, name);
    if (o)
      o->cResize(w.methodology.GetObjectTypeSize(type).width(), w.methodology.GetObjectTypeSize(type).height(), 112);
    return o;
  }
  std::unique_ptr<TestModelWindow> Window(const QString &modelId, const QString &groupId, std::uint8_t type)
  {
    auto w = std::make_unique<TestModelWindow>(connection, modelId, groupId);
    w->modelType = type;
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value.
    EXPECT_TRUE(LoadRules(query, w->methodology));
    return w;
  }
  void Copy() { buffer.CopySelection(*window, kProject); }
  // Sets the target project on the host and runs a new kClassPaste over the shared buffer and undo
  // stack. Consecutive calls therefore build on each other, as the cascade and undo tests need.
  kPasteResult Paste(TestModelWindow &target, int mode, const QString &project,
                     std::optional<QPoint> cursor = std::nullopt)
  {
    host.project = project;
    kClassPaste paste(buffer, target, host);
    return paste.PasteCopiedElements(mode, cursor, &undo);
  }
  int Rows(const QString &table, const QString &modelId)
  {
    return Count(table, QStringLiteral("ModelID = ?"), {modelId});
  }
  // No object has the id "-", so the condition lets the whole table through. Tests compare two of
  // these counts and don't rely on the absolute number.
  int Definitions() { return Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID <> ?"), {QStringLiteral("-")}); }
  int ConnectorDefinitions()
  {
    return Count(QStringLiteral("dbConnector"), QStringLiteral("ConnectorID <> ?"), {QStringLiteral("-")});
  }
  // A trigger refuses every row the event ("INSERT", "UPDATE") writes into
  // the table while the copy is pasted: the paste fails, and no row and no
  // element of it remains.
  void ExpectRefusedPasteLeavesNothing(const char *event, const char *table)
  {
    SCOPED_TRACE(std::string(event) + " " + table);
    QSqlQuery raw(query.Connection()->Database());
    const QString sql = SqlDialectOf(query) == DialectSqlite
                            ? QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE %1 ON %2 BEGIN SELECT RAISE(ABORT, "
                                             "'refused'); END")
                            : QStringLiteral("CREATE TRIGGER zorv_refuse BEFORE %1 ON %2 FOR EACH ROW SIGNAL SQLSTATE "
                                             "'45000' SET MESSAGE_TEXT = 'refused'");
    // Were the trigger missing, the paste would succeed and the checks below would blame the wrong
    // thing, so this ends the helper at once.
    ASSERT_TRUE(raw.exec(sql.arg(QLatin1String(event), QLatin1String(table)))) << raw.lastError().text().toStdString();
    auto other = Window(kOther, kGroup, 20);
    // Definitions are compared with their number beforehand because the source model has some. The
    // occurrence checks expect plain zero, so the target must be empty on entry.
    const int defs = Definitions(), connectors = ConnectorDefinitions();
    const kPasteResult r = Paste(*other, ePasteDefinition, kProject);
    // Dropped before the checks, so the fixed name is free for the next call and later pastes are
    // not refused.
    raw.exec(QStringLiteral("DROP TRIGGER zorv_refuse"));
    EXPECT_EQ(r.Result, kPasteResult::Failed);
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), 0);
    EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc"), kOther), 0);
    EXPECT_EQ(Definitions(), defs);
    EXPECT_EQ(ConnectorDefinitions(), connectors);
    EXPECT_EQ(other->Objects().size(), 0u);
    EXPECT_EQ(other->Connectors().size(), 0u);
    // Empties the log so that the refusal's messages aren't counted by whatever the test does
    // next.
    TakeMessages();
  }

  const QString kOther = QStringLiteral("M{OTHER}");
  const QString kBpmn = QStringLiteral("M{BPMN}");
  const QString kProject2 = QStringLiteral("P{PROJ-2}");
  const QString kGroup2 = QStringLiteral("G{GROUP-2}");
  const QString kForeign = QStringLiteral("M{FOREIGN}");
  TestPasteHost host;
  // Keeps the copied records apart from the source elements, which is why a paste can follow even
  // after the source rows are deleted.
  kClassCopyBuffer buffer;
  kClassUndoStack undo;
  // These point at objects owned by the source window and are null until SetUp has added them.
  comTObj *e1 = nullptr, *a1 = nullptr, *u1 = nullptr, *r1 = nullptr;
  comTCxn *c1 = nullptr, *c2 = nullptr;
};

// Mode x target. Copied: an event, an activity, an organisational unit (name
// uniqueness) and a restricted type (no new definitions in EPC models), with
// event -> activity and unit -> activity.
struct PasteCase {
  const char *name;
  int mode;
  const char *target;  // "same", "other", "foreign" (another project), "bpmn"
  // The expected numbers are increases caused by the one paste, not totals, since several cases
  // write into the same model.
  int objects, definitions, connectors, messages;
  const char *types;  // occurrence types pasted, in order
};

TEST_P(PasteTest, ModesPutTheCopiedObjectsIntoTheTargetAsTheRulesAllow)
{
  // The restricted type explains most numbers. Where new definitions are needed it is left out
  // with one message, giving 3 objects; as an occurrence it needs none, giving 4 objects and 0
  // definitions. In the conversion the event arrives as 160, although the plain type mapping of 13
  // is 170: it is the origin of a connector and the destiny of none. Its connector is retyped, the
  // unit's is dropped.
  const PasteCase cases[] = {
      {"structure, same model: restricted refused with a message", 0, "same", 3, 3, 2, 1, "13 11 20"},
      {"definition, same model", 1, "same", 3, 3, 2, 1, "13 11 20"},
      {"occurrence, same model: occurrences of the same objects", 2, "same", 4, 0, 2, 0, "13 11 20 25"},
      {"occurrence, other model", 2, "other", 4, 0, 2, 0, "13 11 20 25"},
      {"definition, other model", 1, "other", 3, 3, 2, 1, "13 11 20"},
      {"vask, same project: the unique type becomes an occurrence", 3, "other", 3, 2, 2, 1, "13 11 20"},
      {"vask, other project: all new definitions", 3, "foreign", 3, 3, 2, 1, "13 11 20"},
      {"structure into BPMN: types not allowed are skipped silently", 0, "bpmn", 1, 1, 0, 0, "20"},
      {"conversion into BPMN: converted, connectors retyped or dropped", 5, "bpmn", 3, 3, 1, 0, "160 190 20"},
  };
  // One copy feeds all nine cases. The buffer is not filled again, although pastes into the source
  // model change what is selected there.
  Copy();
  ASSERT_EQ(buffer.CopiedObjectCount(), 4);
  ASSERT_EQ(buffer.CopiedConnectorCount(), 2);
  for (const PasteCase &c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<TestModelWindow> owned;
    TestModelWindow *target = window.get();
    QString project = kProject;
    const QString kind = QLatin1String(c.target);
    if (kind == QLatin1String("other"))
      owned = Window(kOther, kGroup, 20);
    else if (kind == QLatin1String("bpmn"))
      owned = Window(kBpmn, kGroup, 150);
    else if (kind == QLatin1String("foreign")) {
      // The project changes together with the window, because the modes that share definitions
      // depend on whether copy and target lie in the same project.
      owned = Window(kForeign, kGroup2, 20);
      project = kProject2;
    }
    if (owned)
      target = owned.get();
    const int occBefore = Rows(QStringLiteral("dbObjectOcc"), target->ModelId());
    const int cxnBefore = Rows(QStringLiteral("dbConnectorOcc"), target->ModelId());
    const int defsBefore = Definitions();
    // New elements are appended, so this number is also the index of the first pasted object in
    // the loop below.
    const std::size_t controlsBefore = target->Objects().size();

    const kPasteResult r = Paste(*target, c.mode, project);

    ASSERT_EQ(r.Result, kPasteResult::Pasted);
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), target->ModelId()) - occBefore, c.objects);
    EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc"), target->ModelId()) - cxnBefore, c.connectors);
    EXPECT_EQ(Definitions() - defsBefore, c.definitions);
    // Taking the messages empties the log as well, so each case starts its count at zero.
    EXPECT_EQ(TakeMessages().size(), c.messages);
    QStringList types;
    const std::vector<comTObj *> objects = target->Objects();
    for (std::size_t i = controlsBefore; i < objects.size(); ++i) {
      types.append(QString::number(objects[i]->cObjOccType));
      // The paste leaves its new objects selected, ready to be moved as a group.
      EXPECT_TRUE(objects[i]->cSelected);
      // Read back: the occurrence row's object has the control's type.
      EXPECT_EQ(Value(QStringLiteral("ObjectType"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                      {objects[i]->cObjectID}),
                QString::number(objects[i]->cObjectType));
    }
    // Compares order as well as types: objects arrive in the order they were copied, with the
    // refused ones left out.
    EXPECT_EQ(types.join(QLatin1Char(' ')), QLatin1String(c.types));
    EXPECT_EQ(buffer.PastedObjectCount(), c.objects);
  }
}

TEST_P(PasteTest, NamesFollowTheModeAndArriveExactly)
{
  Copy();
  auto other = Window(kOther, kGroup, 20);
  // Two pastes into one window: structure fills places 0 to 2 and definition fills 3 to 5, the
  // restricted object being refused both times. The activity is therefore found at 1 and at 4.
  ASSERT_EQ(Paste(*other, ePasteStructure, kProject).Result, kPasteResult::Pasted);
  ASSERT_EQ(Paste(*other, ePasteDefinition, kProject).Result, kPasteResult::Pasted);
  const std::vector<comTObj *> objects = other->Objects();
  ASSERT_EQ(objects.size(), 6u);
  // Structure: the type's default name; definition: the copied name, quotes
  // and backslashes stored and read back unchanged.
  EXPECT_EQ(objects[1]->cName, QStringLiteral("Atividade"));
  EXPECT_EQ(objects[4]->cName, a1->cName);
  // The row is read too, because a name could be right in memory and still have been altered on
  // its way through SQL.
  EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                  {objects[4]->cObjectID}),
            QStringLiteral("Conferir \"pedido\" d'O\\Brien"));
  // Structure takes the type's colours, not the copied ones.
  EXPECT_EQ(objects[1]->cColor, host.methodology.GetObjectTypeColor(11));
}

TEST_P(PasteTest, CopiedValuesDecimalsAndNullsArriveUnchanged)
{
  // Decimals are given as text so that no rounding happens before they are stored. The null is a
  // typed null string, and the free text holds a quote, a backslash, a semicolon and a comment
  // sign, which would break a statement put together by hand.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"),
                          {{QStringLiteral("CostTotal"), QStringLiteral("12.3456")},
                           {QStringLiteral("TimeWait"), QStringLiteral("0.5")},
                           {QStringLiteral("FreeValue21"), QVariant(QMetaType::fromType<QString>())},
                           {QStringLiteral("FreeValue01"), QStringLiteral("-3.25")},
                           {QStringLiteral("FreeText21"), QStringLiteral("x'y\\z;--%")},
                           {QStringLiteral("Status"), 2},
                           {QStringLiteral("VolumeValue"), 7},
                           {QStringLiteral("Description"), QStringLiteral("linha 1\r\nlinha 'dois'")}},
                          {QStringLiteral("ObjectID = ?"), {a1->cObjectID}}),
            1);
  // The connector's definition gets the same kinds of value, including a small decimal that a
  // short number format would lose.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbConnector"),
                          {{QStringLiteral("FreeValue01"), QStringLiteral("2.5")},
                           {QStringLiteral("FreeValue02"), QVariant(QMetaType::fromType<QString>())},
                           {QStringLiteral("FreeValue03"), QStringLiteral("0.0001")},
                           {QStringLiteral("Identifier"), QStringLiteral("R-1\\")}},
                          {QStringLiteral("ConnectorID = ?"), {c1->cConnectorID}}),
            1);
  // Copied after the updates, so the test holds whether values are read at the copy or at the
  // paste.
  Copy();
  auto foreign = Window(kForeign, kGroup2, 20);
  ASSERT_EQ(Paste(*foreign, ePasteDefinition, kProject2).Result, kPasteResult::Pasted);
  // Objects arrive as event, activity, unit, so index 1 is the activity whose row was changed
  // above.
  comTObj *pasted = foreign->Objects()[1];
  ASSERT_EQ(pasted->cObjOccType, 11);
  ASSERT_TRUE(SqlOpenQuery(query,
                           QStringLiteral("SELECT CostTotal, TimeWait, FreeValue21, FreeValue01, FreeText21, Status, "
                                          "VolumeValue, Description FROM dbObject WHERE ObjectID = ?"),
                           {pasted->cObjectID}));
  ASSERT_FALSE(query.Eof());
  EXPECT_DOUBLE_EQ(query.Field(0).toDouble(), 12.3456);
  EXPECT_DOUBLE_EQ(query.Field(1).toDouble(), 0.5);
  // A null has to stay null. Turning it into 0 would make an unset value look like an entered one.
  EXPECT_TRUE(query.Field(2).isNull());
  EXPECT_DOUBLE_EQ(query.Field(3).toDouble(), -3.25);
  EXPECT_EQ(query.Field(4).toString(), QStringLiteral("x'y\\z;--%"));
  EXPECT_EQ(query.Field(5).toInt(), 2);
  EXPECT_EQ(query.Field(6).toInt(), 7);
  EXPECT_EQ(query.Field(7).toString(), QStringLiteral("linha 1\r\nlinha 'dois'"));
  query.Close();

  ASSERT_EQ(foreign->Connectors().size(), 2u);
  // Connectors keep the copied order as well, so the first is the copy of c1.
  const QString connectorId = foreign->Connectors()[0]->cConnectorID;
  ASSERT_TRUE(SqlOpenQuery(query,
                           QStringLiteral("SELECT FreeValue01, FreeValue02, FreeValue03, Identifier, Name FROM "
                                          "dbConnector WHERE ConnectorID = ?"),
                           {connectorId}));
  ASSERT_FALSE(query.Eof());
  EXPECT_DOUBLE_EQ(query.Field(0).toDouble(), 2.5);
  EXPECT_TRUE(query.Field(1).isNull());
  EXPECT_DOUBLE_EQ(query.Field(2).toDouble(), 0.0001);
  EXPECT_EQ(query.Field(3).toString(), QStringLiteral("R-1\\"));
  EXPECT_EQ(query.Field(4).toString(), QStringLiteral("dispara"));
  query.Close();
}

TEST_P(PasteTest, CascadedPastesStepRightAndDown)
{
  Copy();
  // Kept as numbers so that each later position is measured from the same starting point.
  const int sourceLeft = e1->Left, sourceTop = e1->Top;
  // A definition paste adds three objects with the event first, so the event is the third from the
  // end. The occurrence pastes below also bring the restricted object and look at the fourth from
  // the end instead.
  const auto pastedEvent = [](TestModelWindow &w) { return w.Objects()[w.Objects().size() - 3]; };
  // Into the source model: (32, 16), (64, 32), (96, 48).
  for (int n = 1; n <= 3; ++n) {
    ASSERT_EQ(Paste(*window, ePasteOccurrence, kProject).Result, kPasteResult::Pasted);
    comTObj *o = window->Objects()[window->Objects().size() - 4];
    // Steps are measured from the source and not from the previous paste: the second one lies 64
    // to the right and 32 down.
    EXPECT_EQ(o->Left - sourceLeft, 32 * n);
    EXPECT_EQ(o->Top - sourceTop, 16 * n);
  }
  // Another model: the first paste lands at the copied place, then steps.
  auto other = Window(kOther, kGroup, 20);
  auto third = Window(kForeign, kGroup2, 20);
  // The horizontal steps for three pastes in a row. The vertical step is half of each, so the
  // third lies 64 to the right and 32 down.
  const int expected[] = {0, 32, 64};
  for (int step : expected) {
    ASSERT_EQ(Paste(*other, ePasteDefinition, kProject).Result, kPasteResult::Pasted);
    EXPECT_EQ(pastedEvent(*other)->Left - sourceLeft, step);
    EXPECT_EQ(pastedEvent(*other)->Top - sourceTop, step / 2);
  }
  // A third model and back: that count restarts.
  ASSERT_EQ(Paste(*third, ePasteDefinition, kProject2).Result, kPasteResult::Pasted);
  EXPECT_EQ(pastedEvent(*third)->Left - sourceLeft, 0);
  ASSERT_EQ(Paste(*other, ePasteDefinition, kProject).Result, kPasteResult::Pasted);
  // Other had reached a step of 64. The paste into the third model in between makes it start again
  // at 0 rather than go on to 96.
  EXPECT_EQ(pastedEvent(*other)->Left - sourceLeft, 0);
  // A new copy restarts the source model's steps.
  for (comTObj *o : window->Objects())
    o->cSelected = o == e1 || o == a1 || o == u1 || o == r1;
  // The earlier pastes left their own objects selected, so the selection was first set back to the
  // four source objects. The new copy then holds four again, and its first paste into the source
  // model lies at 32.
  Copy();
  ASSERT_EQ(Paste(*window, ePasteOccurrence, kProject).Result, kPasteResult::Pasted);
  EXPECT_EQ(window->Objects()[window->Objects().size() - 4]->Left - sourceLeft, 32);
}

TEST_P(PasteTest, APasteAtTheCursorCentresTheGroupUnlessTooNearTheEdge)
{
  Copy();
  auto other = Window(kOther, kGroup, 20);
  // Copied bounds: (100, 100) to (500 + 96, 300 + 64); centre (348, 232).
  const kPasteResult r = Paste(*other, ePasteOccurrence, kProject, QPoint(448, 332));
  ASSERT_FALSE(r.Cascaded);
  // The group is moved by cursor minus centre: 448 - 348 and 332 - 232, so 100 in both directions.
  EXPECT_EQ(other->Objects()[0]->Left, e1->Left + 100);
  EXPECT_EQ(other->Objects()[0]->Top, e1->Top + 100);
  // The group would start 5 px from the left edge: cascaded instead.
  const kPasteResult near = Paste(*other, ePasteOccurrence, kProject, QPoint(253, 332));
  // Here the shift would be 253 - 348 = -95, which puts the left side at 100 - 95 = 5. The paste
  // still succeeds but takes its place from the cascade.
  EXPECT_TRUE(near.Cascaded);
}

TEST_P(PasteTest, APasteIsOneUndoStepAndWithAllocationModelsNone)
{
  Copy();
  auto other = Window(kOther, kGroup, 20);
  ASSERT_EQ(Paste(*other, ePasteDefinition, kProject).Result, kPasteResult::Pasted);
  // A single paste leaves two entries: the model before it and, in slot 1, the model after it.
  EXPECT_EQ(undo.GetCount(), 2);
  EXPECT_EQ(undo.Slot(1).Description, QStringLiteral("Last model"));
  // The undo must empty the window and the table alike, since the target held nothing before the
  // paste.
  ASSERT_EQ(undo.Undo(other.get()), kClassUndoStack::StepResult::Restored);
  EXPECT_EQ(other->Objects().size(), 0u);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), 0);

  kClassUndoStack none;
  // The Paste helper passes the fixture's own stack, so the paste is set up by hand here to watch
  // a separate one. The project must then be set by hand too.
  host.project = kProject;
  kClassPaste paste(buffer, *other, host);
  ASSERT_EQ(paste.PasteCopiedElements(ePasteWithFad, std::nullopt, &none).Result, kPasteResult::Pasted);
  // No entry at all is expected, not even for the state before the paste.
  EXPECT_EQ(none.GetCount(), 0);
}

TEST_P(PasteTest, WithAllocationModelsEachPastedObjectGetsItsOwnCopy)
{
  const QString alloc = QStringLiteral("M{ALLOC}");
  // A model of level 2 below the source model, which serves as the activity's allocation model.
  ASSERT_TRUE(AddModel(alloc, kModel, 21, 2));
  TestModelWindow allocWindow(connection, alloc, kGroup);
  ASSERT_TRUE(allocWindow.AddObject(20, 50, 50, QStringLiteral("Compras")));
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), alloc}},
                          {QStringLiteral("ObjectID = ?"), {a1->cObjectID}}),
            1);
  // The row was linked just above, but the object already in memory doesn't follow the table. Both
  // need the link before the copy.
  a1->cAllocModelID = alloc;
  Copy();
  // Set by the copy because one of the copied objects has an allocation model.
  EXPECT_TRUE(buffer.CopyWithAllocations);
  auto foreign = Window(kForeign, kGroup2, 20);
  // The copied model is to be created in the target's project, so the host has to name that
  // project's group.
  host.group = kGroup2;
  ASSERT_EQ(Paste(*foreign, ePasteWithFad, kProject2).Result, kPasteResult::Pasted);
  comTObj *pasted = foreign->Objects()[1];
  ASSERT_EQ(pasted->cObjectType, 11);
  const QString copyId = pasted->cAllocModelID;
  ASSERT_TRUE(copyId.startsWith(QLatin1Char('M')));
  EXPECT_NE(copyId, alloc);
  // The link is checked in the row as well as on the object, as both have to lead to the new model
  // and not to the copied one.
  EXPECT_EQ(Value(QStringLiteral("ModelIDAlloc"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                  {pasted->cObjectID}),
            copyId);
  EXPECT_EQ(Value(QStringLiteral("ModelIDParent"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {copyId}),
            kForeign);
  EXPECT_EQ(Value(QStringLiteral("ModelLevel"), QStringLiteral("dbModel"), QStringLiteral("ModelID = ?"), {copyId}),
            QStringLiteral("2"));
  // The object inside the allocation model is copied along, so the new model isn't empty.
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), copyId), 1);
  ASSERT_EQ(host.nodes.size(), 1);
  EXPECT_TRUE(host.nodes[0].startsWith(copyId));
}

TEST_P(PasteTest, TheObjectLimitKeepsTheFirst1600AndStillCopiesConnectors)
{
  TestModelWindow big(connection, kOther, kGroup);
  {
    // One transaction around the 1601 inserts avoids a commit for each. An assertion that leaves
    // early skips Commit.
    kdbrows::Transaction tx(query);
    for (int i = 0; i < kClassCopyBuffer::kMaxObjects + 1; ++i) {
      // Laid out in rows of 40. Number 41, for example, falls in column 1 of row 1 and gets the
      // position (240, 160).
      comTObj *o = big.AddObject(11, 40 + (i % 40) * 200, 40 + (i / 40) * 120, QStringLiteral("A%1").arg(i));
      ASSERT_TRUE(o);
      o->cSelected = true;
    }
    // Joins the first two objects, which are both within the limit. A connector to the last object
    // would lose that end in the copy.
    comTCxn *c = big.AddConnector(*big.Objects()[0], *big.Objects()[1], 50, QString());
    ASSERT_TRUE(c);
    c->cSelected = true;
    ASSERT_TRUE(tx.Commit());
  }
  buffer.CopySelection(big, kProject);
  // One object more than the limit was selected. The copy is cut and stays usable rather than
  // being refused.
  EXPECT_EQ(buffer.CopiedObjectCount(), 1600);
  EXPECT_EQ(buffer.CopiedConnectorCount(), 1);
  EXPECT_TRUE(buffer.CopyAvailable);
  const QStringList messages = TakeMessages();
  // The limit is reported once, and the text has to name the number.
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages[0].contains(QStringLiteral("1600")));
}

TEST_P(PasteTest, APasteThatFailsLeavesNothingBehind)
{
  Copy();
  auto other = Window(kOther, kGroup, 20);
  // The objects are put into the window before their connectors, so this failure comes when there
  // is already something to take back.
  other->failCreateConnector = true;
  const int defs = Definitions();
  const kPasteResult r = Paste(*other, ePasteDefinition, kProject);
  EXPECT_EQ(r.Result, kPasteResult::Failed);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), 0);
  EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc"), kOther), 0);
  EXPECT_EQ(Definitions(), defs);
  // Rolling back the rows is not enough: the objects already shown in the window must disappear as
  // well.
  EXPECT_EQ(other->Objects().size(), 0u);
  const QStringList messages = TakeMessages();
  ASSERT_FALSE(messages.isEmpty());
  EXPECT_TRUE(messages.last().contains(QStringLiteral("Nada foi colado")));
}

TEST_P(PasteTest, AReadOnlyModelTakesNothing)
{
  Copy();
  auto other = Window(kOther, kGroup, 20);
  // Switched off after the copy, since copying from a model doesn't depend on whether the target
  // may be edited.
  host.editable = false;
  EXPECT_EQ(Paste(*other, ePasteDefinition, kProject).Result, kPasteResult::ReadOnly);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), 0);
  // A refused paste must not leave an undo entry that would change nothing when used.
  EXPECT_EQ(undo.GetCount(), 0);
}

TEST_P(PasteTest, ACopyFromADeletedModelStillPastesWithTheCopiedNames)
{
  Copy();
  // The source model goes, with its objects.
  for (const char *table : {"dbConnectorOcc", "dbObjectOcc"})
    ASSERT_GE(SqlDeleteRows(query, QLatin1String(table), {QStringLiteral("ModelID = ?"), {kModel}}), 0);
  // Occurrences are gone by now, so the definitions they referred to can follow, and the model row
  // comes last.
  ASSERT_GE(SqlDeleteRows(query, QStringLiteral("dbConnector"), {QStringLiteral("GroupID = ?"), {kGroup}}), 0);
  ASSERT_GE(SqlDeleteRows(query, QStringLiteral("dbObject"), {QStringLiteral("GroupID = ?"), {kGroup}}), 0);
  ASSERT_EQ(SqlDeleteRows(query, QStringLiteral("dbModel"), {QStringLiteral("ModelID = ?"), {kModel}}), 1);
  for (int mode : {ePasteDefinition, ePasteOccurrence}) {
    SCOPED_TRACE(mode);
    auto other = Window(kOther, kGroup, 20);
    // The second round finds the rows of the first in the same model. Loading them makes the two
    // numbers below the right starting point.
    other->ReloadModel();
    const std::size_t before = other->Objects().size();
    const std::size_t connectorsBefore = other->Connectors().size();
    ASSERT_EQ(Paste(*other, mode, kProject).Result, kPasteResult::Pasted);
    // A definition paste brings three objects. The occurrence mode may bring the restricted one
    // too, hence at least three.
    ASSERT_GE(other->Objects().size(), before + 3);
    const comTObj *activity = other->Objects()[before + 1];
    // The source definition has been deleted, so even in occurrence mode the name in this row must
    // come from the copy. The source window still holds a1 in memory, which makes the comparison
    // possible.
    EXPECT_EQ(Value(QStringLiteral("Name"), QStringLiteral("dbObject"), QStringLiteral("ObjectID = ?"),
                    {activity->cObjectID}),
              a1->cName);
    EXPECT_EQ(other->Connectors().size(), connectorsBefore + 2);
  }
}

TEST_P(PasteTest, OnlyConnectorsWithBothEndsSelectedAreCopiedAndAnEmptyCopyPastesNothing)
{
  // With the unit and the restricted object deselected, the event and the activity remain,
  // together with the one connector between them.
  r1->cSelected = false;
  u1->cSelected = false;  // c2 (unit -> activity) stays selected, its origin not
  Copy();
  EXPECT_EQ(buffer.CopiedObjectCount(), 2);
  ASSERT_EQ(buffer.CopiedConnectorCount(), 1);
  EXPECT_EQ(buffer.CxnData[0].ConnectorID, c1->cConnectorID);
  // The event starts a connector and ends none. This is the distinction that tells a start event
  // from other events in a conversion.
  EXPECT_TRUE(buffer.IsCopiedCxnOrigin(e1->cObjectOccID));
  EXPECT_FALSE(buffer.IsCopiedCxnDestiny(e1->cObjectOccID));

  for (comTObj *o : window->Objects())
    o->cSelected = false;
  // Copying an empty selection clears what the buffer held before, so the earlier copy can't be
  // pasted by mistake.
  Copy();
  EXPECT_EQ(buffer.CopiedObjectCount(), 0);
  EXPECT_EQ(buffer.CopiedConnectorCount(), 0);
  EXPECT_FALSE(buffer.CopyAvailable);
  auto other = Window(kOther, kGroup, 20);
  // Runs through the modes by number from the first to the last, expecting Nothing each time
  // rather than Failed.
  for (int mode = ePasteStructure; mode <= ePasteConvert; ++mode)
    EXPECT_EQ(Paste(*other, mode, kProject).Result, kPasteResult::Nothing);
  EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), 0);
  EXPECT_EQ(undo.GetCount(), 0);
}

TEST_P(PasteTest, ABpmnStartEventConvertsIntoAnEpcEventKeepingItsName)
{
  auto bpmn = Window(kBpmn, kGroup, 150);
  comTObj *start = Add(*bpmn, 160, 200, 200, QString::fromUtf8("Início"));
  comTObj *task = Add(*bpmn, 190, 400, 200, QStringLiteral("Separar itens"));
  ASSERT_TRUE(start && task);
  // One object wears its type's default colour and the other a colour of its own, so both branches
  // of the colour rule are seen.
  start->cColor = host.methodology.GetObjectTypeColor(160);
  task->cColor = 0x123456;
  start->cSelected = task->cSelected = true;
  buffer.CopySelection(*bpmn, kProject);
  auto other = Window(kOther, kGroup, 20);
  ASSERT_EQ(Paste(*other, ePasteConvert, kProject).Result, kPasteResult::Pasted);
  ASSERT_EQ(other->Objects().size(), 2u);
  // The start event is 48 wide at 200, so its centre is 224. As an event of width 128 it has to
  // begin at 160, because 160 + 64 is 224 again.
  const comTObj *event = other->Objects()[0];
  EXPECT_EQ(event->cObjOccType, 13);
  EXPECT_EQ(event->cName, QString::fromUtf8("Início"));
  // A default colour follows the new type; another colour stays.
  EXPECT_EQ(event->cColor, host.methodology.GetObjectTypeColor(13));
  EXPECT_EQ(other->Objects()[1]->cObjOccType, 11);
  EXPECT_EQ(other->Objects()[1]->cColor, 0x123456);
  // The converted object keeps its centre: 48 wide became 128.
  EXPECT_EQ(event->Left + event->Width / 2, start->Left + start->Width / 2);
}

// A row's columns as "column=type:value|...", ids and dates left out (they
// differ between two pastes of the same copy). The type read tells how the
// value is stored.
QString RowText(kAdoQuery &q, const QString &columns, const QString &table, const QString &key, const QString &id)
{
  // Column, table and key names are put into the text, as they can't be bound; the id is bound. A
  // failed read and an absent row both give "missing", so callers should make sure that two equal
  // results aren't both this word.
  if (!SqlOpenQuery(q, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(columns, table, key), {id}) || q.Eof())
    return QStringLiteral("missing");
  QStringList out;
  for (int i = 0; i < q.FieldCount(); ++i) {
    const QString name = q.FieldName(i);
    // Matches anywhere in the name and minds upper case, so a column is left out as soon as "ID"
    // or "Date" is part of it.
    if (name.contains(QLatin1String("ID")) || name.contains(QLatin1String("Date")))
      continue;
    const QVariant v = q.Field(i);
    // The type is written even for a null, so a value stored as text differs from the same value
    // stored as a number. Bytes are turned into hex, because a zero byte or an unprintable one
    // would be lost in plain text.
    out << name + QLatin1Char('=') + QLatin1String(v.typeName()) + QLatin1Char(':') +
               (v.isNull() ? QStringLiteral("NULL")
                           : v.metaType().id() == QMetaType::QByteArray ? QString::fromLatin1(v.toByteArray().toHex())
                                                                         : v.toString());
  }
  q.Close();
  return out.join(QLatin1Char('|'));
}

TEST_P(PasteTest, ImagesFormatsAndBreaksArriveTheSameReadOnceOrRowByRow)
{
  // The length is given explicitly because the bytes include a zero. Without it the array would
  // end after "BM".
  const QByteArray image("BM\0\x01zz", 6);
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"),
                          {{QStringLiteral("BlobImage"), image},
                           {QStringLiteral("FreeText21"), QStringLiteral("x'y")},
                           {QStringLiteral("CostTotal"), QStringLiteral("12.3456")},
                           {QStringLiteral("FreeValue01"), -3.25},
                           {QStringLiteral("VolumeValue"), 7},
                           {QStringLiteral("Status"), 2}},
                          {QStringLiteral("ObjectID = ?"), {a1->cObjectID}}),
            1);
  // An empty image is stored as none.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("BlobImage"), QByteArray("", 0)}},
                          {QStringLiteral("ObjectID = ?"), {e1->cObjectID}}),
            1);
  // Format values on the occurrence, as opposed to the definition above, so that both tables have
  // something to lose in the paste.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObjectOcc"),
                          {{QStringLiteral("FontName"), QStringLiteral("Arial")}, {QStringLiteral("BorderStyle"), 2}},
                          {QStringLiteral("ObjectOccID = ?"), {a1->cObjectOccID}}),
            1);
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbConnectorOcc"),
                          {{QStringLiteral("BreakX"), 33}, {QStringLiteral("BreakY"), 44}},
                          {QStringLiteral("ConnectorOccID = ?"), {c1->cConnectorOccID}}),
            1);
  // A second occurrence of the activity: its definition is copied twice.
  comTObj *again = window->AddOccurrence(*a1, 700, 100);
  ASSERT_TRUE(again);
  // This makes five copied objects. The restricted one is refused, leaving four for each paste,
  // with the activity at places 1 and 3.
  again->cSelected = true;
  Copy();
  // Definition: the copied rows are read once for the paste; with
  // allocation models (none here) each row is read as its element arrives.
  auto foreign = Window(kForeign, kGroup2, 20);
  ASSERT_EQ(Paste(*foreign, ePasteDefinition, kProject2).Result, kPasteResult::Pasted);
  ASSERT_EQ(Paste(*foreign, ePasteWithFad, kProject2).Result, kPasteResult::Pasted);
  const std::vector<comTObj *> objects = foreign->Objects();
  const std::vector<comTCxn *> connectors = foreign->Connectors();
  // Four objects and two connectors from each of the two pastes. The loops below rely on this when
  // they compare element i with i + 4 and connector i with i + 2.
  ASSERT_EQ(objects.size(), 8u);
  ASSERT_EQ(connectors.size(), 4u);
  const QString all = QStringLiteral("*");
  // Positions are left out of the list on purpose: the second paste into the same model is moved
  // by the cascade, so they differ rightly.
  const QString format = QStringLiteral("ObjectOccType, SizeX, SizeY, Color, ColorLaneHead, BorderLine, BorderSize, "
                                        "BorderColor, BorderStyle, FontName, FontSize, FontColor, FontStyle");
  const QString ends = QStringLiteral("BreakX, BreakY, DockOrigin, DockDestiny");
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const comTObj &once = *objects[i], &byRow = *objects[i + 4];
    EXPECT_EQ(RowText(query, all, QStringLiteral("dbObject"), QStringLiteral("ObjectID"), once.cObjectID),
              RowText(query, all, QStringLiteral("dbObject"), QStringLiteral("ObjectID"), byRow.cObjectID));
    EXPECT_EQ(RowText(query, format, QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), once.cObjectOccID),
              RowText(query, format, QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), byRow.cObjectOccID));
  }
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const comTCxn &once = *connectors[i], &byRow = *connectors[i + 2];
    EXPECT_EQ(RowText(query, all, QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), once.cConnectorID),
              RowText(query, all, QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), byRow.cConnectorID));
    EXPECT_EQ(RowText(query, ends, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                      once.cConnectorOccID),
              RowText(query, ends, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"),
                      byRow.cConnectorOccID));
  }
  // And they are the copied values: both activities carry the image, the
  // other objects none; the format and the break of the source arrive.
  for (const std::size_t i : {std::size_t(1), std::size_t(3), std::size_t(5), std::size_t(7)}) {
    ASSERT_TRUE(SqlOpenQuery(query, QStringLiteral("SELECT BlobImage, FreeText21 FROM dbObject WHERE ObjectID = ?"),
                             {objects[i]->cObjectID}));
    EXPECT_EQ(query.Field(0).toByteArray(), image) << i;
    EXPECT_EQ(query.Field(1).toString(), QStringLiteral("x'y")) << i;
  }
  // Places 0 and 4 are the two copies of the event, whose empty image must arrive as NULL and not
  // as an empty value.
  for (const std::size_t i : {std::size_t(0), std::size_t(4)})
    EXPECT_EQ(Count(QStringLiteral("dbObject"), QStringLiteral("ObjectID = ? AND BlobImage IS NULL"),
                    {objects[i]->cObjectID}),
              1)
        << i;
  EXPECT_EQ(Value(QStringLiteral("FontName"), QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID = ?"),
                  {objects[1]->cObjectOccID}),
            QStringLiteral("Arial"));
  EXPECT_EQ(Value(QStringLiteral("BreakX"), QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID = ?"),
                  {connectors[0]->cConnectorOccID}),
            QStringLiteral("33"));
}

TEST_P(PasteTest, ManyObjectsTakeTheirOwnDefinitionsAndStackInOrder)
{
  // More objects than one read of the copied rows takes, on a window whose
  // layer already holds objects: each definition arrives on its own copy,
  // and the pasted objects stack above them one after the other.
  TestModelWindow big(connection, kOther, kGroup);
  const int count = 450;
  {
    kdbrows::Transaction tx(query);
    for (int i = 0; i < count; ++i) {
      // The number in the name identifies the object, and the quote in it also tests how texts
      // reach the statements.
      comTObj *o = big.AddObject(11, 40 + (i % 40) * 200, 40 + (i / 40) * 120, QStringLiteral("A'%1").arg(i));
      ASSERT_TRUE(o);
      o->cSelected = true;
    }
    ASSERT_TRUE(tx.Commit());
  }
  // Marks each definition with its own name in a column the paste copies as it is. The source
  // fixture's objects are updated too, so the count may be higher than 450.
  ASSERT_GE(SqlExecute(query, QStringLiteral("UPDATE dbObject SET FreeText21 = Name")), count);
  buffer.CopySelection(big, kProject);
  ASSERT_EQ(buffer.CopiedObjectCount(), count);
  const QString many = QStringLiteral("M{MANY}");
  ASSERT_TRUE(AddModel(many, QStringLiteral("0"), 20, 1));
  auto target = Window(many, kGroup, 20);
  // The highest object already on the layer stands at 3500, so the pasted ones must begin at 3501.
  Add(*target, 11, 40, 40, QStringLiteral("Existente"))->cZOrder = 3500;
  ASSERT_EQ(Paste(*target, ePasteDefinition, kProject).Objects, count);
  const std::vector<comTObj *> objects = target->Objects();
  ASSERT_EQ(objects.size(), std::size_t(count + 1));
  // One joined read fetches the 450 texts instead of a query for each object.
  ASSERT_TRUE(SqlOpenQuery(query,
                           QStringLiteral("SELECT o.ObjectID, o.FreeText21 FROM dbObject o, dbObjectOcc c WHERE "
                                          "c.ObjectID = o.ObjectID AND c.ModelID = ?"),
                           {many}));
  QHash<QString, QString> copied;
  for (; !query.Eof(); query.Next())
    copied.insert(query.Field(0).toString(), query.Field(1).toString());
  query.Close();
  for (int i = 0; i < count; ++i) {
    // The offset of one skips the object that was there before the paste.
    const comTObj &o = *objects[std::size_t(i + 1)];
    EXPECT_EQ(copied.value(o.cObjectID), QStringLiteral("A'%1").arg(i)) << i;
    // Unbroken and in copied order: the first pasted object gets 3501 and the last 3950.
    EXPECT_EQ(o.cZOrder, 3501 + i) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, PasteTest, testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

// ---- Records and rules without a repository.

TEST(CopyRecords, ConversionKeepsTheCentreAndTheBoundsComeBackInCanvasUnits)
{
  kClassObjData r;
  r.Left = 100;
  r.Top = 50;
  r.Width = r.MetaWidth = 160;
  r.Height = r.MetaHeight = 80;
  r.Name = QStringLiteral("Nome");
  // The size is passed as height 40 and then width 80. The old 160 by 80 box shrinks around its
  // centre: Left grows by (160 - 80) / 2 = 40 to 140, and Top by (80 - 40) / 2 = 20 to 70. The
  // name "0" means the present name is kept.
  r.ConvertType(13, 13, QStringLiteral("0"), 40, 80, 5);
  EXPECT_EQ(r.Left, 140);
  EXPECT_EQ(r.Top, 70);
  EXPECT_EQ(r.Name, QStringLiteral("Nome"));
  // Any name other than "0" replaces the present one, as this call shows with the width going from
  // 80 to 79.
  r.ConvertType(13, 13, QStringLiteral("Evento"), 40, 79, 5);
  EXPECT_EQ(r.Left, 140);  // half of 1 truncates to 0
  EXPECT_EQ(r.Name, QStringLiteral("Evento"));
  kClassObjData wide;
  wide.Left = 100;
  wide.Width = 96;
  // Growing moves the left side outwards: (96 - 160) / 2 is -32, so 100 becomes 68.
  wide.ConvertType(11, 11, QStringLiteral("0"), 80, 160, 0);
  EXPECT_EQ(wide.Left, 68);

  kClassCopyBuffer buffer;
  QRect bounds;
  // With no copied objects there are no bounds to give, which is reported by the return value and
  // not by an empty rectangle.
  EXPECT_FALSE(buffer.GetCopiedBounds(bounds));
  EXPECT_FALSE(buffer.IsCopiedCxnOrigin(QStringLiteral("S1")));
  kClassObjData one;
  one.Left = 10;
  one.Top = 20;
  one.Width = 100;
  one.Height = 50;
  buffer.ObjData.push_back(one);
  // The scroll offset is in screen pixels at 50 percent, so 200 of them are 400 canvas units.
  // Added to the object's 10, that gives the left side at 410.
  buffer.ModelData.ScrollX = 200;
  buffer.ModelData.Zoom = 50;
  ASSERT_TRUE(buffer.GetCopiedBounds(bounds));
  EXPECT_EQ(bounds.left(), 410);
  EXPECT_EQ(bounds.top(), 20);
  // 410 plus the width of 100. BoundsRight is used because QRect::right() returns one less than
  // left plus width.
  EXPECT_EQ(BoundsRight(bounds), 510);
  EXPECT_EQ(BoundsBottom(bounds), 70);
}

// A zoom the test can change between two copies of the same object.
struct FixedZoom : kZoomSource {
  int zoom = 100;
  int ZoomTag() const override { return zoom; }
};

TEST(CopyRecords, BoundsAreStoredAt100Percent)
{
  FixedZoom zoom;
  comTObj o;
  // The object keeps using this zoom source, so zoom is declared first and is destroyed after it.
  o.SetParent(&zoom);
  o.Left = 100;
  kClassObjData r;
  zoom.zoom = 50;
  r.CopyFromObject(o);
  // Left 100 on the screen at 50 percent is 100 * 100 / 50 = 200 at full size.
  EXPECT_EQ(r.Left, 200);
  zoom.zoom = 150;
  r.CopyFromObject(o);
  // 100 * 100 / 150 is 66.67 and is cut to 66, not rounded to 67.
  EXPECT_EQ(r.Left, 66);
  EXPECT_FALSE(r.HasImageBack);
  QImage picture(4, 4, QImage::Format_RGB32);
  picture.fill(Qt::red);
  o.cImageBack = picture;
  // The flag is set along with the picture, since the object carries the two separately.
  o.cHasImageBack = true;
  r.CopyFromObject(o);
  EXPECT_TRUE(r.HasImageBack);
  // QImage compares the contents here, so equal pixels are enough and the two need not share their
  // data.
  EXPECT_EQ(r.ImageBack, picture);
}

TEST(CopyRecords, FlowTypesMapBetweenNotations)
{
  // Several types share one target, such as 13 and 14, which both become 170. The mapping thus
  // can't simply be turned round. 85 stays as it is, and 12 has no counterpart and gives 0.
  const int epc[][2] = {{11, 190}, {13, 170}, {14, 170}, {15, 154}, {92, 154}, {16, 197},
                        {17, 191}, {90, 151}, {91, 152}, {85, 85},  {12, 0}};
  for (const auto &p : epc)
    EXPECT_EQ(GetBpmnTypeOfEpcType(p[0]), p[1]) << p[0];
  // The way back is a table of its own: 92 goes to 154 above, while here 155 leads to 92. 109
  // stays unchanged and 200 gives 0.
  const int bpmn[][2] = {{130, 11}, {196, 11}, {141, 80}, {155, 92}, {151, 90}, {152, 91},
                         {160, 13}, {212, 13}, {191, 17}, {197, 16}, {109, 109}, {200, 0}};
  for (const auto &p : bpmn)
    EXPECT_EQ(GetEpcTypeOfBpmnType(p[0]), p[1]) << p[0];
}

}  // namespace

// The copied formats and breaks are written last on MariaDB (many rows to a
// statement, just before the commit): a refused one still takes the whole
// paste back.
TEST_P(PasteTest, ARefusedFormatOrBreakLeavesNothingBehind)
{
  // Gives c1 a break, so that the paste has values to write into dbConnectorOcc by an update and
  // the trigger has something to refuse.
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbConnectorOcc"),
                          {{QStringLiteral("BreakX"), 33}, {QStringLiteral("BreakY"), 44}},
                          {QStringLiteral("ConnectorOccID = ?"), {c1->cConnectorOccID}}),
            1);
  Copy();
  for (const char *table : {"dbObjectOcc", "dbConnectorOcc"})
    ExpectRefusedPasteLeavesNothing("UPDATE", table);
}

namespace {

// The session's count of a server counter (MariaDB only; -1 elsewhere).
int SessionCounter(kAdoQuery &q, const QString &name)
{
  // SQLite has no such counters. Two readings of -1 have a difference of 0, so the caller can
  // subtract without asking first.
  if (SqlDialectOf(q) == DialectSqlite)
    return -1;
  if (!SqlOpenQuery(q,
                    QStringLiteral("SELECT VARIABLE_VALUE FROM information_schema.SESSION_STATUS "
                                   "WHERE VARIABLE_NAME = UPPER(?)"),
                    {name}) ||
      q.Eof())
    return -1;
  const int n = q.Field(0).toInt();
  q.Close();
  return n;
}

// A window that makes names unique as the model window does, the
// project's names read once per paste.
class NamingTestWindow : public TestModelWindow {
 public:
  // The project is fixed at construction, because the names have to be unique within the target's
  // project.
  NamingTestWindow(kAdoConnection &connection, const QString &modelId, const QString &groupId, QString project)
      : TestModelWindow(connection, modelId, groupId), project_(std::move(project))
  {
  }
  bool MakeObjectNameUnique(QString &name, comTObj &object, bool ask) override
  {
    // The book answers only while one is kept and the user is not to be asked. Otherwise the free
    // function looks the name up in the database; it needs the leading colons because this method
    // hides it.
    return book_ && !ask ? book_->MakeUnique(name, object)
                         : ::MakeObjectNameUnique(Query(), methodology, project_, name, object, ask);
  }
  void KeepObjectNames(bool keep) override
  {
    // Dropped in both cases, so that keeping names again starts from a new read and not from the
    // names of an earlier paste.
    book_.reset();
    if (keep)
      book_ = std::make_unique<kObjectNameBook>(Query(), methodology, project_);
  }
  void ObjectNameWritten(const comTObj &object) override
  {
    if (book_)
      book_->Written(object, GroupId());
  }

 private:
  QString project_;
  std::unique_ptr<kObjectNameBook> book_;
};

// Every row of the window's elements, as RowText gives them, in element order.
QStringList ElementRows(kAdoQuery &q, TestModelWindow &w)
{
  const QString all = QStringLiteral("*");
  QStringList out;
  // Two texts for each object and then two for each connector, so equal indexes in two lists stand
  // for the same kind of row.
  for (const comTObj *o : w.Objects())
    out << RowText(q, all, QStringLiteral("dbObject"), QStringLiteral("ObjectID"), o->cObjectID)
        << RowText(q, all, QStringLiteral("dbObjectOcc"), QStringLiteral("ObjectOccID"), o->cObjectOccID);
  for (const comTCxn *c : w.Connectors())
    out << RowText(q, all, QStringLiteral("dbConnector"), QStringLiteral("ConnectorID"), c->cConnectorID)
        << RowText(q, all, QStringLiteral("dbConnectorOcc"), QStringLiteral("ConnectorOccID"), c->cConnectorOccID);
  return out;
}

}  // namespace

// The window's new rows wait in a queue during the paste where rows go many
// to a statement: more than one statement's worth of objects and
// connectors, names made unique meanwhile, in each mode, arrive as the same
// rows as when each is written at once.
TEST_P(PasteTest, QueuedOrWrittenAtOnceThePastedRowsAreTheSame)
{
  TestModelWindow big(connection, kOther, kGroup);
  {
    kdbrows::Transaction tx(query);
    // Each round makes an event, an activity and a connector, and every fifteenth adds a unit with
    // its own. That gives 600 + 20 = 620 objects and 300 + 20 = 320 connectors.
    for (int i = 0; i < 300; ++i) {
      // The quote, the blank at the end and the backslash in the next name are there because texts
      // written into one long statement must still arrive unchanged.
      comTObj *e = big.AddObject(13, 40 + (i % 20) * 400, 40 + (i / 20) * 200, QStringLiteral("E'%1 ").arg(i));
      comTObj *a = big.AddObject(11, 240 + (i % 20) * 400, 40 + (i / 20) * 200, QStringLiteral("A\\%1").arg(i));
      ASSERT_TRUE(e && a);
      // The last character takes four bytes in UTF-8, which a three-byte character set in the
      // connection or the table would not keep.
      ASSERT_TRUE(big.AddConnector(*e, *a, 54, QString::fromUtf8("dispara \xF0\x9F\x98\x80")));
      if (i % 15 == 0) {
        // Units of one name: each pasted one is numbered.
        comTObj *u = big.AddObject(20, 140 + (i % 20) * 400, 140 + (i / 20) * 200, QStringLiteral("Vendas"));
        ASSERT_TRUE(u);
        ASSERT_TRUE(big.AddConnector(*u, *a, 60, QString()));
      }
    }
    ASSERT_TRUE(tx.Commit());
  }
  // The description ends in two blanks, to see whether they survive. The fixture's own objects are
  // changed too, so more than 620 rows may be reported.
  ASSERT_GE(SqlExecute(query, QStringLiteral("UPDATE dbObject SET FreeText21 = Name, Description = 'x  '")), 620);
  for (comTObj *o : big.Objects())
    o->cSelected = true;
  for (comTCxn *c : big.Connectors())
    c->cSelected = true;
  buffer.CopySelection(big, kProject);
  ASSERT_EQ(buffer.CopiedObjectCount(), 620);
  // Each pair of targets in projects of its own: names are made unique the same way.
  int n = 0;
  // The counter n goes up with each target, so the definition mode, being first, gets Q1 for the
  // queued paste and Q2 for the one written at once.
  for (const int mode : {ePasteDefinition, ePasteStructure, ePasteOccurrence}) {
    SCOPED_TRACE(mode);
    std::vector<std::unique_ptr<TestModelWindow>> targets;
    std::vector<int> inserts;
    for (const bool queued : {true, false}) {
      const QString project = QStringLiteral("P{Q%1}").arg(++n), group = QStringLiteral("G{Q%1}").arg(n),
                    model = QStringLiteral("M{Q%1}").arg(n);
      ASSERT_TRUE(DbCreateDatabaseRow(query, project, project, QString(), QStringLiteral("u"), QStringLiteral("m")));
      ASSERT_TRUE(DbCreateGroupRow(query, group, group, project, QString(), QStringLiteral("u"), QStringLiteral("m")));
      ASSERT_TRUE(DbCreateModelRow(query, model, group, QStringLiteral("0"), model, 20, 1, QString(),
                                   QStringLiteral("u"), QStringLiteral("m")));
      targets.push_back(std::make_unique<NamingTestWindow>(connection, model, group, project));
      ASSERT_TRUE(LoadRules(query, targets.back()->methodology));
      // A static setting that holds for pastes in general, not for one object. It is put back
      // right after the paste and before the assertions, so a failure here can't leave it off for
      // other tests.
      kClassPaste::SetRowsQueued(queued);
      const int before = SessionCounter(query, QStringLiteral("Com_insert"));
      const kPasteResult r = Paste(*targets.back(), mode, project);
      inserts.push_back(SessionCounter(query, QStringLiteral("Com_insert")) - before);
      kClassPaste::SetRowsQueued(true);
      TakeMessages();
      ASSERT_EQ(r.Result, kPasteResult::Pasted);
      ASSERT_EQ(r.Objects, 620);
      ASSERT_EQ(r.Connectors, 320);
    }
    const QStringList queued = ElementRows(query, *targets[0]), atOnce = ElementRows(query, *targets[1]);
    // Checked before the loop, which uses the index of the first list on the second.
    ASSERT_EQ(queued.size(), atOnce.size());
    for (qsizetype i = 0; i < queued.size(); ++i)
      ASSERT_EQ(queued[i], atOnce[i]) << i;
    // Two lists that both lacked a row would have compared equal, so absent rows are ruled out
    // separately.
    EXPECT_FALSE(queued.contains(QStringLiteral("missing")));
    if (mode == ePasteDefinition) {
      // The units were numbered, and the texts kept their blanks.
      ASSERT_TRUE(SqlOpenQuery(query,
                               QStringLiteral("SELECT COUNT(DISTINCT Name), COUNT(*) FROM dbObject WHERE GroupID = ? "
                                              "AND ObjectType = 20"),
                               {QStringLiteral("G{Q1}")}));
      // The 20 copied units have the same name, so 20 different names among 20 rows show that each
      // was numbered.
      EXPECT_EQ(query.Field(0).toInt(), 20);
      EXPECT_EQ(query.Field(1).toInt(), 20);
      query.Close();
      // The length is asked for as well, because a comparison may ignore blanks at the end under
      // some MariaDB collations. "x" and two blanks make 3.
      EXPECT_EQ(Count(QStringLiteral("dbObject"),
                      QStringLiteral("Description = ? AND LENGTH(Description) = 3 AND GroupID = ?"),
                      {QStringLiteral("x  "), QStringLiteral("G{Q1}")}),
                620);
    }
    // Occurrence mode is left out because it writes no new object definitions, so the sum below
    // would not hold.
    if (SqlDialectOf(query) != DialectSqlite && mode != ePasteOccurrence) {
      // Row by row: two rows an object and two a connector; queued: a
      // few statements of up to 500 rows.
      EXPECT_EQ(inserts[1], 2 * 620 + 2 * 320);
      // With up to 500 rows to a statement, 620 rows need two and 320 need one. Over the four
      // tables that is about six, well below the bound.
      EXPECT_LT(inserts[0], 20);
    }
  }
}

// A refused insert among the rows written last (many to a statement, just
// before the commit on MariaDB) takes the whole paste back.
TEST_P(PasteTest, ARefusedNewRowLeavesNothingBehind)
{
  Copy();
  for (const char *table : {"dbObject", "dbObjectOcc", "dbConnector", "dbConnectorOcc"}) {
    ExpectRefusedPasteLeavesNothing("INSERT", table);
    // And the next paste writes everything.
    auto again = Window(kOther, kGroup, 20);
    // Also shows that the refused paste left nothing in the buffer or the queue that would stop or
    // double the next one.
    ASSERT_EQ(Paste(*again, ePasteDefinition, kProject).Result, kPasteResult::Pasted);
    EXPECT_EQ(Rows(QStringLiteral("dbObjectOcc"), kOther), int(again->Objects().size()));
    EXPECT_EQ(Rows(QStringLiteral("dbConnectorOcc"), kOther), int(again->Connectors().size()));
    // The model is emptied for the next table, whose check expects zero rows. Connectors go first,
    // as they hang on the objects.
    for (comTCxn *c : again->Connectors())
      ASSERT_TRUE(again->Remove(*c));
    for (comTObj *o : again->Objects())
      ASSERT_TRUE(again->Remove(*o));
  }
}
