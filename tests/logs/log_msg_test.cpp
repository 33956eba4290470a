/*
 * Checks the user action messages in their two forms: the sentence for the daily log and the coded
 * text for the events file. A message is filled by Set or read from coded text by Parse, and both
 * ways must give the same sentence and code. Write sends the sentence to the system log and the
 * coded text to the event sink, which a test object catches. The tables pin the field order of
 * each kind, since stored records are read by position alone.
 */
#include "core/logs/log_msg.h"

#include "support/syslog_capture.h"
#include "core/model/session_values.h"

#include <gtest/gtest.h>

namespace log_msg_test {
namespace {

namespace {

// Puts itself in as the event sink and sets the session's user name, which the messages carry.
// Both are global, so the destructor takes them back; otherwise the sink pointer would outlive the
// object and later tests would see the name. Create it before the messages.
struct Sinks : SysLogCapture, TEventSink {
    Sinks()
    {
        SetEventSink(this);
        Session().CurUserNick = "trader1";
    }
    ~Sinks() override
    {
        SetEventSink(nullptr);
        Session().CurUserNick.clear();
    }
    void AddEvent(const std::string& coded) override { events.push_back(coded); }
    std::vector<std::string> events;
};

// The text must not be empty: substr(1) on an empty view throws std::out_of_range.
std::unique_ptr<TLogMsg> parse(const std::string& coded)
{
    // The stored coded text starts with ":" before the type code.
    return TLogMsg::Parse(std::string_view(coded).substr(1));
}

} // namespace

TEST(LogMsg, ExamplesShowCodeAndReadBack)
{
    Sinks sinks;
    TCrtLimOrdLogMsg lim;
    // The first value is the side: 0 shows as buy and 1 as sell.
    lim.Set(0, "ABC", "ACC1", "100", "25.5");
    TDclnDirOrdLogMsg dcln;
    // A declined order has no account, so the instrument is followed directly by the quantity,
    // here and in the coded text.
    dcln.Set("57", 1, "ABC", "10", "99", "FIRMB", "dealer2");
    TRmvRepOrdLogMsg rmv;
    // The close date is coded as six digits, day, month and two-digit year, 051112, and shown with
    // the full year as 05/11/2012.
    rmv.Set("1234", 1, "ABC", "ACC1", "100", "98.5", "FIRMB", "dealer2", TDate1(5, 11, 2012), "99.1");
    TErrLogMsg err;
    err.Set(1401, "Not enough money");

    const struct {
        TLogMsg* msg;
        const char* text;
        const char* coded;
    } cases[] = {
        {&lim, "User trader1 creates LimOrder (buy ABC, 'ACC1', 100, 25.5)",
         ":2:trader1:0:ABC:ACC1:100:25.5"},
        {&dcln, "User trader1 declines DirOrder (sn: 57 - sell ABC, 10, 99 with FIRMB, dealer2)",
         ":7:trader1:57:1:ABC:10:99:FIRMB:dealer2"},
        {&rmv,
         "User trader1 removes RepoOrder (sn: 1234 - sell ABC, 'ACC1', 100, 98.5 with FIRMB, "
         "dealer2 till 05/11/2012, 99.1)",
         ":9:trader1:1234:1:ABC:ACC1:100:98.5:FIRMB:dealer2:051112:99.1"},
        {&err, "User trader1 receives error msg # 1401 (Not enough money)",
         ":20:trader1:1401:Not enough money"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coded);
        EXPECT_EQ(c.msg->Text(), c.text);
        // Code() starts with a colon and leaves out the type, so the type code goes in front to
        // make the stored text.
        EXPECT_EQ(":" + std::to_string(c.msg->TypeCode()) + c.msg->Code(), c.coded);
        const std::unique_ptr<TLogMsg> back = parse(c.coded);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->TypeCode(), c.msg->TypeCode());
        EXPECT_EQ(back->Text(), c.text);
        EXPECT_EQ(back->Code(), c.msg->Code());
    }
}

// Every kind reads the tokens of its own fields, in field-code order, and
// shows them with its action text.
TEST(LogMsg, EveryKindCarriesItsFields)
{
    // The rows stand in type code order from 1 to 21, because the loop counts the expected code
    // along with them. A new kind belongs at the end. The dates also fix the two-digit year: 79
    // reads as 2079 and 80 as 1980. In the last row the text is the final field, so its own colons
    // stay in it.
    const struct {
        const char* coded;
        const char* text;
    } cases[] = {
        {":1:u:1:I:A:Q", "User u creates TrdOrder (sell I, 'A', Q)"},
        {":2:u:0:I:A:Q:P", "User u creates LimOrder (buy I, 'A', Q, P)"},
        {":3:u:S:0:I:A:Q:P", "User u removes LimOrder (sn: S - buy I, 'A', Q, P)"},
        {":4:u:0:I:A:Q:P:F", "User u creates DirOrder (buy I, 'A', Q, P with F)"},
        {":5:u:S:0:I:A:Q:P:F:O", "User u removes DirOrder (sn: S - buy I, 'A', Q, P with F, O)"},
        {":6:u:S:0:I:A:Q:P:F:O", "User u accepts DirOrder (sn: S - buy I, 'A', Q, P with F, O)"},
        {":7:u:S:0:I:Q:P:F:O", "User u declines DirOrder (sn: S - buy I, Q, P with F, O)"},
        {":8:u:0:I:A:Q:P:F:010299:C",
         "User u creates RepoOrder (buy I, 'A', Q, P with F till 01/02/1999, C)"},
        {":9:u:S:0:I:A:Q:P:F:O:010203:C",
         "User u removes RepoOrder (sn: S - buy I, 'A', Q, P with F, O till 01/02/2003, C)"},
        {":10:u:S:0:I:A:Q:P:F:O:010203:C",
         "User u accepts RepOrder (sn: S - buy I, 'A', Q, P with F, O till 01/02/2003, C)"},
        {":11:u:S:0:I:Q:P:F:O:010203:C",
         "User u declines RepOrder (sn: S - buy I, Q, P with F, O till 01/02/2003, C)"},
        {":12:u:S:0:I:A:Q:P", "User u confirms TrdDeal (sn: S - buy I, 'A', Q, P)"},
        {":13:u:S:0:I:A:Q:P", "User u rejects TrdDeal (sn: S - buy I, 'A', Q, P)"},
        {":14:u:S:0:I:A:Q:P:F:O", "User u confirms DirDeal (sn: S - buy I, 'A', Q, P with F, O)"},
        {":15:u:S:0:I:A:Q:P:F:O", "User u rejects DirDeal (sn: S - buy I, 'A', Q, P with F, O)"},
        {":16:u:S:0:I:A:Q:P:F:O:311279:C",
         "User u confirms RepoDeal (sn: S - buy I, 'A', Q, P with F, O till 31/12/2079, C)"},
        {":17:u:S:0:I:A:Q:P:F:O:311279:C",
         "User u rejects RepoDeal (sn: S - buy I, 'A', Q, P with F, O till 31/12/2079, C)"},
        {":18:u:0:I:A:Q:P:F:150680:C",
         "User u executes RepoTrust (buy I, 'A', Q, P with F till 15/06/1980, C)"},
        {":19:u:0:I:A:Q:P:F:150680:C",
         "User u denies RepoTrust (buy I, 'A', Q, P with F till 15/06/1980, C)"},
        {":20:u:7:T", "User u receives error msg # 7 (T)"},
        {":21:u:session opens at 10:00:00", "User u receives system msg (session opens at 10:00:00)"},
    };
    int kind = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coded);
        const std::unique_ptr<TLogMsg> msg = parse(c.coded);
        ASSERT_TRUE(msg);
        // The count goes up here, before the lines below use it, so this check must stay first.
        EXPECT_EQ(msg->TypeCode(), ++kind);
        EXPECT_EQ(TLogMsg::Create(kind)->TypeCode(), kind);
        EXPECT_EQ(msg->Text(), c.text);
        EXPECT_EQ(":" + std::to_string(kind) + msg->Code(), c.coded);
    }
}

