// The direct order dialog driven through its widgets, and direct orders of
// outside programs; the requests go to the local trading server, whose
// answers come back as received letters.
#include "core/log/user_dialogs.h"
#include "session/incoming_letter.h"
#include "core/logs/log_msg.h"
#include "core/model/folders.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/options/op_list.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "records/accounts/trd_acc.h"
#include "records/deals/deal.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/orders/order.h"
#include "records/record_classes.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "settings/vars.h"
#include "support/all_groups.h"
#include "support/fake_trading_server.h"
#include "support/letter_bytes.h"
#include "support/wait_for.h"
#include "trading/confirm_dlg.h"
#include "trading/deal_dlg_host.h"
#include "trading/direct_dlg.h"
#include "trading/logic/extern_order.h"
#include "trading/logic/extern_order_host.h"
#include "trading/order_dlg.h"
#include "trading/order_dlg_host.h"
#include "ui/common/radio_group.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <cmath>
#include <functional>
#include <iterator>
#include <utility>

namespace direct_dlg_test {
namespace {

using namespace std::chrono_literals;

namespace {

// Packs a date with the year from bit 16, the month from bit 8 and the day in the low byte, so
// packed dates compare in calendar order. P(2024, 3, 2) is 0x07E80302, or 132645634, the number
// that the order file is named by further down.
constexpr int32_t P(int y, int m, int d) { return y << 16 | m << 8 | d; }
std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }

template <class T> struct TNamed : T {
    using T::T;
    // FName is reached through this because the base class depends on T. The setter lets a test
    // rename the sector between two showings of the form, which the precious metals cases rely on.
    void SetName(const std::string& name) { this->FName = name; }
};

// Message boxes answered at once with their first button; the texts kept.
struct TKeptBoxes : TUserDialogs {
    int ShowMessageBox(const std::string& text, const std::string&, int) override
    {
        Boxes.push_back(text);
        return 1;
    }
    std::vector<std::string> Boxes;
};

// The main window's connection: each frame goes to the local trading server
// over a socket; its answer is read back and received as a letter from the
// event loop, as the socket would deliver it.
struct TServerLink : TConnectionLink {
    explicit TServerLink(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        timeval tv{5, 0}; // an answer that does not come ends the read
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~TServerLink() override { ::close(fd); }
    bool IsConnected() override { return connected; }
    // Sends one frame and waits for its answer before returning. Length leaves out the two bytes
    // that hold it, hence the 2 + Length; the answer comes in the same shape. A failed send, a
    // closed connection or five seconds of silence ends the call with no letter dispatched.
    void Send(const TData& frame) override
    {
        const auto* bytes = reinterpret_cast<const char*>(&frame);
        ASSERT_EQ(::send(fd, bytes, 2 + frame.Length, 0), ssize_t(2 + frame.Length));
        uint8_t length[2];
        if (!Read(length, 2))
            return;
        Bytes body(length[0] | length[1] << 8);
        if (!Read(body.data(), body.size()))
            return;
        // Dispatch is put off to the event loop, so the sender has returned from Send before its
        // answer is handled. The body is captured by copy because the local one is gone by then;
        // answer holds the frame until Dispatch is done.
        QTimer::singleShot(0, [body] {
            auto answer = FrameOf(body);
            TIncomingLetter(answer.get()).Dispatch();
        });
    }
    bool Read(uint8_t* to, size_t n)
    {
        // recv may hand over fewer bytes than asked for, so the loop goes on from done until all n
        // are in. Zero means that the peer closed, a negative result an error or the timeout; both
        // give up.
        for (size_t done = 0; done < n;) {
            const ssize_t got = ::recv(fd, to + done, n - done, 0);
            if (got <= 0)
                return false;
            done += size_t(got);
        }
        return true;
    }
    int fd = -1;
    bool connected = false;
};

struct TKeptStatus : TTradeApiStatus {
    void putOrderStatus(int32_t key, int32_t status) override { Statuses.push_back({key, status}); }
    std::vector<std::pair<int32_t, int32_t>> Statuses;
};

struct TKeptEvents : TEventSink {
    void AddEvent(const std::string& coded) override { Events.push_back(coded); }
    std::vector<std::string> Events;
};

// The record classes and the order dialogs of the program, bound before the
// option lists are set up, as at start-up.
struct TDialogs {
    // The comma expression runs RegisterRecordClasses() before the first dialog is made. Members
    // are initialised in the order of their declaration, so Direct has to stay the first one;
    // SetupAllOptions() comes last, when both dialogs exist.
    TDialogs() : Direct((RegisterRecordClasses(), new TDirectDlg)), Order(new TOrderDlg)
    {
        TItemReg::SetupAllOptions();
    }
    TDirectDlg* Direct;
    TOrderDlg* Order;
};
// Made at the first call and never deleted, so one pair of dialogs serves all tests here and no
// widget is destroyed at exit. What a test leaves in the widgets can therefore still be there for
// the next one.
TDialogs& Dialogs()
{
    static TDialogs* dialogs = new TDialogs;
    return *dialogs;
}

// A stock market > sector > group > instrument with its order group, two
// stock trade accounts and one futures account, and two firms; logged on as
// a trader, the trading day 2 March 2024.
class DirectDlgTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dlg = Dialogs().Direct;
        orderDlgs.SetDirectDlg(dlg);
        // Points the data folder and the order files at a temporary folder that goes with the
        // fixture. The closing slash of OrderFilesFolder matters: the order file test appends the
        // file name to it directly.
        setenv("LOCALAPPDATA", dir.path().toUtf8().constData(), 1);
        Folders().OrderFilesFolder = dir.filePath("OrderFiles/").toStdString();
        std::filesystem::create_directories(Folders().OrderFilesFolder);
        Session().IsLoggedOn = true;
        Session().CurUserType = 3;
        Session().CurUserID = 101;
        Session().PackedTradeDate = P(2024, 3, 2);
        Session().ServerDate = P(2024, 3, 2);
        Session().ServerTime = TPackedTime(10, 30, 5);
        // The lambda reads Code at each answer, so a test may change it after SetUp and still get
        // its own answer code.
        server.AnswerActions([this](const FakeActionHeader&) { return Code; });
        // Kept for TearDown, since the boxes put in its place die with the fixture. The hooks set
        // below point to members too and are cleared there.
        previousBoxes = &UserDialogs();
        SetUserDialogs(&boxes);
        SetConnectionLink(&link);
        SetTradeApiStatus(&status);
        SetEventSink(&events);
        SetExternOrderHost(&externOrders);
        SetOrderEvents(&orderDlgs);

