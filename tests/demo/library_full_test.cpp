// The trading API library's tables have a fixed size; the workstation keeps
// every record whatever they hold.  Outside records fill the tables all but
// a few slots, then the workstation loads the demonstration market with the
// library bound as the program binds it.
#include "demo_workstation.h"

#include "core/model/item_group.h"
#include "support/syslog_capture.h"
#include "tradeapi/Vornalis.h"
#include "ui/main/main_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace library_full_test {
namespace {

namespace {

constexpr int32_t kInstrumentSlots = 8000, kOrderSlots = 60000;
constexpr int32_t kLeftFree = 5;

int Lines(const SysLogCapture& log, const std::string& part)
{
    return int(std::count_if(log.lines.begin(), log.lines.end(),
                             [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

TEST(DemoWorkstation, FullLibraryTablesCostTheWorkstationNoRecord)
{
    SysLogCapture log;
    TDemoWorkstation::Setup setup;
    setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
    setup.Market.Instruments = 12;
    setup.Market.Orders = 40;
    setup.Library = VORNALIS_PATH;
    TDemoWorkstation w(setup);

    // The outside records: IDs the market never uses.
    for (int32_t i = 0; i < kInstrumentSlots - kLeftFree; ++i) {
        TDllInstrument r{};
        r.instrId = 900000 + i;
        std::snprintf(r.code, sizeof r.code, "FILL%d", int(i));
        ASSERT_EQ(putInstrument(r), 0) << i;
    }
    for (int32_t i = 0; i < kOrderSlots - kLeftFree; ++i) {
        TDllOrder o{};
        o.instrId = 1;
        o.serial = 9000000 + i;
        ASSERT_EQ(putOrderARM(o), 0) << i;
    }

    TMainForm& form = w.Form();
    ASSERT_TRUE(w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; }));
    ASSERT_TRUE(w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }));

    // Every record of the market is in the workstation.
    for (const auto& [gid, records] : w.Session().GroupSizes()) {
        const TItemGroup* group = TItemGroup::Find(gid);
        ASSERT_NE(group, nullptr) << gid;
        EXPECT_EQ(size_t(group->GetCount()), records) << gid;
    }
    // The library took what fitted; each full table is told once.
    EXPECT_EQ(getInstrumentCount(), kInstrumentSlots);
    EXPECT_EQ(getOrderCount(), kOrderSlots);
    EXPECT_EQ(Lines(log, "instrument table is full: outside programs see only the first 8000 instruments"), 1);
    EXPECT_EQ(Lines(log, "order table is full: outside programs see only the first 60000 orders"), 1);
    EXPECT_EQ(Lines(log, "table is full"), 2);
    EXPECT_NE(form.LibraryText.find("instrument table full (8000)"), std::string::npos) << form.LibraryText;
    EXPECT_NE(form.LibraryText.find("order table full (60000)"), std::string::npos) << form.LibraryText;
}

} // namespace

}  // namespace
}  // namespace library_full_test
