// The instrument's trading states, the requests that change them, its menu
// commands and the order-entry actions with their enable predicates.
#include "records/instrument/instrument.h"

#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/options/option_text.h"
#include "core/texts/texts.h"
#include "records/instrument/instr_hosts.h"
#include "session/request.h"
#include "settings/vars.h"

namespace {

constexpr uint8_t kQuoteBookWndType = 13;
constexpr int16_t kTrdOrderObjType = 54;

bool IsItrad() { return Session().CurUserType == 7; }

} // namespace

bool TInstrument::IsPausedAuction(uint8_t state) { return state >= 21 && state <= 23; }

// The state that pausing leads to, or 0 where the status has no paused counterpart, so callers
// also use the result as a yes or no. States 18, 25 and 26 share the paused state 21, which means
// the state before the pause cannot be told from 21 afterwards.
uint8_t TInstrument::PausedState(uint8_t state)
{
    switch (state) {
    case 3: return 5;
    case 27: return 28;
    case 18: case 25: case 26: return 21;
    case 19: return 22;
    case 20: return 23;
    default: return 0;
    }
}

// The way back from PausedState, again with 0 for no answer. It is not a full inverse: 25 pauses
// to 21, and 21 resumes to 18. A new pair of states has to be entered in both switches and in
// CanResume.
uint8_t TInstrument::ResumedState(uint8_t state)
{
    switch (state) {
    case 5: return 3;
    case 28: return 27;
    case 21: return 18;
    case 22: return 19;
    case 23: return 20;
    default: return 0;
    }
}

bool TInstrument::TradingState() const { return Status == 3 || Status == 27 || IsFrankAuction(Status); }

// Wider than TradingState by state 24: ordinary orders can be entered there, while CanDirOrder,
// CanRepoOrder and CanPause go by TradingState.
bool TInstrument::OrderState() const { return TradingState() || Status == 24; }

// The wanted state goes in a copy's Status and nowhere else: no state is
// kept between requests, so a later request of another kind can never carry
// a state asked for long before.
void TInstrument::RequestState(uint8_t code)
{
    // The request is given both this instrument and the changed copy. The Status of this
    // instrument is not written here, so code that runs after the call must not count on the new
    // state being in place.
    std::unique_ptr<TItem> changed = Copy();
    static_cast<TInstrument&>(*changed).Status = code;
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}

// ---- the menu ------------------------------------------------------------------------

std::string TInstrument::CmdText(int command)
{
    const bool firm = IsRootOrFirmUser();
    const bool oper = IsRootOrOperUser();
    const bool active = Active();
    const bool blocked = Blocked();
    switch (command) {
    case 1:
        return firm && active && !IsItrad() && OrderState() ? Str(144) : "";
    case 2:
        return firm && active && CanDirOrder() && !IsItrad() ? Str(145) : "";
    case 3:
        return firm && active && CanRepoOrder() && !IsItrad() ? Str(146) : "";
    case 4:
        return !blocked && IsItrad() ? Str(600) : "";
    case 5:
        return firm && active && TradingState() ? "-" : "";
    case 6:
        return active ? Str(143) : "";
    case 7:
        return oper && active ? "-" : "";
    case 8:
        return oper ? Str(686) : "";
    case 9:
        if (!oper || blocked)
            return "";
        // The caption has to match the target DoCommand picks: from state 1 the request is for 18,
        // from any other state it is for 1.
        return Str(Status == 1 ? 588 : 687);
    case 10:
        if (!oper || blocked)
            return "";
        // One command with three meanings, tested in the same order as in DoCommand: start (1 or
        // 24 to 3), pause (for example 19 to 22), resume (22 back to 19). If the two orders drift
        // apart, the caption promises one change and the request asks for another.
        if (Status == 1 || Status == 24)
            return Str(589);
        if (PausedState(Status))
            return Str(688);
        if (ResumedState(Status))
            return Str(689);
        return "";
    case 11:
        return oper && !blocked && (Status == 1 || Status == 5 || Status == 21) ? Str(599) : "";
    case 12:
        return oper && !blocked && Status == 1 ? Str(585) : "";
    case 13:
        return oper && !blocked && Status == 11 ? Str(586) : "";
    case 14:
        return oper && !blocked && Status == 1 ? Str(601) : "";
    case 15:
        return firm && active && !IsItrad() && OrderState() && MarketFacts().SectorBLimOrders(Sector())
                   ? Str(602)
                   : "";
    case 16:
        return Str(603);
    case 18:
        return Str(Favourite() ? 606 : 605);
    default:
        return "";
    }
}