        auto* markets = new TItemGroup(2, 1, nullptr);
        market = new TMarket(1, markets);
        market->SetOpList(TItemReg::Find(17)->OpList());
        market->Stock = 1;
        markets->Add(market);
        auto* sectors = new TItemGroup(210, 2, market);
        market->AddChildGroup(sectors);
        sector = new TNamed<TSector>(2, sectors);
        sector->SetOpList(TItemReg::Find(15)->OpList());
        sector->SetName("Bonds");
        sector->Clearing = 0;
        sectors->Add(sector);
        auto* boards = new TItemGroup(212, 3, sector);
        sector->AddChildGroup(boards);
        auto* board = new TGroup(3, boards);
        boards->Add(board);
        auto* instruments = new TItemGroup(211, 4, board);
        board->AddChildGroup(instruments);
        instrument = new TNamed<TCurInstr>(9, instruments);
        instrument->SetOpList(TItemReg::Find(48)->OpList());
        instrument->SetName("KZTO");
        instrument->SetupColumns();
        instrument->Params.VisualPrecision = 2;
        instrument->Params.Atom = 1;
        // Factors of 1 leave price times quantity unscaled: 99.5 x 1000 gives the contract volume
        // of 99 500 that the records are compared with.
        instrument->SettleBlock.Make().Kurs = 1;
        instrument->SettleBlock.Make().KorrSwiftCnt = 1;
        instrument->SettleBlock.Make().KorrSwiftPrc = 1;
        instruments->Add(instrument);
        auto* orders = new TItemGroup(311, 15, instrument);
        instrument->AddChildGroup(orders);
        instrument->OrderGroup = orders;
        instrument->OrderGID = 311;

        auto* accounts = new TItemGroup(TTrdAcc::kGID, TTrdAcc::kWndType, nullptr);
        // The ids come back in the records: ACC1 as 41 and, for the firms below, FIRMB as 12. FUT1
        // is of the futures kind, which lets a test name an account that exists but does not fit a
        // stock market.
        const std::tuple<uint32_t, const char*, uint32_t> rows[] = {
            {41, "ACC1", 1}, {42, "FUT1", 2}, {43, "ACC2", 1}};
        for (const auto& [id, name, kind] : rows) {
            auto* account = dynamic_cast<TTrdAcc*>(TItemReg::NewItem(TTrdAcc::kObjType, id, accounts));
            account->AccName = name;
            account->MarketType = kind;
            accounts->Add(account);
        }
        auto* firms = new TItemGroup(4, 10, nullptr);
        for (const auto& [id, nick] : {std::pair<uint32_t, const char*>{11, "FIRMA"}, {12, "FIRMB"}}) {
            auto* firm = dynamic_cast<TFirm*>(TItemReg::NewItem(34, id, firms));
            firm->Nick = nick;
            firms->Add(firm);
        }
        dlg->pInstrument = instrument;
    }
    void TearDown() override
    {
        // The server's last answer is received before the world goes.
        EXPECT_TRUE(WaitFor([] { return MakeActList().Count() == 0; }, 5000));
        DeleteAllGroups();
        // The dialog outlives this test, so it must not keep a pointer to its instrument.
        dlg->pInstrument = nullptr;
        MakeActList().Clear();
        // Set by the order file test; left on, it would make later tests write files in place of
        // sending.
        Options().ORD = false;
        SetOrderEvents(nullptr);
        SetExternOrderHost(nullptr);
        SetEventSink(nullptr);
        SetTradeApiStatus(nullptr);
        SetConnectionLink(nullptr);
        SetUserDialogs(previousBoxes);
        Session() = TSessionValues{};
    }

