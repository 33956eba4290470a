// The index of linked columns: removing a record finds the columns that show
// it by binary search, and a re-index touches only changed references.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/columns/column_link.h"
#include "core/model/item.h"

namespace {

class TOwner : public TItem {
public:
    TOwner() : TItem(nullptr) {}
    uint8_t WndType() override { return 15; }
};

// n link columns, ten per referenced ID.
struct Links {
    explicit Links(int n) : ids(size_t(n))
    {
        SetLinkServices(&quiet);
        for (int i = 0; i < n; ++i) {
            ids[size_t(i)] = uint32_t(i / 10 + 1);
            columns.push_back(
                std::make_unique<TLinkColumn>(9, 20, 4, &ids[size_t(i)], 2, &owner, 0xFFFFFFFF));
        }
    }
    // No window to redraw.
    struct Quiet : TLinkServices {
        void RowChanged(TItem*) override {}
    } quiet;
    TOwner owner;
    std::vector<uint32_t> ids;
    std::vector<std::unique_ptr<TLinkColumn>> columns;
};

void BM_Unlink(benchmark::State& state)
{
    Links links(int(state.range(0)));
    uint32_t id = 1;
    for (auto _ : state) {
        TLinkColumn::Unlink(id);
        id = id % uint32_t(state.range(0) / 10) + 1;
    }
}
BENCHMARK(BM_Unlink)->Arg(1000)->Arg(100000);

void BM_ReindexUnchanged(benchmark::State& state)
{
    Links links(int(state.range(0)));
    for (auto _ : state)
        TLinkColumn::ReindexAll();
}
BENCHMARK(BM_ReindexUnchanged)->Arg(1000)->Arg(100000);

// One reference in a hundred changes between two re-indexes.
void BM_ReindexOnePercent(benchmark::State& state)
{
    const int n = int(state.range(0));
    Links links(n);
    uint32_t shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++shift;
        for (int i = 0; i < n; i += 100)
            links.ids[size_t(i)] = uint32_t((i / 10 + shift) % uint32_t(n / 10) + 1);
        state.ResumeTiming();
        TLinkColumn::ReindexAll();
        TLinkColumn::ReindexAll();
    }
}
BENCHMARK(BM_ReindexOnePercent)->Arg(1000)->Arg(100000);

} // namespace

BENCHMARK_MAIN();
