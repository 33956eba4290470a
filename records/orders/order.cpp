/*
 * Defines how limit, trading, direct and repo orders, and their removed forms, expose their fields
 * as options and columns. A class's setup normally runs its parent's first and then appends its
 * own entries, so entries accumulate down the class tree; TBLimOrder is the exception and builds
 * on TOrder directly. Fields shared by the families go through one helper that takes the
 * differences between classes as tables. Orders can also be filed in one process-wide list, where
 * each remembers its own position so that its destructor can take it out without a search.
 */
#include "records/orders/order.h"

#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/columns/column_state.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "records/instrument/instrument.h"
#include "records/instrument/record_cast.h"
#include "records/orders/order_columns.h"

namespace {

constexpr uint32_t kOrderAll = 0xFFFFFFFFu;
constexpr uint32_t kOrderGreen = 0x008000;
constexpr uint32_t kOrderRed = 0x0000FF;
constexpr uint32_t kOrderBlue = 0xFF0000;

// Text options whose declared length is negative keep it as the byte the
// option holds.
constexpr uint8_t OrderDeclared(int length) { return static_cast<uint8_t>(length); }

// Built on first use, so an order may be filed even before this file's own statics are
// initialised.
std::vector<TOrder*>& Orders()
{
    // Outlives every order: the list may be left by an order destroyed at
    // the end of the run.
    static auto* list = new std::vector<TOrder*>;
    return *list;
}

// The three fields a removed order appends, and its two columns.
void AddRemovedOptions(TItem* r, TRecordField<int32_t> time, TRecordField<int32_t> date, TRecordField<uint32_t> by)
{
    // The removed classes descend from different order classes, so each caller passes its own
    // fields.
    r->AddOption(new TTimeOption(std::move(time), 2, kKept));
    r->AddOption(new TDateOption(std::move(date), 2, kKept));
    r->AddOption(new TUINTOption(std::move(by), 2, kKept));
}

void AddRemovedColumns(TItem* r, const int32_t* time, const int32_t* date, const uint32_t* by)
{
    // The column takes the date first, while this helper takes the time first. Both are pointers
    // to int32_t, so swapping them would compile unnoticed.
    r->AddColumn(new TDateTimeColumn(120, kOrderAll, date, time));
    r->AddColumn(new TLinkColumn(121, 10, 9, by, 3, kOrderAll));
}

} // namespace

// How each common field is carried, one entry per field. Callers fill it by position, so
// reordering the members would change the meaning of their lists without a compile error. The
// tenth entry is RestVolContr and the thirteenth OpeningYield, the two that differ between
// classes.
struct TOrder::TCommonProfile {
    TCarried TrdAccID, Direction, Price, Quantity, RestQuantity, Fiz, Ord, AverPrice, VolContr, RestVolContr, Tran,
        Razdel, OpeningYield, MO;
};

const std::vector<TOrder*>& OrderList() { return Orders(); }

// An order that was never filed has a negative index and has nothing to undo. Otherwise removal
// needs no search but does not keep the list's order: with A, B and C filed, destroying A moves C
// to place 0 and leaves C, B. When the last entry leaves, it is put in its own place and then
// dropped. Code that walks the list must allow for this if it destroys orders on the way.
TOrder::~TOrder()
{
    if (FListIndex < 0)
        return;
    // The last entry takes the place of the leaving one.
    auto& list = Orders();
    TOrder* last = list.back();
    list[FListIndex] = last;
    last->FListIndex = FListIndex;
    list.pop_back();
}

void TOrder::FileInOrderList()
{
    // A second entry would survive the destructor, which removes one, and leave a dangling pointer
    // in the list.
    if (FListIndex >= 0)
        return;
    FListIndex = int(Orders().size());
    Orders().push_back(this);
}

uint32_t TOrder::Color()
{
    // The waiting bit is tested first, so it wins if both bits are set.
    if (FStatus & osWaitsConf)
        return kOrderGreen;
    if (FStatus & osRejectedConf)
        return kOrderRed;
    const auto* intOrder = RecordCast<TIntOrder>(this);
    // An order that is not a TIntOrder counts as state 0 and so is blue; state 2 and values above
    // 3 give 0.
    const uint8_t cd = intOrder ? intOrder->CDState : 0;
    if (cd == 3)
        return kOrderRed;
    if (cd == 0 || cd == 1)
        return kOrderBlue;
    return 0;
}

