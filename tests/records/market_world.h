/*
 * Stands up a world in which records are created by dispatched letters and the calls they make to
 * their hosts are logged for a test to compare. SetUp plugs the fixture's own hosts into global
 * setters; TearDown empties the action list and the groups before it unplugs them. In a test that
 * uses the tree BuildTree comes first: AddInstrument needs the group it creates, and AddOrder and
 * AddLine need an instrument. Commands end as bytes in TLetters, to be matched with OneFieldTail
 * or RequestedStates. Logs grow until they are cleared, by the test or, for refreshes, by
 * EndRefreshes.
 */
#pragma once
// A small market tree for the tests of the market records and of the
// instrument's commands and updates: market 1 (markets' group 2) -> sector 2
// -> group 3 -> instruments, built from create updates written out by hand,
// with every host the records call writing down what it was asked.
#include "core/log/user_dialogs.h"
#include "session/incoming_letter.h"
#include "core/model/group_host.h"
#include "core/model/group_observer.h"
#include "core/model/wnd_info.h"
#include "core/model/item_group.h"
#include "support/all_groups.h"
#include "core/model/session_values.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "records/market/currency.h"
#include "records/market/depo_msg.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/market_facts.h"
#include "records/market/sector.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "session/trade_api_publisher.h"
#include "support/letter_bytes.h"
#include "support/tagged_values.h"

#include <algorithm>
#include <memory>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace world {

using namespace tagged;

// Repeats a run of fields: C(0) * 6 stands for six zero values in a letter. With n at 0 or below
// the result is empty.
inline Bytes operator*(const Bytes& a, int n)
{
    Bytes all;
    for (int i = 0; i < n; ++i)
        all = all + a;
    return all;
}

// The 48 trading parameters: currency 810, Lot 10, Min 1, VisualPrecision 2,
// PriceStep 0.5, deviation limit 10 %, CrossGroup 1, limit orders allowed.
inline Bytes TradeParams(uint8_t cuponYear = 0, uint8_t cuponBox = 0, uint8_t dohod = 0)
{
    // The values carry no names, so their place decides what they are: one added or dropped here
    // shifts all that follow, and C(0) * 6 counts as six of the 48. cuponBox is written before
    // cuponYear, the reverse of the parameter order.
    return L(810) + L(1) + L(10) + L(1) + L(1) + C(0) + C(0) + C(0) + C(0) + L(0) + L(0) +
           C(0) + C(1) + C(0) + C(1) + C(0) + C(0) + C(1) + C(0) + L(0) + C(0) * 6 + C(2) +
           D(0.5) + D(0) + D(10) + C(0) + L(0) + D(0) * 5 + D(0) + D(0) + C(1) + L(0) + C(cuponBox) +
           C(cuponYear) + C(dohod) + C(0) + C(0) + L(0) + L(0);
}

// A create update (operation 4, update code 1) of a record in a group.
inline void Create(uint32_t gid, uint32_t id, uint16_t objType, const Bytes& fields)
{
    // The letter works on the raw pointer, so frame keeps the bytes alive until Dispatch returns.
    // Callers look the new record up right after Create, and the group gid must already exist.
    auto frame = FrameOf(C(4) + L(gid) + L(id) + L(1) + C(1) + W(objType) + fields);
    TIncomingLetter(frame.get()).Dispatch();
}

struct TMainHost : TInstrMainHost {
    bool IsCurInstr(TInstrument* in) override { return in == Current; }
    void InstrumentStateChanged() override { Calls.push_back("StateChanged"); }
    void SelectionChanged() override { Calls.push_back("SelectionChanged"); }
    void GroupOpened(uint8_t wndType, TItemGroup* group) override
    {
        Calls.push_back("GroupOpened " + std::to_string(wndType) + " " +
                        std::to_string(group ? group->GID() : 0));
    }
    void QuoteAuctionOver(uint32_t gid) override { Calls.push_back("AuctionOver " + std::to_string(gid)); }
    TItem* SelectedDirectQuote() override { return DirectQuote; }
    void MarketEvent(TMarketEvent event) override
    {
        // Other events leave no trace, so a test comparing the whole of Calls is not disturbed by
        // them.
        if (event == TMarketEvent::AuctionStarted)
            Calls.push_back("AuctionStarted");
    }
    int Count(const std::string& call) const
    {
        int n = 0;
        for (const std::string& c : Calls)
            n += c == call;
        return n;
    }
    TInstrument* Current = nullptr;
    TItem* DirectQuote = nullptr;
    std::vector<std::string> Calls;
};

