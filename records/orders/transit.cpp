/*
 * Holds the transit orders: a program-wide list of the live records, their options and columns,
 * the text to be signed, and what the user can do with them. An update is read by ReadFrom, which
 * then publishes the record to the trading API library, while Received alerts a user of the
 * receiving firm. State and the user's role decide whether an order can be entered from a transit
 * and which new state a withdrawal asks for. Removed transits reuse the options and columns, but
 * their single command empties the whole removed group.
 */
#include "records/orders/transit.h"
#include "records/library_text.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/log/decisions.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/options/option_text.h"
#include "platform/codepage.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"
#include "records/orders/order_hosts.h"
#include "session/request.h"
#include "settings/vars.h"
#include "session/trade_api_publisher.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kTransitAll = 0xFFFFFFFFu;
constexpr uint32_t kRemovedGID = 12;

std::vector<TTransit*>& Transits()
{
    // Allocated once and never freed, so a transit destroyed during program exit still finds a
    // valid list to remove itself from.
    static auto* list = new std::vector<TTransit*>;
    return *list;
}

// Row colours by state; other states are black.
constexpr uint32_t kStateColours[] = {
    0xFF00FF, 0xFF0000, 0xFF0000, 0x008000, 0x0000FF, 0x0000FF, 0x0000FF,
    0x008000, 0x008000, 0x0000FF, 0x008000, 0xFF0000, 0xFF0000, 0x008000,
};


} // namespace

const std::vector<TTransit*>& TransitList() { return Transits(); }

TTransit::TTransit(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    // The index is taken before the push, so it is the record's own place. The destructor relies
    // on it to find that place without a search.
    FListIndex = int(Transits().size());
    Transits().push_back(this);
}

TTransit::~TTransit()
{
    // A prototype built from an option list was never added and has nothing to take out.
    if (FListIndex < 0)
        return;
    // The last record moves into the gap, which avoids shifting the rest but changes the order.
    // With five records, removing index 1 moves the one at 4 to 1 and corrects its stored index.
    // When this record is itself the last, the assignments change nothing and the pop removes it.
    auto& list = Transits();
    TTransit* last = list.back();
    list[FListIndex] = last;
    last->FListIndex = FListIndex;
    list.pop_back();
}

uint32_t TTransit::Color()
{
    // The byte is read as signed: 255 becomes -1 and falls back to black, as does 14, one past the
    // table. State 3 gives 0x008000.
    const auto state = int8_t(State);
    return state >= 0 && state < int8_t(std::size(kStateColours)) ? kStateColours[state] : 0;
}

void TTransit::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TUINTOption(&TTransit::Number, 2, kKept));
    AddOption(new TUINTOption(&TTransit::UserID, 2, kKept));
    AddOption(new TUINTOption(&TTransit::FromFirmID, 2, kKept));
    AddOption(new TIDOption(&TTransit::InstrID, 3, kSent));
    AddOption(new TRadioOption(&TTransit::Direction, 3, kSent));
    AddOption(new TFix4Option(&TTransit::Price, 3, kSent));
    AddOption(new TUINTOption(&TTransit::Quantity, 3, kSent));
    AddOption(new TUINTOption(&TTransit::RestQuantity, 10, kKept));
    AddOption(new TStatusOption(&TTransit::State, 6));
    AddOption(new TTimeOption(&TTransit::RegTime, 2, kKept));
    AddOption(new TDateOption(&TTransit::RegDate, 2, kKept));
    AddOption(new TFix4Option(&TTransit::VolContr, 3, kSent));
    AddOption(new TIDOption(&TTransit::TrdAccID, 3, kSent));
    AddOption(new TIDOption(&TTransit::ToFirmID, 3, kSent));
    AddOption(new TIDOption(&TTransit::AutoRepoInstrID, 3, kSent));
    AddOption(new TUINTOption(&TTransit::ZalogCnt, 11, kSent));
    AddOption(new TDateOption(&TTransit::CloseDate, 3, kSent));
    AddOption(new TUINTOption(&TTransit::OrderNumber, 10, kKept));
    AddOption(new TStrOption(&TTransit::SignTime, 11, kSent, 33));
    AddOption(new TStrOption(&TTransit::SignNick, 11, kSent, 33));
    AddOption(new TStrOption(&TTransit::SignName, 11, kSent, 65));
    AddOption(new TStrOption(&TTransit::SignFirm, 11, kSent, 65));
    // One option per element of SignHex, each addressed by the array member and its index.
    for (size_t i = 0; i < std::size(SignHex); ++i)
        AddOption(new TStrOption({&TTransit::SignHex, i}, 11, kSent, 65));
    AddOption(new TStrOption(&TTransit::SignResult, 10, kSent, 17));
    AddOption(new TDateOption(&TTransit::ExpDate, 3, kSent));
}

