// Table files: their bytes, their folders and their protection.
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "support/data_folder_cases.h"
#include "tradeapi/tradeapi_fixture.h"

namespace files_test {
namespace {

namespace {

namespace fs = std::filesystem;

// Lays table files out byte by byte, or prepares folders, links and environment variables, and
// then lets a child process open the tables and report what it finds. The child inherits the
// environment set just before it, so each case gets a fresh opening. Put copies with memcpy
// because records start at byte 1 of the file, which leaves their numbers at unaligned addresses.
template <typename T>
void Put(uint8_t* at, T v) {
  std::memcpy(at, &v, sizeof v);
}

TEST_F(TradeApiTest, PublishedOrdersReadFromHandWrittenFileBytes) {
  // No child has opened the tables yet, so the folder has to be made here before a file can be
  // placed in it.
  ASSERT_EQ(mkdir(DataDir().c_str(), 0700), 0);
  {
    // A file of the table's own size, as another program left it: its lock
    // set, orders in slots 0 and 2, slot 1 free.
    RawFile raw(DataDir() + "/IPOordersfrom.map", 12720002);
    uint8_t* b = raw.Bytes();
    b[0] = 1;
    // Slot i starts at 1 + i * 212. With 60000 slots the records end at byte 12720001, and one
    // more byte gives the table size of 12720002.
    uint8_t* s0 = b + 1;
    Put<int32_t>(s0 + 0, 5);
    std::memcpy(s0 + 4, "KZTO", 4);
    Put<int32_t>(s0 + 32, 77);
    std::memcpy(s0 + 36, "A-77", 4);
    Put<int32_t>(s0 + 48, 12);
    s0[52] = 3;
    s0[53] = 2;
    Put<double>(s0 + 56, 123.25);
    Put<int32_t>(s0 + 64, 40);
    Put<int32_t>(s0 + 76, 2024 << 16 | 3 << 8 | 1);
    std::memcpy(s0 + 84, "ACC000000000015", 15);
    Put<int32_t>(s0 + 104, 256);
    Put<int32_t>(s0 + 156, 2024 << 16 | 3 << 8 | 5);
    std::memcpy(s0 + 195, "trader", 6);
    // Slot 2 starts at byte 425. Slot 1, from byte 213, stays all zero and so counts as free.
    uint8_t* s2 = b + 1 + 2 * 212;
    Put<int32_t>(s2 + 0, 6);
    Put<int32_t>(s2 + 32, 78);
  }
  InChild([] {
    EXPECT_EQ(getOrderCount(), 2);
    TDllOrder o;
    // The number counts used slots only: 0 is slot 0 and 1 is slot 2.
    EXPECT_EQ(getOrderByNum(&o, 1)->serial, 78) << "the free slot between is skipped";
    getOrderById(&o, 77);
    EXPECT_EQ(o.instrId, 5);
    EXPECT_EQ(std::string(o.instrName, 4), "KZTO");
    EXPECT_EQ(std::string(o.orderNum, 4), "A-77");
    EXPECT_EQ(o.ownOrderNum, 12);
    EXPECT_EQ(o.kind, 3);
    EXPECT_EQ(o.direction, 2);
    EXPECT_EQ(o.price, 123.25);
    EXPECT_EQ(o.quantity, 40);
    EXPECT_EQ(o.regDate, 2024 << 16 | 3 << 8 | 1);
    EXPECT_EQ(std::string(o.trdAcc, 15), "ACC000000000015");
    EXPECT_EQ(o.status, 256);
    EXPECT_EQ(o.payDate, 2024 << 16 | 3 << 8 | 5);
    EXPECT_EQ(std::string(o.user), "trader");
    ASSERT_EQ(putOrderARM(MakeOrder(7, 79, 0, 0)), 0);
  });
  RawFile raw(DataDir() + "/IPOordersfrom.map", FileSize(12720002));
  int32_t serial;
  std::memcpy(&serial, raw.Bytes() + 1 + 212 + 32, 4);
  EXPECT_EQ(serial, 79) << "published into the free slot";
  EXPECT_EQ(raw.Bytes()[0], 0);
}

TEST_F(TradeApiTest, AnOrderDeepInAFileOfHolesIsFoundAndTheFirstSlotStaysFree) {
  ASSERT_EQ(mkdir(DataDir().c_str(), 0700), 0);
  {
    // Only the last slot was ever written: the file is a hole up to it.
    RawFile raw(DataDir() + "/IPOordersfrom.map", 12720002);
    // The last slot starts at 12719789. Everything before it reads as zeros, so the search may not
    // stop at the first free slot or at the hole.
    uint8_t* last = raw.Bytes() + 1 + 59999 * 212;
    Put<int32_t>(last + 0, 6);
    Put<int32_t>(last + 32, 78);
  }
  InChild([] {
    EXPECT_EQ(getOrderCount(), 1);
    TDllOrder o;
    EXPECT_EQ(getOrderById(&o, 78)->instrId, 6);
    ASSERT_EQ(putOrderARM(MakeOrder(7, 79, 0, 0)), 0);
    EXPECT_EQ(getOrderCount(), 2);
  });
  RawFile raw(DataDir() + "/IPOordersfrom.map", FileSize(12720002));
  int32_t serial;
  std::memcpy(&serial, raw.Bytes() + 1 + 32, 4);
  EXPECT_EQ(serial, 79) << "published into the first slot";
}

TEST_F(TradeApiTest, FullPublishedOrderTableRefusesNewSerialsOnly) {
  ASSERT_EQ(mkdir(DataDir().c_str(), 0700), 0);
  {
    RawFile raw(DataDir() + "/IPOordersfrom.map", 12720002);
    for (int i = 0; i < 60000; ++i) {
      Put<int32_t>(raw.Bytes() + 1 + i * 212, 1);
      Put<int32_t>(raw.Bytes() + 1 + i * 212 + 32, i + 1);
    }
  }
  InChild([] {
    EXPECT_EQ(putOrderARM(MakeOrder(1, 60001, 0, 0)), 1);
    // Serial 30000 already has a slot, so it is replaced in place even though the table is full.
    // The new own number 5, found below, shows that the record was really rewritten.
    EXPECT_EQ(putOrderARM(MakeOrder(1, 30000, 5, 0)), 0);
    EXPECT_EQ(getOrderCount(), 60000);
    TDllOrder o;
    EXPECT_EQ(getOrderByOrderNum(&o, 5)->serial, 30000);
    EXPECT_TRUE(AllZero(getOrderById(&o, 60001), sizeof o));
  });
}

TEST_F(TradeApiTest, TablesArePrivateAndTheCurrentDirectoryStays) {
  InChild([this] {
    const fs::path before = fs::current_path();
    getOrderCount();
    EXPECT_EQ(fs::current_path(), before);
    for (const std::string& dir : {DataDir(), RunDir()}) {
      struct stat st{};
      ASSERT_EQ(stat(dir.c_str(), &st), 0) << dir;
      EXPECT_EQ(st.st_mode & 0777, 0700u) << dir;
      int files = 0;
      for (const auto& e : fs::directory_iterator(dir)) {
        ASSERT_EQ(stat(e.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << e.path();
        EXPECT_EQ(st.st_uid, geteuid());
        ++files;
      }
      // The data folder holds 12 table files and the run folder the 4 of the tables that do not
      // outlive their users. A new table changes these counts.
      EXPECT_EQ(files, dir == DataDir() ? 12 : 4) << dir;
    }
  });
}

TEST_F(TradeApiTest, DataFolderFallsBackToXdgDataHome) {
  unsetenv("LOCALAPPDATA");
  // Neither xdg nor share exists yet, so the library has to make the parent folders too.
  setenv("XDG_DATA_HOME", (root_ + "/xdg/share").c_str(), 1);
  InChild([] { ASSERT_EQ(putDealARM(MakeDeal(1, 2, 3, 4)), 0); });
  EXPECT_TRUE(fs::exists(root_ + "/xdg/share/Ardenvo/IPOdeal.map"));
}

TEST_F(TradeApiTest, DataFolderFollowsTheWorkstationsRule) {
  const char* home = getenv("HOME");
  const std::string savedHome = home ? home : "";
  for (const TDataFolderCase& c : DataFolderCases(root_)) {
    ApplyDataFolderEnv(c);
    InChild([] { ASSERT_EQ(putDealARM(MakeDeal(1, 2, 3, 4)), 0); });
    EXPECT_TRUE(fs::exists(c.expected + "/IPOdeal.map")) << c.expected;
    std::error_code ec;
    // Removed after each case, so that a file left by one case cannot satisfy the next.
    fs::remove_all(c.expected, ec);
  }
  // The variable belongs to the whole test process, so later tests need the old value back, or
  // none if there was none.
  home ? setenv("HOME", savedHome.c_str(), 1) : unsetenv("HOME");
}

TEST_F(TradeApiTest, ATemporaryFolderOfAnotherUserIsRefused) {
  if (geteuid() != 0)
    GTEST_SKIP() << "making a folder of another user needs root";
  // Without this variable the run folder is looked for under TMPDIR, where a folder of the
  // expected name is waiting.
  unsetenv("XDG_RUNTIME_DIR");
  setenv("TMPDIR", root_.c_str(), 1);
  const std::string planted = root_ + "/Ardenvo-" + std::to_string(geteuid());
  ASSERT_EQ(mkdir(planted.c_str(), 0777), 0);
  ASSERT_EQ(chown(planted.c_str(), 65534, 65534), 0);
  InChild([] { ASSERT_EQ(putDealARM(MakeDeal(1, 2, 3, 4)), 0); });
  // Nothing may be written into the foreign folder; the run files go to a folder inside the data
  // folder instead, and publishing still works.
  EXPECT_TRUE(fs::is_empty(planted));
  EXPECT_FALSE(fs::is_empty(DataDir() + "/run"));
  EXPECT_TRUE(fs::exists(DataDir() + "/IPOdeal.map"));
  unsetenv("TMPDIR");
}

TEST_F(TradeApiTest, PlantedLinkIsNotFollowed) {
  ASSERT_EQ(mkdir(DataDir().c_str(), 0700), 0);
  const std::string target = root_ + "/victim";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, DataDir() + "/IPOdeal.map");
  InChild([] {
    // One table that cannot be opened makes calls on the others fail as well, such as
    // getOrderById, while the version needs no table.
    EXPECT_EQ(putDealARM(MakeDeal(1, 2, 3, 4)), 1) << "the tables could not be opened";
    EXPECT_EQ(getDealCount(), 0);
    TDllOrder o;
    EXPECT_TRUE(AllZero(getOrderById(&o, 0), sizeof o));
    EXPECT_EQ(getDllVersion(), 2231);
  });
  // Still the 4 bytes of "keep": opening through the link would have grown the file to table size.
  EXPECT_EQ(fs::file_size(target), 4u);
}

}  // namespace

}  // namespace
}  // namespace files_test
