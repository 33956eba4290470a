// The commands of order rows, the answer to an offer, the yields and the
// user-action records of removed and declined orders.
#include "records/orders/order.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "platform/exception.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"
#include "session/request.h"

#include <cmath>

namespace {

constexpr int kMeetText = 151, kOrderCommandsConfirmText = 152, kOrderCommandsRejectText = 155, kModifyText = 158,
              kRemoveText = 175;

std::string NameOf(int wndType, uint32_t id)
{
    TItem* item = FindItem(wndType, id);
    return item ? item->Name() : "???";
}

// A change of the status word alone: no other field of the copy differs.
void SendStatus(TOrder& record, int32_t status, int32_t key)
{
    // The request receives the record and its changed copy as a before and after pair; the copy
    // belongs to this function and ends with it.
    std::unique_ptr<TItem> changed = record.Copy();
    static_cast<TOrder&>(*changed).FStatus = status;
    TRequest().ProcChgAction(&record, changed.get(), false, key, false, false);
}

} // namespace

int32_t TOrder::RemovalBit() { return IsRootOrOperUser() ? osOperRemoved : osUserRemoved; }

void TOrder::Remove()
{
    // The request is built from the class's registered prototype, filled from this order first.
    // Without a prototype nothing is sent or logged.
    TItem* proto = TItemReg::FindProto(ObjType());
    if (!proto)
        return;
    proto->Assign(this);
    // A preliminary two-sided order is taken away by a delete request. The other kinds stay and
    // gain a removal bit on top of their status: an ordinary user turns 1 into 9, an operator into
    // 17.
    if (ObjType() == TBLimOrder::kObjType)
        TRequest().ProcDelAction(proto);
    else
        SendStatus(static_cast<TOrder&>(*proto), static_cast<TOrder&>(*proto).FStatus | RemovalBit(), Ord);
    // Runs whichever request was sent. The class's override picks the record kind; market orders
    // keep the empty base version and log nothing.
    LogRemove();
}

void TOrder::AddItem(int64_t windowGID)
{
    // A negative ID means no group. It must be caught before the cast, which would turn -1 into
    // 4294967295.
    TItemGroup* group = windowGID >= 0 ? TItemGroup::Find(uint32_t(windowGID)) : nullptr;
    TItem* owner = group ? group->Owner() : nullptr;
    if (owner && owner->WndType() == 4)
        OrderEvents().NewOrder(*owner);
}

// Fills the part common to removals and declines. Callers set What themselves and add the firm
// and, for a repo, the close terms; only removals ask for the account.
void TOrder::FillLog(TOrderLogRecord& record, bool withAccount)
{
    TInstrument* instrument = Instr();
    record.Serial = std::to_string(Number);
    record.Direction = Direction;
    record.Instrument = instrument ? instrument->NameText() : "???";
    record.Quantity = std::to_string(Quantity);
    record.Price = instrument ? instrument->PriceText(FPrice) : "???";
    if (withAccount)
        record.Account = LinkedText(7, TrdAccID, 2);
    record.User = NameOf(9, UserID);
}

// ---- yields ----------------------------------------------------------------------------

std::string TOrder::GetOpeningYield()
{
    TInstrument* instrument = Instr();
    // A zero price counts as no price, so the text stays empty instead of showing a yield worked
    // out from nothing.
    if (!instrument || FPrice == 0 || !instrument->PricesAreYields())
        return {};
    return FloatToSpacedStr(instrument->DohodFromPrice(FPrice), 4) + " %";
}

std::string TRepoOrder::GetOpeningYield()
{
    TInstrument* instrument = Instr();
    if (!instrument)
        return {};
    TItem* sector = instrument->Sector();
    // A missing instrument merely gives empty text, but an instrument without a proper sector
    // throws, so callers must be ready for it.
    if (!sector || sector->WndType() != 2)
        throw Exception("NULL pSector in TRepoOrder::GetOpeningYield()");
    // In these sectors the price already is the percentage and is shown as it stands; elsewhere
    // the yield comes from the two prices and the term.
    if (MarketFacts().SectorIsKred(sector))
        return FloatToSpacedStr(FPrice, 4) + " %";
    return FloatToSpacedStr(CalcYield(), 4) + " %";
}

int TRepoOrder::Days()
{
    try {
        // The difference is in days and trunc drops a part day toward zero, so 7.9 gives 7.
        return int(std::trunc(EncodePacked(CloseDate) - CurTradeDate()));
    } catch (...) {
        // A date the calendar cannot hold counts as no term.
        return 0;
    }
}

TFix2 TRepoOrder::CalcYield()
{
    const int days = Days();
    // Both values are divisors below, so a zero term or a price that is not positive ends here.
    if (days == 0 || !(FPrice > 0))
        return 0.0;
    // Simple interest on a 365-day year: opening at 100 and closing at 101 after 10 days gives 1 /
    // 100 * 36500 / 10 = 36.5.
    const double yield = (ClosePrice - FPrice) / FPrice * 36500.0 / days;
    return std::isfinite(yield) ? yield : 0.0;
}

