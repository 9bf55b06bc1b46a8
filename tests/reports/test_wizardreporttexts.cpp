// The report assistant's texts: the golden texts of each scope and report
// type, and the statements they compose run on a small repository.
#include <gtest/gtest.h>

#include <QSet>

#include "wizardfixture.h"
#include "reportcolumncatalogue.h"
#include "wizardreporttexts.h"
#include "kclasssqlquery.h"
#include "reportsqlgate.h"
#include "dialectwords.h"

using repotest::Backend;
using namespace wizardreport;

namespace {

// Entries are zero-based positions in the catalogue, copied in the order given, so {4, 0} puts
// column 4 first. Repeated entries are kept. Positions are not range-checked, so each caller must
// stay below all.size().
std::vector<kReportColumn> Pick(const std::vector<kReportColumn> &all, const std::vector<int> &entries)
{
  std::vector<kReportColumn> out;
  for (int i : entries)
    out.push_back(all[i]);
  return out;
}

// Fills the IDs and names of every scope at once, so a golden text also shows that the builder
// took the right one for its scope: "P1" for 1, "G1" for 2, "M1" for 3 and the subtree list for 4.
// Filters, counts and dialect keep the struct's defaults; tests set them afterwards.
kWizardChoices Choices(int scope, bool objects)
{
  kWizardChoices c;
  c.ScopeCode = scope;
  c.ProjectID = "P1";
  c.GroupID = "G1";
  c.ModelID = "M1";
  c.ProjectName = "Projeto";
  c.GroupName = "Grupo";
  c.ModelName = "Modelo";
  c.ModelSubtreeIds = {"M1", "M2"};
  c.Columns = objects ? Pick(reportcatalogue::ObjectColumns(), reportcatalogue::DefaultObjectColumns())
                      : Pick(reportcatalogue::RelationshipColumns(), reportcatalogue::DefaultRelationshipColumns());
  return c;
}

// Joins that end the unfiltered object condition in every scope. It begins with " AND " because it
// is glued straight onto the scope's own part, while kR below begins bare and its users supply the
// " AND ". Both are compared character by character, so even the double spaces in kR count.
const QString kT1 =
    " AND MOL.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType = TYP.ObjectType";
const QString kR =
    "MOL.ModelID = OCC.ModelID AND OCC.ConnectorID = CXN.ConnectorID AND CXN.ConnectorType = TYP.ConnectorType"
    " AND OCC.ObjectOccIDOrigin = ORIG_OCC.ObjectOccID AND ORIG_OCC.ObjectID = ORIGIN.ObjectID"
    " AND ORIGIN.ObjectType =  ORIG_TYPE.ObjectType AND OCC.ObjectOccIDDestiny = DEST_OCC.ObjectOccID"
    " AND DEST_OCC.ObjectID = DESTINY.ObjectID AND DESTINY.ObjectType =  DEST_TYPE.ObjectType";

}  // namespace

