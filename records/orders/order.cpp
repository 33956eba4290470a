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
#include "records/orders/order_dlg_controls.h"

namespace {

constexpr uint32_t kAll = 0xFFFFFFFFu;
constexpr uint32_t kGreen = 0x008000;
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;

// Text options whose declared length is negative keep it as the byte the
// option holds.
constexpr uint8_t Declared(int length) { return static_cast<uint8_t>(length); }

std::vector<TOrder*>& Orders()
{
    // Outlives every order: the list may be left by an order destroyed at
    // the end of the run.
    static auto* list = new std::vector<TOrder*>;
    return *list;
}

// The three fields a removed order appends, and its two columns.
void AddRemovedOptions(TItem* r, int32_t* time, int32_t* date, uint32_t* by)
{
    r->AddOption(new TTimeOption(r, time, 2, nullptr, nullptr));
    r->AddOption(new TDateOption(r, date, 2, nullptr, nullptr, nullptr));
    r->AddOption(new TUINTOption(r, by, 2, nullptr));
}

void AddRemovedColumns(TItem* r, const int32_t* time, const int32_t* date, const uint32_t* by)
{
    r->AddColumn(new TDateTimeColumn(120, kAll, date, time));
    r->AddColumn(new TLinkColumn(121, 10, 9, by, 3, kAll));
}

} // namespace

struct TOrder::TCommonControls {
    uint32_t* TrdAccID;
    const TControlSlot* Direction;
    const TControlSlot *Price, *Quantity, *TQuantity, *Fiz, *Ord, *AverPrice, *VolContr, *RestVolContr, *Tran;
    const TControlSlot* Razdel;
    const TControlSlot* OpeningYield;
    const TControlSlot* MO;
};

const std::vector<TOrder*>& OrderList() { return Orders(); }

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
    if (FListIndex >= 0)
        return;
    FListIndex = int(Orders().size());
    Orders().push_back(this);
}

uint32_t TOrder::Color()
{
    if (FStatus & osWaitsConf)
        return kGreen;
    if (FStatus & osRejectedConf)
        return kRed;
    const auto* intOrder = RecordCast<TIntOrder>(this);
    const uint8_t cd = intOrder ? intOrder->CDState : 0;
    if (cd == 3)
        return kRed;
    if (cd == 0 || cd == 1)
        return kBlue;
    return 0;
}

// Every order read asks for its instrument more than once: the cast's answer
// is kept per class rather than walking the class tree each time.
TInstrument* TOrder::Instr() { return RecordCast<TInstrument>(Instrument()); }

TItem* TOrder::TrdAcc() const { return FindItem(7, TrdAccID); }

void TOrder::SetupOptions()
{
    TItem::SetupOptions();
    TItem* r = this;
    AddOption(new TUINTOption(r, &Number, 2, nullptr));
    AddOption(new TStrOption(r, &FNumberText, 2, nullptr, 15));
    AddOption(new TUINTOption(r, &UserID, 2, nullptr));
    AddOption(new TStrOption(r, &ExtraText, 3, nullptr, Declared(-7)));
}

void TOrder::AddCommonOptions(const TCommonFlags& f, const TCommonControls& c)
{
    TItem* r = this;
    AddOption(new TIDOption(r, &TrdAccID, 3, c.TrdAccID));
    AddOption(new TRadioOption(r, &Direction, 3, c.Direction));
    AddOption(new TFix4Option(r, &FPrice, f.Price, c.Price));
    AddOption(new TUINTOption(r, &Quantity, f.Quantity, c.Quantity));
    AddOption(new TUINTOption(r, &RestQuantity, f.Rest, c.TQuantity));
    AddOption(new TLongStatusOption(r, &FStatus, 14));
    AddOption(new TTimeOption(r, &RegTime, f.RegTime, nullptr, nullptr));
    AddOption(new TDateOption(r, &RegDate, 2, nullptr, nullptr, nullptr));
    AddOption(new TIntOption(r, &Fiz, 3, c.Fiz));
    AddOption(new TIntOption(r, &Ord, 3, c.Ord));
    AddOption(new TFix4Option(r, &AverPrice, 3, c.AverPrice));
    AddOption(new TFix4Option(r, &VolContr, 11, c.VolContr));
    AddOption(new TFix4Option(r, &RestVolContr, 10, c.RestVolContr));
    AddOption(new TIntOption(r, &Tran, 3, c.Tran));
    AddOption(new TRadioOption(r, &Razdel, 3, c.Razdel));
    AddOption(new TFix4Option(r, &OpeningYield, 10, c.OpeningYield));
    AddOption(new TRadioOption(r, &MO, 3, c.MO));
}

