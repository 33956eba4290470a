#include "core/options/op_list.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "core/options/option_kinds.h"
#include "core/log/debug_log.h"
#include "core/log/syslog.h"
#include "core/wire/letter.h"

#include <bit>
#include <type_traits>
#include <variant>

// ---- TOption ----------------------------------------------------------------

TOption::TOption(uint32_t flags, bool bound, bool keepFlags)
    : FFlags(bound || keepFlags ? flags : flags & ofUnbound), FDeclared(flags), FBound(bound)
{
}

TOption::TOption() = default;

int TOption::Kind() const { return 0; }
bool TOption::HasValue() const { return true; }
void TOption::Clear(TItem*) {}
void TOption::CopyFrom(TItem*, TItem*) {}
void TOption::AfterCreate(TItem*) {}
const void* TOption::FieldIn(const TItem&) const { return nullptr; }

// ---- TOpList ----------------------------------------------------------------

TOpList::~TOpList() = default;

void TOpList::Add(TOption* option)
{
    FItems.emplace_back(option);
    FReadSteps.push_back(option ? option->PlainRead() : TOption::TPlainRead());
    const int added = Count() - 1;
    if (added < TMask::Fields) {
        const uint64_t bit = uint64_t(1) << (added % 64);
        FListed[added / 64] |= bit;
        // An empty entry is read always: it raises as Option() does.
        if (std::holds_alternative<std::monostate>(FReadSteps.back()) && (!option || option->ReadsWithBitClear()))
            FAlwaysRead[added / 64] |= bit;
    }
    FMaskMade.Valid = false;
}

TOption* TOpList::Option(int index) const
{
    if (index < 0 || index >= Count())
        throw Exception("List index out of bounds (" + std::to_string(index) + ")");
    if (!FItems[index])
        throw Exception("NULL Option in TOpList::Option()");
    return FItems[index].get();
}

void TOpList::RaiseEmpty() { throw Exception("NULL Option in TOpList::Option()"); }

void TOpList::Clear(TItem* item)
{
    for (const auto& option : FItems)
        Entry(option).Clear(item);
}

void TOpList::CopyFrom(TItem* item, TItem* other)
{
    if (!other) {
        Clear(item);
        return;
    }
    for (const auto& option : FItems)
        Entry(option).CopyFrom(item, other);
}

void TOpList::AfterCreate(TItem* item)
{
    for (const auto& option : FItems)
        Entry(option).AfterCreate(item);
}

namespace {

// An option's field taken off the run when it is a plain field there whole.
bool takePlain(TPacket::TRun& run, TItem& item, const TOption::TPlainRead& step)
{
    return std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, std::monostate>)
                return false;
            else if constexpr (std::is_same_v<T, TOption::TPlaceholderRead>)
                return run.Take(TNoOption::Placeholder);
            else
                return TakePlain(run, item.*field);
        },
        step);
}

} // namespace

void TOpList::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    TMask& mask = letter.Mask();
    if (mask.GetPos() != 0 || Count() > TMask::Fields) {
        ReadSteps(letter, item, flag, 0, Count());
        return;
    }
    // The options whose bits are set, and every option that reads in its
    // own way, in one walk over the mask's set bits with the packet's cursor
    // held by the walk; from an option whose value is not there whole (its
    // own read raises the fault), or past one that read other than one bit,
    // option by option.
    TPacket::TRun run(letter.Packet());
    // Held apart from the list: the stores into the record could otherwise
    // be taken to reach the vector's own pointer.
    const TOption::TPlainRead* const listed = FReadSteps.data();
    const TOption::TPlainRead* steps = listed;
    for (int w = 0;;) {
        // Bits past the last option are left alone.
        for (uint64_t bits = (mask.Word(w) | FAlwaysRead[w]) & FListed[w]; bits != 0; bits &= bits - 1) {
            const TOption::TPlainRead& step = steps[unsigned(std::countr_zero(bits))];
            if (takePlain(run, *item, step)) [[likely]]
                continue;
            const int j = int(&step - listed);
            run.End();
            mask.SetPos(j);
            if (!std::holds_alternative<std::monostate>(step)) {
                ReadSteps(letter, item, flag, j, Count());
                return;
            }
            ReadSteps(letter, item, flag, j, j + 1);
            if (mask.GetPos() != j + 1) {
                ReadSteps(letter, item, flag, j + 1, Count());
                return;
            }
            run.Resume();
        }
        // The second word only for a list past 64 options.
        if (++w == TMask::Fields / 64 || FListed[w] == 0)
            break;
        steps += 64;
    }
    run.End();
    mask.SetPos(Count());
}

