#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"
#include "records/instrument/instr_hosts.h"

#include <cstdint>
#include <string>
#include <vector>

class TMprice;

// What the user asks of the valuation rows: a row's parameters, or a new
// row (none); the administration dialogs answer.  The base opens nothing.
class TMpriceEvents {
public:
    virtual ~TMpriceEvents() = default;
    virtual void MpriceWanted(TMprice* /*row: none for a new one*/) {}
};
TMpriceEvents* SetMpriceEvents(TMpriceEvents* events); // none restores the base
TMpriceEvents& MpriceEvents();

// One row of valuation parameters of a valuation group and a range of days
// to maturity (object type 84, window type 24, group 11).
class TMprice : public TItem {
public:
    explicit TMprice(TOpList* list);
    TMprice(uint32_t id, TItemGroup* group);
    ~TMprice() override;

    uint32_t Color() override { return 0; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return 84; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    bool InGroup(uint32_t gid) override { return gid == 11; }
    uint8_t WndType() override { return 24; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    uint32_t NGroup = 0;
    uint32_t Ndays = 0;
    TFix4 Nyield;
    uint32_t Ndiskont1 = 0;
    uint32_t Rdays = 0;
    int8_t Nway = 0;
    uint32_t SectorID = 0;
    uint32_t GroupID = 0;
    TFix4 KoefA;
    TFix4 KoefB;
    uint32_t Ndiskont2 = 0;
    uint32_t Ndiskont3 = 0;

    // Every valuation parameter row, in arrival order.
    static const std::vector<TMprice*>& List();
    // The row as the instruments' valuation reads it, from the fields now.
    const TMpriceRow* Row();
    // The parameter row that gave that row, or none.
    static TMprice* Of(const TMpriceRow* row);

private:
    TMpriceRow FRow;
    bool FListed = false;
};

// The valuation price of one instrument (object type 86, window type 25,
// group 21), built by the workstation; its ID is the instrument's.
class TMtable : public TItem {
public:
    explicit TMtable(TOpList* list);
    TMtable(uint32_t id, TItemGroup* group);

    uint32_t Color() override { return 0; }
    void SetupOptions() override {}
    void SetupColumns() override;
    int16_t ObjType() override { return 86; }
    bool InGroup(uint32_t gid) override { return gid == 21; }
    uint8_t WndType() override { return 25; }

    // The name of the valued instrument; empty when it is not listed.
    std::string InstrName();
    bool ChangedMark() const { return FChanged; }
    void SetChangedMark(bool on) { FChanged = on; }

    uint32_t NGroup = 0;
    TFix4 Nyield;
    uint32_t Ndiskont1 = 0;
    uint32_t Ndiskont2 = 0;
    uint32_t Ndiskont3 = 0;
    int32_t DaysLeft = 0;
    TFix4 Mprice;
    TFix4 MarketPrice;
    std::string Code;
    uint32_t SectorID = 0;
    uint32_t GroupID = 0;

private:
    uint32_t FInstrID = 0;
    bool FChanged = false;
};

// The order dialogs that value collateral: clear the table's changed mark
// when they open; at OK, a set mark refuses once with the notice and clears.
void ClearMtableChanged();
bool MtableAllowsOk();

// The instruments' valuation rows come from the parameter rows.
void InstallMpriceRows();
