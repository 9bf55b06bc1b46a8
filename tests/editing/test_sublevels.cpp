// Sub-level models of an object, filled from template models, and the two
// copies of a model's content; read back from the rows.
#include "editingfixture.h"
#include "kdbmidas_functions_connectors.h"
#include "kdbmidas_functions_objects.h"
#include "kdbmidas_functions_projects.h"
#include "kmodelcontentcopy.h"
#include "ksublevelmodel.h"
#include "testtemplatehost.h"

namespace {

using editingtest::EditingTest;

// Fixture for sub-level tests: rows are written straight through the Db and Sql calls, the code
// under test runs on the window and the host, and the outcome is read back from the tables, not
// only from the objects in memory. Parameterized by database backend.
class SubLevelTest : public EditingTest {
 protected:
  QString Tag() const override { return QStringLiteral("sublevels"); }
  void SetUp() override
  {
    EditingTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function, so it has to be
    // checked here before the window and the query are used.
    if (IsSkipped() || HasFatalFailure())
      return;
    // The copies take the window's methodology as an argument, so it must be filled before any
    // test body runs.
    ASSERT_TRUE(FillTemplateMethodology(query, window->methodology));
    // Built over the window, which the base SetUp has to provide first. The default is a project
    // and a group selected in the explorer; tests change these fields to get other situations.
    host = std::make_unique<TestTemplateHost>(*window, undo);
    host->projectId = kProject;
    host->explorerGroup = kGroup;
  }
  void TearDown() override
  {
    // The host was built over the window and the undo stack, so it goes before the base fixture is
    // torn down.
    host.reset();
    EditingTest::TearDown();
  }

  bool AddGroup(const QString &id, const QString &name, const QString &project)
  {
    return DbCreateGroupRow(query, id, name, project, QString(), QStringLiteral("u"), QStringLiteral("m"));
  }
  // The id doubles as the model's name, and the model is made at level 1 with parent "0". True
  // only if the row was created and exactly one row then took the given date.
  bool AddModelIn(const QString &id, const QString &group, int type, const QString &changed)
  {
    // The change date is overwritten after the insert because the tests decide by it which
    // template counts as the newest.
    return DbCreateModelRow(query, id, group, QStringLiteral("0"), id, std::uint8_t(type), 1, QString(),
                            QStringLiteral("u"), QStringLiteral("m")) &&
           SqlUpdateRows(query, QStringLiteral("dbModel"), {{QStringLiteral("LastChangeDate"), changed}},
                         {QStringLiteral("ModelID = ?"), {id}}) == 1;
  }
  // An occurrence in the model; a new object unless one is given.
  QString AddOcc(const QString &model, int type, int x, int y, QString objectId = QString(),
                 const QString &name = QStringLiteral("Fonte"), const QString &description = QString(),
                 const QString &group = QStringLiteral("G{GROUP}"))
  {
    // Without an object id the definition row is written first, with the same type as the
    // occurrence. With an id, the name, description and group arguments have no effect. Any failed
    // insert gives an empty string, which callers test with isEmpty().
    if (objectId.isEmpty()) {
      objectId = QStringLiteral("O") + GuidCreateText();
      if (!DbCreateObjectRow(query, objectId, group, name, std::uint8_t(type), QStringLiteral("ID-1"), description,
                             QStringLiteral("u"), QStringLiteral("m"), 0))
        return QString();
    }
    const QString occ = QStringLiteral("S") + GuidCreateText();
    // The colours, z-order 3007 and hide-name flag 1 are the values the format test expects to
    // find again in a template copy, and the last two are what an allocation copy is expected to
    // drop. Changing them here means changing those tests.
    if (!DbCreateObjectOccRow(query, occ, std::uint8_t(type), objectId, model, x, y, 160, 80, 0, 0x00FF00, 0xAA,
                              0x0000FF, QStringLiteral("u"), QStringLiteral("m"), 3007, 1))
      return QString();
    return occ;
  }
  // Goes through the database, so it works for occurrences made by AddOcc, which returns the
  // occurrence id and not the object's.
  QString ObjectOf(const QString &occ) { return Value("ObjectID", "dbObjectOcc", "ObjectOccID = ?", {occ}); }
  bool AddCxn(const QString &model, const QString &originOcc, const QString &destinyOcc)
  {
    const QString c = QStringLiteral("C") + GuidCreateText();
    // The definition joins the two objects, the occurrence joins their two occurrences in this
    // model; the second insert is not tried if the first fails. The numbers nearly all differ, so
    // a copy that swapped columns would show: 3 points, docks 13 and 10, break at 50,60 and a
    // sixth point at 11,12.
    return DbCreateConnectorRow(query, c, kGroup, QStringLiteral("liga"), 50, ObjectOf(originOcc),
                                ObjectOf(destinyOcc), QStringLiteral("u"), QStringLiteral("m")) &&
           DbCreateConnectorOccRowFull(query, QStringLiteral("D") + GuidCreateText(), c, model, originOcc,
                                       destinyOcc, 3, 13, 10, QPoint(50, 60), QPoint(1, 2), QPoint(3, 4),
                                       QPoint(5, 6), QPoint(7, 8), QPoint(9, 10), QPoint(11, 12));
  }
  // "x,y occurrence-type name" of each occurrence of the model, sorted.
  QStringList Occurrences(const QString &model)
  {
    QStringList out;
    // A failed read yields one odd entry instead of an empty list, so it cannot pass for a model
    // without occurrences.
    if (!SqlOpenQuery(query,
                      QStringLiteral("SELECT OCC.PositionX, OCC.PositionY, OCC.ObjectOccType, OBJ.Name, OBJ.ObjectID "
                                     "FROM dbObjectOcc OCC, dbObject OBJ WHERE OCC.ObjectID = OBJ.ObjectID AND "
                                     "OCC.ModelID = ?"),
                      {model}))
      return {QStringLiteral("read failed")};
    // The name and the mark go into one arg() call, so a percent sign in a name is not taken for a
    // placeholder. The mark compares with objectId, that is, with the object AddTheObject made
    // last.
    for (; !query.Eof(); query.Next())
      out.append(QStringLiteral("%1,%2 %3 %4%5")
                     .arg(query.Field(0).toInt())
                     .arg(query.Field(1).toInt())
                     .arg(query.Field(2).toInt())
                     .arg(query.Field(3).toString(),
                          query.Field(4).toString() == objectId ? QStringLiteral(" (the object)") : QString()));
    // The helpers of this class share this query, so it is released before the next one runs.
    query.Close();
    // The SELECT has no ORDER BY, so the order is fixed here. It is text order, not numeric:
    // "1000,5" would come before "200,5", and expected lists must be written that way.
    out.sort();
    return out;
  }

