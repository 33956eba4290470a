#include "trading/logic/extern_order.h"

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

#include <chrono>
#include <cmath>
#include <cstdio>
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

bool validDate(int32_t packed)
{
    using namespace std::chrono;
    const year_month_day day{year(int16_t(uint32_t(packed) >> 16)), month(unsigned((packed >> 8) & 0xFF)),
                             std::chrono::day(unsigned(packed & 0xFF))};
    return day.ok() && int(day.year()) >= 1980;
}

bool validTime(int32_t packed)
{
    const int32_t hours = packed >> 16, minutes = (packed >> 8) & 0xFF;
    return hours >= 0 && hours <= 23 && minutes >= 0 && minutes <= 59;
}

// Not a date, or before the trading day.
bool badDay(int32_t packed) { return !validDate(packed) || packed < Session().PackedTradeDate; }

std::string priceText(double price)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", price);
    return text;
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
    // The side asked for is placed or refused, never turned round.
    if (r.Direction > 1 || sideDenied(instrument, r.Direction))
        return answer(r.Ord, kExternSideDenied);
    // The check the order dialog makes too; every refusal is answered.
    TOrderTerms terms;
    terms.Price = r.Price;
    terms.Quantity = int64_t(r.Quantity);
    terms.Decimals = instrument.VisualPrecision();
    if (const TOrderFault fault = CheckOrder(terms, CurrentAsker(true)); fault != TOrderFault::None)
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
        // Nothing goes on screen for a placement nobody sees: the texts go
        // to the system log.
        if (r.ExpDate != 0 && badDay(r.ExpDate)) {
            SysLog(Str(826));
            return answer(r.Ord, kExternBadDate);
        }
        if (r.ExpTime != 0 && !validTime(r.ExpTime)) {
            SysLog(Str(721));
            return answer(r.Ord, kExternBadTime);
        }
        order.ExpDate = r.ExpDate;
        order.ExpTime = r.ExpTime;
        // As the order dialog does for such an account, the flag is dropped.
        order.MarketMaker = r.MarketMaker != 0 && !externOrderHost().RequiresConfirm(order.TrdAccID);
        order.Razdel = r.Razdel;
        order.Period = r.Period;
        // The money volume as the order dialog shows and sends it.
        order.VolContr = RoundFix(instrument.CalcVolume(double(r.Quantity), r.Price), 2);
    }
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
    if (r.PayDate != 0 && badDay(r.PayDate)) {
        SysLog(Str(826));
        return answer(r.Ord, kExternBadDate);
    }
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
