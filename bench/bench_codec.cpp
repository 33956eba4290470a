// Writing and reading back a typical update letter: operation, group, id,
// value, code, the field mask and 12 mixed field values of a record whose
// class has 22 options (the two reserved positions, then 20 fields).
#include "platform/codepage.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/wire/letter.h"
#include "core/wire/packet.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

namespace {

// Three benchmarks share one letter layout: `letterMask` marks the present options, `sample`
// supplies the values, and `writeLetter` puts head, mask and values into a frame. One benchmark
// times that writing. The other two time reading the frame back, one through a `TOpList` into a
// record and one by hand from the packet. After its timed loop each benchmark calls
// `allocationsPer`, which takes the difference of this counter around 1000 calls. The replaced
// `operator new` raises the counter and nothing lowers it.
std::atomic<long> allocations{0};

// The 12 fields present in the letter, as option positions.
const int presentFields[] = {2, 3, 4, 6, 7, 9, 10, 13, 14, 17, 19, 21};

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
    // A half is exact in binary, which matters because both reading benchmarks compare this value
    // with `!=`.
    f.amount = 1518862.5;
    f.state = 3;
    f.kind = 12;
    f.code = "RU000A0JX0J2";
    f.name = W1251("Облигация");
    f.side = 'B';
    return f;
}

// A record class of the usual shape: plain fields of every wire type and,
// among the fields this letter leaves out, kinds that read in their own way.
class TBenchRecord : public TItem {
public:
    explicit TBenchRecord(TOpList* list) : TItem(list) {}
    int16_t ObjType() override { return 240; }
    uint8_t WndType() override { return 15; }

    // The order of the `Add` calls gives each option its position, counted from 0: the two
    // `TNoOption` entries take 0 and 1, `Volume` is 2 and `Time` is 21. An option inserted in the
    // middle moves all later ones, and then `presentFields`, the order in `writeLetter` and the
    // cases in `readPacket` have to move with it.
    static void Declare(TOpList& list)
    {
        list.Add(new TNoOption);
        list.Add(new TNoOption);
        list.Add(new TIntOption(&TBenchRecord::Volume, 11, kSent));
        list.Add(new TFix4Option(&TBenchRecord::Price, 11, kSent));
        list.Add(new TStrOption(&TBenchRecord::Code, 3, kKept, 12));
        list.Add(new TIDOption(&TBenchRecord::AccID, 3, kSent));
        list.Add(new TShortOption(&TBenchRecord::State, 10, kKept));
        list.Add(new TIntOption(&TBenchRecord::Quantity, 11, kSent));
        list.Add(new TRadioOption(&TBenchRecord::Direction, 3, kSent));
        list.Add(new TFix4Option(&TBenchRecord::Yield, 11, kSent));
        list.Add(new TCharOption(&TBenchRecord::Side, 3, kSent));
        list.Add(new TDateOption(&TBenchRecord::Date, 2, kKept));
        list.Add(new TBoolOption(&TBenchRecord::Flag, 3, kSent));
        list.Add(new TStrOption(&TBenchRecord::Name, 3, kKept, 20));
        list.Add(new TUINTOption(&TBenchRecord::Account, 3, kKept));
        list.Add(new TFix4Option(&TBenchRecord::Rate, 11, kSent));
        list.Add(new TIntOption(&TBenchRecord::Lots, 11, kSent));
        list.Add(new TFix2Option(&TBenchRecord::Amount, 11, kSent));
        list.Add(new TFix2Option(&TBenchRecord::Fee, 11, kSent));
        list.Add(new TShortOption(&TBenchRecord::Kind, 10, kKept));
        list.Add(new TCharOption(&TBenchRecord::Mark, 3, kSent));
        list.Add(new TTimeOption(&TBenchRecord::Time, 11, kKept));
    }

    // `Declare` binds these members by pointer, so a member's type has to fit the option kind that
    // names it.
    int32_t Volume = 0, Quantity = 0, Lots = 0, Time = 0, Date = 0;
    uint32_t AccID = 0, Account = 0;
    TFix4 Price, Yield, Rate;
    TFix2 Amount, Fee;
    int16_t State = 0, Kind = 0;
    std::string Code, Name;
    uint8_t Side = 0, Flag = 0, Mark = 0;
    int8_t Direction = 0;
};

