// A library whose tables cannot be opened says so to whoever loads it: the
// workstation asks right after binding and stops its start.
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tradeapi/lock_wait.h"
#include "tradeapi/tradeapi_fixture.h"

namespace load_fault_test {
namespace {

TEST_F(TradeApiTest, ATableThatCannotBeOpenedFailsTheLoadNamingTableAndReason) {
  ASSERT_EQ(mkdir(DataDir().c_str(), 0700), 0);
  // A folder where the deal table's file belongs.
  ASSERT_EQ(mkdir((DataDir() + "/IPOdeal.map").c_str(), 0700), 0);
  InChild([] {
    char text[256] = "unchanged";
    EXPECT_EQ(getLoadFault(text, int32_t(sizeof text)), 1);
    EXPECT_STREQ(text, "IPOdeal.map: Is a directory");
    char shortText[8];
    EXPECT_EQ(getLoadFault(shortText, int32_t(sizeof shortText)), 1);
    EXPECT_STREQ(shortText, "IPOdeal");
  });
  std::filesystem::remove(DataDir() + "/IPOdeal.map");
  InChild([] {
    char text[16] = "unchanged";
    EXPECT_EQ(getLoadFault(text, int32_t(sizeof text)), 0);
    EXPECT_STREQ(text, "");
  });
}

}  // namespace
}  // namespace load_fault_test
