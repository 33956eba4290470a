/*
 * Produces the bytes of create and change requests for records filled with predictable values, so
 * that tests can compare them. GoldenWorld must run first, since it registers the record classes
 * and sets up the option lists that the rest relies on. FillFields then walks a record's options
 * and feeds each one a small letter through the option's own reading code, as if an update had
 * arrived. CreateBytes and ChangeBytes write the filled records through TRequest and return what
 * was written.
 */
#include "golden_world.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/options/short_text_option.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "records/record_classes.h"
#include "records/record_hosts.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// What main() builds before the option lists, in its order: the records'
// hosts.  The record classes declare what their requests carry: no dialog
// takes part.
struct TProgramRecords {
    // The order matters: the classes are registered first, the hosts are created next, and the
    // option lists are set up last, over both.
    TProgramRecords()
    {
        RegisterRecordClasses();
        Hosts = std::make_unique<TRecordHosts>();
        TItemReg::SetupAllOptions();
    }
    std::unique_ptr<TRecordHosts> Hosts;
};

// An incoming letter whose every mask bit is set, over what `write` wrote.
template <class W>
void ReadOne(TOption& option, TItem& record, W write)
{
    TLetter out;
    for (int i = 0; i < TMask::Fields; ++i)
        out.Mask().Set(0);
    // Setting the bits moved the mask's position to its end; without going back to the start, the
    // writer would not begin at the first field.
    out.Mask().SetPos(0);
    write(out);
    auto frame = FrameOf(Written(out));
    TLetter in(frame.get());
    for (int i = 0; i < TMask::Fields; ++i)
        in.Mask().Set(0);
    in.Mask().SetPos(0);
    option.ReadFrom(in, &record, 0xFFFFFFFFu);
}

// A dynamic_cast also accepts classes derived from K, so the order of the tests in FillOne decides
// which value a derived option kind gets.
template <class K>
bool Is(TOption* option)
{
    return dynamic_cast<K*>(option) != nullptr;
}

void FillOne(TOption* o, TItem& r, int seed, int pos)
{
    // With seed 1 and position 3, v is 13 and flip is 0. Neighbouring positions differ in both, so
    // swapped fields show up in the bytes.
    const int v = pos + 10 * seed;
    const uint8_t flip = uint8_t((pos + seed) % 2);
    // The group numbers build groups and the rights need their owner: no
    // request of the program carries them from a field of its own.
    if (o->Kind() == 1 || Is<TRtOption>(o) || Is<TNoOption>(o))
        return;
    if (Is<TBoolOption>(o) || Is<TRadioOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteChar(flip); });
    if (Is<TCharOption>(o) || Is<TCharIntOption>(o) || Is<TUCHAROption>(o) || Is<TStatusOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteChar(uint8_t(v)); });
    if (Is<TShortOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteShort(int16_t(v * 100)); });
    // Hours lie above bit 16 and minutes above bit 8, with seconds left at 0. For v = 13 that is
    // 13:31, since 91 % 60 = 31.
    if (Is<TTimeOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong((v % 24) << 16 | (v * 7 % 60) << 8); });
    // For v = 13 this gives month 2, day 14. The day never passes 28, so it exists in every month.
    if (Is<TDateOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong(2026 << 16 | (v % 12 + 1) << 8 | (v % 28 + 1)); });
    if (Is<TIDOption>(o) || Is<TIntOption>(o) || Is<TUINTOption>(o) || Is<TLongStatusOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong(v * 1000 + 7); });
    if (Is<TFix2Option>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteFix2(v + 0.25); });
    if (Is<TFix4Option>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteFix4(v + 0.5); });
    // The text is cut to what the option can hold: "S13" becomes "S1" when MaxLen is 2.
    if (auto* s = dynamic_cast<TStrOption*>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteStr(("S" + std::to_string(v)).substr(0, s->MaxLen())); });
    if (auto* s = dynamic_cast<TShortStrOption*>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteStr(("S" + std::to_string(v)).substr(0, s->MaxLen())); });
    if (Is<TMemoOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteStr("M" + std::to_string(v)); });
    if (Is<TVPOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteVP(v + 0.5, v * 10); });
    if (Is<TMultiCharOption>(o)) {
        const uint8_t other = uint8_t(1 - flip);
        const uint8_t bytes[8] = {flip, flip, other, uint8_t(v), flip, other, flip, other};
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteMultiChar(bytes); });
    }
    // A kind without a value fails the test instead of leaving its field unfilled and unnoticed.
    ADD_FAILURE() << "no value for the option kind " << typeid(*o).name() << " at " << pos;
}

} // namespace

// The static makes repeated calls harmless, and the object is never deleted, so the hosts stay
// alive until the process ends.
void GoldenWorld() { static TProgramRecords* records = new TProgramRecords; (void)records; }

// An empty pick selects every option. The index passed to it is also the position the value is
// made from.
void FillFields(TItem& record, int seed, const std::function<bool(int)>& pick)
{
    TOpList* list = record.OpList();
    for (int i = 0; i < list->Count(); ++i)
        if (!pick || pick(i))
            FillOne(list->Option(i), record, seed, i);
}

Bytes CreateBytes(TItem& record)
{
    TRequest out;
    out.WriteCrtFields(&record);
    return Written(out);
}

Bytes ChangeBytes(TItem& original, TItem& changed)
{
    TRequest out;
    // WriteChgFields reports that there is nothing to send by throwing, which becomes an empty
    // result here; whatever was already written to the request is dropped.
    try {
        out.WriteChgFields(&original, &changed);
    } catch (const Exception&) {
        return {};
    }
    return Written(out);
}
