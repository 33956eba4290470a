#pragma once
// Orders over a real instrument: an instruments group holding one
// instrument with its order, removed-order, periodic and quote groups, a
// publisher that keeps what it is given, and update letters built field by
// field.
#include "core/model/item_group.h"
#include "session/incoming_letter.h"
#include "core/wire/packet.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"
#include "records/orders/order_hosts.h"
#include "records_env.h"
#include "session/trade_api_publisher.h"

#include <functional>
#include <optional>

// An instrument whose short name a test sets.
struct TNamedInstr : TCurInstr {
    using TCurInstr::TCurInstr;
    void SetName(const std::string& name) { FName = name; }
};

struct TKeptPublisher : TTradeApiPublisher {
    void putOrder(const TDllOrder& record) override { Orders.push_back(record); }
    void putTransit(const TDllTransit& record) override { Transits.push_back(record); }
    std::vector<TDllOrder> Orders;
    std::vector<TDllTransit> Transits;
};

struct TKeptSources : TOrderSources {
    void QuotChange(TItem& line, uint32_t a, uint32_t b, TOrder& order) override
    {
        Calls.push_back("Quot " + std::to_string(line.ID()) + " " + std::to_string(a) + " " +
                        std::to_string(b) + " order " + std::to_string(order.ID()));
    }
    std::string FirmNick(TItem& firm) override { return "NICK" + std::to_string(firm.ID()); }
    std::optional<uint32_t> CurUserRecordFirm() override { return UserFirm; }
    void WriteLog(const TOrderLogRecord& record) override { Logs.push_back(record); }
    void TransitArrived() override { Calls.push_back("Arrived"); }
    void TransitReport(uint32_t number) override { Calls.push_back("Report " + std::to_string(number)); }
    void TransitOrdersWanted() override { Calls.push_back("Window"); }
    std::optional<uint32_t> UserFirm;
    std::vector<std::string> Calls;
    std::vector<TOrderLogRecord> Logs;
};

// What the order records ask of the trading dialogs, written down.
struct TKeptDialogs : TOrderEvents {
    void PropertiesWanted(TOrderForm form, TItem& order, bool modify) override
    {
        Calls.push_back("Properties " + std::to_string(int(form)) + " " + std::to_string(order.ID()) +
                        (modify ? " modify" : ""));
    }
    bool OfferAnswerWanted(TOrderForm form, TItem& offer) override
    {
        Calls.push_back("Answer " + std::to_string(int(form)) + " " + std::to_string(offer.ID()));
        return Declined;
    }
    bool RejectionAgreed(TItem& order) override
    {
        if (OnAsk)
            OnAsk(&order);
        return Agree;
    }
    void NewOrder(TItem& instrument) override { Calls.push_back("NewOrder " + std::to_string(instrument.ID())); }
    void OrderRefused(const TRefusedOrder& refused) override { Refused.push_back(refused); }
    std::function<void(TItem*)> OnAsk; // runs while the question is up
    bool Declined = false;
    bool Agree = true;
    std::vector<std::string> Calls;
    std::vector<TRefusedOrder> Refused;
};

// The values of an update letter, written in order.
class TUpdate {
public:
    // A create update of the object type for the record ID in the group.
    TUpdate(uint32_t gid, uint32_t id, int16_t objType) : FPacket(&FFrame)
    {
        FPacket << char(4) << gid << id << uint32_t(1) << char(1) << uint16_t(objType);
    }
    // A change update of the fields at the mask positions.
    TUpdate(uint32_t gid, uint32_t id, std::initializer_list<int> fields) : FPacket(&FFrame)
    {
        TMask mask;
        for (int f : fields) {
            mask.SetPos(f);
            mask.Set();
        }
        FPacket << char(4) << gid << id << uint32_t(2) << char(2) << mask;
    }
    // A delete update of the record.
    TUpdate(uint32_t gid, uint32_t id) : FPacket(&FFrame)
    {
        FPacket << char(4) << gid << id << uint32_t(3) << char(3);
    }
    TUpdate& L(int64_t v) { FPacket << int32_t(v); return *this; }
    TUpdate& C(int v) { FPacket << char(v); return *this; }
    TUpdate& D(double v) { FPacket << v; return *this; }
    TUpdate& S(const std::string& v) { FPacket << std::string_view(v); return *this; }
    // Dispatches the letter as a received frame.
    void Receive()
    {
        TIncomingLetter(&FFrame).Dispatch();
    }

private:
    TData FFrame{};
    TPacket FPacket;
};

struct TLimFields {
    uint32_t Number = 1001;
    std::string NumberText = "L-1001";
    uint32_t UserID = 0, TrdAccID = 0;
    int Direction = 1;
    double Price = 101.25;
    uint32_t Quantity = 50, Rest = 40;
    int32_t Status = 1, RegTime = 0x0A0B0C00, RegDate = 0x07EA0C0E;
    int32_t Ord = 0, Tran = 0;
    double VolContr = 5062.5;
    int Razdel = 0, CDState = 2;
    uint32_t LineQuantity = 7, QuoteLineID = 0;
    int32_t ExpTime = 0, ExpDate = 0;
    int MM = 0, Period = 0;
};

// The create update of a limit order: every field that create updates carry.
inline void WriteLimFields(TUpdate& u, const TLimFields& f)
{
    u.L(f.Number).S(f.NumberText).L(f.UserID).S("");                // 2-5
    u.L(f.TrdAccID).C(f.Direction).D(f.Price).L(f.Quantity).L(f.Rest); // 6-10
    u.L(f.Status).L(f.RegTime).L(f.RegDate).L(0).L(f.Ord);           // 11-15
    u.D(0).D(f.VolContr).D(0).L(f.Tran).C(f.Razdel).D(0).C(0);       // 16-22
    u.C(f.CDState);                                                   // 23
    u.L(0).L(f.LineQuantity).L(f.QuoteLineID).L(f.ExpTime).L(f.ExpDate); // 25-29
    u.C(f.MM).C(0).D(0).D(0).D(0).D(0).C(f.Period);                   // 30-36
}

class OrdersTest : public RecordsTest {
protected:
    void SetUp() override;
    void TearDown() override;
    // A group owned by the instrument, linked as its child.
    TItemGroup* Child(uint32_t gid, int wndType);
    TInstrument* Instr = nullptr;
    TItemGroup *Orders = nullptr, *Removed = nullptr, *Quotes = nullptr;
    TKeptPublisher Published;
    TKeptSources Sources;
    TKeptDialogs Dialogs;
};
