#include "core/options/op_list.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "core/options/option_kinds.h"
#include "core/log/debug_log.h"
#include "core/log/syslog.h"
#include "core/wire/letter.h"

#include <algorithm>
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
    // An empty entry is read always: it raises as Option() does.
    if (std::holds_alternative<std::monostate>(FReadSteps.back()) && (!option || option->ReadsWithBitClear())
        && added < TMask::Fields)
        FAlwaysRead[added / 64] |= uint64_t(1) << (added % 64);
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

void TOpList::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    const int count = Count();
    int i = 0;
    try {
        if (letter.Mask().GetPos() == 0 && count <= TMask::Fields)
            i = ReadSetBits(letter, *item, flag, i);
        for (; i < count; ++i)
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

int TOpList::ReadSetBits(TLetter& letter, TItem& item, uint32_t flag, int& i)
{
    const int count = Count();
    TMask& mask = letter.Mask();
    TPacket::TRun run(letter.Packet());
    // Held apart from the list: the stores into the record could otherwise
    // be taken to reach the vector's own pointer.
    const TOption::TPlainRead* const steps = FReadSteps.data();
    const int words = count > 64 ? 2 : 1;
    for (int w = 0; w < words; ++w) {
        // Bits past the last option are left alone.
        const int listed = std::clamp(count - 64 * w, 0, 64);
        const uint64_t inList = listed == 64 ? ~uint64_t(0) : (uint64_t(1) << listed) - 1;
        for (uint64_t bits = (mask.Word(w) | FAlwaysRead[w]) & inList; bits != 0; bits &= bits - 1) {
            const int j = 64 * w + std::countr_zero(bits);
            const bool taken = std::visit(
                [&](auto field) {
                    using T = decltype(field);
                    if constexpr (std::is_same_v<T, std::monostate>)
                        return false;
                    else if constexpr (std::is_same_v<T, TOption::TPlaceholderRead>)
                        return run.Take(TNoOption::Placeholder);
                    else
                        return TakePlain(run, item.*field);
                },
                steps[j]);
            if (taken) [[likely]]
                continue;
            run.End();
            mask.SetPos(j);
            if (!std::holds_alternative<std::monostate>(steps[j]))
                return j;
            i = j;
            Entry(FItems[size_t(j)]).ReadFrom(letter, &item, flag);
            if (mask.GetPos() != j + 1)
                return j + 1;
            run.Resume();
        }
    }
    run.End();
    mask.SetPos(count);
    return count;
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