TEST(WizardCatalogue, SizesDefaultsAndCustomMapping)
{
  const auto obj = reportcatalogue::ObjectColumns();
  const auto cxn = reportcatalogue::RelationshipColumns();
  // Fatal assertions, because the table below indexes up to entry 133 and a shorter catalogue
  // would be read out of bounds.
  ASSERT_EQ(obj.size(), 134u);
  ASSERT_EQ(cxn.size(), 19u);
  struct Case { int entry; const char *caption; const char *expression; };
  // The rows sit on the edges of each numbered run, where an off-by-one would show. Custom fields
  // jump in the middle: captions 01 to 10 map to FreeText01 to 10, but caption 11 maps to
  // FreeText21 and caption 30 to FreeText40. So entry 62 is 52 + 10, caption 11, field 21. The
  // FreeValue run starting at 82 jumps the same way.
  for (const Case &k : std::vector<Case>{{12, "Link 01", "OBJ.Link1"},
                                         {17, "Título do link 03", "OBJ.Link3Title"},
                                         {23, "Versão", "OBJ.Release"},
                                         {38, "Descrição indicador 04", "OBJ.Bench4Desc"},
                                         {52, "Texto customizado 01", "OBJ.FreeText01"},
                                         {61, "Texto customizado 10", "OBJ.FreeText10"},
                                         {62, "Texto customizado 11", "OBJ.FreeText21"},
                                         {81, "Texto customizado 30", "OBJ.FreeText40"},
                                         {82, "Valor customizado 01", "OBJ.FreeValue01"},
                                         {92, "Valor customizado 11", "OBJ.FreeValue21"},
                                         {111, "Valor customizado 30", "OBJ.FreeValue40"},
                                         {112, "Usuário criador", "OBJ.CreationUser"},
                                         {133, "Estilo da fonte", "OCC.FontStyle"}}) {
    EXPECT_EQ(obj[k.entry].Caption, QString::fromUtf8(k.caption)) << k.entry;
    EXPECT_EQ(obj[k.entry].Expression, QString::fromUtf8(k.expression)) << k.entry;
  }
  // The labels follow the same jump: 30 text labels, then 30 value labels. Index 10 is therefore
  // FreeText21Label, and index 30 starts the values.
  const QStringList labels = reportcatalogue::CustomLabelColumns();
  ASSERT_EQ(labels.size(), 60);
  EXPECT_EQ(labels[0], "FreeText01Label");
  EXPECT_EQ(labels[10], "FreeText21Label");
  EXPECT_EQ(labels[30], "FreeValue01Label");
  EXPECT_EQ(labels[59], "FreeValue40Label");
  // An empty label falls back to the default caption behind a "==== " mark. A filled one replaces
  // the caption unchanged, quotes included; quoting is dealt with later, when the alias is made.
  EXPECT_EQ(reportcatalogue::CustomCaption("", "Texto customizado 01"), "==== Texto customizado 01");
  EXPECT_EQ(reportcatalogue::CustomCaption("Custo 'x'", "Texto customizado 01"), "Custo 'x'");
}

TEST(WizardTexts, ObjectReportGoldenTextsPerScope)
{
  // Shared by the four scopes, since scope changes just the title and the condition. Aliases are
  // the captions with spaces turned into underscores; accented letters stay.
  const QString columns = QString::fromUtf8(
      "GRP.Name AS \"Nome_do_grupo\", MOL.Name AS \"Nome_do_modelo\", MOLTYPE.Description AS \"Tipo_do_modelo\", "
      "OBJ.Name AS \"Nome_do_objeto\", TYP.Description AS \"Tipo_do_objeto\", OBJ.Identifier AS \"Identificador\", "
      "OBJ.Description AS \"Descrição\"");
  struct Case { int scope; const char *title; QString condition; };
  // Scopes 1 and 2 start from the group and reach its models; 3 and 4 start from the model and
  // reach its group. The title shows the name, the condition uses the ID.
  const std::vector<Case> cases{
      {1, "Relatório de objetos do projeto: Projeto",
       "GRP.DatabaseID = 'P1' AND GRP.GroupID = MOL.GroupID AND MOL.ModelType = MOLTYPE.ModelType" + kT1},
      {2, "Relatório de objetos do grupo: Grupo",
       "GRP.GroupID = 'G1' AND GRP.GroupID = MOL.GroupID AND MOL.ModelType = MOLTYPE.ModelType" + kT1},
      {3, "Relatório de objetos do modelo: Modelo",
       "MOL.ModelID= 'M1' AND MOL.GroupID = GRP.GroupID AND MOL.ModelType = MOLTYPE.ModelType" + kT1},
      {4, "Relatório de objetos do modelo e abaixo: Modelo",
       "MOL.ModelID IN ('M1','M2') AND MOL.GroupID = GRP.GroupID AND MOL.ModelType = MOLTYPE.ModelType" + kT1},
  };
  for (const Case &k : cases) {
    const kWizardReportTexts t = BuildObjectReport(Choices(k.scope, true));
    EXPECT_EQ(t.Title, QString::fromUtf8(k.title));
    EXPECT_EQ(t.Columns, columns);
    EXPECT_EQ(t.Tables, "dbGroup GRP, dbModelType MOLTYPE, dbModel MOL, dbObject OBJ, dbObjectType TYP, "
                        "dbObjectOcc OCC");
    EXPECT_EQ(t.Condition, k.condition) << k.scope;
    // The sort key is the first chosen column's expression without its alias, here the group name.
    EXPECT_EQ(t.Order, "GRP.Name ASC");
  }
}

