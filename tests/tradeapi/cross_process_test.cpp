// Several processes sharing the tables.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "tradeapi/lock_wait.h"
#include "tradeapi/tradeapi_fixture.h"

namespace cross_process_test {
namespace {

namespace {

using Clock = std::chrono::steady_clock;

// Runs the library in several processes at once and checks what each sees of the others' calls.
// Signals fix the order of steps between them, since the tables alone give no such order. Where a
// lock has to look held or abandoned, RawFile changes the table file behind the library: byte 0 is
// the lock, the holder's pid is reached through the table size, and records start at byte 1. Tests
// that plant a lock wait first until the processes concerned have the tables open. Results count
// only once Join or InChild has seen the process end.
TEST_F(TradeApiTest, RequestPlacedByOneProcessIsTakenAndAnsweredByAnother) {
  Signal placed, answered, seen;
  pid_t outside = Spawn([&] {
    ASSERT_EQ(putOrder(MakeOrder(5, 0, 7, 0)), 0);
    ASSERT_EQ(putInstrument(MakeInstrument(5, "KZTO")), 0);
    placed.Send();
    ASSERT_TRUE(answered.Wait());
    // The answer can be read once: the first call gives 1700 and uses it up, the second gives 0. A
    // status of 2, order taken but not answered, stays readable.
    EXPECT_EQ(getOrderStatus(7), 1700);
    EXPECT_EQ(getOrderStatus(7), 0);
    ASSERT_TRUE(seen.Wait());  // keeps the instrument table alive till then
  });
  pid_t workstation = Spawn([&] {
    ASSERT_TRUE(placed.Wait());
    TDllOrder o;
    getOrder(&o);
    EXPECT_EQ(o.ownOrderNum, 7);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.price, 100.5);
    EXPECT_EQ(getOrderStatus(7), 2);
    putOrderStatus(7, 1700);
    answered.Send();
    TDllInstrument r;
    EXPECT_EQ(getInstrumentById(&r, 5)->instrId, 5) << "tables without files are shared too";
    seen.Send();
  });
  Join(outside);
  Join(workstation);
}

TEST_F(TradeApiTest, ProcessesHammeringOneTableLoseNothing) {
  constexpr int kProcs = 4;
  constexpr int kEach = 400;
  std::vector<pid_t> pids;
  for (int p = 0; p < kProcs; ++p) {
    pids.push_back(Spawn([p] {
      for (int i = 0; i < kEach; ++i) {
        // The number ranges do not overlap: process 0 uses 10000 to 10399, process 3 uses 40000 to
        // 40399. A missing or wrong record is therefore a lost update and not two processes
        // writing one serial.
        const int32_t n = (p + 1) * 10000 + i;
        ASSERT_EQ(putOrderARM(MakeOrder(5, n, 0, 20240101)), 0);
        TDllOrderRequest req{5, n, 0, 0};
        ASSERT_EQ(putDelOrder(req), 0);
        // The process answers its own request. Reading the answer uses it up, so the following
        // read gives 0 and no request is left for getDelOrder at the end.
        putDelOrderStatus(n, 3000 + i);
        ASSERT_EQ(getDelOrderStatus(n), 3000 + i);
        ASSERT_EQ(getDelOrderStatus(n), 0);
      }
    }));
  }
  for (pid_t pid : pids)
    Join(pid);
  InChild([] {
    // 4 processes with 400 orders each must leave 1600 records; fewer would mean two processes had
    // taken the same free slot.
    EXPECT_EQ(getOrderCount(), kProcs * kEach);
    TDllOrder o;
    for (int p = 0; p < kProcs; ++p) {
      for (int i = 0; i < kEach; ++i)
        ASSERT_EQ(getOrderById(&o, (p + 1) * 10000 + i)->instrId, 5) << p << " " << i;
    }
    TDllOrderRequest req;
    EXPECT_TRUE(AllZero(getDelOrder(&req), sizeof req));
  });
}

TEST_F(TradeApiTest, FileTablesOutliveTheProcessesOthersStartEmpty) {
  InChild([] {
    ASSERT_EQ(putOrderARM(MakeOrder(5, 77, 0, 20240101)), 0);
    ASSERT_EQ(putOrder(MakeOrder(5, 0, 8, 0)), 0);
    ASSERT_EQ(putDealARM(MakeDeal(5, 88, 1, 20240101)), 0);
    ASSERT_EQ(putTransitARM(MakeTransit(5, 99, 20240101)), 0);
    ASSERT_EQ(putInstrument(MakeInstrument(5, "KZTO")), 0);
    TDllRepoInfo r{};
    r.openDeal = 66;
    ASSERT_EQ(putRepoInfoARM(r), 0);
    putClientVersion(201);
    putTime(100);
  });
  // As in the file after a holder was killed: lock set, holder alive.
  {
    RawFile deals(DataDir() + "/IPOdeal.map", FileSize(23600002));
    EXPECT_EQ(deals.Bytes()[0], 0);
    deals.Bytes()[0] = 1;
    // The holder named here is the test process itself, which lives on, so the lock cannot be
    // taken over as a dead holder's. It has to be cleared when the next child opens tables that no
    // other process has open.
    deals.Holder(23600002) = getpid();
  }
  std::filesystem::remove(DataDir() + "/IPOtransitfrom.map");
  InChild([] {
    getTime();  // opens the tables
    // Read after the opening, so that a miss counted from here on can only come from getDealCount.
    const uint32_t misses = getLockMisses();
    EXPECT_EQ(getDealCount(), 1);
    EXPECT_EQ(getLockMisses(), misses) << "stale lock cleared";
    EXPECT_EQ(getOrderCount(), 1);
    // An order placed but not yet taken also survives in its file, still with status 1.
    EXPECT_EQ(getOrderStatus(8), 1);
    EXPECT_EQ(getTransitCount(), 0) << "a deleted file comes back empty";
    EXPECT_EQ(getInstrumentCount(), 0);
    EXPECT_EQ(getRepoInfoCount(), 0);
    EXPECT_EQ(getClientVersion(), 0);
    EXPECT_EQ(getTime(), 0);
  });
  RawFile orders(DataDir() + "/IPOordersfrom.map", FileSize(12720002));
  EXPECT_EQ(orders.Bytes()[0], 0);
  int32_t serial;
  // Slot 0 starts right after the lock byte, and the serial lies 32 bytes into the record.
  std::memcpy(&serial, orders.Bytes() + 1 + 32, 4);
  EXPECT_EQ(serial, 77);
}

TEST_F(TradeApiTest, LockOfAKilledHolderIsTakenOver) {
  Signal holderReady, userReady, go;
  pid_t holder = Spawn([&] {
    // Any table call will do here: it opens the tables, so that the process counts as a user of
    // them before it stops.
    getOrderCount();
    holderReady.Send();
    pause();
  });
  pid_t user = Spawn([&] {
    getOrderCount();
    userReady.Send();
    ASSERT_TRUE(go.Wait());
    // Placed and no miss counted: taken over within the bounded wait (the
    // wait's end counts a miss and places nothing).
    const uint32_t misses = getLockMisses();
    EXPECT_EQ(putOrder(MakeOrder(5, 0, 9, 0)), 0);
    EXPECT_EQ(getLockMisses(), misses);
    EXPECT_EQ(getOrderStatus(9), 1);
  });
  // Both processes must have the tables open before the lock is planted. Otherwise an opening
  // could clear it, and putOrder would never meet a dead holder.
  ASSERT_TRUE(holderReady.Wait());
  ASSERT_TRUE(userReady.Wait());
  {
    // The holder dies inside an operation: lock byte set, its pid beside it.
    RawFile raw(DataDir() + "/IPOordersto.map", FileSize(212002));
    raw.Bytes()[0] = 1;
    raw.Holder(212002) = holder;
  }
  kill(holder, SIGKILL);
  siginfo_t info{};
  // WNOWAIT leaves the pid in the process table, where kill(pid, 0) still succeeds. The takeover
  // therefore has to work for a holder that has ended but still has a pid; the waitpid at the end
  // reaps it once the user is done.
  waitid(P_PID, holder, &info, WEXITED | WNOWAIT);  // a zombie, not yet reaped
  go.Send();
  Join(user);
  waitpid(holder, nullptr, 0);
}

TEST_F(TradeApiTest, LockOfAHangingHolderFailsAfterTheBoundedWait) {
  Signal ready, release;
  pid_t hung = Spawn([&] {
    getOrderCount();
    ready.Send();
    // The 60 s limit is far beyond the lock wait, so the holder stays alive for the whole
    // measurement and its lock may not be taken over.
    ASSERT_TRUE(release.Wait(std::chrono::milliseconds(60000)));
  });
  ASSERT_TRUE(ready.Wait());
  RawFile raw(DataDir() + "/IPOordersto.map", FileSize(212002));
  raw.Bytes()[0] = 1;
  raw.Holder(212002) = hung;
  InChild([] {
    const auto start = Clock::now();
    EXPECT_EQ(putOrder(MakeOrder(5, 0, 9, 0)), 1);
    const auto waited = Clock::now() - start;
    // The wait is 3 s; the lower bound leaves 100 ms for timer rounding, the upper one leaves room
    // for a busy machine.
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_LT(waited, std::chrono::seconds(6));
    EXPECT_EQ(getOrderCount(), 0) << "other tables are not affected";
  });
  // The hanging process never took this lock itself and will not free it, so it is cleared by
  // hand.
  raw.Bytes()[0] = 0;
  raw.Holder(212002) = 0;
  release.Send();
  Join(hung);
}

TEST_F(TradeApiTest, AProcessThatWaitsForNoLockGivesUpAtOnceAndItsChildrenWaitAgain) {
  Signal ready, release;
  pid_t hung = Spawn([&] {
    getOrderCount();
    ready.Send();
    ASSERT_TRUE(release.Wait(std::chrono::milliseconds(60000)));
  });
  ASSERT_TRUE(ready.Wait());
  RawFile raw(DataDir() + "/IPOordersto.map", FileSize(212002));
  raw.Bytes()[0] = 1;
  raw.Holder(212002) = hung;
  InChild([] {
    setLockWait(0);
    // The count is compared with its value before the call, so the test asks for exactly one miss
    // per refused call, whatever was counted earlier.
    const uint32_t before = getLockMisses();
    const auto start = Clock::now();
    EXPECT_EQ(putOrder(MakeOrder(5, 0, 9, 0)), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(1)) << "well inside the 3 s wait";
    EXPECT_EQ(getLockMisses(), before + 1);
    EXPECT_EQ(getOrderCount(), 0) << "a free table is no miss";
    EXPECT_EQ(getLockMisses(), before + 1);
    // A program started from the workstation waits as any other does.
    const pid_t child = fork();
    // This fork copies a process whose wait is already 0, so the full 3 s must come back in the
    // child without a call to setLockWait. Its verdict travels as the exit code, and _exit keeps
    // it from running the test program's own exit handlers.
    if (child == 0) {
      const auto childStart = Clock::now();
      const bool refused = putOrder(MakeOrder(5, 0, 10, 0)) == 1;
      _exit(refused && Clock::now() - childStart >= std::chrono::milliseconds(2900) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  });
  // A dead holder's lock is still taken over without a wait.
  release.Send();
  // The lock byte and the pid stay set this time, so the next child finds a lock whose holder has
  // ended.
  Join(hung);
  InChild([] {
    setLockWait(0);
    EXPECT_EQ(putOrder(MakeOrder(5, 0, 11, 0)), 0);
    EXPECT_EQ(getOrderStatus(11), 1);
  });
}

TEST_F(TradeApiTest, KillingALockingProcessAtAnyMomentLeavesNoStuckLock) {
  constexpr int kKills = 40;
  Signal check, checked;
  // Keeps the tables open throughout, so that nothing a killed process left
  // is cleared by a later first opener; one locked call per kill.
  pid_t keeper = Spawn([&] {
    // Opens the tables; the first Send tells the test that the keeper is ready, and each later one
    // that a kill left the lock usable.
    getDelOrderStatus(1);
    checked.Send();
    for (int i = 0; i < kKills; ++i) {
      ASSERT_TRUE(check.Wait());
      const uint32_t misses = getLockMisses();
      // Each round places a request with a new number, 1000 to 1039. The call needs the lock that
      // the killed process may have held, and it returns 1 if that lock stays stuck.
      ASSERT_EQ(putDelOrder(TDllOrderRequest{5, 1000 + i, 0, 0}), 0)
          << "kill " << i << ": lock misses " << getLockMisses() - misses << ", holder "
          << RawFile(DataDir() + "/IPOdelorders.map", FileSize(16002)).Holder(16002);
      checked.Send();
    }
  });
  ASSERT_TRUE(checked.Wait());
  // The fixed seed repeats the same delays in every run, though where a kill lands still depends
  // on scheduling.
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> delayUs(0, 3000);
  for (int i = 0; i < kKills; ++i) {
    Signal started;
    pid_t locker = Spawn([&] {
      getDelOrderStatus(1);
      started.Send();
      // Takes and frees the lock without pause, so that a kill can land before, inside or after
      // the locked part.
      for (;;)
        getDelOrderStatus(1);
    });
    ASSERT_TRUE(started.Wait());
    // A delay of 0 to 3000 microseconds is at most 3000000 ns, within the range tv_nsec allows.
    timespec ts{0, long(delayUs(random)) * 1000};
    nanosleep(&ts, nullptr);
    kill(locker, SIGKILL);
    waitpid(locker, nullptr, 0);
    check.Send();
    // Longer than the 3 s lock wait: a keeper whose putDelOrder failed has left its loop and sends
    // nothing, which shows here as a timeout.
    ASSERT_TRUE(checked.Wait(std::chrono::seconds(10))) << "stuck after kill " << i;
  }
  Join(keeper);
  RawFile raw(DataDir() + "/IPOdelorders.map", FileSize(16002));
  EXPECT_EQ(raw.Bytes()[0], 0) << "readers see the lock free";
  EXPECT_EQ(raw.Holder(16002), 0);
}

// The publisher finds its records by an index of its own; another process
// that clears, moves and adds records leaves that index behind, and the
// publisher's next publication must still replace, not duplicate.
TEST_F(TradeApiTest, PublisherFollowsRecordsMovedByAnotherProcess) {
  Signal published, rearranged;
  pid_t publisher = Spawn([&] {
    for (int32_t serial = 1; serial <= 5; ++serial)
      ASSERT_EQ(putOrderARM(MakeOrder(5, serial, 0, 20240100 + serial)), 0);
    TDllOrder got;
    EXPECT_EQ(getOrderById(&got, 4)->serial, 4);
    published.Send();
    ASSERT_TRUE(rearranged.Wait());
    // Serial 4 was published into slot 3 and has since moved, while serial 9 now sits among the
    // records. Writing to the remembered slot would overwrite another order, and appending would
    // leave serial 4 twice.
    TDllOrder again = MakeOrder(5, 4, 0, 20240104);
    again.price = 9.5;
    ASSERT_EQ(putOrderARM(again), 0);
    ASSERT_EQ(putOrderARM(MakeOrder(5, 9, 0, 20240109)), 0);
    EXPECT_EQ(getOrderCount(), 4) << "serials 3, 4, 5 and 9, each once";
    EXPECT_EQ(getOrderById(&got, 4)->price, 9.5);
    EXPECT_EQ(getOrderById(&got, 9)->serial, 9);
    EXPECT_TRUE(AllZero(getOrderById(&got, 1), sizeof got));
    std::vector<int32_t> seen;
    // getNextOrder goes by serial and not by slot: starting after 0 it gives 3, 4, 5, 9 and then
    // an all-zero record, although serial 5 now lies in the first slot.
    for (int32_t after = 0; !AllZero(getNextOrder(&got, after), sizeof got); after = got.serial)
      seen.push_back(got.serial);
    EXPECT_EQ(seen, (std::vector<int32_t>{3, 4, 5, 9}));
  });
  pid_t other = Spawn([&] {
    ASSERT_TRUE(published.Wait());
    // Records dated before 20240103 are removed; serial 3, dated exactly that day, stays.
    clearOrderList(20240103);  // serials 1 and 2 go; 4 and 5 move into their slots
    ASSERT_EQ(putOrderARM(MakeOrder(5, 9, 0, 20240109)), 0);
    TDllOrder got;
    EXPECT_EQ(getOrderByNum(&got, 0)->serial, 5);
    rearranged.Send();
  });
  Join(other);
  Join(publisher);
}

// A reader looks records up by ID in a table another process fills and
// rearranges: whether it searches the slots or builds an index of its own
// once the table holds still, each look-up finds what the table holds.
TEST_F(TradeApiTest, AReaderFindsRecordsByIdWhileAnotherProcessMovesThem) {
  Signal published, read, rearranged;
  pid_t reader = Spawn([&] {
    const auto lookUps = [](const std::vector<int32_t>& held, const std::vector<int32_t>& gone) {
      // Three rounds let the way of searching change between look-ups. The date ties each hit to
      // its serial, 20240109 for serial 9, so a record from a wrong slot is noticed.
      for (int round = 0; round < 3; ++round) {
        TDllOrder got;
        for (int32_t serial : held)
          EXPECT_EQ(getOrderById(&got, serial)->regDate, 20240100 + serial) << serial << " " << round;
        for (int32_t serial : gone)
          EXPECT_TRUE(AllZero(getOrderById(&got, serial), sizeof got)) << serial << " " << round;
      }
    };
    ASSERT_TRUE(published.Wait());
    lookUps({1, 2, 3, 4, 5}, {6, 9});
    read.Send();
    ASSERT_TRUE(rearranged.Wait());
    // Serials 1 and 2 must be gone although their old slots hold other orders now; serial 6 was
    // never published.
    lookUps({3, 4, 5, 9}, {1, 2, 6});
  });
  pid_t writer = Spawn([&] {
    for (int32_t serial = 1; serial <= 5; ++serial)
      ASSERT_EQ(putOrderARM(MakeOrder(5, serial, 0, 20240100 + serial)), 0);
    published.Send();
    ASSERT_TRUE(read.Wait());
    clearOrderList(20240103);  // serials 1 and 2 go; 4 and 5 move into their slots
    ASSERT_EQ(putOrderARM(MakeOrder(5, 9, 0, 20240109)), 0);
    rearranged.Send();
  });
  Join(writer);
  Join(reader);
}

TEST_F(TradeApiTest, TableFileCutShortUnderAUserGivesTheFailureResult) {
  Signal opened, cut;
  pid_t user = Spawn([&] {
    // The files have to be mapped before they are cut. Touching a mapped page wholly past the end
    // of its file raises SIGBUS, which must not end the process.
    getTime();  // opens the tables
    opened.Send();
    ASSERT_TRUE(cut.Wait());
    TDllOrder o;
    TDllPriceDohod pd;
    EXPECT_EQ(putOrder(MakeOrder(5, 0, 9, 0)), 1);
    EXPECT_EQ(getOrderStatus(9), 0);
    EXPECT_TRUE(AllZero(getOrder(&o), sizeof o));
    EXPECT_EQ(getOrderCount(), 0);
    EXPECT_EQ(putDealARM(MakeDeal(5, 88, 1, 20240101)), 1);
    EXPECT_EQ(getDealCount(), 0);
    putTime(5);
    EXPECT_EQ(getTime(), 0);
    putClientVersion(7);
    EXPECT_EQ(getClientVersion(), 0);
    EXPECT_EQ(getShortQuotListStatus(), 0);
    EXPECT_EQ(getInstrForList(), 0);
    EXPECT_TRUE(AllZero(getPriceDohod(&pd), sizeof pd));
    EXPECT_EQ(getInstrumentCount(), 0);
  });
  ASSERT_TRUE(opened.Wait());
  // Cut to nothing, and to a length that ends inside the mapping.
  for (const char* file : {"/IPOordersto.map", "/IPOpricedohod.map"})
    EXPECT_EQ(truncate((DataDir() + file).c_str(), 0), 0) << file;
  // Cuts at 4096, 1000 and 10 bytes leave the first page backed, where an access past the end
  // raises no signal, while later pages fault. The user expects the same failure results either
  // way.
  EXPECT_EQ(truncate((DataDir() + "/IPOdeal.map").c_str(), 4096), 0);
  for (const auto& entry : std::filesystem::directory_iterator(RunDir()))
    EXPECT_EQ(truncate(entry.path().c_str(), 10), 0) << entry.path();
  EXPECT_EQ(truncate((DataDir() + "/IPOordersfrom.map").c_str(), 1000), 0);
  cut.Send();
  Join(user);
}

}  // namespace

}  // namespace
}  // namespace cross_process_test
