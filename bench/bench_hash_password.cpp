#include "core/values/crc32.h"

#include <benchmark/benchmark.h>

// The password digest runs on the user-interface thread at every login and
// password change: target under 10 ms on one core.
static void BM_HashPassword(benchmark::State& state)
{
    const std::string password = "Tr4d1ng-Pa55";
    for (auto _ : state) {
        uint32_t first, second;
        HashPassword(password, &first, &second);
        benchmark::DoNotOptimize(first);
        benchmark::DoNotOptimize(second);
    }
}
BENCHMARK(BM_HashPassword)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
