/*
 * Keeps the valuation parameter rows and builds the valuation table's rows from them. A TMprice
 * made with an id adds itself to one shared list and its destructor takes it out; the instruments'
 * valuation reads that list as plain TMpriceRow data. TMtable goes the other way: it asks its
 * instrument for the matching plain row and turns that pointer back into the TMprice that holds
 * it. A parameter row read from a letter has the board rebuild the table, and order entry is
 * checked against a changed mark kept on the table's first row.
 */
#include "records/valuation/mprice.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/log/msgbox.h"
#include "core/model/main_board.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "platform/codepage.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"

#include <algorithm>

namespace {

constexpr uint32_t kMpriceAll = 0xFFFFFFFFu;
constexpr uint8_t kMpriceSectorsType = 2;
constexpr uint8_t kInstrGroupsType = 3;
constexpr uint8_t kMpriceInstrumentsType = 4;
constexpr uint32_t kMpriceMtableGID = 21;

TMpriceEvents mpriceBaseEvents;
// Declared after the base handler because it is constructed from it: statics of one file are built
// in order of declaration.
THostSlot<TMpriceEvents> mpriceEvents{mpriceBaseEvents};

// Built on the first call, so a row created while another file's statics are starting still finds
// a list. The list does not own its rows.
std::vector<TMprice*>& Rows()
{
    static std::vector<TMprice*> rows;
    return rows;
}

// Item 0 carries the changed mark for the whole table. Null when the group does not exist, is
// empty, or its first item is of another type.
TMtable* FirstTableRow()
{
    TItemGroup* table = TItemGroup::Find(kMpriceMtableGID);
    return table && table->GetCount() > 0 ? dynamic_cast<TMtable*>(table->Item(0)) : nullptr;
}

} // namespace

TMpriceEvents* SetMpriceEvents(TMpriceEvents* h) { return mpriceEvents.Install(h); }
TMpriceEvents& MpriceEvents() { return mpriceEvents(); }

// ---- TMprice -------------------------------------------------------------------

TMprice::TMprice(TOpList* list) : TItem(list) {}

// Only this constructor lists the row. One made from a TOpList keeps FListed false and stays out
// of List and of the valuation.
TMprice::TMprice(uint32_t id, TItemGroup* group) : TItem(id, group), FListed(true)
{
    Rows().push_back(this);
}

TMprice::~TMprice()
{
    if (FListed)
        std::erase(Rows(), this);
}

const std::vector<TMprice*>& TMprice::List() { return Rows(); }

void TMprice::SetupOptions()
{
    // The numbers at the line ends follow the order of the calls, after the base class's own
    // options, so an option inserted in the middle would shift all those after it.
    TItem::SetupOptions();
    AddOption(new TUINTOption(&TMprice::NGroup, 31, kSent));                       // 2
    AddOption(new TUINTOption(&TMprice::Ndays, 31, kSent));                         // 3
    AddOption(new TFix4Option(&TMprice::Nyield, 31, kSent));                       // 4
    AddOption(new TUINTOption(&TMprice::Ndiskont1, 31, kSent));                 // 5
    AddOption(new TUINTOption(&TMprice::Rdays, 31, kSent));                         // 6
    AddOption(new TRadioOption(&TMprice::Nway, 31, kSent));                          // 7
    AddOption(new TIDOption(&TMprice::SectorID, 31, kSent, TIDOption::KeepFlags)); // 8
    AddOption(new TIDOption(&TMprice::GroupID, 31, kSent, TIDOption::KeepFlags));   // 9
    AddOption(new TFix4Option(&TMprice::KoefA, 31, kSent));                         // 10
    AddOption(new TFix4Option(&TMprice::KoefB, 31, kSent));                         // 11
    AddOption(new TUINTOption(&TMprice::Ndiskont2, 31, kSent));                 // 12
    AddOption(new TUINTOption(&TMprice::Ndiskont3, 31, kSent));                 // 13
}

// Column order is independent of option order: Ndiskont2 and Ndiskont3 stand beside Ndiskont1 here
// but come last among the options.
void TMprice::SetupColumns()
{
    AddColumn(new TUINTColumn(5, kMpriceAll, &NGroup, 10, false));
    AddColumn(new TUINTColumn(33, kMpriceAll, &Ndays, 15, false));
    AddColumn(new TFix4Column(165, kMpriceAll, this, &Nyield));
    AddColumn(new TUINTColumn(171, kMpriceAll, &Ndiskont1, 15, false));
    AddColumn(new TUINTColumn(172, kMpriceAll, &Ndiskont2, 15, false));
    AddColumn(new TUINTColumn(173, kMpriceAll, &Ndiskont3, 15, false));
    AddColumn(new TUINTColumn(177, kMpriceAll, &Rdays, 15, false));
    AddColumn(new TLinkColumn(7, 12, kMpriceSectorsType, &SectorID, 2, kMpriceAll));
    AddColumn(new TLinkColumn(8, 12, kInstrGroupsType, &GroupID, 2, kMpriceAll));
    AddColumn(new TCharColumn(178, kMpriceAll, &Nway, "YKMH"));
}