// Both interfaces log into the same Calls, so the order of requests across them can be compared.
// The order dialogs answer Result and OpenChart answers Chart, which a test may set beforehand.
struct TDialogs : TInstrEntries, TMarketAdminEvents {
    void ParamsWanted(TItem* r, int16_t objType, int64_t windowGID) override
    {
        Add("ParamsWanted", r, objType);
        // Without a record the request is for a new one, and only then does the window's GID join
        // the entry, as in "ParamsWanted 0 17 in 2".
        if (!r)
            Calls.back() += " in " + std::to_string(windowGID);
    }
    void CurrencyWanted(TItem* r) override { Add("CurrencyWanted", r, 0); }
    void RightsWanted(TItem* r) override { Add("RightsWanted", r, 0); }
    int OrderWanted(TInstrument* in, TItem* line, int direction, double, int32_t) override
    {
        Add("OrderDlg", in, direction, line);
        return Result;
    }
    int RepoOrderWanted(TInstrument* in, TItem* line, int direction, bool direct, double, int32_t) override
    {
        Add(direct ? "RepoDlg direct" : "RepoDlg", in, direction, line);
        return Result;
    }
    int OrderFromTransitWanted(TInstrument* in, const TTransitEntry& e) override
    {
        Add("OrderDlgFromTransit", in, e.Direction);
        Entries.push_back(e);
        return Result;
    }
    int RepoOrderFromTransitWanted(TInstrument* in, const TTransitEntry& e) override
    {
        Add("RepoDlgFromTransit", in, e.Direction);
        Entries.push_back(e);
        return Result;
    }
    void TransitWanted(TInstrument* in, TItem* line, int direction) override { Add("TransitDlg", in, direction, line); }
    void TwoSidedOrderWanted(TInstrument* in) override { Add("BOrderDlg", in, 0); }
    void DirectOrderWanted(TInstrument* in) override { Add("DirectDlg", in, 0); }
    void DirectQuoteTaken(TItem* quote, int command) override { Add("DirectQuote", quote, command); }
    TInstrChart* OpenChart(TInstrument* in) override
    {
        Add("OpenChart", in, 0);
        return Chart;
    }
    void ChartWanted(TInstrChart*) override { Calls.push_back("ChartWanted"); }
    // "name id number [line id]"
    void Add(const std::string& name, TItem* r, int n, TItem* line = nullptr)
    {
        Calls.push_back(name + " " + std::to_string(r ? r->ID() : 0) + " " + std::to_string(n) +
                        (line ? " line " + std::to_string(line->ID()) : ""));
    }
    int Result = 2;
    TInstrChart* Chart = nullptr;
    std::vector<std::string> Calls;
    std::vector<TTransitEntry> Entries; // what the transit entries were filled with
};

struct TPublisher : TTradeApiPublisher {
    void putInstrument(const TDllInstrument& r) override
    {
        // The record is kept as its raw bytes, so that holdsInstrument can compare it as a whole
        // without knowing its fields.
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        Records.emplace_back(p, p + sizeof r);
    }
    // As the library's table: the last record of each instrument.
    bool holdsInstrument(const TDllInstrument& r) override
    {
        const auto* p = reinterpret_cast<const uint8_t*>(&r);
        // The search runs from the newest record back, and the first with the same instrId
        // decides. An older equal record does not count: once a changed record of the instrument
        // has been put, the former one is no longer held. Comparing from the start of the bytes
        // relies on instrId being the first member.
        for (auto it = Records.rbegin(); it != Records.rend(); ++it)
            if (std::memcmp(it->data(), &r.instrId, sizeof r.instrId) == 0)
                return std::equal(it->begin(), it->end(), p);
        return false;
    }
    void putShortQuot(double price, int32_t buy, int32_t sell, int32_t rest, int32_t index) override
    {
        Quots.push_back({price, buy, sell, rest, index});
    }
    void putShortQuotListStatus() override { ++Statuses; }
    struct TQuot {
        double Price;
        int32_t Buy, Sell, Rest, Index;
        bool operator==(const TQuot&) const = default;
    };
    std::vector<Bytes> Records;
    std::vector<TQuot> Quots;
    int Statuses = 0;
};

