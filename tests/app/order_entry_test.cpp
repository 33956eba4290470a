// Order entry against the local trading server: the market tree and a trade
// account come from the server, the user types into the order dialog, and
// the server reads the create requests with a reader of its own.
#include "support/fake_trading_session.h"
#include "support/served_main_form.h"
#include "support/when_shown.h"
#include "support/wait_for.h"

#include "core/model/common.h"
#include "core/model/folders.h"
#include "core/options/op_list.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/model/wnd_info.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "settings/vars.h"
#include "trading/order_dlg.h"
#include "trading/order_dlg_host.h"
#include "ui/common/password_dlg.h"
#include "ui/common/radio_group.h"
#include "ui/main/main_form.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

namespace order_entry_test {
namespace {

namespace {

// Group ids that chain the served records: the market's first field is kSectors, the sector's is
// kGroups and the group's is kInstruments. Change one here and the parent field and the Served
// call in SetUp follow together.
constexpr uint32_t kSectors = 100, kGroups = 200, kInstruments = 300, kOrders = 3001;

// The timestamp is simply the id, so records with different ids also differ in Ts. The frame is
// taken by value and moved into the record.
FakeRecord Served(uint32_t gid, uint32_t id, uint16_t objType, FakeFrame fields)
{
    FakeRecord r;
    r.Gid = gid;
    r.Id = id;
    r.Ts = id;
    r.ObjType = objType;
    r.Fields = std::move(fields);
    return r;
}

// The 48 trading parameters: Lot 1, precision 2, price step 0.01, limit and
// market orders allowed, prices entered as prices.
FakeFrame& TradeParams(FakeFrame& f)
{
    // Values are appended by position alone, 11 + 10 + 11 + 7 + 9 = 48 of them; adding or dropping
    // one shifts the meaning of all that follow.
    f.Long(810).Long(10).Long(1).Long(1).Long(100).Char(1).Char(0).Char(5).Char(6).Long(0).Long(0);
    f.Char(0).Char(1).Char(1).Char(0).Char(0).Char(0).Char(0).Char(0).Long(0).Char(0); // Tplus to HiddenQty
    f.Char(0).Char(0).Char(0).Char(0).Char(0).Char(2).Double(0.01).Double(5).Double(10).Char(0).Long(0);
    for (int i = 0; i < 7; ++i)
        f.Double(0);
    f.Char(0).Long(810).Char(0).Char(0).Char(0).Char(0).Char(0).Long(5).Long(0);
    // Hands back the caller's own frame, so a field function can end with this call; its return by
    // value then copies the frame before the local one goes.
    return f;
}

FakeFrame MarketFields()
{
    FakeFrame f;
    f.Long(kSectors).Text("\xD0\xFB\xED\xEE\xEA").Text("Market").Text("MKT").Char(1).Text("S").Text("A");
    f.Char(0).Char(0).Char(0).Char(0);
    return f;
}

FakeFrame SectorFields()
{
    FakeFrame f;
    f.Long(kGroups).Long(150).Text("\xD1").Text("Sector").Text("SEC").Char(0).Char(0).Char(1).Char(0).Char(1);
    f.Char(1).Text("").Char(1).Char(0).Long(0).Long(0).Char(0).Char(0).Char(2).Char(0).Long(0).Long(0);
    f.Char(0).Char(0).Char(0).Long(0).Long(0).Long(0).Long(0).Char(0);
    return TradeParams(f);
}

FakeFrame GroupFields()
{
    FakeFrame f;
    // The cast keeps the bit pattern of a signed byte: -3 goes out as 253.
    f.Long(kInstruments).Text("\xC3").Text("Group").Text("GRP").Char(uint8_t(-3)).Long(4).Char(0).Char(1);
    f.Char(0).Long(0).Char(7);
    return f;
}

// Instrument "KZTK" in state 3 (trading), nothing forbidden.
FakeFrame InstrumentFields()
{
    // Packs a date as year, month and day from the high bits down, so 2034-01-15 becomes
    // 0x07F2010F and later dates compare greater.
    const auto P = [](int y, int m, int d) { return uint32_t(y << 16 | m << 8 | d); };
    FakeFrame f;
    // Six consecutive group ids, 3000 to 3005; the second is kOrders, the group the test waits for
    // before it enters an order.
    for (uint32_t i = 0; i < 6; ++i)
        f.Long(kOrders - 1 + i); // deals, orders, quote lines, removed orders, direct quotes, sessions
    f.Text("\xCE\xC1\xCB").Text("Bond 2034").Text("KZTK").Text("KZ0001").Char(3).Double(7.5).Double(99.5);
    f.Long(P(2034, 1, 15)).Long(P(2024, 1, 15)).Long(0).Double(1).Long(2).Double(100.25).Long(10);
    f.Double(1002.5).Double(99).Long(5).Double(101).Long(7).Double(100.5).Double(100).Double(0).Double(0);
    f.Long(150).Double(15000).Double(0).Double(100.1).Double(0).Double(99.9).Long(0).Double(0).Long(12);
    f.Long(9).Long(0).Long(0).Long(4).Long(3).Long(1000).Double(7).Double(2).Long(P(2024, 1, 15));
    f.Long(P(2024, 7, 10)).Long(P(2024, 7, 15)).Double(1.25).Double(1).Double(0).Double(1).Double(1);
    f.Long(181).Long(35).Char(1).Long(P(2024, 3, 1)).Double(0).Double(1000).Char(0).Double(0).Long(0);
    f.Long(0).Double(0).Long(0).Long(0).Double(99.8).Long(0).Text("F1O").Double(0).Double(0).Double(99.7);
    f.Long(P(2024, 2, 29));
    for (int i = 0; i < 8; ++i)
        f.Char(0); // the flags: not blocked, nothing forbidden
    f.Double(0).Double(0).Double(0).Double(0).Text("123").Text("").Text("");
    return TradeParams(f);
}

// Trade account 41 "ACC1" of the stock market.
FakeFrame AccountFields()
{
    FakeFrame f;
    f.Long(900).Long(0).Text("ACC1");
    for (int i = 0; i < 5; ++i)
        f.Char(0);
    f.Long(0).Long(0).Long(0).Long(0).Long(0).Long(1); // market kind 1: stock
    for (int i = 0; i < 4; ++i)
        f.Char(0);
    return f;
}

// Fixture that serves one market, sector, group, instrument and trade account to a real main form,
// then wires an order dialog to it through a host. Control runs from an instrument's NewOrder to
// the dialog and on to the server, where NextCreate picks up the request. SetUp must register
// classes before records arrive, and TearDown unhooks the host before the dialog goes.
class ServedOrderEntry : public ::testing::Test, protected ServedMainForm {
protected:
    void SetUp() override
    {
        // The registry is static and may already hold these classes from an earlier test in the
        // same program, so only the absent ones are registered.
        for (int type : {17, 15, 46, 48, 23})
            if (!TItemReg::Find(type)) {
                if (type == 17) RegisterItemClass<TMarket>();
                if (type == 15) RegisterItemClass<TSector>();
                if (type == 46) RegisterItemClass<TGroup>();
                if (type == 48) RegisterItemClass<TCurInstr>();
                if (type == 23) RegisterItemClass<TTrdAcc>();
            }
        // Type 53 stands for the whole set: the order classes are registered by one call, so one
        // lookup decides for all.
        if (!TItemReg::Find(53))
            RegisterOrderClasses();
        Serve(3);
        session->AddRecord(Served(2, 1, 17, MarketFields()));
        session->AddRecord(Served(kSectors, 2, 15, SectorFields()));
        session->AddRecord(Served(kGroups, 3, 46, GroupFields()));
        session->AddRecord(Served(kInstruments, 9, 48, InstrumentFields()));
        session->AddRecord(Served(TTrdAcc::kGID, 41, 23, AccountFields()));
        // As at the program's start: the dialog binds its controls before
        // the records set up their options.
        dlg = std::make_unique<TOrderDlg>(form.get());
        host = std::make_unique<TTradingOrderDlgHost>(*dlg);
        SetOrderEvents(host.get());
        SetInstrEntries(host.get());
        // An empty option list marks a prototype not yet set up, which keeps a second run from
        // setting it up again. Each type listed must be registered by now, as the FindProto result
        // is used unchecked.
        for (int type : {17, 15, 46, 48, 23, 53, 54, 55, 59, 60, 61, 77, 78, 97})
            if (TItemReg::FindProto(type)->OpList()->Count() == 0)
                TItemReg::FindProto(type)->SetupOptions();
        Options().ConfOrd = false;
        Options().ORD = false;
        AnswerLogins();
    }
    void TearDown() override
    {
        // Both hooks hold a plain pointer to the host, so they are cleared while it still exists.
        SetInstrEntries(nullptr);
        SetOrderEvents(nullptr);
        // The dialog was built on the form, and a Qt parent deletes its children; releasing it
        // before CloseForm keeps it from being deleted twice.
        dlg.reset();
        CloseForm();
    }

