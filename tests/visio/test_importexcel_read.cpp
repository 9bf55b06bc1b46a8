// The spreadsheet-cell import's dialog: its column dictionary, its value
// rules and the reading of both tabs.
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include "importexcelfixture.h"
#include "kzorv_methodology_fonts.h"
#include "zodov_functions_geometry.h"

using namespace importexcel;

namespace {

// Each test opens the dialog through the fixture for a model type, feeds it titles, cells or
// clipboard text, then checks the columns, grids, counters and message log it leaves. The message
// log outlives a single read, so tests that check for messages mostly clear it first.
class ImportExcelRead : public ImportExcelTest {};

// One title row with its expected outcome. An empty fields list makes the test expect both a false
// return and an empty Columns, so a refused row must leave no columns behind.
struct TitleCase {
  const char *what;
  QStringList titles;
  QStringList fields;   // the columns' fields on success; empty: refused
  QString message;      // the start of the message shown, if any
};

TEST_P(ImportExcelRead, TitleRowsLeadToTheirFieldsOrToTheirMessage)
{
  // The list built below holds 1 + 10 + 20 + 10 + 10 = 51 titles, one more than the dialog keeps.
  // Numbers 11 to 20 are left out, and the numbers below 10 are padded to two digits, as in
  // FreeText01.
  ASSERT_TRUE(Open(20));
  Show();
  QStringList fifty{"Nome"};
  for (int i = 1; i <= 10; ++i)
    fifty << QStringLiteral("FreeText%1").arg(i, 2, 10, QLatin1Char('0'));
  for (int i = 21; i <= 40; ++i)
    fifty << QStringLiteral("FreeText%1").arg(i);
  for (int i = 1; i <= 10; ++i)
    fifty << QStringLiteral("FreeValue%1").arg(i, 2, 10, QLatin1Char('0'));
  for (int i = 21; i <= 30; ++i)
    fifty << QStringLiteral("FreeValue%1").arg(i);
  ASSERT_EQ(fifty.size(), 51);
  // The last title, FreeValue30, is the one dropped. The free field titles are their own field
  // names, so only "Nome" has to be swapped for its field, Name.
  QStringList fiftyFields = fifty.mid(0, 50);
  fiftyFields[0] = QStringLiteral("Name");
  // A single unknown title is taken as the first name of a list, but a single known one such as
  // "Identificador" is still a title, so the row fails for lack of Name. Beside "Nome", the
  // unknown "Xyz" is refused with a message while the one-character "X" is dropped silently.
  const QList<TitleCase> cases{
      {"lower case", {"nome"}, {"Name"}, {}},
      {"upper case", {"NOME"}, {"Name"}, {}},
      {"accents folded", {"Nome", "Descricao", "Cor do objeto", "person responsible"},
       {"Name", "Description", "Color", "PersonResponsible"}, {}},
      {"two columns of one field", {"Name", "Nome"}, {}, dlg->MsgDuplicate + " (Name)"},
      {"no Name column", {"Identificador", "Descrição"}, {}, dlg->MsgMissingName},
      {"one unknown title is a list of names", {"Pedido de compra"}, {"Name"}, {}},
      {"one title, Identificador", {"Identificador"}, {}, dlg->MsgMissingName},
      {"an unknown title beside Nome", {"Nome", "Xyz"}, {}, dlg->MsgOneInvalid + ":\r\n\r\n 1. Xyz\r\n\r\n"},
      {"two unknown titles", {"Nome", "Xyz", "Abc"}, {}, dlg->MsgSeveralInvalid + ":\r\n\r\n 1. Xyz\r\n\r\n 2. Abc"},
      {"one character after Nome is not a title", {"Nome", "X"}, {"Name"}, {}},
      {"51 titles give 50", fifty, fiftyFields, {}},
      {"an empty first line", {""}, {}, dlg->MsgOneBlank},
      {"two blank titles", {"Nome", "", "", "Descrição"}, {}, dlg->MsgSeveralBlanks},
      {"titles of the object dialog's hints", {"Nome", "Comprimento", "Valor do indicador 2", "Parâmetros do link 3"},
       {"Name", "SizeX", "Bench2Value", "Link3Parameter"}, {}},
  };
  for (const TitleCase &c : cases) {
    // The cases share one dialog and one log, so without this a message from an earlier case would
    // fail the next one that expects none.
    zorvtest::MessageLog().clear();
    const bool ok = dlg->ParseTitleRow(c.titles);
    QStringList fields;
    for (const auto &col : dlg->Columns)
      fields << col.Field;
    EXPECT_EQ(ok, !c.fields.isEmpty()) << c.what;
    EXPECT_EQ(fields, c.fields) << c.what;
    // Only the start of the message is compared, so a case can stop at the numbered list of bad
    // titles without spelling out the text that follows.
    if (c.message.isEmpty())
      EXPECT_TRUE(Messages().isEmpty()) << c.what;
    else
      EXPECT_TRUE(!Messages().isEmpty() && Messages().constFirst().startsWith(c.message)) << c.what;
  }
  ASSERT_TRUE(dlg->ParseTitleRow({"Nome", "Cor do objeto"}));
  // Columns of one row can belong to different tables: the colour goes to the occurrence, the name
  // to the object itself.
  EXPECT_EQ(dlg->Columns[1].Table, QStringLiteral("dbObjectOcc"));
  EXPECT_EQ(dlg->Columns[0].Table, QStringLiteral("dbObject"));
  ASSERT_TRUE(dlg->ParseTitleRow({"Pedido de compra"}));
  EXPECT_TRUE(dlg->FirstLineIsData);
  // The column is titled "Nome", not "Pedido de compra", because with FirstLineIsData set that
  // text is a value and must not be lost as a heading.
  EXPECT_EQ(dlg->Columns[0].Title, QStringLiteral("Nome"));
}

TEST_P(ImportExcelRead, AFreeFieldLabelOfTheChosenTypeLeadsToItsField)
{
  ASSERT_TRUE(Open(20));
  Show();
  ASSERT_FALSE(dlg->ObjectTypes.empty());
  const std::uint8_t t = dlg->ObjectTypes.back().first;
  ASSERT_TRUE(ChooseType(t));
  // The label is stored after the type has been chosen, so the parse below passes only if it sees
  // the label as it stands by then. The title is typed without accents or capitals to show that
  // free labels are matched as loosely as the fixed ones.
  Exec(QStringLiteral("UPDATE dbObjectType SET FreeText05Label = ? WHERE ObjectType = ?"),
       {QStringLiteral("Área responsável"), int(t)});
  ASSERT_TRUE(dlg->ParseTitleRow({"Nome", "area responsavel"}));
  EXPECT_EQ(dlg->Columns[1].Field, QStringLiteral("FreeText05"));
  EXPECT_EQ(dlg->Columns[1].Table, QStringLiteral("dbObject"));
}

TEST_P(ImportExcelRead, CellValuesFollowTheirColumnsRules)
{
  ASSERT_TRUE(Open(20));
  Show();
  ASSERT_FALSE(dlg->ObjectTypes.empty());
  // The same combo entry gives two types, and the defaults differ in which they use: size and font
  // size come from the occurrence type o, colour from the object type t.
  const std::uint8_t t = dlg->GetObjectTypeAt(dlg->cboObject->currentIndex());
  const std::uint8_t o = dlg->GetOccurrenceTypeAt(dlg->cboObject->currentIndex());
  const QSize size = host.methodology.GetObjectTypeSize(o);
  struct Value {
    const char *field;
    std::uint8_t kind;
    QString cell, value;
  };
  // Sizes land on multiples of 16, but not on the nearest one: 148 is 4 past 144 and goes down,
  // 150 is 6 past it and already goes up to 160. Colour names become numbers with red in the low
  // byte, so red is 255 and blue 0xFF0000, yet the digits "255" in a cell are not a colour name
  // and give the type's default. In amounts the dot groups thousands and the comma marks decimals,
  // so "1.234,56" becomes 1234.56.
  const QList<Value> values{
      {"Status", 3, "25", "0"},
      {"Status", 3, "7", "7"},
      {"BorderSize", 3, "0", "2"},
      {"BorderLine", 3, "9", "0"},
      {"FontSize", 3, "6", QString::number(NotationDefaultFontSize(o))},
      {"FontSize", 3, "12", "12"},
      {"SizeX", 3, "150", "160"},
      {"SizeX", 3, "148", "144"},
      {"SizeY", 3, "12,5", QString::number(MathSnapToStep(size.height(), 16))},
      {"SizeX", 3, "largo", QString::number(MathSnapToStep(size.width(), 16))},
      {"TimeWait", 7, "0,5", ".5"},
      {"TimeWait", 7, "3", "3"},
      {"TimeProcessing", 7, "10000000", "0.00"},
      {"TimeOrientation", 7, "-4", "0.00"},
      {"Color", 3, "red", "255"},
      {"Color", 3, "Navy", QString::number(0x800000)},
      {"Color", 3, "255", QString::number(host.methodology.GetObjectTypeColor(t))},
      {"FontColor", 3, "blue", QString::number(0xFF0000)},
      {"CostMaterial", 7, "1.234,56", "1234.56"},
      {"CostMaterial", 7, "R$ 12", "12"},
      {"VolumeValue", 3, "1.500", "1500"},
      {"Description", 1, "a;b -- c\\", "a;b -- c\\"},
  };
  for (const Value &v : values) {
    // Title and table are left empty: the expected value must follow from the field and its kind
    // alone.
    TfrmImportExcel::Column c{QString(), QString(), QLatin1String(v.field), v.kind};
    EXPECT_EQ(dlg->NormalizeCell(c, v.cell), v.value) << v.field << " " << v.cell.toStdString();
  }
}

TEST_P(ImportExcelRead, ObjectRowsAreReadAlikeFromEveryLineEndAndBounded)
{
  ASSERT_TRUE(Open(20));
  Show();
  // The quoted cell holds a line break of its own, which must not end the row. Both forms of the
  // text must give the same grid.
  ReadObjects(QStringLiteral("Nome\tDescrição\r\nPedido\t\"Linha 1\r\nLinha 2\"\r\nO'Brien\tx\r\n"));
  const QStringList crlf{GridCell(dlg->grdObject, 1, 0), GridCell(dlg->grdObject, 1, 1),
                         GridCell(dlg->grdObject, 2, 0)};
  ReadObjects(QStringLiteral("Nome\tDescrição\nPedido\t\"Linha 1\nLinha 2\"\nO'Brien\tx\n"));
  const QStringList lf{GridCell(dlg->grdObject, 1, 0), GridCell(dlg->grdObject, 1, 1),
                       GridCell(dlg->grdObject, 2, 0)};
  EXPECT_EQ(crlf, lf);
  // The break inside the cell is stored as CR LF even when the text used LF alone, and the
  // apostrophe of O'Brien is dropped.
  EXPECT_EQ(lf, (QStringList{"Pedido", "Linha 1\r\nLinha 2", "OBrien"}));
  // Grid row 0 carries the titles, each with a leading space, so data starts at row 1.
  EXPECT_EQ(GridCell(dlg->grdObject, 0, 1), QStringLiteral(" Descrição"));
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("2"));
  EXPECT_TRUE(dlg->actObjectImport->isEnabled());
  // A title row alone: nothing to import.
  ReadObjects(QStringLiteral("Nome\r\n"));
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("0"));
  EXPECT_EQ(dlg->pnlObjectClipError->text(), QStringLiteral("0"));
  EXPECT_FALSE(dlg->actObjectImport->isEnabled());
  // Empty lines are rejected and counted.
  ReadObjects(QStringLiteral("Nome\na\n\nb\n\t\n"));
  // Four lines follow the title: "a" and "b" count as read, the blank line and the one holding
  // just a tab as errors. The final line end adds no fifth row.
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("2"));
  EXPECT_EQ(dlg->pnlObjectClipError->text(), QStringLiteral("2"));
  // 80 rows are read silently, 81 give 80 and the warning.
  QString rows = QStringLiteral("Nome\r\n");
  for (int i = 1; i <= 80; ++i)
    rows += QStringLiteral("Objeto %1\r\n").arg(i);
  zorvtest::MessageLog().clear();
  ReadObjects(rows);
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("80"));
  EXPECT_TRUE(Messages().isEmpty());
  ReadObjects(rows + QStringLiteral("Objeto 81\r\n"));
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("80"));
  ASSERT_EQ(Messages(1).size(), 1);
  EXPECT_TRUE(Messages(1).constFirst().endsWith(QStringLiteral("Valor máximo: 80")));
  // The title row plus the 80 rows kept.
  EXPECT_EQ(dlg->grdObject->rowCount(), 81);
  // A list of names: its first line is its first object.
  ReadObjects(QStringLiteral("Comprar\nVender\n"));
  EXPECT_EQ(GridCell(dlg->grdObject, 0, 0), QStringLiteral(" Nome"));
  EXPECT_EQ(GridCell(dlg->grdObject, 1, 0), QStringLiteral("Comprar"));
  EXPECT_EQ(GridCell(dlg->grdObject, 2, 0), QStringLiteral("Vender"));
  ReadObjects(QStringLiteral("Nome\tDescrição\tCor do objeto\tStatus\tComprimento\n"
                             "Receber pedido\t\"Confere o pedido\ne o cliente\"\tred\t3\t150\n"
                             "Aprovar crédito\tAnalista aprova\tyellow\t25\t148\n"));
  // Row 2 had status 25, so the value rules are applied while reading and the grid already shows
  // the corrected 0.
  EXPECT_EQ(GridCell(dlg->grdObject, 2, 3), QStringLiteral("0"));
  zorvtest::SaveScreenshot(*dlg, QStringLiteral("importexcel_objects_read"));
  // A failed title row clears the grid and leaves the counters.
  ReadObjects(QStringLiteral("Nome\tNome\nx\ty\n"));
  // The 2 is left over from the previous read of two objects.
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("2"));
  EXPECT_TRUE(GridCell(dlg->grdObject, 1, 0).isEmpty());
  // A change of orientation discards the rows read.
  ReadObjects(QStringLiteral("Nome\nx\n"));
  ASSERT_TRUE(dlg->actObjectImport->isEnabled());
  dlg->cboObjectOrientation->setCurrentIndex(1);
  dlg->cboObjectChange();
  EXPECT_FALSE(dlg->actObjectImport->isEnabled());
  EXPECT_TRUE(GridCell(dlg->grdObject, 1, 0).isEmpty());
}

