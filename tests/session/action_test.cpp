#include "session/action.h"
#include "session/request.h"

#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "core/texts/texts.h"
#include "session/letter_host.h"
#include "settings/vars.h"
#include "support/test_dialogs.h"
#include "session_test_util.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace action_test {
namespace {

namespace {

// Errors are shown to users who may not use the trading API library, and to
// those who do with the option "MO" on.
struct ShownErrors {
    ShownErrors() { Options().MO = true; }
    ~ShownErrors() { Options().MO = false; }
};

// Closes the please-wait form if a test forgot to, so that nothing hangs.
struct WaitGuard {
    WaitGuard()
    {
        QObject::connect(&timer, &QTimer::timeout, [] {
            ADD_FAILURE() << "the please-wait form stayed open";
            TestDialogs().CloseWait();
        });
        timer.setSingleShot(true);
        timer.start(5000);
    }
    QTimer timer;
};

} // namespace

TEST(TActList, OneCompletionPerAnswerLetterInOrderAndTheLastClosesTheForm)
{
    LogCapture log;
    TActList& list = MakeActList();
    list.Clear();
    WaitGuard guard;
    bool ranInsideTheForm = false;
    QTimer::singleShot(0, [&] {
        // The first request's form is open: the next requests only queue.
        ranInsideTheForm = TestDialogs().Waiting();
        list.Add(new TAction1(6));
        list.Add(new TAction1(6));
        EXPECT_EQ(list.Count(), 3);
        EXPECT_EQ(TAction1::LastIndex, 3);

        // One answer letter answering all three completes only the first.
        for (uint16_t i = 1; i <= 3; ++i)
            list.Answer(i, 0);
        list.ProcessFirst();
        EXPECT_EQ(list.Count(), 2);
        EXPECT_EQ(TAction1::FirstIndex, 2);
        EXPECT_TRUE(TestDialogs().Waiting());
        // The next letters, even ones without pairs, complete the rest.
        list.ProcessFirst();
        EXPECT_EQ(list.Action(0)->OwnIndex(), 3);
        list.ProcessFirst();
    });
    list.Add(new TAction1(6)); // returns once the form is closed
    EXPECT_TRUE(ranInsideTheForm);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(TestDialogs().Waiting());
    EXPECT_EQ(TAction1::FirstIndex, 4);
    EXPECT_TRUE(log.Has("Action 1 sent"));
    EXPECT_TRUE(log.Has("Action 3 has returned with error code 0"));
}

TEST(TActList, AnswerIndexesBelowTheFirstAreLoggedGoneOnesIgnoredAndBeyondTheLastRaise)
{
    LogCapture log;
    TActList& list = MakeActList();
    list.Clear();
    WaitGuard guard;
    TAction1::FirstIndex = 7; // actions 1 to 6 were completed earlier
    TAction1::LastIndex = 6;
    QTimer::singleShot(0, [&] {
        list.Add(new TAction1(6)); // 8
        list.Answer(5, 0);
        EXPECT_TRUE(log.Has("Action Index (5) < TAction1::FirstIndex (7)"));
        EXPECT_EQ(list.Action(0)->GetCode(), TAction1::NoCode);
        list.Answer(8, 1407);
        EXPECT_EQ(list.Action(1)->GetCode(), 1407);
        try {
            list.Answer(9, 0);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Wrong Action Index (9) in TActList::Answer()");
        }
        try {
            list.Action(2);
            ADD_FAILURE() << "no exception";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, "Wrong Index in TActList::Action() 2,2");
        }
        list.Clear(); // as the next login does; it closes the form
    });
    list.Add(new TAction1(6)); // 7
    EXPECT_EQ(TAction1::FirstIndex, 1);
    EXPECT_EQ(TAction1::LastIndex, 0);
}

TEST(TActList, IndexesWrapPast65535To1WithActionsPendingOnBothSides)
{
    LogCapture log;
    ShownBoxes boxes; // the refusal of 2, asked for in the workstation, is shown
    TActList& list = MakeActList();
    list.Clear();
    WaitGuard guard;
    TAction1::FirstIndex = 65534; // every action up to 65533 was completed
    TAction1::LastIndex = 65533;
    std::vector<uint16_t> own;
    QTimer::singleShot(0, [&] {
        for (int i = 0; i < 3; ++i)
            list.Add(new TAction1(6)); // 65535, 1, 2
        for (int i = 0; i < list.Count(); ++i)
            own.push_back(list.Action(i)->OwnIndex());
        EXPECT_EQ(TAction1::LastIndex, 2);
        EXPECT_TRUE(TAction1::Pending());
        // Answers on both sides of the wrap reach their actions.
        list.Answer(2, 1407);
        list.Answer(65534, 0);
        list.Answer(1, 0);
        EXPECT_EQ(list.Action(3)->GetCode(), 1407);
        EXPECT_EQ(list.Action(2)->GetCode(), 0);
        // An index behind the oldest is an old answer; one past the newest is wrong.
        list.Answer(65533, 0);
        EXPECT_TRUE(log.Has("Action Index (65533) < TAction1::FirstIndex (65534)"));
        EXPECT_THROW(list.Answer(3, 0), Exception);
        list.ProcessFirst(); // 65534
        EXPECT_EQ(TAction1::FirstIndex, 65535);
        list.Answer(65535, 0);
        list.ProcessFirst(); // 65535
        EXPECT_EQ(TAction1::FirstIndex, 1);
        list.Answer(65535, 0);
        EXPECT_TRUE(log.Has("Action Index (65535) < TAction1::FirstIndex (1)"));
        list.ProcessFirst(); // 1
        list.ProcessFirst(); // 2
        EXPECT_EQ(TAction1::FirstIndex, 3);
        EXPECT_FALSE(TAction1::Pending());
    });
    list.Add(new TAction1(6)); // 65534; returns once the form is closed
    EXPECT_EQ(own, (std::vector<uint16_t>{65534, 65535, 1, 2}));
    EXPECT_EQ(list.Count(), 0);
    ASSERT_TRUE(RunHandedOver());
    EXPECT_EQ(boxes.boxes.size(), 1u);
    list.Clear();
}

