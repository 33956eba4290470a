#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <string>
#include <vector>

// An investor's order addressed to a broker firm through the exchange,
// signed by the investor; the broker turns it into exchange orders.
class TTransit : public TItem {
public:
    static constexpr int16_t kObjType = 82;
    explicit TTransit(TOpList* opList) : TItem(opList) {}
    TTransit(uint32_t id, TItemGroup* group);
    ~TTransit() override;

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    void CreateRefused() override;
    bool InGroup(uint32_t gid) override { return gid == 10; }
    void Received() override;
    uint8_t WndType() override { return 23; }
    void OpenChild() override { EnterOrder(); }
    std::string ChildCaption() override;
    void DoCommand(int command) override;
    std::string CmdText(int command) override;

    // The text the investor signs.
    std::string SignText() const;
    // Signs the transit's fields anew: the create request carries the block.
    void Sign();
    // The record for the trading API library, with the text as the account
    // name when it is not empty.
    TDllTransit DllRecord(const std::string& accountName);
    void Publish(const std::string& accountName);
    // The order entry prefilled from the transit: from its row, and on a
    // request of the trading API library.
    void EnterOrder();
    void PutExternOrder();

    uint32_t Number = 0;
    uint32_t UserID = 0;
    uint32_t FromFirmID = 0;
    uint32_t InstrID = 0;
    int8_t Direction = 0;    // 0 buy, 1 sell
    TFix4 Price;
    uint32_t Quantity = 0;
    uint32_t RestQuantity = 0;
    uint8_t State = 0;       // signed on the wire: 0 to 13
    int32_t RegTime = 0;
    int32_t RegDate = 0;
    TFix4 VolContr;
    uint32_t TrdAccID = 0;
    uint32_t ToFirmID = 0;
    uint32_t AutoRepoInstrID = 0;
    uint32_t ZalogCnt = 0;
    int32_t CloseDate = 0;
    uint32_t OrderNumber = 0;
    std::string SignTime, SignNick, SignName, SignFirm;
    std::string SignHex[4];
    std::string SignResult;
    int32_t ExpDate = 0;

protected:
    bool OrderEntryOffered();
    void EnterOrder(int32_t expDate, int show);

private:
    int FListIndex = -1; // place in TransitList, -1 for a prototype
};

// A transit order that was removed; it waits in group 12 to be deleted.
class TDelTransit : public TTransit {
public:
    static constexpr int16_t kObjType = 89;
    using TTransit::TTransit;
    uint32_t Color() override { return 0x808080; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void Received() override {}
    uint8_t WndType() override { return 26; }
    void OpenChild() override {}
    std::string ChildCaption() override { return {}; }
    void DoCommand(int command) override;
    std::string CmdText(int command) override;

    int32_t RemovedTime = 0, RemovedDate = 0;
    uint32_t RemovedByID = 0;
};

// Every transit record built from an update, in no particular order.
const std::vector<TTransit*>& TransitList();

// The trade account's transits publish themselves again with its new name.
void RepublishAccountTransits(uint32_t trdAccId, const std::string& name);

void RegisterTransitClasses();
