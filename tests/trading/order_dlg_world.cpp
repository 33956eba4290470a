/*
 * Builds the world that the order dialog tests run in and takes it down again. The dialogs live in
 * function statics and outlast each test, while the market tree, accounts and session values are
 * made anew in SetUp. SetUp also points the global dialog, connection and log hooks at the
 * fixture's own recorders. TearDown must undo all of this, because the next test gets the same
 * dialog and the same globals.
 */
#include "order_dlg_world.h"

#include "trading/repo_dlg.h"

#include "support/all_groups.h"
#include "settings/vars.h"
#include "ui/common/radio_group.h"

// Record and group levels alternate: each group is built with its parent record, then hung under
// it. Item class 48 must already be registered, since the result of Find is used unchecked.
TMarketPath FileMarketPath(TItemGroup* markets)
{
    TMarketPath path;
    path.Market = new TMarket(1, markets);
    path.Market->Stock = 1;
    markets->Add(path.Market);
    auto* sectors = new TItemGroup(210, 2, path.Market);
    path.Market->AddChildGroup(sectors);
    path.Sector = new TSector(2, sectors);
    sectors->Add(path.Sector);
    auto* boards = new TItemGroup(212, 3, path.Sector);
    path.Sector->AddChildGroup(boards);
    auto* board = new TGroup(3, boards);
    boards->Add(board);
    auto* instruments = new TItemGroup(211, 4, board);
    board->AddChildGroup(instruments);
    path.Instrument = new TWorldInstr(9, instruments);
    path.Instrument->SetOpList(TItemReg::Find(48)->OpList());
    path.Instrument->SetName("KZTO");
    path.Instrument->SetupColumns();
    instruments->Add(path.Instrument);
    return path;
}

TOrderDlg& OrderDlgTest::Dlg()
{
    // Runs once, when the first fixture initialises its dlg member, and so before any SetUp.
    static TOrderDlg* dlg = [] {
        RegisterItemClass<TCurInstr>();
        RegisterOrderClasses();
        auto* d = new TOrderDlg;
        RepoDlg();
        TItemReg::FindProto(48)->SetupOptions();
        for (int type : {53, 54, 55, 59, 60, 61, 77, 78, 97})
            TItemReg::FindProto(type)->SetupOptions();
        return d;
    }();
    return *dlg;
}

TRepoDlg& OrderDlgTest::RepoDlg()
{
    static TRepoDlg* dlg = new TRepoDlg;
    return *dlg;
}

void OrderDlgTest::SetUp()
{
    previousDialogs = &UserDialogs();
    SetUserDialogs(&boxes);
    SetConnectionLink(&frames);
    SetOrderSources(&logs);
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    Session().IsTestSystem = false;
    // Year, month and day are packed as year << 16 | month << 8 | day, so this is 2 March 2026.
    // ServerTime packs 10:30:05 the same way.
    Session().PackedTradeDate = 2026 << 16 | 3 << 8 | 2;
    Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
    Session().ServerTime = 10 << 16 | 30 << 8 | 5;
    Options().ConfOrd = false;
    Options().ORD = false;

    const TMarketPath path = FileMarketPath(new TItemGroup(2, 1, nullptr));
    market = path.Market;
    sector = path.Sector;
    instrument = path.Instrument;
    auto* orders = new TItemGroup(311, 15, instrument);
    instrument->AddChildGroup(orders);
    instrument->OrderGroup = orders;
    instrument->OrderGID = 311;
    instrument->Status = 3;
    instrument->Params.VisualPrecision = 2;
    instrument->Params.LimOrderEnabled = 1;
    instrument->Params.TrdOrderEnabled = 1;
    instrument->Params.SaveOrderForNextTrade = 1;
    instrument->Params.HiddenQtyEnabled = 1;

    // The user's trade accounts: one of them is a stock account.
    auto* accounts = new TItemGroup(TTrdAcc::kGID, TTrdAcc::kWndType, nullptr);
    const struct {
        uint32_t id;
        const char* name;
        uint32_t marketType;
    } rows[] = {{40, "FUT1", 2}, {41, "ACC1", 1}};
    for (const auto& row : rows) {
        auto* account = new TTrdAcc(row.id, accounts);
        account->AccName = row.name;
        account->MarketType = row.marketType;
        accounts->Add(account);
    }
    // The shared dialog may still carry the state of an earlier test.
    dlg.avt->setChecked(false);
    dlg.Timer1.stop();
}

void OrderDlgTest::TearDown()
{
    dlg.Timer1.stop();
    // The fields keep the instrument that goes now: the next test's first
    // binding must replace it before anything is shown.
    dlg.pInstrument = nullptr;
    dlg.Item = nullptr;
    dlg.pQuot = nullptr;
    MakeActList().Clear();
    DeleteAllGroups();
    // The recorders are members of the fixture and die with it, so the globals must let go of them
    // here.
    SetOrderSources(nullptr);
    SetConnectionLink(nullptr);
    SetUserDialogs(previousDialogs);
    Session() = TSessionValues();
    Options().ConfOrd = false;
    Options().ORD = false;
}

void OrderDlgTest::NewOrder(int direction)
{
    // Binding goes first, so the assignments below override whatever it leaves in these fields.
    dlg.Bind(instrument, nullptr);
    dlg.pQuot = nullptr;
    dlg.OrdObjType = TLimOrder::kObjType;
    dlg.Direction->SetItemIndex(direction);
    dlg.PresetDir = direction;
    dlg.PresetPrice = 0;
    dlg.PresetQty = 0;
    dlg.TransitID = 0;
    dlg.TransitDate = 0;
}
