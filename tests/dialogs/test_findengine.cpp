/*
 * Exercises the find engine without a database, by comparing the statements it builds and by
 * feeding it rows directly. The first tests set a scope and filters, then check SQL text and bound
 * values character by character, so even a changed blank in the builder fails them. The later ones
 * follow a row through the rest of the path: text matching, writing into the result grid, and
 * sorting. Search text has no part in the SQL; it is applied to the rows in the program.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include "kclasseditfind.h"
#include "kfindresultmodel.h"
#include "programlocale.h"
#include "testsupport.h"

namespace {

// Ends with a blank while the FROM parts start with one, so the expected text has two blanks
// there. The optional description column is inserted between them.
const QString kSelect = QStringLiteral("SELECT OBJ.Name, TYP.Description, MDL.Name, OCC.ModelID, OCC.ObjectOccID ");
// The project scope reaches objects through their group and joins dbGroup; the other scopes start
// from dbModel and need no group table.
const QString kFromProject = QStringLiteral(
    " FROM dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL, dbGroup GRP WHERE GRP.DatabaseID = ? AND "
    "GRP.GroupID = OBJ.GroupID AND OBJ.ObjectType = TYP.ObjectType AND OBJ.ObjectID = OCC.ObjectID AND OCC.ModelID = "
    "MDL.ModelID");
const QString kFromGroup = QStringLiteral(
    " FROM dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL  WHERE MDL.GroupID = ? AND MDL.ModelID = "
    "OCC.ModelID  AND OCC.ObjectID = OBJ.ObjectID  AND OBJ.ObjectType = TYP.ObjectType");
const QString kFromModel = QStringLiteral(
    " FROM dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL  WHERE MDL.ModelID = ? AND MDL.ModelID = "
    "OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType = TYP.ObjectType");
// Three placeholders, one for each id that Engine::Scope(4) passes.
const QString kFromModels = QStringLiteral(
    " FROM dbObjectType TYP, dbObject OBJ, dbObjectOcc OCC, dbModel MDL  WHERE MDL.ModelID IN (?, ?, ?) AND "
    "MDL.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType = TYP.ObjectType");

QString Order(int column, bool ascending)
{
  const QString d = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
  if (column == 2)
    return QStringLiteral(" ORDER BY TYP.Description ") + d + QStringLiteral(", OBJ.Name ASC, MDL.Name ASC");
  if (column == 3)
    return QStringLiteral(" ORDER BY MDL.Name ") + d + QStringLiteral(", OBJ.Name ASC, TYP.Description ASC");
  return QStringLiteral(" ORDER BY OBJ.Name ") + d + QStringLiteral(", TYP.Description ASC, MDL.Name ASC");
}

// The engine is handed the addresses of the edit and the grid, so both are declared before it:
// members are destroyed in reverse order and the engine goes first.
struct Engine {
  QLineEdit text;
  kFindResultModel grid;
  kClassEditFind find;
  Engine() { find.Attach(nullptr, &text, &grid); }
  // Kind 4 takes a list of model ids, the other kinds a single id made from the number, so
  // Scope(2) sets X{2}.
  void Scope(int kind)
  {
    if (kind == 4)
      find.SetScope(4, QStringList{QStringLiteral("M{1}"), QStringLiteral("M{2}"), QStringLiteral("M{3}")});
    else
      find.SetScope(kind, QStringLiteral("X{%1}").arg(kind));
  }
};

}  // namespace

TEST(FindEngine, SearchStatementForEveryScopeSortColumnAndDirection)
{
  // Entry 0 is a filler, so that the scope kind, 1 to 4, can index the array directly.
  const QString from[5] = {QString(), kFromProject, kFromGroup, kFromModel, kFromModels};
  for (int kind = 1; kind <= 4; ++kind)
    for (int column : {1, 2, 3, 0})
      for (bool ascending : {true, false}) {
        Engine e;
        e.Scope(kind);
        // The arguments are text position, object type and status. Zero for the last two adds no
        // condition to the statement.
        e.find.SetFilters(1, 0, 0);
        kFindStatement s;
        ASSERT_TRUE(e.find.BuildSearchSql(column, ascending, s));
        EXPECT_EQ(s.Sql, kSelect + from[kind] + Order(column, ascending))
            << "scope " << kind << " column " << column << " asc " << ascending;
        // The values must come in placeholder order: three for the model list, one for the other
        // scopes.
        const QVariantList ids = kind == 4 ? QVariantList{QStringLiteral("M{1}"), QStringLiteral("M{2}"), QStringLiteral("M{3}")}
                                           : QVariantList{QStringLiteral("X{%1}").arg(kind)};
        EXPECT_EQ(s.Values, ids);
      }
}

TEST(FindEngine, StatusTypeAndDescriptionJoinTheStatement)
{
  Engine e;
  e.Scope(3);
  // Position 3 searches the description, so that column must be fetched too. Status 7 and type 13
  // are written into the text as numbers, status first, and do not add placeholders.
  e.find.SetFilters(3, 13, 7);
  kFindStatement s;
  ASSERT_TRUE(e.find.BuildSearchSql(1, true, s));
  EXPECT_EQ(s.Sql, kSelect + QStringLiteral(", OBJ.Description ") + kFromModel + QStringLiteral(" AND OBJ.Status = 7") +
                       QStringLiteral(" AND OBJ.ObjectType = 13") + Order(1, true));
  // Filters replace the earlier ones on the same engine: the description column and both
  // conditions must be gone again. A status of -1 means no status condition, just as 0 does.
  e.find.SetFilters(2, 0, -1);
  ASSERT_TRUE(e.find.BuildSearchSql(1, true, s));
  EXPECT_EQ(s.Sql, kSelect + kFromModel + Order(1, true));
}

// For a project the types come from the objects of its groups, without looking at occurrences. The
// other scopes see only types that occur in the chosen models, hence the longer join.
TEST(FindEngine, TypeListStatementForEveryScope)
{
  const QString joins = QStringLiteral(" AND MDL.ModelID = OCC.ModelID AND OCC.ObjectID = OBJ.ObjectID AND OBJ.ObjectType = TYP.ObjectType");
  const QString others = QStringLiteral("SELECT DISTINCT OBJ.ObjectType, TYP.Description FROM dbObject OBJ, dbObjectOcc OCC, dbObjectType TYP, dbModel MDL WHERE ");
  const QString expected[5] = {
      QString(),
      QStringLiteral("SELECT DISTINCT OBJ.ObjectType, TYP.Description FROM dbObject OBJ, dbObjectType TYP WHERE "
                     "OBJ.GroupID IN (SELECT GroupID FROM dbGroup WHERE DatabaseID = ?) AND OBJ.ObjectType = "
                     "TYP.ObjectType ORDER BY TYP.Description ASC"),
      others + QStringLiteral("MDL.GroupID = ?") + joins + QStringLiteral(" ORDER BY TYP.Description ASC"),
      others + QStringLiteral("MDL.ModelID = ?") + joins + QStringLiteral(" ORDER BY TYP.Description ASC"),
      others + QStringLiteral("MDL.ModelID IN (?, ?, ?)") + joins + QStringLiteral(" ORDER BY TYP.Description ASC"),
  };
  for (int kind = 1; kind <= 4; ++kind) {
    Engine e;
    e.Scope(kind);
    kFindStatement s;
    ASSERT_TRUE(e.find.BuildTypeListSql(s));
    EXPECT_EQ(s.Sql, expected[kind]) << kind;
  }
  // The second argument adds OCC.ModelID to the columns and with it the join to the occurrences,
  // which the plain project list leaves out.
  Engine e;
  e.Scope(1);
  kFindStatement s;
  ASSERT_TRUE(e.find.BuildTypeListSql(s, true));
  EXPECT_EQ(s.Sql, QStringLiteral("SELECT DISTINCT OBJ.ObjectType, TYP.Description, OCC.ModelID FROM dbObject OBJ, "
                                  "dbObjectType TYP, dbObjectOcc OCC WHERE OBJ.GroupID IN (SELECT GroupID FROM dbGroup "
                                  "WHERE DatabaseID = ?) AND OBJ.ObjectType = TYP.ObjectType AND OCC.ObjectID = "
                                  "OBJ.ObjectID ORDER BY TYP.Description ASC"));
}

TEST(FindEngine, ScopeNeedsAKnownKindAndAnId)
{
  Engine e;
  kFindStatement s;
  // An empty id is accepted but leaves no scope: the call returns true, the kind becomes 0, and
  // both builders then refuse and leave the statement empty.
  EXPECT_TRUE(e.find.SetScope(1, QString()));
  EXPECT_EQ(e.find.ScopeKind(), 0);
  EXPECT_FALSE(e.find.BuildSearchSql(1, true, s));
  EXPECT_TRUE(s.Sql.isEmpty());
  EXPECT_FALSE(e.find.BuildTypeListSql(s));
  // Kinds outside 1 to 4 are refused by the return value, unlike a known kind with nothing in it.
  EXPECT_FALSE(e.find.SetScope(5, QStringLiteral("X")));
  EXPECT_EQ(e.find.ScopeKind(), 0);
  EXPECT_FALSE(e.find.SetScope(0, QStringLiteral("X")));
  EXPECT_TRUE(e.find.SetScope(4, QStringList()));
  EXPECT_EQ(e.find.ScopeKind(), 0);
  EXPECT_TRUE(e.find.SetScope(2, QStringLiteral("G{1}")));
  EXPECT_EQ(e.find.ScopeKind(), 2);
}

// The reference engine has an empty edit. Whatever is typed, for each of the positions 0 to 3,
// both the SQL and the values must equal that reference.
TEST(FindEngine, HostileSearchTextNeverChangesTheStatement)
{
  const QString texts[] = {QString(), QStringLiteral("'"), QStringLiteral("%"), QStringLiteral("_"),
                           QStringLiteral("\\"), QStringLiteral("x' OR '1'='1"), QStringLiteral("a%b_c\\d'; --"),
                           QStringLiteral("\\' ; DROP TABLE dbObject; #")};
  for (int position = 0; position <= 3; ++position) {
    Engine reference;
    reference.Scope(1);
    reference.find.SetFilters(position, 0, 0);
    kFindStatement expected;
    ASSERT_TRUE(reference.find.BuildSearchSql(1, true, expected));
    for (const QString &t : texts) {
      Engine e;
      e.Scope(1);
      e.text.setText(t);
      e.find.SetFilters(position, 0, 0);
      kFindStatement s;
      ASSERT_TRUE(e.find.BuildSearchSql(1, true, s));
      EXPECT_EQ(s.Sql, expected.Sql) << t.toStdString();
      EXPECT_EQ(s.Values, expected.Values);
    }
  }
  // Ids with quotes and backslashes travel as values, never as text.
  Engine e;
  e.find.SetScope(2, QStringLiteral("G{'\\x}"));
  kFindStatement s;
  ASSERT_TRUE(e.find.BuildSearchSql(1, true, s));
  EXPECT_FALSE(s.Sql.contains(QStringLiteral("G{")));
  EXPECT_EQ(s.Values, QVariantList{QStringLiteral("G{'\\x}")});
}

// Both sides are reduced to a key: case and accents are dropped, runs of white space become one
// blank, punctuation disappears. "Pré-análise" becomes "preanalise", so "pre analise" with its
// blank does not match it. Position 0 compares the start, 1 any place and 2 the end of the row's
// key.
TEST(FindEngine, SearchKeyMatcherCases)
{
  struct Case {
    const char *row;
    const char *text;
    int position;
    bool matches;
  };
  const Case cases[] = {
      {"Aprovação de crédito", "aprovacao", 0, true},
      {"Aprovação de crédito", "APROVAÇÃO DE", 0, true},
      {"Aprovação de crédito", "credito", 0, false},
      {"Aprovação de crédito", "credito", 1, true},
      {"Aprovação de crédito", "credito", 2, true},
      {"Aprovação de crédito", "aprov", 2, false},
      {"Aprovação   de\r\ncrédito", "cao de cre", 1, true},
      {"Pré-análise", "preanalise", 0, true},
      {"Pré-análise", "pre analise", 0, false},
      {"Pré - análise", "pre - analise", 0, true},
      {"Conta_corrente", "contacorrente", 1, true},
      {"It's 50%", "its 50", 0, true},
      {"Ab", "abc", 0, false},
      {"Ab", "abc", 2, false},
      {"Qualquer", "", 0, true},
      {"", "x", 1, false},
  };
  for (const Case &c : cases) {
    Engine e;
    e.Scope(1);
    e.text.setText(QString::fromUtf8(c.text));
    e.find.SetFilters(c.position, 0, 0);
    kFindRow row;
    row.Name = QString::fromUtf8(c.row);
    // Name and MatchText are given the same text, so a case does not depend on which of them is
    // compared.
    row.MatchText = row.Name;
    e.find.SetCurrentRow(row);
    EXPECT_EQ(e.find.MatchesText(), c.matches) << c.row << " / " << c.text << " / " << c.position;
  }
  // A blank text is no filter at all.
  Engine blank;
  blank.text.setText(QStringLiteral("   "));
  blank.find.SetFilters(0, 0, 0);
  EXPECT_FALSE(blank.find.TextFilterOn());
  // Punctuation only: its key is empty, so nothing is filtered.
  blank.text.setText(QStringLiteral("'-_."));
  // The filters are set again after the text changes, so the check does not rely on the engine
  // watching the edit.
  blank.find.SetFilters(0, 0, 0);
  EXPECT_FALSE(blank.find.TextFilterOn());
  // An empty key matches every row, here shown for the end position.
  EXPECT_TRUE(FindKeyMatches(QStringLiteral("ABC"), QString(), 2));
}

TEST(FindEngine, ResultRowsCarryNumbersBlanksAndIds)
{
  // The grouping point in the expected "1.234" comes from this locale.
  SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
  Engine e;
  // Field order is name, type, model, model id, occurrence id and match text.
  kFindRow row{QStringLiteral("Nome\r\n em  duas linhas"), QStringLiteral("Atividade"), QStringLiteral("Modelo"),
               QStringLiteral("M{9}"), QStringLiteral("S{9}"), QString()};
  e.find.SetCurrentRow(row);
  ASSERT_TRUE(e.find.WriteResultRow(1234));
  EXPECT_EQ(e.grid.Cell(0, 1234), QStringLiteral("1.234"));
  // Text cells get two leading blanks, and the line break with its surrounding blanks shrinks to
  // one.
  EXPECT_EQ(e.grid.Cell(1, 1234), QStringLiteral("  Nome em duas linhas"));
  EXPECT_EQ(e.grid.Cell(2, 1234), QStringLiteral("  Atividade"));
  EXPECT_EQ(e.grid.Cell(3, 1234), QStringLiteral("  Modelo"));
  EXPECT_EQ(e.find.ModelIdAt(1234), QStringLiteral("M{9}"));
  EXPECT_EQ(e.find.OccurrenceIdAt(1234), QStringLiteral("S{9}"));
  // Neither row 0 nor the row after the last one written has an id; both give an empty text
  // instead of failing.
  EXPECT_TRUE(e.find.ModelIdAt(0).isEmpty());
  EXPECT_TRUE(e.find.OccurrenceIdAt(1235).isEmpty());
  // Clearing from row 1 also shrinks the grid, from more than 1234 rows back to 20.
  e.grid.ClearFrom(1);
  EXPECT_EQ(e.grid.rowCount(), 20);
  EXPECT_TRUE(e.grid.Cell(1, 1).isEmpty());
}

TEST(FindEngine, RowsSortWithTheLocaleCollatorOnTheSortColumnFirst)
{
  auto row = [](const char *name, const char *type, const char *model) {
    return kFindRow{QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(model), QString(), QString(), QString()};
  };
  const QLocale pt(QLocale::Portuguese, QLocale::Brazil);
  std::vector<kFindRow> rows = {row("zebra", "Evento", "M2"), row("Ábaco", "Atividade", "M1"),
                                row("abacate", "Evento", "M1"), row("Zé", "Atividade", "M2"),
                                row("abacate", "Atividade", "M2")};
  auto names = [&rows] {
    QStringList n;
    for (const kFindRow &r : rows)
      n << r.Name + QLatin1Char('/') + r.Type;
    return n;
  };
  // The collator ranks letters before accents and case, so "Ábaco" follows "abacate" because o
  // comes after a, and "Zé" precedes "zebra". Comparing character codes would put "Zé" first and
  // "Ábaco" last.
  SortFindRows(rows, 1, true, pt);
  EXPECT_EQ(names(), QStringList({QStringLiteral("abacate/Atividade"), QStringLiteral("abacate/Evento"),
                                  QStringLiteral("Ábaco/Atividade"), QStringLiteral("Zé/Atividade"),
                                  QStringLiteral("zebra/Evento")}));
  // Descending reverses the names only: the two "abacate" rows keep Atividade before Evento.
  SortFindRows(rows, 1, false, pt);
  EXPECT_EQ(names(), QStringList({QStringLiteral("zebra/Evento"), QStringLiteral("Zé/Atividade"),
                                  QStringLiteral("Ábaco/Atividade"), QStringLiteral("abacate/Atividade"),
                                  QStringLiteral("abacate/Evento")}));
  // With the type as first column, descending, names still rise inside each type.
  SortFindRows(rows, 2, false, pt);
  EXPECT_EQ(names(), QStringList({QStringLiteral("abacate/Evento"), QStringLiteral("zebra/Evento"),
                                  QStringLiteral("abacate/Atividade"), QStringLiteral("Ábaco/Atividade"),
                                  QStringLiteral("Zé/Atividade")}));
}
