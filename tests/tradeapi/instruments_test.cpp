// Instrument table: replacement by id, code keys compared whole, full table.
#include <cstring>

#include "tradeapi/tradeapi_fixture.h"

namespace instruments_test {
namespace {

namespace {

// Each test body runs in a forked child through InChild, so a failed ASSERT ends only the lambda
// and reaches the parent as a bad exit code.
TEST_F(TradeApiTest, InstrumentsReplacedInPlaceAndCountedByCode) {
  InChild([] {
    ASSERT_EQ(putInstrument(MakeInstrument(1, "KZTO", "KZ1")), 0);
    ASSERT_EQ(putInstrument(MakeInstrument(2, "", "KZ2")), 0);  // no code: not live
    ASSERT_EQ(putInstrument(MakeInstrument(3, "GB_KZMS", "")), 0);
    EXPECT_EQ(getInstrumentCount(), 2);
    // The same id with a new price must overwrite the existing record; a second entry would raise
    // the live count from 2 to 3.
    TDllInstrument r = MakeInstrument(3, "GB_KZMS", "");
    r.lastPrice = 12.5;
    ASSERT_EQ(putInstrument(r), 0);
    EXPECT_EQ(getInstrumentCount(), 2);

    TDllInstrument got;
    // Numbers count live records only. Id 2 has no code and is passed over, so number 0 is id 1
    // and number 1 is id 3.
    EXPECT_EQ(getInstrumentByNum(&got, 1)->lastPrice, 12.5);
    EXPECT_EQ(getInstrumentByNum(&got, 1)->instrId, 3) << "the second live record";
    EXPECT_EQ(getInstrumentById(&got, 2)->instrId, 2) << "found by id though not live";
    // With two live records the valid numbers are 0 and 1, so these two lie just outside either
    // end.
    for (int32_t n : {-1, 2})
      EXPECT_TRUE(AllZero(getInstrumentByNum(&got, n), sizeof got)) << n;

    char nin[15] = {};
    EXPECT_EQ(getInstrumentByNin(&got, nin)->instrId, 3) << "first with an empty external code";
    std::memcpy(nin, "KZ2", 3);
    EXPECT_EQ(getInstrumentByNin(&got, nin)->instrId, 2);
    std::memcpy(nin, "XX9", 3);
    EXPECT_TRUE(AllZero(getInstrumentByNin(&got, nin), sizeof got));
  });
}

TEST_F(TradeApiTest, InstrumentCodeKeysAreFifteenBytesComparedWhole) {
  InChild([] {
    ASSERT_EQ(putInstrument(MakeInstrument(1, "KZTO", "")), 0);
    // Codes that differ only after their 15th byte.
    ASSERT_EQ(putInstrument(MakeInstrument(2, "ABCDEFGHIJKLMNO_1", "")), 0);
    // This code differs at byte 15 itself, Z against O, so it stays distinguishable from ids 2 and
    // 4 within the key length.
    ASSERT_EQ(putInstrument(MakeInstrument(3, "ABCDEFGHIJKLMNZ_2", "")), 0);
    ASSERT_EQ(putInstrument(MakeInstrument(4, "ABCDEFGHIJKLMNO_2", "")), 0);

    TDllInstrument got;
    char key[15] = {'K', 'Z', 'T', 'O', 0, 'x', 'y'};  // zero-terminated, then other bytes
    // A comparison that stopped at the zero byte would find KZTO here; the x and y behind it must
    // spoil the match.
    EXPECT_TRUE(AllZero(getInstrumentByName(&got, key), sizeof got));
    std::memset(key + 4, 0, sizeof key - 4);
    EXPECT_EQ(getInstrumentByName(&got, key)->instrId, 1);

    std::memcpy(key, "ABCDEFGHIJKLMNO", 15);
    EXPECT_EQ(getInstrumentByName(&got, key)->instrId, 2) << "the lower slot";
    std::memcpy(key, "ABCDEFGHIJKLMNZ", 15);
    // The 0xff fill makes sure the id read below was written by this call.
    std::memset(&got, 0xff, sizeof got);
    getInstrumentByNamePtr(key, &got);
    EXPECT_EQ(got.instrId, 3);
    EXPECT_TRUE(AllZero(getInstrumentByName(&got, nullptr), sizeof got));
  });
}

TEST_F(TradeApiTest, FullInstrumentTableRefusesNewIdsOnly) {
  InChild([] {
    for (int32_t id = 1; id <= 8000; ++id)
      ASSERT_EQ(putInstrument(MakeInstrument(id, "C" + std::to_string(id))), 0) << id;
    EXPECT_EQ(putInstrument(MakeInstrument(8001, "NEW")), 1);
    EXPECT_EQ(getInstrumentCount(), 8000);
    // Ids went in ascending from 1, so id 4000 has number 3999. Replacing it needs no free slot
    // and must succeed although the table is full.
    TDllInstrument r = MakeInstrument(4000, "C4000");
    r.bidPrice = 3.5;
    EXPECT_EQ(putInstrument(r), 0);
    TDllInstrument got;
    EXPECT_EQ(getInstrumentByNum(&got, 3999)->bidPrice, 3.5);
    EXPECT_TRUE(AllZero(getInstrumentById(&got, 8001), sizeof got));
  });
}

}  // namespace

}  // namespace
}  // namespace instruments_test