// The instrument column links the owner of the order's group.
void TOrder::SetupShared()
{
    TItem* instrument = Instrument();
    InstrID = instrument ? instrument->ID() : 0;
}

void TOrder::SetupColumns()
{
    SetupShared();
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, 111));
    AddColumn(new TStrColumn(5, kAll, &FNumberText, 9));
    AddColumn(new TCharColumn(43, kAll, &Direction, "BS"));
    const int16_t type = ObjType();
    if (type != TTrdOrder::kObjType && type != TDelTrdOrder::kObjType)
        AddColumn(new TFix4Column1(44, kAll, this, &FPrice));
    AddColumn(new TUINTColumn(50, kAll, &Quantity, 10, false));
    AddColumn(new TFix4AmountColumn(52, kAll, &VolContr));
    AddColumn(new TFix4Column(164, kAll, this, &AverPrice));
    AddColumn(new TFix4Doh1Column(165, kAll, this, &OpeningYield));
}

// ---- limit and market orders ---------------------------------------------------

void TIntOrder::SetupOptions()
{
    TOrder::SetupOptions();
    TOrderDlgControls& o = OrderDlgControls();
    AddCommonOptions({15, 15, 15, 10},
                     {&o.TrdAccID, &o.Direction, &o.Price, &o.Volume, &o.TQuantity, &o.Fiz, &o.Ord,
                      &o.AverPrice, &o.VolContr, &o.restVolContr, &o.Tran, &o.Razdel, &o.OpeningYield,
                      &o.MO});
    AddOption(new TStatusOption(this, &CDState, 10));
}

void TIntOrder::SetupColumns()
{
    TOrder::SetupColumns();
    AddColumn(new TUINTColumn(51, kAll, &RestQuantity, 10, false));
    AddColumn(new TFix4AmountColumn(49, kAll, &RestVolContr));
    AddColumn(new TOrderStateColumn(&FStatus, kAll, &RestQuantity));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kAll));
    AddColumn(new TDateTimeColumn(114, kAll, &RegDate, &RegTime));
    AddColumn(new TCDOrderStateColumn(reinterpret_cast<const int8_t*>(&CDState), kAll));
}

void TLimOrder::SetupOptions()
{
    TIntOrder::SetupOptions();
    AddOption(new TNoOption);
    AddLimitOptions();
}

void TLimOrder::AddLimitOptions()
{
    const TOrderDlgControls& o = OrderDlgControls();
    // A two-sided order's expiry, duty and periodicity are its own dialog's.
    const bool twoSided = ObjType() == TBLimOrder::kObjType;
    const TBOrderDlgControls& b = BOrderDlgControls();
    const TControlSlot* period = twoSided ? &b.Period1 : &o.Period11;
    TItem* r = this;
    AddOption(new TUINTOption(r, &Hidden, 3, &o.Hidden));
    AddOption(new TUINTOption(r, &LineQuantity, 10, nullptr));
    AddOption(new TUINTOption(r, &QuoteLineID, 10, nullptr));
    AddOption(new TTimeOption(r, &ExpTime, 3, twoSided ? &b.Hours : &o.Hours, twoSided ? &b.Minutes : &o.Minutes));
    AddOption(new TDateOption(r, &ExpDate, 3, twoSided ? &b.Day : &o.Day, twoSided ? &b.Month : &o.Month,
                              twoSided ? &b.Year : &o.Year));
    AddOption(new TBoolOption(r, &MM, 3, twoSided ? &b.MM : &o.MM));
    AddOption(new TBoolOption(r, &ExtraFlag, 2, nullptr));
    AddOption(new TFix4Option(r, &TODPrice, 11, &o.TOD_Price));
    AddOption(new TFix4Option(r, &TODVolume, 11, &o.TOD_Volume));
    AddOption(new TFix4Option(r, &TomSptPrice, 11, &o.TOM_SPT_Price));
    AddOption(new TFix4Option(r, &TomSptVolume, 11, &o.TOM_SPT_Volume));
    AddOption(new TRadioOption(r, &Period, 11, period));
}

void TLimOrder::SetupColumns()
{
    TIntOrder::SetupColumns();
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kAll));
}

