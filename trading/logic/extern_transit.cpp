#include "trading/logic/extern_transit.h"

#include "core/log/syslog.h"
#include "core/model/cur_user.h"
#include "core/options/op_list.h"
#include "core/values/fix.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "records/orders/order_hosts.h"
#include "records/orders/transit.h"
#include "session/request.h"
#include "session/letter_host.h"
#include "trading/logic/order_check.h"
#include "trading/logic/transit_calc.h"
#include "trading/logic/transit_lists.h"

#include <cmath>

namespace {

constexpr uint32_t kTransitGID = 10;

// A transit written from its own fields through its class's options, as
// the transit dialog sends it with every field bound.
class TExternTransit : public TTransit {
public:
    using TTransit::TTransit;
    // A refused request is answered through its status; no dialog reopens
    // for a transit nobody entered on screen.
    void CreateRefused() override {}
};

int32_t externTransitAnswer(int32_t key, int32_t status)
{
    TradeApiStatus().putTransitStatus(key, status);
    return status;
}

} // namespace

TExternTransits::TExternTransits() = default;
TExternTransits::~TExternTransits() = default;

int32_t TExternTransits::PutExternOrder(TInstrument& instrument, const TExternTransitRequest& r)
{
    // Without the right to the library nothing is written to it either;
    // the right, not the user type, decides who is served.
    if (!CurUserDll())
        return kExternNothing;
    // No price or no quantity: no transit and no answer.
    if (std::fabs(r.Price) < 0.00001 || r.Quantity == 0)
        return kExternNothing;
    // What no order can carry is answered as refused.
    TOrderTerms terms;
    terms.Price = r.Price;
    terms.Quantity = int64_t(r.Quantity);
    terms.Decimals = instrument.VisualPrecision();
    if (const TOrderFault fault = CheckOrder(terms); fault != TOrderFault::None)
        return externTransitAnswer(r.Key, OrderFaultStatus(fault));
    // The side asked for is placed as it is or refused.
    if (r.Direction != 0 && r.Direction != 1)
        return externTransitAnswer(r.Key, kTransitBadDirection);

    // Outside the market tree no account is listed.
    if (!dynamic_cast<TMarket*>(instrument.Market()) || !instrument.Sector())
        return externTransitAnswer(r.Key, kTransitNoTrdAcc);
    uint32_t trdAccId = 0;
    for (TTrdAcc* account : MarketTrdAccs(instrument, "TTransitDlg::FillTrdAcc()"))
        if (account->AccName == r.TrdAcc) {
            trdAccId = account->ID();
            break;
        }
    if (trdAccId == 0)
        return externTransitAnswer(r.Key, kTransitNoTrdAcc);
    // The request names no firm: the transit goes to the first the user may
    // address, as the dialog's set-up selects it.  With none listed there is
    // no one to carry it out, and the request is answered so.
    const std::vector<TFirm*> firms = TransitFirms();
    if (firms.empty())
        return externTransitAnswer(r.Key, kTransitNoFirm);
    const uint32_t firmId = firms.front()->ID();

    TItemReg* reg = TItemReg::Find(TTransit::kObjType);
    if (!reg)
        return kExternNothing;
    auto transit = std::make_unique<TExternTransit>(reg->OpList());
    transit->SetGID(kTransitGID);
    transit->InstrID = instrument.ID();
    transit->Direction = int8_t(r.Direction);
    // The price as the dialog would show it, with the display precision.
    transit->Price = TextToFloat(instrument.PriceText(r.Price));
    transit->Quantity = r.Quantity;
    transit->TrdAccID = trdAccId;
    transit->ToFirmID = firmId;
    if (instrument.OnKredMarket()) {
        // No collateral is named: the volume is the whole amount.
        transit->VolContr = RepoAmount(instrument.KorrSwiftCntFactor(), r.Quantity, instrument.Params.Atom);
        transit->CloseDate = TransitCloseDate(instrument.KredDays);
    } else {
        transit->VolContr = RoundFix(instrument.CalcVolume(r.Quantity, transit->Price), 2);
    }
    const TSignBlock block = OrderSigner().SignText(transit->SignText());
    transit->SignTime = block.Time;
    transit->SignNick = block.Nick;
    transit->SignName = block.Name;
    transit->SignFirm = block.Firm;
    for (int i = 0; i < 4; ++i)
        transit->SignHex[i] = block.Hex[i];
    SysLog(std::string("Extern transit (") + (r.Direction == 0 ? "Buy " : "Sell ") + instrument.NameText().Str() + ", "
           + FloatToShortStr(&r.Price, true) + ", " + std::to_string(r.Quantity) + ")");
    FCurrent = std::move(transit);
    TRequest().ProcCrtAction(FCurrent.get(), false, false, r.Key, TBinding::Every);
    return kExternSent;
}
