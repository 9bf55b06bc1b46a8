/*
 * Checks the parts a process specification is built from: indent and style rules of two layouts,
 * table cells, name sorting, the writer and the database reader. The layout, table and sorting
 * cases work in memory. The writer cases go through WriteDoc, which saves a real .docx and reads
 * it back, because indents, fonts and pictures are judged from the XML. The reader cases run on
 * SQLite and MariaDB, fill a repository with models and their detailing objects and compare what
 * is loaded, in several places also how many statements it took.
 */
#include <gtest/gtest.h>
#include <algorithm>

#include <QCollator>
#include <QDir>
#include <QRegularExpression>

#include "docxreader.h"
#include "kclassmsword.h"
#include "processspec.h"
#include "processspectestrepo.h"
#include "programlocale.h"
#include "testsupport.h"

namespace {

using namespace spectest;

// The left indent of a paragraph or table as written, in twips.
QString Indent(const QString &xml, const char *element = "ind")
{
  // Paragraphs keep the indent in w:left of w:ind, tables in w:w of w:tblInd, so the pattern takes
  // either attribute. [^>]* keeps the search inside the one tag, and only the first such element
  // of the XML is read.
  const QRegularExpression re(QStringLiteral("<w:%1 [^>]*w:(?:left|w)=\"(-?\\d+)\"").arg(QLatin1String(element)));
  const auto m = re.match(xml);
  // "none" means that no indent was written at all, which is not the same as a written "0"; the
  // table case relies on the difference.
  return m.hasMatch() ? m.captured(1) : QStringLiteral("none");
}

// Twips of the centimetres as the document stores them.
QString Twips(float cm) { return QString::number(qint64(std::llround(kClassMSWord::CentimetersToPoints(cm) * 20))); }

struct Doc {
  docxtest::Document doc;
  QString path;
};

// A new document written by the function, saved and read back.
Doc WriteDoc(const QString &name, const std::function<void(kProcessSpecWriter &)> &write,
             kProcessSpecLayout layout = MarivelSpecLayout())
{
  // Works on a document of its own for each call, so cases cannot affect one another. Expectations
  // that fail inside the callback are recorded, but the document is still saved and read.
  kClassMSWord word;
  EXPECT_TRUE(word.StartApplication(false));
  EXPECT_TRUE(word.NewDocument());
  word.SetPageA4Portrait2();
  kProcessSpecWriter writer(word, std::move(layout));
  write(writer);
  Doc d;
  // The name serves for both the folder and the file, so a case that writes more than one document
  // gives each a name of its own.
  d.path = zorvtest::MakeTempDir(name) + QLatin1Char('/') + name + QStringLiteral(".docx");
  EXPECT_TRUE(word.SaveDocumentAs(d.path));
  word.QuitApplication();
  d.doc = docxtest::ReadDocx(d.path);
  EXPECT_TRUE(d.doc.ok) << d.doc.error.toStdString();
  return d;
}

// Leaves out empty paragraphs, so that indexes count what the writer was asked for. A picture's
// paragraph has no text and is kept because of its drawing.
QList<docxtest::Paragraph> WrittenParagraphs(const Doc &d)
{
  QList<docxtest::Paragraph> out;
  for (const auto &p : d.doc.body.Paragraphs())
    if (!p.text.isEmpty() || p.xml.contains(QLatin1String("<w:drawing")))
      out << p;
  return out;
}

TEST(ProcessSpecLayout, MarivelStylesAreTheFormsFour)
{
  const kProcessSpecLayout l = MarivelSpecLayout();
  ASSERT_EQ(l.Styles.size(), 4u);
  // Sizes and spacing are in points, the indent in centimetres. Rows 0 and 1 match what the two
  // headings carry in the writer case below, and row 3 has the 10 pt of the body text.
  struct Row {
    int size;
    float indent;
    int before, after;
  };
  const Row rows[] = {{18, 0.0f, 24, 6}, {14, 0.5f, 12, 6}, {12, 1.0f, 6, 6}, {10, 1.5f, 6, 6}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(l.Styles[size_t(i)].font, "Arial");
    EXPECT_EQ(l.Styles[size_t(i)].size, rows[i].size);
    EXPECT_EQ(l.Styles[size_t(i)].colorIndex, 0);
    EXPECT_FLOAT_EQ(l.Styles[size_t(i)].indentCm, rows[i].indent);
    EXPECT_EQ(l.Styles[size_t(i)].spaceBefore, rows[i].before);
    EXPECT_EQ(l.Styles[size_t(i)].spaceAfter, rows[i].after);
  }
  EXPECT_EQ(l.EmptyText, "---");
  EXPECT_EQ(l.EmptyRows, 3);
  EXPECT_EQ(TrevanSpecLayout().EmptyText, "-");
  EXPECT_EQ(TrevanSpecLayout().Styles[0].font, "Verdana");
}

// The level rules of both forms; a Marivel level without a style of its own
// gets no indent.
TEST(ProcessSpecLayout, LevelsPickTheirIndents)
{
  const kProcessSpecLayout m = MarivelSpecLayout();
  const kProcessSpecLayout t = TrevanSpecLayout();
  // The prefix m stands for the Marivel layout and t for the Trevan one. The link indent is
  // checked for Marivel only.
  struct Case {
    int level;
    float mBody, mLink, mTable, tBody, tTable;
  };
  // For Marivel, levels 1 to 3 indent the body by 0.5, 1.0 and 1.5 cm, and a link stands 0.5 cm to
  // the left of that. At the other levels the body falls to 0 while the link goes to 1.5. Trevan
  // has just two outcomes: 0 at level 1 and 0.5 at the other levels tried. Tables follow the body
  // in both.
  for (const Case &c : {
           Case{-1, 0.0f, 1.5f, 0.0f, 0.5f, 0.5f},
           Case{0, 0.0f, 1.5f, 0.0f, 0.5f, 0.5f},
           Case{1, 0.5f, 0.0f, 0.5f, 0.0f, 0.0f},
           Case{2, 1.0f, 0.5f, 1.0f, 0.5f, 0.5f},
           Case{3, 1.5f, 1.0f, 1.5f, 0.5f, 0.5f},
           Case{4, 0.0f, 1.5f, 0.0f, 0.5f, 0.5f},
           Case{9, 0.0f, 1.5f, 0.0f, 0.5f, 0.5f},
       }) {
    SCOPED_TRACE(c.level);
    EXPECT_FLOAT_EQ(m.BodyIndent(c.level), c.mBody);
    EXPECT_FLOAT_EQ(m.LinkIndent(c.level), c.mLink);
    EXPECT_FLOAT_EQ(m.TableIndent(c.level), c.mTable);
    EXPECT_FLOAT_EQ(t.BodyIndent(c.level), c.tBody);
    EXPECT_FLOAT_EQ(t.TableIndent(c.level), c.tTable);
  }
}

TEST(ProcessSpecTable, EmptyRowsFillEveryColumn)
{
  kSpecTable t;
  // An entry gives the width first and the alignment of the body cells last; the trailing 2 is the
  // table's level, which picks its indent.
  t.SetColumns({{40, "Center", "Indicador", "Left"}, {30, "Center", "Descrição", "Left"}}, 2);
  t.AddRow({"a"});
  // CellTexts is one flat list, row by row, so a row that is too short must be padded to the
  // column count. Without the padding the next row would begin in the wrong column.
  EXPECT_EQ(t.CellTexts, QStringList({"a", ""}));
  // Filling replaces what was there: the row with "a" is gone, and three rows of two columns make
  // six cells.
  t.FillEmptyRows("---", 3, "---");
  EXPECT_EQ(t.CellTexts, QStringList(6, "---"));
  EXPECT_EQ(t.RowCount(), 3);
  // The first text goes into the first column and the last text into the others, so a row reads ""
  // and "-" here. Six rows of two columns give twelve cells.
  t.FillEmptyRows("", 6, "-");
  EXPECT_EQ(t.CellTexts.size(), 12);
  EXPECT_EQ(t.CellTexts.mid(0, 2), QStringList({"", "-"}));
  // No widths: three columns; no rows asked: three rows.
  kSpecTable bare;
  bare.FillEmptyRows("x", 0, "-");
  EXPECT_EQ(bare.CellTexts, QStringList({"x", "-", "-", "x", "-", "-", "x", "-", "-"}));
  EXPECT_EQ(t.ColumnWidths, QStringList({"40", "30"}));
  EXPECT_EQ(t.Level, 2);
  // Cells written in place and from a list are cut alike to the columns.
  t.CellTexts.clear();
  // The row written in place and the QStringList may go through different overloads, and both must
  // drop the third cell, "c" and "f". An extra cell left in the flat list would shift the rows
  // after it.
  t.AddRow({"a", "b", "c"});
  t.AddRow(QStringList({"d", "e", "f"}));
  EXPECT_EQ(t.CellTexts, QStringList({"a", "b", "d", "e"}));
}

// A column name cannot be bound as a parameter of an SQL statement, so it is checked against the
// permitted names before it becomes part of one. The samples mark the edges: 10, 21 and 40 pass
// while 00, 11 and 41 do not, and the case of the letters counts.
TEST(ProcessSpecTexts, OnlyObjectTextColumnsAreNamed)
{
  for (const char *ok : {"FreeText01", "FreeText10", "FreeText21", "FreeText40", "Link1", "Link3Title", "Name"})
    EXPECT_TRUE(SpecObjectTextColumn(ok)) << ok;
  for (const char *bad : {"FreeText11", "FreeText41", "FreeText00", "Link4", "Name; DROP TABLE dbObject", "",
                          "freetext01", "ObjectID"})
    EXPECT_FALSE(SpecObjectTextColumn(bad)) << bad;
}

// Sorting by code unit would put "Beta" first and "Ágata" last. Here accent and case only decide
// between names that are otherwise equal, which puts "beta" before "Beta".
TEST(ProcessSpecTexts, NamesSortAsUsersReadThem)
{
  QStringList names = {"beta", "Ágata", "alfa", "Zeta", "Beta"};
  SpecSortNames(names);
  EXPECT_EQ(names, QStringList({"Ágata", "alfa", "beta", "Beta", "Zeta"}));
}

TEST(ProcessSpecTexts, NumberedNamesSortAsTheCollatorSortsThem)
{
  QCollator collator(ProgramLocale());
  // Where the collator finds two names equal, a plain comparison decides, so different names have
  // one fixed order and the result does not depend on the order they came in.
  const auto collated = [&](const QString &a, const QString &b) {
    const int c = collator.compare(a, b);
    return c != 0 ? c < 0 : QString::compare(a, b) < 0;
  };
  // The names differ where a shortcut for numbers could part from the collator: leading zeros, 1
  // against 10, a letter, a hyphen or a space after the digit, a fraction sign, accents, names of
  // digits only and the empty name.
  const QStringList names = {"GAP 00010 da atividade", "GAP 00009 da atividade", "GAP 1", "GAP 10", "GAP 1a",
                             "GAP 1-", "GAP 1 ", "GAP 2é", "GAP 2e", "GAP 2", "gap 2", "GAP 1A", "GAP ½", "GAP 1.5",
                             "Área 3", "Area 3", "Área 10", "", "9", "10"};
  // The 20 names are paired both ways and with themselves, 400 pairs, so it also shows that no
  // name sorts before itself.
  for (const QString &a : names)
    for (const QString &b : names)
      EXPECT_EQ(SpecNameLess(a, b), collated(a, b)) << a.toStdString() << " < " << b.toStdString();
  // A few names and many sort alike.
  for (const QStringList &list : {names.mid(0, 12), names + names.mid(0, 6)}) {
    // One list has 12 names and the other 26, with the first six names in it twice, so that
    // duplicates are sorted too.
    QStringList sorted = list, expected = list;
    SpecSortNames(sorted);
    std::stable_sort(expected.begin(), expected.end(), collated);
    EXPECT_EQ(sorted, expected);
  }
}

// --- Writers -------------------------------------------------------------------------------------------------------

TEST(ProcessSpecWriter, HeadingsBodyAndLinksTakeTheirStylesAndIndents)
{
  const Doc d = WriteDoc("spec-writers", [](kProcessSpecWriter &w) {
    EXPECT_TRUE(w.WriteHeading1("1. Cenário"));
    EXPECT_TRUE(w.WriteHeading2("1.1 Descrição"));
    // Level 7 has no style of its own and shows the fallback indent. Only level 3 is asked to be
    // bold and only level 1 to be underlined, so the two flags cannot be mixed up unnoticed.
    for (int level : {1, 2, 3, 7})
      EXPECT_TRUE(w.WriteBodyText(QStringLiteral("corpo %1").arg(level), level, level == 3, level == 1));
    EXPECT_TRUE(w.WriteLinkText("https://exemplo.org/a", 2, false, false));
    EXPECT_TRUE(w.WriteFormattedText("capa", "Arial", 19, 15, true, false, 0, 6, 6, 3));
  });
  const auto ps = WrittenParagraphs(d);
  ASSERT_EQ(ps.size(), 8);
  EXPECT_EQ(ps[0].style, "Heading1");
  // w:sz counts half points: 18 pt is stored as 36, 14 pt as 28, 10 pt as 20 and 19 pt as 38.
  EXPECT_TRUE(ps[0].xml.contains("w:sz w:val=\"36\""));
  EXPECT_EQ(Indent(ps[0].xml), "0");
  EXPECT_EQ(ps[1].style, "Heading2");
  EXPECT_TRUE(ps[1].xml.contains("w:sz w:val=\"28\""));
  EXPECT_EQ(Indent(ps[1].xml), Twips(0.5f));
  // In the order of the levels 1, 2, 3 and 7. The last one is a written "0", not a missing indent.
  const QStringList bodyIndents = {Twips(0.5f), Twips(1.0f), Twips(1.5f), "0"};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const auto &p = ps[2 + i];
    EXPECT_EQ(Indent(p.xml), bodyIndents[i]);
    EXPECT_TRUE(p.xml.contains("w:jc w:val=\"both\""));
    EXPECT_TRUE(p.xml.contains("w:sz w:val=\"20\""));
    EXPECT_TRUE(p.xml.contains("w:ascii=\"Arial\""));
  }
  // The element may come with or without attributes. The space in the second form keeps longer
  // names such as w:bCs from matching.
  EXPECT_TRUE(ps[4].xml.contains("<w:b/>") || ps[4].xml.contains("<w:b "));
  EXPECT_TRUE(ps[2].xml.contains("<w:u "));
  // A link at level 2 stands one step left of the body text.
  ASSERT_EQ(ps[6].links.size(), 1);
  EXPECT_EQ(d.doc.relations.value(ps[6].links[0]), "https://exemplo.org/a");
  EXPECT_EQ(Indent(ps[6].xml), Twips(0.5f));
  EXPECT_TRUE(ps[7].xml.contains("w:sz w:val=\"38\""));
  // Colour index 15 comes out as this grey.
  EXPECT_TRUE(ps[7].xml.contains("808080"));
}

