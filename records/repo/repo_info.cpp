/*
 * Keeps a repo obligation between a seller and a buyer and carries out what the logged-on user may
 * do with it. Letters fill the fields in option order; after that the counterpart's account may be
 * blanked and the record is published to the trading API library. The May methods decide which
 * menu commands are offered and which requests of outside programs are accepted. Executing,
 * rejecting and deciding a prolongation all leave through SendStatus as a changed copy, while
 * dialogs and the action log are reached through replaceable hosts.
 */
#include "records/repo/repo_info.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/firm/firm.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/repo/repo_kp.h"
#include "session/request.h"
#include "session/letter_host.h"
#include "tradeapi/Vornalis.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

constexpr uint32_t kRepoInfoAll = 0xFFFFFFFFu;
constexpr uint8_t kSectorsType = 2;
constexpr uint8_t kInstrumentsType = 4;
constexpr uint8_t kRepoInfoTrdAccType = 7;
constexpr uint8_t kRepoInfoUsersType = 9;
constexpr uint8_t kRepoInfoFirmsType = 10;
constexpr uint8_t kPaymentsType = 34;

// Each base object is declared before its slot because objects of one file are initialised in
// order of declaration, and the slot is built on the base.
TRepoEvents repoInfoBaseEvents;
THostSlot<TRepoEvents> repoInfoEvents{repoInfoBaseEvents};
TRepoActionLog baseLog;
THostSlot<TRepoActionLog> actionLog{baseLog};

std::vector<TRepoInfo*>& Obligations()
{
    // A local static is built on first use, so the list exists even for an obligation created
    // while other files are still initialising their globals. It holds plain pointers and owns
    // nothing.
    static std::vector<TRepoInfo*> list;
    return list;
}

int Other(int side) { return side == TRepoInfo::Seller ? TRepoInfo::Buyer : TRepoInfo::Seller; }

// These users may decide on a prolongation and keep sight of both sides' accounts.
bool IsStaff() { return IsRootOrOperUser() || IsConfUser(); }

// The first 15 bytes of the code, zero-padded, no terminating zero when full.
void PutCode(char (&field)[15], const std::string& code)
{
    // The array comes in by reference, so sizeof gives its 15 bytes and not the size of a pointer.
    std::memset(field, 0, sizeof field);
    std::memcpy(field, code.data(), std::min(code.size(), sizeof field));
}

} // namespace

TRepoEvents* SetRepoEvents(TRepoEvents* d) { return repoInfoEvents.Install(d); }
TRepoEvents& RepoEvents() { return repoInfoEvents(); }
TRepoActionLog* SetRepoActionLog(TRepoActionLog* l) { return actionLog.Install(l); }
TRepoActionLog& RepoActionLog() { return actionLog(); }

double AutoRepoClosePrice(double openPrice, double rate, int days)
{
    // Simple interest with the rate in percent on a year of 365 days, hence 100 * 365 = 36500. A
    // price of 100 at a rate of 10 for 73 days gives 100 + 73000 / 36500 = 102.
    return openPrice + openPrice * rate * days / 36500.0;
}

int DaysBetween(int32_t fromPacked, int32_t toPacked)
{
    using namespace std::chrono;
    // A packed date has the year from bit 16, the month in the next byte and the day in the
    // lowest.
    auto date = [](int32_t packed) {
        return year_month_day(year(packed >> 16), month(unsigned((packed >> 8) & 0xFF)),
                              day(unsigned(packed & 0xFF)));
    };
    const year_month_day from = date(fromPacked);
    const year_month_day to = date(toPacked);
    // A packed 0 has month 0 and day 0 and is no valid date; it counts as no days at all, so the
    // price formula then returns the opening price.
    if (!from.ok() || !to.ok())
        return 0;
    // Going through sys_days takes month lengths and leap years into account: 28 February to 1
    // March 2024 is 2 days. The result is negative when the second date is the earlier one.
    return int((sys_days(to) - sys_days(from)).count());
}

// ---- construction and list ----------------------------------------------------

TRepoInfo::TRepoInfo(TOpList* list) : TItem(list) {}

TRepoInfo::TRepoInfo(uint32_t id, TItemGroup* group) : TItem(id, group), FListed(true)
{
    Obligations().push_back(this);
}

