// Feeds sequences of received update letters (object updates: create, change,
// stamp only and delete; refresh answers, refresh ends, full-update starts,
// refresh error replies and super-update answers) through the letter dispatch
// into a few groups of two record classes of the target's own.  After every
// letter each group must still hold its records once, under their own IDs,
// and when the groups are gone no record may be left alive.
//
// Input: letters one after another, each a selector byte (which operation),
// a length byte, then that many bytes that follow the operation code.  A
// refresh answer naming refresh number 0 gets its group's running number.
#include "core/model/item.h"
#include "session/incoming_letter.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/option_kinds.h"
#include "core/options/op_list.h"
#include "platform/exception.h"
#include "session/action.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

int alive = 0;

// The child records (object type 241, window type 16): a code and a name.
class TFuzzChild : public TItem {
public:
    explicit TFuzzChild(TOpList* list) : TItem(list) {}
    TFuzzChild(uint32_t id, TItemGroup* group) : TItem(id, group), FCounted(true) { ++alive; }
    ~TFuzzChild() override { alive -= FCounted; }
    int16_t ObjType() override { return 241; }
    uint8_t WndType() override { return 16; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TCharOption(&TFuzzChild::Code, 0x0F, kKept));
        AddOption(new TStrOption(&TFuzzChild::Name, 0x0F, kKept, 12));
    }

    uint8_t Code = 0;
    std::string Name;

private:
    bool FCounted = false;
};

// The parent records (object type 240, window type 15): one field of every
// kind a letter moves, and the number of a group of children it owns.
class TFuzzRecord : public TItem {
public:
    explicit TFuzzRecord(TOpList* list) : TItem(list) {}
    TFuzzRecord(uint32_t id, TItemGroup* group) : TItem(id, group), FCounted(true) { ++alive; }
    ~TFuzzRecord() override { alive -= FCounted; }
    int16_t ObjType() override { return 240; }
    uint8_t WndType() override { return 15; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TCharOption(&TFuzzRecord::Code, 0x0F, kKept));
        AddOption(new TShortOption(&TFuzzRecord::Short, 0x0F, kKept));
        AddOption(new TIntOption(&TFuzzRecord::Long, 0x0F, kKept));
        AddOption(new TUINTOption(&TFuzzRecord::Unsigned, 0x0F, kKept));
        AddOption(new TFix2Option(&TFuzzRecord::Amount, 0x0F, kKept));
        AddOption(new TFix4Option(&TFuzzRecord::Price4, 0x0F, kKept));
        AddOption(new TStrOption(&TFuzzRecord::Name, 0x0F, kKept, 20));
        AddOption(new TVPOption(&TFuzzRecord::Quote, 0x0F, kKept));
        AddOption(new TMultiCharOption(&TFuzzRecord::Bytes, 0x0F, 0));
        AddOption(new TRadioOption(&TFuzzRecord::Choice, 0x0F, kKept));
        AddOption(new TGIDOption(&TFuzzRecord::ChildGID, 0x0F, 16, &TFuzzRecord::Children));
    }

    uint8_t Code = 0;
    int16_t Short = 0;
    int32_t Long = 0;
    uint32_t Unsigned = 0;
    TFix2 Amount;
    TFix4 Price4;
    std::string Name;
    TVP Quote;
    uint8_t Bytes[8] = {};
    int8_t Choice = 0;
    uint32_t ChildGID = 0;
    TItemGroup* Children = nullptr;

private:
    bool FCounted = false;
};

void registerOnce()
{
    static bool done = false;
    if (done)
        return;
    RegisterItemClass<TFuzzRecord>();
    RegisterItemClass<TFuzzChild>();
    TItemReg::SetupAllOptions();
    done = true;
}

// Each group holds its records once, under their own IDs and its own number.
void checkGroups()
{
    for (TItemGroup* group : TItemGroup::Groups()) {
        std::set<uint32_t> ids;
        for (int i = 0; i < group->GetCount(); ++i) {
            TItem* item = group->Item(i);
            check(item->Group() == group && item->GID() == group->GID());
            check(ids.insert(item->ID()).second);
            check(group->FindItem(item->ID()) == item);
        }
    }
}

// Refresh numbers count up over the whole run, so an input cannot know them:
// a refresh answer whose number is the long 0 answers the named group's
// running refresh.
void currentRefresh(TData& frame)
{
    if (frame.Length < 12 || frame.Body[2] != 0 || frame.Body[7] != 0)
        return;
    uint32_t gid, number;
    std::memcpy(&gid, frame.Body + 3, 4);
    std::memcpy(&number, frame.Body + 8, 4);
    if (TItemGroup* group = TItemGroup::Find(gid); group && number == 0) {
        number = group->RefreshNumber();
        std::memcpy(frame.Body + 8, &number, 4);
    }
}

// The update letters; the logon, file and message letters are left out, as
// they reach the user, the disk and the connection rather than the groups.
constexpr uint8_t kOperations[] = {4, 4, 4, 4, 5, 6, 7, 8, 0x83, 22};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    registerOnce();
    Session().IsLoggedOn = true;
    new TItemGroup(0x30, 15, nullptr);
    new TItemGroup(0x31, 15, nullptr);
    new TItemGroup(0x40, 16, nullptr);

    static TData* frame = new TData;
    size_t i = 0;
    while (i + 2 <= size) {
        const uint8_t operation = kOperations[data[i] % sizeof kOperations];
        const size_t n = std::min<size_t>({size_t(data[i + 1]), size - i - 2, size_t(TData::BodySize - 2)});
        i += 2;
        frame->Body[0] = 0x01; // the operation code travels as a char
        frame->Body[1] = char(operation);
        std::memcpy(frame->Body + 2, data + i, n);
        frame->Length = uint16_t(n + 2);
        i += n;
        if (operation != 4 && operation != 22)
            currentRefresh(*frame);
        try {
            TIncomingLetter(frame).Dispatch();
        } catch (const Exception&) {
        }
        checkGroups();
    }

    // The groups made here own their records, and a record the groups it
    // owns: deleting the groups without an owner leaves nothing behind.
    for (;;) {
        const auto& groups = TItemGroup::Groups();
        auto top = std::find_if(groups.begin(), groups.end(),
                                [](TItemGroup* g) { return g->Owner() == nullptr; });
        if (top == groups.end())
            break;
        delete *top;
    }
    check(TItemGroup::Groups().empty() && alive == 0);
    MakeActList().Clear();
    TItemGroup::ResetUpdates();
    Session().LastUpdateNumber = 0;
    Session().SuperUpdatePending = false;
    return 0;
}