// Tables at levels 1 and 2, in Arial; every body row carries the body
// format, not the first one only.
TEST(ProcessSpecWriter, TablesIndentByLevelAndFormatEveryBodyRow)
{
  for (const auto &layout : {MarivelSpecLayout(), TrevanSpecLayout()}) {
    const bool verdana = layout.TableFont == kSpecTableFont::Verdana;
    SCOPED_TRACE(verdana ? "Trevan" : "Marivel");
    const Doc d = WriteDoc(
        verdana ? "spec-tables-v" : "spec-tables-a",
        [](kProcessSpecWriter &w) {
          // Written one straight after the other, the two tables must still be read back as two.
          for (int level : {1, 2}) {
            kSpecTable t;
            t.SetColumns({{34, "Center", "Nome", "Left"}, {33, "Center", "Data", "Center"}}, level);
            t.AddRow({"a1", "b1"});
            t.AddRow({"a2", "b2"});
            t.AddRow({"a3", "b3"});
            EXPECT_TRUE(w.WriteTable(t));
          }
        },
        layout);
    const auto tables = d.doc.body.Tables();
    ASSERT_EQ(tables.size(), 2);
    // The Trevan indent at level 1 is 0, and then the table carries no indent element at all,
    // hence "none" and not "0".
    const QStringList expected = verdana ? QStringList{"none", Twips(0.5f)} : QStringList{Twips(0.5f), Twips(1.0f)};
    for (int i = 0; i < 2; ++i) {
      SCOPED_TRACE(i);
      const auto &t = tables[i];
      EXPECT_EQ(Indent(t.xml, "tblInd"), expected[i]);
      ASSERT_EQ(t.rows.size(), 4);
      EXPECT_EQ(t.rows[0], QStringList({"Nome", "Data"}));
      EXPECT_EQ(t.rows[3], QStringList({"a3", "b3"}));
      for (int r = 1; r < 4; ++r)
        for (int c = 0; c < 2; ++c) {
          // With two columns, the cell in row r and column c is entry r * 2 + c, so the last body
          // cell, row 3 column 1, is 7. r starts at 1 to pass over the headings.
          const auto &cell = t.cellParagraphs[r * 2 + c];
          ASSERT_FALSE(cell.isEmpty());
          const QString &x = cell.first().xml;
          EXPECT_TRUE(x.contains(verdana ? QLatin1String("w:ascii=\"Verdana\"") : QLatin1String("w:ascii=\"Arial\"")))
              << r << "," << c;
          EXPECT_TRUE(x.contains(c == 1 ? QLatin1String("w:jc w:val=\"center\"") : QLatin1String("w:jc w:val=\"left\"")))
              << r << "," << c;
        }
    }
  }
}

