/*
 * Keeps the program's live deals in one list and ties each deal's members to the server's fields,
 * the window's columns and the trading library's record. A record arrives through ReadFrom, which
 * fills the members by the option list, adjusts what depends on them and then publishes the deal
 * to the library. The three deal kinds share the common fields and the common part of the library
 * record, and each adds its own part through AddKindOptions and FillDllKind. Field positions come
 * from the order in which options are added, so that order must match what the server sends.
 * Changes made by the user go the other way, as a request built from an edited copy, while the
 * deal itself stays as it was.
 */
#include "records/deals/deal.h"
#include "records/library_text.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/options/option_text.h"
#include "core/wire/mask.h"
#include "platform/codepage.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal_hosts.h"
#include "records/firm/firm.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/orders/order_columns.h"
#include "records/orders/order_hosts.h"
#include "session/trade_api_publisher.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint32_t kDealAll = 0xFFFFFFFFu;

// Holds the list behind DealList. A deal's FListIndex must equal its place here at all times,
// because the destructor erases by that index without searching.
std::vector<TDeal*>& Deals()
{
    // Allocated once and never freed, so a deal destroyed during program shutdown can still take
    // itself out of the list.
    static auto* list = new std::vector<TDeal*>;
    return *list;
}


// The lowest byte is red and the third is blue, the Windows colour order: 0x0000FF is red and
// 0xFF0000 is blue.
constexpr uint32_t kRed = 0x0000FF, kGreen = 0x008000, kBlue = 0xFF0000, kPurple = 0x800080,
                   kLime = 0x00FF00, kMagenta = 0xFF00FF, kTeal = 0x808000, kNavy = 0x800000;

// Row colours of trade and direct deals by state; 0 is the default.
constexpr uint32_t kDealColours[27] = {
    0,     kRed,  kRed,  kRed,  kGreen, kGreen, kBlue,   kGreen, kGreen, kRed,  0,    kRed,   kPurple, kLime,
    0,     kRed,  kRed,  kLime, kLime,  kRed,   kRed,    kRed,   kLime,  kRed,  kRed, kRed,   kBlue,
};
// Row colours of repo deals; 0 is the base colour, state 0 is chosen apart.
constexpr uint32_t kRepoColours[27] = {
    0, kMagenta, kMagenta, kMagenta, kTeal, kTeal, kNavy, 0, 0, 0, 0, 0, kPurple, kLime,
    0, kMagenta, kMagenta, kLime, kLime, kMagenta, kMagenta, kMagenta, kLime, kRed, kRed, kRed, 0,
};

// Narrower than the red rows of the colour table: states 9, 11 and 19, for example, are drawn red
// but do not count as rejected for the sound.
bool IsRejected(uint8_t state)
{
    return state == 1 || state == 2 || state == 3 || state == 15 || state == 16;
}

} // namespace

const std::vector<TDeal*>& DealList() { return Deals(); }

// Walks the list from the oldest deal. Both sides of a trade carry one serial number, so when both
// are listed the one created first is returned. InstrID is 0 until SetupColumns has run, so a deal
// without columns is not found by its real instrument.
TDeal* FindListedDeal(uint32_t instrId, uint32_t serial)
{
    for (TDeal* deal : Deals())
        if (deal->InstrID() == instrId && deal->Serial == serial)
            return deal;
    return nullptr;
}

// Only this constructor enters the deal in the list. The prototype constructor leaves FListIndex
// at -1, and so prototypes never show up in DealList.
TDeal::TDeal(uint32_t id, TItemGroup* group) : TItem(id, group)
{
    // Taken before the push, when the size is still the index the new deal is about to get.
    FListIndex = int(Deals().size());
    Deals().push_back(this);
}

TDeal::~TDeal()
{
    // A prototype was never listed, and erasing at -1 would be out of bounds.
    if (FListIndex < 0)
        return;
    auto& list = Deals();
    list.erase(list.begin() + FListIndex);
    // The deals behind the gap moved down by one and must learn their new places. With five deals,
    // removing index 2 makes the former 3 and 4 into 2 and 3; a stale index would later erase the
    // wrong deal.
    for (size_t i = size_t(FListIndex); i < list.size(); ++i)
        list[i]->FListIndex = int(i);
}

// State comes from the server as a byte and may lie beyond the 27 entries, so it is checked before
// indexing; such a state gets the default colour.
uint32_t TDeal::Color() { return State < std::size(kDealColours) ? kDealColours[State] : 0; }