void writeLetter(TData* frame, const TMask& mask, const Fields& f)
{
    // The writing benchmark reuses one frame for all its letters, so the length starts again from
    // zero before the packet is set up on it.
    frame->Length = 0;
    TPacket p(frame);
    p << char(4) << int32_t(12) << int32_t(100234) << int32_t(7) << char(2) << mask;
    // The values carry no positions of their own, so they must follow in ascending option order
    // and match `presentFields` exactly. `State` (6) comes straight after `Code` (4), for
    // instance, because the mask leaves out option 5.
    p << f.volume << f.price << f.code << f.state << f.quantity << f.yield << f.side << f.name
      << f.account << f.amount << f.kind << f.time;
}

// Reads the letter as a received change update is read: the letter's head
// and mask, then the record's fields through its class's option list.
void readLetter(TData* frame, TOpList& list, TItem& record)
{
    TLetter letter(frame);
    char operation, code;
    int32_t group, id, value;
    // The reading order and types mirror the head in `writeLetter`. The mask has to be filled
    // before `ReadFrom`, which learns from the letter which options follow.
    letter.Packet() >> operation >> group >> id >> value >> code >> letter.Mask();
    list.ReadFrom(letter, &record, ofChgUpd);
    benchmark::DoNotOptimize(operation);
    benchmark::DoNotOptimize(code);
    benchmark::DoNotOptimize(group + id + value);
}

// The same letter read by hand straight off its packet, one mask test per
// option: what the packet's own readers cost without an option list.
void readPacket(TData* frame, TMask& mask, Fields& f)
{
    TPacket p(frame);
    char operation, code;
    int32_t group, id, value;
    p >> operation >> group >> id >> value >> code >> mask;
    // The same mask object serves call after call, so its position is set back to the first option
    // before the tests begin.
    mask.SetPos(0);
    for (int option = 0; option < 22; ++option) {
        // The loop relies on each `Get` moving the mask on by one position, so it must run once
        // for every option, present or not. An absent option has no bytes in the packet: at option
        // 5 nothing is read, and the next read is `state` at 6.
        if (!mask.Get(0))
            continue;
        switch (option) {
        case 2: p >> f.volume; break;
        case 3: p >> f.price; break;
        case 4: p >> f.code; break;
        case 6: p >> f.state; break;
        case 7: p >> f.quantity; break;
        case 9: p >> f.yield; break;
        case 10: p >> f.side; break;
        case 13: p >> f.name; break;
        case 14: p >> f.account; break;
        case 17: p >> f.amount; break;
        case 19: p >> f.kind; break;
        case 21: p >> f.time; break;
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
    // The cast comes before the division so that rare allocations still show: one allocation in
    // 1000 calls gives 0.001, not 0.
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
    TOpList list;
    TBenchRecord::Declare(list);
    // The record is built on the list after `Declare` has filled it, and, being declared later, is
    // destroyed before it.
    TBenchRecord record(&list);
    for (auto _ : state) {
        readLetter(frame.get(), list, record);
        benchmark::DoNotOptimize(record);
        benchmark::ClobberMemory();
    }
    const Fields f = sample();
    // Checks what the last timed read left in the record. `Time` is the last value in the letter,
    // so it also helps to show an earlier field read with the wrong width.
    if (record.Name != f.name || record.Code != f.code || double(record.Amount) != f.amount
        || record.Time != f.time || record.Side != uint8_t(f.side) || record.Kind != f.kind)
        state.SkipWithError("letter read back wrong");
    state.counters["allocs/letter"] = allocationsPer([&] { readLetter(frame.get(), list, record); });
}
BENCHMARK(BM_ReadUpdateLetter);

void BM_ReadUpdatePacket(benchmark::State& state)
{
    auto frame = std::make_unique<TData>();
    writeLetter(frame.get(), letterMask(), sample());
    TMask mask;
    // The fields start out zero or empty, so the check after the loop passes only if the values
    // really came from the packet.
    Fields f;
    for (auto _ : state) {
        readPacket(frame.get(), mask, f);
        benchmark::DoNotOptimize(f);
        benchmark::ClobberMemory();
    }
    if (f.name != sample().name || f.amount != sample().amount)
        state.SkipWithError("letter read back wrong");
    state.counters["allocs/letter"] = allocationsPer([&] { readPacket(frame.get(), mask, f); });
}
BENCHMARK(BM_ReadUpdatePacket);

} // namespace

// Counts heap allocations so that the figures show the codec makes none.
void* operator new(std::size_t size)
{
    // Relaxed order is enough because the counter guards no other data; only its total is read.
    allocations.fetch_add(1, std::memory_order_relaxed);
    // `malloc(0)` may return null, which would be taken here for a failure, while `operator new`
    // must return a valid pointer even for size zero. One byte is requested instead.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

BENCHMARK_MAIN();