void TTransit::SetupColumns()
{
    AddColumn(new TUINTColumn(5, kTransitAll, &Number, 5, false));
    AddColumn(new TUINTColumn(56, kTransitAll, &OrderNumber, 7, false));
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, kTransitAll));
    // State is stored unsigned while the column reads a signed byte, hence the cast of the
    // pointer.
    AddColumn(new TTransitStateColumn(reinterpret_cast<const int8_t*>(&State), kTransitAll));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kTransitAll));
    // The letters stand in the order of the Direction values, 0 for B and 1 for S, as in the
    // signed text.
    AddColumn(new TCharColumn(43, kTransitAll, &Direction, "BS"));
    AddColumn(new TFix4Column(44, kTransitAll, this, &Price));
    AddColumn(new TUINTColumn(45, kTransitAll, &Quantity, 10, false));
    AddColumn(new TLinkColumn(168, 10, 7, &TrdAccID, 2, kTransitAll));
    AddColumn(new TFix4AmountColumn(46, kTransitAll, &VolContr));
    AddColumn(new TUINTColumn(53, kTransitAll, &RestQuantity, 10, false));
    AddColumn(new TDateTimeColumn(114, kTransitAll, &RegDate, &RegTime));
    AddColumn(new TLinkColumn(22, 10, 10, &FromFirmID, 2, kTransitAll));
    AddColumn(new TLinkColumn(23, 10, 10, &ToFirmID, 2, kTransitAll));
    AddColumn(new TLinkColumn(174, 10, 4, &AutoRepoInstrID, 2, kTransitAll));
    AddColumn(new TUINTColumn(175, kTransitAll, &ZalogCnt, 10, true));
    AddColumn(new TStrColumn(176, kTransitAll, &SignResult, 17));
    AddColumn(new TDateColumn(76, kTransitAll, &ExpDate));
}

void TDelTransit::SetupOptions()
{
    // The inherited options come first, so the three removal fields follow those of a live
    // transit.
    TTransit::SetupOptions();
    AddOption(new TTimeOption(&TDelTransit::RemovedTime, 2, kKept));
    AddOption(new TDateOption(&TDelTransit::RemovedDate, 2, kKept));
    AddOption(new TUINTOption(&TDelTransit::RemovedByID, 2, kKept));
}

void TDelTransit::SetupColumns()
{
    TTransit::SetupColumns();
    AddColumn(new TDateTimeColumn(120, kTransitAll, &RemovedDate, &RemovedTime));
    AddColumn(new TLinkColumn(121, 10, 9, &RemovedByID, 3, kTransitAll));
}

// Joins the fields in a fixed order, each closed by "=": instrument 5 on the sell side begins
// "5=S=". Zero values are written too, so a field's position never shifts. Changing the order or a
// format changes the text that gets signed.
std::string TTransit::SignText() const
{
    auto field = [](const std::string& value) { return value + "="; };
    std::string text = field(std::to_string(InstrID));
    text += Direction != 0 ? "S=" : "B=";
    text += field(FloatToFixedStr(Price, 0, 6));
    text += field(std::to_string(Quantity));
    text += field(FloatToFixedStr(VolContr, 0, 6));
    text += field(std::to_string(TrdAccID));
    text += field(std::to_string(ToFirmID));
    text += field(std::to_string(AutoRepoInstrID));
    text += field(std::to_string(ZalogCnt));
    text += field(std::to_string(CloseDate));
    return text;
}

void TTransit::Sign()
{
    // The signer raises on failure, before any field is assigned, so the signature fields then
    // keep their earlier values. Fields that enter the text must be final before this call, since
    // a later change would no longer match the block.
    const TSignBlock block = OrderSigner().SignText(SignText());
    SignTime = block.Time;
    SignNick = block.Nick;
    SignName = block.Name;
    SignFirm = block.Firm;
    for (int i = 0; i < 4; ++i)
        SignHex[i] = block.Hex[i];
}

TDllTransit TTransit::DllRecord(const std::string& accountName)
{
    TDllTransit rec{};
    rec.number = int32_t(Number);
    // An instrument that is not listed is published as 0 instead of an identifier that leads
    // nowhere.
    rec.instrId = ListedInstrument(InstrID) ? int32_t(InstrID) : 0;
    rec.orderNum = int32_t(OrderNumber);
    rec.status = int8_t(State);
    rec.direction = uint8_t(Direction);
    rec.price = Price;
    rec.quantity = int32_t(Quantity);
    rec.volume = VolContr;
    rec.rest = int32_t(RestQuantity);
    rec.regDate = RegDate;
    rec.regTime = RegTime;
    // A given name wins over the linked record's text; RepublishAccountTransits uses this to pass
    // on the new name.
    PutLibraryText(rec.clientAcc, accountName.empty() ? LinkedText(7, TrdAccID, 2) : accountName);
    rec.autoRepoObj = int32_t(AutoRepoInstrID);
    rec.autoRepoQty = int32_t(ZalogCnt);
    return rec;
}

void TTransit::Publish(const std::string& accountName)
{
    // Without the library user flag nothing is built or sent, so callers need not check it
    // themselves.
    if (CurUserDll())
        TradeApiPublisher().putTransit(DllRecord(accountName));
}