uint32_t TRepoDeal::Color()
{
    // State 0 depends on the collateral: dark red when an instrument is named, purple when none
    // is.
    if (State == 0)
        return KredInstrID ? 0x000080 : kPurple;
    const uint32_t colour = State < std::size(kRepoColours) ? kRepoColours[State] : 0;
    // A zero entry, such as state 7, and a state past the table both fall back to the base class
    // colour.
    return colour ? colour : TItem::Color();
}

// ---- options and columns ------------------------------------------------------------

void TDeal::AddCommonOptions()
{
    // Only the direct order dialog shows a deal's pay date.
    const TCarried payDate = ObjType() == TDirDeal::kObjType ? kSent : kKept;
    // ObjType is virtual but kObjType here is the constant of TDeal itself, so this is true for
    // plain trades only, not for direct or repo deals.
    const bool trade = ObjType() == kObjType;
    const uint32_t settled = trade ? 10 : 2;
    // Null for the other two kinds; it only decides which member field 30 is read into.
    auto* repo = dynamic_cast<TRepoDeal*>(this);
    // The position in this sequence is the field number, as the trailing numbers count it.
    // Inserting, dropping or swapping a line shifts every later field, including those of the deal
    // kinds, into the wrong member.
    AddOption(new TIDOption(&TDeal::TrdAccID, 3, kSent));              // 2
    AddOption(new TUINTOption(&TDeal::Serial, 2, kKept));                           // 3
    AddOption(new TStrOption(&TDeal::NumberText, 2, kKept, 15));
    AddOption(new TUINTOption(&TDeal::OrderSerial, 2, kKept));
    // Fields 6 and 7 have no member here, but their places must stay occupied so that Direction
    // remains field 8. Field 17 is held open the same way.
    AddOption(new TNoOption());
    AddOption(new TNoOption());
    AddOption(new TRadioOption(&TDeal::Direction, 2, kSent));                   // 8
    AddOption(new TFix4Option(&TDeal::FPrice, 2, kSent));
    AddOption(new TUINTOption(&TDeal::Quantity, 2, kSent));
    AddOption(new TStatusOption(&TDeal::State, 14));                                  // 11
    AddOption(new TStrOption(&TDeal::UserNick, 2, kKept, 10));
    AddOption(new TFix2Option(&TDeal::Commission, 2, kKept));
    AddOption(new TFix2Option(&TDeal::Tax, 2, kKept));
    AddOption(new TTimeOption(&TDeal::Time, 2, kKept));                    // 15
    AddOption(new TDateOption(&TDeal::Date, 2, kKept));
    AddOption(new TNoOption());
    AddOption(new TIntOption(&TDeal::FizID, 2, kKept));
    AddOption(new TIntOption(&TDeal::OrderID, 2, kKept));
    AddOption(new TFix4Option(&TDeal::AccInt, 2, kKept));                           // 20
    AddOption(new TFix4Option(&TDeal::Dohod, 2, kKept));
    AddOption(new TFix4Option(&TDeal::VolContr, settled, kSent));
    AddOption(new TDateOption(&TDeal::SettlDate, 2, payDate));
    AddOption(new TRadioOption(&TDeal::Razdel, 3, kSent));
    AddOption(new TUCHAROption(&TDeal::DutyMM, 2, kKept));                          // 25
    AddOption(new TBoolOption(&TDeal::Frankfurt, 2, kKept));
    AddOption(new TBoolOption(&TDeal::Swop, 2, kKept));
    AddOption(new TFix4Option(&TDeal::OpenPrc, 2, kSent));
    AddOption(new TFix4Option(&TDeal::OpenVlm, 2, kSent));
    // A repo deal reads this field into its close price, which field 39
    // overwrites.
    AddOption(new TFix4Option(repo ? &TRepoDeal::ClosePrice : &TDeal::ClosePrc, 2, kSent)); // 30
    AddOption(new TFix4Option(&TDeal::CloseVlm, 2, kSent));
    AddOption(new TTimeOption(&TDeal::CDTime, settled, kKept));
    AddOption(new TDateOption(&TDeal::CDDate, settled, kKept));
    AddOption(new TFix4Option(&TDeal::AveragePrc, 2, kKept));
    AddOption(new TUINTOption(&TDeal::TransitID, 2, kKept));                        // 35
}

// The three steps must keep this order: the base class takes the first fields, the common part
// runs from 2 to 35, and the kind's own fields start at 36.
void TDeal::SetupOptions()
{
    TItem::SetupOptions();
    AddCommonOptions();
    AddKindOptions();
}

// The settlements command sets the flag in a changed copy: its change
// request carries it.
void TDeal::AddKindOptions() { AddOption(new TBoolOption(&TDeal::Settles, 14, kSent)); }

