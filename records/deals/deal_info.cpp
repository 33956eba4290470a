/*
 * Walks the deal list for a report that pairs concluded sells with their buys, and hands deal data
 * to the deal summaries and the trade accounts through two adapter objects. NextDealInfo needs the
 * cursor's Sector and Kind set beforehand and keeps its place in Index between calls.
 * InstallDealSources registers the adapters, so it has to run before either reader can reach the
 * records through them.
 */
#include "records/deals/deal_info.h"

#include "core/model/wnd_info.h"
#include "records/accounts/acc_hosts.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/orders/deal_summary.h"
#include "records/orders/order_columns.h"

namespace {

std::string ColumnText(TItem* item, int columnId)
{
    const TColumnRef column = item ? item->FindCol(columnId) : TColumnRef();
    return column ? column->Contents() : std::string();
}

// An index outside the list gives null, so a caller may probe the row before the first or after
// the last.
TDeal* DealAt(const TWndInfo& list, int index)
{
    return index >= 0 && index < list.Count() ? dynamic_cast<TDeal*>(list.Item(index)) : nullptr;
}

class TDealRecordSource : public TDealSource {
public:
    bool Facts(TItem& item, TDealFacts& facts) override
    {
        auto* deal = dynamic_cast<TDeal*>(&item);
        if (!deal)
            return false;
        // The reset leaves the counterparty, pay date and settlement text at their defaults for a
        // deal that is not a TDirDeal.
        facts = {};
        facts.FirmID = deal->FirmID();
        facts.TrdAcc = deal->TrdAcc();
        facts.Kind = deal->IsDirect() ? 1 : 0;
        facts.State = int8_t(deal->State);
        facts.Serial = deal->Serial;
        facts.Direction = uint8_t(deal->Direction);
        facts.Quantity = int32_t(deal->Quantity);
        facts.Price = deal->FPrice;
        facts.Volume = deal->CalcVolume();
        facts.Text = deal->NumberText;
        if (auto* dir = dynamic_cast<TDirDeal*>(deal)) {
            facts.Counterparty = dir->PartFirmName;
            facts.PayDate = dir->SettlDate;
            facts.DirText = dir->SettlementsText();
        }
        return true;
    }
};

// The deal list as the trade accounts walk it.
class TDealListForAccounts : public TTrdAccDeals {
public:
    int DealCount() override { return int(DealList().size()); }
    uint32_t DealAccount(int index) override { return DealList().at(size_t(index))->TrdAccID; }
    void PublishDeal(int index, const std::string& accountName) override
    {
        DealList().at(size_t(index))->PublishDLL(accountName);
    }
    bool HasDoneDeal(uint32_t accountId) override
    {
        for (TDeal* deal : DealList())
            if (deal->State == 0 && deal->TrdAccID == accountId)
                return true;
        return false;
    }
};

} // namespace

bool NextDealInfo(TDealInfo& cursor)
{
    const TWndInfo* list = TWndInfo::Get(14, false);
    if (!cursor.Sector || !list)
        return false;
    // Stepping before the test keeps the last row from coming back; a fresh cursor at -1 starts at
    // row 0. When no row is left, the row fields still hold the previous row.
    for (++cursor.Index; cursor.Index < list->Count(); ++cursor.Index) {
        TDeal* deal = DealAt(*list, cursor.Index);
        if (!deal || (deal->ObjType() != TDeal::kObjType && deal->ObjType() != TDirDeal::kObjType))
            continue;
        TInstrument* instrument = deal->Instr();
        if (deal->State != 0 || deal->Direction != 1 || deal->IsDirect() != (cursor.Kind != 0) ||
            !instrument || instrument->Sector() != cursor.Sector)
            continue;
        // The other side has the same serial and is sought next to the deal first, which spares
        // the wider search. For a sell with serial 812 in row 5, a row 4 with serial 811 fails and
        // a row 6 with 812 is taken; if both fail, FindCounterDeal decides.
        TDeal* other = DealAt(*list, cursor.Index - 1);
        if (!other || other->Serial != deal->Serial) {
            other = DealAt(*list, cursor.Index + 1);
            if (!other || other->Serial != deal->Serial)
                other = deal->FindCounterDeal();
        }
        if (!other)
            continue;
        cursor.Current = deal;
        cursor.Serial = deal->Serial;
        cursor.Price = deal->FPrice;
        cursor.Quantity = deal->Quantity;
        cursor.Volume = deal->CalcVolume();
        cursor.ExtCode = instrument->ExtCode;
        cursor.InstrName = instrument->NameText();
        // The deal under the cursor passed the sell test above, so its account and firm fill the
        // sell side and the other deal's fill the buy side.
        cursor.SellAccount = LinkedText(7, deal->TrdAccID, 2);
        cursor.SellFirm = ColumnText(deal->Firm(), 2);
        cursor.BuyAccount = LinkedText(7, other->TrdAccID, 2);
        cursor.BuyFirm = ColumnText(other->Firm(), 2);
        return true;
    }
    return false;
}

void InstallDealSources()
{
    // Static objects, because the registered pointers are used after this function returns.
    static TDealRecordSource source;
    SetDealSource(&source);
    static TDealListForAccounts accounts;
    SetTrdAccDeals(&accounts);
}
