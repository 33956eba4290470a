#include "platform/exception.h"
#include "session/request.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "session/action.h"
#include "core/model/session_values.h"
#include "core/log/user_dialogs.h"
#include "session/deal_report.h"
#include "settings/vars.h"
#include "session_test_util.h"
#include "support/tagged_values.h"

#include <QTimer>
#include "support/fake_trading_server.h"
#include "support/test_dialogs.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace letter_out_test {
namespace {

using namespace std::chrono_literals;

namespace {

// A plain blocking client socket connected to the fake server.
struct Client {
    explicit Client(uint16_t port)
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(port);
        timeval tv{5, 0}; // reads give up after a bounded time
        ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        connected = ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~Client() { ::close(fd); }
    void Write(const FakeBytes& bytes) { ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size())); }
    FakeBytes Read(size_t n)
    {
        FakeBytes out(n);
        size_t done = 0;
        while (done < n) {
            ssize_t got = ::recv(fd, out.data() + done, n - done, 0);
            if (got <= 0)
                break;
            done += size_t(got);
        }
        out.resize(done);
        return out;
    }
    int fd;
    bool connected;
};

} // namespace

TEST(FakeTradingServer, SpeaksFramesAndAnswersActionsWithTheScriptedCode)
{
    FakeTradingServer server;
    Client client(server.Port());
    ASSERT_TRUE(client.connected);
    ASSERT_TRUE(server.WaitForClient(5s));

    // The greeting: operation 19, the name, version 1.10, revision 0, test flag 1.
    ASSERT_TRUE(server.Send(FakeLetters::Greeting("S", 1, 10, 0, 1)));
    EXPECT_EQ(client.Read(15), (FakeBytes{13, 0, 1, 19, 6, 'S', 0, 1, 1, 1, 10, 1, 0, 1, 1}));

    server.AnswerActions([](const FakeActionHeader& h) { return uint16_t(h.Op == 6 ? 1402 : 0); });
    // A delete request, action 3 of user 0x0102, split across two writes.
    const FakeBytes request{18, 0, 1, 6, 0, 2, 1, 0, 0, 2, 1, 0, 2, 3, 0, 0, 9, 0, 0, 0};
    client.Write(FakeBytes(request.begin(), request.begin() + 7));
    client.Write(FakeBytes(request.begin() + 7, request.end()));
    auto body = server.NextFrame(5s);
    ASSERT_TRUE(body);
    EXPECT_EQ(*body, FakeBytes(request.begin() + 2, request.end()));
    // Operation 13: the unused long, the pair (3, 1402), the closing word 0.
    EXPECT_EQ(client.Read(16),
              (FakeBytes{16, 0, 1, 13, 0, 0, 0, 0, 0, 2, 3, 0, 2, 0x7A, 0x05, 2}));
    EXPECT_EQ(client.Read(2), (FakeBytes{0, 0}));
}

// ---- builders -------------------------------------------------------------------

namespace {

class LetterOut : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConnectionLink(&host);
        SetTradeApiStatus(&library);
        Session().IsLoggedOn = true;
        Session().CurUserID = 0x11223344;
        Session().SessionKind = 0;
        Options().SSLSession = false;
        TextSettings().LanguageRus = 0;
        MakeActList().Clear();
        RegisterLetterTestRecord();
    }
    void TearDown() override
    {
        MakeActList().Clear();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        SetConnectionLink(nullptr);
        SetTradeApiStatus(nullptr);
        Session().IsLoggedOn = false;
        Session().CurUserID = 0;
        Options().MO = false;
    }
    // The one frame sent since the last call.
    Bytes Sent()
    {
        EXPECT_EQ(host.Sent.size(), 1u);
        Bytes frame = host.Sent.empty() ? Bytes() : host.Sent.back();
        host.Sent.clear();
        return frame;
    }
    TCaptureHost host;
    TCaptureLibrary library;
};

} // namespace

TEST_F(LetterOut, PreLoginFramesAndTheLoginRequest)
{
    TRequest().ProcSessionKind();
    EXPECT_EQ(Sent(), (Bytes{0x02, 0x00, 0x01, 0x00}));
    Options().SSLSession = true;
    TRequest().ProcSessionKind();
    EXPECT_EQ(Sent(), (Bytes{0x02, 0x00, 0x01, 0x01}));

    TRequest().ProcRequestCertificate("ab");
    EXPECT_EQ(Sent(), (Bytes{0x04, 0x00, 0x07, 0x61, 0x62, 0x00}));

    Session().IsLoggedOn = false; // the login request is not conditioned on a logon
    TRequest().ProcLogin("ab");
    EXPECT_EQ(Sent(), (Bytes{0x08, 0x00, 0x01, 0x01, 0x07, 0x61, 0x62, 0x00, 0x01, 0x00}));
    EXPECT_EQ(Session().CurUserNick, "ab");
}

