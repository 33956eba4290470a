/*
 * Adds up and lists the deals of one instrument for summary reports. The Next functions are steps
 * of a loop: the caller sets the filter fields of a cursor whose index starts at -1, then calls
 * until the answer is false, reading the results after each true. Deal records are read only
 * through the installed source, so with the default one no deal matches. NextDealFirm picks the
 * firm and has SumFirmDeals fill the totals.
 */
#include "records/orders/deal_summary.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/values/date_time.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"

namespace {
TDealSource dealSummaryNoDeals;
THostSlot<TDealSource> dealSummaryDeals{dealSummaryNoDeals};
constexpr uint32_t kFirmsGID = 4;
constexpr int16_t kFirmType = 34, kTrdAccType = 23;
} // namespace

TDealSource* SetDealSource(TDealSource* source) { return dealSummaryDeals.Install(source); }
TDealSource& DealSource() { return dealSummaryDeals(); }

bool NextSectorInstr(TSectorInstrCursor& cursor)
{
    TWndInfo* list = TWndInfo::Get(4, false);
    if (!list)
        return false;
    while (++cursor.Index < list->Count()) {
        // An entry that is not an instrument ends the walk; an instrument of another sector is
        // passed over.
        auto* instrument = dynamic_cast<TInstrument*>(list->Item(cursor.Index));
        if (!instrument)
            return false;
        if (instrument->Sector() == cursor.Sector) {
            cursor.Instr = instrument;
            return true;
        }
    }
    return false;
}

bool SumFirmDeals(TInstrument& instrument, TFirmSumCursor& cursor)
{
    // Cleared before the early returns, so a false answer leaves zero totals and not those of the
    // previous firm.
    cursor.Qty0 = cursor.Qty1 = 0;
    cursor.Vol0 = cursor.Vol1 = 0.0;
    TItemGroup* group = instrument.DealGroup;
    if (!group || !cursor.Firm)
        return false;
    bool found = false;
    TDealFacts facts;
    for (int i = 0; i < group->GetCount(); ++i) {
        if (!DealSource().Facts(*group->Item(i), facts))
            continue;
        // A deal that is not live (rejected, cancelled) is no trade.
        if (facts.State != 0 || facts.FirmID != cursor.Firm->ID())
            continue;
        if (cursor.TrdAcc && facts.TrdAcc != cursor.TrdAcc)
            continue;
        // TradeOnly overrides Kind: with TradeOnly set and Kind 1, only deals of kind 0 pass.
        if (cursor.TradeOnly ? facts.Kind != 0 : facts.Kind != cursor.Kind)
            continue;
        found = true;
        // Directions 0, 0 and 1 with quantities 10, 5 and 7 give Qty0 15 and Qty1 7.
        if (facts.Direction == 0) {
            cursor.Qty0 += facts.Quantity;
            cursor.Vol0 += facts.Volume;
        } else {
            cursor.Qty1 += facts.Quantity;
            cursor.Vol1 += facts.Volume;
        }
    }
    return found;
}

bool NextDealFirm(TInstrument& instrument, TFirmSumCursor& cursor)
{
    TItemGroup* firms = TItemGroup::Find(kFirmsGID);
    if (!firms)
        return false;
    while (++cursor.Index < firms->GetCount()) {
        // Overwrites any firm the caller set; an account filter in the cursor still applies.
        cursor.Firm = firms->Item(cursor.Index);
        if (SumFirmDeals(instrument, cursor))
            return true;
    }
    return false;
}

bool NextFirmDeal(TInstrument& instrument, TDealCursor& cursor)
{
    TItemGroup* group = instrument.DealGroup;
    if (!group || !cursor.Firm)
        return false;
    TDealFacts facts;
    while (++cursor.Index < group->GetCount()) {
        if (!DealSource().Facts(*group->Item(cursor.Index), facts))
            continue;
        if (facts.FirmID != cursor.Firm->ID() || facts.Kind != cursor.Kind || facts.State != 0)
            continue;
        // The cursor is filled only on a match, so after a false answer it still holds the
        // previous deal.
        cursor.Serial = facts.Serial;
        cursor.Direction = facts.Direction;
        cursor.Quantity = facts.Quantity;
        cursor.Volume = facts.Volume;
        cursor.Price = facts.Price;
        cursor.TrdAccName = facts.TrdAcc && facts.TrdAcc->FindCol(2) ? facts.TrdAcc->FindCol(2)->Contents()
                                                                      : std::string();
        cursor.Text = facts.Text;
        cursor.Counterparty.clear();
        cursor.PayDate.clear();
        cursor.DirText.clear();
        if (facts.Kind != 0) {
            cursor.Counterparty = facts.Counterparty;
            cursor.PayDate = DateStr(facts.PayDate);
            cursor.DirText = facts.DirText;
        }
        return true;
    }
    return false;
}

bool HasDeal(TInstrument& instrument, TItem* item, uint8_t kind)
{
    // Checked before the group, so a wrong item raises even for an instrument without deals.
    if (item && item->ObjType() != kFirmType && item->ObjType() != kTrdAccType)
        throw Exception("Invalid AItem in TInstrument::HasDeal()");
    TItemGroup* group = instrument.DealGroup;
    if (!group)
        return false;
    TDealFacts facts;
    for (int i = 0; i < group->GetCount(); ++i) {
        if (!DealSource().Facts(*group->Item(i), facts) || facts.Kind != kind || facts.State != 0)
            continue;
        // A firm is matched by ID, an account by being the same object.
        if (!item || (item->ObjType() == kFirmType ? facts.FirmID == item->ID() : facts.TrdAcc == item))
            return true;
    }
    return false;
}
