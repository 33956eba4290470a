#include "session/session_observer.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace session_observer_test {
namespace {

namespace {

struct TView : TSessionObserver {
    explicit TView(std::vector<std::string>& log, std::string name) : Log(log), Name(std::move(name)) {}
    void ServerTime(int32_t date, int32_t time) override
    {
        Log.push_back(Name + " " + std::to_string(date) + " " + std::to_string(time));
        if (OnTime)
            OnTime();
    }
    std::optional<std::string> LoginPassword() override { return Password; }
    std::vector<std::string>& Log;
    std::string Name;
    std::optional<std::string> Password;
    std::function<void()> OnTime;
};

} // namespace

// Every registered view is told, in registration order; a view that leaves
// while the others are told (a window closed by an event) is not told after.
TEST(SessionObservers, ViewsAreToldInOrderAndALeavingViewIsNotTold)
{
    std::vector<std::string> log;
    TView first(log, "first");
    auto second = std::make_unique<TView>(log, "second");
    auto third = std::make_unique<TView>(log, "third");
    TSessionObserving a(&first);
    auto b = std::make_unique<TSessionObserving>(second.get());
    TSessionObserving c(third.get());
    first.OnTime = [&] {
        b.reset();
        second.reset();
    };
    SessionObservers().Notify(&TSessionObserver::ServerTime, 1, 2);
    EXPECT_EQ(log, (std::vector<std::string>{"first 1 2", "third 1 2"}));
}

// The password comes from the first view that knows it; with none the
// session has no answer.
TEST(SessionObservers, TheFirstViewThatKnowsAnswers)
{
    std::vector<std::string> log;
    EXPECT_FALSE(SessionObservers().Ask(&TSessionObserver::LoginPassword));
    TView silent(log, "silent"), knowing(log, "knowing"), late(log, "late");
    knowing.Password = "pw";
    late.Password = "other";
    TSessionObserving a(&silent), b(&knowing), c(&late);
    EXPECT_EQ(SessionObservers().Ask(&TSessionObserver::LoginPassword), "pw");
}

}  // namespace
}  // namespace session_observer_test