    // An entry typed into the form.
    struct TEntry {
        // 1 is a sell, 0 a buy and -1 no choice. The defaults make a valid order where no pay date
        // is asked for, so a test names just the fields it changes, in the order they are declared
        // here, as designated initialisers demand.
        int Direction = 1;
        const char* Price = "99.5";
        const char* Quantity = "1000";
        int Account = 0; // ACC1
        int Firm = 1;    // FIRMB
        const char *Day = "", *Month = "", *Year = "";
    };
    static void Type(TDirectDlg& d, const TEntry& e)
    {
        d.Direction->SetItemIndex(e.Direction);
        // The click handler is called by hand after the index is set, so the form has adapted to
        // the side before the other fields are typed.
        d.DirectionClick();
        d.Price->setText(e.Price);
        d.Quantity->setText(e.Quantity);
        d.TrdAcc->setCurrentIndex(e.Account);
        d.Firm->setCurrentIndex(e.Firm);
        d.Day->setText(e.Day);
        d.Month->setText(e.Month);
        d.Year->setText(e.Year);
    }
    // Opens the form for a new order, lets the step work on it while it
    // shows, and closes it when the step left it open or a fault showed it
    // again (Reshown); the modal result.
    int Enter(const std::function<void(TDirectDlg&)>& step)
    {
        // A timer drives the form from inside its own modal loop, as ShowModal returns only after
        // the form has closed. The first tick that finds the form active runs the step; a later
        // one that finds it active means the form was shown again after the step, which is what
        // Reshown records.
        Reshown = false;
        bool stepped = false;
        QTimer drive;
        QObject::connect(&drive, &QTimer::timeout, [&] {
            if (QApplication::activeModalWidget() != dlg)
                return;
            if (std::exchange(stepped, true))
                Reshown = true;
            else
                step(*dlg);
            // Closes a form that the step left open, and on a second showing one that refused its
            // entry, so a fault ends with the reject result 2 and the test does not wait for a
            // user.
            if (dlg->isVisible())
                dlg->reject();
        });
        drive.start(2);
        return dlg->ShowModal(TDirectDlg::kNew);
    }
    int EnterAndOK(const TEntry& entry)
    {
        return Enter([&entry](TDirectDlg& d) {
            Type(d, entry);
            d.Button1->click();
        });
    }
    // The record part of the next action request the server received: what
    // follows its 18-byte header.
    Bytes NextRecord()
    {
        // A missing or short frame gives an empty record, so a comparison with the expected bytes
        // fails instead of hanging.
        const auto body = server.NextFrame(5s);
        if (!body || body->size() < 18)
            return {};
        return Bytes(body->begin() + 18, body->end());
    }