TRepoInfo::~TRepoInfo()
{
    // The list does not own its entries, so a listed object has to take itself out before it goes,
    // or List() would hand out a dangling pointer.
    if (FListed)
        std::erase(Obligations(), this);
}

const std::vector<TRepoInfo*>& TRepoInfo::List() { return Obligations(); }

// ---- options and columns ------------------------------------------------------

void TRepoInfo::SetupOptions()
{
    // The numbers at the line ends are the options' positions. They start at 2 after the base
    // class's options, and inserting or dropping a line shifts every position after it.
    TItem::SetupOptions();
    // Besides the group's number this option is given KPGroup, the group of payments that the two
    // percent sums walk through.
    AddOption(new TGIDOption(&TRepoInfo::KPGID, 2, kPaymentsType, &TRepoInfo::KPGroup));           // 2
    AddOption(new TUINTOption(&TRepoInfo::InstrID, 10, kKept));                         // 3
    AddOption(new TIntOption(&TRepoInfo::Quantity, 2, kKept));                          // 4
    AddOption(new TFix4Option(&TRepoInfo::OpenPrice, 2, kKept));                        // 5
    AddOption(new TFix4Option(&TRepoInfo::ClosePrice, 14, kSent));                 // 6
    AddOption(new TIntOption(&TRepoInfo::OpenDate, 2, kKept));                          // 7
    AddOption(new TIntOption(&TRepoInfo::OpenTime, 2, kKept));                          // 8
    AddOption(new TDateOption(&TRepoInfo::CloseDate, 14, kSent));        // 9
    AddOption(new TIntOption(&TRepoInfo::PlannedCloseDate, 2, kKept));                  // 10
    AddOption(new TIntOption(&TRepoInfo::OpenDeal, 2, kKept));                          // 11
    AddOption(new TIntOption(&TRepoInfo::CloseDeal, 10, kKept));                        // 12
    AddOption(new TCharOption(&TRepoInfo::Spare, 2, kKept));                            // 13
    AddOption(new TFix4Option(&TRepoInfo::ObjOpenPrice, 2, kKept));                     // 14
    AddOption(new TFix4Option(&TRepoInfo::ObjClosePrice, 10, kKept));                   // 15
    AddOption(new TFix4Option(&TRepoInfo::CloseVolume, 10, kKept));                     // 16
    // Each side takes nine positions, the seller 17 to 25 and the buyer 26 to 34, so a buyer's
    // option lies 9 after the seller's.
    for (std::size_t side : {Seller, Buyer}) {
        AddOption(new TIDOption({&TRepoInfo::Sides, side, &TSide::AccID}, 2, kKept));           // 17 / 26
        AddOption(new TIDOption({&TRepoInfo::Sides, side, &TSide::FirmID}, 2, kKept));          // 18 / 27
        AddOption(new TIDOption({&TRepoInfo::Sides, side, &TSide::UserID}, 2, kKept));          // 19 / 28
        // Holds positions 20 and 29 without a field behind them; without it the side's dates,
        // status and proposal would all move up by one.
        AddOption(new TNoOption);                                                               // 20 / 29
        AddOption(new TIntOption({&TRepoInfo::Sides, side, &TSide::ActDate}, 10, kKept));       // 21 / 30
        AddOption(new TIntOption({&TRepoInfo::Sides, side, &TSide::ActTime}, 10, kKept));       // 22 / 31
        AddOption(new TStatusOption({&TRepoInfo::Sides, side, &TSide::Status}, 6));             // 23 / 32
        AddOption(new TDateOption({&TRepoInfo::Sides, side, &TSide::ProposedDate}, 31, kSent)); // 24 / 33
        AddOption(new TFix4Option({&TRepoInfo::Sides, side, &TSide::ProposedPrice}, 31, kSent)); // 25 / 34
    }
    AddOption(new TIDOption(&TRepoInfo::AutoRepoObj, 2, kKept));                        // 35
    AddOption(new TUINTOption(&TRepoInfo::AutoRepoQty, 2, kKept));                      // 36
    AddOption(new TFix4Option(&TRepoInfo::SupportKoeff, 15, kSent));             // 37
    AddOption(new TFix4Option(&TRepoInfo::RiskLevel, 15, kSent));                   // 38
    AddOption(new TFix4Option(&TRepoInfo::RepoTax, 15, kSent));                       // 39
    AddOption(new TFix4Option(&TRepoInfo::TermsCloseVolume, 15, kSent));          // 40
    AddOption(new TFix4Option(&TRepoInfo::ObjOpenVolume, 10, kKept));                   // 41
    AddOption(new TFix4Option(&TRepoInfo::RealRepoTax, 10, kKept));                     // 42
    AddOption(new TCharOption(&TRepoInfo::State, 10, kKept));                           // 43
    AddOption(new TFix4Option(&TRepoInfo::BuyerKP, 10, kKept));                         // 44
    AddOption(new TFix4Option(&TRepoInfo::SellerKP, 10, kKept));                        // 45
    AddOption(new TFix4Option(&TRepoInfo::BuyerKPPaid, 10, kKept));                     // 46
    AddOption(new TFix4Option(&TRepoInfo::SellerKPPaid, 10, kKept));                    // 47
    AddOption(new TFix4Option(&TRepoInfo::MarketPrice, 10, kKept));                     // 48
}