TEST(ProcessSpecWriter, ModelPicturesInlineOnTheirOwnPageOrNone)
{
  FakeRenderer renderer;
  renderer.failing << "M-none";
  const QString folder = zorvtest::MakeTempDir(QStringLiteral("spec-pictures"));
  const Doc d = WriteDoc("spec-pictures", [&](kProcessSpecWriter &w) {
    // The renderer is called through a reference because a std::function keeps a copy of what it
    // is given; calls and files would then be gathered in that copy and not in the object checked
    // below.
    w.SetPictures([&renderer](const QString &m, const QString &f) { return renderer(m, f); }, folder);
    EXPECT_TRUE(w.WriteModelPicture("M-inline", "1.3 Mapa do cenário", false));
    EXPECT_TRUE(w.WriteModelPicture("M-page", "2.2 Fluxo do processo", true));
    EXPECT_TRUE(w.WriteModelPicture("M-none", "3.1 Sem figura", false));
  });
  // The picture that fails is asked for as well; its failure shows only in what the writer puts in
  // its place.
  EXPECT_EQ(renderer.calls, QStringList({"M-inline", "M-page", "M-none"}));
  for (const QString &f : renderer.files) {
    EXPECT_TRUE(f.endsWith(".EMF"));
    EXPECT_TRUE(f.startsWith(folder));
    EXPECT_FALSE(QFile::exists(f)) << "the picture file is removed once inserted";
  }
  // The full list is used here, empty paragraphs included, because the checks look at the direct
  // neighbours of the captions.
  const auto ps = d.doc.body.Paragraphs();
  int caption1 = -1, caption2 = -1;
  for (int i = 0; i < ps.size(); ++i) {
    if (ps[i].text == "1.3 Mapa do cenário")
      caption1 = i;
    // endsWith, because the page break may stand in the caption's own paragraph, where it is read
    // as a form feed before the text.
    if (ps[i].text.endsWith("2.2 Fluxo do processo"))
      caption2 = i;
  }
  ASSERT_GE(caption1, 0);
  ASSERT_GT(caption2, caption1);
  EXPECT_EQ(ps[caption1].style, "Heading2");
  EXPECT_TRUE(ps[caption1 + 1].xml.contains("<wp:inline"));
  // The flow: a page break before its caption, the picture anchored 100 pt
  // below the page's top, a page break after it.
  EXPECT_TRUE(ps[caption2 - 1].text.contains('\f') || ps[caption2].text.startsWith('\f'));
  // The anchor may sit in the caption's paragraph or in one of the two after it. The offset is 100
  // pt at 12700 EMU each, which is 1270000.
  bool anchored = false;
  for (int i = caption2; i < ps.size() && i < caption2 + 3; ++i)
    anchored = anchored || (ps[i].xml.contains("<wp:anchor") &&
                            ps[i].xml.contains("<wp:posOffset>1270000</wp:posOffset>"));
  EXPECT_TRUE(anchored);
  const auto written = WrittenParagraphs(d);
  ASSERT_GE(written.size(), 2);
  EXPECT_EQ(written[written.size() - 2].text, "3.1 Sem figura");
  EXPECT_EQ(written.last().text, "Não há imagem disponível");
  EXPECT_TRUE(written.last().xml.contains("<w:b/>") || written.last().xml.contains("<w:b "));
  // The note takes the 1.0 cm that the Marivel layout gives to body text at level 2.
  EXPECT_EQ(Indent(written.last().xml), Twips(1.0f));
}