// Continues the numbering at 36, so field 36 is PartName here, PartnerName in a repo deal and
// Settles in a plain trade.
void TDirDeal::AddKindOptions()
{
    AddOption(new TStrOption(&TDirDeal::PartName, 2, kKept, 10));                      // 36
    AddOption(new TStrOption(&TDirDeal::PartFirmName, 2, kKept, 10));
    AddOption(new TRadioOption(&TDirDeal::SettlPlace, 2, kSent));
    AddOption(new TStrOption(&TDirDeal::VDate, 2, kSent, 200));
    AddOption(new TStrOption(&TDirDeal::VPlace, 2, kSent, 200));                     // 40
    AddOption(new TFix4Option(&TDirDeal::VProc, 2, kSent));
    AddOption(new TMemoOption(&TDirDeal::VDop, 2, kSent));
    AddOption(new TStrOption(&TDirDeal::VAval, 2, kSent, 200));
    AddOption(new TStrOption(&TDirDeal::VNom, 2, kSent, 200));                         // 44
}

void TRepoDeal::AddKindOptions()
{
    AddOption(new TStrOption(&TRepoDeal::PartnerName, 2, kKept, 10));                   // 36
    AddOption(new TUINTOption(&TRepoDeal::OwnFirmID, 10, kKept));
    AddOption(new TUINTOption(&TRepoDeal::PartFirmID, 10, kKept));
    // Field 39 comes after field 30 in the sequence, so its value is the one that remains in
    // ClosePrice after a read.
    AddOption(new TFix4Option(&TRepoDeal::ClosePrice, 2, kSent));
    AddOption(new TDateOption(&TRepoDeal::CloseDate, 2, kSent));         // 40
    AddOption(new TBoolOption(&TRepoDeal::IsCloseFlag, 2, kKept));
    AddOption(new TRadioOption(&TRepoDeal::CurrGroup, 2, kSent));
    AddOption(new TIDOption(&TRepoDeal::KredInstrID, 14, kSent));
    AddOption(new TUINTOption(&TRepoDeal::KredCnt, 14, kSent));
    AddOption(new TFix4Option(&TRepoDeal::ZOpenPrice, 10, kKept));                      // 45
    AddOption(new TBoolOption(&TRepoDeal::CanChangeFlag, 14, kSent));
    AddOption(new TFix4Option(&TRepoDeal::RepoOpenPrice, 10, kSent));
    AddOption(new TDateOption(&TRepoDeal::RepoOpenDate, 10, kSent));
    AddOption(new TFix4Option(&TRepoDeal::SupportKoeff, 3, kSent));
    AddOption(new TFix4Option(&TRepoDeal::RiskLevel, 3, kSent));                    // 50
    AddOption(new TFix4Option(&TRepoDeal::RepoTax, 3, kSent));
    AddOption(new TFix4Option(&TRepoDeal::CloseVolume, 11, kSent));               // 52
}

void TDeal::SetupColumns()
{
    TInstrument* instrument = Instr();
    // The link column below is given an address, so the instrument's number needs a member to live
    // in. FindListedDeal compares the same member through InstrID.
    FInstrID = instrument ? instrument->ID() : 0;
    AddColumn(new TLinkColumn(9, 10, 4, &FInstrID, 2, 111));
    AddColumn(new TStrColumn(5, kDealAll, &NumberText, 9));
    AddColumn(new TUINTColumn(56, kDealAll, &OrderSerial, 5, false));
    // The letters stand at the positions of the codes: 0, a buy, is B and 1, a sell, is S.
    AddColumn(new TCharColumn(43, kDealAll, &Direction, "BS"));
    AddColumn(new TFix4Column1(44, kDealAll, this, &FPrice));
    AddColumn(new TUINTColumn(45, kDealAll, &Quantity, 10, false));
    AddColumn(new TStrColumn(24, kDealAll, &UserNick, 10));
    AddColumn(new TLinkColumn(11, 15, 7, &TrdAccID, 2, kDealAll));
    AddColumn(new TDateTimeColumn(114, kDealAll, &Date, &Time));
    // The column takes a signed byte while State is unsigned; the states 0 to 26 read the same
    // either way.
    AddColumn(new TDealStateColumn(reinterpret_cast<const int8_t*>(&State), kDealAll));
    AddColumn(new TStrColumn(69, kDealAll, &FKindText, 3));
    AddColumn(new TFix4Column(164, kDealAll, this, &AccInt));
    AddColumn(new TFix4Doh1Column(165, kDealAll, this, &Dohod));
    AddColumn(new TFix2Column(46, kDealAll, &VolContr));
    AddColumn(new TDateColumn(83, kDealAll, &SettlDate));
    AddColumn(new TCharColumn(85, kDealAll, reinterpret_cast<const int8_t*>(&Settles), "-+"));
    AddColumn(new TDateTimeColumn(118, kDealAll, &CDDate, &CDTime));
}