TEST_P(ImportExcelRead, NoTextOnTheClipboardShowsTheErrorAndChangesNothing)
{
  ASSERT_TRUE(Open(20));
  Show();
  ReadObjects(QStringLiteral("Nome\nx\n"));
  // With clip empty the dialog finds no text, while the row read just before stays in the grid for
  // the checks below.
  clip.reset();
  zorvtest::MessageLog().clear();
  dlg->actObjectReadExecute();
  dlg->actProcessReadExecute();
  // One message for each of the two tabs' read actions.
  ASSERT_EQ(Messages(2).size(), 2);
  EXPECT_EQ(Messages(2).constFirst(), dlg->MsgNoText);
  EXPECT_TRUE(Messages(2).constFirst().contains(QStringLiteral("Clipboard sem dados de texto")));
  EXPECT_EQ(GridCell(dlg->grdObject, 1, 0), QStringLiteral("x"));
  EXPECT_TRUE(dlg->actObjectImport->isEnabled());
}

TEST_P(ImportExcelRead, ProcessRowsSkipEmptyLinesRejectUndefinedActivitiesAndCutLongOnes)
{
  ASSERT_TRUE(Open(20));
  Show();
  EXPECT_TRUE(dlg->pagImport->isTabVisible(1));
  dlg->pagImport->setCurrentWidget(dlg->tabProcess);
  // isVisibleTo asks whether the button would show if the dialog did, so the check does not depend
  // on the window being on screen.
  EXPECT_TRUE(dlg->btnProcessImport->isVisibleTo(dlg.get()));
  EXPECT_FALSE(dlg->btnObjectImport->isVisibleTo(dlg.get()));
  // This character takes two UTF-16 units, at positions 219 and 220 of the name. The cut at 219
  // would split it, so the whole character goes and 218 letters remain.
  const QString smile = QString::fromUtf8("😀");
  const QString longName = QString(218, QLatin1Char('a')) + smile + QString(80, QLatin1Char('b'));
  // The process text has no title row. "not defined" and an empty activity reject their rows,
  // giving 2 errors, while "NOT DEFINED" in the second column does no harm and the blank line is
  // not counted.
  ReadProcess(QStringLiteral("Analisar pedido\tVendas\tSAP\n\nnot defined\tx\ty\n\tunidade\tsistema\n") + longName +
              QStringLiteral("\tNOT DEFINED\t\nAprovar\t\t\n"));
  EXPECT_EQ(dlg->pnlProcessClipOK->text(), QStringLiteral("3"));
  EXPECT_EQ(dlg->pnlProcessClipError->text(), QStringLiteral("2"));
  EXPECT_EQ(GridCell(dlg->grdProcess, 1, 1), QStringLiteral("Vendas"));
  EXPECT_EQ(GridCell(dlg->grdProcess, 2, 0), QString(218, QLatin1Char('a')));
  EXPECT_EQ(GridCell(dlg->grdProcess, 3, 0), QStringLiteral("Aprovar"));
  EXPECT_EQ(dlg->grdProcess->rowCount(), 4);
  EXPECT_TRUE(dlg->actProcessImport->isEnabled());
  ReadProcess(QString(300, QLatin1Char('c')));
  EXPECT_EQ(GridCell(dlg->grdProcess, 1, 0).size(), 219);
  ReadProcess(QStringLiteral("Analisar pedido\tVendas\tSAP\nAprovar\tDiretoria\t\n"));
  zorvtest::SaveScreenshot(*dlg, QStringLiteral("importexcel_process_read"));
  // Another unit type clears the rows read.
  dlg->cboOrgChange();
  // The handler ran without a new selection, so the call itself is what discards the rows.
  EXPECT_FALSE(dlg->actProcessImport->isEnabled());
}