    // The record part of the next create request the server received.
    std::optional<FakeBytes> NextCreate()
    {
        // Frames with another operation or an unreadable header are consumed and skipped. The ten
        // seconds apply to each frame, not to the whole search.
        while (auto body = server.NextFrame(std::chrono::seconds(10))) {
            const auto header = ReadActionHeader(*body);
            // Operation 10 is the create request; cutting the first 18 bytes leaves the reader at
            // the order type word.
            if (header && header->Op == 10)
                return FakeBytes(body->begin() + 18, body->end());
        }
        return std::nullopt;
    }

    std::unique_ptr<TOrderDlg> dlg;
    std::unique_ptr<TTradingOrderDlgHost> host;
};

TEST_F(ServedOrderEntry, ALimitBuyAndAMarketSellReachTheServer)
{
    clock.Advance(300);
    ASSERT_TRUE(WaitFor([&] { return form->SessionCtl->State() == TConnection::csLoggedOn; }));
    // Each poll runs Tick before testing the condition, so the form's work goes on while the test
    // waits.
    const auto loaded = [&](std::function<bool()> done) {
        return WaitFor([&] {
            Tick();
            return done();
        });
    };
    ASSERT_TRUE(loaded([] { return !TItemGroup::InFirstUpdate(); }));
    // FindItem's first argument is not the served object type: the account went out as type 23 but
    // is looked up under 7, and the instrument as 48 but under 4. The second argument is the
    // served id.
    ASSERT_TRUE(loaded([] { return FindItem(7, 41) != nullptr; }));
    ASSERT_TRUE(loaded([] { return FindItem(1, 1) != nullptr; }));
    ASSERT_TRUE(loaded([] { return FindItem(2, 2) != nullptr; }));
    ASSERT_TRUE(loaded([] { return FindItem(3, 3) != nullptr; }));
    ASSERT_TRUE(loaded([] { return FindItem(4, 9) != nullptr && TItemGroup::Find(kOrders); }));
    // The user's settings are loaded at the logon: no confirmation box, no
    // order files.
    Options().ConfOrd = false;
    Options().ORD = false;
    auto* instrument = dynamic_cast<TInstrument*>(FindItem(4, 9));
    ASSERT_NE(instrument, nullptr);
    // A sector here shows that the chain of group ids was resolved up from the instrument.
    ASSERT_NE(instrument->Sector(), nullptr);

    // The instrument's new-order entry: the user chooses buy and types.
    WhenShown(*dlg, [this] {
        // Buttons are taken by position among the group's children: 0 is buy and 1 is sell, the
        // same values the request carries.
        dlg->Direction->findChildren<QAbstractButton*>().at(0)->click();
        // Typed keys are inserted into the text already there, so the field is emptied first.
        dlg->Price->clear();
        QTest::keyClicks(dlg->Price, "99.75");
        dlg->Volume->clear();
        QTest::keyClicks(dlg->Volume, "1500");
        QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    });
    // The typing steps must be armed before this call, since it is what brings the dialog up.
    instrument->NewOrder(nullptr);
    std::optional<FakeBytes> limit = NextCreate();
    ASSERT_TRUE(limit);
    // Each read consumes its field, so the checks must stay in the order of the record.
    FakeFrameReader r(*limit);
    EXPECT_EQ(r.Word(), 53);    // limit order
    EXPECT_EQ(r.Text(), "");    // no extra text
    // No step picks an account; 41 is the only one served.
    EXPECT_EQ(r.Long(), 41u);   // trade account
    EXPECT_EQ(r.Char(), 0);     // buy
    // 99.75 is exact in binary, so plain equality holds.
    EXPECT_EQ(r.Double(), 99.75);
    EXPECT_EQ(r.Long(), 1500u); // quantity

    // The same dialog serves both orders, so type, direction and volume are all set anew instead
    // of relying on what the limit order left.
    WhenShown(*dlg, [this] {
        dlg->Type->findChildren<QAbstractButton*>().at(1)->click();
        dlg->Direction->findChildren<QAbstractButton*>().at(1)->click();
        dlg->Volume->clear();
        QTest::keyClicks(dlg->Volume, "300");
        QTest::mouseClick(dlg->Button1, Qt::LeftButton);
    });
    instrument->NewOrder(nullptr);
    // The first create was already consumed, so this returns the second order.
    std::optional<FakeBytes> market = NextCreate();
    ASSERT_TRUE(market);
    FakeFrameReader m(*market);
    EXPECT_EQ(m.Word(), 54);    // market order
    EXPECT_EQ(m.Text(), "");
    EXPECT_EQ(m.Long(), 41u);
    EXPECT_EQ(m.Char(), 1);     // sell
    // The steps leave the price field alone, yet a market order must go out with zero, not the
    // 99.75 typed earlier.
    EXPECT_EQ(m.Double(), 0.0); // no price
    EXPECT_EQ(m.Long(), 300u);
}

} // namespace

}  // namespace
}  // namespace order_entry_test