TEST(WizardTexts, RelationshipReportGoldenTextsPerScope)
{
  struct Case { int scope; const char *title; QString condition; };
  // Not the object texts with another tail: the model type table is aliased MOL_TYPE instead of
  // MOLTYPE, and the spacing differs, as in "MOL.ModelID = 'M1'" against "MOL.ModelID= 'M1'".
  // Sharing code between the two builders would have to keep these differences.
  const std::vector<Case> cases{
      {1, "Relatório de relacionamentos do projeto: Projeto",
       "GRP.DatabaseID = 'P1' AND GRP.GroupID = MOL.GroupID AND  MOL.ModelType = MOL_TYPE.ModelType AND " + kR},
      {2, "Relatório de relacionamentos do grupo: Grupo",
       "GRP.GroupID = 'G1' AND GRP.GroupID = MOL.GroupID AND  MOL.ModelType = MOL_TYPE.ModelType AND " + kR},
      {3, "Relatório de relacionamentos do modelo: Modelo",
       "MOL.ModelID = 'M1' AND  MOL.ModelType = MOL_TYPE.ModelType AND MOL.GroupID = GRP.GroupID AND " + kR},
      {4, "Relatório de relacionamentos do modelo e abaixo: Modelo",
       "MOL.ModelID IN ('M1','M2') AND  MOL.ModelType = MOL_TYPE.ModelType AND MOL.GroupID = GRP.GroupID AND " +
           kR},
  };
  for (const Case &k : cases) {
    const kWizardReportTexts t = BuildRelationshipReport(Choices(k.scope, false));
    EXPECT_EQ(t.Title, QString::fromUtf8(k.title));
    EXPECT_EQ(t.Columns, "GRP.Name AS \"Nome_do_grupo\", MOL.Name AS \"Nome_do_modelo\", ORIGIN.Name AS "
                         "\"Origem_Nome_do_objeto\", TYP.Description AS \"Tipo_do_relacionamento\", DESTINY.Name AS "
                         "\"Destino_Nome_do_objeto\"");
    // The object, occurrence and object type tables are each listed twice, once for the origin and
    // once for the destination of a connector, hence the ORIG_ and DEST_ aliases.
    EXPECT_EQ(t.Tables, "dbGroup GRP, dbModel MOL, dbModelType MOL_TYPE, dbConnector CXN, dbConnectorType TYP, "
                        "dbConnectorOcc OCC, dbObject ORIGIN, dbObject DESTINY, dbObjectOcc ORIG_OCC, "
                        "dbObjectOcc DEST_OCC, dbObjectType ORIG_TYPE, dbObjectType DEST_TYPE");
    EXPECT_EQ(t.Condition, k.condition) << k.scope;
    EXPECT_EQ(t.Order, "GRP.Name ASC");
  }
}