  // The templates of the project: of type 20 an older one and the newest
  // with content, of type 21 one; a lower-case group and another project's
  // group hold newer ones that must not count.
  void AddTemplates()
  {
    // The ASSERT macros return from the enclosing function without a value, which is why this
    // helper has to be void.
    ASSERT_TRUE(AddGroup(kTemplates, QStringLiteral("_Templates"), kProject));
    // Has content of its own, so a choice that ignored the dates would show up as an extra "velho"
    // in the result.
    ASSERT_TRUE(AddModelIn(QStringLiteral("M{T20-OLD}"), kTemplates, 20, QStringLiteral("2020-01-01 10:00:00")));
    ASSERT_FALSE(AddOcc(QStringLiteral("M{T20-OLD}"), 13, 10, 10, {}, QStringLiteral("velho")).isEmpty());
    ASSERT_TRUE(AddModelIn(kT20, kTemplates, 20, QStringLiteral("2024-05-01 10:00:00")));
    const QString x1 = AddOcc(kT20, 11, 100, 300, {}, QStringLiteral("Passo"));
    // A second occurrence of the same object, created after the first but placed above it (y 100
    // against 300). Picking the top-left activity by insertion order would therefore choose the
    // wrong one.
    const QString x2 = AddOcc(kT20, 11, 100, 100, ObjectOf(x1));
    const QString e = AddOcc(kT20, 13, 300, 100, {}, QStringLiteral("Chegou"));
    ASSERT_FALSE(AddOcc(kT20, 80, 500, 100, {}, QStringLiteral("Nota"), QStringLiteral("Leia antes")).isEmpty());
    ASSERT_FALSE(AddOcc(kT20, 82, 500, 300, {}, QStringLiteral("Título"), QStringLiteral("some")).isEmpty());
    // Starts at the top-left activity, the one that the new object replaces, so a test can see
    // that the connector's origin moves along with it.
    ASSERT_TRUE(AddCxn(kT20, x2, e));
    ASSERT_TRUE(AddModelIn(QStringLiteral("M{T21}"), kTemplates, 21, QStringLiteral("2024-05-01 10:00:00")));
    ASSERT_FALSE(AddOcc(QStringLiteral("M{T21}"), 11, 200, 200).isEmpty());
    ASSERT_FALSE(AddOcc(QStringLiteral("M{T21}"), 20, 400, 200, {}, QStringLiteral("Setor")).isEmpty());
    // Its model is dated 2025, later than the 2024 one, so a comparison of group names that
    // ignored case would pick it.
    ASSERT_TRUE(AddGroup(QStringLiteral("G{LOWER}"), QStringLiteral("_templates"), kProject));
    ASSERT_TRUE(AddModelIn(QStringLiteral("M{LOWER}"), QStringLiteral("G{LOWER}"), 20,
                           QStringLiteral("2025-01-01 10:00:00")));
    ASSERT_FALSE(AddOcc(QStringLiteral("M{LOWER}"), 13, 1, 1, {}, QStringLiteral("minúsculo")).isEmpty());
    ASSERT_TRUE(DbCreateDatabaseRow(query, QStringLiteral("P{OTHER}"), QStringLiteral("Outro"), QString(),
                                    QStringLiteral("u"), QStringLiteral("m")));
    // The right group name but another project, and the latest date of all: only the project
    // filter keeps it out.
    ASSERT_TRUE(AddGroup(QStringLiteral("G{OTHER}"), QStringLiteral("_Templates"), QStringLiteral("P{OTHER}")));
    ASSERT_TRUE(AddModelIn(QStringLiteral("M{OTHER}"), QStringLiteral("G{OTHER}"), 20,
                           QStringLiteral("2026-01-01 10:00:00")));
    ASSERT_FALSE(AddOcc(QStringLiteral("M{OTHER}"), 13, 1, 1, {}, QStringLiteral("alheio")).isEmpty());
  }

