#include "transit_world.h"

#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "platform/codepage.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/market_facts.h"
#include "records/market/sector.h"
#include "records/orders/order_dlg_controls.h"
#include "records/record_classes.h"
#include "records/valuation/mprice.h"
#include "session/action.h"
#include "trading/transit_dlg.h"

#include <QTimer>

namespace {

// The logged-on user's record: found by ID among the users.
struct TUserRecord : TItem {
    using TItem::TItem;
    uint8_t WndType() override { return 9; }
};

} // namespace

int TKeptBoxes::ShowMessageBox(const std::string& text, const std::string& caption, int)
{
    Texts.push_back(text);
    Captions.push_back(caption);
    if (Answers.empty())
        return 1;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

void TKeptFrames::Send(const TData& f)
{
    Frames.emplace_back(reinterpret_cast<const uint8_t*>(&f), reinterpret_cast<const uint8_t*>(&f) + 2 + f.Length);
    QTimer::singleShot(0, [] { MakeActList().Clear(); });
}

TTransitDlg& TransitTest::Dlg()
{
    static TTransitDlg* dlg = [] {
        RegisterRecordClasses();
        auto* d = new TTransitDlg;
        TItemReg::SetupAllOptions();
        InstallMpriceRows();
        static TMarketRecordFacts facts;
        SetMarketFacts(&facts);
        return d;
    }();
    return *dlg;
}

TItemGroup* TransitTest::Group(uint32_t gid, int wndType, TItem* owner)
{
    auto* group = new TItemGroup(gid, wndType, owner);
    if (owner)
        owner->AddChildGroup(group);
    return group;
}

void TransitTest::SetUp()
{
    Dlg();
    formerDialogs = &UserDialogs();
    SetUserDialogs(&boxes);
    SetLetterHost(&sent);
    SetBoardSources(&calendar);
    MakeActList().Clear();
    Session().IsLoggedOn = true;
    Session().CurUserType = 7;
    Session().CurUserID = 101;
    Session().CurUserFirmID = 30;
    Session().PackedTradeDate = Packed(2026, 3, 2);
    TransitDlgControls().TrdAccID = 0;

    TItemGroup* markets = Group(2, 1);
    Market = Add<TMarket>(17, 1, markets);
    Market->Stock = 1;
    TItemGroup* sectors = Group(210, 2, Market);
    auto* sector = Add<TSector>(15, 2, sectors);
    sector->Params.VolContrExists = 1;
    TItemGroup* boards = Group(212, 3, sector);
    auto* board = Add<TGroup>(46, 3, boards);
    TItemGroup* instruments = Group(211, 4, board);
    auto instrument = [&](uint32_t id, const char* name) {
        auto* i = new TTestInstr(id, instruments);
        i->SetOpList(TItemReg::Find(48)->OpList());
        i->SetName(name);
        i->SetupColumns();
        instruments->Add(i);
        i->Params.Atom = 1;
        i->Params.VisualPrecision = 2;
        i->KorrSwiftCnt = 1;
        i->KorrSwiftPrc = 1;
        i->Kurs = 1;
        return i;
    };
    Bond = instrument(9, "BOND");
    Coll = instrument(12, "COLL");
    Coll->Params.MarketGroupI = 7;
    Coll->MarketPrice = 99.5;
    Coll->CloseDate = Packed(2027, 3, 1);
    Coll->DaysToClose = 364;

    TItemGroup* users = Group(5, 9);
    users->Add(new TUserRecord(101, users));
    TItemGroup* firms = Group(4, 10);
    const struct {
        uint32_t id, organ;
        const char* nick;
        uint8_t fizik;
    } firmRows[] = {{30, 3, "OWN", 0}, {31, 3, "BROKER", 0}, {32, 3, "PERSON", 1}, {33, 4, "OTHER", 0}};
    for (const auto& f : firmRows) {
        auto* firm = Add<TFirm>(34, f.id, firms);
        firm->OrganID = f.organ;
        firm->Nick = f.nick;
        firm->Fizik = f.fizik;
    }
    TItemGroup* accounts = Group(TTrdAcc::kGID, TTrdAcc::kWndType);
    const struct {
        uint32_t id;
        const char* name;
        uint32_t marketType;
    } accountRows[] = {{40, "ACC1", 1}, {41, "FUT1", 2}, {42, "ACC2", 1}};
    for (const auto& a : accountRows) {
        auto* account = Add<TTrdAcc>(TTrdAcc::kObjType, a.id, accounts);
        account->AccName = a.name;
        account->MarketType = a.marketType;
    }
    Group(10, 23); // transit orders
}

void TransitTest::MakeAutoRepo(int termDays)
{
    Market->FKred = 1;
    Bond->KredDays = termDays;
    auto* params = Add<TMprice>(84, 70, Group(11, 24));
    params->NGroup = 7;
    params->Nway = 3; // the market price
    auto* row = Add<TMtable>(86, 12, Group(21, 25));
    row->SectorID = 2;
}

void TransitTest::Open(int direction)
{
    Dlg().Open(Bond, nullptr, direction);
    Dlg().Setup();
}

void TransitTest::TearDown()
{
    auto top = [] {
        for (TItemGroup* g : TItemGroup::Groups())
            if (!g->Owner())
                return g;
        return static_cast<TItemGroup*>(nullptr);
    };
    while (TItemGroup* g = top())
        delete g;
    while (!TItemGroup::Groups().empty())
        delete TItemGroup::Groups().back();
    MakeActList().Clear();
    SetLetterHost(nullptr);
    SetBoardSources(nullptr);
    SetUserDialogs(formerDialogs);
    Session().IsLoggedOn = false;
    Session().CurUserType = 0;
    Session().CurUserID = 0;
    Session().CurUserFirmID = 0;
    Session().PackedTradeDate = 0;
}