// Every order read asks for its instrument more than once: the cast's answer
// is kept per class rather than walking the class tree each time.
TInstrument* TOrder::Instr() { return RecordCast<TInstrument>(Instrument()); }

TItem* TOrder::TrdAcc() const { return FindItem(7, TrdAccID); }

void TOrder::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TUINTOption(&TOrder::Number, 2, kKept));
    AddOption(new TShortStrOption(&TOrder::FNumberText, 2, kKept, 15));
    AddOption(new TUINTOption(&TOrder::UserID, 2, kKept));
    // A declared length of -7 is held as the byte 249, which is 256 less 7.
    AddOption(new TShortStrOption(&TOrder::ExtraText, 3, kKept, OrderDeclared(-7)));
}

// Adds the fields that the order families share, after TOrder's own options. The flags give the
// second argument for price, quantity, rest and registration time, which differs between classes.
// The other second arguments are fixed here, so a change to one reaches every family.
void TOrder::AddCommonOptions(const TCommonFlags& f, const TCommonProfile& c)
{
    AddOption(new TIDOption(&TOrder::TrdAccID, 3, c.TrdAccID));
    AddOption(new TRadioOption(&TOrder::Direction, 3, c.Direction));
    AddOption(new TFix4Option(&TOrder::FPrice, f.Price, c.Price));
    AddOption(new TUINTOption(&TOrder::Quantity, f.Quantity, c.Quantity));
    AddOption(new TUINTOption(&TOrder::RestQuantity, f.Rest, c.RestQuantity));
    AddOption(new TLongStatusOption(&TOrder::FStatus, 14));
    AddOption(new TTimeOption(&TOrder::RegTime, f.RegTime, kKept));
    AddOption(new TDateOption(&TOrder::RegDate, 2, kKept));
    AddOption(new TIntOption(&TOrder::Fiz, 3, c.Fiz));
    AddOption(new TIntOption(&TOrder::Ord, 3, c.Ord));
    AddOption(new TFix4Option(&TOrder::AverPrice, 3, c.AverPrice));
    AddOption(new TFix4Option(&TOrder::VolContr, 11, c.VolContr));
    AddOption(new TFix4Option(&TOrder::RestVolContr, 10, c.RestVolContr));
    AddOption(new TIntOption(&TOrder::Tran, 3, c.Tran));
    AddOption(new TRadioOption(&TOrder::Razdel, 3, c.Razdel));
    AddOption(new TFix4Option(&TOrder::OpeningYield, 10, c.OpeningYield));
    AddOption(new TRadioOption(&TOrder::MO, 3, c.MO));
}

// The instrument column links the owner of the order's group.
void TOrder::SetupShared()
{
    // The link column is given the address of InstrID, so the instrument's ID is copied into the
    // order. The copy is made when the columns are set up and is 0 without an instrument.
    TItem* instrument = Instrument();
    InstrID = instrument ? instrument->ID() : 0;
}

void TOrder::SetupColumns()
{
    SetupShared();
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, 111));
    AddColumn(new TShortStrColumn(5, kOrderAll, &FNumberText, 9));
    AddColumn(new TCharColumn(43, kOrderAll, &Direction, "BS"));
    // Trading orders, live or removed, get no price column. The type comes from a virtual call, so
    // this cannot run from a base constructor, where the derived type is not yet in place.
    const int16_t type = ObjType();
    if (type != TTrdOrder::kObjType && type != TDelTrdOrder::kObjType)
        AddColumn(new TFix4Column1(44, kOrderAll, this, &FPrice));
    AddColumn(new TUINTColumn(50, kOrderAll, &Quantity, 10, false));
    AddColumn(new TFix4AmountColumn(52, kOrderAll, &VolContr));
    AddColumn(new TFix4Column(164, kOrderAll, this, &AverPrice));
    AddColumn(new TFix4Doh1Column(165, kOrderAll, this, &OpeningYield));
}

// ---- limit and market orders ---------------------------------------------------

