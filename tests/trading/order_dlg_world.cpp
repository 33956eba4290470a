#include "order_dlg_world.h"

#include "core/model/main_board.h"
#include "settings/vars.h"
#include "ui/common/radio_group.h"

#include <algorithm>

TOrderDlg& OrderDlgTest::Dlg()
{
    static TOrderDlg* dlg = [] {
        RegisterItemClass<TCurInstr>();
        RegisterOrderClasses();
        auto* d = new TOrderDlg;
        TItemReg::FindProto(48)->SetupOptions();
        for (int type : {53, 54, 55, 59, 60, 61, 77, 78, 97})
            TItemReg::FindProto(type)->SetupOptions();
        return d;
    }();
    return *dlg;
}

void OrderDlgTest::SetUp()
{
    previousDialogs = &UserDialogs();
    SetUserDialogs(&boxes);
    SetLetterHost(&frames);
    SetOrderSources(&logs);
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    Session().IsTestSystem = false;
    Session().PackedTradeDate = 2026 << 16 | 3 << 8 | 2;
    Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
    Session().ServerTime = 10 << 16 | 30 << 8 | 5;
    Options().ConfOrd = false;
    Options().ORD = false;

    auto* markets = new TItemGroup(2, 1, nullptr);
    market = new TMarket(1, markets);
    market->Stock = 1;
    markets->Add(market);
    auto* sectors = new TItemGroup(210, 2, market);
    market->AddChildGroup(sectors);
    sector = new TSector(2, sectors);
    sectors->Add(sector);
    auto* boards = new TItemGroup(212, 3, sector);
    sector->AddChildGroup(boards);
    auto* board = new TGroup(3, boards);
    boards->Add(board);
    auto* instruments = new TItemGroup(211, 4, board);
    board->AddChildGroup(instruments);
    instrument = new TWorldInstr(9, instruments);
    instrument->SetOpList(TItemReg::Find(48)->OpList());
    instrument->SetName("KZTO");
    instrument->SetupColumns();
    instruments->Add(instrument);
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
    dlg.avt->setChecked(false);
    dlg.Timer1.stop();
}

void OrderDlgTest::TearDown()
{
    dlg.Timer1.stop();
    dlg.Item = nullptr;
    dlg.pInstrument = nullptr;
    dlg.pQuot = nullptr;
    MakeActList().Clear();
    Board().DeleteGroups();
    for (;;) {
        const auto& all = TItemGroup::Groups();
        auto top = std::find_if(all.begin(), all.end(), [](TItemGroup* g) { return !g->Owner(); });
        if (top == all.end())
            break;
        delete *top;
    }
    SetOrderSources(nullptr);
    SetLetterHost(nullptr);
    SetUserDialogs(previousDialogs);
    Session() = TSessionValues();
    Options().ConfOrd = false;
    Options().ORD = false;
}

void OrderDlgTest::NewOrder(int direction)
{
    dlg.pInstrument = instrument;
    dlg.pQuot = nullptr;
    dlg.Item = nullptr;
    dlg.OrdObjType = TLimOrder::kObjType;
    dlg.Direction->SetItemIndex(direction);
    dlg.PresetDir = direction;
    dlg.PresetPrice = 0;
    dlg.PresetQty = 0;
    dlg.TransitID = 0;
    dlg.TransitDate = 0;
}