void TRepoInfo::SetupColumns()
{
    // The character columns take pointers to signed bytes while the statuses are stored unsigned.
    // The cast changes only the pointer's type; it still points at this object's own field.
    auto status = [](const uint8_t* field) { return reinterpret_cast<const int8_t*>(field); };
    TSide& sell = Sides[Seller];
    TSide& buy = Sides[Buyer];
    AddColumn(new TDateColumn(135, kRepoInfoAll, &CloseDate));
    AddColumn(new TLinkColumn(9, 10, kInstrumentsType, &InstrID, 2, kRepoInfoAll));
    AddColumn(new TFix4Column(133, kRepoInfoAll, this, &ClosePrice));
    AddColumn(new TIntColumn(45, kRepoInfoAll, &Quantity, 10));
    // An auto-repo obligation shows each account in the other side's column.
    AddColumn(new TAltLinkColumn(154, 6, kRepoInfoTrdAccType, &sell.AccID, 2, kRepoInfoAll, &buy.AccID, &AutoRepoObj));
    AddColumn(new TAltLinkColumn(150, 6, kRepoInfoTrdAccType, &buy.AccID, 2, kRepoInfoAll, &sell.AccID, &AutoRepoObj));
    AddColumn(new TLinkColumn(159, 6, kRepoInfoFirmsType, &sell.FirmID, 2, kRepoInfoAll));
    AddColumn(new TLinkColumn(158, 6, kRepoInfoFirmsType, &buy.FirmID, 2, kRepoInfoAll));
    AddColumn(new TFix4Column(132, kRepoInfoAll, this, &OpenPrice));
    AddColumn(new TDateTimeColumn(134, kRepoInfoAll, &OpenDate, &OpenTime));
    AddColumn(new TIntColumn(148, kRepoInfoAll, &OpenDeal, 6));
    AddColumn(new TIntColumn(149, kRepoInfoAll, &CloseDeal, 6));
    AddColumn(new TLinkColumn(156, 6, kRepoInfoUsersType, &sell.UserID, 3, kRepoInfoAll));
    AddColumn(new TCharColumn(155, kRepoInfoAll, status(&sell.Status), " +-W "));
    AddColumn(new TDateTimeColumn(157, kRepoInfoAll, &sell.ActDate, &sell.ActTime));
    AddColumn(new TLinkColumn(152, 6, kRepoInfoUsersType, &buy.UserID, 3, kRepoInfoAll));
    AddColumn(new TCharColumn(151, kRepoInfoAll, status(&buy.Status), " +-W "));
    AddColumn(new TDateTimeColumn(153, kRepoInfoAll, &buy.ActDate, &buy.ActTime));
    AddColumn(new TLinkColumn(174, 10, kInstrumentsType, &AutoRepoObj, 2, kRepoInfoAll));
    AddColumn(new TUINTColumn(175, kRepoInfoAll, &AutoRepoQty, 10, false));
    AddColumn(new TFix4Column(181, kRepoInfoAll, this, &ObjOpenPrice));
    AddColumn(new TFix4Column(182, kRepoInfoAll, this, &ObjClosePrice));
    AddColumn(new TFix2Column(139, kRepoInfoAll, &CloseVolume));
    AddColumn(new TFix4Column(221, kRepoInfoAll, this, &MarketPrice));
    AddColumn(new TFix2Column(184, kRepoInfoAll, &ObjOpenVolume));
    AddColumn(new TFix4Column(138, kRepoInfoAll, this, &RiskLevel));
    AddColumn(new TFix4Column(140, kRepoInfoAll, this, &RealRepoTax, true));
    AddColumn(new TCharColumn(57, kRepoInfoAll, status(&State), "NPUR"));
    AddColumn(new TFix2Column(141, kRepoInfoAll, &BuyerKP));
    AddColumn(new TFix2Column(142, kRepoInfoAll, &SellerKP));
    AddColumn(new TFix2Column(144, kRepoInfoAll, &BuyerKPPaid));
    AddColumn(new TFix2Column(145, kRepoInfoAll, &SellerKPPaid));
}