TEST_F(LetterOut, RequestsWithoutAnAction)
{
    struct Case {
        const char* name;
        std::function<void(TRequest&)> build;
        Bytes frame;
    } cases[] = {
        {"update", [](TRequest& l) { l.ProcUpdate(0x0A, 0x0102, 0x0304); },
         {0x11, 0x00, 0x01, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x00, 0x00,
          0x00, 0x04, 0x03, 0x00, 0x00}},
        {"session start", [](TRequest& l) { l.ProcSessionStart(); }, {0x02, 0x00, 0x01, 0x0E}},
        {"calendar", [](TRequest& l) { l.ProcUpdCalendar(); }, {0x02, 0x00, 0x01, 0x14}},
        {"disconnect user", [](TRequest& l) { l.ProcDisconnectUser(7); },
         {0x07, 0x00, 0x01, 0x15, 0x00, 0x07, 0x00, 0x00, 0x00}},
        {"super update", [](TRequest& l) { l.ProcSuperUpdate(); },
         {0x07, 0x00, 0x01, 0x16, 0x00, 0x00, 0x01, 0x00, 0x00}},
        {"chart feed", [](TRequest& l) { l.ProcGraf(true, 5); },
         {0x09, 0x00, 0x01, 0x1A, 0x01, 0x01, 0x00, 0x05, 0x00, 0x00, 0x00}},
        {"chart history", [](TRequest& l) { l.ProcGrafHist(5, 0x07E80102, 0x07E80C1F); },
         {0x11, 0x00, 0x01, 0x1B, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0xE8, 0x07,
          0x00, 0x1F, 0x0C, 0xE8, 0x07}},
        {"load speed", [](TRequest& l) { l.ProcLoadSpeed(1.5); },
         {0x0B, 0x00, 0x01, 0x1C, 0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}},
        {"round trip", [](TRequest& l) { l.ProcRoundTrip(0.25); },
         {0x0B, 0x00, 0x01, 0x1D, 0x03, 0, 0, 0, 0, 0, 0, 0xD0, 0x3F}},
        {"clear accounts", [](TRequest& l) { l.ProcClearAccounts(); }, {0x02, 0x00, 0x01, 0x1F}},
    };
    Session().LastUpdateNumber = 0x100;
    for (const Case& c : cases) {
        TRequest letter;
        c.build(letter);
        EXPECT_EQ(Sent(), c.frame) << c.name;
    }
    EXPECT_TRUE(Session().SuperUpdatePending);

    // The time request carries the process clock as a double.
    TRequest().ProcGetTime();
    Bytes time = Sent();
    ASSERT_EQ(time.size(), 13u);
    EXPECT_EQ(Bytes(time.begin(), time.begin() + 5), (Bytes{0x0B, 0x00, 0x01, 0x0F, 0x03}));

    // Without a logon none of them sends anything.
    Session().IsLoggedOn = false;
    for (const Case& c : cases) {
        TRequest letter;
        c.build(letter);
    }
    TRequest().ProcGetTime();
    EXPECT_TRUE(host.Sent.empty());
    Session().LastUpdateNumber = 0;
    Session().SuperUpdatePending = false;
}