TEST(LogMsg, OddLinesReadBackWithoutReadingPastTheirEnd)
{
    // The type is read from its leading digits, so "3x" counts as 3 while "x" gives no record, as
    // do 0 and 22, just outside the known range. A side other than 0, such as -3 or 2, reads as
    // sell, and a missing one as buy. In the date 451399 the day 45 and month 13 are dropped and
    // the year 1999 stays.
    const struct {
        const char* coded;
        const char* text; // nullptr: no record
    } cases[] = {
        {":0:u:0:I:A:Q", nullptr},
        {":22:u:0:I:A:Q", nullptr},
        {":x:u", nullptr},
        {"", nullptr},
        // A colon inside a value splits it: the later fields shift by one.
        {":2:u:0:A:B:ACC1:100:25.5", "User u creates LimOrder (buy A, 'B', ACC1, 100)"},
        // Missing fields at the end read back empty.
        {":9:u:S", "User u removes RepoOrder (sn: S - buy , '', ,  with ,  till 00/00/0000, )"},
        // An empty close date codes as six zeros, which read back as the year 2000.
        {":11:u:S:1:I:Q:P:F:O:000000:C",
         "User u declines RepOrder (sn: S - sell I, Q, P with F, O till 00/00/2000, C)"},
        // A date of another length stays empty; only valid parts are applied.
        {":18:u:-3:I:A:Q:P:F:1234567:C",
         "User u executes RepoTrust (sell I, 'A', Q, P with F till 00/00/0000, C)"},
        {":18:u:2:I:A:Q:P:F:451399:C",
         "User u executes RepoTrust (sell I, 'A', Q, P with F till 00/00/1999, C)"},
        {":3x:u:S:0:I", "User u removes LimOrder (sn: S - buy I, '', , )"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.coded);
        const std::string owned = c.coded;
        // The empty case gets an empty view directly, since substr(1) would throw on it before
        // Parse was reached.
        const std::unique_ptr<TLogMsg> msg =
            TLogMsg::Parse(owned.empty() ? std::string_view() : std::string_view(owned).substr(1));
        if (!c.text) {
            EXPECT_FALSE(msg);
            continue;
        }
        ASSERT_TRUE(msg);
        EXPECT_EQ(msg->Text(), c.text);
    }
}

