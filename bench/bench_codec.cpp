// Writing and reading back a typical update letter: operation, group, id,
// value, code, the field mask and 12 mixed field values walked under it.
#include "platform/codepage.h"
#include "core/wire/packet.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

std::atomic<long> allocations{0};

// The 12 fields present in the letter, out of the record's 20 options.
const int presentFields[] = {0, 1, 2, 4, 5, 7, 8, 11, 12, 15, 17, 19};
constexpr int optionCount = 20;

struct Fields {
    int32_t volume = 0, quantity = 0, account = 0, time = 0;
    double price = 0, yield = 0, amount = 0;
    short state = 0, kind = 0;
    std::string code, name;
    char side = 0;
};

Fields sample()
{
    Fields f;
    f.volume = 1500;
    f.quantity = 42;
    f.account = 70012;
    f.time = 134501;
    f.price = 101.2575;
    f.yield = 7.15;
    f.amount = 1518862.5;
    f.state = 3;
    f.kind = 12;
    f.code = "RU000A0JX0J2";
    f.name = W1251("Облигация");
    f.side = 'B';
    return f;
}

void writeLetter(TData* frame, const TMask& mask, const Fields& f)
{
    frame->Length = 0;
    TPacket p(frame);
    p << char(4) << int32_t(12) << int32_t(100234) << int32_t(7) << char(2) << mask;
    p << f.volume << f.price << f.code << f.state << f.quantity << f.yield << f.side << f.name
      << f.account << f.amount << f.kind << f.time;
}

// Reads the letter the way an incoming letter does: one mask bit per option.
void readLetter(TData* frame, TMask& mask, Fields& f)
{
    TPacket p(frame);
    char operation, code;
    int32_t group, id, value;
    p >> operation >> group >> id >> value >> code >> mask;
    mask.SetPos(0);
    for (int option = 0; option < optionCount; ++option) {
        if (!mask.Get(0))
            continue;
        switch (option) {
        case 0: p >> f.volume; break;
        case 1: p >> f.price; break;
        case 2: p >> f.code; break;
        case 4: p >> f.state; break;
        case 5: p >> f.quantity; break;
        case 7: p >> f.yield; break;
        case 8: p >> f.side; break;
        case 11: p >> f.name; break;
        case 12: p >> f.account; break;
        case 15: p >> f.amount; break;
        case 17: p >> f.kind; break;
        case 19: p >> f.time; break;
        }
    }
    benchmark::DoNotOptimize(operation);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(group + id + value);
}

// Heap allocations per call, outside the timed loop.
template <class F>
double allocationsPer(F call)
{
    constexpr int calls = 1000;
    const long before = allocations.load();
    for (int i = 0; i < calls; ++i)
        call();
    return double(allocations.load() - before) / calls;
}

TMask letterMask()
{
    TMask mask;
    for (int field : presentFields) {
        mask.SetPos(field);
        mask.Set(0);
    }
    return mask;
}

void BM_WriteUpdateLetter(benchmark::State& state)
{
    auto frame = std::make_unique<TData>();
    const TMask mask = letterMask();
    const Fields f = sample();
    for (auto _ : state) {
        writeLetter(frame.get(), mask, f);
        benchmark::DoNotOptimize(frame->Body);
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = frame->Length;
    state.counters["allocs/letter"] = allocationsPer([&] { writeLetter(frame.get(), mask, f); });
}
BENCHMARK(BM_WriteUpdateLetter);

void BM_ReadUpdateLetter(benchmark::State& state)
{
    auto frame = std::make_unique<TData>();
    writeLetter(frame.get(), letterMask(), sample());
    TMask mask;
    Fields f;
    for (auto _ : state) {
        readLetter(frame.get(), mask, f);
        benchmark::DoNotOptimize(f);
        benchmark::ClobberMemory();
    }
    if (f.name != sample().name || f.amount != sample().amount)
        state.SkipWithError("letter read back wrong");
    state.counters["allocs/letter"] = allocationsPer([&] { readLetter(frame.get(), mask, f); });
}
BENCHMARK(BM_ReadUpdateLetter);

} // namespace

// Counts heap allocations so that the figures show the codec makes none.
void* operator new(std::size_t size)
{
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