TEST(TAction1, ResultCodeTextsTitlesAndTheDevelopersNote)
{
    TextSettings().LanguageRus = 0;
    struct Case {
        int16_t code;
        std::string text;
    } cases[] = {
        {1000, Str(773)},
        {1006, Str(766)},
        {1304, Str(865)},
        {1402, "Wrong order volume (check lot)."},
        {1407, "Unregistered error # 1407"},
        {1704, "Unregistered error # 1704"},
        {1709, Str(763)},
        {2501, "Repo order is different from the pair"},
        {7011, Str(864)},
        {8000, Str(859)},
        {-5, "Unregistered error # -5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TAction1::ErrText(c.code), c.text) << c.code;

    EXPECT_EQ(TAction1::ErrMsg(10), "The order is not admitted!");
    EXPECT_EQ(TAction1::ErrMsg(18), "Server disconnected from you");
    EXPECT_THROW(TAction1::ErrMsg(13), Exception);

    // Without a current instrument the deviation is not known.
    EXPECT_NE(TAction1::ErrText(1405).find("by ? or more percent"), std::string::npos);

    LogCapture log;
    ShownBoxes boxes;
    TAction1::ErrorReport(6, 8001, false);
    TAction1::ErrorReport(11, 1407, false);
    EXPECT_TRUE(boxes.boxes.empty()) << "shown once the letter is handled";
    ASSERT_TRUE(RunHandedOver());
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[0].Caption, "Error while deleting object");
    EXPECT_EQ(boxes.boxes[0].Text,
              "Unregistered error # 8001\nNote the kind of error and inform the developers.");
    EXPECT_EQ(boxes.boxes[1].Caption, "Error while changing object");
    EXPECT_EQ(boxes.boxes[1].Text, "Unregistered error # 1407");
    EXPECT_TRUE(log.Has("- Unregistered error # 1407"));
}

TEST(TAction1, DeviationTextsTakeTheCurrentInstrumentsPercent)
{
    struct View : TSessionObserver {
        std::optional<TDeviation> CurrentInstrumentDeviation() override { return TDeviation{2.5, 7}; }
    } view;
    TSessionObserving observing(&view);
    TextSettings().LanguageRus = 0;
    EXPECT_NE(TAction1::ErrText(1405).find("by 2.5 or more percent"), std::string::npos);
    EXPECT_NE(TAction1::ErrText(1406).find("by 7 or more percent"), std::string::npos);
}

// ---- answer letters ------------------------------------------------------------------


namespace {

Bytes AnswerLetter(const std::vector<std::pair<uint16_t, uint16_t>>& pairs)
{
    Bytes b{0x01, 0x0D, 0x00, 0, 0, 0, 0};
    for (auto [index, code] : pairs)
        b.insert(b.end(), {0x02, uint8_t(index), uint8_t(index >> 8), 0x02, uint8_t(code),
                           uint8_t(code >> 8)});
    b.insert(b.end(), {0x02, 0x00, 0x00});
    return b;
}

class Answers : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetConnectionLink(&host);
        SetTradeApiStatus(&library);
        Session().IsLoggedOn = true;
        TextSettings().LanguageRus = 0;
        MakeActList().Clear();
        RegisterLetterTestRecord();
        TLetterTestRecord::Reentered = 0;
        group = new TItemGroup(0x30, 15, nullptr);
        record = static_cast<TLetterTestRecord*>(TItemReg::NewItem(240, 5, group));
        EXPECT_EQ(group->Add(record), 0);
        host.Sent.clear();
    }
    void TearDown() override
    {
        MakeActList().Clear();
        while (!TItemGroup::Groups().empty())
            delete TItemGroup::Groups().back();
        SetConnectionLink(nullptr);
        SetTradeApiStatus(nullptr);
        Session().IsLoggedOn = false;
        Options().MO = false;
    }
    // Sends one create request of the record and answers it with the code,
    // in one letter and from inside the please-wait form.
    void CreateAnsweredWith(uint16_t code, bool order = true, int32_t key = 0)
    {
        WaitGuard guard;
        const uint16_t index = TAction1::LastIndex + 1;
        QTimer::singleShot(0, [=] { Receive(AnswerLetter({{index, code}})); });
        TRequest().ProcCrtAction(record, order, false, key);
        EXPECT_EQ(MakeActList().Count(), 0);
        EXPECT_TRUE(RunHandedOver());
    }
    TCaptureHost host;
    TCaptureLibrary library;
    TItemGroup* group = nullptr;
    TLetterTestRecord* record = nullptr;
};

} // namespace