  comTObj *AddTheObject()
  {
    // The double space and the line break are deliberate: the occurrence must keep them, while the
    // sub-level model's name is expected to have single spaces instead.
    comTObj *o = window->AddObject(11, 200, 200, QStringLiteral("Aprovar  pedido\r\nde compra"));
    // Each successful call replaces objectId, so Occurrences marks the newest object. On failure
    // the former id stays and the caller gets null.
    if (o)
      objectId = o->cObjectID;
    return o;
  }

  const QString kTemplates = QStringLiteral("G{TEMPLATES}");
  const QString kT20 = QStringLiteral("M{T20-NEW}");
  // Declared before the host, which is given a reference to it, so by member order it is also
  // destroyed after it.
  kClassUndoStack undo;
  std::unique_ptr<TestTemplateHost> host;
  QString objectId;
};

TEST_P(SubLevelTest, SubLevelsAreFilledAsTheirKindAndTheTemplatesSay)
{
  AddTemplates();
  // One request and what it must leave: the model type asked for, whether the host allows
  // templates, the sorted lines of Occurrences and the number of connector occurrences.
  struct Case {
    const char *name;
    int type;
    bool useTemplates;
    QStringList occurrences;
    int connectors;
  };
  // In the template case the activity at 100,100 becomes the object itself, while the one at
  // 100,300, though it shared an object with it in the template, becomes a separate "Atividade".
  // Without a template a detail gets its single occurrence at 512,128, whatever the object's own
  // position of 200,200.
  const std::vector<Case> cases{
      {"detail without templates: one occurrence of the object", 20, false,
       {"512,128 11 Aprovar  pedido\r\nde compra (the object)"}, 0},
      {"detail from the newest template: the top-left activity is the object", 20, true,
       {"100,100 11 Aprovar  pedido\r\nde compra (the object)", "100,300 11 Atividade", "300,100 13 Evento",
        "500,100 80 Nota", "500,300 82 Título"},
       1},
      {"allocation without templates: empty", 21, false, {}, 0},
      {"allocation from its template: the activities are the object", 21, true,
       {"200,200 11 Aprovar  pedido\r\nde compra (the object)", "400,200 20 Unidade\r\norganizacional"}, 0},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh object for each case, since one that already owns a sub-level of the requested kind
    // is refused.
    comTObj *object = AddTheObject();
    ASSERT_TRUE(object);
    host->useTemplates = c.useTemplates;
    // The host collects nodes and statuses over its whole life; without clearing, the exact
    // comparisons below would also see those of earlier cases.
    host->nodes.clear();
    host->statuses.clear();
    ASSERT_TRUE(CreateSubLevelForObject(*window, *host, *object, std::uint8_t(c.type)));
    const bool allocation = c.type == 21;
    // Type 21 is linked through the allocation field, the other type used here through the child
    // field, both on the control and in the object's row.
    const QString id = allocation ? object->cAllocModelID : object->cChildModelID;
    ASSERT_TRUE(id.startsWith(QStringLiteral("M{")));
    EXPECT_EQ(Value(allocation ? "ModelIDAlloc" : "ModelIDChild", "dbObject", "ObjectID = ?", {objectId}), id);
    EXPECT_EQ(Value("Name", "dbModel", "ModelID = ?", {id}), QStringLiteral("Aprovar pedido de compra"));
    EXPECT_EQ(Value("ModelType", "dbModel", "ModelID = ?", {id}), QString::number(c.type));
    EXPECT_EQ(Value("ModelLevel", "dbModel", "ModelID = ?", {id}), QStringLiteral("2"));
    EXPECT_EQ(Value("GroupID", "dbModel", "ModelID = ?", {id}), kGroup);
    EXPECT_EQ(Value("ModelIDParent", "dbModel", "ModelID = ?", {id}), kModel);
    EXPECT_EQ(Occurrences(id), c.occurrences);
    EXPECT_EQ(Count("dbConnectorOcc", "ModelID = ?", {id}), c.connectors);
    // Exactly one node is reported per sub-level, carrying the new model's id, its cleaned name
    // and its type.
    EXPECT_EQ(host->nodes, QStringList{id + QStringLiteral(" Aprovar pedido de compra ") + QString::number(c.type)});
    EXPECT_EQ(host->statuses, QStringList({kSubLevelWaitText, kSubLevelDoneText}));
    EXPECT_FALSE(object->cSelected);
    EXPECT_TRUE(window->modified);
  }
  // The templates themselves are untouched.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {kT20}), 5);
}

TEST_P(SubLevelTest, TheTemplateCopyKeepsFormatsRoutesAndTexts)
{
  AddTemplates();
  comTObj *object = AddTheObject();
  ASSERT_TRUE(object);
  host->useTemplates = true;
  ASSERT_TRUE(CreateSubLevelForObject(*window, *host, *object, 20));
  const QString id = object->cChildModelID;
  // Occurrence formats come across; the free text keeps its description.
  ASSERT_TRUE(SqlOpenQuery(query,
                           QStringLiteral("SELECT OCC.Color, OCC.ColorLaneHead, OCC.BorderColor, OCC.ZOrder, "
                                          "OCC.FlagHideName, OBJ.Description, OBJ.GroupID FROM dbObjectOcc OCC, "
                                          "dbObject OBJ WHERE OCC.ObjectID = OBJ.ObjectID AND OCC.ModelID = ? AND "
                                          "OCC.ObjectOccType = 80"),
                           {id}));
  // Checked fatally, because the field reads below need a current row.
  ASSERT_FALSE(query.Eof());
  EXPECT_EQ(query.Field(0).toInt(), 0x00FF00);
  EXPECT_EQ(query.Field(1).toInt(), 0xAA);
  EXPECT_EQ(query.Field(2).toInt(), 0x0000FF);
  EXPECT_EQ(query.Field(3).toInt(), 3007);
  EXPECT_EQ(query.Field(4).toInt(), 1);
  EXPECT_EQ(query.Field(5).toString(), QStringLiteral("Leia antes"));
  EXPECT_EQ(query.Field(6).toString(), kGroup);  // the explorer's group
  query.Close();
  // The connector now leaves the object, with the template's route.
  ASSERT_TRUE(SqlOpenQuery(query,
                           QStringLiteral("SELECT C.ObjectIDOrigin, O.DockOrigin, O.DockDestiny, O.BreakX, O.BreakY, "
                                          "O.QuantPoints, O.Point6X, O.Point6Y FROM dbConnector C, dbConnectorOcc O "
                                          "WHERE C.ConnectorID = O.ConnectorID AND O.ModelID = ?"),
                           {id}));
  ASSERT_FALSE(query.Eof());
  // In the template the origin was the object of the occurrence at 100,100; in the copy it has to
  // be the object that owns the sub-level.
  EXPECT_EQ(query.Field(0).toString(), objectId);
  EXPECT_EQ(QStringList({query.Field(1).toString(), query.Field(2).toString(), query.Field(3).toString(),
                         query.Field(4).toString(), query.Field(5).toString(), query.Field(6).toString(),
                         query.Field(7).toString()}),
            QStringList({"13", "10", "50", "60", "3", "11", "12"}));
  query.Close();
  // With a project selected in the explorer (no group), the window's group.
  host->explorerGroup.clear();
  comTObj *second = AddTheObject();
  ASSERT_TRUE(second && CreateSubLevelForObject(*window, *host, *second, 20));
  // Five distinct objects for five occurrences: the owner plus four made by the copy. The two
  // template activities no longer share one object, because one of them was replaced by the owner.
  EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbObject"),
                         {QStringLiteral("GroupID = ? AND ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE "
                                         "ModelID = ?)"),
                          {kGroup, second->cChildModelID}}),
            5);
}