// ---- limit, market and periodic orders ----------------------------------------------------

std::string TIntOrder::CmdText(int command)
{
    // An empty text means the command is not offered. DoCommand() relies on this too, so the
    // rights and status tests here also guard execution.
    if (IsRemoved())
        return {};
    switch (command) {
    case 1:
        // Root and confirming users get no removal here; they answer waiting orders with commands
        // 2 and 3 instead.
        return IsRootOrConfUser() ? std::string() : Str(kRemoveText);
    case 2:
    case 3:
        return (FStatus & osWaitsConf) && IsRootOrConfUser() ? Str(command == 2 ? kOrderCommandsConfirmText : kOrderCommandsRejectText)
                                                              : std::string();
    default:
        return {};
    }
}

void TIntOrder::DoCommand(int command)
{
    // Confirm() also arrives here as command 2, so an outside program passes the same tests as a
    // user.
    if (CmdText(command).empty())
        return;
    if (command == 1)
        Remove();
    else if (command == 2 || command == 3)
        AnswerConfirmation(command == 3);
}

TOrderForm TIntOrder::EntryForm() const { return TOrderForm::Order; }

void TIntOrder::AnswerConfirmation(bool reject)
{
    if (reject && !OrderEvents().RejectionAgreed(*this))
        return;
    // The order may have changed while the form and the question showed.
    if (!(FStatus & osWaitsConf) || !IsRootOrConfUser())
        return;
    // The waiting bit is cleared and the rest kept: 257 becomes 1 when confirmed and 513 when
    // rejected.
    SendStatus(*this, (FStatus & ~int32_t(osWaitsConf)) | (reject ? int32_t(osRejectedConf) : 0), 0);
}

void TIntOrder::EditDlg() { OrderEvents().PropertiesWanted(EntryForm(), *this, false); }

// The form enters the order again with the values it was sent with: they
// go with the report, as the record may be gone by the time it shows.
void TIntOrder::CreateRefused()
{
    TItem* instrument = Instrument();
    // InstrID stands in when the instrument cannot be found.
    OrderEvents().OrderRefused({EntryForm(), instrument ? instrument->ID() : InstrID, Copy()});
}

std::string TLimOrder::CmdText(int command)
{
    // The exact type test keeps out the subclasses that inherit this method, such as the two-sided
    // order; MM must also be set.
    if (command == 4)
        return !IsRemoved() && ObjType() == kObjType && MM ? Str(kModifyText) : std::string();
    return TIntOrder::CmdText(command);
}

void TLimOrder::DoCommand(int command)
{
    if (command != 4) {
        TIntOrder::DoCommand(command);
        return;
    }
    if (CmdText(command).empty())
        return;
    // The final true sets this call apart from EditDlg(), which opens the same form with false.
    OrderEvents().PropertiesWanted(TOrderForm::Order, *this, true);
}

void TLimOrder::LogRemove()
{
    TOrderLogRecord record;
    record.What = TOrderLogRecord::RmvLim;
    FillLog(record, true);
    OrderSources().WriteLog(record);
}

TOrderForm TBLimOrder::EntryForm() const { return TOrderForm::BOrder; }

// ---- direct and repo orders -------------------------------------------------------------------

bool TOfferOrder::CommandsOffered()
{
    TInstrument* instrument = Instr();
    if (IsRemoved() || !instrument || instrument->Blocked())
        return false;
    const uint8_t state = instrument->Status;
    return state == 3 || state == 27 || TInstrument::IsFrankAuction(state);
}

std::string TOfferOrder::CmdText(int command)
{
    if (command != 1 || !CommandsOffered())
        return {};
    // Both texts lead to the same Decline(); only the label depends on whether the offer is
    // addressed to the user's firm.
    return Str(Active() ? kOrderCommandsRejectText : kRemoveText);
}

void TOfferOrder::DoCommand(int command)
{
    if (!CmdText(command).empty())
        Decline();
}

bool TOfferOrder::MeetOffered()
{
    if (IsRemoved())
        return false;
    // Root may answer any offer. Others need firm rights and an offer addressed to their own firm.
    if (!IsRootUser() && !(Active() && IsRootOrFirmUser()))
        return false;
    return CommandsOffered();
}

std::string TOfferOrder::ChildCaption() { return MeetOffered() ? Str(kMeetText) : std::string(); }

void TOfferOrder::OpenChild()
{
    // Tested again on opening, since the state may have changed after the caption was given.
    if (!MeetOffered())
        return;
    // A true result asks for the offer to be declined, which happens without a further CmdText()
    // test.
    if (OrderEvents().OfferAnswerWanted(AnswerForm(), *this))
        Decline();
}

// Unlike Remove(), this sends from the record itself with key 0. With status 3 an ordinary user
// sends 8 here, where Remove() would send 11.
void TOfferOrder::Decline()
{
    // The removal bit alone: the other bits of the status word go.
    SendStatus(*this, RemovalBit(), 0);
    LogDecline();
}

