// When the workstation connects again by itself, and what it tells the user
// of a refused server.
#include "session/reconnect_schedule.h"
#include "session/ssl_refusal.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

TEST(ReconnectSchedule, WaitsFiveSecondsThenDoublesToFiveMinutesAndStartsAgainAfterALogon)
{
    TReconnectSchedule schedule;
    int64_t now = 1000;
    std::vector<int64_t> pauses;
    for (int failure = 0; failure < 9; ++failure) {
        schedule.Failed(now);
        // The repeat comes 1 ms later and must neither count as another failure nor move the due
        // time. Counted, it would make the first pause 10000; restarted from now + 1, it would
        // make the pause 5001, which the 100 ms steps below would measure as 5100.
        schedule.Failed(now + 1);  // the same failure told again
        const int64_t failedAt = now;
        while (!schedule.Take(now))
            now += 100;
        pauses.push_back(now - failedAt);
        EXPECT_FALSE(schedule.Take(now));  // taken once
    }
    // Doubling 160000 would give 320000, so the seventh pause is cut to 300000 and the later ones
    // stay there.
    EXPECT_EQ(pauses, (std::vector<int64_t>{5000, 10000, 20000, 40000, 80000, 160000, 300000, 300000, 300000}));

    // Without the reset this failure would wait 300000 again. The two calls below pin the due time
    // to the millisecond: 4999 is too early, 5000 is enough.
    schedule.Reset();
    schedule.Failed(now);
    EXPECT_FALSE(schedule.Take(now + 4999));
    EXPECT_TRUE(schedule.Take(now + 5000));
}

TEST(SslRefusalStreak, TellsARefusalOnceUntilItsReasonChangesOrALogonEndsTheRun)
{
    TSslRefusalStreak streak;
    EXPECT_TRUE(streak.Tell(TSslRefusal::Expired));
    EXPECT_FALSE(streak.Tell(TSslRefusal::Expired));
    EXPECT_TRUE(streak.Tell(TSslRefusal::TimedOut));
    EXPECT_FALSE(streak.Tell(TSslRefusal::TimedOut));
    streak.Reset();
    // The reason is the one told last, so only the reset can make it new again.
    EXPECT_TRUE(streak.Tell(TSslRefusal::TimedOut));
}

TEST(SslRefusalText, NamesTheServerAndEachReasonApartInBothLanguages)
{
    for (bool russian : {false, true}) {
        std::set<std::string> texts;
        for (TSslRefusal reason : {TSslRefusal::UnknownCa, TSslRefusal::Expired, TSslRefusal::WrongHost,
                                   TSslRefusal::OldProtocol, TSslRefusal::TimedOut, TSslRefusal::Failed,
                                   TSslRefusal::WeakKey}) {
            const std::string text = SslRefusalText(reason, "10.1.2.3", russian);
            EXPECT_NE(text.find("10.1.2.3"), std::string::npos) << text;
            texts.insert(text);
        }
        // Two reasons sharing a text would leave fewer than seven entries in the set.
        EXPECT_EQ(texts.size(), 7u) << russian;
    }
    // The set is rebuilt for each language, so the loop would not notice an untranslated text.
    EXPECT_NE(SslRefusalText(TSslRefusal::Expired, "h", true), SslRefusalText(TSslRefusal::Expired, "h", false));
}