TEST_P(SubLevelTest, NoTemplateIsUsedFromATemplatesGroupAnEmptyTemplateOrAnotherType)
{
  AddTemplates();
  host->useTemplates = true;
  // Editing a model of the "_Templates" group itself.
  {
    // Dated 2019, so it is not the newest of its type. Were templates used here, the result would
    // show the content of the 2024 model instead of the single occurrence expected below.
    ASSERT_TRUE(AddModelIn(QStringLiteral("M{IN-TPL}"), kTemplates, 20, QStringLiteral("2019-01-01 00:00:00")));
    TestModelWindow inTemplates(connection, QStringLiteral("M{IN-TPL}"), kTemplates);
    // SetUp filled only the fixture's own window, so this second one takes over its methodology.
    inTemplates.methodology = window->methodology;
    TestTemplateHost h(inTemplates, undo);
    h.projectId = kProject;
    h.useTemplates = true;
    comTObj *o = inTemplates.AddObject(11, 40, 40, QStringLiteral("Modelo"));
    ASSERT_TRUE(o && CreateSubLevelForObject(inTemplates, h, *o, 20));
    // No "(the object)" mark, because this object was added directly and objectId is still empty.
    EXPECT_EQ(Occurrences(o->cChildModelID), QStringList{"512,128 11 Modelo"});
  }
  // Only templates of another type: none for model type 22.
  {
    comTObj *o = AddTheObject();
    ASSERT_TRUE(o && CreateSubLevelForObject(*window, *host, *o, 22));
    // Unlike type 20, this type gets no occurrence of the object when no template applies.
    EXPECT_TRUE(Occurrences(o->cChildModelID).isEmpty());
  }
  // The newest template is empty: as if there were none.
  ASSERT_TRUE(AddModelIn(QStringLiteral("M{T20-EMPTY}"), kTemplates, 20, QStringLiteral("2025-06-01 10:00:00")));
  comTObj *o = AddTheObject();
  ASSERT_TRUE(o && CreateSubLevelForObject(*window, *host, *o, 20));
  EXPECT_EQ(Occurrences(o->cChildModelID), QStringList{"512,128 11 Aprovar  pedido\r\nde compra (the object)"});
}

