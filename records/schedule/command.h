#pragma once
#include "core/model/item.h"

#include <cstdint>
#include <vector>

class TCommand;

// What the user asks of the trading schedule's commands: a command's
// properties, or a new command (none); the schedule dialog answers with its
// modal result.  Without it nothing opens.
class TCommandEvents {
public:
    virtual int CommandWanted(TCommand* command) = 0;

protected:
    ~TCommandEvents() = default;
};
TCommandEvents* SetCommandEvents(TCommandEvents* events);
TCommandEvents* CommandEvents();

// One entry of the trading schedule: at a time, move an object to a trading
// state or run a market-wide service action.  The object and the action
// travel only in create letters.  Every command (not a prototype) stands in
// one program-wide list, in arrival order, while it lives.
class TCommand : public TItem {
public:
    static constexpr uint8_t kWndType = 18;
    static constexpr uint32_t kGID = 7;

    explicit TCommand(TOpList* opList) : TItem(opList) {}
    TCommand(uint32_t id, TItemGroup* group);
    ~TCommand() override;

    uint32_t Color() override { return DisabledFlag ? 0xC0C0C0u : 0u; }
    void SetupOptions() override;
    void SetupColumns() override;
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    // The window type in which the object column finds the object.
    virtual uint8_t ObjWndType() const = 0;

    uint32_t ObjID = 0;
    int32_t Time = -1;      // hours << 16 | minutes << 8
    uint8_t Vis = 0;
    uint8_t Action = 0;
    uint8_t DisabledFlag = 0;
    uint8_t AucType = 255;  // 18 Frankfurt, 19 cut-off price, 20 declared price, 255 none
    uint8_t CupTrade = 0;
    int32_t PayDate = 0;
    int32_t Percent = 0;
    uint8_t OrdCnf = 0;
    int32_t MinsCnf = 0;
    int8_t CD = 0;          // 0 none, 1 and 2 the two depositories
    int8_t TradeOrders = 0; // 0 cut-off price, 1 average price
    uint8_t Negative = 0;
    int32_t FrMin = 0;      // random close interval, minutes

    static const std::vector<TCommand*>& List();
};

class TInstrCmd : public TCommand {
public:
    static constexpr int16_t kObjType = 63;
    using TCommand::TCommand;
    int16_t ObjType() override { return kObjType; }
    uint8_t ObjWndType() const override { return 4; }
};

class TSectorCmd : public TCommand {
public:
    static constexpr int16_t kObjType = 64;
    using TCommand::TCommand;
    int16_t ObjType() override { return kObjType; }
    uint8_t ObjWndType() const override { return 2; }
};

class TMarketCmd : public TCommand {
public:
    static constexpr int16_t kObjType = 105;
    using TCommand::TCommand;
    int16_t ObjType() override { return kObjType; }
    uint8_t ObjWndType() const override { return 1; }
};

void RegisterCommandClasses();