// Connected: the change requests of the commands are written down, not
// sent; a message box answers Answer.
struct TLetters : TConnectionLink, TUserDialogs {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override { Sent.push_back(Written(f)); }
    void SendRefresh(uint32_t gid, uint32_t, uint32_t) override { Refreshed.push_back(gid); }
    int ShowMessageBox(const std::string& text, const std::string&, int style) override
    {
        Boxes.push_back(text);
        Styles.push_back(style);
        return Answer;
    }
    std::vector<Bytes> Sent;
    std::vector<uint32_t> Refreshed;  // the groups whose refresh was sent
    std::vector<std::string> Boxes;
    std::vector<int> Styles;
    int Answer = 6; // IDYES
};

// The refreshes the groups ask for, and the changed records any window over
// all groups of a type hears of.
struct TGroups : TGroupHost {
    // Watches one window type across all groups: no group is named to Observe, and ShowsGroup
    // agrees to each GID. Only changes are logged, by record id; the other notices are ignored.
    struct TTypeView : TGroupObserver {
        TTypeView(uint8_t wndType, std::vector<uint32_t>& changed) : Changed(changed)
        {
            Observe(nullptr, wndType);
        }
        void RecordAdded(TItem&) override {}
        void RecordChanged(TItem& item) override { Changed.push_back(item.ID()); }
        void RecordRemoving(TItem&) override {}
        void GroupGone(TItemGroup&) override {}
        void ListChanged() override {}
        void TypeGroupRenewed() override {}
        bool ShowsGroup(uint32_t) const override { return true; }
        std::vector<uint32_t>& Changed;
    };
    TGroups()
    {
        for (int type = 1; type <= MaxWndType; ++type)
            Views.push_back(std::make_unique<TTypeView>(uint8_t(type), Changed));
    }
    std::vector<uint32_t> Changed;
    // Declared after Changed and so destroyed before it, which keeps the reference in each view
    // valid. The views are held by pointer, so they stay at one address while the vector grows.
    std::vector<std::unique_ptr<TTypeView>> Views;
};

// An order of the tests' own in an instrument's order group.
class TTestOrder : public TItem, public TInstrOrder {
public:
    TTestOrder(uint32_t id, TItemGroup* group, int16_t objType, double price, uint32_t number = 0,
               uint32_t own = 0)
        : TItem(id, group), Type(objType), Price(price), Number(number), Own(own)
    {
    }
    uint8_t WndType() override { return 15; }
    int16_t ObjType() override { return Type; }
    uint32_t OrderNumber() const override { return Number; }
    uint32_t OwnOrderNumber() const override { return Own; }
    double OrderPrice() const override { return Price; }
    bool ConfOk() const override { return Ok; }
    uint32_t QuoteQty() const override { return Qty; }
    uint32_t Volume() const override { return Vol; }
    uint32_t VolRest() const override { return Rest; }
    // Remove and Confirm only count; the order stays in its group, and the test reads how often
    // each was asked for.
    void Remove() override { ++Removed; }
    void Confirm() override { ++Confirmed; }

    int16_t Type;
    double Price;
    uint32_t Number, Own;
    bool Ok = true;
    uint32_t Qty = 0, Vol = 0, Rest = 0;
    int Removed = 0, Confirmed = 0;
};

// A quote-book line of the tests' own.
class TTestLine : public TItem, public TQuotLine {
public:
    TTestLine(uint32_t id, TItemGroup* group, double price, uint32_t buy, uint32_t sell)
        : TItem(id, group), Price(price), Buy(buy), Sell(sell)
    {
    }
    uint8_t WndType() override { return 13; }
    double QuotPrice() override { return Price; }
    uint32_t QuotBuyQty() override { return Buy; }
    uint32_t QuotSellQty() override { return Sell; }
    uint32_t QuotRest() override { return Buy + Sell; }
    void SetCaption(int32_t time) override { Captions.push_back(time); }
    double Price;
    uint32_t Buy, Sell;
    std::vector<int32_t> Captions;
};

