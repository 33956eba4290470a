/*
 * Checks an answer to a direct order and builds and sends the answer an outside program asks for.
 * CheckDirSatEntry works on dialog texts, while PutExternSatisfy makes similar checks on the
 * request's values, then has MakeSatisfyAnswer build the record and passes it to the installed
 * host. Both demand the opposite direction and the offer's own price and quantity, so an offer is
 * answered whole or not at all.
 */
#include "trading/logic/dir_sat.h"

#include "core/log/syslog.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/values/fix.h"
#include "platform/host_slot.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "trading/logic/extern_order.h"
#include "trading/logic/repo_checks.h"

namespace {

constexpr int kNoDirection = 699, kBadDirection = 719, kDirSatBadPrice = 722, kDirSatNoPrice = 716, kBadQuantity = 728,
              kNoQuantity = 717, kDirSatNoTrdAcc = 713;

// The fallback when no host is installed; its refusal reaches the outside program as
// kSatisfyNotLoggedOn.
TExternSatisfyHost noHost;
THostSlot<TExternSatisfyHost> host{noHost};

TDirSatFault fault(int strNo, TDirSatField focus, bool select = false) { return {strNo, focus, select}; }

uint32_t wholeOrZero(const std::string& text) { return WholeValue(text).value_or(0); }

} // namespace

// The answer is taken by value, so it is destroyed here although nothing was sent.
bool TExternSatisfyHost::SendSatisfyCreate(std::unique_ptr<TDirOrder>) { return false; }

TExternSatisfyHost* SetExternSatisfyHost(TExternSatisfyHost* h) { return host.Install(h); }
TExternSatisfyHost& ExternSatisfyHost() { return host(); }

std::optional<TDirSatFault> CheckDirSatEntry(const TDirSatEntry& e, TDirSatRewritten& out)
{
    if (e.MyDirection != 0 && e.MyDirection != 1)
        return fault(kNoDirection, TDirSatField::MyDirection);
    // With 0 for buy and 1 for sell, the sum is 1 only when the two directions are opposite.
    if (e.MyDirection + e.Direction != 1)
        return fault(kBadDirection, TDirSatField::MyDirection);
    const std::optional<double> myPrice = PriceValue(e.MyPrice);
    // An unreadable offer price counts as 0, so it can match only a typed 0, which is then
    // reported as no price.
    const double price = PriceValue(e.Price).value_or(0);
    if (!myPrice || *myPrice != price)
        return fault(kDirSatBadPrice, TDirSatField::MyPrice, true);
    out.MyPrice = FloatToShortStr(&price, false);
    if (price == 0)
        return fault(kDirSatNoPrice, TDirSatField::MyPrice);
    const std::optional<uint32_t> myQuantity = WholeValue(e.MyQuantity);
    const uint32_t quantity = wholeOrZero(e.Quantity);
    // The same scheme as for the price: an unreadable or differing quantity is a bad one, a
    // matching zero a missing one.
    if (!myQuantity || *myQuantity != quantity)
        return fault(kBadQuantity, TDirSatField::MyQuantity, true);
    out.MyQuantity = std::to_string(quantity);
    if (quantity == 0)
        return fault(kNoQuantity, TDirSatField::MyQuantity);
    if (!e.TrdAccChosen)
        return fault(kDirSatNoTrdAcc, TDirSatField::TrdAcc);
    return std::nullopt;
}

std::unique_ptr<TDirOrder> MakeSatisfyAnswer(TDirOrder& offer, double shownPrice, uint32_t trdAccId,
                                             uint8_t section)
{
    TInstrument* instrument = offer.Instr();
    if (!instrument || !instrument->OrderGroup)
        return nullptr;
    std::unique_ptr<TDirOrder> answer(
        dynamic_cast<TDirOrder*>(TItemReg::NewItem(TDirOrder::kObjType, 0, instrument->OrderGroup)));
    if (!answer)
        return nullptr;
    // Satisfy runs first, so the fields assigned below keep the values given here whatever it
    // fills in.
    answer->Satisfy(&offer);
    answer->InstrID = instrument->ID();
    answer->FPrice = TFix4(shownPrice);
    answer->TrdAccID = trdAccId;
    answer->Razdel = int8_t(section);
    return answer;
}

int32_t PutExternSatisfy(TDirOrder& offer, const TExternSatisfy& r)
{
    if (!CurUserDll())
        return kSatisfyNothing;
    // Without a session nothing can be answered; the asker learns it.
    if (!Session().IsLoggedOn)
        return kSatisfyNotLoggedOn;
    TInstrument* instrument = offer.Instr();
    if (!instrument || !instrument->OrderGroup)
        return kSatisfyNoInstrument;
    // The account is looked up before the terms are compared, so a request wrong in several ways
    // reports the account first.
    const uint32_t trdAcc = ExternOrderHost().FindTrdAcc(*instrument, r.TrdAcc);
    if (trdAcc == 0)
        return kSatisfyNoTrdAcc;
    if (r.Direction + offer.Direction != 1)
        return kSatisfyBadDirection;
    // The offer's price as the dialog shows it, to its decimals.
    const double shown = TextToFloat(instrument->PriceText(offer.FPrice));
    // The match is exact: if the offer is shown as 99.13, the request must carry 99.13 even when
    // the record holds more decimals.
    if (shown != r.Price)
        return kSatisfyBadPrice;
    // The sign is tested first because the cast would turn -1 into 4294967295.
    if (r.Quantity < 0 || uint32_t(r.Quantity) != offer.Quantity)
        return kSatisfyBadQuantity;

    std::unique_ptr<TDirOrder> answer = MakeSatisfyAnswer(offer, shown, trdAcc, r.Section);
    if (!answer)
        return kSatisfyNotLoggedOn;
    // Logged before sending, so an answer the host does not send is in the log too.
    SysLog("Extern satisfy (" + std::to_string(offer.Number) + ", " + instrument->NameText().Str() + ", " +
           std::to_string(r.Quantity) + ")");
    if (!host().SendSatisfyCreate(std::move(answer)))
        return kSatisfyNotLoggedOn;
    return kSatisfySent;
}