// The signed deal report request: the selection as it stands, the busy
// cursor until the report arrives; more than 100 deals send nothing.
TEST_F(LetterOut, DealReportRequestWaitsForTheReport)
{
    TReportDeals& deals = ReportDeals();
    deals.MarketID = 0x01020304;
    deals.Count = 2;
    deals.Repo = true;
    deals.Deals[0] = {0x30, 7};
    deals.Deals[1] = {0x31, 0x0100};
    TRequest().ProcDealReport();
    EXPECT_EQ(Sent(), (Bytes{0x27, 0x00, 0x01, 0x17, 0x01, 0x05,
                             0x00, 0x04, 0x03, 0x02, 0x01, // market
                             0x00, 0x02, 0x00, 0x00, 0x00, // count
                             0x00, 0x01, 0x00, 0x00, 0x00, // repo
                             0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00,
                             0x00, 0x31, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00}));
    EXPECT_TRUE(TestDialogs().WaitCursor);

    // The report (a file image, the market, the row count) is not shown by
    // this program, but it ends the wait.
    using namespace tagged;
    Receive(C(23) + C(5) + T("deals.txt") + L(3) + Bytes{0x08, 'a', 'b', 'c'} + L(0x01020304) + L(2));
    EXPECT_FALSE(TestDialogs().WaitCursor);

    deals.Repo = false;
    deals.Count = 100;
    for (uint32_t i = 0; i < 100; ++i)
        deals.Deals[i] = {0x40, 1000 + i};
    TRequest().ProcDealReport();
    const Bytes full = Sent();
    ASSERT_EQ(full.size(), 2u + 19u + 100u * 10u);
    EXPECT_EQ(Bytes(full.begin() + 12, full.begin() + 21), (Bytes{0x64, 0, 0, 0, 0x00, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(full.end() - 10, full.end()), L(0x40) + L(1099));
    UserDialogs().RestoreCursor();

    deals.Count = 101;
    TRequest().ProcDealReport();
    EXPECT_TRUE(host.Sent.empty());
    EXPECT_FALSE(TestDialogs().WaitCursor);
}

TEST_F(LetterOut, SuperUpdatePendingEvenWhenTheFrameIsDropped)
{
    host.Connected = false;
    Session().SuperUpdatePending = false;
    TRequest().ProcSuperUpdate();
    EXPECT_TRUE(Session().SuperUpdatePending);
    EXPECT_TRUE(host.Sent.empty());
    Session().SuperUpdatePending = false;
}

TEST_F(LetterOut, ALetterIsSentOnce)
{
    TRequest letter;
    letter.ProcUpdCalendar();
    try {
        letter.ProcSessionKind();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "ReUse of Outgoing Letter");
    }
    host.Sent.clear();
}

TEST_F(LetterOut, ShutDownCarriesTheHeaderAndReSyncNamesTheFirstPendingAction)
{
    bool checked = false;
    QTimer::singleShot(0, [&] {
        // Own index 1 of user 0x11223344, FirstIndex 1, no GID.
        EXPECT_EQ(Sent(), (Bytes{0x0D, 0x00, 0x01, 0x11, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02,
                                 0x01, 0x00, 0x02, 0x01, 0x00}));
        Session().CurUserID = 0x55; // the re-synchronisation names the action's own user
        TRequest().ProcReSync();
        EXPECT_EQ(Sent(), (Bytes{0x0A, 0x00, 0x01, 0x0D, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02,
                                 0x01, 0x00}));
        // The session start empties the list, which closes the form.
        TRequest().ProcSessionStart();
        EXPECT_EQ(Sent(), (Bytes{0x02, 0x00, 0x01, 0x0E}));
        checked = true;
    });
    TRequest().ProcShutDown();
    EXPECT_TRUE(checked);
    EXPECT_EQ(TAction1::FirstIndex, 1);
    EXPECT_EQ(TAction1::LastIndex, 0);
    try {
        TRequest().ProcReSync();
        ADD_FAILURE() << "no exception";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message, "Wrong Index in TActList::Action() 0,0");
    }
}

namespace {

// Runs the check inside the please-wait form that the first queued action
// opens, then empties the list as the next login would, which closes it.
void WhileWaiting(std::function<void()> check)
{
    QTimer::singleShot(0, [check] {
        EXPECT_TRUE(TestDialogs().Waiting());
        check();
        MakeActList().Clear();
    });
}

} // namespace

