#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>

class TInstrument;
class TNtrade;

// What the user asks of an obligation's row; the trading dialogs answer.
// The base is a program without them: nothing opens.
class TObligationEvents {
public:
    virtual ~TObligationEvents() = default;
    // The obligation's properties, or a new obligation of the firm when there
    // is none.
    virtual void ObligationWanted(TNtrade* /*obligation*/, uint32_t /*firmId*/) {}
    // A two-sided order preset from the obligation: no edited order, the
    // market-maker duty checked.
    virtual void TwoSidedOrderWanted(TNtrade& /*obligation*/) {}
};
TObligationEvents* SetObligationEvents(TObligationEvents* events); // none restores the base
TObligationEvents& ObligationEvents();

// A market maker's obligation: for one firm and one instrument the minimum
// quantity, money volume and spread of the two-sided quote it keeps, with
// the firm's current quote, spreads, net figures and a status.
class TNtrade : public TItem {
public:
    static constexpr int16_t kObjType = 95;
    static constexpr uint8_t kWndType = 29;
    static constexpr uint32_t kGID = 15;

    explicit TNtrade(TOpList* opList);
    TNtrade(uint32_t id, TItemGroup* group);

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    TItem* Instrument() override;
    // The firm that keeps the obligation: an arriving obligation opens the
    // window filtered to its firm again.
    TItem* Firm() override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }
    // "Подать двойную заявку": the two-sided order dialog.
    void OpenChild() override;
    std::string ChildCaption() override;
    void DoCommand(int) override {}
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    std::string CmdText(int) override { return {}; }
    // By the sort column's texts, equal texts by ID.
    int Compare(TItem* other, int columnId) override;
    // By the column's texts only; 0 when equal.
    int CompareText(TItem* other, int columnId) override;

    uint32_t FirmID() const { return FFirmID; }
    TInstrument* Instr();

    uint32_t InstrID = 0;
    uint32_t FFirmID = 0;
    uint32_t SellQty = 0;
    TFix2 SellVol;
    TFix4 SellPrice;
    uint32_t BuyQty = 0;
    TFix2 BuyVol;
    TFix4 BuyPrice;
    TFix4 SpredPCNow, SpredYTMNow, SpredNow; // the current spreads
    uint32_t MinQty = 0;
    TFix2 MinVol;
    TFix4 SpredPC, SpredYTM, Spred;          // the minimum spreads
    TFix4 ValueA, ValueB;                    // carried, not shown
    uint32_t SellNetto = 0, BuyNetto = 0;
    TFix4 SellNettoVol, BuyNettoVol;
    uint8_t Status = 0;
};

void RegisterNtradeClass();
