/*
 * Drives an importer through complete .xlsx reads and checks the groups, models and objects it
 * keeps, the labels it fills and the message boxes it raises. Sheets are built in memory, written
 * to a temporary folder and read back; some tests write package XML, a CSV or plain bytes instead.
 * Headings stand in row 2 and data starts in row 3, so the nth data row is sheet row n + 2, the
 * sum behind the row numbers in the expected messages. One importer serves all reads of a test, so
 * a later read must replace the results of the one before. The message log grows until it is
 * cleared, so a count of boxes covers every read since then.
 */
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

#include "officeconvert.h"
#include "projectworkbookfixture.h"

using namespace projectbook;

namespace {

// GoogleTest builds a new instance for each TEST_F, so the file counter, the labels and the
// importer never carry over between tests, while repeated reads inside one test do share them.
class ProjectWorkbookReader : public testing::Test {
 protected:
  void SetUp() override
  {
    // The tests compare Portuguese texts word for word, so the locale is fixed here and not left
    // to the machine they run on.
    SetProgramLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    dir = zorvtest::MakeTempDir(QStringLiteral("bookread"));
    // The log lives outside the fixture: without this, boxes raised by an earlier test in the same
    // process would be counted in this one.
    zorvtest::MessageLog().clear();
    importer.BindTargets(nullptr, nullptr, nullptr, &status);
    // The importer gets the addresses of the fixture's own labels, which lets a test read the
    // verdict of each sheet and the three totals as the user would see them.
    importer.BindReadResultControls(&sheet1, &sheet2, &groups, &models, &objects);
  }
  // Returns the importer's own verdict, so a test can expect a failed read as well as a passed
  // one. The write is checked with EXPECT because the ASSERT macros return without a value and
  // don't compile in a function returning bool.
  bool Read(const QList<Sheet> &sheets)
  {
    // The counter is raised before use, giving b1.xlsx, b2.xlsx and so on, so no read in a test
    // can meet the workbook of an earlier one.
    const QString path = dir + QStringLiteral("/b%1.xlsx").arg(++count);
    EXPECT_TRUE(WriteBook(path, sheets));
    return importer.ReadWorkbook(path);
  }
  // Copies the texts in log order, so last() is the newest box and index 0 the first since the log
  // was cleared. Calling last() needs at least one box, since an empty list has no last element.
  QStringList Boxes() const
  {
    QStringList out;
    for (const MsgRequest &r : zorvtest::MessageLog())
      out << r.text;
    return out;
  }
  // The smallest models sheet that passes: row 3 opens the block of the model "Vendas", and row 4
  // holds one level 1 object.
  static Sheet Models() { return ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber pedido")}); }
  // The smallest project sheet that passes, with the same model name as Models(): row 3 holds a
  // group in column C, row 4 a model in D and its type in E. Tests break one cell of this pair to
  // see a single failure.
  static Sheet Project() { return ProjectSheet("Projeto A", {{"Comercial"}, {"", "Vendas", "040 Processo"}}); }
  // Project sheet rows: the group "Primeiro", then one row per letter: m a
  // model ("Modelo 1", "Modelo 2"...), G the group "Segundo", z a "0" in the
  // group column, anything else an empty row.
  static QList<QStringList> PatternRows(const char *pattern)
  {
    // "Primeiro" takes row 3, so the letter at index i of the pattern lands in row i + 4: in "mG"
    // the model is row 4 and the group row 5.
    QList<QStringList> rows{{"Primeiro"}};
    int n = 0;
    for (const char *r = pattern; *r; ++r) {
      if (*r == 'm')
        rows << QStringList{QString(), QStringLiteral("Modelo %1").arg(++n), QStringLiteral("040")};
      else if (*r == 'G')
        rows << QStringList{QStringLiteral("Segundo")};
      else if (*r == 'z')
        rows << QStringList{QStringLiteral("0")};
      else
        rows << QStringList{QString()};
    }
    return rows;
  }

  QString dir;
  int count = 0;
  // Members are destroyed in reverse order, so the importer declared below goes before the labels
  // it points to. Keep the labels above it. QLabel also needs a QApplication to exist before the
  // fixture is built.
  QLabel status, sheet1, sheet2, groups, models, objects;
  kClassZorvImporter importer;
};

TEST_F(ProjectWorkbookReader, SheetsAreFoundByEitherNameIgnoringCase)
{
  // The copies are renamed step by step. The first read also puts the models sheet before the
  // project sheet, which shows that the order of the sheets in the workbook doesn't matter.
  Sheet p = Project(), m = Models();
  p.name = "PROJECT";
  m.name = "MODELS";
  EXPECT_TRUE(Read({m, p}));
  EXPECT_EQ(sheet1.text(), "Aprovada");
  EXPECT_EQ(sheet2.text(), "Aprovada");
  EXPECT_EQ(groups.text(), "1");
  EXPECT_EQ(models.text(), "1");
  EXPECT_EQ(objects.text(), "1");
  p.name = "Projeto";
  m.name = "Models";
  EXPECT_TRUE(Read({p, m}));
  m.name = "Outra";
  EXPECT_FALSE(Read({p, m}));
  EXPECT_EQ(sheet2.text(), "Reprovada");
  ASSERT_FALSE(Boxes().isEmpty());
  // Every name the sheet may have is told, on one line.
  EXPECT_TRUE(Boxes().last().endsWith("\r\nO arquivo deve possuir uma planilha chamada Modelos ou Models."))
      << Boxes().last().toStdString();
  // The two reads before this one did keep an object, so an empty list here proves that a failed
  // read drops the old results.
  EXPECT_TRUE(importer.Objects().empty());
  p.name = "Outro";
  EXPECT_FALSE(Read({p, m}));
  EXPECT_TRUE(Boxes().last().endsWith("\r\nO arquivo deve possuir uma planilha chamada Projeto ou Project."))
      << Boxes().last().toStdString();
}

TEST_F(ProjectWorkbookReader, HeadingsMatchTrimmedInEitherLanguageAndAMissingOneIsNamed)
{
  Sheet p = Project();
  // A trailing blank, lower case and a Portuguese heading beside an English one must all pass:
  // each heading is matched by itself, not as a set in one language.
  p.cells["B2"] = "project name ";
  p.cells["D2"] = QString::fromUtf8("nome do modelo (nível 1)");
  EXPECT_TRUE(Read({p, Models()}));
  // A part of the heading isn't enough: the whole trimmed text has to match. The box then quotes
  // what the cell holds, where the empty K2 further down gets "a célula está vazia" instead.
  p.cells["B2"] = "PROJECT";
  EXPECT_FALSE(Read({p, Models()}));
  EXPECT_EQ(sheet1.text(), "Reprovada");
  // The first read passed without a box, so this single box belongs to the second read although
  // the log wasn't cleared between them.
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_EQ(Boxes()[0], QString::fromUtf8("COLUNA OBRIGATÓRIA NÃO LOCALIZADA\r\nPlanilha Projeto, linha 2, célula "
                                          "B2:\r\nDeve existir nesta célula o título PROJECT NAME ou NOME DO "
                                          "PROJETO; a célula contém \"PROJECT\"."));
  // The sheet is named as the workbook names it, and the cell at fault.
  Sheet m = Models();
  m.name = "MODELS";
  m.cells["K2"] = "";
  EXPECT_FALSE(Read({Project(), m}));
  EXPECT_EQ(Boxes().last(), QString::fromUtf8("COLUNA OBRIGATÓRIA NÃO LOCALIZADA\r\nPlanilha MODELS, linha 2, célula "
                                              "K2:\r\nDeve existir nesta célula o título OBJECT SUBLEVEL ou "
                                              "SUBNÍVEL DO OBJETO; a célula está vazia."));
}

TEST_F(ProjectWorkbookReader, GroupRowsModelRowsAndTypeCodes)
{
  // C9 repeats a group, "0" is none, a group row holds no model, and only a
  // three-digit code reads as a type.
  const Sheet p = ProjectSheet("Projeto A", {{"Sales"},
                                             {"", "Modelo Um", "010 Process chain"},
                                             {"", "Modelo Dez", "10"},
                                             {"", "Modelo 300", "300"},
                                             {"Compras", "Com grupo", "040"},
                                             {"0", "Sem grupo", "040"},
                                             {"Sales"},
                                             {"", "Modelo Dois", "$1F"},
                                             {"", "Modelo Tres", "040"}});
  ASSERT_TRUE(Read({p, Models()}));
  // "Sales" in rows 3 and 9 counts once and "0" in row 8 not at all, which leaves two groups, in
  // the order of their first rows.
  ASSERT_EQ(importer.Groups().size(), 2u);
  EXPECT_EQ(importer.Groups()[0].Name, "Sales");
  EXPECT_EQ(importer.Groups()[1].Name, "Compras");
  EXPECT_EQ(importer.Groups()[0].ProjectName, "Projeto A");
  // Of seven rows with a model name two remain. "10" and "$1F" are no three-digit codes, "300" has
  // three digits and still gives no model, and rows 7 and 8 have their group column filled.
  ASSERT_EQ(importer.Models().size(), 2u);
  EXPECT_EQ(importer.Models()[0].Name, "Modelo Um");
  EXPECT_EQ(importer.Models()[0].ModelType, 10);
  EXPECT_EQ(importer.Models()[0].GroupName, "Sales");
  EXPECT_EQ(importer.Models()[1].Name, "Modelo Tres");
  // Row 9 repeats "Sales" without adding a group, yet it makes that group current again: the model
  // of row 11 belongs to it and not to "Compras" of row 7.
  EXPECT_EQ(importer.Models()[1].GroupName, "Sales");
  EXPECT_EQ(importer.Models()[1].Level, 1);
  EXPECT_EQ(groups.text(), "2");
  EXPECT_EQ(models.text(), "2");
}

TEST_F(ProjectWorkbookReader, SixteenEmptyRowsEndTheGroupPassAndGroupsAreNotCapped)
{
  QList<QStringList> rows{{"Primeiro"}};
  // The blank rows are 4 to 19, which puts "Tarde demais" in row 20, past the end of the data. The
  // read still passes, with the first group alone.
  for (int i = 0; i < 16; ++i)
    rows << QStringList{""};
  rows << QStringList{"Tarde demais"};
  ASSERT_TRUE(Read({ProjectSheet("P", rows), Models()}));
  ASSERT_EQ(importer.Groups().size(), 1u);
  // Beyond the old list of 70, groups are read like the first ones.
  QList<QStringList> many;
  for (int i = 1; i <= 90; ++i)
    many << QStringList{QStringLiteral("Grupo %1").arg(i)};
  ASSERT_TRUE(Read({ProjectSheet("P", many), Models()}));
  ASSERT_EQ(importer.Groups().size(), 90u);
  EXPECT_EQ(importer.Groups()[89].Name, "Grupo 90");
  EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ProjectWorkbookReader, ModelRowsAreNoEmptyRowsOfTheGroupPass)
{
  // Rows below the first group: m a model row, e an empty one, G a group.
  struct Case {
    const char *rows;
    int groups;
  };
  // Twenty models in a row don't use up the allowance for empty rows, so the group below them is
  // found. In the third case a model splits the empty rows into two runs, each short of the limit
  // though together beyond it, and the group is still read. The second and fourth cases hold one
  // run that is long enough to end the pass.
  const Case cases[] = {{"mmmmmmmmmmmmmmmmmmmmG", 2},
                        {"mmmmmmmmmmmmmmmmmmmmeeeeeeeeeeeeeeeeG", 1},
                        {"eeeeeeeeeeeeeemeeeeeeeeeeeeeeG", 2},
                        {"mmmmmeeeeeeeeeeeeeeeemG", 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows);
    ASSERT_TRUE(Read({ProjectSheet("P", PatternRows(c.rows)), Models()}));
    EXPECT_EQ(int(importer.Groups().size()), c.groups);
  }
}

TEST_F(ProjectWorkbookReader, GroupsAndModelsEndAtOneRowAndTheRowsBelowAreNamed)
{
  // Rows below the first group (PatternRows). A row holding a group or a
  // model starts the count again; the row after 15 that hold neither ends
  // both.
  struct Case {
    const char *rows;
    QStringList groups, models;  // models as name|group
    QStringList unread;
  };
  // Rows left unread don't fail the read and raise no box; they are reported through UnreadRows()
  // in one sentence for each sheet. One row takes "linha", several take "linhas", and three
  // neighbours shrink to a range such as "27 a 29", while a pair is listed as two numbers.
  const QString lead = QString::fromUtf8("Planilha Projeto, não lidas abaixo do fim dos dados: ");
  // In the second case the model is row 4 and the 15 empty rows are 5 to 19, so rows 20 and 21 go
  // unread; with one empty row fewer, as in the first case, both are read. A "0" doesn't restart
  // the count: in the third case it is the 15th row without data, and row 19 is lost. It does
  // change the group of the models below it, so "Modelo 2" in the fourth case is kept under "0".
  const QList<Case> cases{
      {"meeeeeeeeeeeeeeGem", {"Primeiro", "Segundo"}, {"Modelo 1|Primeiro", "Modelo 2|Segundo"}, {}},
      {"meeeeeeeeeeeeeeeGm", {"Primeiro"}, {"Modelo 1|Primeiro"}, {lead + "linhas 20 e 21."}},
      {"eeeeeeeeeeeeeezG", {"Primeiro"}, {}, {lead + "linha 19."}},
      {"meeeeeeeeeeeeezm", {"Primeiro"}, {"Modelo 1|Primeiro", "Modelo 2|0"}, {}},
      {"eeeeeeeeeeeeeeemmeGeeeemmmem", {"Primeiro"}, {}, {lead + "linhas 19, 20, 22, 27 a 29 e 31."}},
      // As many as two lines of the box hold, the rest counted.
      {"eeeeeeeeeeeeeeemememememememememememememememememememememememememememememememememememememememe",
       {"Primeiro"},
       {},
       {lead + "linhas 19, 21, 23, 25, 27, 29, 31, 33, 35 e mais 30 linhas (em \"Mostrar detalhes\")."}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.rows);
    ASSERT_TRUE(Read({ProjectSheet("P", PatternRows(c.rows)), Models()}));
    // Inside the loop these lists hide the fixture's labels of the same names, so the comparisons
    // below are about names and not label texts.
    QStringList groups, models;
    for (const SGroupData &g : importer.Groups())
      groups << g.Name;
    for (const SModelData &m : importer.Models())
      models << m.Name + u'|' + m.GroupName;
    EXPECT_EQ(groups, c.groups);
    EXPECT_EQ(models, c.models);
    EXPECT_EQ(importer.UnreadRows(), c.unread) << importer.UnreadRows().join("\n").toStdString();
  }
  // The models sheet ends after 15 rows without an object; model rows
  // neither count nor start it again, but below the end they are named.
  QList<QStringList> objects{ModelRow("Vendas"), Obj(1, "Receber pedido")};
  // The object is row 4 and these blanks are rows 5 to 18, 14 without an object. The model in row
  // 19 leaves the count at 14, the blank row 20 makes it 15, and so the object in row 21 and the
  // model in row 22 are beyond the end. If a model row restarted the count, row 21 would be read.
  for (int i = 0; i < 14; ++i)
    objects << QStringList{QString()};
  objects << ModelRow("Vendas") << QStringList{QString()} << Obj(1, "Tarde demais") << ModelRow("Compras");
  ASSERT_TRUE(Read({Project(), ModelsSheet(objects)}));
  ASSERT_EQ(importer.Objects().size(), 1u);
  EXPECT_EQ(importer.UnreadRows(),
            QStringList{QString::fromUtf8("Planilha Modelos, não lidas abaixo do fim dos dados: linhas 21 e 22.")})
      << importer.UnreadRows().join("\n").toStdString();
  // Each row, with the name it holds.
  EXPECT_EQ(NamedRowTexts(importer), (QStringList{"Modelos|21|Tarde demais", "Modelos|22|Compras"}));
  EXPECT_TRUE(Boxes().isEmpty());
}

TEST_F(ProjectWorkbookReader, AProjectSheetWithoutNameOrGroupFails)
{
  EXPECT_FALSE(Read({ProjectSheet("P", {{"", "Modelo", "040"}}), Models()}));
  EXPECT_EQ(sheet1.text(), "Reprovada");
  // The project sheet is judged first, and its failure ends the read before the models sheet gets
  // a verdict, so its label stays empty and there is just one box.
  EXPECT_EQ(sheet2.text(), "");
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_EQ(Boxes()[0], QString::fromUtf8("CÉLULA OBRIGATÓRIA NÃO PREENCHIDA\r\nPlanilha Projeto, linha 3, célula "
                                          "C3:\r\nNOME DO GRUPO não preenchido: a coluna C não tem nenhum grupo a "
                                          "partir desta linha."));
  // Here the group is present and the project name is blank, so the box points to B3 where the
  // read before pointed to C3.
  EXPECT_FALSE(Read({ProjectSheet("", {{"G"}}), Models()}));
  EXPECT_EQ(Boxes().last(), QString::fromUtf8("CÉLULA OBRIGATÓRIA NÃO PREENCHIDA\r\nPlanilha Projeto, linha 3, "
                                              "célula B3:\r\nNOME DO PROJETO não preenchido."));
}

TEST_F(ProjectWorkbookReader, LevelSequences)
{
  // An object may go one level deeper than the one before it, stay, or return to any higher level,
  // and the first must be level 1. Objects start in row 4 under the model row, and level n stands
  // in the nth column from C: for levels 1, 2, 4 the fault is the third object, in row 6, and
  // level 4 is column F.
  const struct {
    QList<int> levels;
    int failingRow;  // 0: passes
    const char *told;  // the cell and the reason
  } cases[] = {
      {{1, 2, 3, 2, 1, 2}, 0, ""},
      {{1, 3}, 5, "linha 5, célula E5:\r\nSequência de níveis inconsistente: um objeto de nível 3 não pode seguir "
                  "um de nível 1."},
      {{2}, 4, "linha 4, célula D4:\r\nSequência de níveis inconsistente: o primeiro objeto deve ser de nível 1 "
               "(coluna C), mas é de nível 2."},
      {{1, 2, 3, 4, 5, 1}, 0, ""},
      {{1, 2, 4}, 6, "linha 6, célula F6:"},
  };
  for (const auto &c : cases) {
    QList<QStringList> rows{ModelRow("Vendas")};
    for (int level : c.levels)
      rows << Obj(level, QStringLiteral("Objeto nivel %1").arg(level));
    // Cleared for each case, because a failing one expects exactly one box and would otherwise
    // count those of the cases before it.
    zorvtest::MessageLog().clear();
    const bool passed = Read({Project(), ModelsSheet(rows)});
    EXPECT_EQ(passed, c.failingRow == 0) << c.levels.size();
    if (c.failingRow) {
      EXPECT_TRUE(status.text().endsWith(QStringLiteral("Favor verificar dados da linha %1.").arg(c.failingRow)))
          << status.text().toStdString();
      EXPECT_EQ(sheet2.text(), "Reprovada");
      // The dialog replaces the status line with the read's outcome: the box tells the row and the cell.
      ASSERT_EQ(Boxes().size(), 1);
      EXPECT_TRUE(Boxes()[0].startsWith(QString::fromUtf8("CONSISTÊNCIA NO PREENCHIMENTO DE DADOS\r\nPlanilha "
                                                          "Modelos, ")))
          << Boxes()[0].toStdString();
      EXPECT_TRUE(Boxes()[0].contains(QString::fromUtf8(c.told))) << Boxes()[0].toStdString();
    } else {
      // In a passing sequence every object row must be kept, none dropped or merged.
      EXPECT_EQ(int(importer.Objects().size()), c.levels.size());
    }
  }
}

TEST_F(ProjectWorkbookReader, ObjectRowsShortNamesTypesAndPoolCodes)
{
  // The model "Vendas" is row 3, the objects follow in rows 4 to 8, "Ab" is row 9 and "Depois" row
  // 10. That is why H5 and H6 below are the type cells of "Pool" and "Lane", and why BlockRow, the
  // row of the model heading above an object, is 3 for "Sub" and 9 for "Depois".
  Sheet m = ModelsSheet({ModelRow("Vendas"), Obj(1, "Ok", "020"), Obj(1, "Pool", ""), Obj(1, "Lane", ""),
                         Obj(1, "Funcao", "005"), Obj(2, "Sub", "xyz", "010 Modelo", "1.2", "Texto"),
                         ModelRow("Ab"), Obj(1, "Depois")});
  m.cells["H5"] = 145;  // a number cell
  m.cells["H6"] = 147;
  ASSERT_TRUE(Read({Project(), m}));
  const auto &o = importer.Objects();
  // "Ok" has two characters: an empty row; "Ab" names no model, but ends
  // the block of "Vendas".
  ASSERT_EQ(o.size(), 5u);
  EXPECT_EQ(o[0].Name, "Pool");
  EXPECT_EQ(o[0].ObjectType, 20);
  // The two numeric codes are stored one higher than the cell holds, 145 as 146 and 147 as 148,
  // with object type 20. The text "005" keeps its value and gets type 10, while "xyz" is no code
  // and leaves the type at 0 without failing the row.
  EXPECT_EQ(o[0].OccurrenceType, 146);
  EXPECT_EQ(o[1].ObjectType, 20);
  EXPECT_EQ(o[1].OccurrenceType, 148);
  EXPECT_EQ(o[2].ObjectType, 10);
  EXPECT_EQ(o[2].OccurrenceType, 5);
  EXPECT_EQ(o[3].Level, 2);
  EXPECT_EQ(o[3].ObjectType, 0);
  EXPECT_EQ(o[3].DetailModelType, 10);
  EXPECT_EQ(o[3].Identifier, "1.2");
  EXPECT_EQ(o[3].Description, "Texto");
  EXPECT_EQ(o[3].ModelName, "Vendas");
  EXPECT_EQ(o[3].BlockRow, 3);
  EXPECT_EQ(o[4].ModelName, "Ab");
  EXPECT_EQ(o[4].BlockRow, 9);
}

// Error values are no names, and a chartsheet is no worksheet; shared
// strings in rich runs and with escaped carriage returns read whole.
TEST_F(ProjectWorkbookReader, HandmadePackageWithErrorCellsRichTextAndAChartsheet)
{
  // Cells of type "s" refer to these strings by position from 0, so inserting one shifts every
  // index used below. Index 4 is the project name in two rich runs plus a phonetic run, 5 the
  // group name with an escaped carriage return, and 11 the model name used by both sheets.
  const QByteArray strings =
      "<si><t>PROJECT NAME</t></si><si><t>GROUP NAME</t></si><si><t>MODEL NAME (LEVEL 1)</t></si>"
      "<si><t>MODEL TYPE</t></si><si><r><t>Projeto</t></r><r><rPr><b/></rPr><t>Rico</t></r><rPh><t>x</t></rPh></si>"
      "<si><t>Linha_x000D_dois</t></si><si><t>OBJECT NAME AND LEVEL</t></si><si><t>OBJECT TYPE</t></si>"
      "<si><t>DESCRIPTION</t></si><si><t>IDENTIFIER</t></si><si><t>OBJECT SUBLEVEL</t></si><si><t>Vendas</t></si>";
  const QByteArray project =
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>0</v></c><c r=\"C2\" t=\"s\"><v>1</v></c><c r=\"D2\" t=\"s\"><v>2</v></c>"
      "<c r=\"E2\" t=\"s\"><v>3</v></c></row><row r=\"3\"><c r=\"B3\" t=\"s\"><v>4</v></c><c r=\"C3\" t=\"s\">"
      "<v>5</v></c></row><row r=\"4\"><c r=\"C4\" t=\"e\"><v>#N/A</v></c></row>"
      "<row r=\"5\"><c r=\"D5\" t=\"s\"><v>11</v></c><c r=\"E5\" t=\"str\"><f>A1</f><v>040</v></c></row>";
  const QByteArray models =
      "<row r=\"2\"><c r=\"B2\" t=\"s\"><v>2</v></c><c r=\"C2\" t=\"s\"><v>6</v></c><c r=\"H2\" t=\"s\"><v>7</v></c>"
      "<c r=\"I2\" t=\"s\"><v>8</v></c><c r=\"J2\" t=\"s\"><v>9</v></c><c r=\"K2\" t=\"s\"><v>10</v></c></row>"
      "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>11</v></c></row><row r=\"4\"><c r=\"C4\" t=\"e\"><v>#REF!</v></c></row>"
      "<row r=\"5\"><c r=\"C5\" t=\"inlineStr\"><is><t>Objeto</t></is></c><c r=\"I5\" t=\"e\"><v>#N/A</v></c></row>";
  xlsxfixture::Parts parts = xlsxfixture::Workbook({{"Grafico", ""}, {"Projeto", project}, {"Modelos", models}},
                                                   strings);
  // Only the relationship type tells a chartsheet from a worksheet, so changing it for the first
  // sheet, "Grafico", is enough to take it out of the count: two of three sheets remain, and index
  // 1 is "Projeto".
  for (auto &[n, bytes] : parts)
    if (n == "xl/_rels/workbook.xml.rels")
      bytes.replace("Id=\"rS1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "worksheet\"",
                    "Id=\"rS1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                    "chartsheet\"");
  const QString path = dir + "/handmade.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
  kClassMSExcel xl;
  ASSERT_EQ(xl.StartApplication(false), 1);
  ASSERT_EQ(xl.OpenWorkbook(path), 1);
  EXPECT_EQ(xl.GetWorksheetCount(), 2);
  QString name;
  EXPECT_EQ(xl.GetWorksheetName(1, name), 1);
  EXPECT_EQ(name, "Projeto");
  EXPECT_TRUE(xl.IsCellError("C4"));
  EXPECT_FALSE(xl.IsCellError("C3"));
  QString t;
  // By address an error cell gives a text for the error, while GetCellTextAt gives an empty text
  // and sets its flag. A reader that used the first form without asking IsCellError would take
  // "Not Found" for a name.
  EXPECT_EQ(xl.GetCellText("C4", t), "Not Found");
  // The same cells by column and row, as the importer reads them.
  const struct {
    // The last three cells are an unused one, a column one past the maximum and row 0. All of them
    // must give an empty text and no error flag.
    int column, row;
    const char *text;
    bool error;
  } cells[] = {{3, 4, "", true}, {3, 3, "Linha\rdois", false}, {2, 3, "ProjetoRico", false},
               {5, 5, "040", false}, {9, 9, "", false}, {kWorkbookMaxColumns + 1, 3, "", false}, {3, 0, "", false}};
  for (const auto &c : cells) {
    // Preset to the opposite of the expected value, so the check passes only if the call writes
    // the flag in both directions.
    bool error = !c.error;
    EXPECT_EQ(xl.GetCellTextAt(c.column, c.row, error), QString::fromUtf8(c.text)) << c.column << ',' << c.row;
    EXPECT_EQ(error, c.error) << c.column << ',' << c.row;
  }

  ASSERT_TRUE(importer.ReadWorkbook(path)) << Boxes().join(" / ").toStdString();
  // Phonetic runs are no text.
  EXPECT_EQ(importer.Project().Name, "ProjetoRico");
  // The error in C4 starts no group, so the model in row 5 still falls under the group of row 3.
  // Its type comes from the stored result of a formula.
  ASSERT_EQ(importer.Groups().size(), 1u);
  EXPECT_EQ(importer.Groups()[0].Name, "Linha\rdois");
  ASSERT_EQ(importer.Models().size(), 1u);
  EXPECT_EQ(importer.Models()[0].ModelType, 40);
  ASSERT_EQ(importer.Objects().size(), 1u);
  EXPECT_EQ(importer.Objects()[0].Name, "Objeto");
  EXPECT_EQ(importer.Objects()[0].Description, "");
}

// The peak resident memory of this process since the last reset, in KiB;
// -1 when the system does not let it be reset.
qint64 ResetPeakMemory()
{
  // On Linux, writing 5 to this file sets the process's peak back to its present resident size.
  // The result is 0 on success, not a size; PeakMemoryKiB() reads the figure.
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1 ? 0 : -1;
}
// Takes the number from a line such as "VmHWM:   51200 kB", which gives 51200. Where the file
// can't be opened or has no such line the result is -1.
qint64 PeakMemoryKiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// A cell holds at most 32,767 characters: a workbook with a longer text is
// refused while it is read, naming the cell or the shared string by its
// start, before the text is whole.
TEST_F(ProjectWorkbookReader, TextsLongerThanACellAreRefusedEarlyNamingTheCellOrTheString)
{
  const QByteArray headings = projectbook::kProjectSheetHeadings;
  const QByteArray models = projectbook::kModelsSheetHeadings;
  const QByteArray group = "<c r=\"C3\" t=\"inlineStr\"><is><t>Grupo</t></is></c>";
  // B3, the project's name, as a shared string or as the cell itself.
  const auto shared = [&](const QByteArray &si) {
    // The cell's index 0 is the one string passed in, which the messages call number 1, since they
    // count from 1.
    return xlsxfixture::Workbook({{"Projeto", headings + "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c>" + group +
                                                  "</row>"},
                                  {"Modelos", models}},
                                 si);
  };
  const auto own = [&](const QByteArray &cell) {
    return xlsxfixture::Workbook(
        {{"Projeto", headings + "<row r=\"3\">" + cell + group + "</row>"}, {"Modelos", models}});
  };
  const QString tooLong = QString::fromUtf8("Um texto passa de 32.767 caracteres, o máximo de uma célula: ");
  const QString strings = QStringLiteral("o texto compartilhado nº 1 (xl/sharedStrings.xml)");
  const QString b3 = QStringLiteral("a célula B3 da planilha Projeto");
  const QString start = QString::fromUtf8(", que começa por \"%1…\".");
  QByteArray runs;
  // Forty runs of 1,000 characters make 40,000. No run is too long by itself, so the limit has to
  // be applied to their sum.
  for (int i = 0; i < 40; ++i)
    runs += "<r><t>" + QByteArray(1000, 'C') + "</t></r>";
  // Short enough before its escapes are decoded, too long after.
  QByteArray escapes;
  // Each escape is seven characters in the file and one "A" when decoded. The 30,000 decoded
  // letters alone would fit; the 3,000 plain ones added below make 33,000, over the limit of
  // 32,767.
  for (int i = 0; i < 30000; ++i)
    escapes += "_x0041_";
  escapes += QByteArray(3000, 'A');
  // The sizes 32,768 and 32,767 stand on either side of the limit. A reason quotes the first 29
  // characters and an ellipsis, except for the 100 MiB string, which is named by its number alone.
  const struct {
    const char *what;
    xlsxfixture::Parts parts;
    QString reason;  // the box's last line; empty: the read passes
  } cases[] = {
      {"one string of 100 MiB", shared("<si><t>" + QByteArray(100 * 1024 * 1024, 'A') + "</t></si>"),
       tooLong + strings + u'.'},
      {"one character too many", shared("<si><t>" + QByteArray(32768, 'B') + "</t></si>"),
       tooLong + strings + start.arg(QString(29, u'B'))},
      {"rich runs", shared("<si>" + runs + "</si>"), tooLong + strings + start.arg(QString(29, u'C'))},
      {"inline", own("<c r=\"B3\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'D') + "</t></is></c>"),
       tooLong + b3 + start.arg(QString(29, u'D'))},
      {"escaped", own("<c r=\"B3\" t=\"str\"><v>" + escapes + "</v></c>"), tooLong + b3 + start.arg(QString(29, u'A'))},
      {"a cell's whole size", own("<c r=\"B3\" t=\"inlineStr\"><is><t>" + QByteArray(32767, 'E') + "</t></is></c>"),
       QString()},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const QString path = dir + QStringLiteral("/long%1.xlsx").arg(++count);
    ASSERT_TRUE(xlsxfixture::WriteZip(path, c.parts));
    zorvtest::MessageLog().clear();
    // The reset comes after the package is written, so the peak measured below covers the reading
    // and not the making of the file. Where the reset isn't possible the memory check is skipped
    // and the others still run.
    const bool peak = ResetPeakMemory() == 0;
    const qint64 before = PeakMemoryKiB();
    // Its time is measured by BM_HostileWorkbookTextLongerThanACell.
    const bool passed = importer.ReadWorkbook(path);
    // The text is never held whole.
    if (peak) {
      // The bound is 64 MiB, below the 100 MiB of the largest text, so holding that text whole
      // even once would break it.
      EXPECT_LT(PeakMemoryKiB() - before, 64 * 1024);
    }
    if (c.reason.isEmpty()) {
      EXPECT_TRUE(passed) << Boxes().join(" / ").toStdString();
      EXPECT_EQ(importer.Project().Name, QString(32767, u'E'));
      continue;
    }
    EXPECT_FALSE(passed);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_EQ(Boxes()[0], QString::fromUtf8("ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL\r\nErro ao tentar abrir arquivo "
                                            "MS-Excel:\r\n") +
                              path + QStringLiteral("\r\n") + c.reason)
        << Boxes()[0].left(400).toStdString();
    EXPECT_EQ(sheet1.text(), "Reprovada");
  }
}

// A box quotes a cell by its start only.
TEST_F(ProjectWorkbookReader, ABoxQuotesACellByItsStart)
{
  Sheet p = Project();
  // At 20,000 characters the text is within the limit of a cell, so the workbook opens and it is
  // the heading check that fails and has to shorten the quote.
  p.cells["C2"] = QString(20000, u'H');
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(Read({p, Models()}));
  ASSERT_EQ(Boxes().size(), 1);
  EXPECT_TRUE(Boxes()[0].endsWith(QString::fromUtf8("; a célula contém \"") + QString(29, u'H') +
                                  QString::fromUtf8("…\".")))
      << Boxes()[0].left(400).toStdString();
  EXPECT_LT(Boxes()[0].size(), 400);
}

TEST_F(ProjectWorkbookReader, AWorkbookSavedByLibreOfficeFromCsvReads)
{
  // One sheet only: the project sheet alone is read and the models sheet
  // is missing, which the box says.
  const QString csv = dir + "/Projeto.csv";
  QFile f(csv);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // The line of commas fills row 1 and each leading comma leaves column A empty, which puts the
  // headings in B2 to E2. The file's base name matters too: it becomes the name of the only sheet,
  // by which the importer finds it.
  f.write(",,,,\n,PROJECT NAME,GROUP NAME,MODEL NAME (LEVEL 1),MODEL TYPE\n,Projeto CSV,Vendas,,\n"
          ",,,Pedido,040 Processo\n");
  // Closing writes out the buffered text before another process opens the file.
  f.close();
  QStringList outputs;
  QString message;
  const auto result = officetest::ConvertWithSoffice({csv}, "xlsx", dir, outputs, message);
  if (result == officetest::ConvertResult::Skipped)
    GTEST_SKIP() << "soffice is not installed: " << message.toStdString();
  ASSERT_EQ(result, officetest::ConvertResult::Converted) << message.toStdString();
  EXPECT_FALSE(importer.ReadWorkbook(outputs.value(0)));
  EXPECT_EQ(sheet1.text(), "Aprovada");
  EXPECT_EQ(sheet2.text(), "Reprovada");
  EXPECT_TRUE(Boxes().last().endsWith("Modelos ou Models."));
}

TEST_F(ProjectWorkbookReader, FilesThatAreNoWorkbookGetTheOpenFailureBoxWithTheReason)
{
  const QString missing = dir + "/none.xlsx";
  EXPECT_FALSE(importer.ReadWorkbook(missing));
  ASSERT_EQ(Boxes().size(), 1);
  // A missing file has its own second line and ends with the path, with no reason after it, unlike
  // the four-line box of the files below that exist but can't be read.
  EXPECT_EQ(Boxes()[0], QString::fromUtf8("ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL\r\nArquivo MS-Excel não encontrado:\r\n") +
                            missing);
  // The first two files hold the same 512 bytes, 8 and then 504 zeros, and differ only in their
  // extension; the other two are plain text under the .xlsx name. The reason is matched by a
  // fragment, so the rest of its wording may change.
  const struct {
    const char *name;
    QByteArray bytes;
    const char *reason;
  } cases[] = {
      {"old.xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'), "97-2003"},
      {"ole.xlsx", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(504, '\0'), "formato antigo"},
      {"data.xlsx", "a;b\r\n1;2\r\n", "zip"},
      {"text.xlsx", "apenas texto", "zip"},
  };
  for (const auto &c : cases) {
    zorvtest::MessageLog().clear();
    const QString path = dir + u'/' + QLatin1String(c.name);
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(c.bytes);
    out.close();
    EXPECT_FALSE(importer.ReadWorkbook(path));
    ASSERT_EQ(Boxes().size(), 1) << c.name;
    // The four lines are the title, the message, the path and the reason. The size is asserted
    // before indexing, because a shorter box would make lines[3] run past the end of the list.
    const QStringList lines = Boxes()[0].split("\r\n");
    ASSERT_EQ(lines.size(), 4) << Boxes()[0].toStdString();
    EXPECT_EQ(lines[0], "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL");
    EXPECT_EQ(lines[2], path);
    EXPECT_TRUE(lines[3].contains(QLatin1String(c.reason))) << lines[3].toStdString();
    EXPECT_EQ(sheet1.text(), "Reprovada");
  }
}

}  // namespace
