/*
 * Feeds damaged, mutated and oversized .xlsx files to the importer and checks that a refused
 * workbook is reported and leaves the repository empty, while an odd but readable one imports as
 * usual. A small valid workbook is built as a list of named parts, each case edits the parts as
 * text, and the result is zipped and passed to ReadWorkbook and then Import. The importer writes
 * its verdict into two labels, and its error boxes are collected in a shared message log, which is
 * cleared before a read whose boxes are counted. The row checks count whole tables, so a
 * successful import must be deleted before the next case.
 */
#include <QLabel>
#include <QRandomGenerator>

#include "projectworkbookfixture.h"
#include "workbookxlsx.h"

using namespace projectbook;
using repotest::Backend;

namespace {

// Holds the two result labels and the helpers that build, edit and run workbooks. The tests share
// one importer and one repository per test, so what a case leaves behind is seen by the next.
class ProjectWorkbookBadInput : public ImportRepoTest {
 protected:
  QString Tag() const override { return QStringLiteral("bookbad"); }
  void SetUp() override
  {
    ImportRepoTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's own SetUp, so it has to be
    // asked for here before the importer is used.
    if (IsSkipped() || HasFatalFailure())
      return;
    importer->BindReadResultControls(&sheet1, &sheet2, nullptr, nullptr, nullptr);
  }

