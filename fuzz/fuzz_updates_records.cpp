// Feeds arbitrary update letters (create, change and delete of every
// registered record class) through the letter dispatch into the groups of a
// logged-on session: the standard groups, and an instrument with its order
// groups.  The input is a run of frames, each a little-endian length word
// and its body; the session is rebuilt for every input, so nothing outlives
// it.
#include "core/model/item.h"
#include "session/incoming_letter.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "records/board_sources.h"
#include "records/instrument/instrument.h"
#include "records/record_classes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

constexpr uint32_t kInstrumentsGID = 201;

void Start()
{
    static bool done = [] {
        static TRecordBoardSources sources;
        SetBoardSources(&sources);
        RegisterRecordClasses();
        TItemReg::SetupAllOptions();
        return true;
    }();
    (void)done;
    Session().IsLoggedOn = true;
    TItemGroup::ResetUpdates();
    Board().CreateGroups();
    auto* instruments = new TItemGroup(kInstrumentsGID, 4, nullptr);
    auto* instrument = static_cast<TInstrument*>(TItemReg::NewItem(48, 7, instruments));
    instruments->Add(instrument);
    const struct { uint32_t gid; int wndType; TItemGroup** field; } children[] = {
        {301, 15, &instrument->OrderGroup},
        {302, 16, &instrument->InactiveOrderGroup},
        {303, 13, &instrument->QuoteGroup},
        {304, 14, &instrument->DealGroup},
    };
    for (const auto& c : children) {
        *c.field = new TItemGroup(c.gid, c.wndType, instrument);
        instrument->AddChildGroup(*c.field);
    }
}

void Stop()
{
    Board().DeleteGroups();
    // The instruments group, and whatever a letter left without an owner.
    while (!TItemGroup::Groups().empty()) {
        TItemGroup* top = nullptr;
        for (TItemGroup* g : TItemGroup::Groups())
            if (!g->Owner()) {
                top = g;
                break;
            }
        delete (top ? top : TItemGroup::Groups().back());
    }
    Session().IsLoggedOn = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Start();
    auto frame = std::make_unique<TData>();
    size_t at = 0;
    while (at + 2 <= size) {
        size_t length = size_t(data[at]) | size_t(data[at + 1]) << 8;
        at += 2;
        length = std::min<size_t>({length, size - at, sizeof frame->Body});
        std::memset(frame.get(), 0, sizeof *frame);
        std::memcpy(frame->Body, data + at, length);
        frame->Length = uint16_t(length);
        at += length;
        try {
            TIncomingLetter(frame.get()).Dispatch();
        } catch (const Exception&) {
            // A refused letter is logged by the main window; the next goes on.
        }
    }
    Stop();
    return 0;
}