// ---- plain overrides ----------------------------------------------------------

bool TRepoInfo::Active()
{
    // The trading day is read each time: a logon on the next day moves it.
    return Session().PackedTradeDate != 0 && Session().PackedTradeDate >= CloseDate;
}

uint32_t TRepoInfo::Color()
{
    // The first match wins, so the order matters: an auto-repo obligation with a side in status 3
    // gets 0x008000, not 0x000080, and state 2 without FAttention falls through to the next test.
    if (State == 2 && FAttention)
        return 0x96C814;
    if (State == 2 || State == 3)
        return 0x0000FF;
    if (Sides[Seller].Status == 3 || Sides[Buyer].Status == 3)
        return 0x008000;
    if (AutoRepoObj != 0)
        return 0x000080;
    return 0;
}

// The instrument is looked up by its ID at each call and may not be found, so callers test the
// result for null.
TItem* TRepoInfo::Instrument() { return FindItem(kInstrumentsType, InstrID); }

std::string TRepoInfo::Name() { return FloatToSpacedStr(OpenDeal, 0); }

void TRepoInfo::EditDlg() { RepoEvents().RepoInfoWanted(*this); }

int TRepoInfo::Compare(TItem* other, int columnId)
{
    auto* that = dynamic_cast<TRepoInfo*>(other);
    // Only column 0 has the special order of closing date, instrument and opening deal; other
    // columns and other record types are left to the base.
    if (columnId != 0 || !that)
        return TItem::Compare(other, columnId);
    // Packed dates can be compared as numbers because year, month and day run from the high bits
    // to the low ones.
    if (CloseDate != that->CloseDate)
        return CloseDate < that->CloseDate ? -1 : 1;
    TItem* mine = Instrument();
    TItem* theirs = that->Instrument();
    if (!mine || !theirs)
        return 1;
    // Obligations on different instruments follow the instruments' own order, so those on one
    // instrument stay together within a closing date.
    if (mine != theirs)
        return mine->Compare(theirs, 0);
    if (OpenDeal != that->OpenDeal)
        return OpenDeal < that->OpenDeal ? -1 : 1;
    return TItem::Compare(other, columnId);
}

bool TRepoInfo::IsAutoRepoMarket()
{
    TItem* sector = FindOwner(kSectorsType);
    // With no sector among the owners the answer is false, and prolongation is then not ruled out
    // on this ground.
    return sector && MarketFacts().SectorIsKred(sector);
}

// ---- who may do what ----------------------------------------------------------

uint32_t TRepoInfo::Custodian(int side)
{
    // A result of 0 means no custodian: the user is not a broker, the firm is not found, or its
    // organ is not a TOrgan. MayExecute relies on this.
    if (!IsBrokUser())
        return 0;
    TFirm* firm = FindFirm(Sides[side].FirmID);
    auto* organ = firm ? dynamic_cast<TOrgan*>(firm->Organ()) : nullptr;
    return organ ? organ->CustodianFirmID() : 0;
}