void TDelLimOrder::SetupOptions()
{
    TLimOrder::SetupOptions();
    AddRemovedOptions(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

void TDelLimOrder::SetupColumns()
{
    TLimOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

TBLimOrder::TBLimOrder(TOpList* opList) : TLimOrder(opList) { SetSortCol(9); }
TBLimOrder::TBLimOrder(uint32_t id, TItemGroup* group) : TLimOrder(id, group) { SetSortCol(9); }

void TBLimOrder::SetupOptions()
{
    TOrder::SetupOptions();
    const TOrderDlgControls& o = OrderDlgControls();
    TBOrderDlgControls& b = BOrderDlgControls();
    AddCommonOptions({15, 15, 11, 2},
                     {&b.TrdAccID, &b.Direction, &b.Price, &b.Volume, &o.TQuantity, &o.Fiz, &o.Ord,
                      &o.AverPrice, &b.VolContr, nullptr, &b.Tran, &b.Razdel, nullptr, &b.MO});
    AddLimitOptions();
    TItem* r = this;
    AddOption(new TFix4Option(r, &BPrice, 15, &b.BPrice));
    AddOption(new TUINTOption(r, &BVolume, 15, &b.BVolume));
    AddOption(new TFix4Option(r, &BVolContr, 15, &b.BVolContr));
    AddOption(new TRadioOption(r, &Daily, 15, &b.Period));
    AddOption(new TFix4Option(r, &SellOpeningYield, 15, &b.OpeningYield));
    AddOption(new TFix4Option(r, &BOpeningYield, 15, &b.BOpeningYield));
    AddOption(new TIDOption(r, &BTrdAccID, 3, &b.BTrdAccID));
}

void TBLimOrder::SetupColumns()
{
    SetupShared();
    AddColumn(new TLinkColumn(9, 10, 4, &InstrID, 2, 111));
    AddColumn(new TUINTColumn(5, kAll, &Number, 5, false));
    AddColumn(new TUINTColumn(32, kAll, &Quantity, 10, false));
    AddColumn(new TFix4AmountColumn(129, kAll, &VolContr));
    AddColumn(new TFix4Column(161, kAll, this, &SellOpeningYield));
    AddColumn(new TFix4Column(48, kAll, this, &FPrice));
    AddColumn(new TFix4Column(47, kAll, this, &BPrice));
    AddColumn(new TFix4Column(165, kAll, this, &BOpeningYield));
    AddColumn(new TFix4AmountColumn(128, kAll, &BVolContr));
    AddColumn(new TUINTColumn(31, kAll, &BVolume, 10, false));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kAll));
    AddColumn(new TDateTimeColumn(114, kAll, &RegDate, &RegTime));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kAll));
    AddColumn(new TTimeColumn(75, kAll, &ExpTime));
    AddColumn(new TDateColumn(76, kAll, &ExpDate));
    AddColumn(new TBoolColumn(211, kAll, &MM, " +"));
}

int TBLimOrder::Compare(TItem* other, int columnId)
{
    if (columnId == 0 || columnId > 223)
        columnId = SortCol();
    const TColumnRef mine = FindCol(columnId);
    const TColumnRef theirs = other->FindCol(columnId);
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
    const TOrderDlgControls& o = OrderDlgControls();
    AddOption(new TBoolOption(this, &TotalVolumeOnly, 15, &o.TotalVolumeOnly));
    AddOption(new TBoolOption(this, &OnePriceOnly, 15, &o.OnePriceOnly));
    AddOption(new TBoolOption(this, &ClearRest, 15, &o.ClearRest));
}

void TTrdOrder::SetupColumns()
{
    TIntOrder::SetupColumns();
    AddColumn(new TLinkColumn(11, 15, 7, &TrdAccID, 2, kAll));
}

