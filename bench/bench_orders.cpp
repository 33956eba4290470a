// The first full update of 100,000 orders over 1,000 instruments: create
// update frames of limit orders dispatched as received letters into the
// instruments' order groups, the window-type list, the link index and the
// program-wide order list (target: under 1 s of CPU on one core), and the
// memory an order and an instrument hold (target: 700 bytes a record,
// everything it brings along included: its link values, its group's and
// lists' entries and its links' index entries), with the heap blocks an
// instrument takes.
#include <benchmark/benchmark.h>

#include "core/model/item_group.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "core/wire/packet.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <new>
#include <memory>
#include <vector>

namespace {

// Heap blocks made while counting is on: only around the instruments' build,
// so that the timed figures carry no counting.
long allocations = 0;
bool counting = false;

constexpr int kInstruments = 1000;
constexpr int kMaxOrders = 100000;
constexpr uint32_t kInstrumentsGID = 201;
constexpr uint32_t kFirstOrderGID = 1000;

// A connected server that takes every request and answers none.
struct Quiet : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData&) override {}
};

// The body of one create update of a limit order.
std::vector<uint8_t> LimitOrderFrame(uint32_t gid, uint32_t id, uint32_t user, uint32_t account)
{
    TData frame{};
    TPacket p(&frame);
    p << char(4) << gid << id << uint32_t(id) << char(1) << uint16_t(53);
    p << id << std::string_view("L" + std::to_string(id)) << user << std::string_view("");
    p << account << char(id % 2) << 100.0 + id % 50 << uint32_t(10) << uint32_t(10) << int32_t(1)
      << int32_t(0x0A000000) << int32_t(0x07EA0C0E) << int32_t(0) << int32_t(0);
    p << 0.0 << 1000.0 << 1000.0 << int32_t(0) << char(0) << 0.0 << char(0) << char(4);
    p << uint32_t(0) << uint32_t(10) << uint32_t(0) << int32_t(0) << int32_t(0);
    p << char(0) << char(0) << 0.0 << 0.0 << 0.0 << 0.0 << char(0);
    return std::vector<uint8_t>(frame.Body, frame.Body + frame.Length);
}

struct World {
    World()
    {
        SetConnectionLink(&quiet);
        Session().IsLoggedOn = true;
        RegisterItemClass<TCurInstr>();
        RegisterOrderClasses();
        for (int type : {48, 53})
            TItemReg::FindProto(type)->SetupOptions();
        uint32_t x = 12345;
        for (int i = 0; i < kMaxOrders; ++i) {
            x = x * 1103515245u + 12345u;
            const uint32_t gid = kFirstOrderGID + uint32_t(i % kInstruments);
            frames.push_back(LimitOrderFrame(gid, uint32_t(i + 1), 1 + (x >> 8) % 300, 1 + (x >> 16) % 5000));
        }
    }
    // The instruments with their order groups, as after their own refresh.
    void Build()
    {
        instruments = new TItemGroup(kInstrumentsGID, 4, nullptr);
        for (int i = 0; i < kInstruments; ++i) {
            TItem* instrument = TItemReg::NewItem(48, uint32_t(i + 1), instruments);
            instruments->Add(instrument);
            auto* orders = new TItemGroup(kFirstOrderGID + uint32_t(i), 15, instrument);
            instrument->AddChildGroup(orders);
            static_cast<TInstrument*>(instrument)->OrderGroup = orders;
        }
    }
    void TearDown() { delete instruments; }

    Quiet quiet;
    std::vector<std::vector<uint8_t>> frames;
    TItemGroup* instruments = nullptr;
};

// Built once: the record classes register once a run.
World& TheWorld()
{
    static World world;
    return world;
}

// The heap's bytes in use, its separately mapped large blocks included.
size_t HeapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// The memory a record holds: the bytes in use after the records are made,
// less those before, over their number.
void BM_OrderMemory(benchmark::State& state)
{
    World& world = TheWorld();
    const auto count = size_t(state.range(0));
    auto frame = std::make_unique<TData>();
    for (auto _ : state) {
        malloc_trim(0);
        const size_t empty = HeapInUse();
        allocations = 0;
        counting = true;
        world.Build();
        counting = false;
        const size_t before = HeapInUse();
        const long blocks = allocations;
        for (size_t i = 0; i < count; ++i) {
            const auto& body = world.frames[i];
            std::memcpy(frame->Body, body.data(), body.size());
            frame->Length = uint16_t(body.size());
            TIncomingLetter(frame.get()).Dispatch();
        }
        const size_t after = HeapInUse();
        if (OrderList().size() != count)
            state.SkipWithError("orders missing from the order list");
        // The instruments' figure includes their order groups.
        state.counters["bytes_per_instrument"] = double(before - empty) / kInstruments;
        state.counters["heap_blocks_per_instrument"] = double(blocks) / kInstruments;
        state.counters["bytes_per_order"] = double(after - before) / double(count);
        world.TearDown();
    }
}
BENCHMARK(BM_OrderMemory)->Arg(kMaxOrders)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FirstFullUpdateOfOrders(benchmark::State& state)
{
    World& world = TheWorld();
    const auto count = size_t(state.range(0));
    auto frame = std::make_unique<TData>();
    for (auto _ : state) {
        state.PauseTiming();
        world.Build();
        state.ResumeTiming();
        for (size_t i = 0; i < count; ++i) {
            const auto& body = world.frames[i];
            std::memcpy(frame->Body, body.data(), body.size());
            frame->Length = uint16_t(body.size());
            TIncomingLetter(frame.get()).Dispatch();
        }
        state.PauseTiming();
        if (OrderList().size() != count)
            state.SkipWithError("orders missing from the order list");
        world.TearDown();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(count));
}
BENCHMARK(BM_FirstFullUpdateOfOrders)
    ->Arg(kMaxOrders)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1);

} // namespace

// Counts heap blocks: what an instrument costs is its bytes and its blocks.
void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