bool TRepoInfo::MayExecute(int side)
{
    const uint8_t mine = Sides[side].Status;
    const uint8_t sell = Sides[Seller].Status;
    const uint8_t buy = Sides[Buyer].Status;
    // Root may execute again once either side has status 2 or 4, even if the side asked about is
    // settled. With seller 1 and buyer 2, root may execute both sides and a firm user neither.
    const bool rootAgain = IsRootUser() && (sell == 2 || sell == 4 || buy == 2 || buy == 4);
    if (mine != 0 && !rootAgain)
        return false;
    if (IsRootUser())
        return true;
    const uint32_t own = Session().CurUserFirmID;
    const uint32_t custodian = Custodian(side);
    // The test for 0 keeps a user whose firm number is 0 from matching the value that stands for
    // no custodian.
    return IsFirmUser() && (own == Sides[side].FirmID || (custodian != 0 && own == custodian));
}

bool TRepoInfo::MayReject(int side)
{
    // Stricter than MayExecute: a custodian may not reject for its client's firm, and a side whose
    // status is not 0 is closed even to root.
    return Sides[side].Status == 0 &&
           (IsRootOrOperUser() || (IsRootOrFirmUser() && Session().CurUserFirmID == Sides[side].FirmID));
}

bool TRepoInfo::MayProlong(int side)
{
    // The side's status plays no part here, so a prolongation can be asked for on a side that has
    // already been executed or rejected.
    return !IsAutoRepoMarket() &&
           (IsRootOrOperUser() || (IsRootOrFirmUser() && Session().CurUserFirmID == Sides[side].FirmID) ||
            IsConfUser());
}

bool TRepoInfo::MayDecideProlong(int side)
{
    // Status 3 is the one that waits for a decision; commands 8 to 11 answer it with status 4 or
    // 5.
    return Sides[side].Status == 3 && !IsAutoRepoMarket() && IsStaff();
}

std::string TRepoInfo::CmdText(int command)
{
    switch (command) {
    case 1: return MayExecute(Seller) ? Str(153) : std::string();
    case 2: return MayExecute(Buyer) ? Str(154) : std::string();
    case 3:
        // Command 3 is only the separator line, wanted when at least one execute command stands
        // above it and one reject command below. DoCommand has no case for it.
        return (MayExecute(Seller) || MayExecute(Buyer)) && (MayReject(Seller) || MayReject(Buyer))
                   ? std::string("-")
                   : std::string();
    case 4: return MayReject(Seller) ? Str(156) : std::string();
    case 5: return MayReject(Buyer) ? Str(157) : std::string();
    case 6: return MayProlong(Seller) ? Str(160) : std::string();
    case 7: return MayProlong(Buyer) ? Str(159) : std::string();
    // From here the even numbers belong to the buyer and the odd ones to the seller, unlike
    // commands 6 and 7. DoCommand has to keep the same pairing, or a caption would act on the
    // wrong side.
    case 8: return MayDecideProlong(Buyer) ? Str(162) : std::string();
    case 9: return MayDecideProlong(Seller) ? Str(161) : std::string();
    case 10: return MayDecideProlong(Buyer) ? Str(164) : std::string();
    case 11: return MayDecideProlong(Seller) ? Str(163) : std::string();
    default: return {};
    }
}

// ---- commands -----------------------------------------------------------------

void TRepoInfo::DoCommand(int command)
{
    switch (command) {
    // A key of 0 marks a command from the menu; requests of outside programs bring their own key
    // through DoExternConfirm.
    case 1: Execute(Seller, 0); break;
    case 2: Execute(Buyer, 0); break;
    case 4: Reject(Seller, 0); break;
    case 5: Reject(Buyer, 0); break;
    case 6: Prolong(Seller); break;
    case 7: Prolong(Buyer); break;
    case 8: SendStatus(Buyer, 4, 0); break;
    case 9: SendStatus(Seller, 4, 0); break;
    case 10: SendStatus(Buyer, 5, 0); break;
    case 11: SendStatus(Seller, 5, 0); break;
    default: break;
    }
}

void TRepoInfo::SendStatus(int side, uint8_t status, int32_t key)
{
    // The side's status alone changes.
    std::unique_ptr<TItem> changed = Copy();
    // The status is set on a copy, so this object keeps its old one and the request can be given
    // both the present and the wanted record.
    static_cast<TRepoInfo&>(*changed).Sides[side].Status = status;
    TRequest().ProcChgAction(this, changed.get(), false, key, key != 0, false);
}