// The mask of a change request that carries field n alone, and its value.
inline Bytes OneFieldTail(uint32_t id, int field, const Bytes& value)
{
    // Fields go in eights: the word marks the eight, from its top bit down, and the last mask byte
    // marks the field within it. Field 12 gives 12 / 8 = 1, so 0x4000, and 12 % 8 = 4, so 0x08.
    // Beyond field 127 the word would be 0.
    const uint16_t presence = uint16_t(0x8000 >> (field / 8));
    // The word goes low byte first, so for field 12 the bytes after the id are 04 00 40 08. An
    // empty value leaves the id and mask alone, as RequestedStates uses them.
    return L(id) + Bytes{0x04, uint8_t(presence), uint8_t(presence >> 8), uint8_t(0x80 >> (field % 8))} + value;
}

} // namespace world

class MarketWorld : public ::testing::Test {
protected:
    static constexpr uint32_t kMarkets = 2, kSectors = 100, kGroups = 200, kInstruments = 300, kRepo = 150;

    void SetUp() override
    {
        // Each test starts in a first load, whatever the one before ended.
        TItemGroup::ResetUpdates();
        // Registered classes outlast a test, so each is entered only if an earlier test has not
        // done so.
        for (int type : {48, 17, 15, 46, 50, 70})
            if (!TItemReg::Find(type)) {
                if (type == 48) RegisterItemClass<TCurInstr>();
                if (type == 17) RegisterItemClass<TMarket>();
                if (type == 15) RegisterItemClass<TSector>();
                if (type == 46) RegisterItemClass<TGroup>();
                if (type == 50) RegisterItemClass<TCurr>();
                if (type == 70) RegisterItemClass<TDepoMsg>();
            }
        // The options belong to the registered prototype, which is shared between tests as well,
        // so a list that is already filled is left alone.
        if (TItemReg::FindProto(48)->OpList()->Count() == 0)
            TItemReg::FindProto(48)->SetupOptions();
        for (int type : {17, 15, 46, 50, 70})
            if (TItemReg::FindProto(type)->OpList()->Count() == 0)
                TItemReg::FindProto(type)->SetupOptions();

        // The dialogs are the one host whose former value is kept and put back; the other setters
        // are given null at the end.
        previousDialogs = &UserDialogs();
        SetUserDialogs(&letters);
        SetConnectionLink(&letters);
        SetGroupHost(&groups);
        SetInstrMainHost(&main);
        SetInstrEntries(&dialogs);
        SetMarketAdminEvents(&dialogs);
        SetTradeApiPublisher(&publisher);
        SetMarketFacts(&facts);
        Session().IsLoggedOn = true;
        Session().CurUserType = 2;
        Session().PackedTradeDate = (2024 << 16) | (3 << 8) | 1;
    }
    void TearDown() override
    {
        // Actions and groups go while the hosts are still set, so that anything they report on the
        // way out finds one. The hosts are members of the fixture and die after this, so no global
        // may keep pointing to them.
        MakeActList().Clear();
        DeleteAllGroups();
        SetMarketFacts(nullptr);
        SetTradeApiPublisher(nullptr);
        SetMarketAdminEvents(nullptr);
        SetInstrEntries(nullptr);
        SetInstrMainHost(nullptr);
        SetGroupHost(nullptr);
        SetConnectionLink(nullptr);
        SetUserDialogs(previousDialogs);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
        // These are static and would carry over into the next test.
        TMarket::CommandVar = TSector::CommandVar = 0;
    }

    // Market "MKT" (code "S"), sector "SEC" with its clearing and opening
    // flags, group "GRP" with valuation group 4.
    void BuildTree(uint8_t sectorBlocked = 0, uint8_t kred = 0, uint8_t bLimOrders = 1)
    {
        using namespace world;
        // Only this group is made by hand; the others come into being as the letters are read. The
        // tree therefore has to be built from the top down: sector 2 needs group 100, which the
        // market's letter names.
        new TItemGroup(kMarkets, 1, nullptr);
        Create(kMarkets, 1, 17,
               L(kSectors) + T("\xD0\xFB\xED\xEE\xEA") + T("Market") + T("MKT") + C(1) + T("S") +
                   T("A") + C(kred) + C(0) + C(0) + C(0));
        market = static_cast<TMarket*>(TItemGroup::Find(kMarkets)->FindItem(1));
        Create(kSectors, 2, 15,
               L(kGroups) + L(kRepo) + T("\xD1") + T("Sector") + T("SEC") + C(0) + C(sectorBlocked) +
                   C(1) + C(0) + C(1) + C(1) + T("") + C(bLimOrders) + C(0) + L(0) + L(0) + C(0) +
                   C(0) + C(2) + C(0) + L(0) + L(0) + C(0) * 3 + L(0) * 4 + C(0) + TradeParams());
        sector = static_cast<TSector*>(TItemGroup::Find(kSectors)->FindItem(2));
        Create(kGroups, 3, 46,
               L(kInstruments) + T("\xC3") + T("Group") + T("GRP") + C(uint8_t(-3)) + L(4) + C(0) +
                   C(1) + C(0) + L(0) + C(7));
        group = static_cast<TGroup*>(TItemGroup::Find(kGroups)->FindItem(3));
        ASSERT_TRUE(market && sector && group);
    }