TEST_P(SubLevelTest, BadRequestsCreateNothing)
{
  comTObj *object = AddTheObject();
  ASSERT_TRUE(object);
  // The condition holds for every row, so this counts the whole table; comparing it later proves
  // that no model row appeared anywhere.
  const int models = Count("dbModel", "1 = ?", {1});
  // A read-only model.
  host->editable = false;
  EXPECT_FALSE(CreateSubLevelForObject(*window, *host, *object, 20));
  EXPECT_EQ(TakeMessages(), QStringList{kSubLevelReadOnlyText});
  host->editable = true;
  // The object already owns one: on its control, or in its row (written
  // meanwhile by someone else).
  object->cChildModelID = QStringLiteral("M{EXISTS}");
  EXPECT_FALSE(CreateSubLevelForObject(*window, *host, *object, 20));
  // The reverse situation: the control is put back to its former value and only the row holds a
  // link, so the refusal has to come from reading the database.
  object->cChildModelID = QStringLiteral("xxZORVxx");
  ASSERT_EQ(SqlUpdateRows(query, QStringLiteral("dbObject"), {{QStringLiteral("ModelIDAlloc"), QStringLiteral("M{X}")}},
                          {QStringLiteral("ObjectID = ?"), {objectId}}),
            1);
  EXPECT_FALSE(CreateSubLevelForObject(*window, *host, *object, 21));
  EXPECT_EQ(TakeMessages(), QStringList({kSubLevelExistsText, kSubLevelExistsText}));
  EXPECT_EQ(Count("dbModel", "1 = ?", {1}), models);
  // The object's definition is gone meanwhile: the link cannot be written,
  // and no model row, no occurrence is left behind.
  ASSERT_EQ(SqlDeleteRows(query, QStringLiteral("dbObject"), {QStringLiteral("ObjectID = ?"), {objectId}}), 1);
  // Returns true although nothing was created: the request passed its checks and failed while
  // writing, which the message tells. A caller cannot take true as proof that a sub-level exists.
  EXPECT_TRUE(CreateSubLevelForObject(*window, *host, *object, 20));
  EXPECT_EQ(TakeMessages(), QStringList{kSubLevelFailedText});
  EXPECT_EQ(Count("dbModel", "1 = ?", {1}), models);
  // The one left is the object's own occurrence in the window's model; the sub-level's occurrence
  // was rolled back with its model row.
  EXPECT_EQ(Count("dbObjectOcc", "ObjectID = ?", {objectId}), 1);
  EXPECT_EQ(object->cChildModelID, QStringLiteral("xxZORVxx"));
  // An object without an occurrence row: nothing, no message.
  ASSERT_EQ(SqlDeleteRows(query, QStringLiteral("dbObjectOcc"), {QStringLiteral("ObjectID = ?"), {objectId}}), 1);
  // False and silent, in contrast to the refusals above, which each leave a message.
  EXPECT_FALSE(CreateSubLevelForObject(*window, *host, *object, 20));
  EXPECT_TRUE(TakeMessages().isEmpty());
}

