// The deal actions: each asks the server to move the deal to a state by a
// change request of its state field.
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/logs/log_msg.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "records/deals/deal_hosts.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"
#include "session/deal_report.h"
#include "session/request.h"
#include "session/letter_host.h"

namespace {

constexpr int kConfirmText = 152, kDealReportText = 165, kMarketReportText = 166, kRejectText = 155;
constexpr int kNoCode = -1;

bool In(uint8_t state, std::initializer_list<int> states)
{
    for (int s : states)
        if (s == state)
            return true;
    return false;
}

// A command as the item menu offers it: an empty text is not offered.
struct TDealCmd {
    std::string Text;
    int Code = kNoCode;
};

std::string OrUnknown(const std::string& text) { return text.empty() ? std::string("???") : text; }

} // namespace

// A deal whose instrument is not found counts as outside this market, so CashSide then takes the
// buyer as the paying side.
bool TDeal::KredMarket()
{
    TInstrument* instrument = Instr();
    return instrument && MarketFacts().SectorIsKred(instrument->Sector());
}

bool TDeal::BillsSector()
{
    TInstrument* instrument = Instr();
    return instrument && instrument->Params.Veksel != 0;
}

// The buyer pays, except in an auto-repo market, where the seller does.
bool TDeal::CashSide() { return Direction == (KredMarket() ? 1 : 0); }

// Decides from the deal's state, its side, its market and the user's rights whether a command is
// offered, and which state it asks for. The menu text, DoCommand and DoAction all rely on it, so a
// rule changed here changes all three. The forLibrary flag matters to command 13 alone.
int TDeal::Code(int command, bool forLibrary)
{
    const bool root = IsRootUser(), desk = IsRootOrOperUser();
    const uint8_t s = State;
    auto offered = [](bool yes, int code) { return yes ? code : -2; };
    switch (command) {
    case 1: case 5: return offered(s == 4 && (root || IsConfUser()), command == 1 ? 0 : 1);
    // Two groups of users with different starting states: a root user may release 19, 20 and 21, a
    // desk user 3, 15 and 16. Both ask for state 6.
    case 2: return offered((root && In(s, {19, 20, 21})) || (desk && In(s, {3, 15, 16})), 6);
    case 6: case 7: return offered(BillsSector() && s == 7 && desk, command == 6 ? 8 : 9);
    case 8: case 9: {
        // Commands 8 and 9 belong to the buyer who made the deal, recognised by the nickname, or
        // to a root user acting for him.
        const bool own = root || UserNick == Session().CurUserNick;
        return offered(BillsSector() && Direction == 0 && s == 8 && own, command == 8 ? 10 : 11);
    }
    // Goes back to state 7, where commands 6 and 7 are offered again: a desk user may do so from
    // 9, but from 11 only a root user may.
    case 10: return offered(BillsSector() && ((s == 9 && desk) || (s == 11 && root)), 7);
    // CanChange is true for plain and direct deals, so only a repo deal whose flag is off can get
    // this command. It has no state code because it changes that flag instead.
    case 11: return offered(In(s, {3, 15, 16}) && desk && !CanChange() && KredMarket(), kNoCode);
    case 12: return offered(Direction == 1 && s == 13, 6);
    case 13:
        // The seller's refusal in state 13 asks for 21 from the menu but 14 from the library. In
        // the other states the command means a closing leg not carried out, which a desk user
        // reports with 14.
        if (Direction == 1 && s == 13)
            return forLibrary ? 14 : 21;
        return offered(In(s, {3, 15, 16}) && desk && FKindText == "RC" && KredMarket(), 14);
    // Either side may propose settling again and the other side answers. On an ordinary market the
    // buyer in state 15 asks for 17, and the seller's deal in 17 then agrees with 6. Started by
    // the seller in 16, it goes through 18 and the buyer agrees. In state 22 a desk user decides
    // alone.
    case 14: {
        if (desk && s == 22)
            return 6;
        const bool cash = CashSide();
        if (cash && s == 15)
            return 17;
        if (!cash && s == 16)
            return 18;
        return offered((cash && s == 18) || (!cash && s == 17), 6);
    }
    case 15: {
        if (desk && s == 22)
            return 25;
        const bool cash = CashSide();
        // The refusal mirrors the agreement of command 14: the paying side in 18 asks for 20, the
        // other side in 17 asks for 19.
        return cash && s == 18 ? 20 : !cash && s == 17 ? 19 : -2;
    }
    // Offered in every state as far as this method goes; CmdText is what hides it for direct and
    // repo deals.
    case 16: return kNoCode;
    default: return -2;
    }
}