void TIntOrder::SetupOptions()
{
    TOrder::SetupOptions();
    // Every entry is kSent here. CDState follows the common fields and belongs to this branch
    // only; direct and repo orders do not pass through it.
    AddCommonOptions({15, 15, 15, 10},
                     {kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent});
    AddOption(new TStatusOption(&TIntOrder::CDState, 10));
}

void TIntOrder::SetupColumns()
{
    TOrder::SetupColumns();
    AddColumn(new TUINTColumn(51, kOrderAll, &RestQuantity, 10, false));
    AddColumn(new TFix4AmountColumn(49, kOrderAll, &RestVolContr));
    AddColumn(new TOrderStateColumn(&FStatus, kOrderAll, &RestQuantity));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kOrderAll));
    AddColumn(new TDateTimeColumn(114, kOrderAll, &RegDate, &RegTime));
    AddColumn(new TCDOrderStateColumn(reinterpret_cast<const int8_t*>(&CDState), kOrderAll));
}

void TLimOrder::SetupOptions()
{
    TIntOrder::SetupOptions();
    // This entry stands between CDState and the limit fields. TBLimOrder adds the limit fields
    // without it, so the two option sequences differ.
    AddOption(new TNoOption);
    AddLimitOptions();
}

void TLimOrder::AddLimitOptions()
{
    AddOption(new TUINTOption(&TLimOrder::Hidden, 3, kSent));
    AddOption(new TUINTOption(&TLimOrder::LineQuantity, 10, kKept));
    AddOption(new TUINTOption(&TLimOrder::QuoteLineID, 10, kKept));
    AddOption(new TTimeOption(&TLimOrder::ExpTime, 3, kSent));
    AddOption(new TDateOption(&TLimOrder::ExpDate, 3, kSent));
    AddOption(new TBoolOption(&TLimOrder::MM, 3, kSent));
    AddOption(new TBoolOption(&TLimOrder::ExtraFlag, 2, kKept));
    AddOption(new TFix4Option(&TLimOrder::TODPrice, 11, kSent));
    AddOption(new TFix4Option(&TLimOrder::TODVolume, 11, kSent));
    AddOption(new TFix4Option(&TLimOrder::TomSptPrice, 11, kSent));
    AddOption(new TFix4Option(&TLimOrder::TomSptVolume, 11, kSent));
    AddOption(new TRadioOption(&TLimOrder::Period, 11, kSent));
}

void TLimOrder::SetupColumns()
{
    TIntOrder::SetupColumns();
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kOrderAll));
}

void TDelLimOrder::SetupOptions()
{
    TLimOrder::SetupOptions();
    // Added after everything the live order has, so a removed order's options begin with the live
    // one's sequence. The other removed classes keep the same order.
    AddRemovedOptions(this, &TDelLimOrder::FRemovedTime, &TDelLimOrder::FRemovedDate, &TDelLimOrder::RemovedByID);
}

