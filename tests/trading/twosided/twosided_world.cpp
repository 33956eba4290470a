/*
 * Builds the trading dialogs once per process and, for each test, a small tree of market, sector,
 * board and instruments with accounts and firms around it. The dialogs are created on first use
 * and stay, while the records, session values and global hooks are set in SetUp and taken down in
 * TearDown. Requests sent by a dialog end up in the kept frames, and Created and Changed decode
 * them back into field values. State that a test leaves in a dialog therefore reaches the next
 * test unless its fixture resets it.
 */
#include "support/all_groups.h"
#include "twosided_world.h"

#include "core/options/op_list.h"
#include "records/accounts/trd_acc.h"
#include "records/dirquot/dir_quot.h"
#include "records/firm/firm.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/ntrade/ntrade.h"
#include "records/record_classes.h"
#include "session/action.h"
#include "settings/vars.h"
#include "trading/border_dlg.h"
#include "trading/dir_quot_dlg.h"
#include "trading/dir_sat_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/ntrade_dlg.h"
#include "trading/order_dlg.h"

namespace {

// The dialogs the program builds before the option lists, then the lists.
struct TDialogs {
    // The comma expression makes the record classes known before the first dialog is constructed.
    // Members are initialised in the order of their declaration, so the option lists in the body
    // are set up when all the dialogs exist.
    TDialogs()
        : Direct((RegisterRecordClasses(), new TDirectDlg)), Order(new TOrderDlg), BOrder(new TBOrderDlg),
          Ntrade(new TNtradeDlg), DirQuot(new TDirQuotDlg), DirSat(new TDirSatDlg)
    {
        TItemReg::SetupAllOptions();
    }
    TDirectDlg* Direct;
    TOrderDlg* Order;
    TBOrderDlg* BOrder;
    TNtradeDlg* Ntrade;
    TDirQuotDlg* DirQuot;
    TDirSatDlg* DirSat;
};
TDialogs& Dialogs()
{
    // The object is never deleted, so the widgets are not destroyed by static destruction after
    // the application object has gone.
    static TDialogs* dialogs = new TDialogs;
    return *dialogs;
}

// The first 18 bytes are skipped, so a frame of 30 bytes leaves 12 to read. The frame must be at
// least 18 bytes long.
FakeFrameReader recordPart(const Bytes& frame)
{
    return FakeFrameReader(FakeBytes(frame.begin() + 18, frame.end()));
}

} // namespace

TBOrderDlg& TwoSidedWorld::BOrder() { return *Dialogs().BOrder; }
TOrderDlg& TwoSidedWorld::OrderEntry() { return *Dialogs().Order; }
TNtradeDlg& TwoSidedWorld::Ntrade() { return *Dialogs().Ntrade; }
TDirQuotDlg& TwoSidedWorld::DirQuot() { return *Dialogs().DirQuot; }
TDirSatDlg& TwoSidedWorld::DirSat() { return *Dialogs().DirSat; }

FakeValues TwoSidedWorld::Created(size_t i) const
{
    FakeFrameReader r = recordPart(frames.Frames.at(i));
    const uint16_t type = r.Word();
    return FakeReadCreateRequest(FakeLayoutOf(type), r);
}

// A change request starts with the record's ID and names no type, unlike a create request, so the
// caller has to say which layout applies.
std::pair<uint32_t, FakeValues> TwoSidedWorld::Changed(size_t i, uint16_t objType) const
{
    FakeFrameReader r = recordPart(frames.Frames.at(i));
    const uint32_t id = r.Long();
    return {id, FakeReadChangeRequest(FakeLayoutOf(objType), r)};
}

void TwoSidedWorld::SetUp()
{
    Dialogs();
    previousBoxes = &UserDialogs();
    SetUserDialogs(&boxes);
    SetConnectionLink(&frames);
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    Session().CurUserID = 101;
    Session().PackedTradeDate = 2026 << 16 | 3 << 8 | 2;
    Options().ConfOrd = false;

    auto* markets = new TItemGroup(2, 1, nullptr);
    auto* market = new TMarket(1, markets);
    market->SetOpList(TItemReg::Find(17)->OpList());
    market->Stock = 1;
    markets->Add(market);
    auto* sectors = new TItemGroup(210, 2, market);
    market->AddChildGroup(sectors);
    auto* namedSector = new TNamedRecord<TSector>(2, sectors);
    namedSector->SetOpList(TItemReg::Find(15)->OpList());
    namedSector->SetName("Bonds");
    namedSector->BLimOrderEnabled = 1;
    sectors->Add(namedSector);
    sector = namedSector;
    auto* boards = new TItemGroup(212, 3, sector);
    sector->AddChildGroup(boards);
    auto* board = new TGroup(3, boards);
    boards->Add(board);
    auto* instruments = new TItemGroup(211, 4, board);
    board->AddChildGroup(instruments);
    for (auto [id, name] : {std::pair<uint32_t, const char*>{9, "KZTO"}, {10, "BOND"}}) {
        auto* i = new TNamedRecord<TCurInstr>(id, instruments);
        i->SetOpList(TItemReg::Find(48)->OpList());
        i->SetName(name);
        i->SetupColumns();
        i->Params.VisualPrecision = 2;
        i->Params.Atom = 1;
        i->SettleBlock.Make().Kurs = 1;
        i->SettleBlock.Make().KorrSwiftCnt = 1;
        i->SettleBlock.Make().KorrSwiftPrc = 1;
        // Status 3 lets quotes go out live and without a question; tests lower it to 1 or 2 to get
        // the other paths.
        i->Status = 3;
        instruments->Add(i);
        (id == 9 ? kzto : bond) = i;
    }
    // Only KZTO gets an order group and a quote group here. Pointer and ID are set together so
    // that they name the same group.
    auto* orders = new TItemGroup(311, 15, kzto);
    kzto->AddChildGroup(orders);
    kzto->OrderGroup = orders;
    kzto->OrderGID = 311;
    quotes = new TItemGroup(511, TDirQuot::kWndType, kzto);
    kzto->AddChildGroup(quotes);
    kzto->DirQuotGroup = quotes;
    kzto->DirQuotGID = 511;

    auto* accounts = new TItemGroup(TTrdAcc::kGID, TTrdAcc::kWndType, nullptr);
    const std::tuple<uint32_t, const char*, uint32_t, uint8_t> rows[] = {
        {41, "ACC1", 1, 0}, {42, "FUT1", 2, 0}, {43, "CONF", 1, 1}};
    for (const auto& [id, name, kind, confirm] : rows) {
        auto* account = dynamic_cast<TTrdAcc*>(TItemReg::NewItem(TTrdAcc::kObjType, id, accounts));
        account->AccName = name;
        account->MarketType = kind;
        account->ReqConfirm = confirm;
        accounts->Add(account);
    }
    auto* firms = new TItemGroup(4, 10, nullptr);
    for (const auto& [id, nick] : {std::pair<uint32_t, const char*>{11, "FIRMA"}, {12, "FIRMB"}}) {
        auto* firm = dynamic_cast<TFirm*>(TItemReg::NewItem(34, id, firms));
        firm->Nick = nick;
        firms->Add(firm);
    }
}

void TwoSidedWorld::TearDown()
{
    MakeActList().Clear();
    DeleteAllGroups();
    // The link and the boxes are members of the fixture, so the globals must stop pointing at them
    // before it is destroyed.
    SetConnectionLink(nullptr);
    SetUserDialogs(previousBoxes);
    Session() = TSessionValues();
    Options().ConfOrd = false;
}
