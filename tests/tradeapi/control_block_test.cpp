// Control block: versions, server time and date, load state, file requests.
#include "tradeapi/tradeapi_fixture.h"

namespace control_block_test {
namespace {

namespace {

// One child process walks the control block from its zero start through plain put and get pairs to
// the file request. askFiles stores a day, getAskFiles hands it out once, and putFilesStatus(0)
// ends the request only if no newer one is waiting.
TEST_F(TradeApiTest, ControlBlockStartsEmptyAndCarriesTheFileRequest) {
  InChild([] {
    EXPECT_EQ(getDllVersion(), 2231);
    EXPECT_EQ(getClientVersion(), 0);
    EXPECT_EQ(getTime(), 0);
    EXPECT_EQ(getDate(), 0);
    EXPECT_EQ(getLoadStatus(), 0);
    EXPECT_EQ(getFilesStatus(), 0);
    EXPECT_EQ(getAskFiles(), 0);

    putClientVersion(201);
    // Packed as hour, minute and second: 13 << 16 | 5 << 8 | 59 is 853307.
    putTime(13 << 16 | 5 << 8 | 59);
    putDate(2024 << 16 | 3 << 8 | 31);
    putLoadStatus(1);
    EXPECT_EQ(getClientVersion(), 201);
    EXPECT_EQ(getTime(), 13 << 16 | 5 << 8 | 59);
    EXPECT_EQ(getDate(), 2024 << 16 | 3 << 8 | 31);
    EXPECT_EQ(getLoadStatus(), 1);

    const int32_t day = 2024 << 16 | 4 << 8 | 2;
    askFiles(day);
    EXPECT_EQ(getFilesStatus(), 1);
    EXPECT_EQ(getAskFiles(), day);
    EXPECT_EQ(getAskFiles(), 0) << "taken once";
    putFilesStatus(1);
    askFiles(day + 1);  // a new request while the first is fetched
    putFilesStatus(0);
    EXPECT_EQ(getFilesStatus(), 1) << "the pending request is not reported done";
    EXPECT_EQ(getAskFiles(), day + 1);
    putFilesStatus(0);
    EXPECT_EQ(getFilesStatus(), 0);

    // Day 0 reads the same as no request, so it does not hold the status at 1.
    askFiles(0);
    EXPECT_EQ(getAskFiles(), 0);
    putFilesStatus(0);
    EXPECT_EQ(getFilesStatus(), 0);
  });
}

}  // namespace

}  // namespace
}  // namespace control_block_test