TEST(WizardTexts, ModelTypeConditionPlacesAndCounts)
{
  // "starts" is just a prefix of the condition, long enough to show what follows the model type
  // filter, so some of them stop in the middle of a word.
  struct Case { int scope; bool objects; std::vector<int> ticked; const char *starts; };
  const std::vector<Case> cases{
      // One type: no parentheses; several: parenthesised with OR.
      {1, true, {20}, "GRP.DatabaseID = 'P1' AND GRP.GroupID = MOL.GroupID AND MOL.ModelType=20 AND MOL.ModelType"},
      {2, true, {20, 21},
       "GRP.GroupID = 'G1' AND GRP.GroupID = MOL.GroupID AND (MOL.ModelType=20 OR MOL.ModelType=21) AND MOL.Model"},
      // All ticked: omitted in object reports, written out in relationship reports.
      {1, true, {20, 21, 22}, "GRP.DatabaseID = 'P1' AND GRP.GroupID = MOL.GroupID AND MOL.ModelType = MOLTYPE"},
      {1, false, {20, 21, 22},
       "GRP.DatabaseID = 'P1' AND GRP.GroupID = MOL.GroupID AND (MOL.ModelType=20 OR MOL.ModelType=21 OR "
       "MOL.ModelType=22) AND  MOL.ModelType = MOL_TYPE"},
      // Scope 3 ignores M; scope 4 places it before (objects) or after (relationships) the IN list.
      {3, true, {20}, "MOL.ModelID= 'M1' AND MOL.GroupID"},
      {3, false, {20}, "MOL.ModelID = 'M1' AND  MOL.ModelType = MOL_TYPE"},
      {4, true, {20}, "MOL.ModelType=20 AND MOL.ModelID IN ('M1','M2') AND"},
      {4, false, {20}, "MOL.ModelID IN ('M1','M2') AND MOL.ModelType=20 AND  MOL.ModelType = MOL_TYPE"},
  };
  for (const Case &k : cases) {
    kWizardChoices c = Choices(k.scope, k.objects);
    c.TickedModelTypes = k.ticked;
    // The count is what makes a selection "all": {20, 21, 22} has three entries and equals it,
    // {20, 21} does not.
    c.ModelTypeCount = 3;
    const QString condition = k.objects ? BuildObjectReport(c).Condition : BuildRelationshipReport(c).Condition;
    EXPECT_TRUE(condition.startsWith(QString::fromUtf8(k.starts))) << condition.toStdString();
  }
}

TEST(WizardTexts, TypeFiltersAndSingleObject)
{
  kWizardChoices c = Choices(1, true);
  c.TypeCount = 3;
  c.TickedTypes = {10, 11};
  // The type filter comes after the joins, whereas the model type filter sits among the scope's
  // conditions at the front.
  EXPECT_TRUE(BuildObjectReport(c).Condition.endsWith(kT1 + " AND (OBJ.ObjectType=10 OR OBJ.ObjectType=11)"));
  c.TickedTypes = {10, 11, 12};  // all ticked is the same as none
  EXPECT_TRUE(BuildObjectReport(c).Condition.endsWith(kT1));
  c.TickedTypes = {10};
  c.SingleObjectID = "O'1";  // a single object overrides the type ticks
  // The apostrophe is doubled inside the SQL literal, so O'1 becomes 'O''1' and does not end the
  // string early.
  EXPECT_TRUE(BuildObjectReport(c).Condition.endsWith(kT1 + " AND OBJ.ObjectID = 'O''1'"));

  kWizardChoices r = Choices(2, false);
  r.TypeCount = 2;
  r.TickedTypes = {3};
  // A single connector type is still parenthesised, unlike a single model type.
  EXPECT_TRUE(BuildRelationshipReport(r).Condition.endsWith(kR + " AND (CXN.ConnectorType=3)"));
  r.TickedTypes = {3, 4};
  // Two ticks out of a TypeCount of 2 mean no filter, as in object reports. Relationship reports
  // do write out a full set of model types, so the two filters follow different rules.
  EXPECT_TRUE(BuildRelationshipReport(r).Condition.endsWith(kR));
}