void TRepoInfo::Execute(int side, int32_t key)
{
    // Closing an auto-repo on a day other than the planned one changes its price, so both sets of
    // figures are put to the user first. An object price of 100 at rate 10 gives 102 for 73
    // planned days but 104 if 146 have passed.
    if (AutoRepoObj != 0 && Session().PackedTradeDate != PlannedCloseDate) {
        const double p = ObjOpenPrice;
        // For an auto-repo obligation OpenPrice serves as the yearly rate in percent; the price of
        // the object itself is ObjOpenPrice.
        const double rate = OpenPrice;
        const double qty = AutoRepoQty;
        const double planned = AutoRepoClosePrice(p, rate, DaysBetween(OpenDate, PlannedCloseDate));
        const double now = AutoRepoClosePrice(p, rate, DaysBetween(OpenDate, Session().PackedTradeDate));
        TAvtRepoChange change;
        change.ZCPrice = FloatToSpacedStr(planned, 4);
        change.ZCPrice1 = FloatToSpacedStr(now, 4);
        // The price is rounded before it is multiplied, so the volume agrees with the price shown:
        // 10.12346 becomes 10.1235, and 1000 pieces give 10123.50 instead of 10123.46.
        change.ZCVolume = FloatToSpacedStr(RoundTo(planned, 4) * qty, 2);
        change.ZCVolume1 = FloatToSpacedStr(RoundTo(now, 4) * qty, 2);
        change.PlannedDate = PlannedCloseDate;
        change.TradeDate = Session().PackedTradeDate;
        // A refusal leaves the method before anything is sent or logged.
        if (!RepoEvents().AutoRepoChangeAgreed(change)) {
            // A request of the trading API library is answered all the same.
            if (key != 0 && CurUserDll())
                TradeApiStatus().putRepoConfirmStatus(key, kRepoRequestRefused);
            return;
        }
    }
    SendStatus(side, 1, key);
    // The entry is written once the request has been made, without looking at its outcome.
    LogExecute(side);
}

void TRepoInfo::Reject(int side, int32_t key)
{
    SendStatus(side, 2, key);
    LogReject(side);
}

void TRepoInfo::Prolong(int side) { RepoEvents().ProlongationWanted(*this, side); }

void TRepoInfo::DoExternConfirm(int type, int32_t key)
{
    // The type numbers match the menu commands: 1 and 2 execute, 4 and 5 reject, with the seller
    // first in each pair. Other numbers are ignored.
    const bool execute = type == 1 || type == 2;
    if (!execute && type != 4 && type != 5)
        return;
    const int side = type == 1 || type == 4 ? Seller : Buyer;
    // Outside programs act with the rights of the logged-on user.
    if (!(execute ? MayExecute(side) : MayReject(side))) {
        if (CurUserDll())
            TradeApiStatus().putRepoConfirmStatus(key, kRepoRequestRefused);
        return;
    }
    if (execute)
        Execute(side, key);
    else
        Reject(side, key);
}

void TRepoInfo::LogExecute(int side) { WriteLog(18, side); }
void TRepoInfo::LogReject(int side) { WriteLog(19, side); }

void TRepoInfo::WriteLog(int typeCode, int side)
{
    // Stands in for whatever cannot be looked up, so a missing instrument, account or firm does
    // not prevent the log entry.
    const std::string unknown = "???";
    TRepoActionRecord r;
    r.TypeCode = typeCode;
    r.Direction = side == Seller ? 1 : 0;
    TItem* instrument = Instrument();
    r.Instrument = instrument ? instrument->Name() : unknown;
    r.Quantity = std::to_string(Quantity);
    TItem* account = FindItem(kRepoInfoTrdAccType, Sides[side].AccID);
    r.Account = account ? account->Name() : unknown;
    // A dynamic_cast of null gives null, so a missing instrument is covered here too and leaves
    // both prices unknown.
    auto* priced = dynamic_cast<TInstrument*>(instrument);
    r.Price = priced ? priced->PriceText(OpenPrice) : unknown;
    r.ClosePrice = priced ? priced->PriceText(ClosePrice) : unknown;
    // The firm is the counterpart's, taken from the other side, while the account above belongs to
    // the acting side.
    TItem* firm = FindItem(kRepoInfoFirmsType, Sides[Other(side)].FirmID);
    r.Firm = firm ? firm->Name() : unknown;
    r.CloseDate = CloseDate;
    RepoActionLog().Write(r);
}