void TOpList::ReadSteps(TLetter& letter, TItem* item, uint32_t flag, int from, int to)
{
    int i = from;
    try {
        for (; i < to; ++i)
            ReadStep(letter, item, flag, i);
    } catch (const Exception& e) {
        std::string text = "Error reading option " + std::to_string(i) + " in object type "
                           + std::to_string(item->ObjType()) + " (" + e.Message + ")";
        SysLog(text);
        if (DebugOn(2))
            DebugWrite(text);
        throw Exception(text);
    }
}

void TOpList::ReadStep(TLetter& letter, TItem* item, uint32_t flag, int i)
{
    // A plain field is read here as its kind's final ReadFrom reads it.
    std::visit(
        [&](auto field) {
            using T = decltype(field);
            if constexpr (std::is_same_v<T, std::monostate>)
                Entry(FItems[size_t(i)]).ReadFrom(letter, item, flag);
            else if constexpr (std::is_same_v<T, TOption::TPlaceholderRead>)
                letter.ReadChar(TNoOption::Placeholder);
            else
                ReadPlain(letter, item->*field);
        },
        FReadSteps[size_t(i)]);
}

void TOpList::WriteTo(TLetter& letter, const TItem& item, TBinding binding)
{
    for (const auto& option : FItems)
        Entry(option).WriteTo(letter, item, binding);
}

void TOpList::Mask(TMask& mask, uint32_t flags, TBinding binding)
{
    const size_t count = FItems.size();
    // Every create update asks for the same mask from the first field: it
    // is made once and copied.  Option flags do not change once declared.
    if (mask.GetPos() != 0 || count > size_t(TMask::Fields)) {
        MaskEach(mask, flags, binding);
        return;
    }
    if (!FMaskMade.Valid || FMaskMade.Flags != flags || FMaskMade.Binding != binding) {
        TMask made;
        MaskEach(made, flags, binding);
        FMaskMade = {flags, binding, true, made};
    }
    const size_t whole = count / 8;
    for (size_t i = 0; i < whole; ++i)
        mask.SetByte(int(i), FMaskMade.Mask.Byte(int(i)));
    if (const size_t rest = count % 8) {
        const auto covered = uint8_t(0xFF00 >> rest);
        mask.SetByte(int(whole), uint8_t((mask.Byte(int(whole)) & ~covered) | (FMaskMade.Mask.Byte(int(whole)) & covered)));
    }
    mask.SetPos(int32_t(count));
}

void TOpList::MaskEach(TMask& mask, uint32_t flags, TBinding binding) const
{
    for (const auto& option : FItems) {
        if (Entry(option).FlagsFor(binding) & flags)
            mask.Set(0);
        else
            mask.Reset(0);
    }
}

void TOpList::ChgMask(TMask& mask, const TItem& original, const TItem& changed)
{
    for (const auto& entry : FItems) {
        TOption& option = Entry(entry);
        if ((option.Flags() & ofChange) && option.Differs(original, changed))
            mask.Set(0);
        else
            mask.Reset(0);
    }
}

bool TOpList::Differs(const TItem& original, const TItem& changed)
{
    for (const auto& option : FItems)
        if (Entry(option).Differs(original, changed))
            return true;
    return false;
}
