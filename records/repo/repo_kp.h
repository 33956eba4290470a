#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <string>

class TRepoInfo;

// The payment state a command sends: the "control" of the state option.
extern uint8_t PendingKPState;

// One revaluation of a repo obligation and the compensatory payment it may
// call for (object type 110, window type 34), in the obligation's group.
class TRepoKP : public TItem {
public:
    explicit TRepoKP(TOpList* list);
    TRepoKP(uint32_t id, TItemGroup* group);

    uint32_t Color() override { return 0; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return 110; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    uint8_t WndType() override { return 34; }
    void DoCommand(int command) override;
    std::string CmdText(int command) override;

    // Whether this payment asks the logged-on user's firm to act.
    bool NeedsAttention();

    // The fields in option order.
    TFix4 MarketPrice;
    TFix4 Revaluation;
    int32_t Date = 0;
    TFix4 BuyerDue;
    TFix4 BuyerPaid;
    TFix4 BuyerPercent;
    TFix4 SellerDue;
    TFix4 SellerPaid;
    TFix4 SellerPercent;
    uint8_t State = 0;
    TFix4 Extra;

private:
    TRepoInfo* Owner();
};