TEST(WizardTexts, DistinctOnFirstColumnOnlyAndOrderByBareExpression)
{
  kWizardChoices c = Choices(1, true);
  c.Columns = Pick(reportcatalogue::ObjectColumns(), {4});
  EXPECT_EQ(BuildObjectReport(c).Columns, "OBJ.Name AS \"Nome_do_objeto\"");
  c.Distinct = true;
  // Entry 4 is placed before entry 0 to show that the order of choice, not the catalogue's order,
  // decides both the column list and the sort key.
  c.Columns = Pick(reportcatalogue::ObjectColumns(), {4, 0});
  const kWizardReportTexts t = BuildObjectReport(c);
  EXPECT_EQ(t.Columns, " DISTINCT OBJ.Name AS \"Nome_do_objeto\", GRP.Name AS \"Nome_do_grupo\"");
  EXPECT_EQ(t.Order, "OBJ.Name ASC");
  // DISTINCT already carries a leading space in Columns, and the statement must still have a
  // single space after SELECT. The 30 characters reach just into the first alias.
  EXPECT_EQ(ComposeStatement(t).left(30), "SELECT DISTINCT OBJ.Name AS \"N");
}

TEST(WizardTexts, AliasesFromHostileLabelsStayValidAndUnique)
{
  kWizardChoices c = Choices(1, true);
  c.Dialect = DialectMySql;
  // The first two labels collapse to the same alias, since quotes, semicolon and spaces all become
  // underscores; the second then gets the suffix _2. The third consists solely of characters that
  // may not appear, and the fourth brings a line break and a character outside the basic plane.
  c.Columns = {{"a'b\"c`d;e", "OBJ.FreeText01"},
               {"a b c d e", "OBJ.FreeText02"},
               {"'\"`;", "OBJ.FreeText03"},
               {QString::fromUtf8("linha\r\nquebrada 😀"), "OBJ.FreeText04"},
               {"OBJ.FreeText05", "OBJ.FreeText05"}};
  const QString columns = BuildObjectReport(c).Columns;
  // Five columns with one pair of backticks each. More would mean that a label's own backtick got
  // through, fewer that a column lost its quoted alias.
  EXPECT_EQ(columns.count('`'), 10) << columns.toStdString();
  EXPECT_FALSE(columns.contains('\'') || columns.contains('"') || columns.contains(';') || columns.contains('\n'));
  EXPECT_TRUE(columns.contains("AS `a_b_c_d_e`, OBJ.FreeText02 AS `a_b_c_d_e_2`")) << columns.toStdString();
}

TEST(WizardTexts, EveryStatementTheAssistantBuildsAndEverySortOfItPassesTheViewersCheck)
{
  int checked = 0;
  for (unsigned char dialect : {DialectSqlite, DialectMySql}) {
    for (bool objects : {true, false}) {
      const std::vector<kReportColumn> all =
          objects ? reportcatalogue::ObjectColumns(dialect) : reportcatalogue::RelationshipColumns();
      std::vector<int> every(all.size());
      for (std::size_t i = 0; i < all.size(); ++i)
        every[i] = int(i);
      for (int scope = 1; scope <= 4; ++scope) {
        for (int variant = 0; variant < 4; ++variant) {
          kWizardChoices c = Choices(scope, objects);
          c.Dialect = dialect;
          // Variant 0 takes all columns, 1 the last and then the first, 2 all with DISTINCT, and 3
          // all with every filter set, including IDs that hold an apostrophe.
          c.Columns = Pick(all, variant == 1 ? std::vector<int>{int(all.size()) - 1, 0} : every);
          c.Distinct = variant == 2;
          if (variant == 3) {
            c.TickedModelTypes = {20, 21};
            c.ModelTypeCount = 5;
            c.TickedTypes = {3};
            c.TypeCount = 4;
            c.ViewableModelIds = QStringList{"M1", "M'2"};
            // Connectors have no single-object choice here. In object reports this ID takes the
            // place of the type ticks set above.
            c.SingleObjectID = objects ? "O'1" : QString();
          }
          const kWizardReportTexts t = objects ? BuildObjectReport(c) : BuildRelationshipReport(c);
          QString single, message;
          EXPECT_TRUE(ReportGateCheck(ComposeStatement(t), single, message))
              << ComposeStatement(t).toStdString() << message.toStdString();
          // A title click sorts the report on each of its columns in turn.
          kClassSQLQuery sorted;
          sorted.SetClauses(t.Columns, t.Tables, t.Condition, QString(), QString(), t.Order);
          // Fields count from 1. The same query object is sorted again and again, so each sort
          // also has to replace the previous one cleanly.
          for (std::size_t field = 1; field <= c.Columns.size(); ++field) {
            sorted.SortByColumn(int(field));
            EXPECT_TRUE(ReportGateCheck(sorted.GetStatement(), single, message))
                << sorted.GetStatement().toStdString() << message.toStdString();
            ++checked;
          }
        }
      }
    }
  }
  // Guards against loops that ran over empty catalogues and so passed without testing anything.
  // The 19 relationship columns alone give 4 × (3 × 19 + 2) = 236 sorts per dialect.
  EXPECT_GT(checked, 1000);
}