// An empty text means that the command is not offered, and DoCommand uses it as its permission
// check. A new command therefore needs both a rule in Code and a text here.
std::string TDeal::CmdText(int command)
{
    switch (command) {
    case 3: return Str(kDealReportText);
    case 4: return Str(kMarketReportText);
    // Direct and repo deals carry no settlements flag: nothing to toggle.
    case 16: return IsDirect() ? std::string() : W1251(Settles == 1 ? "Отложить расчеты" : "Возобновить расчеты");
    default: break;
    }
    const int code = Code(command, false);
    if (code == -2)
        return {};
    switch (command) {
    case 1: return Str(kConfirmText);
    case 2: return W1251("Перевести в 'Waits for system'");
    case 5: return Str(kRejectText);
    case 6: return W1251("Оплачено покупателем");
    case 7: return W1251("Не оплачено");
    case 8: return W1251("Вексель получен");
    case 9: return W1251("Вексель не получен");
    case 10: return W1251("Сброс состояния векселя");
    case 11: return W1251("Разрешить замену бумаг");
    case 12: return W1251("Согласиться с заменой бумаг");
    // Code 21 arises only for the seller's refusal in state 13, so it tells the two meanings of
    // the command apart.
    case 13: return W1251(code == 21 ? "Не соглашаться с заменой бумаг" : "Неисполнение сделки закрытия");
    case 14:
        // Code 6 alone is ambiguous, since a desk user in state 22 gets it as well; the state
        // separates agreeing to a proposal from ordering the settlement.
        return W1251(code == 6 && State != 22 ? "Согласиться на проведение повторных расчетов"
                                              : "Провести повторные расчеты по сделке");
    case 15: return W1251("Отказаться от проведения повторных расчетов");
    default: return {};
    }
}

std::unique_ptr<TDeal> TDeal::ActionCopy()
{
    // Each action starts from this deal's own values and changes only what
    // it names.
    return std::unique_ptr<TDeal>(static_cast<TDeal*>(Copy().release()));
}

// Passes this deal as the old values and the copy as the new ones. A false result means that
// nothing left, and callers then write no log record and take no further step.
bool TDeal::SendChange(TItem& changed, bool forLibrary)
{
    TRequest letter;
    letter.ProcChgAction(this, &changed, false, 0, false, forLibrary);
    return letter.Used();
}

void TDeal::DoCommand(int command)
{
    // Commands 3 and 4 have a menu text but are reports, not state changes. An empty text stops
    // all that is not offered, so the code below cannot be -2.
    if (command == 3 || command == 4 || CmdText(command).empty())
        return;
    const int code = Code(command, false);
    if (command == 1 && !DealEvents().ConfirmationAgreed(*this))
        return;
    // Cancel is the default button, so pressing Enter by habit does not reject the deal.
    if (command == 5 && MsgBox(W1251("Вы уверены, что хотите отклонить сделку?"), W1251("Внимание!"),
                               MB_OKCANCEL | MB_DEFBUTTON2) != IDOK)
        return;
    // SetCanChange builds and sends its own request, so none is made here.
    if (command == 11) {
        SetCanChange(true);
        return;
    }
    std::unique_ptr<TDeal> changed = ActionCopy();
    if (command == 16)
        changed->Settles = Settles == 0;
    // Command 16 yields -1 and must leave the state alone, as it changes only the settlements
    // flag.
    if (code >= 0)
        changed->State = uint8_t(code);
    if (!SendChange(*changed, false))
        return;
    // The log records what was really sent, so it follows the request. Command 2 also withdraws
    // the permission to substitute collateral; the new state is passed along because this deal
    // still holds the old one, which the second request would otherwise start from.
    if (command == 1)
        LogConfirm();
    else if (command == 5)
        LogReject();
    else if (command == 2)
        SetCanChange(false, changed->State);
}

void TDeal::DoAction(int action)
{
    // The library may use 1, 2 and 5 to 13. Anything else, such as the reports or the repeated
    // settlements, is refused without asking Code.
    const bool listed = action == 1 || action == 2 || (action >= 5 && action <= 13);
    const int code = listed ? Code(action, true) : -2;
    if (code == -2) {
        SysLog("Deal " + std::to_string(Serial) + ": action " + std::to_string(action) + " refused");
        // The caller gets an answer even though no request goes out; the serial number tells it
        // which deal was refused.
        TradeApiStatus().putDealConfirmStatus(int32_t(Serial), RefusedDealActionStatus);
        return;
    }
    // Must come before the state is set: this action's code is -1, which as a byte would become
    // state 255.
    if (action == 11) {
        SetCanChange(true);
        return;
    }
    std::unique_ptr<TDeal> changed = ActionCopy();
    changed->State = uint8_t(code);
    if (!SendChange(*changed, true))
        return;
    if (action == 1)
        LogConfirm();
    else if (action == 5)
        LogReject();
    else if (action == 2)
        SetCanChange(false, changed->State);
}

void TRepoDeal::SetCanChange(bool allow, int state)
{
    std::unique_ptr<TDeal> changed = ActionCopy();
    static_cast<TRepoDeal&>(*changed).CanChangeFlag = allow ? 1 : 0;
    // A negative state means that none was asked for, and the copy keeps the deal's own.
    if (state >= 0)
        changed->State = uint8_t(state);
    SendChange(*changed, false);
}