TEST_F(LetterOut, ActionRequestsCarryTheHeaderTheGroupAndTheRecord)
{
    auto* group = new TItemGroup(0x30, 15, nullptr);
    auto* record = static_cast<TLetterTestRecord*>(TItemReg::NewItem(240, 0x0205, group));
    ASSERT_EQ(group->Add(record), 0);
    host.Sent.clear();

    // The dialog fills a copy of the record with code 7 and sends it.
    auto filledCopy = [&] {
        std::unique_ptr<TItem> changed = record->Copy();
        static_cast<TLetterTestRecord&>(*changed).Code = 7;
        return changed;
    };
    WhileWaiting([&] {
        // Create: header (operation 10, user, first 1, own 1, GID 0x30), the
        // object type 240, the one field sent in create requests; no mask.
        EXPECT_EQ(Sent(), (Bytes{0x17, 0x00, 0x01, 0x0A, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0x01,
                                 0x00, 0x02, 0x01, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x02, 0xF0,
                                 0x00, 0x01, 0x07}));
        // Change: header (own 2), the ID, the mask naming field 2, the value.
        record->Code = 1;
        TRequest().ProcChgAction(record, filledCopy().get(), false, 0, false, false);
        EXPECT_EQ(Sent(), (Bytes{0x1D, 0x00, 0x01, 0x0B, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0x01,
                                 0x00, 0x02, 0x02, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x05,
                                 0x02, 0x00, 0x00, 0x04, 0x00, 0x80, 0x20, 0x01, 0x07}));
        // Nothing changed: raised before sending, nothing queued.
        record->Code = 7;
        try {
            TRequest().ProcChgAction(record, filledCopy().get(), false, 0, false, false);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Empty mask in TLetter::ProcChgAction()");
        }
        EXPECT_TRUE(host.Sent.empty());
        // Delete: header (own 3), the ID.
        TRequest().ProcDelAction(record);
        EXPECT_EQ(Sent(), (Bytes{0x17, 0x00, 0x01, 0x06, 0x00, 0x44, 0x33, 0x22, 0x11, 0x02, 0x01,
                                 0x00, 0x02, 0x03, 0x00, 0x00, 0x30, 0x00, 0x00, 0x00, 0x00, 0x05,
                                 0x02, 0x00, 0x00}));
        EXPECT_EQ(MakeActList().Count(), 3);
    });
    record->Code = 7; // the dialog fills the record it sends
    TRequest().ProcCrtAction(record, false, false, 0);
    // The session start's Clear starts the numbering again.
    EXPECT_EQ(TAction1::FirstIndex, 1);
    EXPECT_EQ(TAction1::LastIndex, 0);
}

TEST_F(LetterOut, ARecordWithoutAGroupJoinsTheGroupItsNumberNames)
{
    new TItemGroup(0x30, 15, nullptr);
    TItem* proto = TItemReg::FindProto(240);
    proto->SetGID(0x30);
    host.Sent.clear();
    WhileWaiting([&] {
        Bytes frame = Sent();
        ASSERT_GE(frame.size(), 20u);
        EXPECT_EQ(Bytes(frame.begin() + 15, frame.begin() + 20), (Bytes{0x00, 0x30, 0x00, 0x00, 0x00}));
    });
    TRequest().ProcCrtAction(proto, false, false, 0);
    EXPECT_EQ(proto->Group(), TItemGroup::Find(0x30));
    proto->SetGroup(nullptr);
}

TEST_F(LetterOut, RefusedAtOnceWhileDisconnectedOrWithoutAGroup)
{
    Options().MO = true; // errors are shown to this library user
    ShownBoxes boxes;
    // A record whose group number names no group is never sent with GID 0.
    TItem* proto = TItemReg::FindProto(240);
    proto->SetGID(77);
    TRequest().ProcCrtAction(proto, true, false, 9);
    EXPECT_TRUE(host.Sent.empty());
    EXPECT_EQ(MakeActList().Count(), 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Caption, "The order is not admitted!");
    EXPECT_EQ(boxes.boxes[0].Text.rfind("Internal fault: the record's group 77 does not exist", 0), 0u);
    EXPECT_EQ(library.Calls, (std::vector<std::string>{"putOrderStatus 9 1001"}));
    proto->SetGroup(nullptr);

    // While the connection is down the request is not registered: nothing
    // would ever answer it.
    auto* group = new TItemGroup(0x30, 15, nullptr);
    TItem* record = TItemReg::NewItem(240, 5, group);
    ASSERT_EQ(group->Add(record), 0);
    host.Connected = false;
    library.Calls.clear();
    TRequest().ProcCrtAction(record, true, false, 12);
    TRequest().ProcShutDown();
    EXPECT_EQ(MakeActList().Count(), 0);
    EXPECT_EQ(TAction1::LastIndex, 0);
    EXPECT_FALSE(TestDialogs().Waiting());
    ASSERT_EQ(boxes.boxes.size(), 3u);
    EXPECT_EQ(boxes.boxes[1].Text, "No connection to the trading server: the request was not sent.");
    EXPECT_EQ(boxes.boxes[2].Caption, "Error while shutdown server");
    EXPECT_EQ(library.Calls, (std::vector<std::string>{"putOrderStatus 12 1720"}));
}

}  // namespace
}  // namespace letter_out_test
