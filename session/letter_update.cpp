// Incoming letters that keep the record groups current: object updates,
// refresh answers, error replies to refreshes and super-update answers.
#include "session/incoming_letter.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/log/debug_log.h"
#include "core/options/op_list.h"
#include "session/letter_trace.h"
#include "session/request.h"
#include "core/model/session_values.h"

#include <memory>

namespace {
std::string N(uint32_t n) { return std::to_string(n); }
} // namespace

TItemGroup* TIncomingLetter::RefreshGroup(const char* where)
{
    uint32_t gid, number;
    Packet() >> gid;
    TItemGroup* group = TItemGroup::Find(gid);
    if (!group)
        throw Exception(where);
    Packet() >> number;
    // An answer to a refresh that has ended meanwhile.
    return group->IsCurrentRefresh(number) ? group : nullptr;
}

void TIncomingLetter::ProcInUpdate()
{
    // The trace is asked once: this runs for every record of a load.
    const bool trace = LetterTraceOn();
    if (trace)
        LetterTrace("TLetter::ProcInUpdate() - ");
    uint32_t gid, id, ts;
    Packet() >> gid;
    TItemGroup* group = TItemGroup::Find(gid);
    if (!group)
        throw Exception("Wrong GrpID in ProcInUpdate()");
    uint8_t updateCode;
    Packet() >> id >> ts >> updateCode;
    switch (updateCode) {
    case 1: { // ucCreate: the fields carried by create updates, no mask
        uint16_t objType;
        Packet() >> objType;
        // The record's fields take a while to read: its list's index
        // entries come from memory meanwhile.
        group->WndInfo()->Expect(id, gid);
        std::unique_ptr<TItem> item(TItemReg::NewItem(objType, id, group));
        if (!item) {
            if (trace)
                LetterTraceOf("object type ", objType, " is unknown!\n");
            return;
        }
        item->SetTS(ts);
        Mask().Clear();
        Mask().SetPos(0);
        item->Mask(Mask(), ofCrtUpd);
        Mask().SetPos(0);
        item->SetGroup(group);
        item->ReadFrom(*this, ofCrtUpd);
        // A refused record is destroyed, so a repeated create never yields
        // two records with one ID.
        if (group->Add(item.get()) == -1) {
            if (trace)
                LetterTraceOf("object ", id, " TS (", ts, ") hasn't been created (ucCreate)\n");
            return;
        }
        TItem* added = item.release(); // the group owns it now
        added->Received();
        if (trace)
            LetterTraceOf("object ", id, " TS (", ts, ") created (ucCreate)\n");
        return;
    }
    case 3: // ucDelete
        group->Remove(id, true);
        if (trace)
            LetterTraceOf("object ", id, " deleted (ucDelete)\n");
        return;
    case 0:   // ucNone: only the stamp
    case 2: { // ucChange: a mask, then the fields it names
        TItem* item = group->FindItem(id);
        if (!item)
            throw Exception("Wrong ObjID in ProcInUpdate()");
        if (updateCode == 2) {
            Mask().SetPos(0);
            Packet() >> Mask();
            item->SetTS(ts);
            item->ReadFrom(*this, ofChgUpd);
            if (trace)
                LetterTraceOf("object ", id, " TS (", ts, ") changed (ucChange)\n");
        } else {
            item->SetTS(ts);
            if (trace)
                LetterTraceOf("object ", id, " TS (", ts, ") changed (ucNone)\n");
        }
        return;
    }
    }
    throw Exception("Wrong UpdateCode in ProcInUpdate()");
}

// One changed object of a refresh; each answer asks for the next.  The
// trace is asked once: this runs for every record of a load.
void TIncomingLetter::ProcInRefresh()
{
    const bool trace = LetterTraceOn();
    if (trace)
        LetterTrace("TLetter::ProcInRefresh() - ");
    if (!Session().IsLoggedOn) {
        if (trace)
            LetterTrace("not logged\n");
        return;
    }
    TItemGroup* group = RefreshGroup("Wrong GrpID in ProcInRefresh()");
    if (!group)
        return;
    const uint32_t gid = group->GID();
    uint32_t id, ts;
    Packet() >> id >> ts;
    group->SetLastTS(ts);
    if (trace)
        LetterTraceOf("group ", gid, " TS (", ts, ") changed\n");
    if (DebugOn(128))
        DebugWrite(" - TItemGroup(" + N(gid) + "): Item " + N(id) + " needs to be updated");
    TItem* item = group->FindItem(id);
    const bool same = item && item->GetTS() == ts;
    if (trace) {
        if (same)
            LetterTrace("Item TS is same\n");
        else
            LetterTraceOf("Update letter (GID ", gid, ", ID ", id, ")\n");
    }
    if (item) {
        if (!same)
            SendUpdateRequest(item->GID(), item->ID(), item->GetTS());
        item->ClearMark();
    } else {
        TRequest update;
        update.ProcUpdate(gid, id, 0);
    }
    if (trace)
        LetterTraceOf("LastTS letter (GID ", gid, ", TS ", ts, ")\n");
    TRequest next;
    next.ProcRefresh(group, ts);
}

void TIncomingLetter::ProcInDelete()
{
    TItemGroup* group = RefreshGroup("Wrong GrpID in ProcInDelete()");
    if (!group)
        return;
    uint32_t id, ts;
    Packet() >> id >> ts;
    TRequest next;
    next.ProcRefresh(group, ts);
    group->Remove(id, true);
    group->SetLastTS(ts);
}

void TIncomingLetter::ProcInRefreshEnd()
{
    if (TItemGroup* group = RefreshGroup("Wrong GrpID in ProcInRefresh()"))
        group->EndRefresh();
}

void TIncomingLetter::ProcInFin32()
{
    LetterTrace("TLetter::ProcInFin32() - ");
    if (!Session().IsLoggedOn) {
        LetterTrace("not logged\n");
        return;
    }
    if (TItemGroup* group = RefreshGroup("Wrong GrpID in ProcInRefresh()")) {
        uint32_t stamp;
        Packet() >> stamp;
        group->BeginFullUpdate(stamp);
    }
}

// An error reply to a group refresh ends that refresh, logged on or not.
void TIncomingLetter::ProcInError()
{
    if (FOperCode != 3)
        throw Exception("Wrong OperCode in TLetter::ProcInError()");
    uint32_t gid, number;
    uint16_t code;
    Packet() >> gid >> number >> code;
    TItemGroup* group = TItemGroup::Find(gid);
    if (group && group->IsCurrentRefresh(number))
        group->EndRefresh();
}

void TIncomingLetter::ProcInSuperUpdate()
{
    uint32_t updateNumber;
    uint16_t n;
    Packet() >> updateNumber >> n;
    Session().LastUpdateNumber = updateNumber;
    for (uint16_t i = 0; i < n; ++i) {
        if (Packet().Rest() <= 0)
            throw Exception("Not enough GIDs in TLetter::ProcInSuperUpdate()");
        if (Packet().NextTag() != TagLong)
            throw Exception("Bad UInt (GID) in TLetter::ProcInSuperUpdate()");
        uint32_t gid;
        Packet() >> gid;
        if (TItemGroup* group = TItemGroup::Find(gid))
            group->Refresh();
    }
    if (n > 0) {
        TRequest again; // asks until the server names no group
        again.ProcSuperUpdate();
    } else {
        Session().SuperUpdatePending = false;
        // Nothing changed: a first full update with nothing left to refresh
        // is over (after a reconnect the groups are all there already).
        TItemGroup::EndFirstUpdateIfIdle();
    }
}
