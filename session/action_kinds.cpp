/*
 * Completes answered requests on records and routes their result codes. Answer() first lets the
 * derived kind report the code through LibraryStatus(), then runs the common part in TAction1,
 * refreshes a market where needed and notifies the session observers. Item and Group are plain
 * pointers the action doesn't own, so ItemDeleted() and GroupDeleted() clear them, and the steps
 * that use them test for null.
 */
#include "session/action.h"

#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "session/action_record_fields.h"
#include "session/letter_host.h"
#include "session/session_observer.h"
#include "core/wire/packet.h"

// ---- actions on records -----------------------------------------------------------

TCMDAction::TCMDAction(uint8_t operCode, TItem* item, TItemGroup* group)
    : TAction1(operCode), Item(item), Group(group), WndType(item ? item->WndType() : 0)
{
}

void TCMDAction::Write(TPacket& packet)
{
    if (!Group) // the builders refuse a record without a group before writing
        throw Exception("No group in TCMDAction::Write()");
    // The group is tested before the header goes in, so a raise leaves the packet untouched.
    TAction1::Write(packet);
    packet << Group->GID();
}

// Works from the type copied at construction, so the result stays the same after ItemDeleted() has
// cleared Item.
bool TCMDAction::IsSpecial() { return WndType == 14 || WndType == 15 || WndType == 22; }

int TCMDAction::Answer()
{
    if (CurUserDll())
        LibraryStatus(GetCode());
    const int result = TAction1::Answer();
    if (Group && WndType == 15 && Group->Owner())
        if (TItem* market = ActionRecordFields().InstrumentMarket(Group->Owner()))
            market->RefreshChildren();
    SessionObservers().Notify(&TSessionObserver::CommandAnswered);
    return result;
}

void TCMDAction::ItemDeleted(TItem* item)
{
    if (Item == item)
        Item = nullptr;
}

void TCMDAction::GroupDeleted(TItemGroup* group)
{
    if (Group == group)
        Group = nullptr;
}

void TCrtAction::Refused()
{
    if (Item)
        Item->CreateRefused();
}

void TOrdCrtAction::LibraryStatus(int16_t code)
{
    TradeApiStatus().putOrderStatus(Key, code);
    if (!Item)
        return;
    // An order made from a transit order reports twice: with transit ID 7, the code goes out under
    // Key and then under the number of record 7.
    const uint32_t transitId = ActionRecordFields().OrderTransitID(Item);
    if (transitId == 0)
        return;
    if (TItemGroup* transits = TItemGroup::Find(10))
        if (TItem* transit = transits->FindItem(transitId))
            TradeApiStatus().putTransitConfirmStatus(ActionRecordFields().TransitNumber(transit), code);
}

void TRepoOrdCrtAction::LibraryStatus(int16_t code) { TradeApiStatus().putOrderStatus(Key, code); }
void TTransitCrtAction::LibraryStatus(int16_t code) { TradeApiStatus().putTransitStatus(Key, code); }
void TOrdChgAction::LibraryStatus(int16_t code) { TradeApiStatus().putDelOrderStatus(Key, code); }

void TRepoInfoChgAction::LibraryStatus(int16_t code)
{
    TradeApiStatus().putRepoConfirmStatus(Key, code);
}

void TDealChgAction::LibraryStatus(int16_t code)
{
    // The key is read from the record itself, so nothing is reported once the deal is gone.
    if (Item)
        TradeApiStatus().putDealConfirmStatus(ActionRecordFields().DealNumber(Item), code);
}

