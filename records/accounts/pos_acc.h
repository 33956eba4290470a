#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"

#include <cstdint>
#include <string>

class TTrdAcc;

// A position under a trade account, for an instrument or for money: the
// incoming, current and planned position and the day's buys and sells.
class TPosAcc : public TItem {
public:
    static constexpr int16_t kObjType = 25;
    static constexpr uint8_t kWndType = 8;

    explicit TPosAcc(TOpList* opList);
    TPosAcc(uint32_t id, TItemGroup* group);

    uint32_t Color() override { return IsAnyMoney() ? 0x808000u : 0u; }
    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    void Assign(TItem* other) override;
    // The last instrument of the list of all instruments whose external code
    // is the account's instrument code; none when no instrument carries it
    // or no instrument list exists yet.
    TItem* Instrument() override;
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    bool IsMoney() const { return MoneyFlag != 0; }
    bool IsClientMoney() const { return ClientMoneyFlag != 0; }
    bool IsAnyMoney() const { return IsMoney() || IsClientMoney(); }
    TTrdAcc* TrdAcc() const { return FTrdAcc; }

    // Fields in option order.
    std::string Instr;        // instrument code; "500", "501" for money
    TFix2 InPos;
    TFix2 CurPos;
    TFix2 PlanInc;
    TFix2 PlanDec;
    TFix2 PlanRest;
    TFix2 BoughtQty;
    TFix2 BuyVolume;
    TFix2 BuyExtra;           // shown nowhere
    TFix2 BuyCloseVolume;     // closing legs
    TFix2 SoldQty;
    TFix2 SellVolume;
    TFix2 SellExtra;          // shown nowhere
    TFix2 SellCloseVolume;
    uint8_t MoneyFlag = 0;
    uint8_t ClientMoneyFlag = 0;
    std::string IBAN;
    TFix2 FreeRest;           // unallocated rest

    // Worked out on every read: bought - sold, sold volume - bought volume.
    TFix2 NetQty;
    TFix2 NetVolume;
    // The position the positions import read from its file.
    TFix2 ImportPos;

private:
    TTrdAcc* FTrdAcc = nullptr;
    uint32_t FTrdAccID = 0;
    // The found instrument by ID: a deleted instrument is then searched anew
    // rather than read through a stale pointer.
    uint32_t FInstrumentID = 0;
};