// ---- reading and publication --------------------------------------------------

void TRepoInfo::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    // This must follow the base call, which reads the account IDs from the letter and would
    // otherwise bring the blanked one back.
    if (!TItemGroup::InFirstUpdate())
        ClearCounterpartAccount();
    // Published after the blanking, so the library gets the same view as the user. The empty codes
    // make DllRecord look the account names up.
    PublishDLL("", "");
}

void TRepoInfo::ClearCounterpartAccount()
{
    // Both accounts stay when nobody is logged on, when the user type is 0 and for staff.
    if (!Session().IsLoggedOn || Session().CurUserType == 0 || IsStaff())
        return;
    const uint32_t own = Session().CurUserFirmID;
    const bool seller = own == Sides[Seller].FirmID;
    const bool buyer = own == Sides[Buyer].FirmID;
    // When the user's firm stands on both sides nothing is blanked, since both accounts are its
    // own; nor is anything when it stands on neither.
    if (seller && !buyer)
        Sides[Buyer].AccID = 0;
    else if (buyer && !seller)
        Sides[Seller].AccID = 0;
}

TDllRepoInfo TRepoInfo::DllRecord(const std::string& sellerCode, const std::string& buyerCode)
{
    TDllRepoInfo rec;
    // The record starts as all zero bytes, padding included, so a field that is not set below
    // reaches the library as 0. It has to come before the assignments.
    std::memset(&rec, 0, sizeof rec);
    auto accountCode = [this](int side, const std::string& given) {
        // A code given by the caller takes precedence over the account's name; if there is
        // neither, the field stays empty.
        if (!given.empty())
            return given;
        TItem* account = FindItem(kRepoInfoTrdAccType, Sides[side].AccID);
        return account ? account->Name() : std::string();
    };
    rec.closeDate = CloseDate;
    // The ID is passed on only if the instrument can be found; otherwise the library gets 0.
    rec.instrId = Instrument() ? int32_t(InstrID) : 0;
    rec.closePrice = ClosePrice;
    rec.quantity = Quantity;
    PutCode(rec.sellerAcc, accountCode(Seller, sellerCode));
    PutCode(rec.buyerAcc, accountCode(Buyer, buyerCode));
    rec.openPrice = OpenPrice;
    rec.openDate = OpenDate;
    rec.openDeal = OpenDeal;
    rec.closeDeal = CloseDeal;
    rec.sellerState = Sides[Seller].Status;
    rec.buyerState = Sides[Buyer].Status;
    rec.autoRepoObj = int32_t(AutoRepoObj);
    rec.autoRepoQty = int32_t(AutoRepoQty);
    rec.objOpenPrice = ObjOpenPrice;
    rec.objClosePrice = ObjClosePrice;
    rec.closeVolume = CloseVolume;
    return rec;
}

void TRepoInfo::PublishDLL(const std::string& sellerCode, const std::string& buyerCode)
{
    // Without the trading API library in use the record is not even built, which saves the account
    // look-ups on each letter.
    if (!CurUserDll())
        return;
    TradeApiStatus().putRepoInfoARM(DllRecord(sellerCode, buyerCode));
}

TFix4 TRepoInfo::SellerKPPercent()
{
    double sum = 0;
    // The group is tested in the loop condition, so a missing one gives 0 just as an empty one
    // does. Entries that are not TRepoKP are passed over; shares of 1.5 and 2.25 add up to 3.75.
    for (int i = 0; KPGroup && i < KPGroup->GetCount(); ++i)
        if (auto* kp = dynamic_cast<TRepoKP*>(KPGroup->Item(i)))
            sum += kp->SellerPercent;
    return sum;
}

TFix4 TRepoInfo::BuyerKPPercent()
{
    double sum = 0;
    // The same walk as for the seller, over the same group, but adding the buyer's share of each
    // payment record.
    for (int i = 0; KPGroup && i < KPGroup->GetCount(); ++i)
        if (auto* kp = dynamic_cast<TRepoKP*>(KPGroup->Item(i)))
            sum += kp->BuyerPercent;
    return sum;
}