TEST_P(SubLevelTest, TheTwoCopiesMakeObjectsDifferently)
{
  ASSERT_TRUE(AddModel(QStringLiteral("M{SRC}"), QStringLiteral("0"), 20, 1));
  const QString a = AddOcc(QStringLiteral("M{SRC}"), 11, 10, 10, {}, QStringLiteral("Dupla"));
  // Same object as the one above, so the source has two occurrences but one definition; this is
  // where the two copies differ.
  ASSERT_FALSE(AddOcc(QStringLiteral("M{SRC}"), 11, 10, 200, ObjectOf(a)).isEmpty());
  // A position (name uniqueness) whose name the project already holds.
  ASSERT_FALSE(AddOcc(QStringLiteral("M{SRC}"), 21, 300, 10, {}, QStringLiteral("Gerente")).isEmpty());
  const QString kTpl = QStringLiteral("M{TPL-COPY}"), kAlloc = QStringLiteral("M{ALLOC-COPY}");
  ASSERT_TRUE(AddModel(kTpl, QStringLiteral("0"), 20, 1));
  ASSERT_TRUE(AddModel(kAlloc, QStringLiteral("0"), 21, 1));
  const kClassMethodology &m = window->methodology;
  EXPECT_EQ(CopyTemplateModelContents(query, m, kProject, kGroup, kTpl, QStringLiteral("M{SRC}"), "u", "m"), 1);
  EXPECT_EQ(CopyAllocationModelContents(query, m, kProject, kGroup, kAlloc, QStringLiteral("M{SRC}"), "u", "m"), 1);
  // Template: one object with two occurrences. Allocation: two objects,
  // with the source's texts; the position is the project's own.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ? AND ObjectOccType = ?", {kTpl, 11}), 2);
  EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbObject"),
                         {QStringLiteral("ObjectID IN (SELECT ObjectID FROM dbObjectOcc WHERE ModelID = ? AND "
                                         "ObjectOccType = 11)"),
                          {kTpl}}),
            1);
  // Limited to objects that occur in the allocation copy, so the source's "Dupla" is not counted.
  // Two matches mean that each occurrence got its own object, with name and identifier taken over.
  EXPECT_EQ(SqlCountRows(query, QStringLiteral("dbObject"),
                         {QStringLiteral("Name = ? AND Identifier = ? AND ObjectID IN (SELECT ObjectID FROM "
                                         "dbObjectOcc WHERE ModelID = ?)"),
                          {QStringLiteral("Dupla"), QStringLiteral("ID-1"), kAlloc}}),
            2);
  // Counted over the whole database after both copies: had either made its own "Gerente", there
  // would be more than one.
  EXPECT_EQ(Count("dbObject", "Name = ? AND ObjectType = ?", {QStringLiteral("Gerente"), 21}), 1);
  // Two activities and the position. AddOcc gave the source 3007 and 1, so zeros show that the
  // allocation copy does not take over these formats.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ? AND ZOrder = ? AND FlagHideName = ?", {kAlloc, 0, 0}), 3);
}