void TDelTrdOrder::SetupOptions()
{
    TTrdOrder::SetupOptions();
    AddRemovedOptions(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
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
    const TOrderDlgControls& o = OrderDlgControls();
    TDirectDlgControls& d = DirectDlgControls();
    AddCommonOptions({11, 11, 11, 2},
                     {&d.TrdAccID, &d.Direction, &d.Price, &d.Quantity, &o.TQuantity, &o.Fiz, &o.Ord,
                      &o.AverPrice, &d.VolContr, nullptr, &o.Tran, &d.Razdel, &d.OpeningYield, &d.MO});
    TItem* r = this;
    AddOption(new TIDOption(r, &SenderFirmID, 2, &d.SenderFirmID));
    AddOption(new TIDOption(r, &CounterpartyFirmID, 3, &d.CounterpartyFirmID));
    AddOption(new TIDOption(r, &AnsweredOrderID, 3, &d.AnsweredOrderID));
    AddOption(new TDateOption(r, &PayDate, 3, &d.Day, &d.Month, &d.Year));
    AddOption(new TRadioOption(r, &Settlement, 3, &d.Settlement));
    AddOption(new TStrOption(r, &BillTerm, 3, &d.v_date, Declared(-56)));
    AddOption(new TStrOption(r, &BillPlace, 3, &d.v_place, Declared(-56)));
    AddOption(new TFix4Option(r, &BillRate, 3, &d.v_proc));
    AddOption(new TMemoOption(r, &BillExtra, 3, &d.v_dop));
    AddOption(new TStrOption(r, &BillAvalist, 3, &d.v_aval, Declared(-56)));
    AddOption(new TStrOption(r, &BillNominal, 3, &d.v_nom, Declared(-56)));
}

void TDirOrder::SetupColumns()
{
    TOrder::SetupColumns();
    AddColumn(new TOrderStateColumn(&FStatus, kAll));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kAll));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kAll));
    AddColumn(new TDateTimeColumn(114, kAll, &RegDate, &RegTime));
}

void TDelDirOrder::SetupOptions()
{
    TDirOrder::SetupOptions();
    AddRemovedOptions(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

void TDelDirOrder::SetupColumns()
{
    TDirOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

void TRepoOrder::SetupOptions()
{
    TOrder::SetupOptions();
    const TOrderDlgControls& o = OrderDlgControls();
    TRepoDlgControls& p = RepoDlgControls();
    AddCommonOptions({11, 11, 11, 2},
                     {&p.TrdAccID, &p.Direction, &p.OpenPrice, &p.Quantity, &o.TQuantity, &p.Fiz, &p.Ord,
                      &o.AverPrice, &p.VolContr, nullptr, &o.Tran, &o.Razdel, nullptr, &p.MO});
    TItem* r = this;
    AddOption(new TIDOption(r, &SenderFirmID, 2, nullptr));
    AddOption(new TIDOption(r, &CounterpartyFirmID, 3, &p.CounterpartyFirmID));
    AddOption(new TIDOption(r, &AnsweredOrderID, 3, &p.AnsweredOrderID));
    AddOption(new TFix4Option(r, &ClosePrice, 3, &p.ClosePrice));
    AddOption(new TDateOption(r, &CloseDate, 3, &p.Day, &p.Month, &p.Year));
    AddOption(new TRadioOption(r, &CurrencyGroup, 3, &p.CurrGrp));
    AddOption(new TIDOption(r, &AutoRepoInstrID, 3, &p.AutoRepoInstrID));
    AddOption(new TUINTOption(r, &ZalogCnt, 11, &p.ZalogCnt));
    AddOption(new TUINTOption(r, &QuoteLineID, 10, nullptr));
    AddOption(new TFix4Option(r, &SupportKoeff, 3, &p.SupportKoeff));
    AddOption(new TFix4Option(r, &RiskLevel, 3, &p.RiskLevel));
    AddOption(new TFix4Option(r, &RepoTax, 3, &p.RepoTax));
    AddOption(new TFix4Option(r, &CloseVolume, 3, &p.CloseVolume));
}

void TRepoOrder::SetupColumns()
{
    TOrder::SetupColumns();
    AddColumn(new TUINTColumn(51, kAll, &RestQuantity, 10, false));
    AddColumn(new TFix4AmountColumn(49, kAll, &RestVolContr));
    AddColumn(new TOrderStateColumn(&FStatus, kAll, &RestQuantity));
    AddColumn(new TLinkColumn(24, 10, 9, &UserID, 3, kAll));
    AddColumn(new TLinkColumn(11, 10, 7, &TrdAccID, 2, kAll));
    AddColumn(new TDateTimeColumn(114, kAll, &RegDate, &RegTime));
}

void TDelRepoOrder::SetupOptions()
{
    TRepoOrder::SetupOptions();
    AddRemovedOptions(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

void TDelRepoOrder::SetupColumns()
{
    TRepoOrder::SetupColumns();
    AddRemovedColumns(this, &FRemovedTime, &FRemovedDate, &RemovedByID);
}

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
