#include "exchange/dll_poll.h"

#include "core/columns/column.h"
#include "core/model/asked_files.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/vornalis_dll.h"
#include "records/deals/deal.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "records/orders/transit.h"
#include "records/repo/repo_info.h"
#include "trading/logic/dir_sat.h"
#include "trading/logic/extern_order.h"
#include "trading/logic/extern_repo_order.h"


#include <cstring>

namespace {

// Answers of the poll itself.
constexpr int32_t kDisabled = 1401;  // "Such orders are disabled now."
constexpr int32_t kNotFound = 2000;  // "Wrong instrument ID"
constexpr int32_t kNoDirOrder = 1712;

// A fixed text field: up to its width, without the padding zeros.
template <size_t N> std::string field(const char (&text)[N])
{
    return std::string(text, strnlen(text, N));
}

TInstrument* findInstrument(int32_t id)
{
    for (TInstrument* i : AllInstruments())
        if (i && int32_t(i->ID()) == id)
            return i;
    return nullptr;
}

// By id, or by name among the instruments that are not blocked.
TInstrument* findOrderInstrument(const TDllOrder& rec)
{
    const std::string name = field(rec.instrName);
    for (TInstrument* i : AllInstruments())
        if (i && (int32_t(i->ID()) == rec.instrId || (i->NameText() == name && !i->Blocked())))
            return i;
    return nullptr;
}

// The live direct order (not a removed one) with the serial number.
TDirOrder* findDirOrder(int32_t number)
{
    for (TOrder* order : OrderList())
        if (order && order->ObjType() == TDirOrder::kObjType && int32_t(order->Number) == number)
            return static_cast<TDirOrder*>(order);
    return nullptr;
}

bool onRepoMarket(TInstrument& instrument)
{
    TItem* market = instrument.Market();
    const TColumnRef name = market ? market->FindCol(2) : TColumnRef();
    return name && name->Contents() == "Repo";
}

TExternRequest request(const TDllOrder& rec)
{
    TExternRequest r;
    r.Direction = uint8_t(rec.direction - 1);
    r.Quantity = uint32_t(rec.quantity);
    r.Price = rec.price;
    r.Fiz = rec.fiz;
    r.Ord = rec.ownOrderNum;
    r.TrdAcc = field(rec.trdAcc);
    r.ExpDate = rec.expiryDate;
    r.ExpTime = rec.expiryTime;
    r.MarketMaker = rec.marketMaker;
    r.Razdel = rec.section;
    r.Period = rec.periodic;
    r.Firm = field(rec.firm);
    // A requested direct order carries its pay date where a limit order
    // carries its expiry date.
    r.PayDate = rec.kind == 3 ? rec.expiryDate : 0;
    r.Settlement = rec.settlement;
    return r;
}

TExternRepoRequest repoRequest(const TDllOrder& rec)
{
    TExternRepoRequest r;
    r.Direction = uint8_t(rec.direction - 1);
    r.Quantity = uint32_t(rec.quantity);
    r.RiskLevel = rec.riskLevel;
    r.SupportKoeff = rec.supportCoef;
    r.RepoTax = rec.repoRate;
    r.CollateralID = uint32_t(rec.collatInstrId);
    r.CloseDate = rec.closeDate;
    r.CurrGrp = rec.currGroup;
    r.Firm = field(rec.firm);
    r.TrdAcc = field(rec.trdAcc);
    r.Key = rec.ownOrderNum;
    r.Fiz = rec.fiz;
    r.Price = rec.price;
    return r;
}

// The first deal of the instrument with the request's serial number acts.
bool dealAction(const TDllActionRequest& rec)
{
    TDeal* deal = FindListedDeal(uint32_t(rec.instrId), uint32_t(rec.key));
    if (deal)
        deal->DoAction(rec.action);
    return deal != nullptr;
}

// The first transit order of the instrument with the request's number:
// action 1 enters its order, action 2 withdraws it.
bool transitAction(const TDllActionRequest& rec)
{
    for (TTransit* transit : TransitList())
        if (transit && int32_t(transit->InstrID) == rec.instrId && int32_t(transit->Number) == rec.key) {
            if (rec.action == 1)
                transit->PutExternOrder();
            else if (rec.action == 2)
                transit->DoCommand(1);
            return true;
        }
    return false;
}

} // namespace

bool TDllPoll::Tick()
{
    // A poll that opens a window (a box, an entry's dialog) runs that
    // window's loop, where the timer fires again: one poll at a time.  Other
    // windows hold nothing up: outside programs' requests do not wait for a
    // notice the user has not closed yet.
    if (Off || Busy)
        return !Off;
    // Writes kept from earlier ticks go first.
    Dll.RetryWrites();
    Busy = true;
    struct Release {
        bool& Flag;
        ~Release() { Flag = false; }
    } release{Busy};
    UpdateDLL();
    return !Off;
}

void TDllPoll::UpdateDLL()
{
    if (!CurUserDll()) {
        Off = true;
        return;
    }
    quoteList();
    // An answer kept for a locked table would be given twice: the request
    // still looks unanswered.
    if (!TItemGroup::InFirstUpdate() && Dll.PendingWrites() == 0)
        priceDohod();
    orders();
    repoConfirms();
    confirmations();
    satisfies();
    withdrawals();
    dealConfirms();
    transitConfirms();
    transits();
    files();
}

void TDllPoll::quoteList()
{
    if (Dll.getShortQuotListStatus() != 1)
        return;
    if (TInstrument* i = findInstrument(Dll.getInstrForList()))
        i->PutShortQuots();
}