TEST(LogMsg, WriteLogsTheLineAndHandsTheCodedTextOn)
{
    Sinks sinks;
    TCnfTrdDealLogMsg deal;
    deal.Set("88", 0, "ABC", "ACC1", "5", "101.25");
    deal.Write();
    TErrLogMsg err;
    err.Set(1401, "Not enough money");
    err.Write();
    TDclnRepOrdLogMsg decline;
    // An empty date is coded as 000000 but shown as 00/00/0000, since the sentence is made from
    // the message itself and not from its code.
    decline.Set("5", 0, "ABC", "10", "99", "FIRMB", "dealer2", TDate1(), "99.1");
    decline.Write();
    TSysLogMsg sys;
    // A text this long shows that neither output cuts a message to a fixed size.
    const std::string longText(5000, 'x');
    sys.Set(longText);
    sys.Write();

    // Four messages give three log lines: the error message goes to the event sink alone. The log
    // lines carry the mark "(!) " in front of the sentence.
    EXPECT_EQ(sinks.lines, (std::vector<std::string>{
                               "(!) User trader1 confirms TrdDeal (sn: 88 - buy ABC, 'ACC1', 5, 101.25)",
                               "(!) User trader1 declines RepOrder (sn: 5 - buy ABC, 10, 99 with FIRMB, "
                               "dealer2 till 00/00/0000, 99.1)",
                               "(!) User trader1 receives system msg (" + longText + ")"}));
    EXPECT_EQ(sinks.events, (std::vector<std::string>{":12:trader1:88:0:ABC:ACC1:5:101.25",
                                                      ":20:trader1:1401:Not enough money",
                                                      ":11:trader1:5:0:ABC:10:99:FIRMB:dealer2:000000:99.1",
                                                      ":21:trader1:" + longText}));
}

}  // namespace
}  // namespace log_msg_test