    // The order of these members counts: the server is made before the link that asks for its
    // port, and is destroyed after the link has closed its socket. Making orderDlgs calls
    // Dialogs(), which has the shared dialogs ready before SetUp runs.
    QTemporaryDir dir;
    FakeTradingServer server;
    uint16_t Code = 0; // the server's answer to every action
    TServerLink link{server.Port()};
    TDirectDlg* dlg = nullptr;
    bool Reshown = false; // a fault showed the form again
    TUserDialogs* previousBoxes = nullptr;
    TKeptBoxes boxes;
    TKeptStatus status;
    TKeptEvents events;
    TRecordExternOrderHost externOrders;
    TTradingOrderDlgHost orderDlgs{*Dialogs().Order};
    TMarket* market = nullptr;
    TNamed<TSector>* sector = nullptr;
    TNamed<TCurInstr>* instrument = nullptr;
};

// A direct order's record part: the common fields, then the firms, the pay
// date, the settlement and the six bill fields (empty).
Bytes DirectRecord(uint8_t direction, uint8_t razdel, uint8_t mo, int32_t payDate, uint8_t settlement,
                   uint8_t quantity = 0xE8, int32_t fiz = 0, int32_t key = 0,
                   const Bytes& volume = {0x03, 0, 0, 0, 0, 0xC0, 0x4A, 0xF8, 0x40})
{
    // A number is a zero tag byte followed by four bytes, low one first: 1000 becomes 00 E8 03 00
    // 00.
    const auto L = [](Bytes& r, int32_t v) {
        r.insert(r.end(), {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    Bytes r = {0x02, 55, 0x00, 0x05, 0x00};               // object type 55, no extra text
    L(r, 41);                                              // trade account ACC1
    r.insert(r.end(), {0x01, direction});
    // Tag 3 goes before an eight-byte double with its low byte first; 99.5 is 0x4058E00000000000.
    r.insert(r.end(), {0x03, 0, 0, 0, 0, 0, 0xE0, 0x58, 0x40}); // price 99.5
    // quantity is one byte wide and cannot hold 1000, so its default E8, the low byte of 1000, is
    // taken to mean 1000. Other values go in as they are, such as the 32 ounces.
    L(r, quantity == 0xE8 ? 1000 : quantity);
    L(r, 0);                                               // no rest
    L(r, fiz);
    L(r, key);
    r.insert(r.end(), {0x03, 0, 0, 0, 0, 0, 0, 0, 0});     // average price
    r.insert(r.end(), volume.begin(), volume.end());       // contract volume (99 500)
    L(r, 0);                                               // no transit order
    r.insert(r.end(), {0x01, razdel, 0x01, mo});
    L(r, 12);                                              // counterparty FIRMB
    L(r, 0);                                               // answering no offer
    L(r, payDate);
    r.insert(r.end(), {0x01, settlement});
    r.insert(r.end(), {0x05, 0x00, 0x05, 0x00});           // bill term and place
    r.insert(r.end(), {0x03, 0, 0, 0, 0, 0, 0, 0, 0});     // bill rate
    r.insert(r.end(), {0x05, 0x00, 0x05, 0x00, 0x05, 0x00}); // extra, avalist, nominal
    return r;
}

TEST_F(DirectDlgTest, EachFaultKeepsTheFormOpenWithItsMessage)
{
    // A row is one fault: the change to the world it needs, if there is one, the entry with that
    // fault and the text of the first box. The remaining fields keep the valid defaults of TEntry,
    // so the fault stands alone.
    const struct {
        const char* what;
        std::function<void()> world;
        TEntry entry;
        std::string box;
    } cases[] = {
        {"no direction", {}, {.Direction = -1}, Str(699)},
        {"a minus in the price", {}, {.Price = "-5"}, Str(722)},
        {"two points", {}, {.Price = "9.9.5"}, Str(722)},
        {"no price", {}, {.Price = ""}, Str(716)},
        {"1 500 of nominal 1 000",
         [this] {
             // 1 500 leaves 500 over when divided by 1 000, and Clearing has to be on for that to
             // matter.
             sector->Clearing = 1;
             instrument->BondBlock.Make().Nominal = 1000;
         },
         {.Quantity = "1 500"}, W("Количество не кратно номиналу")},
        {"letters in the quantity", {}, {.Quantity = "10a"}, Str(728)},
        {"no quantity", {}, {.Quantity = "0"}, Str(717)},
        {"31 ounces", [this] { sector->SetName("Futures_PM"); }, {.Quantity = "31"},
         W("Неверное количество инструмента.")},
        {"no account", {}, {.Account = -1}, Str(713)},
        {"no firm", {}, {.Firm = -1}, Str(695)},
        {"no pay day", [this] { sector->Params.Tplus = 1; },
         {.Day = "", .Month = "3", .Year = "2024"}, W("Введите дату расчетов")},
        {"31 February", [this] { sector->Params.Tplus = 1; },
         {.Day = "31", .Month = "2", .Year = "2024"}, Str(720)},
        {"the day after the trading day", [this] { sector->Params.Tplus = 1; },
         {.Day = "3", .Month = "3", .Year = "2024"}, Str(720)},
    };
    for (const auto& c : cases) {
        // The rows share one instrument and sector, so each row starts from a plain world; without
        // this the clearing of one row would reach the next.
        sector->Clearing = 0;
        sector->Params.Tplus = 0;
        sector->SetName("Bonds");
        instrument->BondBlock.Make().Nominal = 0;
        if (c.world)
            c.world();
        boxes.Boxes.clear();
        const int result = Enter([&](TDirectDlg& d) {
            Type(d, c.entry);
            d.Button1->click();
        });
        EXPECT_TRUE(Reshown) << c.what;
        EXPECT_EQ(result, 2) << c.what;
        ASSERT_FALSE(boxes.Boxes.empty()) << c.what;
        EXPECT_EQ(boxes.Boxes[0], c.box) << c.what;
    }
    // A short wait is enough: Send reads the answer before it returns, so a frame sent by the form
    // would have reached the server by now.
    EXPECT_FALSE(server.NextFrame(50ms)) << "nothing went to the server";
    EXPECT_TRUE(events.Events.empty()) << "no user-action record without a send";
}

TEST_F(DirectDlgTest, AValidOrderGoesToTheServerAndIsRecorded)
{
    // The pay date on the trading day, its year typed with two digits; the
    // order entry form still holds the key and client of an order shown
    // there before, which a new direct order does not take over.
    sector->Params.Tplus = 1;
    Dialogs().Order->Ord->setText("501");
    Dialogs().Order->Fiz->setText("7001");
    const int result = Enter([](TDirectDlg& d) {
        Type(d, {.Day = "2", .Month = "3", .Year = "24"});
        d.Settlement->SetItemIndex(1);
        d.Razdel->SetItemIndex(1);
        EXPECT_FALSE(d.Razdel->isHidden()) << "a sell on a stock market shows the depo section";
        d.Button1->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(dlg->Year->text(), "2024");
    EXPECT_EQ(NextRecord(), DirectRecord(1, 1, 0, P(2024, 3, 2), 1));
    // The list of open actions empties once the answer has come in through the event loop; only
    // then does an empty status list mean anything.
    ASSERT_TRUE(WaitFor([] { return MakeActList().Count() == 0; }));
    EXPECT_TRUE(status.Statuses.empty()) << "no library request behind it";
    // A new direct order's record: sell, the instrument, account, quantity,
    // price and firm as the form showed them.
    EXPECT_EQ(events.Events, std::vector<std::string>{":4::1:KZTO:ACC1:1000:99.5:FIRMB"});

    // "99" is 1999, and a year-old date is refused.
    boxes.Boxes.clear();
    Enter([](TDirectDlg& d) {
        Type(d, {.Day = "2", .Month = "3", .Year = "99"});
        d.Button1->click();
    });
    EXPECT_TRUE(Reshown);
    EXPECT_EQ(dlg->Year->text(), "1999");
    EXPECT_EQ(boxes.Boxes, std::vector<std::string>{Str(720)});

    // The counterparty of the order placed stays chosen for the next one.
    QString firm;
    Enter([&firm](TDirectDlg& d) { firm = d.Firm->currentText(); });
    EXPECT_EQ(firm, "FIRMB");
}

TEST_F(DirectDlgTest, TheContractVolumeLeavesOutAccruedInterestOnlyForAnotherPayDay)
{
    sector->Params.Tplus = 1;
    // With a price of 99.5 and interest of 0.5, 1000 units make (99.5 + 0.5) x 1000 = 100 000. On
    // the 4th, which is not the trading day, the contract volume drops the interest: 99.5 x 1000 =
    // 99 500.
    instrument->BondBlock.Make().AccInt = 0.5;
    const struct {
        const char* day;
        const char* volContr;
    } cases[] = {{"2", "100 000.00"}, {"4", "99 500.00"}};
    for (const auto& c : cases) {
        std::string volume, volContr;
        Enter([&](TDirectDlg& d) {
            Type(d, {.Day = c.day, .Month = "3", .Year = "2024"});
            volume = d.Volume->text().toStdString();
            volContr = d.VolContr->text().toStdString();
        });
        EXPECT_EQ(volume, "100 000.00") << "the money volume always counts the interest";
        EXPECT_EQ(volContr, c.volContr) << c.day;
    }
}

TEST_F(DirectDlgTest, QuantitiesAreWholeNominalsOnlyWhereTheSectorClears)
{
    // The remainder decides: 1 500 by 1 000 leaves 500 and is refused, 2 000 leaves none and goes
    // out. A nominal of 0 or 0.5 holds no whole unit to divide by, and with clearing off the same
    // 1 500 by 1 000 is sent.
    const struct {
        uint8_t clearing;
        double nominal;
        const char* quantity;
        bool sent;
    } cases[] = {
        {1, 1000, "1 500", false},
        {1, 1000, "2 000", true},
        {1, 0, "1 500", true},
        {1, 0.5, "1 500", true}, // below one whole unit: no multiple
        {0, 1000, "1 500", true},
    };
    for (const auto& c : cases) {
        sector->Clearing = c.clearing;
        instrument->BondBlock.Make().Nominal = c.nominal;
        const int result = EnterAndOK({.Quantity = c.quantity});
        EXPECT_EQ(result == 1, c.sent) << int(c.clearing) << " " << c.nominal << " " << c.quantity;
        EXPECT_EQ(server.NextFrame(c.sent ? 5000ms : 50ms).has_value(), c.sent);
        ASSERT_TRUE(WaitFor([] { return MakeActList().Count() == 0; }));
    }
}

TEST_F(DirectDlgTest, PreciousMetalsShowTheGramRangeAndNeedThirtyTwoOunces)
{
    sector->SetName("Futures_PM");
    std::string low, high;
    // The flags start at the wrong values, so the test fails if the step never ran.
    bool rangeShown = false, settlementShown = true;
    const int result = Enter([&](TDirectDlg& d) {
        rangeShown = !d.MinQuantity->isHidden() && !d.MaxQuantity->isHidden();
        settlementShown = !d.Settlement->isHidden();
        // 10 ounces are typed just to read the range, 309.480 to 312.590 grams, or 30.948 to
        // 31.259 grams an ounce. Type then replaces the quantity with 32, which is accepted where
        // the fault table has 31 refused.
        d.Quantity->setText("10");
        low = d.MinQuantity->text().toStdString();
        high = d.MaxQuantity->text().toStdString();
        Type(d, {.Quantity = "32"});
        d.Button1->click();
    });
    EXPECT_TRUE(rangeShown);
    EXPECT_FALSE(settlementShown);
    EXPECT_EQ(low, "309.480");
    EXPECT_EQ(high, "312.590");
    EXPECT_EQ(result, 1);
    // The contract volume is price times quantity: 32 x 99.5 = 3 184.
    EXPECT_EQ(NextRecord(), DirectRecord(1, 0, 0, 0, 0, 32, 0, 0, {0x03, 0, 0, 0, 0, 0, 0xE0, 0xA8, 0x40}));
}

TEST_F(DirectDlgTest, WithOrderFilesOnTheOrderIsWrittenNotSent)
{
    Options().ORD = true;
    sector->Params.Tplus = 1;
    ASSERT_EQ(EnterAndOK({.Day = "02", .Month = "03", .Year = "2024"}), 1);
    EXPECT_FALSE(server.NextFrame(50ms));
    EXPECT_EQ(boxes.Boxes, std::vector<std::string>{W("Заявка успешно сохранена в файл")});

    // Named by the server's date and time: 2024-03-02 is 132645634, 10:30:05 is 663045.
    std::ifstream file(Folders().OrderFilesFolder + "132645634_663045", std::ios::binary);
    ASSERT_TRUE(file);
    const Bytes bytes{std::istreambuf_iterator<char>(file), {}};
    ASSERT_EQ(bytes.size(), 212u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), (Bytes{9, 0, 0, 0, 'K', 'Z', 'T', 'O', 0}));
    EXPECT_EQ(bytes[52], 3) << "kind: direct";
    // A sell is 2 in the file, against 1 in the form and in the server's record.
    EXPECT_EQ(bytes[53], 2) << "sell";
    EXPECT_EQ(Bytes(bytes.begin() + 84, bytes.begin() + 89), (Bytes{'A', 'C', 'C', '1', 0}));
    EXPECT_EQ(Bytes(bytes.begin() + 108, bytes.begin() + 156), Bytes(48, 0));
    // The pay date, low byte first: day 2, month 3, and E8 07 for 2024.
    EXPECT_EQ(Bytes(bytes.begin() + 156, bytes.begin() + 160), (Bytes{2, 3, 0xE8, 0x07}));
    EXPECT_EQ(Bytes(bytes.begin() + 160, bytes.end()), Bytes(52, 0));
    EXPECT_EQ(events.Events.size(), 1u) << "the user-action record is written for a saved order too";
}

TEST_F(DirectDlgTest, TheFormFollowsTheSectorAndTheInstrument)
{
    struct TShown {
        bool PayDate, Bills, Yield, IndNom;
        int Width;
        bool operator==(const TShown&) const = default;
    };
    const struct {
        const char* what;
        std::function<void()> world;
        TShown want;
    } cases[] = {
        {"plain", [] {}, {false, false, false, false, 446}},
        {"settled later", [this] { sector->Params.Tplus = 1; }, {true, false, false, false, 446}},
        {"bills settled later",
         [this] {
             // Both flags are on here: the bill's fields are enabled and the form grows from 446
             // to 631, while the separate pay date stays hidden.
             sector->Params.Tplus = 1;
             sector->Params.Veksel = 1;
         },
         {false, true, false, false, 631}},
        {"traded by yield", [this] { instrument->Params.Dohod = 1; }, {false, false, true, false, 446}},
        {"indexed nominal",
         [this] {
             // 1000 x 3 / 2 gives the 1 500.00 expected below; in the other rows koeff0 is 0 and
             // the field stays hidden.
             instrument->BondBlock.Make().koeff0 = 2;
             instrument->SettleBlock.Make().Kurs = 3;
             instrument->BondBlock.Make().Nominal = 1000;
         },
         {false, false, false, true, 446}},
    };
    for (const auto& c : cases) {
        sector->Params.Tplus = sector->Params.Veksel = 0;
        instrument->Params.Dohod = 0;
        instrument->BondBlock.Make().koeff0 = 0;
        instrument->SettleBlock.Make().Kurs = 1;
        c.world();
        TShown shown{};
        std::string indNom;
        Enter([&](TDirectDlg& d) {
            shown = {!d.Day->isHidden() && !d.Year->isHidden(), d.GroupBox1->isEnabled(),
                     !d.OpeningYield->isHidden(), !d.IndNom->isHidden(), d.width()};
            indNom = d.IndNom->text().toStdString();
        });
        EXPECT_EQ(shown, c.want) << c.what;
        if (c.want.IndNom) {
            EXPECT_EQ(indNom, "1 500.00") << "nominal times the indexation coefficient";
        }
    }

    // The depo section shows for a sell on a stock market only.
    const struct {
        uint8_t stock;
        int direction;
        bool shown;
    } sides[] = {{1, 1, true}, {1, 0, false}, {0, 1, false}};
    for (const auto& side : sides) {
        market->Stock = side.stock;
        // Starts as the opposite of what is wanted, so a step that did not run cannot pass.
        bool shown = !side.shown;
        Enter([&](TDirectDlg& d) {
            d.Direction->SetItemIndex(side.direction);
            d.DirectionClick();
            shown = !d.Razdel->isHidden();
        });
        EXPECT_EQ(shown, side.shown) << int(side.stock) << " " << side.direction;
    }
}

// The form with the pay date and the bill's parameters fits a 1024 x 768
// screen in both languages; VELT_DIRECT_SCREENSHOTS names a folder for its
// pictures.
TEST_F(DirectDlgTest, TheFormFitsTheScreenInBothLanguages)
{
    sector->Params.Tplus = 1;
    const auto language = TextSettings().LanguageRus;
    const QString folder = qEnvironmentVariable("VELT_DIRECT_SCREENSHOTS");
    // Four showings: with and without the bill's fields, each in Russian and in English. Flag and
    // language are set before Enter, so the form opens with them.
    for (const bool bills : {false, true}) {
        sector->Params.Veksel = bills ? 1 : 0;
        for (const int russian : {1, 0}) {
            TextSettings().LanguageRus = russian;
            QSize size;
            Enter([&](TDirectDlg& d) {
                Type(d, {.Day = "2", .Month = "3", .Year = "2024"});
                // Brings the window to the size its contents ask for, so the texts of the language
                // in use decide what is measured.
                d.adjustSize();
                size = d.size();
                if (!folder.isEmpty())
                    d.grab().save(folder + QStringLiteral("/direct_dialog%1_%2.png")
                                               .arg(bills ? "_bills" : "", russian ? "rus" : "eng"));
            });
            EXPECT_LE(size.width(), 1024) << bills << russian;
            EXPECT_LE(size.height(), 768) << bills << russian;
        }
    }
    TextSettings().LanguageRus = language;
}

TEST_F(DirectDlgTest, AYieldMayCarryAMinusSign)
{
    // Turns the yield field on. A minus is refused in the price, as the fault table shows, so the
    // yield follows a rule of its own: -1.5 goes through, while the letter in 1a is a fault.
    instrument->Params.Dohod = 1;
    const int refused = Enter([](TDirectDlg& d) {
        Type(d, {});
        d.OpeningYield->setText("1a");
        d.Button1->click();
    });
    EXPECT_EQ(refused, 2);
    EXPECT_EQ(boxes.Boxes, std::vector<std::string>{Str(727)});
    const int sent = Enter([](TDirectDlg& d) {
        Type(d, {});
        d.OpeningYield->setText("-1.5");
        d.Button1->click();
    });
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(NextRecord().empty());
}

TEST_F(DirectDlgTest, AnOrderShownFromItsRecordIsReadOnly)
{
    auto* order = dynamic_cast<TDirOrder*>(TItemReg::NewItem(TDirOrder::kObjType, 500, instrument->OrderGroup));
    ASSERT_NE(order, nullptr);
    instrument->OrderGroup->Add(order);
    // ACC2 and FIRMA differ from the account and firm that the entry tests choose by default, so
    // finding them in the form points to the record as their source.
    order->TrdAccID = 43;
    order->CounterpartyFirmID = 11;
    order->Direction = 0;
    order->FPrice = 101.25;
    order->Quantity = 7;
    order->BillPlace = "Almaty";
    bool okShown = true, enabled = true;
    std::string account, firm, price;
    // Queued before EditDlg, which opens the form modally and returns after it has closed; the
    // lambda runs in that loop, notes the widgets and rejects the form to end it.
    QTimer::singleShot(0, dlg, [&] {
        okShown = !dlg->Button1->isHidden();
        enabled = dlg->Panel1->isEnabled();
        account = dlg->TrdAcc->currentText().toStdString();
        firm = dlg->Firm->currentText().toStdString();
        price = dlg->Price->text().toStdString();
        dlg->reject();
    });
    order->EditDlg();
    EXPECT_FALSE(okShown);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(account, "ACC2");
    EXPECT_EQ(firm, "FIRMA");
    EXPECT_EQ(price, "101.2500");
    EXPECT_FALSE(server.NextFrame(50ms));
}

TEST_F(DirectDlgTest, ADirectDealShowsItsCounterpartyAndYieldReadOnly)
{
    TConfirmDlg confirm;
    TTradingDealDlgHost deals(confirm);
    deals.SetDirectDlg(dlg);
    // The host lives in this test, so the hook is cleared again at its end, before the host goes.
    SetDealEvents(&deals);
    auto* group = new TItemGroup(312, 14, instrument);
    instrument->AddChildGroup(group);
    const struct {
        // FIRMX is not among the firms of the world, so its name has to come from the deal itself.
        // A partner name of "0" stands for no firm and leaves the list empty.
        const char* partner;
        std::vector<std::string> firms;
    } cases[] = {{"FIRMX", {"FIRMX"}}, {"0", {}}};
    uint32_t id = 700;
    for (const auto& c : cases) {
        auto* deal = dynamic_cast<TDirDeal*>(TItemReg::NewItem(TDirDeal::kObjType, ++id, group));
        ASSERT_NE(deal, nullptr);
        group->Add(deal);
        deal->TrdAccID = 41;
        deal->Direction = 1;
        deal->FPrice = 99.5;
        deal->Quantity = 10;
        deal->Dohod = 12.5;
        deal->PartFirmName = c.partner;
        std::string title, yield;
        std::vector<std::string> firms;
        bool okShown = true;
        QTimer::singleShot(0, dlg, [&] {
            title = codepage::ToCp1251(dlg->windowTitle());
            yield = dlg->OpeningYield->text().toStdString();
            for (int i = 0; i < dlg->Firm->count(); ++i)
                firms.push_back(dlg->Firm->itemText(i).toStdString());
            okShown = !dlg->Button1->isHidden();
            dlg->reject();
        });
        deal->EditDlg();
        EXPECT_EQ(title, Str(477));
        EXPECT_EQ(yield, "12.5000 %");
        EXPECT_EQ(firms, c.firms) << c.partner;
        EXPECT_FALSE(okShown);
    }
    SetDealEvents(nullptr);
    EXPECT_FALSE(server.NextFrame(50ms)) << "nothing is sent";
}

// ---- outside programs --------------------------------------------------------

TEST_F(DirectDlgTest, AnOutsideDirectOrderIsBuiltFromItsRequestAlone)
{
    // The form still holds the bill of an order shown before: nothing of it
    // goes out with the request.
    dlg->v_place->setText("Almaty");
    // The form says buy where the request says sell, so a side taken from the form would show in
    // the record.
    dlg->Direction->SetItemIndex(0);
    // A code other than the usual 0, to be found again as the status of the request.
    Code = 1402;
    TExternRequest r;
    r.Direction = 1;
    r.Quantity = 1000;
    r.Price = 99.5;
    r.Fiz = 7001;
    r.Ord = 501;
    r.TrdAcc = "ACC1";
    r.Firm = "FIRMB";
    r.PayDate = P(2024, 3, 4);
    r.Settlement = 1;
    r.Razdel = 1;
    // Returns once the request is out; the server's code is delivered later, through the event
    // loop.
    ASSERT_EQ(PutExternDirOrder(*instrument, r), kExternSent);
    // The client field and the key are the request's; MO is set.
    EXPECT_EQ(NextRecord(), DirectRecord(1, 1, 1, P(2024, 3, 4), 1, 0xE8, 7001, 501));
    // The server's answer is the request's status.
    ASSERT_TRUE(WaitFor([this] { return !status.Statuses.empty(); }));
    EXPECT_EQ(status.Statuses, (std::vector<std::pair<int32_t, int32_t>>{{501, 1402}}));
    EXPECT_EQ(dlg->v_place->text(), "Almaty") << "the form is left alone";
    EXPECT_EQ(dlg->Direction->ItemIndex(), 0);
}

TEST_F(DirectDlgTest, AnOutsideDirectOrderIsRefusedWithItsStatus)
{
    // The flag forbids buys; the other rows are sells, so it does not touch them and each meets
    // its own fault.
    instrument->Flags[ifOrderDeny] = 2; // no buys
    // A row spoils one field of an otherwise valid sell. FUT1 is in the account list but of the
    // futures kind, and firm names are matched with regard to case. uint32_t(-5) is 4294967291,
    // which is refused with 1718 and not taken as a huge quantity.
    const struct {
        const char* what;
        std::function<void(TExternRequest&)> change;
        int32_t result;
    } cases[] = {
        {"unknown firm", [](TExternRequest& r) { r.Firm = "NOBODY"; }, kExternNoFirm},
        {"firm in the wrong case", [](TExternRequest& r) { r.Firm = "firmb"; }, kExternNoFirm},
        {"unknown account", [](TExternRequest& r) { r.TrdAcc = "FUT1"; }, kExternNoTrdAcc},
        {"pay date before the trading day", [](TExternRequest& r) { r.PayDate = P(2024, 3, 1); }, kExternBadDate},
        {"pay date 30 February", [](TExternRequest& r) { r.PayDate = P(2024, 2, 30); }, kExternBadDate},
        {"a buy where buying is forbidden", [](TExternRequest& r) { r.Direction = 0; }, kExternSideDenied},
        // No price or no quantity: neither placed nor answered.
        {"price 0", [](TExternRequest& r) { r.Price = 0; }, kExternNothing},
        {"price -Inf", [](TExternRequest& r) { r.Price = -HUGE_VAL; }, 1718},
        {"quantity 0", [](TExternRequest& r) { r.Quantity = 0; }, kExternNothing},
        {"quantity -5", [](TExternRequest& r) { r.Quantity = uint32_t(-5); }, 1718},
    };
    int32_t key = 600;
    std::vector<std::pair<int32_t, int32_t>> want;
    for (const auto& c : cases) {
        TExternRequest r;
        r.Direction = 1;
        r.Quantity = 10;
        r.Price = 99.5;
        r.Ord = ++key;
        r.TrdAcc = "ACC1";
        r.Firm = "FIRMB";
        c.change(r);
        EXPECT_EQ(PutExternDirOrder(*instrument, r), c.result) << c.what;
        // Rows that give kExternNothing report no status, so of the ten rows eight are expected in
        // the list, in the order of the calls.
        if (c.result != kExternNothing)
            want.push_back({key, c.result});
    }
    EXPECT_EQ(status.Statuses, want);
    EXPECT_FALSE(server.NextFrame(50ms)) << "nothing sent, nothing turned round";
}

} // namespace

}  // namespace
}  // namespace direct_dlg_test
