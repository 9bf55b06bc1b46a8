// The clipboard's cell reader over 10 MB: one row of very many columns,
// then one enormous cell in a quote that is never closed. Beside it, in the
// same iteration and in turns first and second, its limit: the row's end
// and the closing quote looked for by QString's own search (both must be
// sought to the end of the text), the first 50 cells of the row and the
// kept start of the long one cut out and cleaned by the reader's own
// CleanCell. Both must give the same cells.
#include <benchmark/benchmark.h>

#include "benchbeside.h"
#include "clipboardcells.h"

namespace {

constexpr int kColumns = 50;

QString HugeClipboard()
{
  QString wide;
  wide.reserve(5'000'000 + 16);
  while (wide.size() < 5'000'000)
    wide += QStringLiteral("0123456789\t");
  return wide + QStringLiteral("\n\"") + QString(5'000'000, QLatin1Char('x'));
}

// The reader's rows; "" or what went wrong.
std::string ReadRows(const QString &text, QList<QStringList> &rows)
{
  rows.clear();
  kClipboardCellReader reader(text, kColumns);
  QStringList cells;
  while (reader.NextRow(cells)) {
    if (rows.size() == 0 && !reader.RowHadMoreCells())
      return "the wide row was not found to hold more cells";
    rows << cells;
  }
  return {};
}

// The same rows for this text alone: a row of plain cells, then one quoted
// cell left open to the end.
std::string PlainRows(const QString &text, QList<QStringList> &rows)
{
  rows.clear();
  const qsizetype rowEnd = text.indexOf(QLatin1Char('\n'));
  if (rowEnd < 0 || text.indexOf(QLatin1Char('"'), rowEnd + 2) >= 0)
    return "the text is not the one the limit reads";
  const int rawLimit = kClipboardCellReader::kDefaultCellLength * 2 + 4;
  QStringList first;
  qsizetype at = 0;
  while (first.size() < kColumns) {
    const qsizetype tab = text.indexOf(QLatin1Char('\t'), at);
    const qsizetype end = tab < 0 || tab > rowEnd ? rowEnd : tab;
    first << kClipboardCellReader::CleanCell(text.mid(at, qMin<qsizetype>(end - at, rawLimit)),
                                             kClipboardCellReader::kDefaultCellLength);
    at = end + 1;
    if (end == rowEnd)
      break;
  }
  rows << first;
  rows << QStringList{kClipboardCellReader::CleanCell(text.mid(rowEnd + 2, rawLimit),
                                                      kClipboardCellReader::kDefaultCellLength)};
  return {};
}

void BM_ClipboardCellsHugeTextBesideLimit(benchmark::State &state)
{
  const QString text = HugeClipboard();
  QList<QStringList> read, plain;
  benchbeside::Run(
      state, [&] { return ReadRows(text, read); },
      [&]() -> std::string {
        const std::string why = PlainRows(text, plain);
        if (!why.empty())
          return why;
        return read == plain ? std::string() : "the limit gives other cells than the reader";
      });
  state.counters["characters"] = double(text.size());
}
BENCHMARK(BM_ClipboardCellsHugeTextBesideLimit)->Unit(benchmark::kMillisecond)->Iterations(7);

}  // namespace