void TDllPoll::priceDohod()
{
    // A request already answered, or one whose answer did not stick (its
    // table was locked), ends the step instead of being answered again.
    TDllPriceDohod last{};
    for (;;) {
        const TDllPriceDohod rec = Dll.getPriceDohod();
        if (rec.instrId == 0 || (rec.price != 0.0 && rec.dohod != 0.0))
            return;
        if (rec.instrId == last.instrId && rec.price == last.price && rec.dohod == last.dohod)
            return;
        last = rec;
        TInstrument* i = findInstrument(rec.instrId);
        if (!i || i->Params.Dohod == 0) {
            Dll.putPriceOrDohod(rec.instrId, -1.0);
            continue;
        }
        if (rec.dohod == 0.0)
            Dll.putPriceOrDohod(rec.instrId, i->TryDohodFromPrice(rec.price).value_or(-1.0));
        if (rec.price == 0.0)
            Dll.putPriceOrDohod(rec.instrId,
                                i->TryPriceFromDohod(rec.dohod - double(i->Bond().AccInt)).value_or(-1.0));
    }
}

void TDllPoll::orders()
{
    for (;;) {
        const TDllOrder rec = Dll.getOrder();
        // Nothing taken leaves the record zeroed; a request's own price, even
        // 0, is the order check's to answer.
        if (rec.status == 0)
            return;
        TInstrument* i = findOrderInstrument(rec);
        if (!i) {
            Dll.putOrderStatus(rec.ownOrderNum, kNotFound);
            continue;
        }
        if (onRepoMarket(*i) && rec.kind != 2) {
            Dll.putOrderStatus(rec.ownOrderNum, kDisabled);
            continue;
        }
        switch (rec.kind) {
        case 1: PutExternOrder(*i, request(rec)); break;
        case 4: PutExternTrdOrder(*i, request(rec)); break;
        case 3: PutExternDirOrder(*i, request(rec)); break;
        case 2: PutExternRepoOrder(*i, repoRequest(rec)); break;
        default: Dll.putOrderStatus(rec.ownOrderNum, kDisabled); break;
        }
    }
}

void TDllPoll::repoConfirms()
{
    for (;;) {
        const TDllActionRequest rec = Dll.getRepoConfirm();
        if (rec.status == 0)
            return;
        TRepoInfo* found = nullptr;
        for (TRepoInfo* r : TRepoInfo::List())
            if (r && int32_t(r->InstrID) == rec.instrId && r->OpenDeal == rec.key) {
                found = r;
                break;
            }
        if (found)
            found->DoExternConfirm(int8_t(rec.action & 0xFF), rec.key);
        else
            Dll.putRepoConfirmStatus(rec.key, kNotFound);
    }
}

void TDllPoll::confirmations()
{
    for (;;) {
        const TDllOrderRequest rec = Dll.getConfOrder();
        if (rec.status == 0)
            return;
        if (TInstrument* i = findInstrument(rec.instrId))
            i->ConfExternOrder(uint32_t(rec.serial), uint32_t(rec.key));
        else
            Dll.putConfOrderStatus(rec.key, kNotFound);
    }
}

void TDllPoll::satisfies()
{
    for (;;) {
        const TDllSatisfy rec = Dll.getSatisfyOrder();
        if (rec.status == 0)
            return;
        TDirOrder* offer = findDirOrder(rec.key);
        if (!offer) {
            Dll.putSatisfyOrderStatus(rec.key, kNoDirOrder);
            continue;
        }
        TExternSatisfy answer;
        // The request counts the directions 1 and 2.
        answer.Direction = int(rec.direction) - 1;
        answer.Quantity = rec.quantity;
        answer.Section = rec.section;
        answer.TrdAcc = field(rec.trdAcc);
        answer.Price = rec.price;
        const int32_t status = PutExternSatisfy(*offer, answer);
        if (status != kSatisfyNothing)
            Dll.putSatisfyOrderStatus(rec.key, status);
    }
}

void TDllPoll::withdrawals()
{
    for (;;) {
        const TDllOrderRequest rec = Dll.getDelOrder();
        if (rec.status == 0)
            return;
        if (TInstrument* i = findInstrument(rec.instrId))
            i->DelExternOrder(uint32_t(rec.serial), uint32_t(rec.key));
        else
            Dll.putDelOrderStatus(rec.key, kNotFound);
    }
}

void TDllPoll::dealConfirms()
{
    for (;;) {
        TDllActionRequest rec = Dll.getDealConfirm();
        if (rec.status == 0)
            return;
        rec.action = int8_t(rec.action & 0xFF);
        if (!dealAction(rec))
            Dll.putDealConfirmStatus(rec.key, kNotFound);
    }
}

void TDllPoll::transitConfirms()
{
    for (;;) {
        TDllActionRequest rec = Dll.getTransitConfirm();
        if (rec.status == 0)
            return;
        rec.action = int8_t(rec.action & 0xFF);
        if (!transitAction(rec))
            Dll.putTransitConfirmStatus(rec.key, kNotFound);
    }
}

void TDllPoll::transits()
{
    for (;;) {
        const TDllTransit rec = Dll.getTransit();
        if (rec.status == 0)
            return;
        TInstrument* i = findInstrument(rec.instrId);
        if (!i) {
            Dll.putTransitStatus(rec.number, kNotFound);
            continue;
        }
        TExternTransitRequest r;
        r.Direction = int(rec.direction) - 1;
        r.Quantity = uint32_t(rec.quantity);
        r.Price = rec.price;
        r.TrdAcc = field(rec.clientAcc);
        r.Key = rec.number;
        Transits.PutExternOrder(*i, r);
    }
}

void TDllPoll::files()
{
    if (const int32_t date = Dll.getAskFiles())
        RequestAskedFiles(date);
    Dll.putFilesStatus(Session().AskedFilesStatus);
}