// ---- signed deal reports ----------------------------------------------------------------

namespace {

// The auto-repo market: its reports take repo and plain deals together.
constexpr uint32_t kAutoRepoMarket = 1354624;
constexpr uint8_t kMarketWndType = 1;

// Returns 0 for a deal without a market window above it, so such deals match one another in the
// market report.
uint32_t MarketOf(TItem& deal)
{
    TItem* market = deal.FindOwner(kMarketWndType);
    return market ? market->ID() : 0;
}

bool IsRepo(TItem& deal) { return deal.ObjType() == TRepoDeal::kObjType; }

void SendDealReport()
{
    TRequest letter;
    letter.ProcDealReport();
}

} // namespace

void RequestDealReport(TItem& deal)
{
    // The selection is shared and the request takes no arguments, so each field has to be set anew
    // before sending; otherwise values of the previous report would go along.
    TReportDeals& chosen = ReportDeals();
    chosen.MarketID = int32_t(MarketOf(deal));
    chosen.Count = 1;
    chosen.Repo = IsRepo(deal);
    chosen.Deals[0] = {deal.GID(), deal.ID()};
    SendDealReport();
}

void RequestMarketDealReport(TItem& deal, const std::vector<TItem*>& shown)
{
    TReportDeals& chosen = ReportDeals();
    const uint32_t market = MarketOf(deal);
    chosen.MarketID = int32_t(market);
    chosen.Repo = IsRepo(deal);
    chosen.Count = 0;
    for (TItem* other : shown) {
        // The kind is compared only outside the auto-repo market, so there repo and other deals of
        // the market are reported together.
        if (MarketOf(*other) != market || (market != kAutoRepoMarket && IsRepo(*other) != chosen.Repo))
            continue;
        // Storing stops when the array is full, but counting goes on. With room for 100 and 103
        // matching deals, 100 are stored and Count is 103, which shows that the selection is too
        // large.
        if (chosen.Count < TReportDeals::MaxDeals)
            chosen.Deals[size_t(chosen.Count)] = {other->GID(), other->ID()};
        ++chosen.Count;
    }
    SendDealReport();
}

// ---- user-action records ----------------------------------------------------------------

namespace {

struct TDealLogValues {
    std::string Serial, Instrument, Account, Quantity, Price;
};

TDealLogValues LogValues(TDeal& deal)
{
    TInstrument* instrument = deal.Instr();
    TDealLogValues v;
    v.Serial = std::to_string(deal.Serial);
    v.Instrument = instrument ? instrument->NameText() : "???";
    v.Account = OrUnknown(LinkedText(7, deal.TrdAccID, 2));
    v.Quantity = std::to_string(deal.Quantity);
    // The price is formatted by the instrument, so without one there is no text for it and the
    // placeholder is written.
    v.Price = instrument ? instrument->PriceText(deal.FPrice) : "???";
    return v;
}

// The message class is the parameter, so a confirmation and a rejection write the same values and
// differ only in the record type.
template <class Msg>
void WriteTrd(TDeal& deal)
{
    const TDealLogValues v = LogValues(deal);
    Msg msg;
    msg.Set(v.Serial, deal.Direction, v.Instrument, v.Account, v.Quantity, v.Price);
    msg.Write();
}

template <class Msg>
void WriteDir(TDirDeal& deal)
{
    const TDealLogValues v = LogValues(deal);
    Msg msg;
    msg.Set(v.Serial, deal.Direction, v.Instrument, v.Account, v.Quantity, v.Price, deal.PartFirmName,
            deal.PartName);
    msg.Write();
}

template <class Msg>
void WriteRepo(TRepoDeal& deal)
{
    const TDealLogValues v = LogValues(deal);
    TInstrument* instrument = deal.Instr();
    Msg msg;
    // The partner's firm is looked up by its id, unlike in a direct deal, which carries the firm's
    // name itself.
    msg.Set(v.Serial, deal.Direction, v.Instrument, v.Account, v.Quantity, v.Price,
            OrUnknown(LinkedText(10, deal.PartFirmID, 2)), deal.PartnerName, TDate1(deal.CloseDate),
            instrument ? instrument->PriceText(deal.ClosePrice) : "???");
    msg.Write();
}

} // namespace

// Virtual, so DoCommand and DoAction need not know the deal's kind to get the record with the
// right set of fields.
void TDeal::LogConfirm() { WriteTrd<TCnfTrdDealLogMsg>(*this); }
void TDeal::LogReject() { WriteTrd<TRjtTrdDealLogMsg>(*this); }
void TDirDeal::LogConfirm() { WriteDir<TCnfDirDealLogMsg>(*this); }
void TDirDeal::LogReject() { WriteDir<TRjtDirDealLogMsg>(*this); }
void TRepoDeal::LogConfirm() { WriteRepo<TCnfRepDealLogMsg>(*this); }
void TRepoDeal::LogReject() { WriteRepo<TRjtRepDealLogMsg>(*this); }
