#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <string>

// A firm's money account for one market kind (0 currency, 1 stock, 2
// futures), with its positions and its buy and open-position limits.
class TCashAcc : public TItem {
public:
    static constexpr int16_t kObjType = 21;
    static constexpr uint8_t kWndType = 6;
    static constexpr uint32_t kGID = 20;

    explicit TCashAcc(TOpList* opList);
    TCashAcc(uint32_t id, TItemGroup* group);

    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override;
    int16_t ObjType() override { return kObjType; }
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    std::string Name() override { return AccName; }
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    // Fields in option order.
    uint32_t FirmID = 0;
    std::string AccName;
    TFix2 InPos;
    TFix2 CurPos;
    TFix2 PlanPos;
    TFix2 BuyLimit;
    uint8_t UseBuyLimit = 0;
    int32_t MaxPlanOP = 0;
    int32_t OPLimit = 0;
    uint8_t UseOPLimit = 0;
    TFix2 CurPosRepo;       // with repo openings and closings
    TFix4 SurmLim;          // surmountable limit
    TFix4 InsurmLim;        // insurmountable limit
    uint8_t UseSurmLim = 0;
    uint8_t UseInsurmLim = 0;
    uint32_t MarketKind = 0;
};

// Root, operators and brokers add accounts.
bool MayAddAccounts();
