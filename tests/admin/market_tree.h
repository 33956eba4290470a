/*
 * Gives the dialog tests a fixture whose markets, sectors, groups and currencies arrive as
 * hand-built create frames, run through the incoming letter dispatch and then looked up in their
 * item groups. A market, sector or group names in its first field the item group that will hold
 * its children, so parents have to be created before children. Instruments are instead made
 * directly and filled in place. Requests that the dialogs send end up as bytes in a recording
 * link, where the tests compare them. The dialog outlives the tests, while the tree, the link and
 * the session values are set up and taken down around each one.
 */
#pragma once
// A small market tree for the administration dialogs, built from create
// updates written out by hand: market "MKT" 1 -> sector "SEC" 2 -> group
// "GRP" 3 -> instruments "BOND1" 4 and "BOND2" 5, and group "GR2" 6 ->
// instrument "BOND3" 7; currencies RUB 810 and USD 840.  The instrument
// parameter dialog is made before the tree's option lists, as at start-up.
#include "admin/instr_dlg.h"
#include "session/incoming_letter.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "records/instrument/instrument.h"
#include "records/market/currency.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/record_classes.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/all_groups.h"
#include "support/tagged_values.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace market_tree {

using namespace tagged;

// IDs of item groups, not of records. SetUp makes kMarkets and kCurrencies itself; the other four
// come into being when the record that names them is created.
constexpr uint32_t kMarkets = 2, kCurrencies = 8, kSectors = 100, kGroups = 200, kInstruments = 300,
                   kInstruments2 = 301;

// The one instrument parameter dialog of the run.
inline TInstrDlg& InstrDlg()
{
    // Nothing deletes the dialog, so references to it hold for the whole run. The first call fixes
    // the order: classes registered, dialog made, options built.
    static TInstrDlg* dlg = [] {
        // Test files share one registry in the program, so each class is registered only if no
        // other test has done it yet.
        if (!TItemReg::Find(17)) RegisterItemClass<TMarket>();
        if (!TItemReg::Find(15)) RegisterItemClass<TSector>();
        if (!TItemReg::Find(46)) RegisterItemClass<TGroup>();
        if (!TItemReg::Find(48)) RegisterItemClass<TCurInstr>();
        if (!TItemReg::Find(50)) RegisterItemClass<TCurr>();
        auto* d = new TInstrDlg;
        SetAverPriceEvents(d);
        // Works on the prototype of each class, and only where the list is still empty, so options
        // are not set up twice.
        for (int type : {17, 15, 46, 48, 50})
            if (TItemReg::FindProto(type)->OpList()->Count() == 0)
                TItemReg::FindProto(type)->SetupOptions();
        return d;
    }();
    return *dlg;
}

// Repeats a byte run n times; zero or less gives an empty one. Multiplication binds tighter than
// +, so in L(0) + C(0) * 6 + C(2) only the C(0) is repeated.
inline Bytes operator*(const Bytes& a, int n)
{
    Bytes all;
    for (int i = 0; i < n; ++i)
        all = all + a;
    return all;
}

// A text field of the record, as its option reads it from an edit.
inline void SetText(TItem& record, int position, const std::string& text)
{
    // One value is enough because a text field has a single edit; the span refers to this local
    // and is valid only during the Fill call.
    TControlValue value;
    value.Text = text;
    record.OpList()->Option(position)->Fill(record, std::span<const TControlValue>(&value, 1));
}

// Plays a create update from the server. The fields must come in the order in which the class
// reads them, and the group gid must already exist. The frame stays owned here until Dispatch
// returns.
inline void Create(uint32_t gid, uint32_t id, uint16_t objType, const Bytes& fields)
{
    auto frame = FrameOf(CreateHead(gid, id, objType) + fields);
    TIncomingLetter(frame.get()).Dispatch();
}

// Reports itself connected so that requests are sent, and keeps each frame as its written bytes,
// so the tests need not hold on to the frame itself.
struct TFrames : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override { Sent.push_back(Written(f)); }
    std::vector<Bytes> Sent;
};

class MarketTreeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comes first because everything below needs the classes registered and the option lists
        // bound to the dialog.
        InstrDlg();
        SetConnectionLink(&frames);
        Session().IsLoggedOn = true;
        Session().CurUserType = 2; // an operator
        // The pointer is not kept: the group is found again by its ID, and DeleteAllGroups
        // disposes of it in TearDown.
        new TItemGroup(kMarkets, 1, nullptr);
        Create(kMarkets, 1, 17, L(kSectors) + T("\xD0\xFB\xED\xEE\xEA") + T("Market") + T("MKT") + C(1) + T("S") +
                                    T("A") + C(0) + C(0) + C(0) + C(0));
        market = static_cast<TMarket*>(TItemGroup::Find(kMarkets)->FindItem(1));
        // The sector's trading parameters: currency 810, lot 10, precision
        // 2, price step 0.5.
        const Bytes params = L(810) + L(1) + L(10) + L(1) + L(1) + C(0) + C(0) + C(0) + C(0) + L(0) + L(0) + C(0) +
                             C(1) + C(0) + C(1) + C(0) + C(0) + C(1) + C(0) + L(0) + C(0) * 6 + C(2) + D(0.5) +
                             D(0) + D(10) + C(0) + L(0) + D(0) * 5 + D(0) + D(0) + C(1) + L(0) + C(0) + C(0) +
                             C(0) + C(0) + C(0) + L(0) + L(0);
        Create(kSectors, 2, 15,
               L(kGroups) + L(150) + T("\xD1") + T("Sector") + T("SEC") + C(0) + C(0) + C(1) + C(0) + C(1) + C(1) +
                   T("") + C(1) + C(0) + L(0) + L(0) + C(0) + C(0) + C(2) + C(0) + L(0) + L(0) + C(0) * 3 +
                   L(0) * 4 + C(0) + params);
        sector = static_cast<TSector*>(TItemGroup::Find(kSectors)->FindItem(2));
        // Checked here and not only at the end, as the next line already writes through the
        // pointer.
        ASSERT_TRUE(sector);
        sector->Params.AuctionEnd = -1; // no forced completion
        Create(kGroups, 3, 46,
               L(kInstruments) + T("\xC3") + T("Group") + T("GRP") + C(0) + L(4) + C(0) + C(1) + C(0) + L(0) + C(7));
        // A second group under the same sector, with its own instrument group, so that BOND3 sits
        // apart from BOND1 and BOND2.
        Create(kGroups, 6, 46,
               L(kInstruments2) + T("\xC3") + T("Group 2") + T("GR2") + C(0) + L(4) + C(0) + C(1) + C(0) + L(0) +
                   C(7));
        group = static_cast<TGroup*>(TItemGroup::Find(kGroups)->FindItem(3));
        new TItemGroup(kCurrencies, 5, nullptr);
        Create(kCurrencies, 810, 50, T("RUB") + T("Rouble") + T("Rouble") + D(1));
        Create(kCurrencies, 840, 50, T("USD") + T("Dollar") + T("Dollar") + D(90));
        instr = AddInstrument(kInstruments, 4, "BOND1");
        AddInstrument(kInstruments, 5, "BOND2");
        AddInstrument(kInstruments2, 7, "BOND3");
        ASSERT_TRUE(market && sector && group && instr);
    }
    void TearDown() override
    {
        MakeActList().Clear();
        DeleteAllGroups();
        // frames is a member of the fixture, so the link must not keep pointing at it after the
        // test.
        SetConnectionLink(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserType = 0;
    }

    // Needs the group gid to exist, which means its parent record has been created. The trading
    // values repeat the sector's: currency 810, lot 10, precision 2 and step 0.5.
    TCurInstr* AddInstrument(uint32_t gid, uint32_t id, const std::string& name)
    {
        TItemGroup* instruments = TItemGroup::Find(gid);
        auto* in = static_cast<TCurInstr*>(TItemReg::NewItem(48, id, instruments));
        EXPECT_EQ(instruments->Add(in), 0);
        SetText(*in, 10, name);
        in->Params.ContrCurr = 810;
        in->Params.Lot = 10;
        in->Params.VisualPrecision = 2;
        in->Params.PriceStep = 0.5;
        in->Params.AuctionEnd = -1;
        // Shifts bind tighter than |, so this packs year, month and day: 30 June 2027 becomes
        // 0x07EB061E.
        in->CloseDate = 2027 << 16 | 6 << 8 | 30;
        in->OpenDate = 2024 << 16 | 1 << 8 | 15;
        in->SettleBlock.Make().KorrSwiftCnt = 1;
        // Make() must hand back the block that the line above filled; a fresh one would lose
        // KorrSwiftCnt.
        in->SettleBlock.Make().KorrSwiftPrc = 1;
        return in;
    }

    TFrames frames;
    // These point at records held by the item groups and are good only until TearDown deletes the
    // groups.
    TMarket* market = nullptr;
    TSector* sector = nullptr;
    TGroup* group = nullptr;
    TCurInstr* instr = nullptr;
};

} // namespace market_tree