// ---- lookups --------------------------------------------------------------------------

TInstrument* TDeal::Instr() { return dynamic_cast<TInstrument*>(Instrument()); }

TItem* TDeal::TrdAcc() { return FindItem(7, TrdAccID); }

// Goes from the deal to its trade account and from there to the account's firm. Returns 0 when the
// account group is absent, the deal names no account or the account is not found, so callers must
// treat 0 as no firm.
uint32_t TDeal::FirmID()
{
    TItemGroup* accounts = TItemGroup::Find(19);
    auto* account = accounts && TrdAccID ? dynamic_cast<TTrdAcc*>(accounts->FindItem(TrdAccID)) : nullptr;
    return account ? account->FirmID() : 0;
}

TItem* TDeal::Firm()
{
    const uint32_t firm = FirmID();
    return firm ? FindItem(10, firm) : nullptr;
}

// Scans the deal's own group for the same serial number with the opposite direction. Null means
// that there is no group or that the other side is not in it.
TDeal* TDeal::FindCounterDeal()
{
    TItemGroup* group = Group();
    if (!group)
        return nullptr;
    for (int i = 0; i < group->GetCount(); ++i) {
        auto* other = dynamic_cast<TDeal*>(group->Item(i));
        if (!other || other == this || other->Serial != Serial)
            continue;
        if (other->Direction != Direction)
            return other;
        // The same serial with the same direction cannot be the other side. The user is told and
        // the search goes on, since the real counterpart may come later in the group.
        MsgBox(W1251("Two deals of same direction have one serial number:") + std::to_string(Serial),
               W1251("Server error!"), MB_OK);
    }
    return nullptr;
}

// ---- reading and publication --------------------------------------------------------

void TDeal::ReadFrom(TLetter& letter, uint32_t flag)
{
    TItem::ReadFrom(letter, flag);
    // Keeps the lowest bit only, so 2 becomes 0 and 3 becomes 1. FillDllKind adds one to this,
    // which keeps the section it reports at 1 or 2.
    Razdel = (Razdel & 1) ? 1 : 0;
    // A refused publication must not leave the update half-applied.
    try {
        PublishDLL("");
    } catch (const std::exception& e) {
        // The failure is logged and swallowed here, so the members just read stay in place and the
        // sounds below are still played.
        SysLog("Deal " + std::to_string(Serial) + " not published: " + e.what());
    }
    PlayReadSounds(flag);
}

void TRepoDeal::ReadFrom(TLetter& letter, uint32_t flag)
{
    // Calls the base class directly and skips TDeal::ReadFrom, so the steps wanted for a repo deal
    // are written out here and Razdel stays as it was read.
    TItem::ReadFrom(letter, flag);
    // Has to follow the read, which brings in the closing flag. The text is more than display:
    // Code compares it with RC to offer command 13.
    FKindText = IsClose() ? "RC" : "RO";
    try {
        PublishDLL("");
    } catch (const std::exception& e) {
        SysLog("Deal " + std::to_string(Serial) + " not published: " + e.what());
    }
    // Only the arrival is sounded. PlayReadSounds is empty for repo deals, so a rejected repo deal
    // raises no rejection event.
    if (flag == 2)
        InstrMainHost().MarketEvent(Direction == 0 ? TMarketEvent::BuyDealArrived
                                                     : TMarketEvent::SellDealArrived);
}

// Both events can come from one update: a deal that arrives under flag 2 already in state 3 raises
// the arrival and then the rejection.
void TDeal::PlayReadSounds(uint32_t flag)
{
    if (flag == 2)
        InstrMainHost().MarketEvent(Direction == 0 ? TMarketEvent::BuyDealArrived
                                                     : TMarketEvent::SellDealArrived);
    // At every update that finds the deal rejected.
    if (IsRejected(State))
        InstrMainHost().MarketEvent(TMarketEvent::DealRejected);
}

void TDeal::PublishDLL(const std::string& accountText)
{
    // Nothing is built or sent unless the current user works with the library. An empty text lets
    // DllRecord look the account name up itself.
    if (CurUserDll())
        TradeApiPublisher().putDeal(DllRecord(accountText));
}

