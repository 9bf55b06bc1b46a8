/*
 * Checks how texts from workbook cells are cleaned, cut, capitalised and broken, first on the
 * shared text functions alone and then through whole imports. The dialog tests build a workbook,
 * read it in the form, start the import with F2 and compare three results: the rows in the
 * repository, the importer's list of named rows, and the message box. The form stays alive in the
 * fixture after the import because the later checks ask its importer for the project id and the
 * named rows. The plain tests need no database; the dialog tests run on SQLite and MariaDB.
 */
#include <gtest/gtest.h>

#include "formzorvimporterexcel.h"
#include "kclasszorvshared.h"
#include "projectworkbookfixture.h"
#include "zodov_functions_convert.h"

using namespace projectbook;
using repotest::Backend;

namespace {

TEST(ProjectWorkbookTexts, CleaningTrimsJoinsLinesDropsTabsAndQuotesAndFoldsBlankRuns)
{
  // Line breaks and apostrophes become blanks, while tabs and vertical tabs vanish and join their
  // neighbours. Folding has to come after the apostrophes are replaced: "Review 'x'  contract"
  // then holds runs of two and three blanks, each of which ends as one. The run of 38 blanks shows
  // that folding goes on until a single blank is left.
  const struct {
    QString in, out;
  } cases[] = {
      {"  \t nome \r\n", "nome"},
      {"a\r\nb\n\rc\rd\ne", "a b c d e"},
      {"a\tb\vc", "abc"},
      {"d'agua", "d agua"},
      {"a  b", "a b"},
      {"a" + QString(38, ' ') + "b", "a b"},
      {"Review 'x'  contract", "Review x contract"},
      {"barra \\ e ; ponto", "barra \\ e ; ponto"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(kClassZorvShared::CleanText(c.in), c.out) << c.in.toStdString();
  EXPECT_EQ(kClassZorvShared::CleanAndCut(QString(100, 'x'), 90).size(), 90);
  // A null string gives an empty result, so callers may pass a cell that holds nothing.
  EXPECT_EQ(kClassZorvShared::CleanAndCut(QString(), 90), "");
}

TEST(ProjectWorkbookTexts, TitleCaseCapitalisesTheFirstWordAndLaterWordsOfFourOrMore)
{
  EXPECT_EQ(kClassZorvShared::ToTitleCase("quarterly SALES review"), "Quarterly Sales Review");
  // "DE" is lowered and "luz" stays small, both being under four letters, while "agua" has four
  // and is capitalised. "Contas" would qualify by length as well as by being first; "de paris"
  // below shows the first word counting at two letters.
  EXPECT_EQ(kClassZorvShared::ToTitleCase("contas DE luz e agua"), "Contas de luz e Agua");
  EXPECT_EQ(kClassZorvShared::ToTitleCase("de paris and rome"), "De Paris and Rome");
  // Line breaks and tabs part words just as blanks do and are kept as they are. "DOIS" therefore
  // counts as a word of four letters of its own.
  EXPECT_EQ(kClassZorvShared::ToTitleCase("um\r\nDOIS\ttres"), "Um\r\nDois\tTres");
}

TEST(ProjectWorkbookTexts, ANameBreaksAtOneBlankAfterTheIdentifierAndFiveMorePlaces)
{
  // Places count from 1, and the break replaces the first blank after place prefix + 5. In "Do the
  // work" the blank at 3 is too early and the one at 7 is taken. With prefix 3 the limit is 8, so
  // "1.2. Check order" passes over its blank at 5 and breaks at 11.
  const struct {
    QString in;
    int prefix;
    QString out;
  } cases[] = {
      {"Approve order", 0, "Approve\r\norder"},
      {"Do the work", 0, "Do the\r\nwork"},
      {"Review contract", 0, "Review\r\ncontract"},
      {"1.2. Check order", 3, "1.2. Check\r\norder"},
      {"ab", 0, "ab"},
      {"semblank", 0, "semblank"},
      {"Do it", 0, "Do it"},  // the only blank is too early and none follows
      {"Uma a b", 0, "Uma a\r\nb"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(kClassZorvShared::BreakNameLine(c.in, c.prefix), c.out) << c.in.toStdString();
  // The search starts after the given place, so the blank at 2 is not found again and the answer
  // is 4. Zero means that no blank follows, which cannot be mistaken for a place because places
  // start at 1.
  EXPECT_EQ(kClassZorvShared::FindNextBlank("a b c", 2), 4);
  EXPECT_EQ(kClassZorvShared::FindNextBlank("a b c", 4), 0);
  // The comparison has to fold accented letters too; folding only A to Z would leave "í" and "Í"
  // different.
  EXPECT_TRUE(kClassZorvShared::TextsEqualNoCase(QString::fromUtf8("nível"), QString::fromUtf8("NÍVEL")));
}

// Texts the import stores otherwise than the cells hold, and sheets of many
// rows, imported through the dialog's commands on both repositories.
class ProjectWorkbookTextsDialog : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("booktexts"); }

  // Reads the workbook in the dialog and imports it with F2: the texts of
  // the boxes the import shows.
  QStringList ImportThroughTheDialog(const QString &path)
  {
    form = std::make_unique<TfrmZorvImporterExcel>(*host, *host, *host);
    zorvtest::ShowForTest(*form);
    form->ReadFile(path);
    EXPECT_TRUE(form->ImportEnabled()) << form->StatusText().toStdString();
    // Boxes from showing the form or reading the file are dropped here, so the returned texts
    // belong to the import alone.
    zorvtest::MessageLog().clear();
    zorvtest::SendKey(*form, Qt::Key_F2);
    QStringList texts;
    for (const MsgRequest &box : zorvtest::MessageLog())
      texts << box.text;
    return texts;
  }
  // The rows the import named, "sheet|row|kind|text", in sheet and row
  // order.
  QStringList NamedRows() const
  {
    // Indexed by the numeric value of the row's kind, so the order must follow that enumeration; a
    // kind added there needs an entry here.
    static const char *const kKinds[] = {"NotRead", "LeftOut", "Changed"};
    std::vector<kClassZorvImporter::SNamedRow> rows = form->Importer().NamedRows();
    // The stable sort keeps the importer's own order for entries of one row. Row 3 of the project
    // sheet can be named twice, for the project and for its first group, and the expected lists
    // rely on the project coming first.
    std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) {
      return std::make_pair(int(a.sheet), a.row) < std::make_pair(int(b.sheet), b.row);
    });
    QStringList out;
    for (const auto &r : rows)
      out << QLatin1String(r.sheet == kClassZorvImporter::NamedSheet::Project ? "Projeto|" : "Modelos|") +
                 QString::number(r.row) + u'|' + QLatin1String(kKinds[int(r.kind)]) + u'|' + r.text;
    return out;
  }
  // A column of the project's rows of a table, in the given order.
  QStringList ProjectColumn(const QString &select)
  {
    // The project id is the only value bound, so the statement passed in must hold exactly one
    // placeholder.
    return Rows(select, {form->Importer().ProjectId()});
  }
  QString ObjectNamesSql() const
  {
    // The z-order stands in for the order of the rows in the sheet. The test with 2,490 equal
    // names expects that order across five models, so it also depends on z-orders that do not
    // start again with each model.
    return QStringLiteral("SELECT OBJ.Name FROM dbObjectOcc OCC JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                          " JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ?"
                          " ORDER BY OCC.ZOrder");
  }

  // Empty until ImportThroughTheDialog has run; NamedRows and ProjectColumn dereference it and
  // must be called after that.
  std::unique_ptr<TfrmZorvImporterExcel> form;
};

QString Utf8(const char *text) { return QString::fromUtf8(text); }

TEST_P(ProjectWorkbookTextsDialog, ATextTheCleaningChangesIsNamedLikeACutOne)
{
  // An apostrophe, a run of blanks, tabs and a line break, in names, a
  // description and an identifier; "Receber" is stored as it stands.
  const QString project = Utf8("Projeto d'água");
  const QString group = QStringLiteral("Grupo  Norte");
  const QString model = QStringLiteral("Pedidos\tweb");
  const QString tabbed = QStringLiteral("Pedido\tcom tab");
  const QString broken = QStringLiteral("Linha um\nLinha dois");
  const QStringList boxes = ImportThroughTheDialog(Book(
      "Limpeza.xlsx", {ProjectSheet(project, {{group}, {"", model, "040"}}),
                       ModelsSheet({ModelRow(model), Obj(1, tabbed, "020"), Obj(1, broken, "020"),
                                    Obj(1, "Faturar", "020", "", "", Utf8("Descrição 'curta'")),
                                    Obj(1, "Conferir", "020", "", "ID\t7"), Obj(1, "Receber", "020")})}));
  EXPECT_EQ(ProjectColumn("SELECT Name FROM dbDatabase WHERE DatabaseID = ?"), QStringList{Utf8("Projeto d água")});
  EXPECT_EQ(ProjectColumn("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND Name <> 'ZORV_Objects_Repository'"),
            QStringList{"Grupo Norte"});
  EXPECT_EQ(ProjectColumn("SELECT MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                          " WHERE GRP.DatabaseID = ?"),
            QStringList{"Pedidosweb"});
  // The tab is dropped, which joins "Pedido" and "com", whereas the line break turns into a blank.
  // Only then is the name broken, at the first blank after place 5: place 10 in "Pedidocom tab"
  // and place 6 in "Linha um Linha dois".
  EXPECT_EQ(ProjectColumn(ObjectNamesSql()),
            (QStringList{"Pedidocom\r\ntab", "Linha\r\num Linha dois", "Faturar", "Conferir", "Receber"}));
  // The closing apostrophe of the description leaves a blank at the end of the stored text, since
  // ends are not trimmed again after the replacement. Conferir sorts first, with an empty
  // description and its identifier joined to "ID7".
  EXPECT_EQ(Rows("SELECT Description, Identifier FROM dbObject WHERE Name IN ('Faturar', 'Conferir') ORDER BY Name"),
            (QStringList{"|ID7", Utf8("Descrição curta |")}));
  // Faturar and Conferir are listed although their names are stored unchanged: an altered
  // description or identifier is enough to name the row, and the row is still quoted by its object
  // name.
  EXPECT_EQ(NamedRows(), (QStringList{"Projeto|3|Changed|" + project, "Projeto|3|Changed|" + group,
                                      "Projeto|4|Changed|" + model, "Modelos|4|Changed|" + tabbed,
                                      "Modelos|5|Changed|" + broken, "Modelos|6|Changed|Faturar",
                                      "Modelos|7|Changed|Conferir"}))
      << Lines(NamedRows());
  // The box quotes the cells and not the stored names: the apostrophe is still there, and a tab
  // shows as a blank, so "Pedidos web" stands for the stored "Pedidosweb". Runs of blanks are
  // folded for display.
  EXPECT_EQ(boxes, QStringList{Utf8("Importação de projeto completada com nomes alterados\r\n\r\n"
                                    "Nomes ou textos encurtados ou alterados ao gravar:\r\n"
                                    "Planilha Projeto, linha 3: \"Projeto d'água\"\r\n"
                                    "Planilha Projeto, linha 3: \"Grupo Norte\"\r\n"
                                    "Planilha Projeto, linha 4: \"Pedidos web\"\r\n"
                                    "Planilha Modelos, linha 4: \"Pedido com tab\"\r\n"
                                    "Planilha Modelos, linha 5: \"Linha um Linha dois\"\r\n"
                                    "Planilha Modelos, linha 6: \"Faturar\"\r\n"
                                    "Planilha Modelos, linha 7: \"Conferir\"")})
      << Lines(boxes);
}

// A cell of an inline text, escapes as the file holds them.
QByteArray Cell(const char *address, const char *text)
{
  // The text goes into the XML as given, so it must already be valid there. An inline string keeps
  // it inside the cell, with no shared string table to build.
  return QByteArray("<c r=\"") + address + "\" t=\"inlineStr\"><is><t>" + text + "</t></is></c>";
}
QByteArray Row(int row, const QByteArray &cells)
{
  // The row number here and the digits in the cells' addresses are written separately and have to
  // agree.
  return QByteArray("<row r=\"") + QByteArray::number(row) + "\">" + cells + "</row>";
}

TEST_P(ProjectWorkbookTextsDialog, AnEscapedCharacterNoRepositoryStoresAloneIsReadAsALoneHalfIsAndNamed)
{
  // Controls no XML file can carry, U+FFFF and a lone half of a pair, each
  // escaped; a vertical tab, which the cleaning removes; a line break kept.
  const QByteArray project =
      Row(2, Cell("B2", "PROJECT NAME") + Cell("C2", "GROUP NAME") + Cell("D2", "MODEL NAME (LEVEL 1)") +
                 Cell("E2", "MODEL TYPE")) +
      Row(3, Cell("B3", "Controles") + Cell("C3", "Grupo")) +
      Row(4, Cell("D4", "Modelo _x0000_ nulo") + Cell("E4", "040")) + Row(5, Cell("D5", "Vendas") + Cell("E5", "040"));
  // The model names in column B are escaped just as on the project sheet, so both cells read as
  // the same text and the objects still find their model. The vertical tab of row 6 differs from
  // the other controls: it survives the reading and is removed by the cleaning, which leaves two
  // blanks that fold into one.
  const QByteArray models =
      Row(2, Cell("B2", "MODEL NAME (LEVEL 1)") + Cell("C2", "OBJECT NAME AND LEVEL") + Cell("H2", "OBJECT TYPE") +
                 Cell("I2", "DESCRIPTION") + Cell("J2", "IDENTIFIER") + Cell("K2", "OBJECT SUBLEVEL")) +
      Row(3, Cell("B3", "Modelo _x0000_ nulo")) + Row(4, Cell("C4", "Objeto _x0001_ um") + Cell("H4", "020")) +
      Row(5, Cell("C5", "Objeto _x001F_ dois") + Cell("H5", "020") + Cell("I5", "Texto _xFFFF_ fim")) +
      Row(6, Cell("C6", "Objeto _x000B_ tres") + Cell("H6", "020")) + Row(7, Cell("B7", "Vendas")) +
      Row(8, Cell("C8", "Limpo") + Cell("H8", "020") + Cell("J8", "A_x0008_1")) +
      Row(9, Cell("C9", "Meio _xD800_ par") + Cell("H9", "020")) + Row(10, Cell("C10", "Simples") + Cell("H10", "020"));
  const QString path = dir + "/Controles.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(path, xlsxfixture::Workbook({{"Projeto", project}, {"Modelos", models}})));
  const QStringList boxes = ImportThroughTheDialog(path);
  // Each escaped character that cannot be stored is read as this one replacement character, so the
  // length of the text stays as if the character had been kept.
  const QString lost(QChar::ReplacementCharacter);
  EXPECT_EQ(ProjectColumn("SELECT MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                          " WHERE GRP.DatabaseID = ? ORDER BY MOL.Name"),
            (QStringList{"Modelo " + lost + " nulo", "Vendas"}));
  EXPECT_EQ(ProjectColumn(ObjectNamesSql()), (QStringList{"Objeto\r\n" + lost + " um", "Objeto\r\n" + lost + " dois",
                                                          "Objeto\r\ntres", "Limpo", "Meio " + lost + "\r\npar",
                                                          "Simples"}));
  EXPECT_EQ(Rows("SELECT Description, Identifier FROM dbObject WHERE Name IN ('Limpo', ?) ORDER BY Name",
                 {QVariant("Objeto\r\n" + lost + " dois")}),
            (QStringList{"|A" + lost + "1", "Texto " + lost + " fim|"}));
  // The box quotes each cell as read, its controls as blanks.
  EXPECT_EQ(NamedRows(), (QStringList{"Projeto|4|Changed|Modelo " + lost + " nulo",
                                      "Modelos|4|Changed|Objeto " + lost + " um",
                                      "Modelos|5|Changed|Objeto " + lost + " dois",
                                      QStringLiteral("Modelos|6|Changed|Objeto \v tres"), "Modelos|8|Changed|Limpo",
                                      "Modelos|9|Changed|Meio " + lost + " par"}))
      << Lines(NamedRows());
  EXPECT_EQ(boxes, QStringList{Utf8("Importação de projeto completada com nomes alterados\r\n\r\n"
                                    "Nomes ou textos encurtados ou alterados ao gravar:\r\n"
                                    "Planilha Projeto, linha 4: \"Modelo \xEF\xBF\xBD nulo\"\r\n"
                                    "Planilha Modelos, linha 4: \"Objeto \xEF\xBF\xBD um\"\r\n"
                                    "Planilha Modelos, linha 5: \"Objeto \xEF\xBF\xBD dois\"\r\n"
                                    "Planilha Modelos, linha 6: \"Objeto tres\"\r\n"
                                    "Planilha Modelos, linha 8: \"Limpo\"\r\n"
                                    "Planilha Modelos, linha 9: \"Meio \xEF\xBF\xBD par\"")})
      << Lines(boxes);
}

TEST_P(ProjectWorkbookTextsDialog, RowsBelowTheEndThatStandApartAreEachNamed)
{
  // The data ends after fifteen empty rows; below it 750 groups in runs of
  // three rows, and 3,000 objects, each a row apart from the next.
  Sheet project = ProjectSheet("Apartadas", {{"Grupo"}, {"", "Vendas", "040"}});
  Sheet models = ModelsSheet({ModelRow("Vendas"), Obj(1, "Receber", "020")});
  QStringList named;
  for (int row = 20; row < 1020; ++row) {
    // Leaves out every fourth row, which cuts the 1,000 rows into runs such as 20 to 22 and 24 to
    // 26 and leaves 750 groups.
    if (row % 4 == 3)
      continue;
    project.cells[Address(3, row)] = QStringLiteral("Grupo %1").arg(row);
    named << QStringLiteral("Projeto|%1|NotRead|Grupo %1").arg(row);
  }
  for (int row = 20; row < 6020; row += 2) {
    models.cells[Address(3, row)] = QStringLiteral("Tarde %1").arg(row);
    models.cells[Address(8, row)] = QStringLiteral("020");
    named << QStringLiteral("Modelos|%1|NotRead|Tarde %1").arg(row);
  }
  const QStringList boxes = ImportThroughTheDialog(Book("Apartadas.xlsx", {project, models}));
  EXPECT_EQ(ProjectColumn(ObjectNamesSql()), QStringList{"Receber"});
  // The expected list was filled with the project sheet first and each sheet's rows rising, the
  // same order NamedRows sorts into.
  EXPECT_EQ(NamedRows(), named);
  // Each sheet's line as many rows as two lines of the box hold, the rest
  // counted and said to be in the details.
  EXPECT_EQ(boxes, QStringList{Utf8("Importação de projeto completada parcialmente\r\n"
                                    "Planilha Projeto, não lidas abaixo do fim dos dados: linhas 20 a 22, 24 a 26, "
                                    "28 a 30, 32 a 34 e mais 738 linhas (em \"Mostrar detalhes\").\r\n"
                                    "Planilha Modelos, não lidas abaixo do fim dos dados: linhas 20, 22, 24, 26, "
                                    "28, 30, 32, 34 e mais 2992 linhas (em \"Mostrar detalhes\").")})
      << Lines(boxes);
}

TEST_P(ProjectWorkbookTextsDialog, ManyObjectsOfOneNameEachTakeTheNextSuffix)
{
  // 2,490 objects named "Tarefa" in five models of one group; the type
  // keeps its names unique in the group.
  QList<QStringList> rows;
  QStringList stored, named;
  QList<QStringList> projectRows{{"Grupo"}};
  for (int m = 1; m <= 5; ++m) {
    projectRows << QStringList{QString(), QStringLiteral("Modelo %1").arg(m), "040"};
    rows << ModelRow(QStringLiteral("Modelo %1").arg(m));
    for (int i = 0; i < 498; ++i) {
      // The count of objects so far is also the suffix: the first object, with 0, keeps the bare
      // name. Two digits are a minimum width, so #99 is followed by #100 and the last is #2489.
      const int n = int(stored.size());
      stored << (n == 0 ? QStringLiteral("Tarefa") : QStringLiteral("Tarefa #%1").arg(n, 2, 10, QLatin1Char('0')));
      // Data starts in row 3, and the count is taken before the object is added, so with one model
      // row present the first object lands in row 4. Later model rows are counted too, which keeps
      // the numbers right across models.
      if (n > 0)
        named << QStringLiteral("Modelos|%1|Changed|Tarefa").arg(3 + rows.size());
      rows << Obj(1, "Tarefa", "020");
    }
  }
  const QStringList boxes =
      ImportThroughTheDialog(Book("Uma tarefa.xlsx", {ProjectSheet("Uma tarefa", projectRows), ModelsSheet(rows)}));
  EXPECT_EQ(ProjectColumn(ObjectNamesSql()), stored);
  EXPECT_EQ(NamedRows(), named);
  // Seven rows are quoted, and 2,489 renamed rows less those seven leave 2482.
  EXPECT_EQ(boxes, QStringList{Utf8("Importação de projeto completada com nomes alterados\r\n\r\n"
                                    "Nomes ou textos encurtados ou alterados ao gravar:\r\n"
                                    "Planilha Modelos, linha 5: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 6: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 7: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 8: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 9: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 10: \"Tarefa\"\r\n"
                                    "Planilha Modelos, linha 11: \"Tarefa\"\r\n"
                                    "e mais 2482 linhas (em \"Mostrar detalhes\").")})
      << Lines(boxes);
}

TEST_P(ProjectWorkbookTextsDialog, NamesAlikeButForLetterCaseOrAccentsTakeTheNextSuffixOfTheirOneName)
{
  // Spellings of one name, each a text of its own, take the suffixes of
  // that name in turn; names at the column's limit, cut for their suffix,
  // take the first suffix left free, apart from the short ones.
  const QString upper(250, u'X'), lower(250, u'x'), mixed = QStringLiteral("Xx").repeated(125);
  const QStringList names{"Tarefa", upper, "TAREFA", lower, "tarefa", mixed, "TaReFa", Utf8("Tárefa")};
  QList<QStringList> rows{ModelRow("Modelo")};
  QStringList named;
  for (int i = 0; i < names.size(); ++i) {
    rows << Obj(1, names[i], "020");
    // The first two names are each the first of their kind and stay as typed; the rest take a
    // suffix. Row 3 holds the model, so name i stands in row 4 + i.
    if (i >= 2)
      named << QStringLiteral("Modelos|%1|Changed|").arg(4 + i) + names[i];
  }
  const QStringList boxes = ImportThroughTheDialog(
      Book("Caixas.xlsx", {ProjectSheet("Caixas", {{"Grupo"}, {"", "Modelo", "040"}}), ModelsSheet(rows)}));
  // The two counts run independently: the long names reach #01 and #02 while the short ones go on
  // to #04. A long name gives up four characters for its suffix, 246 + 4 making 250 again.
  EXPECT_EQ(ProjectColumn(ObjectNamesSql()),
            (QStringList{"Tarefa", upper, "TAREFA #01", lower.left(246) + " #01", "tarefa #02",
                         mixed.left(246) + " #02", "TaReFa #03", Utf8("Tárefa #04")}));
  EXPECT_EQ(NamedRows(), named) << Lines(NamedRows());
  ASSERT_EQ(boxes.size(), 1) << Lines(boxes);
  EXPECT_TRUE(boxes[0].startsWith(Utf8("Importação de projeto completada com nomes alterados\r\n"))) << Lines(boxes);
}

TEST_P(ProjectWorkbookTextsDialog, TextsBeginningWithAByteOrderMarkAreStoredAsTheCellsHoldThem)
{
  // Project, group, model, object name and description each begin with
  // U+FEFF (a cell pasted from a file with a byte-order mark); beside them
  // a group, a model of the same type and an object of a type whose names
  // are unique in the group, each named the same but for that mark.
  const QString mark(QChar(0xFEFF));
  const QString project = mark + Utf8("Projeto Marca");
  const QString group = mark + QStringLiteral("Grupo");
  const QString model = mark + QStringLiteral("Modelo");
  const QString object = mark + QStringLiteral("Tarefa");
  const QString description = mark + Utf8("Descrição");
  const QStringList boxes = ImportThroughTheDialog(
      Book("Marca.xlsx", {ProjectSheet(project, {{group}, {"", model, "040"}, {"", "Modelo", "040"}, {"Grupo"},
                                                 {"", "Vendas", "040"}}),
                          ModelsSheet({ModelRow(model), Obj(1, object, "020", "", "", description),
                                       Obj(1, "Tarefa", "020"), ModelRow("Modelo"), Obj(1, "Conferir", "020"),
                                       ModelRow("Vendas"), Obj(1, "Receber", "020")})}));
  EXPECT_EQ(boxes, QStringList{Utf8("Importação de projeto completada com sucesso")}) << Lines(boxes);
  // The mark counts neither as a change nor as something to ignore: no row is named, and "Tarefa"
  // gets no suffix beside its marked twin.
  EXPECT_EQ(NamedRows(), QStringList()) << Lines(NamedRows());
  EXPECT_EQ(Lines(ProjectColumn("SELECT Name FROM dbDatabase WHERE DatabaseID = ?")), Lines({project}));
  // The plain name is expected before the marked one, so the test also relies on both databases
  // sorting U+FEFF after the Latin letters.
  EXPECT_EQ(Lines(ProjectColumn("SELECT Name FROM dbGroup WHERE DatabaseID = ? AND Name <> 'ZORV_Objects_Repository'"
                                " ORDER BY Name")),
            Lines({"Grupo", group}));
  EXPECT_EQ(Lines(ProjectColumn("SELECT GRP.Name, MOL.Name FROM dbModel MOL JOIN dbGroup GRP ON GRP.GroupID = MOL.GroupID"
                                " WHERE GRP.DatabaseID = ? ORDER BY MOL.Name")),
            Lines({group + "|Modelo", "Grupo|Vendas", group + u'|' + model}));
  EXPECT_EQ(Lines(ProjectColumn("SELECT MOL.Name, OBJ.Name, OBJ.Description FROM dbObjectOcc OCC"
                                " JOIN dbObject OBJ ON OBJ.ObjectID = OCC.ObjectID"
                                " JOIN dbModel MOL ON MOL.ModelID = OCC.ModelID"
                                " JOIN dbGroup GRP ON GRP.GroupID = OBJ.GroupID WHERE GRP.DatabaseID = ?"
                                " ORDER BY MOL.Name, OCC.ZOrder")),
            Lines({"Modelo|Conferir|", "Vendas|Receber|", model + u'|' + object + u'|' + description,
                   model + "|Tarefa|"}));
  // Found by the names as typed, bound and as literals.
  EXPECT_EQ(Lines(Rows("SELECT Description FROM dbObject WHERE Name = ?", {object})), Lines({description}));
  // The same comparison with the name written into the statement, so the quoting must carry the
  // mark through just as binding does.
  EXPECT_EQ(Lines(Rows("SELECT Name FROM dbDatabase WHERE Name = " + SqlQuoteTextExact(project))), Lines({project}));
}

INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookTextsDialog, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
