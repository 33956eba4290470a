// The workstation loads the demonstration market for every user type: each
// group the server holds is filled, no letter fails to decode, and a first
// login opens the default desk, with no quote book, whoever logs on.
#include "demo_workstation.h"

#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/wnd_info.h"
#include "support/syslog_capture.h"
#include "ui/main/main_form.h"
#include "windows/mdi_child.h"

#include <gtest/gtest.h>

#include <map>

namespace workstation_load_test {
namespace {

namespace {

TMDIChild* Window(TMainForm& form, int type)
{
    for (TMDIChild* child : form.GridChildren())
        if (child->Type() == type)
            return child;
    return nullptr;
}

TEST(DemoWorkstation, LoadsTheWholeMarketForEveryUserType)
{
    const struct {
        const char* nick;
        bool connectAll;
    } cases[] = {{"demo", true}, {"demo", false}, {"oper", true}, {"conf", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.nick) + (c.connectAll ? " with every instrument" : " on a first login"));
        SysLogCapture log;
        TDemoWorkstation::Setup setup;
        setup.Nick = setup.Password = c.nick;
        setup.ConnectAll = c.connectAll;
        setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
        setup.Market.Instruments = 12;
        setup.Market.Orders = 40;
        TDemoWorkstation w(setup);
        TMainForm& form = w.Form();
        ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
        ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }));
        // The default windows open on the clock's next tick.
        ASSERT_TRUE(w.Run([&] { return Window(form, 4) != nullptr; }));
        for (int type : {15, 14})
            EXPECT_NE(Window(form, type), nullptr) << type;
        EXPECT_EQ(Window(form, 13), nullptr) << "no book is opened for a first desk";

        // Every record the user may see, once every instrument is connected.
        if (c.connectAll) {
            for (const auto& [gid, records] : w.Session().GroupSizes(c.nick)) {
                const TItemGroup* group = TItemGroup::Find(gid);
                ASSERT_NE(group, nullptr) << gid;
                EXPECT_EQ(size_t(group->GetCount()), records) << gid;
            }
        }
        for (const std::string& line : log.lines)
            for (const char* fault : {"Wrong", "unknown", "Bad ", "xception", "can't"})
                EXPECT_EQ(line.find(fault), std::string::npos) << line;
    }
}

// Markets large enough that the numbered instruments pass the numbers of
// every fixed record: each record the server holds reaches the window of its
// type, none taken for another of the same number.
class LargeMarket : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(LargeMarket, EveryRecordIsInItsWindow)
{
    TDemoWorkstation::Setup setup;
    setup.Nick = setup.Password = "oper";
    setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
    setup.Market.Instruments = GetParam().first;
    setup.Market.Orders = GetParam().second;
    setup.Journal = false;
    TDemoWorkstation w(setup);
    TMainForm& form = w.Form();
    ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
    ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }, 300));
    std::map<int, size_t> served;
    for (const auto& [gid, records] : w.Session().GroupSizes("oper")) {
        const TItemGroup* group = TItemGroup::Find(gid);
        ASSERT_NE(group, nullptr) << gid;
        EXPECT_EQ(size_t(group->GetCount()), records) << gid;
        served[group->WndType()] += records;
    }
    for (const auto& [type, records] : served) {
        const TWndInfo* window = TWndInfo::Get(type, false);
        ASSERT_NE(window, nullptr) << type;
        EXPECT_EQ(size_t(window->Count()), records) << "window type " << type;
    }
}

INSTANTIATE_TEST_SUITE_P(DemoWorkstation, LargeMarket,
                         ::testing::Values(std::pair{1000, 10000}, std::pair{10000, 100000}));

} // namespace

}  // namespace
}  // namespace workstation_load_test