TDllDeal TDeal::DllRecord(const std::string& accountText)
{
    // Starts all zero, so a deal whose instrument is not found goes out with instrument number 0,
    // empty codes and no days left.
    TDllDeal rec{};
    rec.serial = int32_t(Serial);
    PutLibraryText(rec.dealNum, NumberText);
    if (TInstrument* instrument = Instr()) {
        rec.instrId = int32_t(instrument->ID());
        PutLibraryText(rec.instrCode, instrument->NameText());
        PutLibraryText(rec.extCode, instrument->ExtCode);
        try {
            // A failing day count must not cost the whole record; the deal is then published with
            // 0 days.
            rec.daysLeft = instrument->DaysToCloseNow();
        } catch (const std::exception&) {
            rec.daysLeft = 0;
        }
    }
    // The library counts directions from one: a buy, 0 here, becomes 1 and a sell, 1 here, becomes
    // 2.
    rec.direction = uint8_t(Direction + 1);
    rec.price = FPrice;
    rec.volume = VolContr;
    rec.regDate = Date;
    rec.regTime = Time;
    PutLibraryText(rec.trdAcc, accountText.empty() ? LinkedText(7, TrdAccID, 2) : accountText);
    rec.fizId = FizID;
    rec.orderSerial = int32_t(OrderSerial);
    rec.accInt = AccInt;
    rec.yield = Dohod;
    rec.quantity = int32_t(Quantity);
    rec.orderId = OrderID;
    rec.state = State;
    rec.dealId = int32_t(ID());
    PutLibraryText(rec.user, UserNick);
    rec.marketMaker = DutyMM;
    rec.settlDate = SettlDate;
    rec.settledDate = CDDate;
    rec.settledTime = CDTime;
    // Virtual, so each deal kind completes the record with its own number and fields after the
    // common ones are in.
    FillDllKind(rec);
    return rec;
}

void TDeal::FillDllKind(TDllDeal& rec)
{
    rec.kind = 1;
    // Only a sell reports a section: Razdel 0 gives 1 and Razdel 1 gives 2. A buy reports 0.
    rec.section = Direction == 1 ? uint8_t(Razdel + 1) : 0;
}

void TDirDeal::FillDllKind(TDllDeal& rec)
{
    rec.kind = 3;
    PutLibraryText(rec.firm, PartFirmName);
}

std::string TRepoDeal::PartFirmNick()
{
    TItemGroup* firms = TItemGroup::Find(4);
    // An id of 0 skips the lookup. Both that and an unknown firm reach FirmNick as a null pointer.
    TItem* firm = firms && PartFirmID ? firms->FindItem(PartFirmID) : nullptr;
    return FirmNick(dynamic_cast<const TFirm*>(firm));
}

void TRepoDeal::FillDllKind(TDllDeal& rec)
{
    // The closing leg is kind 4 and the opening leg kind 2; plain trades use 1 and direct deals 3.
    rec.kind = IsClose() ? 4 : 2;
    PutLibraryText(rec.firm, PartFirmNick());
    rec.closeDate = CloseDate;
    rec.closePrice = ClosePrice;
    rec.autoRepoObj = int32_t(KredInstrID);
    rec.autoRepoQty = int32_t(KredCnt);
    // The collateral's external code goes where the library's readers look
    // for it, after the section byte.
    if (TInstrument* collateral = KredInstrID ? ListedInstrument(KredInstrID) : nullptr)
        PutLibraryText(rec.objExtCode, collateral->ExtCode);
}

void TRepoDeal::GetCalcValues(std::string (&texts)[6]) { DealEvents().RepoReportTexts(*this, texts); }

// ---- showing and new orders ------------------------------------------------------------

void TDeal::AddItem(int64_t)
{
    if (TInstrument* instrument = Instr())
        OrderEvents().NewOrder(*instrument);
}

void TDeal::EditDlg() { DealEvents().PropertiesWanted(*this); }

// The dialog edits a copy and this deal is left untouched, so cancelling needs no undo. After
// agreement, only a difference between the two leads to a request.
void TRepoDeal::EditDlg()
{
    std::unique_ptr<TItem> changed = Copy();
    if (!DealEvents().RepoDealChangeWanted(*this, static_cast<TRepoDeal&>(*changed)))
        return;
    // The same collateral chosen again changes nothing: no request.
    TMask mask;
    // Collects the fields in which the copy differs from this deal. An empty mask means that the
    // user agreed without changing anything.
    OpList()->ChgMask(mask, *this, *changed);
    if (!mask.IsEmpty())
        SendChange(*changed, false);
}

void RegisterDealClasses()
{
    RegisterItemClass<TDeal>();
    RegisterItemClass<TDirDeal>();
    RegisterItemClass<TRepoDeal>();
}