TEST(ProcessSpecWriter, NoPictureServiceGivesTheCaptionAndTheNote)
{
  // SetPictures is not called, and the writing still counts as successful. A page of its own is
  // asked for, yet exactly two paragraphs come back and the caption has no form feed, so without a
  // picture no page break is written.
  const Doc d = WriteDoc("spec-nopictures",
                         [](kProcessSpecWriter &w) { EXPECT_TRUE(w.WriteModelPicture("M1", "1.3 Mapa", true)); });
  const auto ps = WrittenParagraphs(d);
  ASSERT_EQ(ps.size(), 2);
  EXPECT_EQ(ps[0].text, "1.3 Mapa");
  EXPECT_EQ(ps[1].text, "Não há imagem disponível");
}

// --- Loader --------------------------------------------------------------------------------------------------------

class ProcessSpecLoader : public SpecRepository {};

TEST_P(ProcessSpecLoader, ShortIdsAreNotLookedUp)
{
  kProcessSpecReader reader(&repo.connection, "---");
  for (const char *id : {"", "0", "x"}) {
    kSpecModelData d;
    // Set beforehand to show that a refused id still resets the result; otherwise a caller could
    // go on with the data of an earlier model.
    d.Found = true;
    EXPECT_FALSE(reader.LoadModelData(id, d)) << id;
    EXPECT_FALSE(d.Found);
  }
  EXPECT_EQ(reader.StatementCount(), 0);
}

