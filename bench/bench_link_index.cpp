// The index of link values: removing a record finds the links that show it
// without a search, and a re-index touches only changed references.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "core/columns/column_link.h"
#include "core/model/item.h"
#include "core/model/item_group.h"

namespace {

// A record with one link, to the ID held in its own field.  Records of a
// class share one layout and keep their link value in their own allocation,
// as the market's orders do.
class TOwner : public TItem {
public:
    explicit TOwner(TOpList* opList) : TItem(opList) {}
    TOwner(uint32_t id, TItemGroup* group) : TItem(id, group) {}
    uint8_t WndType() override { return 15; }
    int16_t ObjType() override { return 200; }
    int LayoutKey() override { return 0; }
    void SetupColumns() override { AddColumn(new TLinkColumn(9, 20, 4, &Linked, 2, 0xFFFFFFFF)); }
    uint32_t Linked = 0;
};

// A record that makes a column table of its own.
class TLoneOwner : public TItem {
public:
    TLoneOwner(uint32_t id, TItemGroup* group, const uint32_t* linkedId) : TItem(id, group)
    {
        AddColumn(new TLinkColumn(9, 20, 4, linkedId, 2, 0xFFFFFFFF));
    }
    uint8_t WndType() override { return 15; }
};

// No window to redraw.
struct Quiet : TLinkServices {
    void RowChanged(TItem*) override {}
};

TItemReg& OwnerRegistry()
{
    static TItemReg* registry = [] {
        RegisterItemClass<TOwner>();
        return TItemReg::Find(200);
    }();
    return *registry;
}

// n links, ten per referenced ID; shared: of the market's layout, else each
// with its own table.
struct Links {
    Links(int n, bool shared) : ids(size_t(n))
    {
        SetLinkServices(&quiet);
        for (int i = 0; i < n; ++i) {
            const auto id = uint32_t(i + 1);
            ids[size_t(i)] = uint32_t(i / 10 + 1);
            if (shared) {
                auto* owner = static_cast<TOwner*>(OwnerRegistry().New(id, &group));
                owner->Linked = ids[size_t(i)];
                records.emplace_back(owner);
            } else {
                records.push_back(std::make_unique<TLoneOwner>(id, &group, &ids[size_t(i)]));
            }
        }
        TLinkColumn::ReindexAll();
    }
    // Sets the linked ID of the record at i.
    void Link(size_t i, uint32_t id)
    {
        if (auto* owner = dynamic_cast<TOwner*>(records[i].get()))
            owner->Linked = id;
        else
            ids[i] = id;
    }
    Quiet quiet;
    TItemGroup group{1, 15, nullptr};
    std::vector<uint32_t> ids;
    std::vector<std::unique_ptr<TItem>> records;
};

void BM_Unlink(benchmark::State& state)
{
    Links links(int(state.range(0)), state.range(1) != 0);
    uint32_t id = 1;
    for (auto _ : state) {
        TLinkColumn::Unlink(id);
        id = id % uint32_t(state.range(0) / 10) + 1;
    }
}

void BM_ReindexUnchanged(benchmark::State& state)
{
    Links links(int(state.range(0)), state.range(1) != 0);
    for (auto _ : state)
        TLinkColumn::ReindexAll();
}

// One reference in a hundred changes between two re-indexes.
void BM_ReindexOnePercent(benchmark::State& state)
{
    const int n = int(state.range(0));
    Links links(n, state.range(1) != 0);
    uint32_t shift = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++shift;
        for (int i = 0; i < n; i += 100)
            links.Link(size_t(i), uint32_t((i / 10 + shift) % uint32_t(n / 10) + 1));
        state.ResumeTiming();
        TLinkColumn::ReindexAll();
        TLinkColumn::ReindexAll();
    }
}

// Second argument: 1 for records of a shared layout, 0 for records with
// tables of their own.
void Sizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgNames({"links", "shared"});
    for (int shared : {1, 0})
        for (int n : {1000, 100000})
            bench->Args({n, shared});
}
BENCHMARK(BM_Unlink)->Apply(Sizes);
BENCHMARK(BM_ReindexUnchanged)->Apply(Sizes);
BENCHMARK(BM_ReindexOnePercent)->Apply(Sizes);

} // namespace

BENCHMARK_MAIN();