TEST_P(SubLevelTest, ACopyIsAllOrNothingAndJoinsTheCallersTransaction)
{
  ASSERT_TRUE(AddModel(QStringLiteral("M{SRC}"), QStringLiteral("0"), 20, 1));
  ASSERT_TRUE(AddModel(QStringLiteral("M{DST}"), QStringLiteral("0"), 20, 1));
  const QString a = AddOcc(QStringLiteral("M{SRC}"), 11, 10, 10);
  ASSERT_TRUE(AddCxn(QStringLiteral("M{SRC}"), a, AddOcc(QStringLiteral("M{SRC}"), 13, 300, 10)));
  const int objects = Count("dbObject", "1 = ?", {1});
  // Inside the transaction the copy reports success and its two occurrences can be read; the
  // closing false then makes the outer transaction roll back. A copy that committed by itself
  // would leave rows behind for the counts below to find.
  EXPECT_FALSE(SqlInTransaction(query, [&] {
    return CopyTemplateModelContents(query, window->methodology, kProject, kGroup, QStringLiteral("M{DST}"),
                                     QStringLiteral("M{SRC}"), "u", "m") == 1 &&
           Count("dbObjectOcc", "ModelID = ?", {QStringLiteral("M{DST}")}) == 2 && false;
  }));
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {QStringLiteral("M{DST}")}), 0);
  EXPECT_EQ(Count("dbObject", "1 = ?", {1}), objects);
  // The one that remains is the source's own connector.
  EXPECT_EQ(Count("dbConnector", "1 = ?", {1}), 1);
}

TEST_P(SubLevelTest, CopiesGoBeyondFourHundredOccurrencesAndSixHundredConnectors)
{
  ASSERT_TRUE(AddModel(QStringLiteral("M{BIG}"), QStringLiteral("0"), 20, 1));
  ASSERT_TRUE(AddModel(QStringLiteral("M{DST}"), QStringLiteral("0"), 20, 1));
  QStringList occs;
  // All the source rows go into one transaction, and a connector that cannot be written fails the
  // assertion and undoes them.
  ASSERT_TRUE(SqlInTransaction(query, [&] {
    for (int i = 0; i < 401; ++i)
      occs.append(AddOcc(QStringLiteral("M{BIG}"), 11, i, i));
    // The indexes wrap round: number 400 joins the last occurrence to the first, and number 401
    // joins the first to the second again. From there on pairs repeat, so the copy must keep
    // several connectors between the same two occurrences.
    for (int i = 0; i < 601; ++i)
      if (!AddCxn(QStringLiteral("M{BIG}"), occs[i % 401], occs[(i + 1) % 401]))
        return false;
    return true;
  }));
  EXPECT_EQ(CopyTemplateModelContents(query, window->methodology, kProject, kGroup, QStringLiteral("M{DST}"),
                                      QStringLiteral("M{BIG}"), "u", "m"),
            1);
  // One more than four hundred, and one more than six hundred below, so a copy that stopped at
  // either size would lose a row.
  EXPECT_EQ(Count("dbObjectOcc", "ModelID = ?", {QStringLiteral("M{DST}")}), 401);
  EXPECT_EQ(Count("dbConnectorOcc", "ModelID = ?", {QStringLiteral("M{DST}")}), 601);
}

// Runs each test above once per backend, so the SQL written in this fixture has to work on both
// SQLite and MariaDB.
INSTANTIATE_TEST_SUITE_P(Backends, SubLevelTest,
                         testing::Values(repotest::Backend::Sqlite, repotest::Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