void RepublishAccountTransits(uint32_t trdAccId, const std::string& name)
{
    // The walk runs over a copy, so a change to the shared list during a publication cannot
    // invalidate the iteration.
    const std::vector<TTransit*> transits = TransitList();
    for (TTransit* transit : transits)
        if (transit->TrdAccID == trdAccId)
            transit->Publish(name);
}

void TTransit::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The fields must be read first, because Publish builds its record from them. The empty name
    // makes it look up the account's text.
    TItem::ReadFrom(letter, flag);
    Publish("");
}

// The transit form keeps the values it sent.
void TTransit::CreateRefused() { OrderEvents().OrderRefused({TOrderForm::Transit, InstrID, nullptr}); }

void TTransit::Received()
{
    // Transits delivered by the first update raise no alert, nor do those addressed to another
    // firm.
    if (TItemGroup::InFirstUpdate() || ToFirmID != Session().CurUserFirmID)
        return;
    OrderSources().TransitArrived();
    // The option governs just the message; the host has been told of the arrival either way. The
    // handler captures nothing, so it does not depend on this transit still existing when the
    // answer comes.
    if (Options().TranMsg)
        Decide({W1251("Пришел новый транзитный приказ!!!"), W1251("Внимание!"), MB_OKCANCEL, [](int answer) {
                    if (answer == IDOK)
                        OrderSources().TransitOrdersWanted();
                }});
}

bool TTransit::OrderEntryOffered()
{
    // Order entry is open in states 0 and 4 alone, and then to operators or to users of the
    // receiving firm.
    if (State != 0 && State != 4)
        return false;
    return IsRootOrOperUser() || ToFirmID == Session().CurUserFirmID;
}

std::string TTransit::ChildCaption()
{
    return OrderEntryOffered() ? W1251("Подать заявку") : std::string();
}

// From the row, the transit's own expiry date and a show value of 1 are passed on. The library's
// request passes 0 for both.
void TTransit::EnterOrder() { EnterOrder(ExpDate, 1); }
void TTransit::PutExternOrder() { EnterOrder(0, 0); }

void TTransit::EnterOrder(int32_t expDate, int show)
{
    // The condition behind the caption is tested again here, since the library's request and
    // OpenChild arrive without asking for the caption.
    if (!OrderEntryOffered())
        return;
    TInstrument* instrument = ListedInstrument(InstrID);
    if (!instrument)
        return;
    // ID() goes along with the prefilled values, so the new order can be tied to this transit.
    instrument->NewOrderFrom({Direction, Price, Quantity, TrdAccID, AutoRepoInstrID, ID(), expDate, show != 0});
}

std::string TTransit::CmdText(int command)
{
    switch (command) {
    case 1: return W1251("Снять заявку");
    case 2: return W1251("Отчет по приказу");
    default: return {};
    }
}

void TTransit::DoCommand(int command)
{
    if (command == 2) {
        OrderSources().TransitReport(Number);
        return;
    }
    if (command != 1)
        return;
    // The state asked for: by an operator, a broker or the investor.
    int codes[3];
    // Each row lists the requested state for an operator, a broker and anyone else, in that order.
    // In state 2 a broker asks for 7 and an investor for 8; in state 0 they ask for 5 and 6. A
    // state not listed here sends no request.
    switch (State) {
    case 0: case 1: case 11: codes[0] = 9, codes[1] = 5, codes[2] = 6; break;
    case 2: case 12: codes[0] = 10, codes[1] = 7, codes[2] = 8; break;
    default: return;
    }
    // The state alone changes: what the transit dialog happens to show is
    // no part of this request.
    std::unique_ptr<TItem> changed = Copy();
    // The new state is set on the copy, and this record goes into the request unchanged beside it.
    // The operator test comes first, so a user who passes both tests gets the operator's code.
    static_cast<TTransit&>(*changed).State = uint8_t(IsRootOrOperUser() ? codes[0] : IsBrokUser() ? codes[1] : codes[2]);
    TRequest().ProcChgAction(this, changed.get(), false, 0, false, false);
}

std::string TDelTransit::CmdText(int command)
{
    return command == 1 && (IsRootOrOperUser() || IsBrokUser()) ? W1251("Удалить ВСЕ!") : std::string();
}

void TDelTransit::DoCommand(int command)
{
    // The caption doubles as the permission check: an empty text means this user has no such
    // command. Whoever changes CmdText also changes who may delete.
    if (CmdText(command).empty())
        return;
    TItemGroup* group = TItemGroup::Find(kRemovedGID);
    if (!group)
        return;
    // The items are gathered before any deletion is sent, so a group that shrinks meanwhile cannot
    // make the index skip one. The command covers the whole group, not just the row it was called
    // on.
    std::vector<TItem*> removed;
    for (int i = 0; i < group->GetCount(); ++i)
        removed.push_back(group->Item(i));
    for (TItem* item : removed)
        item->SendDel();
}

void RegisterTransitClasses()
{
    // Both classes are registered because a removed transit has its own type number, 89 against
    // 82.
    RegisterItemClass<TTransit>();
    RegisterItemClass<TDelTransit>();
}
