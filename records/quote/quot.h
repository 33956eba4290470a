#pragma once
#include "core/model/item.h"
#include "core/values/fix.h"
#include "records/instrument/instr_hosts.h"

#include <cstdint>

class TInstrument;

// One price level of an instrument's quote book, kept by the server, with
// what the logged-on user has of his own orders at that price.
class TQuot : public TItem, public TQuotLine {
public:
    static constexpr int16_t kObjType = 31;
    static constexpr uint8_t kWndType = 13;

    explicit TQuot(TOpList* opList);
    TQuot(uint32_t id, TItemGroup* group);
    ~TQuot() override;

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    int LayoutKey() override { return 0; }
    uint8_t Kind() override { return LineKind; }
    TFix4 Price() override { return QPrice; }
    uint8_t Mark() override { return MarketMark; }
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    uint8_t WndType() override { return kWndType; }
    void OpenChild() override;
    std::string ChildCaption() override;
    void AddItem(int64_t windowGID) override;
    std::string CmdText(int command) override;
    void DoCommand(int command) override;
    void SendDel() override;
    int Compare(TItem* other, int columnId) override;

    // Recomputes the own quantities and adds an order's quantity and rest
    // when that order counts (neither waiting for nor rejected by
    // confirmation).
    void Change(uint32_t quantity, uint32_t rest, bool counts);
    // The auction text of the quote-book window from the instrument's state
    // and the signed packed closing time (negative: a random closing from -t).
    void setCaption(int32_t closeTime);
    // A line of buyers only.
    bool IsBuy() const { return SellQty == 0; }
    // The quantity of the one side that is set; 0 when both are.
    uint32_t OneSideQty() const;
    // Withdraws the user's own orders at the line's price: the market orders
    // on a marked line, all others on an unmarked one.
    void RemoveOwnOrders();

    // The instrument of the line's group; none raises with the given text.
    TInstrument& InstrumentOrRaise(const char* where);

    // What the instrument reads of the line.
    double QuotPrice() override { return QPrice; }
    uint32_t QuotBuyQty() override { return BuyQty; }
    uint32_t QuotSellQty() override { return SellQty; }
    uint32_t QuotRest() override { return OwnRest; }
    void SetCaption(int32_t closeTime) override { setCaption(closeTime); }

    // Fields from the server, in option order.
    TFix4 QPrice;
    uint32_t SellQty = 0;
    uint32_t BuyQty = 0;
    uint8_t LineKind = 0;
    uint8_t MarketMark = 0;
    // Kept by the workstation.
    uint32_t OwnQty = 0;
    uint32_t OwnRest = 0;

private:
    TInstrument* LineInstrument();
    // The sums of a firm user's own orders at the price; other users' values
    // stay as they are.
    void SumOwnOrders(TInstrument& instrument);
    // The order of the prices of two records, as the price column gives it.
    int ComparePrice(TItem* other);
    // setCaption with the line's instrument known.
    void ShowAuctionText(TInstrument& instrument, int32_t closeTime);
};

void RegisterQuotClass();