void TInstrument::DoCommand(int command)
{
    // A command runs only while the menu offers it.
    const std::string text = CmdText(command);
    // The text is worked out afresh from the present status and user, so a choice made from a menu
    // built earlier is dropped when it no longer applies.
    if (text.empty() || text == "-")
        return;
    switch (command) {
    case 1: NewOrder(nullptr); break;
    case 2: DirOrder(); break;
    case 3: RepoOrder(); break;
    case 4: NewTransit(-1); break;
    case 6: SetActive(0); break;
    case 8: MarketAdminEvents().RightsWanted(this); break;
    case 9: RequestState(Status == 1 ? 18 : 1); break;
    case 10:
        // ResumedState can stand last without a test of its own: CmdText has returned an empty
        // text for a status that fits none of the three cases, and that has already ended the
        // call.
        RequestState(Status == 1 || Status == 24 ? 3
                     : PausedState(Status)        ? PausedState(Status)
                                                  : ResumedState(Status));
        break;
    case 11: RequestState(7); break;
    case 12: RequestState(11); break;
    case 13: RequestState(12); break;
    case 14: RequestState(13); break;
    case 15: BOrder(); break;
    case 16: ShowChart(); break;
    case 18: SetFavouriteInstr(!Favourite()); break;
    default: break;
    }
}

std::string TInstrument::ChildCaption()
{
    if (Blocked())
        return "";
    return Active() ? TWndInfo::ShortTitle(kQuoteBookWndType) : Str(142);
}

void TInstrument::OpenChild()
{
    if (Blocked())
        return;
    // For an inactive instrument the call ends after SetActive; GroupOpened below is reached when
    // the instrument was active beforehand.
    if (!Active()) {
        SetActive(1);
        return;
    }
    InstrMainHost().GroupOpened(kQuoteBookWndType, QuoteGroup);
    // In state 12 and the auction states the line found gets the auction's end as its caption. The
    // cast also covers an empty result, in which case no caption is set.
    if (Status == 12 || IsFrankAuction(Status))
        if (auto* line = dynamic_cast<TQuotLine*>(FindQuot(0, true)))
            line->SetCaption(Params.AuctionEnd);
}

void TInstrument::AddItem(int64_t windowGID)
{
    // The operator test comes first, so a root user gets the base class's action and not the order
    // dialog. Other users get the dialog through NewOrder, which makes its own checks of role and
    // state.
    if (IsRootOrOperUser())
        TInstrOwner::AddItem(windowGID);
    else if (Active())
        NewOrder(nullptr);
}

void TInstrument::RefreshChildren()
{
    if (Active())
        TItem::RefreshChildren();
}

// ---- order entry -----------------------------------------------------------------------

void TInstrument::EnterOrder(TItem* line, int direction)
{
    if (!IsRootOrFirmUser() || Blocked() || !OrderState())
        return;
    // Without the ShowBest option the dialog is given no quote line, even if the caller found one.
    TItem* shown = Options().ShowBest ? line : nullptr;
    if (IsItrad())
        NewTransit(direction, shown);
    else if (MarketFacts().SectorIsKred(Sector()))
        InstrEntries().RepoOrderWanted(this, shown, direction, false, 0, 0); // none: no direction chosen
    else
        InstrEntries().OrderWanted(this, shown, direction, 0, 0);
}

void TInstrument::NewOrder(TItem* line) { EnterOrder(line, -1); }

