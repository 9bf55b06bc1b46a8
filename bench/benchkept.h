#pragma once
// What benchmarks keep across their runs (repositories, model windows) is
// freed by the benchmark main once every benchmark ran, while Qt is whole:
// at static destruction, windows and connections would outlive the Qt
// globals they close through.
#include <functional>
#include <vector>

namespace benchkept {

inline std::vector<std::function<void()>> &Frees()
{
  static auto *frees = new std::vector<std::function<void()>>();
  return *frees;
}

// Runs free after the benchmarks, in reverse order of keeping.
inline void UntilEnd(std::function<void()> free) { Frees().push_back(std::move(free)); }

inline void FreeAll()
{
  auto &frees = Frees();
  while (!frees.empty()) {
    auto free = std::move(frees.back());
    frees.pop_back();
    free();
  }
}

}  // namespace benchkept
