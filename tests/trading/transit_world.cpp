/*
 * Builds the small market that the transit tests run in and drives the dialog for them. One dialog
 * serves the whole test program, while the records, session values and board sources are set
 * afresh for each test. A test may call MakeAutoRepo to turn the bond into a repo instrument, then
 * uses Open to look at the filled form or Accept to enter data and press OK. Messages raised on
 * the way are collected in TTransitBoxes.
 */
#include "transit_world.h"

#include "records/firm/firm.h"
#include "records/market/market_facts.h"
#include "records/orders/transit.h"
#include "records/quote/quot.h"
#include "records/valuation/mprice.h"
#include "trading/transit_dlg.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>

#include <utility>

namespace {

// The logged-on user's record: found by ID among the users.
struct TUserRecord : TItem {
    using TItem::TItem;
    uint8_t WndType() override { return 9; }
};

} // namespace

// Answers are used up in order; once none are left the reply is 1, which lets a price warning
// pass, while 2 keeps the entry open.
int TTransitBoxes::ShowMessageBox(const std::string& text, const std::string& caption, int)
{
    Texts.push_back(text);
    Captions.push_back(caption);
    if (Answers.empty())
        return 1;
    const int answer = Answers.front();
    Answers.pop_front();
    return answer;
}

// Built on the first call and never deleted, so text left in its edits carries over to the next
// test. Classes are registered before the loop, which looks up their prototypes by type.
TTransitDlg& TransitTest::Form()
{
    static TTransitDlg* form = [] {
        OrderDlgTest::Dlg(); // the instruments and orders first, with their dialog
        RegisterTransitClasses();
        RegisterItemClass<TFirm>();
        RegisterItemClass<TMprice>();
        RegisterItemClass<TMtable>();
        RegisterQuotClass();
        auto* f = new TTransitDlg;
        for (int type : {int(TTransit::kObjType), int(TDelTransit::kObjType), 31, 34, 84, 86})
            TItemReg::FindProto(type)->SetupOptions();
        InstallMpriceRows();
        static TMarketRecordFacts facts;
        SetMarketFacts(&facts);
        return f;
    }();
    return *form;
}

void TransitTest::SetUp()
{
    // The base set-up comes first: it supplies the instrument, sector and market used below.
    OrderDlgTest::SetUp();
    SetOrderSigner(&worldSigner);
    Form();
    SetUserDialogs(&transitBoxes);
    SetBoardSources(&calendar);
    Session().CurUserType = 7;
    Session().CurUserID = 101;
    Session().CurUserFirmID = 30;
    // Nothing of a transit an earlier test sent: no account used last.
    TItemReg::FindProto(TTransit::kObjType)->Assign(nullptr);

    Bond = instrument;
    Bond->Params.SaveOrderForNextTrade = 0;
    sector->Params.VolContrExists = 1;
    TItemGroup* instruments = Bond->Group();
    auto prepare = [](TWorldInstr* i) {
        i->Params.Atom = 1;
        i->Params.VisualPrecision = 2;
        i->SettleBlock.Make().KorrSwiftCnt = 1;
        i->SettleBlock.Make().KorrSwiftPrc = 1;
        i->SettleBlock.Make().Kurs = 1;
    };
    prepare(Bond);
    Coll = new TWorldInstr(12, instruments);
    Coll->SetOpList(TItemReg::Find(48)->OpList());
    Coll->SetName("COLL");
    Coll->SetupColumns();
    instruments->Add(Coll);
    prepare(Coll);
    Coll->Params.MarketGroupI = 7;
    Coll->SettleBlock.Make().MarketPrice = 99.5;
    Coll->CloseDate = Packed(2027, 3, 1);
    // 364 days from the trading day, 2 March 2026, to the close date above; the two must agree.
    Coll->DaysToClose = 364;

    auto* users = new TItemGroup(5, 9, nullptr);
    users->Add(new TUserRecord(101, users));
    auto* firms = new TItemGroup(4, 10, nullptr);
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
    auto* account = new TTrdAcc(42, TItemGroup::Find(TTrdAcc::kGID));
    account->AccName = "ACC2";
    account->MarketType = 1;
    TItemGroup::Find(TTrdAcc::kGID)->Add(account);
    new TItemGroup(10, 23, nullptr); // transit orders
}

// Call it before Open. The valuation reaches Coll by two matching numbers: the row's ID 12 is the
// instrument's, and NGroup 7 equals its MarketGroupI, which gives the price 99.5.
void TransitTest::MakeAutoRepo(int termDays)
{
    market->FKred = 1;
    Bond->KredDays = termDays;
    auto* params = Add<TMprice>(84, 70, new TItemGroup(11, 24, nullptr));
    params->NGroup = 7;
    params->Nway = 3; // the market price
    auto* row = Add<TMtable>(86, 12, new TItemGroup(21, 25, nullptr));
    row->SectorID = 2;
}

void TransitTest::Open(int direction)
{
    Form().Open(Bond, nullptr, direction);
    Form().Setup();
}

// True only if the dialog closed with 1. The timer has to do the typing because ShowModal blocks
// until then.
bool TransitTest::Accept(int direction, const std::function<void(TTransitDlg&)>& entry)
{
    TTransitDlg& d = Form();
    d.Open(Bond, nullptr, direction);
    // The entry once the form shows, then OK; a form shown again after a
    // fault is closed.
    bool entered = false;
    QTimer drive;
    QObject::connect(&drive, &QTimer::timeout, [&] {
        // Ticks are ignored while a message or confirmation box is on top.
        if (QApplication::activeModalWidget() != &d)
            return;
        // The mark is set before the entry runs, so a tick arriving during the click cannot enter
        // the data twice. A later tick that finds the form still active means OK was refused, and
        // reject ends the wait.
        if (std::exchange(entered, true)) {
            d.reject();
            return;
        }
        entry(d);
        d.Button1->click();
    });
    drive.start(2);
    return d.ShowModal() == 1;
}

void TransitTest::TearDown()
{
    SetOrderSigner(nullptr);
    SetBoardSources(nullptr);
    OrderDlgTest::TearDown();
}