TEST(WizardTexts, ViewFilterKeepsOnlyViewableModels)
{
  kWizardChoices c = Choices(1, true);
  // Leaving the list unset means no view filter at all, which differs from setting it to an empty
  // list, as the last case does.
  EXPECT_FALSE(BuildObjectReport(c).Condition.contains("MOL.ModelID IN"));
  c.ViewableModelIds = QStringList{"M1", "X'1"};
  EXPECT_TRUE(BuildObjectReport(c).Condition.endsWith(kT1 + " AND MOL.ModelID IN ('M1','X''1')"));
  c.ViewableModelIds = QStringList{};
  // An empty list still writes a filter instead of dropping it, so a user without viewable models
  // does not get an unfiltered report. The object columns left in c do not matter, as just the end
  // of the condition is compared.
  EXPECT_TRUE(BuildRelationshipReport(c).Condition.endsWith(kR + " AND MOL.ModelID IN ('')"));
}

// ---------------------------------------------------------------------------
// The statements on a repository.

class WizardStatements : public wizardtest::WizardRepositoryTest {
 protected:
  QString Tag() const override { return QStringLiteral("wizardtexts"); }

  // Adapts Choices to the test repository: the fixture's dialect, a subtree ID with an apostrophe,
  // and counts of 2, so that two ticks mean all. The first two columns matter, because Rows reads
  // fields 0 and 1: object and model names, or origin and destination names.
  kWizardChoices Base(int scope, bool objects)
  {
    kWizardChoices c = Choices(scope, objects);
    c.Dialect = dialect;
    c.ModelSubtreeIds = {"M1", "M'2"};
    c.ModelTypeCount = 2;
    c.TypeCount = 2;
    c.Columns = objects ? Pick(reportcatalogue::ObjectColumns(dialect), {4, 1, 10})
                        : Pick(reportcatalogue::RelationshipColumns(), {4, 9, 1});
    return c;
  }

  // "name/model" per row, in the statement's order.
  QStringList Rows(const kWizardReportTexts &t)
  {
    QStringList out;
    const QString sql = ComposeStatement(t);
    query.SetSql(sql);
    if (!query.Open()) {
      // Recorded as a non-fatal failure, because googletest's fatal assertions cannot be used in a
      // function that returns a value. An empty result from a broken statement thus still fails
      // the test, even where no rows are expected.
      ADD_FAILURE() << sql.toStdString() << "\n" << query.LastError().toStdString();
      return out;
    }
    for (; !query.Eof(); query.Next())
      out << query.Field(0).toString() + "/" + query.Field(1).toString();
    // The query belongs to the fixture and is reused by the next call in the same test.
    query.Close();
    // Sorted by the first column only: rows that tie on it come in any order.
    QStringList names;
    // The name is the text before the first slash, so test data in the first column must not
    // contain one.
    for (const QString &row : out)
      names << row.section('/', 0, 0);
    QStringList sortedNames = names;
    sortedNames.sort();
    EXPECT_EQ(names, sortedNames) << sql.toStdString();
    // Done after the order check, since it would hide a wrong ORDER BY. Expected lists must
    // therefore be written in sorted order: "o'3/C" comes before "o1/A" because the apostrophe
    // sorts before digits.
    out.sort();
    return out;
  }
};

