/*
 * Draws one glyph for each of the 256 byte-sized type codes that has a draw method, choosing the
 * codes before the clock starts so the item rate counts drawing alone.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "kclassminiobjects.h"

// Filling a palette: the four-state strips of every shaped object type.

namespace {

void BM_TypeIconStripsAllTypes(benchmark::State &state)
{
  std::vector<std::uint8_t> types;
  // An int counter, since a std::uint8_t would wrap from 255 to 0 and never reach 256.
  for (int t = 0; t < 256; ++t)
    if (kClassMiniObjects::DrawMethodOf(std::uint8_t(t)))
      types.push_back(std::uint8_t(t));
  kClassMiniObjects painter;
  for (auto _ : state)
    for (std::uint8_t t : types)
      benchmark::DoNotOptimize(painter.DrawButtonGlyph(t, 0));
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(types.size()));
}
BENCHMARK(BM_TypeIconStripsAllTypes)->Unit(benchmark::kMillisecond);

}  // namespace
