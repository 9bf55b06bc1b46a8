// The reader of spreadsheet cells copied to the clipboard, alone: rows and
// cells split quote aware, each cell cleaned afterwards, and the bounds
// that keep any clipboard cheap.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "clipboardcells.h"

namespace {

// Feeds texts to kClipboardCellReader and checks the rows it hands out. A test builds the reader
// on a text with its two bounds, calls NextRow until it returns false, and compares the refilled
// cell list with what is expected. RowHadMoreCells tells of the row just read, and AtEnd whether
// another is left, so both are asked between calls. The tests go from small worked cases through
// the exact bounds to huge and mutated texts.
QList<QStringList> ReadAll(const QString &text, int columns = 50, int cellLength = 4000)
{
  kClipboardCellReader reader(text, columns, cellLength);
  QList<QStringList> rows;
  QStringList cells;
  while (reader.NextRow(cells))
    rows << cells;
  return rows;
}

struct Case {
  const char *what;
  QString text;
  QList<QStringList> rows;
};

TEST(ClipboardCells, RowsAndCellsAreSplitQuoteAwareThenCleaned)
{
  // A line break inside a quoted cell is expected as CR LF whether the clipboard held LF or CR LF,
  // so the expected cells are put together with this string.
  const QString crlf = QStringLiteral("\r\n");
  const QList<Case> cases{
      {"Excel rows end in CR LF", "Nome\tDescrição\r\na\tb\r\n", {{"Nome", "Descrição"}, {"a", "b"}}},
      {"Calc rows end in LF", "Nome\tDescrição\na\tb\n", {{"Nome", "Descrição"}, {"a", "b"}}},
      {"no line end after the last row", "a\tb", {{"a", "b"}}},
      {"a lone CR ends a row too", "a\rb", {{"a"}, {"b"}}},
      {"a quoted two-line cell from Calc", "\"linha 1\nlinha 2\"\tx\n", {{"linha 1" + crlf + "linha 2", "x"}}},
      {"a quoted two-line cell from Excel", "\"linha 1\r\nlinha 2\"\r\n", {{"linha 1" + crlf + "linha 2"}}},
      {"doubled quotes inside a quoted cell are removed with the rest", "\"diz \"\"sim\"\"\"\tb",
       {{"diz sim", "b"}}},
      {"a TAB inside a quoted cell stays in the cell", "\"a\tb\"\tc", {{"a\tb", "c"}}},
      {"apostrophes and quotes in plain cells are removed", "O'Brien\tdiz \"x\"", {{"OBrien", "diz x"}}},
      {"cells are trimmed", "  a  \t b ", {{"a", "b"}}},
      {"a leading empty cell keeps its column", "\tunidade\tsistema", {{"", "unidade", "sistema"}}},
      {"an empty line is a row with one empty cell", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
      {"a line of TABs is a row of empty cells", "\t\t\n", {{"", "", ""}}},
      {"an unbalanced quote runs to the end", "\"aberto\nsem fim\tx", {{"aberto" + crlf + "sem fim\tx"}}},
      {"NUL characters are dropped", QString("a") + QChar(0) + "b\tc", {{"ab", "c"}}},
      {"a lone surrogate is dropped, a pair kept",
       QString("x") + QChar(0xD800) + "y\t" + QString::fromUtf8("😀") + QChar(0xDC00),
       {{"xy", QString::fromUtf8("😀")}}},
      {"SQL and markup stay as text", "x'; DROP TABLE dbObject; --\t<b>&amp;</b>\\",
       {{"x; DROP TABLE dbObject; --", "<b>&amp;</b>\\"}}},
      {"empty text has no row", "", {}},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReadAll(c.text), c.rows) << c.what;
}

TEST(ClipboardCells, ColumnsAndCellLengthAreBounded)
{
  QStringList many;
  for (int i = 0; i < 1000; ++i)
    many << QStringLiteral("c%1").arg(i);
  // The tenth hundred of cells does not matter, only the bound: with 51 columns the row keeps c0
  // to c50, as the numbering starts at zero.
  kClipboardCellReader reader(many.join(QLatin1Char('\t')) + QStringLiteral("\nnext"), 51);
  QStringList cells;
  ASSERT_TRUE(reader.NextRow(cells));
  EXPECT_EQ(cells.size(), 51);
  EXPECT_EQ(cells.last(), QStringLiteral("c50"));
  EXPECT_TRUE(reader.RowHadMoreCells());
  // The second call must skip the 949 cells that were not handed out. Reading on from c51 would
  // give a row of leftovers in place of "next".
  ASSERT_TRUE(reader.NextRow(cells));
  EXPECT_EQ(cells, QStringList{"next"});
  EXPECT_FALSE(reader.RowHadMoreCells());
  EXPECT_TRUE(reader.AtEnd());
  // A long cell is cut on a character boundary, never inside a pair.
  const QString smile = QString::fromUtf8("😀");
  // The emoji takes two UTF-16 units. After nine letters only its first half would fit into 10, so
  // the cell ends at 9 units; after eight letters the pair ends exactly at 10 and stays.
  const QList<QStringList> cut = ReadAll(QString(9, QLatin1Char('a')) + smile + QStringLiteral("zz"), 50, 10);
  ASSERT_EQ(cut.size(), 1);
  EXPECT_EQ(cut[0][0], QString(9, QLatin1Char('a')));
  EXPECT_EQ(ReadAll(QString(8, QLatin1Char('a')) + smile, 50, 10)[0][0], QString(8, QLatin1Char('a')) + smile);
}

TEST(ClipboardCells, TheRowsLeftAreKnownWithoutReadingThem)
{
  QString text;
  for (int i = 1; i <= 81; ++i)
    text += QStringLiteral("r%1\r\n").arg(i);
  kClipboardCellReader reader(text, 50);
  QStringList cells;
  for (int i = 1; i <= 80; ++i)
    ASSERT_TRUE(reader.NextRow(cells));
  EXPECT_EQ(cells, QStringList{"r80"});
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.NextRow(cells));
  // The line end after r81 closes that row and does not open an empty one, so the reader is at its
  // end before any call returns false.
  EXPECT_TRUE(reader.AtEnd());
}

// Its time is BM_ClipboardCellsHugeTextBesideLimit.
TEST(ClipboardCells, HugeClipboardsAreReadWithinTheBounds)
{
  // 10 MB: one row of very many columns, then one enormous unbalanced cell.
  QString wide;
  wide.reserve(5'000'000);
  while (wide.size() < 5'000'000)
    wide += QStringLiteral("0123456789\t");
  // The quote is not closed, so everything after it is one cell. It must come out cut to the
  // default length, with no further row made from the rest.
  const QString text = wide + QStringLiteral("\n\"") + QString(5'000'000, QLatin1Char('x'));
  kClipboardCellReader reader(text, 50);
  QStringList cells;
  ASSERT_TRUE(reader.NextRow(cells));
  EXPECT_EQ(cells.size(), 50);
  ASSERT_TRUE(reader.NextRow(cells));
  ASSERT_EQ(cells.size(), 1);
  EXPECT_EQ(cells[0].size(), kClipboardCellReader::kDefaultCellLength);
  EXPECT_FALSE(reader.NextRow(cells));
}

// Fixtures as copied from the spreadsheets, mutated: the reader always
// ends, keeps its bounds and hands out only clean cells.
TEST(ClipboardCells, MutatedClipboardsAlwaysEndWithinTheBounds)
{
  const QStringList fixtures{
      QStringLiteral("Nome\tDescrição\tCor do objeto\r\nPedido\t\"Recebe o pedido\r\ndo cliente\"\tred\r\n"
                     "Entrega\tLeva \"\"já\"\"\t255\r\n"),
      QStringLiteral("Atividade\tUnidade\tSistema\nAnalisar\tVendas\tSAP\n\"Dupla\nlinha\"\tnot defined\t\n"),
  };
  QRandomGenerator rng(79);
  int runs = 0;
  // An ASSERT inside this lambda leaves the lambda only, so after a failing text the loops go on
  // with the next one.
  const auto check = [&](const QString &text) {
    ++runs;
    kClipboardCellReader reader(text, 50, 100);
    QStringList cells;
    int rows = 0;
    while (reader.NextRow(cells)) {
      // A text of n characters has at most n + 1 rows. A reader that stopped moving forward would
      // fail here instead of looping for ever.
      ASSERT_LE(++rows, text.size() + 1);
      ASSERT_GE(cells.size(), 1);
      ASSERT_LE(cells.size(), 50);
      for (const QString &c : std::as_const(cells)) {
        ASSERT_LE(c.size(), 100);
        ASSERT_FALSE(c.contains(QLatin1Char('"')) || c.contains(QLatin1Char('\'')) || c.contains(QChar(0)));
        for (qsizetype i = 0; i < c.size(); ++i) {
          if (c.at(i).isHighSurrogate()) {
            // The index moves on to the low half here, so the next round starts after the pair and
            // does not take that half for a lone one.
            ASSERT_TRUE(i + 1 < c.size() && c.at(++i).isLowSurrogate());
          } else {
            ASSERT_FALSE(c.at(i).isLowSurrogate());
          }
          if (c.at(i) == u'\n') {
            ASSERT_TRUE(i > 0 && c.at(i - 1) == u'\r');
          }
        }
      }
    }
    EXPECT_TRUE(reader.AtEnd());
  };
  for (const QString &f : fixtures) {
    for (int cut = 0; cut <= f.size(); ++cut)
      check(f.left(cut));
    for (int at = 0; at < f.size(); ++at) {
      QString flipped = f;
      // One of the 16 bits is flipped, which can turn a letter into a control: 'b' is 0x62, and
      // with bit 6 flipped it becomes 0x22, a quote.
      flipped[at] = QChar(ushort(f.at(at).unicode() ^ (1u << rng.bounded(16))));
      check(flipped);
      // First up to seven characters are doubled, then the same stretch is removed, which
      // unbalances quotes and breaks line ends apart.
      check(f.left(at) + f.mid(at, 7) + f.mid(at));
      check(f.left(at) + f.mid(at + 7));
    }
  }
  // A fixture of n characters gives n + 1 prefixes and 3n mutations, so 4n + 1 runs; the count
  // shows that the loops really ran.
  EXPECT_GT(runs, 400);
}

}  // namespace