TEST_P(ImportExcelRead, TheSystemClipboardGivesTextOnlyWhenItHoldsText)
{
  ASSERT_TRUE(Open(20));
  // The dialog borrows pointers to the fixture's objects; being local, it is destroyed before
  // them.
  TfrmImportExcel own(dialogHost.get(), importHost.get(), &clipHost, objectDialog.get());
  QClipboard *clipboard = QGuiApplication::clipboard();
  QImage picture(8, 8, QImage::Format_RGB32);
  picture.fill(Qt::red);
  clipboard->setImage(picture);
  // A picture gives no value at all, rather than an empty string.
  EXPECT_FALSE(own.ReadClipboardText().has_value());
  clipboard->setText(QStringLiteral("Nome\nCopiado\n"));
  ASSERT_TRUE(own.ReadClipboardText().has_value());
  EXPECT_EQ(*own.ReadClipboardText(), QStringLiteral("Nome\nCopiado\n"));
  // The clipboard is shared by the whole process, so the text must not linger for later tests.
  clipboard->clear();
}

// What the reads cost is BM_ClipboardTenMegabytesOfObjectsBesideTheRowsRead
// and BM_ClipboardTenMegabytesInOneProcessCellBesideLimit.
TEST_P(ImportExcelRead, TenMegabytesOnTheClipboardFillOnlyWhatEachTabHolds)
{
  ASSERT_TRUE(Open(20));
  Show();
  QString text = QStringLiteral("Nome\tDescrição\n");
  // Each row is 98 characters, so the loop ends at most 97 past ten million, within the reserved
  // space.
  text.reserve(10'500'000);
  const QString row = QStringLiteral("Objeto\t") + QString(90, QLatin1Char('x')) + QStringLiteral("\n");
  while (text.size() < 10'000'000)
    text += row;
  ReadObjects(text);
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("80"));
  EXPECT_EQ(Messages(1).size(), 1);
  // One cell of 10 MB in an unclosed quote, on the process tab.
  ReadProcess(QStringLiteral("\"") + QString(10'000'000, QLatin1Char('a')));
  // The unclosed quote runs to the end of the text, yet the cell is still cut to its limit.
  EXPECT_EQ(GridCell(dlg->grdProcess, 1, 0).size(), TfrmImportExcel::kProcessCellLength);
}

TEST_P(ImportExcelRead, TheProcessTabIsOfferedOnlyInModelsOfType20)
{
  ASSERT_TRUE(Open(233));
  Show();
  EXPECT_FALSE(dlg->pagImport->isTabVisible(1));
  EXPECT_EQ(dlg->pagImport->currentWidget(), dlg->tabObject);
  // A dash means nothing has been read yet, unlike "0", which a read without rows leaves.
  EXPECT_EQ(dlg->pnlObjectClipOK->text(), QStringLiteral("-"));
  EXPECT_FALSE(dlg->actObjectImport->isEnabled());
  EXPECT_FALSE(dlg->ObjectTypes.empty());
}

// This runs each test once per database backend, and BackendName supplies the suffix that tells
// the runs apart.
INSTANTIATE_TEST_SUITE_P(Backends, ImportExcelRead,
                         testing::Values(defaultrepo::Backend::Sqlite, defaultrepo::Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