TEST_P(ProcessSpecLoader, ModelsReadWithTheirSingleDetailingObject)
{
  // Models and objects are named by short keys, which M() and O() turn into their ids. The line
  // break in this name and the double space in "Aprovar  pedido" must each be read as one space.
  AddTypedModel("top", "Cadeia\r\nde valor", "", 1, 20);
  AddTypedModel("vac", "Vendas", "top", 2, 20);
  AddTypedModel("bpmn", "Aprovar  pedido", "vac", 3, 150);
  AddTypedModel("ask", "Pergunta", "vac", 3, 150);
  AddTypedModel("blank", "Vazio", "vac", 3, 150);
  AddTypedModel("two", "Dois donos", "vac", 3, 150);
  AddTypedModel("alloc", "Alocação", "bpmn", 4, 21);
  Detail("ovac", "Vendas\r\nobj", "vac", "Área de vendas");
  Detail("obpmn", "Aprovar pedido", "bpmn", "Aprova\r\no pedido <&>");
  Alloc("obpmn", "alloc");
  Detail("oask", "Pergunta", "ask", "Aprova?");
  Detail("oblank", "Vazio", "blank", "   ");
  // Two objects detail the same model, so neither can be chosen and the model is read as having
  // none.
  Detail("two1", "Dono 1", "two", "a");
  Detail("two2", "Dono 2", "two", "b");
  Detail("otop", "Topo", "top", "Não lido");

  kProcessSpecReader reader(&repo.connection, "---");
  kSpecModelData d;
  ASSERT_TRUE(reader.LoadModelData(M("bpmn"), d));
  EXPECT_TRUE(d.Found);
  EXPECT_EQ(d.ModelID, M("bpmn"));
  EXPECT_EQ(d.ModelType, 150);
  EXPECT_EQ(d.ModelLevel, 3);
  EXPECT_EQ(d.Name, "Aprovar pedido");
  EXPECT_TRUE(d.HasObject);
  EXPECT_EQ(d.ObjectID, O("obpmn"));
  EXPECT_EQ(d.ObjectType, 10);
  EXPECT_EQ(d.ObjectName, "Aprovar pedido");
  // Unlike a name, the description keeps its line break. It also gains a closing full stop, which
  // "Aprova?" does not because it already ends in a mark.
  EXPECT_EQ(d.Description, "Aprova\r\no pedido <&>.");
  EXPECT_EQ(d.ModelIDAlloc, M("alloc"));
  EXPECT_EQ(d.ModelIDParent, M("vac"));

  struct Case {
    const char *model;
    bool hasObject;
    QString objectName, description, alloc, parent;
  };
  // Without a single object the text fields hold "0", the parent included: "two" does lie under
  // "vac", but its parent is not reported. A description of blanks only becomes the placeholder.
  for (const Case &c : {
           Case{"vac", true, "Vendas obj", "Área de vendas.", "", M("top")},
           Case{"ask", true, "Pergunta", "Aprova?", "", M("vac")},
           Case{"blank", true, "Vazio", "---", "", M("vac")},
           Case{"two", false, "0", "0", "0", "0"},
           Case{"top", false, "0", "0", "0", "0"},
       }) {
    SCOPED_TRACE(c.model);
    kSpecModelData m;
    ASSERT_TRUE(reader.LoadModelData(M(c.model), m));
    EXPECT_EQ(m.HasObject, c.hasObject);
    EXPECT_EQ(m.ObjectName, c.objectName);
    EXPECT_EQ(m.Description, c.description);
    EXPECT_EQ(m.ModelIDAlloc, c.alloc);
    EXPECT_EQ(m.ModelIDParent, c.parent);
    if (!c.hasObject) {
      EXPECT_EQ(m.ObjectID, "0");
      EXPECT_EQ(m.ObjectType, 0);
    }
  }
  EXPECT_EQ(reader.LoadModelData(M("top"), d), true);
  EXPECT_EQ(d.Name, "Cadeia de valor");
  // A top model reads no object; its parent "0" is no model.
  reader.ResetStatementCount();
  reader.LoadModelData(M("top"), d);
  // One statement reads the model; a second one would mean that its object was looked up although
  // it has no parent.
  EXPECT_EQ(reader.StatementCount(), 1);
  EXPECT_FALSE(reader.LoadModelData(d.ModelIDParent, d));
  EXPECT_FALSE(reader.LoadModelData(M("missing"), d));
  EXPECT_FALSE(d.Found);
  // The Trevan placeholder.
  kProcessSpecReader trevan(&repo.connection, "-");
  // The placeholder belongs to the reader, not to the stored data: the same blank description gave
  // "---" before.
  ASSERT_TRUE(trevan.LoadModelData(M("blank"), d));
  EXPECT_EQ(d.Description, "-");
}

