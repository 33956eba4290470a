#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <string>

// What the direct quote lines ask of the main window: its direct quotes
// command, as the editor's own new and edit commands run it.  The base is a
// program without the editor: nothing opens.
class TDirQuotCommands {
public:
    virtual ~TDirQuotCommands() = default;
    virtual void EditDirQuotes() {}
};
TDirQuotCommands* SetDirQuotCommands(TDirQuotCommands* commands); // none restores the base
TDirQuotCommands& DirQuotCommands();

// An indicative direct quote line of an instrument's direct-quote group: a
// bid and an ask.  Its instrument is the owner of its group.
class TDirQuot : public TItem {
public:
    static constexpr uint8_t kWndType = 21;

    explicit TDirQuot(TOpList* opList) : TItem(opList) {}
    TDirQuot(uint32_t id, TItemGroup* group) : TItem(id, group) {}

    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return -1; }
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    // Against another line by the sort key (equal keys by ID), else as the
    // base compares.
    int Compare(TItem* other, int columnId) override;

    virtual std::string SortKey() = 0;
    virtual int64_t BuyerFirmID() { return -1; }
    virtual int64_t SellerFirmID() { return -1; }

    TFix4 BuyPrice, SellPrice;
    uint32_t BuyQty = 0, SellQty = 0;
};

// One firm's line; only an active line is a row of the window.
class TFirmDirQuot : public TDirQuot {
public:
    static constexpr int16_t kObjType = 73;
    using TDirQuot::TDirQuot;

    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    TItem* Firm() override;
    bool Allowed() override { return LineActive != 0; }
    // 1 a buy order against the line, 2 a sell order.
    void DoCommand(int command) override;
    std::string CmdText(int command) override;
    std::string SortKey() override;
    int64_t BuyerFirmID() override { return FirmID; }
    int64_t SellerFirmID() override { return FirmID; }

    uint32_t FirmID = 0;
    std::string Note;
    uint8_t DirSav = 0;
    uint8_t LineActive = 0;
    int32_t RegDate = 0, RegTime = 0;
};

// The best bid and ask of all firms, sent by the server and only shown.
class TBestDirQuot : public TDirQuot {
public:
    static constexpr int16_t kObjType = 74;
    using TDirQuot::TDirQuot;

    bool Active() override { return true; }
    uint32_t Color() override { return 0x0000FF; }
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    std::string SortKey() override { return "!"; }
};

// The averages and totals of all firms, sent by the server and only shown.
class TAvgDirQuot : public TDirQuot {
public:
    static constexpr int16_t kObjType = 75;
    using TDirQuot::TDirQuot;

    bool Active() override { return true; }
    uint32_t Color() override { return 0x008000; }
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    std::string SortKey() override { return " "; }
};

void RegisterDirQuotClasses();
