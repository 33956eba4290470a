#include "group_test_support.h"

#include <functional>
#include <memory>
#include <string>

namespace group_observer_test {
namespace {

namespace {

using Heard = std::vector<std::string>;

// A view that writes what it hears into a shared log, then runs its hook.
class TView final : public TGroupObserver {
public:
    TView(std::string name, Heard& heard, TItemGroup* group, uint8_t wndType)
        : FName(std::move(name)), FHeard(heard)
    {
        Observe(group, wndType);
    }
    void RecordAdded(TItem& item) override { hear("add", item.ID()); }
    void RecordChanged(TItem& item) override { hear("change", item.ID()); }
    void RecordRemoving(TItem& item) override { hear("remove", item.ID()); }
    void GroupGone(TItemGroup& group) override { hear("gone", group.GID()); }
    void ListChanged() override { hear("list", 0); }
    void TypeGroupRenewed() override { hear("renewed", 0); }
    bool ShowsGroup(uint32_t gid) const override { return gid != Hidden; }

    uint32_t Hidden = 0;
    std::function<void()> OnHear;

private:
    void hear(const char* what, uint32_t id)
    {
        FHeard.push_back(FName + " " + what + " " + std::to_string(id));
        if (auto hook = std::exchange(OnHear, nullptr))
            hook();
    }
    std::string FName;
    Heard& FHeard;
};

} // namespace

TEST_F(GroupTest, ViewsHearTheirGroupOrEveryGroupOfTheirTypeInTheOrderTheyBeganToObserve)
{
    auto* users = new TItemGroup(500, 9, nullptr);
    auto* others = new TItemGroup(501, 9, nullptr);
    auto* deals = new TItemGroup(502, 14, nullptr);
    Heard heard;
    TView ofUsers("users", heard, users, 9);
    TView all("all", heard, nullptr, 9);
    TView ofDeals("deals", heard, deals, 14);
    all.Hidden = 501; // a filtered list with no record of that group

    AddRecord(users, 1);
    AddRecord(others, 2);
    AddRecord(deals, 3);
    TItemGroup::RecordChanged(users->Item(0));
    EXPECT_EQ(heard, (Heard{"users add 1", "all add 1", "deals add 3", "users change 1", "all change 1"}));

    heard.clear();
    users->Remove(1, true);
    EXPECT_EQ(heard, (Heard{"users remove 1", "all remove 1", "users list 0", "all list 0"}));

    // The list lets the group's records go first and tells its views; a
    // view over all groups no longer shows the group when it goes.
    heard.clear();
    all.Hidden = 500;
    delete users;
    EXPECT_EQ(heard, (Heard{"users list 0", "all list 0", "users gone 500"}));
}

TEST_F(GroupTest, AViewThatStopsObservingWhileANoticeIsOnItsWayHearsNoMore)
{
    auto* users = new TItemGroup(500, 9, nullptr);
    Heard heard;
    auto first = std::make_unique<TView>("first", heard, users, 9);
    auto destroyed = std::make_unique<TView>("destroyed", heard, users, 9);
    auto closed = std::make_unique<TView>("closed", heard, nullptr, 9);
    std::unique_ptr<TView> late;
    first->OnHear = [&] {
        destroyed.reset();
        closed->StopObserving();
        late = std::make_unique<TView>("late", heard, users, 9);
    };

    AddRecord(users, 1);
    EXPECT_EQ(heard, Heard{"first add 1"});
    heard.clear();
    AddRecord(users, 2);
    EXPECT_EQ(heard, (Heard{"first add 2", "late add 2"}));
}

TEST_F(GroupTest, AGroupDestroyedLetsItsViewsGo)
{
    Heard heard;
    auto view = std::make_unique<TView>("view", heard, new TItemGroup(500, 9, nullptr), 9);
    delete TItemGroup::Find(500);
    EXPECT_EQ(heard, (Heard{"view list 0", "view gone 500"}));

    // A group made again with the number is another group: the view of the
    // one destroyed hears nothing of it, and goes without touching either.
    auto* again = new TItemGroup(500, 9, nullptr);
    AddRecord(again, 1);
    view.reset();
    EXPECT_EQ(heard, (Heard{"view list 0", "view gone 500"}));
}

}  // namespace
}  // namespace group_observer_test