// The chain read at once gives what loading each level from the parent of
// the one before gives: a level without its single object, a missing
// parent, a parent met before and a short parent id end it.
TEST_P(ProcessSpecLoader, ModelChainAsLoadedLevelByLevel)
{
  AddTypedModel("top", "Cadeia", "", 1, 20);
  AddTypedModel("vac", "Vendas", "top", 2, 20);
  AddTypedModel("l3", "Cenário", "vac", 3, 20);
  AddTypedModel("bpmn", "Aprovar", "l3", 4, 150);
  AddTypedModel("lone", "Sem objeto", "l3", 4, 150);
  AddTypedModel("two", "Dois donos", "vac", 3, 20);
  AddTypedModel("p2", "Sob dois", "two", 4, 150);
  AddTypedModel("orphan", "Órfão", "gone", 4, 150);
  // The two models are each other's parent. From "p3" the chain runs through "loopa" and "loopb"
  // and must end when "loopa" comes up again.
  AddTypedModel("loopa", "Laço a", "loopb", 3, 20);
  AddTypedModel("loopb", "Laço b", "loopa", 2, 20);
  AddTypedModel("p3", "Em laço", "loopa", 4, 150);
  AddTypedModel("short", "Pai curto", "top", 3, 20);
  // The parent is changed directly in the table because the id has to be too short to be looked
  // up. The count of 1 proves that the row was found, without which the case would test nothing.
  ASSERT_EQ(SqlUpdateRows(repo.query, QStringLiteral("dbModel"), {{QStringLiteral("ModelIDParent"), "ab"}},
                          {QStringLiteral("ModelID = ?"), {M("short")}}),
            1);
  AddTypedModel("p4", "Sob pai curto", "short", 4, 150);
  Detail("ovac", "Vendas", "vac", "Área");
  Detail("ol3", "Cenário", "l3", "Cenário\r\ndo processo");
  Detail("obpmn", "Aprovar", "bpmn", "Aprova");
  Alloc("obpmn", "lone");
  Detail("otop", "Topo", "top", "Não lido");
  Detail("two1", "Dono 1", "two");
  Detail("two2", "Dono 2", "two");
  Detail("op2", "Sob dois", "p2");
  Detail("oorphan", "Órfão", "orphan");
  Detail("oloopa", "Laço a", "loopa");
  Detail("oloopb", "Laço b", "loopb");
  Detail("op3", "Em laço", "p3");
  Detail("oshort", "Pai curto", "short");
  Detail("op4", "Sob pai curto", "p4");

  // Turns the fields into one list of texts, so that two results are compared in full and a
  // failure prints both.
  const auto fields = [](const kSpecModelData &d) {
    return QStringList{d.Found ? "found" : "-", d.ModelID, QString::number(d.ModelType), QString::number(d.ModelLevel),
                       d.Name, d.HasObject ? "object" : "-", d.ObjectID, QString::number(d.ObjectType),
                       d.ObjectName, d.Description, d.ModelIDAlloc, d.ModelIDParent};
  };
  // The starts end in different ways. "bpmn" fills the four levels; "p3" gives three before the
  // loop closes; "p2" gives two, as "two" has two objects and so reports no parent; "p4" gives
  // two, as the next id is "ab"; "lone" and "orphan" give one; "missing" gives none.
  for (const char *start : {"bpmn", "lone", "p2", "orphan", "p3", "p4", "top", "missing"}) {
    SCOPED_TRACE(start);
    kProcessSpecReader reader(&repo.connection, "---");
    // Level by level, as the documents load their hierarchy.
    kSpecModelData expected[4];
    int expectedLoaded = 4;
    QStringList chain;
    QString id = M(start);
    for (int i = 0; i < 4; ++i) {
      // The visited ids are checked first, since a loop would otherwise go on until the four
      // levels are full. The failed level is then put back to its defaults, which is what the
      // chain has to leave there too.
      if (chain.contains(id) || !reader.LoadModelData(id, expected[i])) {
        expected[i] = kSpecModelData();
        expectedLoaded = i;
        break;
      }
      chain << id;
      // A level without a single object gives "0" here, and the next load refuses that id, which
      // ends the chain.
      id = expected[i].ModelIDParent;
    }
    kSpecModelData levels[4];
    // An old name is put into the levels first, so a level the chain does not reach passes only if
    // it was really reset.
    for (kSpecModelData &l : levels)
      l.Name = QStringLiteral("antes");
    reader.ResetStatementCount();
    EXPECT_EQ(reader.LoadModelChain(M(start), {&levels[0], &levels[1], &levels[2], &levels[3]}), expectedLoaded);
    // The number of statements must not grow with the number of levels; this limit is the gain
    // over loading them one by one.
    EXPECT_LE(reader.StatementCount(), 2);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(fields(levels[i]), fields(expected[i])) << i;
  }
  // Short ids run no statement.
  kProcessSpecReader reader(&repo.connection, "---");
  kSpecModelData d;
  EXPECT_EQ(reader.LoadModelChain(QStringLiteral("x"), {&d}), 0);
  EXPECT_EQ(reader.StatementCount(), 0);
}

