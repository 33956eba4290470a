// Price and yield of a 10-year bond with semi-annual coupons: one call each
// way, as the order dialogs and the yield columns make them.
#include <benchmark/benchmark.h>

#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "records/instrument/instrument.h"

namespace {

int32_t P(int y, int m, int d) { return (y << 16) | (m << 8) | d; }

struct TBond {
    explicit TBond(int method)
    {
        Session().PackedTradeDate = P(2024, 1, 10);
        bond.Params.CuponBox = 1;
        bond.Params.CuponYear = int8_t(method);
        bond.BondBlock.Make().CuponTax = 7;
        bond.BondBlock.Make().PayCnt = 2;
        bond.BondBlock.Make().AccInt = 1.25;
        bond.CloseDate = P(2034, 1, 15);
    }
    TOpList list;
    TCurInstr bond{&list};
};

void BM_PriceFromDohod(benchmark::State& state)
{
    TBond b(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(b.bond.PriceFromDohod(6.5));
}
BENCHMARK(BM_PriceFromDohod)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_DohodFromPrice(benchmark::State& state)
{
    TBond b(int(state.range(0)));
    const double price = b.bond.PriceFromDohod(6.5) - b.bond.Bond().AccInt;
    for (auto _ : state)
        benchmark::DoNotOptimize(b.bond.DohodFromPrice(price));
}
BENCHMARK(BM_DohodFromPrice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