    TCurInstr* AddInstrument(uint32_t id, uint8_t state = 3)
    {
        // No letter is used here: the record comes from the registry under type 48 and is added
        // directly, so Status and the limit order flag are set by hand. Group 300 must exist,
        // which means BuildTree has run.
        TItemGroup* instruments = TItemGroup::Find(kInstruments);
        auto* in = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, instruments));
        EXPECT_EQ(instruments->Add(in), 0);
        in->Status = state;
        in->Params.LimOrderEnabled = 1;
        return in;
    }

    // A group of the record's own, as reading its number would make it.
    static TItemGroup* OwnGroup(TItem* owner, uint32_t gid, uint8_t wndType)
    {
        auto* group = new TItemGroup(gid, wndType, owner);
        owner->AddChildGroup(group);
        return group;
    }

    world::TTestOrder* AddOrder(TInstrument* in, int16_t objType, double price, uint32_t number = 0,
                                uint32_t own = 0)
    {
        // The group is made with the first order, under the window type 15 that TTestOrder
        // reports. Its GID is always 1002, so orders for two instruments in one test would put two
        // groups under one number.
        if (!in->OrderGroup)
            in->OrderGroup = OwnGroup(in, 1002, 15);
        auto* order = new world::TTestOrder(++orderId, in->OrderGroup, objType, price, number, own);
        EXPECT_EQ(in->OrderGroup->Add(order), 0);
        return order;
    }
    world::TTestLine* AddLine(TInstrument* in, double price, uint32_t buy, uint32_t sell)
    {
        if (!in->QuoteGroup)
            in->QuoteGroup = OwnGroup(in, 1003, 13);
        auto* line = new world::TTestLine(++lineId, in->QuoteGroup, price, buy, sell);
        EXPECT_EQ(in->QuoteGroup->Add(line), 0);
        return line;
    }

    // Every running refresh ends, so that the next one is sent.
    void EndRefreshes()
    {
        for (TItemGroup* g : TItemGroup::Groups())
            g->EndRefresh();
        letters.Refreshed.clear();
    }

    // The state each change request sent asked for, in order.
    std::vector<int> RequestedStates(uint32_t id) const
    {
        std::vector<int> states;
        // With no value the tail stops after the mask, so it can be matched before the state is
        // known. The state is field 12 of the record.
        const Bytes tailHead = world::OneFieldTail(id, 12, {});
        for (const Bytes& frame : letters.Sent) {
            // The length is checked first, as the iterators below would otherwise start before the
            // frame. A frame must end in the tail, 0x01 and the state: 04 00 40 08 01 03 gives 3.
            // Anything else gives -1, so the result has one entry for each request sent.
            if (frame.size() < tailHead.size() + 2 ||
                !std::equal(tailHead.begin(), tailHead.end(), frame.end() - 2 - tailHead.size()) ||
                frame[frame.size() - 2] != 0x01)
                states.push_back(-1);
            else
                states.push_back(frame.back());
        }
        return states;
    }

    TUserDialogs* previousDialogs = nullptr;
    world::TLetters letters;
    world::TGroups groups;
    world::TMainHost main;
    world::TDialogs dialogs;
    world::TPublisher publisher;
    TMarketRecordFacts facts;
    TMarket* market = nullptr;
    TSector* sector = nullptr;
    TGroup* group = nullptr;
    uint32_t orderId = 0, lineId = 0;
};