TEST_P(ProcessSpecLoader, ObjectTextsKeepTheirLineBreaks)
{
  Obj("o", "Objeto", 10);
  Set("o", "FreeText04", "Reduz\r\ncustos");
  Set("o", "FreeText05", "Pronto?");
  // A null and an empty text must both give the placeholder, and so must an object that does not
  // exist.
  Set("o", "FreeText06", QVariant());
  Set("o", "FreeText07", "");
  kProcessSpecReader reader(&repo.connection, "---");
  // The last argument asks for the closing full stop. It is left off after a question mark, and
  // the line break inside the text stays in either case.
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText04", true), "Reduz\r\ncustos.");
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText04", false), "Reduz\r\ncustos");
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText05", true), "Pronto?");
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText06", true), "---");
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText07", true), "---");
  EXPECT_EQ(reader.ReadObjectText(O("missing"), "FreeText04", true), "---");
  reader.ResetStatementCount();
  // A column name that is not permitted is refused before any statement is run, and the caller
  // just gets the placeholder.
  EXPECT_EQ(reader.ReadObjectText(O("o"), "FreeText04 FROM dbObject --", true), "---");
  EXPECT_EQ(reader.StatementCount(), 0);
}

// Runs the reader cases once on each of the two databases, so a statement has to work in both SQL
// dialects.
INSTANTIATE_TEST_SUITE_P(Repositories, ProcessSpecLoader, testing::Values(Backend::Sqlite, Backend::MariaDb),
                         defaultrepo::BackendName);

}  // namespace
