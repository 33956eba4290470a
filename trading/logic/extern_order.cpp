#include "trading/logic/extern_order.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "records/instrument/instrument.h"
#include "platform/host_slot.h"
#include "session/letter_host.h"
#include "settings/vars.h"
#include "trading/logic/direct_volume.h"
#include "trading/logic/order_check.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace {

TExternOrderHost noOrders;
THostSlot<TExternOrderHost> externOrderHost{noOrders};

// The instrument's order-side flag: 1 no sells, 2 no buys, 3 neither.
bool sideDenied(const TInstrument& instrument, uint8_t direction)
{
    const uint8_t deny = instrument.Flags[ifOrderDeny];
    return direction == 0 ? (deny & 2) != 0 : (deny & 1) != 0;
}

// Not a date, or before the trading day.  The date check tells the user
// only while the main window's "MO" option is on; so is an earlier day.
bool badDay(int32_t packed)
{
    Session().LibraryRequestCheck = true;
    const bool notADate = IsBadDateInput(std::to_string(uint32_t(packed) >> 16), std::to_string((packed >> 8) & 0xFF),
                                         std::to_string(packed & 0xFF));
    Session().LibraryRequestCheck = false;
    if (notADate)
        return true;
    if (packed >= Session().PackedTradeDate)
        return false;
    if (Options().MO)
        MsgBox(Str(826), "", MB_OK);
    return true;
}

// An hour or minute out of range; the check always tells the user.
bool badTime(int32_t packed)
{
    return IsBadTimeInput(std::to_string(packed >> 16), std::to_string((packed >> 8) & 0xFF));
}

// The platform's general floating-point text: 99.5, 1234567.25.
std::string priceText(double price)
{
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, price, std::chars_format::general, 15);
    return std::string(text, end.ptr);
}

int32_t answer(int32_t key, int32_t status)
{
    TradeApiStatus().putOrderStatus(key, status);
    return status;
}

// The checks every entry makes first, which find the order's trade
// account: the status to answer with when the request goes no further.
std::optional<int32_t> refusal(TInstrument& instrument, const TExternRequest& r, TExternOrder& order)
{
    // Without the right to the library nothing is written to it either.
    if (!CurUserDll())
        return kExternNothing;
    // No price or no quantity: no order and no answer.
    if (std::fabs(r.Price) < 0.00001 || r.Quantity == 0)
        return kExternNothing;
    // The side asked for is placed or refused, never turned round.
    if (r.Direction > 1 || sideDenied(instrument, r.Direction))
        return answer(r.Ord, kExternSideDenied);
    // What no order can carry is answered as refused.
    TOrderTerms terms;
    terms.Price = r.Price;
    terms.Quantity = int64_t(r.Quantity);
    terms.Decimals = instrument.VisualPrecision();
    if (const TOrderFault fault = CheckOrder(terms); fault != TOrderFault::None)
        return answer(r.Ord, OrderFaultStatus(fault));
    order.TrdAccID = externOrderHost().FindTrdAcc(instrument, r.TrdAcc);
    if (order.TrdAccID == 0)
        return answer(r.Ord, kExternNoTrdAcc);
    return std::nullopt;
}

// The request's own fields, the line in the system log ("<what> (Buy
// <instrument>, <price>, <quantity>)") and the create request.
int32_t sendCreate(TInstrument& instrument, const TExternRequest& r, TExternOrder& order, const char* what)
{
    order.Instrument = &instrument;
    order.Direction = r.Direction;
    order.Quantity = r.Quantity;
    order.Price = r.Price;
    order.Fiz = r.Fiz;
    order.Ord = r.Ord;
    SysLog(std::string(what) + " (" + (r.Direction == 0 ? "Buy " : "Sell ") + instrument.NameText().Str() + ", "
           + priceText(r.Price) + ", " + std::to_string(r.Quantity) + ")");
    externOrderHost().SendCreate(order);
    return kExternSent;
}

// What both entries share; `limit` adds the expiry checks and fields.
int32_t putExtern(TInstrument& instrument, const TExternRequest& r, bool limit)
{
    TExternOrder order;
    if (const auto status = refusal(instrument, r, order))
        return *status;
    if (limit) {
        order.MarketMaker = r.MarketMaker != 0;
        if (r.ExpDate != 0 && badDay(r.ExpDate))
            return answer(r.Ord, kExternBadDate);
        if (r.ExpTime != 0 && badTime(r.ExpTime))
            return answer(r.Ord, kExternBadTime);
        order.ExpDate = r.ExpDate;
        order.ExpTime = r.ExpTime;
        order.Razdel = r.Razdel;
        order.Period = r.Period;
    }
    // The money volume as the order dialog shows and sends it, for a market
    // order too.
    order.VolContr = RoundFix(instrument.CalcVolume(double(r.Quantity), r.Price), 2);
    order.ObjType = limit ? 53 : 54;
    order.Type = limit ? 0 : 1;
    return sendCreate(instrument, r, order, limit ? "Extern order" : "Extern trade order");
}

} // namespace

TExternOrderHost* SetExternOrderHost(TExternOrderHost* h) { return externOrderHost.Install(h); }
TExternOrderHost& ExternOrderHost() { return externOrderHost(); }

int32_t PutExternOrder(TInstrument& instrument, const TExternRequest& request)
{
    return putExtern(instrument, request, true);
}

int32_t PutExternTrdOrder(TInstrument& instrument, const TExternRequest& request)
{
    return putExtern(instrument, request, false);
}

int32_t PutExternDirOrder(TInstrument& instrument, const TExternRequest& r)
{
    TExternOrder order;
    if (const auto status = refusal(instrument, r, order))
        return *status;
    if (r.PayDate != 0 && badDay(r.PayDate))
        return answer(r.Ord, kExternBadDate);
    order.CounterpartyFirmID = externOrderHost().FindFirm(r.Firm);
    if (order.CounterpartyFirmID == 0)
        return answer(r.Ord, kExternNoFirm);

    order.ObjType = 55;
    order.Razdel = r.Razdel;
    order.PayDate = r.PayDate;
    order.Settlement = r.Settlement;
    // Without a pay date the volume is that of an order settled on no day,
    // as the dialog computes it from empty date edits.
    const int32_t pay = r.PayDate;
    order.VolContr = RoundFix(DirectContractVolume(instrument, r.Price, int(r.Quantity), pay & 0xFF,
                                                   (pay >> 8) & 0xFF, pay >> 16),
                              2);
    return sendCreate(instrument, r, order, "Extern direct order");
}