  // The whole command on the file: read, and import when the read passed.
  // A failed read writes nothing and shows its one box; a passed one is
  // imported and its rows removed again.
  void Run(const QString &path, const std::string &what)
  {
    zorvtest::MessageLog().clear();
    const bool passed = importer->ReadWorkbook(path);
    if (!passed) {
      // Damage can hit either sheet, so one refused label is enough here.
      EXPECT_EQ(sheet1.text() == "Reprovada" || sheet2.text() == "Reprovada", true) << what;
      // Import must decline after a failed read. The zero row count also relies on the tables
      // being empty on entry, which the deletes below restore after a passed read.
      EXPECT_FALSE(importer->Import(false, false)) << what;
      EXPECT_EQ(AllRows(), 0) << what;
      return;
    }
    ++passes;
    // The result is deliberately not checked: a mutated file may read well and still hold data
    // that the import declines.
    importer->Import(false, false);
    // Rows that point at others go before their targets: occurrences hold an ObjectID and a
    // ModelID, objects can hold the ModelID of a detail model, models a GroupID and groups a
    // DatabaseID.
    for (const char *t : {"dbObjectOcc", "dbObject", "dbModel", "dbGroup", "dbDatabase", "dbUserDatabase"})
      SqlExecute(query, QStringLiteral("DELETE FROM ") + QLatin1String(t));
  }
  // Opening for write truncates, so one name can be reused for many mutations. The file is closed
  // when f goes out of scope, before the caller reads the path.
  QString Write(const QString &name, const QByteArray &bytes)
  {
    const QString path = dir + u'/' + name;
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // An unreadable file gives an empty array, which callers must test for before they take offsets
  // in it.
  static QByteArray Read(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // A small valid workbook part by part.
  static xlsxfixture::Parts Parts()
  {
    // Cells of type "s" hold an index into the shared strings given below: B3 is string 0, the
    // project "Projeto", C3 is 1, the group "Grupo", and D4 is 2, the model "Modelo". The type 040
    // in E4 is inline text and needs no index. Tests that edit a <v> change which string is cited.
    const QByteArray project =
        projectbook::kProjectSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>0</v></c><c r=\"C3\" t=\"s\"><v>1</v></c></row><row r=\"4\">"
        "<c r=\"D4\" t=\"s\"><v>2</v></c><c r=\"E4\" t=\"inlineStr\"><is><t>040</t></is></c></row>";
    // B3 cites string 2 again, so the block carries the same model name as the project sheet, and
    // C4 cites string 3, its one object.
    const QByteArray models =
        projectbook::kModelsSheetHeadings +
        "<row r=\"3\"><c r=\"B3\" t=\"s\"><v>2</v></c></row><row r=\"4\"><c r=\"C4\" t=\"s\"><v>3</v></c>"
        "</row>";
    return xlsxfixture::Workbook({{"Projeto", project}, {"Modelos", models}},
                                 "<si><t>Projeto</t></si><si><t>Grupo</t></si><si><t>Modelo</t></si>"
                                 "<si><t>Objeto</t></si>");
  }
  // Replaces every match in the named part, not just the first. When the part or the text is not
  // found nothing changes and nothing fails, so a mistyped needle leaves the workbook valid.
  static void Edit(xlsxfixture::Parts &parts, const QString &name, const QByteArray &from, const QByteArray &to)
  {
    for (auto &[n, bytes] : parts)
      if (n == name)
        bytes.replace(from, to);
  }

  QLabel sheet1, sheet2;
  int passes = 0;
};

TEST_P(ProjectWorkbookBadInput, DamagedPackagesAreRefusedWithOneLineAndNothingWritten)
{
  const QString good = dir + "/good.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(good, Parts()));
  // The unedited workbook must read first; otherwise the refusals below could come from the base
  // parts and not from the edit.
  ASSERT_TRUE(importer->ReadWorkbook(good)) << zorvtest::MessageLog().value(0).text.toStdString();
  const QString sheetRels = QStringLiteral("xl/_rels/workbook.xml.rels");
  const struct {
    const char *what;
    std::function<void(xlsxfixture::Parts &)> change;
  } cases[] = {
      {"missing part", [&](auto &p) { Edit(p, sheetRels, "worksheets/s2.xml", "worksheets/none.xml"); }},
      {"outside", [&](auto &p) { Edit(p, sheetRels, "worksheets/s2.xml", "../../../etc/passwd"); }},
      {"no strings", [&](auto &p) { p.removeIf([](const auto &x) { return x.first == "xl/sharedStrings.xml"; }); }},
      {"past the strings", [&](auto &p) { Edit(p, "xl/worksheets/s1.xml", "<v>1</v>", "<v>99</v>"); }},
      {"dtd", [&](auto &p) {
         // The DOCTYPE goes after the XML declaration, where XML requires it. The edit adds no use
         // of either entity, so the declaration alone has to cause the refusal.
         Edit(p, "xl/workbook.xml", "<?xml version=\"1.0\"?>",
              "<?xml version=\"1.0\"?><!DOCTYPE w [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>");
       }},
      {"entity in strings", [&](auto &p) {
         // Here too the external entity is only declared and the edit adds no reference to it.
         Edit(p, "xl/sharedStrings.xml", "<?xml version=\"1.0\"?>",
              "<?xml version=\"1.0\"?><!DOCTYPE s [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>");
       }},
      {"no workbook", [&](auto &p) { p.removeIf([](const auto &x) { return x.first == "xl/workbook.xml"; }); }},
      {"repeated part", [&](auto &p) { p.append(p.value(2)); }},
      {"broken xml", [&](auto &p) { Edit(p, "xl/worksheets/s2.xml", "</row>", "</rox>"); }},
  };
  for (const auto &c : cases) {
    xlsxfixture::Parts parts = Parts();
    c.change(parts);
    const QString path = dir + "/bad.xlsx";
    QFile::remove(path);
    if (!xlsxfixture::WriteZip(path, parts)) {
      // A zip of two entries of one name cannot always be written.
      continue;
    }
    zorvtest::MessageLog().clear();
    EXPECT_FALSE(importer->ReadWorkbook(path)) << c.what;
    // This check must be fatal, because the next line takes entry 0 of the log.
    ASSERT_EQ(zorvtest::MessageLog().size(), 1) << c.what;
    const QStringList lines = zorvtest::MessageLog()[0].text.split("\r\n");
    EXPECT_EQ(lines.value(0), "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL") << c.what;
    // The box has four lines: the heading first, the path third and the reason last.
    EXPECT_EQ(lines.size(), 4) << c.what << ": " << zorvtest::MessageLog()[0].text.toStdString();
    EXPECT_FALSE(lines.value(3).isEmpty()) << c.what;
    // The first label shows the refusal even where only the second sheet is damaged, as in the
    // broken XML case.
    EXPECT_EQ(sheet1.text(), "Reprovada") << c.what;
    EXPECT_FALSE(importer->Import(false, false));
    EXPECT_EQ(AllRows(), 0) << c.what;
  }
}

TEST_P(ProjectWorkbookBadInput, HugeClaimsAndLongCellsDoNotHang)
{
  // A dimension claiming a million rows is only a claim.
  xlsxfixture::Parts parts = Parts();
  // The range is the largest a sheet can have, 16,384 columns by 1,048,576 rows, while the data
  // ends at row 4.
  Edit(parts, "xl/worksheets/s1.xml", "<sheetData>", "<dimension ref=\"A1:XFD1048576\"/><sheetData>");
  const QString claim = dir + "/claim.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(claim, parts));
  // Its time is BM_HostileWorkbookDimensionClaim's.
  EXPECT_TRUE(importer->ReadWorkbook(claim));
  // A name of 32,767 characters is read and cut where its column ends.
  const QString longName(32767, u'n');
  parts = Parts();
  // String 0 is the one B3 cites, so the long text becomes the project's name.
  Edit(parts, "xl/sharedStrings.xml", "<t>Projeto</t>", "<t>" + longName.toUtf8() + "</t>");
  const QString longCell = dir + "/long.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(longCell, parts));
  ASSERT_TRUE(importer->ReadWorkbook(longCell));
  ASSERT_TRUE(importer->Import(false, false)) << importer->LastFailure().toStdString();
  // The name is stored as its first 90 characters. The claim workbook was read but not imported,
  // so this is the only row.
  EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{QString(90, u'n')});
}

TEST_P(ProjectWorkbookBadInput, APartInflatingPastTheBoundIsRefused)
{
  xlsxfixture::Parts parts = Parts();
  // Blanks after the root element are allowed; they compress to nothing.
  for (auto &[n, bytes] : parts)
    if (n == "xl/worksheets/s2.xml")
      bytes += QByteArray(kXlsxMaxPartBytes + 1024, ' ');
  const QString bomb = dir + "/bomb.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(bomb, parts));
  // Frees the inflated part, which is no longer needed once zipped, before the importer inflates
  // it again.
  parts.clear();
  // The archive itself stays under 4 MiB, so the refusal has to come from the inflated size.
  EXPECT_LT(QFileInfo(bomb).size(), 4 * 1024 * 1024);
  zorvtest::MessageLog().clear();
  EXPECT_FALSE(importer->ReadWorkbook(bomb));
  ASSERT_EQ(zorvtest::MessageLog().size(), 1);
  EXPECT_TRUE(zorvtest::MessageLog()[0].text.contains("grande demais")) << zorvtest::MessageLog()[0].text.toStdString();
  EXPECT_EQ(AllRows(), 0);
}

// Truncated at many points, bytes flipped, spans repeated and dropped,
// through the whole command: no crash, no hang, no row for a failed read.
TEST_P(ProjectWorkbookBadInput, MutatedWorkbooksNeverWriteAfterAFailedRead)
{
  const QString lxw = Book("lxw.xlsx", {ProjectSheet("Projeto", {{"Grupo"}, {"", "Modelo", "040"}}),
                                        ModelsSheet({ModelRow("Modelo"), Obj(1, "Objeto um", "020", "010"),
                                                     Obj(2, "Objeto dois")})});
  const QString own = dir + "/own.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(own, Parts()));
  // Small hostile files: 50,000 one-letter shared strings with the
  // project's name last, and blanks in the workbook part past its bound.
  xlsxfixture::Parts parts = Parts();
  Edit(parts, "xl/sharedStrings.xml", "</sst>",
       QByteArray("<si><t>a</t></si>").repeated(50000) + "<si><t>Longe</t></si></sst>");
  // The base workbook has strings 0 to 3, the filler takes 4 to 50003, and "Longe" is therefore
  // 50004.
  Edit(parts, "xl/worksheets/s1.xml", "<v>0</v>", "<v>50004</v>");
  const QString strings = dir + "/strings.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(strings, parts));
  parts = Parts();
  Edit(parts, "xl/workbook.xml", "<sheets>", QByteArray(2 * 1024 * 1024, ' ') + "<sheets>");
  const QString blanks = dir + "/blanks.xlsx";
  ASSERT_TRUE(xlsxfixture::WriteZip(blanks, parts));
  // The fixed seed gives the same sequence of choices on each run, so a failing mutation can be
  // repeated.
  QRandomGenerator random(80);
  int runs = 0;
  for (const QString &source : {lxw, own, strings, blanks}) {
    const QByteArray bytes = Read(source);
    ASSERT_FALSE(bytes.isEmpty());
    const int n = int(bytes.size());
    // Dividing by 25 keeps the cuts inside the file: for 10,000 bytes they fall at 400, 800 and so
    // on to 9,600, and the whole file is not among them.
    for (int i = 1; i <= 24; ++i) {
      const int at = n * i / 25;
      Run(Write("cut.xlsx", bytes.left(at)), "cut at " + std::to_string(at));
      QByteArray flipped = bytes;
      // Each pass flips one bit of one byte; two passes may hit the same bit and cancel out.
      for (int k = 0; k < 3; ++k)
        flipped[random.bounded(n)] ^= char(1 << random.bounded(8));
      Run(Write("flip.xlsx", flipped), "flip " + std::to_string(i));
      // The span stays inside the file: with n = 1000 and from = 900 the length is 1 to 100, and
      // at the last byte it is 1.
      const int from = random.bounded(n), length = 1 + random.bounded(qMin(400, n - from));
      QByteArray repeated = bytes;
      // Doubling or dropping a span moves all the bytes after it, so positions recorded in the zip
      // no longer match.
      repeated.insert(from, bytes.mid(from, length));
      Run(Write("repeat.xlsx", repeated), "repeat " + std::to_string(from));
      QByteArray dropped = bytes;
      dropped.remove(from, length);
      Run(Write("drop.xlsx", dropped), "drop " + std::to_string(from));
      runs += 4;
    }
  }
  // Four sources, 24 rounds and four mutations each make 384, which shows that no source was
  // passed over.
  EXPECT_EQ(runs, 384);
  // The untouched fixtures still pass.
  EXPECT_TRUE(importer->ReadWorkbook(lxw));
  EXPECT_TRUE(importer->ReadWorkbook(own));
  EXPECT_TRUE(importer->ReadWorkbook(strings));
  // Project() reflects the latest read, so this must come before the next one. "Longe" shows that
  // string 50004 was really reached.
  EXPECT_EQ(importer->Project().Name, "Longe");
  EXPECT_FALSE(importer->ReadWorkbook(blanks));
}

INSTANTIATE_TEST_SUITE_P(Sqlite, ProjectWorkbookBadInput, testing::Values(Backend::Sqlite), repotest::BackendName);

// Small files that inflate to far more than the sheets' rows can use.
using ProjectWorkbookHostile = ProjectWorkbookBadInput;

// Each is refused with the reason as the box's last line and nothing
// written, or read (only what the two sheets' columns B to K use) and
// imported as the workbook without the filler.
TEST_P(ProjectWorkbookHostile, WhatTheSheetsCannotUseIsRefusedOrNeverRead)
{
  // Puts the filler in front of every match and keeps the match itself, with Edit's rule that a
  // missing needle changes nothing.
  const auto insert = [](xlsxfixture::Parts &p, const QString &part, const QByteArray &before, const QByteArray &add) {
    Edit(p, part, before, add + before);
  };
  const QByteArray one = "<si><t>a</t></si>";
  const qint64 mib = 1024 * 1024;
  // Models sheet rows past the last one read, each a number and so no name.
  QByteArray rows;
  // Makes 270,000 rows of one cell, numbered 5 to 270004, enough to pass the limit of 262,144
  // cells.
  for (int r = 5; r < 5 + 270000; ++r)
    rows += "<row r=\"" + QByteArray::number(r) + "\"><c r=\"B" + QByteArray::number(r) + "\"><v>1</v></c></row>";
  const struct {
    const char *what;
    std::function<void(xlsxfixture::Parts &)> change;
    // Compared with the whole fourth line of the box, so a change to the importer's wording must
    // be made here too.
    const char *reason;  // the box's last line; empty: read and imported
  } cases[] = {
      {"strings past the last one cited",
       [&](auto &p) { insert(p, "xl/sharedStrings.xml", "</sst>", "<si><t>" + QByteArray(40000, 'Z') + "</t></si>" +
                                                                   one.repeated(200000)); },
       ""},
      {"a string cited past the bytes read",
       [&](auto &p) {
         // One entry is 17 bytes, and the division rounds down, so the added one takes the filler
         // past 32 MiB: 1,973,791 entries are 33,554,447 bytes.
         const qsizetype filler = 32 * mib / one.size() + 1;
         insert(p, "xl/sharedStrings.xml", "</sst>", one.repeated(filler) + "<si><t>Distante</t></si>");
         // The name follows the four base strings and the filler, hence index 4 + filler. The case
         // before has filler as well, but cites nothing beyond it and so passes.
         Edit(p, "xl/worksheets/s1.xml", "<v>0</v>", "<v>" + QByteArray::number(4 + filler) + "</v>");
       },
       "A parte é grande demais: xl/sharedStrings.xml"},
      {"blanks in the workbook part",
       [&](auto &p) { insert(p, "xl/workbook.xml", "<sheets>", QByteArray(2 * mib, ' ')); },
       "A parte tem um trecho sem marcação grande demais: xl/workbook.xml"},
      {"elements in the workbook part",
       [&](auto &p) { insert(p, "xl/workbook.xml", "<sheets>", QByteArray("<x/>").repeated(17 * mib / 4)); },
       "A parte é grande demais: xl/workbook.xml"},
      {"blanks in the package relationships",
       [&](auto &p) { insert(p, "_rels/.rels", "<Relationship ", QByteArray(5 * mib, ' ')); },
       "A parte é grande demais: _rels/.rels"},
      {"elements in the workbook relationships",
       [&](auto &p) {
         // The trailing space in the needle keeps the root <Relationships> from matching. The 5
         // MiB go in before each relationship.
         insert(p, "xl/_rels/workbook.xml.rels", "<Relationship ", QByteArray("<x/>").repeated(5 * mib / 4));
       },
       "A parte é grande demais: xl/_rels/workbook.xml.rels"},
      {"a third sheet, broken",
       [&](auto &p) {
         // The sheet entry, the relationship with the same id and the part itself belong together;
         // without them the workbook would not really have a third sheet.
         insert(p, "xl/workbook.xml", "</sheets>", "<sheet name=\"Dados\" sheetId=\"3\" r:id=\"rS3\"/>");
         insert(p, "xl/_rels/workbook.xml.rels", "</Relationships>",
                "<Relationship Id=\"rS3\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/worksheet\" Target=\"worksheets/s3.xml\"/>");
         // The cell is never closed and text follows the root, so this case passes only if the
         // part is not parsed.
         p.append({"xl/worksheets/s3.xml", "<worksheet><sheetData><row><c><v>1</v></row>" + QByteArray(100, 'x')});
       },
       ""},
      {"a text too long right of column K",
       [&](auto &p) {
         // The longer needle matches the end of the last row only, so the cell joins row 4. Its
         // 40,000 characters exceed the 32,767 a cell may hold, yet column L is outside what is
         // read.
         insert(p, "xl/worksheets/s2.xml", "</row></sheetData>",
                "<c r=\"L4\" t=\"inlineStr\"><is><t>" + QByteArray(40000, 'L') + "</t></is></c>");
       },
       ""},
      {"sheets past the read's bound together",
       [&](auto &p) {
         // Runs of blanks shorter than a run may be, each after an element.
         const QByteArray spaced = "<x/>" + QByteArray(1020, ' ');
         // Each piece is 1,024 bytes, which makes 20 MiB here and 30 MiB in the second sheet. The
         // reason names the second, where the running total goes over.
         insert(p, "xl/worksheets/s1.xml", "</worksheet>", spaced.repeated(20 * 1024));
         insert(p, "xl/worksheets/s2.xml", "</worksheet>", spaced.repeated(30 * 1024));
       },
       "A parte é grande demais: xl/worksheets/s2.xml"},
      {"more cells than the sheets can use", [&](auto &p) { insert(p, "xl/worksheets/s2.xml", "</sheetData>", rows); },
       "As planilhas lidas passam de 262.144 células (na planilha Modelos), o máximo que se lê de uma pasta de "
       "trabalho."},
      {"more fonts than a workbook holds",
       [&](auto &p) {
         p.append({"xl/styles.xml", "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                    "<fonts>" + QByteArray("<font/>").repeated(70000) + "</fonts></styleSheet>"});
         // The styles part is found through this relationship, so the part alone would not be
         // enough.
         insert(p, "xl/_rels/workbook.xml.rels", "</Relationships>",
                "<Relationship Id=\"rST\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                "relationships/styles\" Target=\"styles.xml\"/>");
       },
       "A parte de estilos tem estilos demais: xl/styles.xml"},
      {"a tag of thousands of attributes in a sheet",
       [&](auto &p) {
         // The attribute names are numbered because XML forbids repeating one in a tag, and that
         // would be an error of another kind.
         QByteArray tag = "<x";
         for (int a = 0; a < 40000; ++a)
           tag += " a" + QByteArray::number(a) + "=\"1\"";
         insert(p, "xl/worksheets/s1.xml", "<sheetData>", tag + "/>");
       },
       "A parte tem uma marcação com atributos demais: xl/worksheets/s1.xml"},
      {"a tag of thousands of attributes in the workbook part",
       [&](auto &p) {
         // A ">" is legal inside a quoted value, so a scan that ended the tag at the first one
         // would miss the attributes after it.
         QByteArray tag = "<x";
         for (int a = 0; a < 40000; ++a)
           tag += " a" + QByteArray::number(a) + "='>'";
         insert(p, "xl/workbook.xml", "<sheets>", tag + "/>");
       },
       "A parte tem uma marcação com atributos demais: xl/workbook.xml"},
      {"a tag of thousands of attributes in the package relationships",
       [&](auto &p) {
         QByteArray tag = "<x";
         for (int a = 0; a < 40000; ++a)
           tag += " a" + QByteArray::number(a) + "=\"1\"";
         insert(p, "_rels/.rels", "<Relationship ", tag + "/>");
       },
       "A parte tem uma marcação com atributos demais: _rels/.rels"},
      {"column widths declared over and over",
       [&](auto &p) {
         // Each element covers all 16,384 columns, so 2,000 of them declare 32,768,000 widths in a
         // short text.
         insert(p, "xl/worksheets/s1.xml", "<sheetData>",
                "<cols>" + QByteArray("<col min=\"1\" max=\"16384\" width=\"9\"/>").repeated(2000) + "</cols>");
       },
       "A planilha declara colunas demais: xl/worksheets/s1.xml"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    xlsxfixture::Parts parts = Parts();
    c.change(parts);
    const QString path = dir + "/hostile.xlsx";
    ASSERT_TRUE(xlsxfixture::WriteZip(path, parts));
    parts.clear();
    zorvtest::MessageLog().clear();
    const bool passed = importer->ReadWorkbook(path);
    // An empty reason marks a workbook that must pass; those cases skip this block.
    if (*c.reason) {
      EXPECT_FALSE(passed);
      EXPECT_EQ(zorvtest::MessageLog().size(), 1);
      const QStringList lines = zorvtest::MessageLog()[0].text.split("\r\n");
      EXPECT_EQ(lines.value(0), "ERRO AO TENTAR ABRIR ARQUIVO MS-EXCEL");
      EXPECT_EQ(lines.value(2), path);
      EXPECT_EQ(lines.value(3), QString::fromUtf8(c.reason));
      EXPECT_EQ(sheet1.text(), "Reprovada");
      EXPECT_FALSE(importer->Import(false, false));
      EXPECT_EQ(AllRows(), 0);
      continue;
    }
    EXPECT_TRUE(passed) << zorvtest::MessageLog().value(0).text.left(300).toStdString();
    if (!passed)
      continue;
    EXPECT_EQ(importer->Project().Name, "Projeto");
    EXPECT_EQ(importer->Objects().size(), 1u);
    // The size check above does not stop the test, so an empty list is handled before taking entry
    // 0.
    EXPECT_EQ(importer->Objects().empty() ? QString() : importer->Objects()[0].Name, "Objeto");
    EXPECT_TRUE(importer->Import(false, false)) << importer->LastFailure().toStdString();
    // The lists are compared whole, so an extra database made from the filler would fail here, as
    // would one left by an earlier case.
    EXPECT_EQ(Rows("SELECT Name FROM dbDatabase"), QStringList{"Projeto"});
    EXPECT_EQ(Rows("SELECT G.Name, M.Name FROM dbModel M JOIN dbGroup G ON G.GroupID = M.GroupID WHERE M.Name = "
                   "'Modelo'"),
              QStringList{"Grupo|Modelo"});
    EXPECT_EQ(Rows("SELECT O.Name FROM dbObject O JOIN dbObjectOcc C ON C.ObjectID = O.ObjectID"),
              QStringList{"Objeto"});
    // Empties the tables for the next case, whether it expects no rows at all or exactly its own.
    for (const char *t : {"dbObjectOcc", "dbObject", "dbModel", "dbGroup", "dbDatabase", "dbUserDatabase"})
      SqlExecute(query, QStringLiteral("DELETE FROM ") + QLatin1String(t));
  }
}

// GoogleTest registers suites by the name written in the macro, so the alias is a suite of its
// own: this one runs on both backends, while the tests under the class's own name run on Sqlite
// alone.
INSTANTIATE_TEST_SUITE_P(Backends, ProjectWorkbookHostile, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         repotest::BackendName);

}  // namespace