TEST_F(Answers, ThreeRequestsAnsweredInOneLetterCompleteOnePerAnswerLetter)
{
    WaitGuard guard;
    std::vector<int> countAfterEachLetter;
    QTimer::singleShot(0, [&] {
        TRequest().ProcDelAction(record);
        TRequest().ProcShutDown();
        Receive(AnswerLetter({{1, 0}, {2, 0}, {3, 0}}));
        countAfterEachLetter.push_back(MakeActList().Count());
        Receive(AnswerLetter({}));
        countAfterEachLetter.push_back(MakeActList().Count());
        ShownBoxes boxes; // the shut-down's "Server shuts down" notice
        Receive(AnswerLetter({}));
        countAfterEachLetter.push_back(MakeActList().Count());
        EXPECT_TRUE(RunHandedOver());
        EXPECT_EQ(boxes.boxes.size(), 1u);
    });
    {
        std::unique_ptr<TItem> changed = record->Copy();
        static_cast<TLetterTestRecord&>(*changed).Code = 1; // differs from the record's Code
        TRequest().ProcChgAction(record, changed.get(), false, 0, false, false);
    }
    EXPECT_EQ(countAfterEachLetter, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(TAction1::FirstIndex, 4);
    // Each completed action on a record refreshes the screen.
    EXPECT_EQ(std::count(host.Calls.begin(), host.Calls.end(), "CommandAnswered"), 2);
}

TEST_F(Answers, RefusalsAreReportedAndRefusedOrdersReenterTheirDialog)
{
    Options().MO = true;
    ShownBoxes boxes;
    CreateAnsweredWith(1402);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Caption, "The order is not admitted!");
    EXPECT_EQ(boxes.boxes[0].Text, "Wrong order volume (check lot).");
    EXPECT_EQ(TLetterTestRecord::Reentered, 1);
    // An order of an instrument leaves a user-action record.
    EXPECT_NE(std::find(host.Calls.begin(), host.Calls.end(),
                        "Event :20:" + Session().CurUserNick + ":1402:Wrong order volume (check lot)."),
              host.Calls.end());

    CreateAnsweredWith(1550); // reported, but the dialog is not reopened
    ASSERT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(boxes.boxes[1].Text, "Cash limit has been overdrew.");
    EXPECT_EQ(TLetterTestRecord::Reentered, 1);

    LogCapture log;
    CreateAnsweredWith(2501); // logged, never shown
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_TRUE(log.Has("Action 3 has returned with error code 2501"));
}

TEST_F(Answers, LibraryUsersGetTheStatusOfOutsideRequestsInsteadOfABox)
{
    ShownBoxes boxes; // MO off and no user record found: a library user
    CreateAnsweredWith(1402, true, 31);
    EXPECT_TRUE(boxes.boxes.empty());
    EXPECT_EQ(TLetterTestRecord::Reentered, 0);
    EXPECT_EQ(library.Calls, (std::vector<std::string>{"putOrderStatus 31 1402"}));

    // What the same user asked for in the workstation is reported and
    // reopened all the same.
    CreateAnsweredWith(1402, true, 0);
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_EQ(boxes.boxes[0].Text, "Wrong order volume (check lot).");
    EXPECT_EQ(TLetterTestRecord::Reentered, 1);
    CreateAnsweredWith(1402, false, 0);
    EXPECT_EQ(boxes.boxes.size(), 2u);
    EXPECT_EQ(TLetterTestRecord::Reentered, 2);
}

TEST_F(Answers, AnAnswerForAnActionThatIsNotTheOldestBreaksTheSession)
{
    WaitGuard guard;
    std::string raised;
    QTimer::singleShot(0, [&] {
        TAction1::FirstIndex = 0; // the counters no longer match the list
        try {
            Receive(AnswerLetter({{1, 0}}));
        } catch (const Exception& e) {
            raised = e.Message;
        }
        EXPECT_EQ(MakeActList().Count(), 1); // kept until the next login
        MakeActList().Clear();
    });
    TRequest().ProcDelAction(record);
    EXPECT_EQ(raised, "Non-first Action in TAction1::Answer() 0, 1");
    EXPECT_EQ(host.Calls, (std::vector<std::string>{"CloseSocket"}));
}

}  // namespace
}  // namespace action_test