int TInstrument::NewOrderFrom(const TTransitEntry& entry)
{
    if (!IsRootOrFirmUser() || Blocked() || !OrderState())
        return 0;
    // This user type is sent on to a transit with the direction alone; the other values of the
    // entry are not passed. NewTransit reports nothing back, so 1 here means that the transit was
    // asked for, not that it was completed.
    if (IsItrad()) {
        NewTransit(entry.Direction);
        return 1;
    }
    // The sector decides the dialog; the transit's auto-repo object is one
    // of the values the repo dialog is filled with.
    const int result = MarketFacts().SectorIsKred(Sector()) ? InstrEntries().RepoOrderFromTransitWanted(this, entry)
                                                            : InstrEntries().OrderFromTransitWanted(this, entry);
    return result == 1 ? 1 : 0;
}

void TInstrument::NewTransit(int direction, TItem* line)
{
    if (IsRootOrFirmUser() && !Blocked())
        InstrEntries().TransitWanted(this, line, direction);
}

void TInstrument::Buy()
{
    if (!CanBuy())
        return;
    // A selected direct quote goes before the quote book. Its side is coded 1 for buying and 2 for
    // selling, unlike the 0 and 1 that EnterOrder takes. Without such a quote, a purchase starts
    // from the best selling line, as Sell starts from the best buying line.
    if (TItem* quote = InstrMainHost().SelectedDirectQuote()) {
        InstrEntries().DirectQuoteTaken(quote, 1);
        return;
    }
    EnterOrder(FindQuot(BestSell, false), 0);
}

void TInstrument::Sell()
{
    if (!CanSell())
        return;
    if (TItem* quote = InstrMainHost().SelectedDirectQuote()) {
        InstrEntries().DirectQuoteTaken(quote, 2);
        return;
    }
    EnterOrder(FindQuot(BestBuy, false), 1);
}

void TInstrument::BOrder()
{
    // A two-sided order needs both rights, so for a user other than root any of the deny values 1,
    // 2 and 3 is enough to stop it.
    if (CanBuy() && CanSell())
        InstrEntries().TwoSidedOrderWanted(this);
}

void TInstrument::DirOrder()
{
    if (!CanDirOrder())
        return;
    if (MarketFacts().SectorIsKred(Sector()))
        InstrEntries().RepoOrderWanted(this, nullptr, -1, true, 0, 0);
    else
        InstrEntries().DirectOrderWanted(this);
}

void TInstrument::RepoOrder()
{
    if (CanRepoOrder())
        InstrEntries().RepoOrderWanted(this, nullptr, kLastDirection, false, 0, 0);
}

// Returns numbers rather than pointers, so that callers can remove orders while they loop: each
// order is looked up again by its number, and one that has gone meanwhile is skipped. Without a
// group the list is empty.
std::vector<uint32_t> TInstrument::OrderIds() const
{
    std::vector<uint32_t> ids;
    for (int i = 0; OrderGroup && i < OrderGroup->GetCount(); ++i)
        ids.push_back(OrderGroup->Item(i)->ID());
    return ids;
}

void TInstrument::DelOwnOrders()
{
    if (!CanDelOwnOrders())
        return;
    // The instrument is found again by its number: it may have gone by the
    // time the user answers.
    Decide({Str(694), "", MB_YESNO | MB_ICONQUESTION, [instrumentId = ID()](int answer) {
                TInstrument* instrument = ListedInstrument(instrumentId);
                if (answer != IDYES || !instrument)
                    return;
                TItemGroup* orders = instrument->OrderGroup;
                for (uint32_t id : instrument->OrderIds())
                    if (auto* order = dynamic_cast<TInstrOrder*>(orders ? orders->FindItem(id) : nullptr))
                        order->Remove();
            }});
}

void TInstrument::RemoveOrdersAt(bool market, double price)
{
    for (uint32_t id : OrderIds()) {
        TItem* item = OrderGroup ? OrderGroup->FindItem(id) : nullptr;
        auto* order = dynamic_cast<TInstrOrder*>(item);
        // The test for a missing order must stay first, since item may be null when its type is
        // read. With market set, just the orders of type kTrdOrderObjType remain; without it, just
        // the others.
        if (!order || (item->ObjType() == kTrdOrderObjType) != market)
            continue;
        const double orderPrice = order->OrderPrice();
        if (SameFix4(&orderPrice, price))
            order->Remove();
    }
}