void TDelLimOrder::SetupColumns()
{
    TLimOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

// Both constructors make the instrument column the sort column, which Compare falls back on.
TBLimOrder::TBLimOrder(TOpList* opList) : TLimOrder(opList) { SetSortCol(9); }
TBLimOrder::TBLimOrder(uint32_t id, TItemGroup* group) : TLimOrder(id, group) { SetSortCol(9); }

void TBLimOrder::SetupOptions()
{
    // Passes over TIntOrder and TLimOrder, because they would add the common fields with another
    // profile and the call below would then add them again. As a result CDState gets no option in
    // this class.
    TOrder::SetupOptions();
    // Its dialog shows neither the rest's amount nor the opening yield of the
    // common fields.
    AddCommonOptions({15, 15, 11, 2},
                     {kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kKept, kSent, kSent, kKept, kSent});
    AddLimitOptions();
    AddOption(new TFix4Option(&TBLimOrder::BPrice, 15, kSent));
    AddOption(new TUINTOption(&TBLimOrder::BVolume, 15, kSent));
    AddOption(new TFix4Option(&TBLimOrder::BVolContr, 15, kSent));
    AddOption(new TRadioOption(&TBLimOrder::Daily, 15, kSent));
    AddOption(new TFix4Option(&TBLimOrder::SellOpeningYield, 15, kSent));
    AddOption(new TFix4Option(&TBLimOrder::BOpeningYield, 15, kSent));
    AddOption(new TIDOption(&TBLimOrder::BTrdAccID, 3, kSent));
}

void TBLimOrder::SetupColumns()
{
    // The parents' SetupColumns is not called, so InstrID must be filled here for its link column.
    SetupShared();
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, 111));
    AddColumn(new TUINTColumn(5, kOrderAll, &Number, 5, false));
    AddColumn(new TUINTColumn(32, kOrderAll, &Quantity, 10, false));
    // Columns 129 and 48 show inherited fields, 128 and 47 the B ones; TNtrade uses the same
    // numbers for its sell and buy figures. Column 165 holds BOpeningYield, while other orders
    // show OpeningYield under that number.
    AddColumn(new TFix4AmountColumn(129, kOrderAll, &VolContr));
    AddColumn(new TFix4Column(161, kOrderAll, this, &SellOpeningYield));
    AddColumn(new TFix4Column(48, kOrderAll, this, &FPrice));
    AddColumn(new TFix4Column(47, kOrderAll, this, &BPrice));
    AddColumn(new TFix4Column(165, kOrderAll, this, &BOpeningYield));
    AddColumn(new TFix4AmountColumn(128, kOrderAll, &BVolContr));
    AddColumn(new TUINTColumn(31, kOrderAll, &BVolume, 10, false));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kOrderAll));
    AddColumn(new TDateTimeColumn(114, kOrderAll, &RegDate, &RegTime));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kOrderAll));
    AddColumn(new TTimeColumn(75, kOrderAll, &ExpTime));
    AddColumn(new TDateColumn(76, kOrderAll, &ExpDate));
    AddColumn(new TBoolColumn(211, kOrderAll, &MM, " +"));
}

int TBLimOrder::Compare(TItem* other, int columnId)
{
    if (columnId == 0 || columnId > 223)
        columnId = SortCol();
    const TColumnRef mine = FindCol(columnId);
    const TColumnRef theirs = other->FindCol(columnId);
    // When either row lacks the column, the texts are not compared and the ID alone decides.
    if (mine && theirs) {
        const std::string a = mine->Contents(), b = theirs->Contents();
        if (a != b)
            return a < b ? -1 : 1;
    }
    return ID() < other->ID() ? -1 : 1;
}

void TTrdOrder::SetupOptions()
{
    TIntOrder::SetupOptions();
    AddOption(new TBoolOption(&TTrdOrder::TotalVolumeOnly, 15, kSent));
    AddOption(new TBoolOption(&TTrdOrder::OnePriceOnly, 15, kSent));
    AddOption(new TBoolOption(&TTrdOrder::ClearRest, 15, kSent));
}

void TTrdOrder::SetupColumns()
{
    TIntOrder::SetupColumns();
    AddColumn(new TLinkColumn(11, 15, 7, &TrdAccID, 2, kOrderAll));
}

void TDelTrdOrder::SetupOptions()
{
    TTrdOrder::SetupOptions();
    AddRemovedOptions(this, &TDelTrdOrder::FRemovedTime, &TDelTrdOrder::FRemovedDate, &TDelTrdOrder::RemovedByID);
}

void TDelTrdOrder::SetupColumns()
{
    TTrdOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

// ---- direct and repo orders --------------------------------------------------------

void TDirOrder::SetupOptions()
{
    TOrder::SetupOptions();
    // RestVolContr is the one entry that is kKept; the opening yield is kSent, unlike in repo
    // orders.
    AddCommonOptions({11, 11, 11, 2},
                     {kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kKept, kSent, kSent, kSent, kSent});
    AddOption(new TIDOption(&TDirOrder::SenderFirmID, 2, kSent));
    AddOption(new TIDOption(&TDirOrder::CounterpartyFirmID, 3, kSent));
    AddOption(new TIDOption(&TDirOrder::AnsweredOrderID, 3, kSent));
    AddOption(new TDateOption(&TDirOrder::PayDate, 3, kSent));
    AddOption(new TRadioOption(&TDirOrder::Settlement, 3, kSent));
    // A declared length of -56 is held as the byte 200.
    AddOption(new TStrOption(&TDirOrder::BillTerm, 3, kSent, OrderDeclared(-56)));
    AddOption(new TStrOption(&TDirOrder::BillPlace, 3, kSent, OrderDeclared(-56)));
    AddOption(new TFix4Option(&TDirOrder::BillRate, 3, kSent));
    AddOption(new TMemoOption(&TDirOrder::BillExtra, 3, kSent));
    AddOption(new TStrOption(&TDirOrder::BillAvalist, 3, kSent, OrderDeclared(-56)));
    AddOption(new TStrOption(&TDirOrder::BillNominal, 3, kSent, OrderDeclared(-56)));
}

void TDirOrder::SetupColumns()
{
    TOrder::SetupColumns();
    // Only the status is given: direct orders have no rest columns, and the state is shown without
    // the rest quantity that limit, trading and repo orders pass.
    AddColumn(new TOrderStateColumn(&FStatus, kOrderAll));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kOrderAll));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kOrderAll));
    AddColumn(new TDateTimeColumn(114, kOrderAll, &RegDate, &RegTime));
}