TOrderForm TDirOrder::EntryForm() const { return TOrderForm::Direct; }
TOrderForm TDirOrder::AnswerForm() const { return TOrderForm::DirSat; }
TOrderForm TRepoOrder::EntryForm() const { return TOrderForm::Repo; }
TOrderForm TRepoOrder::AnswerForm() const { return TOrderForm::RepoSat; }

bool TRepoOrder::MeetOffered()
{
    if (!TOfferOrder::MeetOffered())
        return false;
    // An offer that names no counterparty can be met only outside the sectors SectorIsKred() picks
    // out.
    return CounterpartyFirmID != 0 || !MarketFacts().SectorIsKred(FindOwner(2));
}

void TDirOrder::EditDlg() { OrderEvents().PropertiesWanted(TOrderForm::Direct, *this, false); }
void TRepoOrder::EditDlg() { OrderEvents().PropertiesWanted(TOrderForm::Repo, *this, false); }

// The repo form keeps the values it sent.
void TRepoOrder::CreateRefused()
{
    TItem* instrument = Instrument();
    OrderEvents().OrderRefused({TOrderForm::Repo, instrument ? instrument->ID() : InstrID, nullptr});
}

void TDirOrder::LogRemove()
{
    TOrderLogRecord record;
    record.What = TOrderLogRecord::RmvDir;
    FillLog(record, true);
    record.Firm = NameOf(10, CounterpartyFirmID);
    OrderSources().WriteLog(record);
}

void TDirOrder::LogDecline()
{
    TOrderLogRecord record;
    record.What = TOrderLogRecord::DclnDir;
    FillLog(record, false);
    // The one declining is the receiver, so the firm worth recording is the sender; LogRemove()
    // names the counterparty.
    record.Firm = NameOf(10, SenderFirmID);
    OrderSources().WriteLog(record);
}

void TRepoOrder::LogRemove()
{
    TOrderLogRecord record;
    record.What = TOrderLogRecord::RmvRep;
    FillLog(record, true);
    record.Firm = NameOf(10, CounterpartyFirmID);
    TInstrument* instrument = Instr();
    record.ClosePrice = instrument ? instrument->PriceText(ClosePrice) : "???";
    // The date goes in as the packed number, while the prices are already text.
    record.CloseDate = CloseDate;
    OrderSources().WriteLog(record);
}

void TRepoOrder::LogDecline()
{
    TOrderLogRecord record;
    record.What = TOrderLogRecord::DclnRep;
    FillLog(record, false);
    record.Firm = NameOf(10, SenderFirmID);
    TInstrument* instrument = Instr();
    record.ClosePrice = instrument ? instrument->PriceText(ClosePrice) : "???";
    record.CloseDate = CloseDate;
    OrderSources().WriteLog(record);
}

// ---- the answer to an offer -----------------------------------------------------------------------

void TDirOrder::Satisfy(TDirOrder* offer)
{
    // Thrown before any field is set, so a null offer leaves this record unchanged.
    if (!offer)
        throw Exception("NULL AOrder in TDirOrder::Satisfy()");
    SetGID(offer->GID());
    // The answer takes the opposite side: a buy (0) is met by a sell (1). This holds only while
    // Direction is 0 or 1.
    Direction = int8_t(1 - offer->Direction);
    FPrice = offer->FPrice;
    Quantity = offer->Quantity;
    // The offer's sender becomes the other party. SenderFirmID and TrdAccID are not touched, so
    // this record keeps its own.
    CounterpartyFirmID = offer->SenderFirmID;
    AnsweredOrderID = offer->ID();
    BillTerm = offer->BillTerm;
    BillPlace = offer->BillPlace;
    BillRate = offer->BillRate;
    BillExtra = offer->BillExtra;
    BillAvalist = offer->BillAvalist;
    BillNominal = offer->BillNominal;
}

void TRepoOrder::Satisfy(TRepoOrder* offer)
{
    if (!offer)
        throw Exception("NULL AOrder in TRepoOrder::Satisfy()");
    SetGID(offer->GID());
    Direction = int8_t(1 - offer->Direction);
    FPrice = offer->FPrice;
    Quantity = offer->Quantity;
    // With both prices and the close date taken over, Days() and CalcYield() give the same for
    // answer and offer on the same trading day. ZalogCnt and AutoRepoInstrID are not copied and
    // keep their present values.
    ClosePrice = offer->ClosePrice;
    CloseDate = offer->CloseDate;
    CounterpartyFirmID = offer->SenderFirmID;
    AnsweredOrderID = offer->ID();
    CurrencyGroup = offer->CurrencyGroup;
    RepoTax = offer->RepoTax;
    CloseVolume = offer->CloseVolume;
    SupportKoeff = offer->SupportKoeff;
    RiskLevel = offer->RiskLevel;
}
