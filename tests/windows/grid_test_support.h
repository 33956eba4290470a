#pragma once
// Record classes of the grid tests' own and a main window that only answers
// what a grid window asks.
#include "core/columns/column.h"
#include "core/columns/column_number.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "platform/ini_file.h"
#include "windows/child_host.h"

#include <cstdint>
#include <string>

// Columns: 2 the name (everybody, every window), 4 a number, 40 a note for
// root only, 41 a note for group windows only (the bits of user types 4 and
// 5 are those of the window kinds, so such a column leaves type 4 out).
inline constexpr uint32_t kAllUsers = 0xFF | cmAllGroups | cmOneGroup;
inline constexpr uint32_t kGroupWindowsOnly = 0x67 | cmOneGroup;

template <int Obj, int Wnd>
class TGridRecord : public TItem {
public:
    explicit TGridRecord(TOpList* list) : TItem(list) {}
    TGridRecord(uint32_t id, TItemGroup* group) : TItem(id, group) { ++Alive; }
    ~TGridRecord() override
    {
        if (ID())
            --Alive;
    }
    static constexpr int Type = Obj;
    int16_t ObjType() override { return Obj; }
    uint8_t WndType() override { return Wnd; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TStrOption(&TGridRecord::Title, 2 | 8, kKept, 40));
        AddOption(new TIntOption(&TGridRecord::Value, 2 | 8, kKept));
    }
    void SetupColumns() override
    {
        AddColumn(new TStrColumn(2, kAllUsers, &Title, 10));
        AddColumn(new TIntColumn(4, kAllUsers, &Value, 8));
        AddColumn(new TStrColumn(40, 0x01 | cmAllGroups | cmOneGroup, &Note, 6));
        AddColumn(new TStrColumn(41, kGroupWindowsOnly, &Note, 6));
    }
    bool Ready() override { return IsReady; }
    uint32_t Color() override { return Colour; }
    TItem* Firm() override { return FirmRecord; }

    std::string Title, Note;
    int32_t Value = 0;
    bool IsReady = false;
    uint32_t Colour = 0;
    TItem* FirmRecord = nullptr;
    static inline int Alive = 0;
};

// Deals (window type 14): two classes, the second repeats column 2 wider and
// adds column 5.
using TDealRec = TGridRecord<241, 14>;
template <int Obj>
class TWideDeal : public TGridRecord<Obj, 14> {
public:
    using TGridRecord<Obj, 14>::TGridRecord;
    void SetupColumns() override
    {
        this->AddColumn(new TStrColumn(2, kAllUsers, &this->Title, 30));
        this->AddColumn(new TIntColumn(5, kAllUsers, &this->Value, 8));
    }
};
using TWideDealRec = TWideDeal<242>;
using TUserRec = TGridRecord<243, 9>;       // users, filtered by firm
using TObligationRec = TGridRecord<244, 29>; // market-maker obligations
using TTransitRec = TGridRecord<245, 23>;   // transit orders (served by the fake server)
using TInstrRec = TGridRecord<246, 4>;      // instruments
using TPeriodicRec = TGridRecord<247, 30>;  // preliminary periodic orders
using TOrderRec = TGridRecord<248, 15>;     // orders

inline void RegisterGridRecords()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterItemClass<TDealRec>();
    RegisterItemClass<TWideDealRec>();
    RegisterItemClass<TUserRec>();
    RegisterItemClass<TObligationRec>();
    RegisterItemClass<TTransitRec>();
    RegisterItemClass<TInstrRec>();
    RegisterItemClass<TPeriodicRec>();
    RegisterItemClass<TOrderRec>();
    for (int t : {241, 242, 243, 244, 245, 246, 247, 248})
        TItemReg::FindProto(t)->SetupOptions();
}

class TFakeChildHost : public TChildHost {
public:
    explicit TFakeChildHost(const std::string& iniPath) : Ini(iniPath) {}
    TIniFile* IniFile() override { return &Ini; }
    bool LoadingShown() override { return Loading; }
    bool IsActiveChild(const TMDIChild* child) override { return child == Active; }
    void SetCurInstr(TItem* instrument) override { CurInstr = instrument; }
    void LoadChild(TMDIChild*) override {}
    void SaveChild(TMDIChild*) override { ++Saved; }
    void RequestInstrumentLoad() override { ++InstrumentLoads; }
    bool GradationOff() override { return NoGradation; }

    TIniFile Ini;
    bool Loading = false;
    bool NoGradation = false;
    const TMDIChild* Active = nullptr;
    TItem* CurInstr = nullptr;
    int Saved = 0;
    int InstrumentLoads = 0;
};
