// What an order does when it reads an update: its quote-book line, the
// program-wide order list and its copy in the trading API library.
#include "records/orders/order.h"
#include "records/library_text.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"
#include "session/trade_api_publisher.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace {

// A text field: the first characters of the text, zeros after them.
// The firm that the account rule of the offer orders last saw.
std::optional<uint32_t> ruleFirm;

} // namespace

TDllOrder TOrder::DllRecord(const std::string& accountName)
{
    TDllOrder rec{};
    const int16_t type = ObjType();
    // The class by its type number: every order of a load is published, and
    // a cast that walks the class tree twice per order showed in the load.
    const bool isRepo = type == TRepoOrder::kObjType || type == TDelRepoOrder::kObjType;
    const bool isDirect = type == TDirOrder::kObjType || type == TDelDirOrder::kObjType;
    auto* repo = isRepo ? static_cast<TRepoOrder*>(this) : nullptr;
    auto* direct = isDirect ? static_cast<TDirOrder*>(this) : nullptr;
    auto* limit = type == TLimOrder::kObjType ? static_cast<TLimOrder*>(this) : nullptr;
    if (TInstrument* instrument = Instr()) {
        rec.instrId = int32_t(instrument->ID());
        PutLibraryText(rec.instrName, instrument->NameText());
    }
    rec.serial = int32_t(Number);
    PutLibraryText(rec.orderNum, FNumberText.Str());
    rec.ownOrderNum = Ord;
    rec.kind = direct ? 3 : repo ? 2 : 1;
    rec.direction = uint8_t(Direction + 1);
    rec.price = FPrice;
    rec.quantity = int32_t(Quantity);
    rec.volume = VolContr;
    rec.regDate = RegDate;
    rec.regTime = RegTime;
    PutLibraryText(rec.trdAcc, accountName.empty() ? LinkedText(7, TrdAccID, 2) : accountName);
    rec.fiz = Tran; // the published record carries the transit order here
    rec.status = FStatus;
    std::string firm = "---";
    if (repo && repo->CounterpartyFirmID) {
        TItem* record = FindItem(10, repo->CounterpartyFirmID);
        firm = record ? OrderSources().FirmNick(*record) : std::string();
    }
    PutLibraryText(rec.firm, firm);
    if (repo) {
        rec.currGroup = uint8_t(repo->CurrencyGroup);
        rec.closePrice = repo->ClosePrice;
        rec.closeDate = repo->CloseDate;
        rec.collatInstrId = int32_t(repo->AutoRepoInstrID);
        rec.collatQty = int32_t(repo->ZalogCnt);
        rec.repoRate = std::trunc(repo->RepoTax.Value);
        rec.riskLevel = std::trunc(repo->RiskLevel.Value);
    }
    rec.removeDate = RemovedDate();
    rec.removeTime = RemovedTime();
    if (direct)
        rec.payDate = direct->PayDate;
    if (limit) {
        rec.marketMaker = limit->MM;
        rec.expiryDate = limit->ExpDate;
        rec.expiryTime = limit->ExpTime;
        rec.periodic = uint8_t(limit->Period);
    }
    rec.section = uint8_t(Razdel);
    if (direct)
        rec.settlement = uint8_t(direct->Settlement);
    PutLibraryText(rec.user, LinkedText(9, UserID, 3));
    return rec;
}

void TOrder::PublishDLL(const std::string& accountName)
{
    if (!CurUserDll())
        return;
    TradeApiPublisher().putOrder(DllRecord(accountName));
}

void RepublishAccountOrders(uint32_t trdAccId, const std::string& name)
{
    // A copy: a publication failure may not leave the walk on a changed list.
    const std::vector<TOrder*> orders = OrderList();
    for (TOrder* order : orders)
        if (order->TrdAccID == trdAccId)
            order->PublishDLL(name);
}

// ---- limit orders -----------------------------------------------------------------

TItem* TLimOrder::FindQuoteLine()
{
    TInstrument* instrument = Instr();
    return instrument && instrument->QuoteGroup ? instrument->QuoteGroup->FindItem(QuoteLineID) : nullptr;
}

void TLimOrder::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    PublishDLL("");
    FileInOrderList();
    TItem* line = FindQuoteLine();
    if (!line)
        return;
    TInstrument* instrument = Instr();
    if (instrument && instrument->Status == 12)
        OrderSources().QuotChange(*line, RestQuantity, 0, *this);
    else if (flag == 2)
        OrderSources().QuotChange(*line, LineQuantity, RestQuantity, *this);
    else
        OrderSources().QuotChange(*line, 0, 0, *this);
}

TLimOrder::~TLimOrder()
{
    if (TItem* line = FindQuoteLine())
        OrderSources().QuotChange(*line, 0, 0, *this);
}

// ---- direct and repo orders ----------------------------------------------------------

bool TOfferOrder::Active() { return CounterpartyFirmID == Session().CurUserFirmID; }

void TOfferOrder::ApplyAccountRule()
{
    // While the user's own record is not known no account is shown; the
    // sent account comes back when the record names the sender firm
    // (UserRecordArrived).
    const std::optional<uint32_t> firm = OrderSources().CurUserRecordFirm();
    const bool shown = KeepsEveryAccount() || (firm && *firm == SenderFirmID);
    TrdAccID = shown ? FSentTrdAccID : 0;
}

void TOfferOrder::UserRecordArrived()
{
    if (OrderSources().CurUserRecordFirm() != ruleFirm)
        ReapplyAccountRules();
}

void TOfferOrder::ReapplyAccountRules()
{
    ruleFirm = OrderSources().CurUserRecordFirm();
    const std::vector<TOrder*> orders = OrderList();
    for (TOrder* order : orders) {
        auto* offer = dynamic_cast<TOfferOrder*>(order);
        if (!offer)
            continue;
        const uint32_t before = offer->TrdAccID;
        offer->ApplyAccountRule();
        if (offer->TrdAccID != before)
            offer->PublishDLL("");
    }
}

void TOfferOrder::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    if (flag == 2)
        FSentTrdAccID = TrdAccID;
    if (OrderSources().CurUserRecordFirm() != ruleFirm)
        ReapplyAccountRules();
    ApplyAccountRule();
    FileInOrderList();
    PublishDLL("");
}

bool TRepoOrder::KeepsEveryAccount()
{
    return Session().CurUserType == 1 || Session().CurUserType == 2;
}

void TRepoOrder::ReadFrom(TLetter& letter, uint32_t flag)
{
    TOfferOrder::ReadFrom(letter, flag);
    TInstrument* instrument = Instr();
    TItem* line = instrument && instrument->QuoteGroup ? instrument->QuoteGroup->FindItem(QuoteLineID)
                                                       : nullptr;
    if (!line)
        return;
    if (flag == 2)
        OrderSources().QuotChange(*line, Quantity, RestQuantity, *this);
    else
        OrderSources().QuotChange(*line, 0, 0, *this);
}
