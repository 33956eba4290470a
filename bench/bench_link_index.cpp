// The index of link values: removing a record finds the links that show it
// without a search, and a re-index touches only changed references.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/columns/column_link.h"
#include "core/model/item.h"
#include "core/model/item_group.h"

namespace {

// A record with one link, to the ID it is given.
class TOwner : public TItem {
public:
    TOwner(uint32_t id, TItemGroup* group, const uint32_t* linkedId) : TItem(id, group)
    {
        AddColumn(new TLinkColumn(9, 20, 4, linkedId, 2, 0xFFFFFFFF));
    }
    uint8_t WndType() override { return 15; }
};

// n links, ten per referenced ID.
struct Links {
    explicit Links(int n) : ids(size_t(n))
    {
        SetLinkServices(&quiet);
        for (int i = 0; i < n; ++i) {
            ids[size_t(i)] = uint32_t(i / 10 + 1);
            owners.push_back(std::make_unique<TOwner>(uint32_t(i + 1), &group, &ids[size_t(i)]));
        }
    }
    // No window to redraw.
    struct Quiet : TLinkServices {
        void RowChanged(TItem*) override {}
    } quiet;
    TItemGroup group{1, 15, nullptr};
    std::vector<uint32_t> ids;
    std::vector<std::unique_ptr<TOwner>> owners;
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