TEST_P(WizardStatements, ObjectReportsReturnTheScopesRows)
{
  struct Case { int scope; std::vector<int> modelTypes; std::vector<int> types; QString single; QStringList rows; };
  // An object gives one row per occurrence, so o1 appears for both A and B. The last two cases
  // belong together: type 11 alone returns just o2, yet with o'3 as the single object the same
  // tick returns o'3, so the single object has replaced the type filter.
  const std::vector<Case> cases{
      {1, {}, {}, {}, {"o'3/C", "o1/A", "o1/B", "o2/A"}},
      {2, {}, {}, {}, {"o1/A", "o1/B", "o2/A"}},
      {3, {21}, {}, {}, {"o1/A", "o2/A"}},  // scope 3 ignores the model types
      {4, {}, {}, {}, {"o1/A", "o1/B", "o2/A"}},
      {1, {21}, {}, {}, {"o1/B"}},
      {4, {20}, {}, {}, {"o1/A", "o2/A"}},
      {1, {20, 21}, {11}, {}, {"o2/A"}},
      {1, {}, {11}, {"o'3"}, {"o'3/C"}},
  };
  for (const Case &k : cases) {
    kWizardChoices c = Base(k.scope, true);
    c.TickedModelTypes = k.modelTypes;
    c.TickedTypes = k.types;
    c.SingleObjectID = k.single;
    QStringList rows = Rows(BuildObjectReport(c));
    EXPECT_EQ(rows, k.rows) << k.scope;
  }
}

TEST_P(WizardStatements, RelationshipReportsReturnTheScopesRows)
{
  struct Case { int scope; std::vector<int> modelTypes; std::vector<int> types; QStringList rows; };
  // Ticking both model types returns the same rows as ticking none, although the filter is written
  // out. The last two cases differ by scope alone: 3 ignores type 21 and finds the connector, 4
  // applies it and finds nothing.
  const std::vector<Case> cases{
      {1, {}, {}, {"o'3/o'3", "o1/o2"}},
      {1, {20, 21}, {}, {"o'3/o'3", "o1/o2"}},
      {1, {}, {2}, {"o'3/o'3"}},
      {2, {}, {}, {"o1/o2"}},
      {3, {21}, {}, {"o1/o2"}},
      {4, {21}, {}, {}},
  };
  for (const Case &k : cases) {
    kWizardChoices c = Base(k.scope, false);
    c.TickedModelTypes = k.modelTypes;
    c.TickedTypes = k.types;
    EXPECT_EQ(Rows(BuildRelationshipReport(c)), k.rows) << k.scope;
  }
}

TEST_P(WizardStatements, DistinctViewsAndHostileAliasesRun)
{
  kWizardChoices c = Base(1, true);
  c.Distinct = true;
  c.Columns = {{"Nome do objeto", "OBJ.Name"}, {"x", "TYP.Description"}};
  // The object report of this scope has four rows; o1 occurs in two models, but with the type in
  // place of the model name its rows are equal and DISTINCT merges them, leaving three.
  EXPECT_EQ(Rows(BuildObjectReport(c)), (QStringList{"o'3/Atividade", "o1/Atividade", "o2/Evento"}));

  c.Distinct = false;
  // Name and model stay in front so that Rows can still read them; the labels try a clash after
  // cleaning, a reserved word and a line break on a real server.
  c.Columns = {{"a'b\"c`d;e", "OBJ.Name"}, {"a b c d e", "MOL.Name"}, {"select", "OBJ.ObjectID"},
               {QString::fromUtf8("Descrição 😀\r\n"), "OBJ.Description"}};
  // Drops the rows of model A, which is not in the list, and runs the escaped apostrophe against
  // real data.
  c.ViewableModelIds = QStringList{"M'2", "M3"};
  EXPECT_EQ(Rows(BuildObjectReport(c)), (QStringList{"o'3/C", "o1/B"}));
}

// Runs each TEST_P above once per backend, so the same expected rows must come from both SQL
// dialects.
INSTANTIATE_TEST_SUITE_P(Backends, WizardStatements, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);
