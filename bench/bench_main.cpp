#include <benchmark/benchmark.h>

#include "benchkept.h"
#include "memorypolicy.h"

int main(int argc, char **argv)
{
  // The program's own allocator policy, so paths and limits run as they do there.
  KeepFreedMemoryForReuse();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benchkept::FreeAll();
  return 0;
}