void TMprice::ReadFrom(TLetter& letter, uint32_t flag)
{
    // The base call has to come before the rebuild, since the table copies its values from the
    // parameter rows.
    TItem::ReadFrom(letter, flag);
    // Outside the first full update the rebuild also marks the table changed.
    Board().RebuildMtable();
}

void TMprice::AddItem(int64_t) { MpriceEvents().MpriceWanted(nullptr); }

void TMprice::EditDlg() { MpriceEvents().MpriceWanted(this); }

// ---- TMtable -------------------------------------------------------------------

TMtable::TMtable(TOpList* list) : TItem(list) {}

// The values are a snapshot taken now; a later change of the parameters does not reach this
// object. Without an instrument everything but the ID keeps its default, and without a matching
// parameter row only Code is filled.
TMtable::TMtable(uint32_t id, TItemGroup* group) : TItem(id, group), FInstrID(id)
{
    auto* instrument = dynamic_cast<TInstrument*>(FindItem(kMpriceInstrumentsType, id));
    if (!instrument)
        return;
    Code = instrument->ExtCode;
    // The way back to the TMprice is needed because Row() does not put SectorID and GroupID into
    // the plain row.
    TMprice* row = TMprice::Of(instrument->FindMprice());
    if (!row)
        return;
    Mprice = instrument->CalcMprice(0, 0, false);
    MarketPrice = instrument->Settle().MarketPrice;
    DaysLeft = instrument->DaysLeft;
    NGroup = row->NGroup;
    Nyield = row->Nyield;
    Ndiskont1 = row->Ndiskont1;
    Ndiskont2 = row->Ndiskont2;
    Ndiskont3 = row->Ndiskont3;
    SectorID = row->SectorID;
    GroupID = row->GroupID;
}

void TMtable::SetupColumns()
{
    AddColumn(new TLinkColumn(9, 15, kMpriceInstrumentsType, &FInstrID, 2, kMpriceAll));
    AddColumn(new TFix4Column(179, kMpriceAll, this, &Mprice, true));
    AddColumn(new TFix4Column(221, kMpriceAll, this, &MarketPrice, true));
    AddColumn(new TUINTColumn(5, kMpriceAll, &NGroup, 10, false));
    AddColumn(new TFix4Column(165, kMpriceAll, this, &Nyield));
    AddColumn(new TUINTColumn(171, kMpriceAll, &Ndiskont1, 15, false));
    AddColumn(new TUINTColumn(172, kMpriceAll, &Ndiskont2, 15, false));
    AddColumn(new TUINTColumn(173, kMpriceAll, &Ndiskont3, 15, false));
    // Signed, unlike the Ndays column of the parameter rows, because DaysLeft is an int32_t.
    AddColumn(new TIntColumn(33, kMpriceAll, &DaysLeft, 15));
    SetSortCol(9);
}

// Looked up on each call rather than kept, so the answer follows the instrument list as it stands.
std::string TMtable::InstrName()
{
    auto* instrument = dynamic_cast<TInstrument*>(FindItem(kMpriceInstrumentsType, FInstrID));
    return instrument ? instrument->NameText() : std::string();
}

void ClearMtableChanged()
{
    if (TMtable* first = FirstTableRow())
        first->SetChangedMark(false);
}

bool MtableAllowsOk()
{
    TMtable* first = FirstTableRow();
    // An empty table has no mark to hold and lets the order through.
    if (!first || !first->ChangedMark())
        return true;
    // Cleared before the box opens, so a mark set while the box is up survives for the next OK.
    // With no new change, the second OK passes.
    first->SetChangedMark(false);
    MsgBox(W1251("Таблица оценочных цен изменилась. Повторите ввод заявки."), "", MB_OK);
    return false;
}

// Refills FRow on each call and returns the same address every time, which is what Of relies on.
// The contents are as fresh as the last call.
const TMpriceRow* TMprice::Row()
{
    FRow.NGroup = NGroup;
    FRow.Ndays = int32_t(Ndays);
    FRow.Nyield = Nyield;
    FRow.KoefA = KoefA;
    FRow.KoefB = KoefB;
    FRow.Ndiskont1 = Ndiskont1;
    FRow.Ndiskont2 = Ndiskont2;
    FRow.Ndiskont3 = Ndiskont3;
    FRow.Nway = uint8_t(Nway);
    return &FRow;
}

// Compares addresses, not values: two rows with equal parameters stay distinct, a copied
// TMpriceRow finds nothing, and null gives null.
TMprice* TMprice::Of(const TMpriceRow* row)
{
    for (TMprice* mprice : Rows())
        if (&mprice->FRow == row)
            return mprice;
    return nullptr;
}

namespace {

class TMpriceRowList : public TMpriceRows {
public:
    // The pointers lead into the TMprice objects and last only as long as those do. This method's
    // name hides the free Rows() inside the class, hence TMprice::List().
    std::vector<const TMpriceRow*> Rows() override
    {
        std::vector<const TMpriceRow*> rows;
        for (TMprice* mprice : TMprice::List())
            rows.push_back(mprice->Row());
        return rows;
    }
};

} // namespace

void InstallMpriceRows()
{
    // Static because its address is handed on and must outlive this call.
    static TMpriceRowList rows;
    SetMpriceRows(&rows);
}