void TInstrument::FixingStep()
{
    // An empty quote book gives no step.
    auto* line = dynamic_cast<TQuotLine*>(FindQuot(0, true));
    if (!line)
        return;
    double price = line->QuotPrice();
    const double step = Params.PriceStep;
    // The price moves one step towards the heavier side: at 100 with a step of 0.5, 300 bought
    // against 500 sold gives 99.5. Equal quantities count as a step up, giving 100.5.
    price += line->QuotBuyQty() < line->QuotSellQty() ? -step : step;
    // The instrument dialog shows the step, and the request carries the
    // price as the dialog reads it back.
    const std::string shown = PriceText(price);
    if (TAverPriceEvents* events = AverPriceEvents())
        events->AverPriceStepped(shown);
    std::unique_ptr<TItem> changed = Copy();
    static_cast<TInstrument&>(*changed).AverPrice = LenientFloat(shown);
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}

void TInstrument::SetState18()
{
    if (CanSetState18())
        RequestState(18);
}

void TInstrument::SetState3()
{
    if (CanSetState3())
        RequestState(3);
}

void TInstrument::SetState27()
{
    if (CanSetState3())
        RequestState(27);
}

void TInstrument::SetState1()
{
    if (CanSetState1())
        RequestState(1);
}

void TInstrument::Pause()
{
    if (CanPause())
        RequestState(PausedState(Status));
}

void TInstrument::Resume()
{
    if (CanResume())
        RequestState(ResumedState(Status));
}

// ---- enable predicates -----------------------------------------------------------------

namespace {

bool CanTrade(TInstrument& in, bool denied)
{
    // For root a paused auction is enough by itself, ahead of the tests for blocked, inactive and
    // enabled order kinds; moving this below them would take that exception away.
    if (IsRootUser() && TInstrument::IsPausedAuction(in.Status))
        return true;
    // The deny flag binds firm users but not root.
    if ((!IsRootUser() && denied) || !IsRootOrFirmUser() || in.Blocked() || !in.Active())
        return false;
    const uint8_t s = in.Status;
    // States 11 and 12 are accepted here although OrderState does not name them. One enabled order
    // kind, limit or the other, is enough.
    const bool state = s == 3 || s == 27 || s == 11 || s == 12 || s == 24 || TInstrument::IsFrankAuction(s);
    return state && (in.Params.LimOrderEnabled || in.Params.TrdOrderEnabled);
}

} // namespace

bool TInstrument::CanBuy()
{
    // The flag's values are 1 for no selling, 2 for no buying and 3 for neither; CanSell reads the
    // same flag.
    const uint8_t deny = Flags[ifOrderDeny];
    return CanTrade(*this, deny == 2 || deny == 3);
}

bool TInstrument::CanSell()
{
    const uint8_t deny = Flags[ifOrderDeny];
    return CanTrade(*this, deny == 1 || deny == 3);
}

bool TInstrument::CanDirOrder()
{
    return !IsItrad() && IsRootOrFirmUser() && !Blocked() && Active() && TradingState() &&
           Params.DirOrderEnabled;
}

bool TInstrument::CanRepoOrder()
{
    return !IsItrad() && IsRootOrFirmUser() && !Blocked() && Active() && TradingState() &&
           Params.RepoOrderEnabled;
}

bool TInstrument::CanDelOwnOrders()
{
    return !Blocked() && Active() && OrderGroup && OrderGroup->GetCount() > 0 && TradingState();
}

bool TInstrument::CanSetState18() { return IsRootOrOperUser() && !Blocked() && Status == 1; }

bool TInstrument::CanSetState3() { return IsRootOrOperUser() && !Blocked() && Status == 1; }

bool TInstrument::CanPause() { return IsRootOrOperUser() && !Blocked() && TradingState(); }

bool TInstrument::CanResume()
{
    // These are exactly the states for which ResumedState has an answer, so Resume never requests
    // state 0.
    return IsRootOrOperUser() && !Blocked() && (Status == 5 || Status == 28 || IsPausedAuction(Status));
}

bool TInstrument::CanSetState1() { return IsRootOrOperUser() && !Blocked() && Status != 1; }