void TDelDirOrder::SetupOptions()
{
    TDirOrder::SetupOptions();
    AddRemovedOptions(this, &TDelDirOrder::FRemovedTime, &TDelDirOrder::FRemovedDate, &TDelDirOrder::RemovedByID);
}

void TDelDirOrder::SetupColumns()
{
    TDirOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

void TRepoOrder::SetupOptions()
{
    TOrder::SetupOptions();
    AddCommonOptions({11, 11, 11, 2},
                     {kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kSent, kKept, kSent, kSent, kKept, kSent});
    // Kept here, whereas TDirOrder has the field of the same name as kSent.
    AddOption(new TIDOption(&TRepoOrder::SenderFirmID, 2, kKept));
    AddOption(new TIDOption(&TRepoOrder::CounterpartyFirmID, 3, kSent));
    AddOption(new TIDOption(&TRepoOrder::AnsweredOrderID, 3, kSent));
    AddOption(new TFix4Option(&TRepoOrder::ClosePrice, 3, kSent));
    AddOption(new TDateOption(&TRepoOrder::CloseDate, 3, kSent));
    AddOption(new TRadioOption(&TRepoOrder::CurrencyGroup, 3, kSent));
    AddOption(new TIDOption(&TRepoOrder::AutoRepoInstrID, 3, kSent));
    AddOption(new TUINTOption(&TRepoOrder::ZalogCnt, 11, kSent));
    AddOption(new TUINTOption(&TRepoOrder::QuoteLineID, 10, kKept));
    AddOption(new TFix4Option(&TRepoOrder::SupportKoeff, 3, kSent));
    AddOption(new TFix4Option(&TRepoOrder::RiskLevel, 3, kSent));
    AddOption(new TFix4Option(&TRepoOrder::RepoTax, 3, kSent));
    AddOption(new TFix4Option(&TRepoOrder::CloseVolume, 3, kSent));
}

void TRepoOrder::SetupColumns()
{
    TOrder::SetupColumns();
    // Repeated from TIntOrder, since repo orders build on TOrder directly and would not get the
    // rest columns otherwise.
    AddColumn(new TUINTColumn(51, kOrderAll, &RestQuantity, 10, false));
    AddColumn(new TFix4AmountColumn(49, kOrderAll, &RestVolContr));
    AddColumn(new TOrderStateColumn(&FStatus, kOrderAll, &RestQuantity));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kOrderAll));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kOrderAll));
    AddColumn(new TDateTimeColumn(114, kOrderAll, &RegDate, &RegTime));
}

void TDelRepoOrder::SetupOptions()
{
    TRepoOrder::SetupOptions();
    AddRemovedOptions(this, &TDelRepoOrder::FRemovedTime, &TDelRepoOrder::FRemovedDate, &TDelRepoOrder::RemovedByID);
}

void TDelRepoOrder::SetupColumns()
{
    TRepoOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

// TOrder and TIntOrder serve as bases and are not registered. A new order class needs its own line
// here.
void RegisterOrderClasses()
{
    RegisterItemClass<TLimOrder>();
    RegisterItemClass<TTrdOrder>();
    RegisterItemClass<TDirOrder>();
    RegisterItemClass<TRepoOrder>();
    RegisterItemClass<TDelLimOrder>();
    RegisterItemClass<TBLimOrder>();
    RegisterItemClass<TDelTrdOrder>();
    RegisterItemClass<TDelDirOrder>();
    RegisterItemClass<TDelRepoOrder>();
}
