#include <benchmark/benchmark.h>

#include "benchkept.h"

int main(int argc, char **argv)
{
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  benchkept::FreeAll();
  return 0;
}
