/*
 * Measures two text functions, StrMakeCompareKey and StrNormalizeBlanks, each over a list of a
 * million generated names. One iteration is a pass over the whole list, and the lists are built
 * before the timed loops.
 */
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "zodov_functions_text.h"

namespace {

// A million names shaped like the ones users type: accents, blanks,
// punctuation and line breaks.
QStringList makeNames(int count)
{
  const QStringList stems = {QStringLiteral("Aprovar pedido de compra"), QStringLiteral("Emitir Nota Fiscal"),
                             QStringLiteral("  Ação  crítica\r\n do cliente "), QStringLiteral("Conferência_de-estoque #"),
                             QStringLiteral("Gerência / Diretoria"), QStringLiteral("Análise\tde crédito")};
  QStringList names;
  names.reserve(count);
  // The stems repeat every six names and the index ends each one, so no two are equal: i = 7 gives
  // "Emitir Nota Fiscal7".
  for (int i = 0; i < count; ++i)
    names.append(stems.at(i % stems.size()) + QString::number(i));
  return names;
}

void BM_CompareKeys(benchmark::State &state)
{
  // Static because the library may call this function several times while it settles the iteration
  // count.
  static const QStringList names = makeNames(1000000);
  for (auto _ : state) {
    for (const QString &name : names)
      benchmark::DoNotOptimize(StrMakeCompareKey(name));
  }
  state.SetItemsProcessed(state.iterations() * names.size());
  // The inverted rate is seconds per key: 2,000,000 keys in one second give 5e-07, which is 500
  // ns.
  state.counters["ns_per_key"] = benchmark::Counter(
      double(state.iterations()) * names.size(),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CompareKeys)->Unit(benchmark::kMillisecond);

void BM_NormalizeBlanks(benchmark::State &state)
{
  static const QStringList names = makeNames(1000000);
  for (auto _ : state) {
    for (const QString &name : names)
      benchmark::DoNotOptimize(StrNormalizeBlanks(name));
  }
  state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_NormalizeBlanks)->Unit(benchmark::kMillisecond);

}  // namespace
