/*
 * Runs test bodies in forked processes that share one temporary data folder, and gives them the
 * means to order their steps and to reach a table's file directly. SetUp points the environment at
 * the folder before any fork, so the children of a test inherit the same place. A failure inside a
 * child travels back as its exit code, which Join turns into a failure of the parent's test.
 * Signals carry single bytes over a pipe and must be created before the processes that use them.
 * RawFile maps a table together with the 16 bytes kept behind it.
 */
#include "tradeapi/tradeapi_fixture.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

void TradeApiTest::SetUp() {
  // mkdtemp writes the final name into this array, so it has to be writable.
  char tmpl[] = "/tmp/tradeapi_test_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  root_ = tmpl;
  ASSERT_EQ(mkdir((root_ + "/local").c_str(), 0700), 0);
  ASSERT_EQ(mkdir((root_ + "/run").c_str(), 0700), 0);
  setenv("LOCALAPPDATA", (root_ + "/local").c_str(), 1);
  setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
}

void TradeApiTest::TearDown() {
  // The error code overload keeps a failed removal from throwing out of the teardown.
  std::error_code ec;
  std::filesystem::remove_all(root_, ec);
}

pid_t TradeApiTest::Spawn(const std::function<void()>& body) {
  // Output still buffered at the fork would be copied into the child and printed twice.
  fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    body();
    fflush(nullptr);
    // Leaving by _exit skips the parent's exit handlers and static destructors in the child, and
    // also the flushing of streams, hence the explicit flush before it.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  EXPECT_GT(pid, 0);
  return pid;
}

void TradeApiTest::Join(pid_t pid, std::chrono::seconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  int status = 0;
  // waitpid returns 0 while the child is still running, so this polls every 2 ms until it ends or
  // the limit passes.
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      // The killed child still has to be collected, or it would remain as a zombie.
      waitpid(pid, &status, 0);
      ADD_FAILURE() << "child " << pid << " did not end in time";
      return;
    }
    timespec ts{0, 2 * 1000 * 1000};
    nanosleep(&ts, nullptr);
  }
  // A child that crashed did not exit normally and fails here too, even without a failed
  // expectation.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << pid << " failed";
}

void TradeApiTest::InChild(const std::function<void()>& body, std::chrono::seconds limit) {
  Join(Spawn(body), limit);
}

Signal::Signal() { EXPECT_EQ(pipe(fds_), 0); }

Signal::~Signal() {
  close(fds_[0]);
  close(fds_[1]);
}

void Signal::Send() {
  char c = 1;
  EXPECT_EQ(write(fds_[1], &c, 1), 1);
}

// Each Send satisfies one Wait. The byte stays in the pipe, so a signal sent before the wait
// begins is not lost; a timeout or poll error gives false.
bool Signal::Wait(std::chrono::milliseconds limit) {
  pollfd p{fds_[0], POLLIN, 0};
  if (poll(&p, 1, int(limit.count())) != 1)
    return false;
  char c;
  return read(fds_[0], &c, 1) == 1;
}

size_t FileSize(size_t tableBytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  // Rounds up to whole pages and adds the 16 trailing bytes. On 4096-byte pages a table of 192002
  // bytes takes 47 pages, 192512 bytes, so the file is 192528 bytes long.
  return (tableBytes + page - 1) / page * page + 16;
}

RawFile::RawFile(const std::string& path, size_t size) : size_(size) {
  int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
  EXPECT_GE(fd, 0) << path;
  struct stat st{};
  fstat(fd, &st);
  // Only a file that is too short is extended, so existing contents are kept.
  if (size_t(st.st_size) < size) {
    EXPECT_EQ(ftruncate(fd, off_t(size)), 0);
  }
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // The mapping stays valid after the descriptor is closed.
  close(fd);
  EXPECT_NE(p, MAP_FAILED);
  bytes_ = static_cast<uint8_t*>(p);
}

RawFile::~RawFile() { munmap(bytes_, size_); }

int32_t& RawFile::Holder(size_t tableBytes) const {
  return *reinterpret_cast<int32_t*>(bytes_ + FileSize(tableBytes) - 16 + 4);
}

int32_t& RawFile::Extent(size_t tableBytes) const {
  // The third 32-bit word of the trailer; for a table of 192002 bytes on 4096-byte pages it lies
  // at offset 192520.
  return *reinterpret_cast<int32_t*>(bytes_ + FileSize(tableBytes) - 16 + 8);
}

TDllOrder MakeOrder(int32_t instrId, int32_t serial, int32_t ownOrderNum, int32_t regDate) {
  TDllOrder o{};
  o.instrId = instrId;
  o.serial = serial;
  o.ownOrderNum = ownOrderNum;
  o.regDate = regDate;
  o.price = 100.5;
  o.quantity = 10;
  return o;
}

TDllDeal MakeDeal(int32_t instrId, int32_t serial, int32_t dealId, int32_t regDate) {
  TDllDeal d{};
  d.instrId = instrId;
  d.serial = serial;
  d.dealId = dealId;
  d.regDate = regDate;
  return d;
}

TDllTransit MakeTransit(int32_t instrId, int32_t number, int32_t regDate) {
  TDllTransit t{};
  t.instrId = instrId;
  t.number = number;
  t.regDate = regDate;
  return t;
}

TDllInstrument MakeInstrument(int32_t id, const std::string& code, const std::string& extCode) {
  TDllInstrument r{};
  r.instrId = id;
  // Longer text is cut to the field and then has no terminator, while shorter text keeps the zeros
  // set above, which whole-key comparisons depend on.
  std::memcpy(r.code, code.data(), std::min(code.size(), sizeof r.code));
  std::memcpy(r.extCode, extCode.data(), std::min(extCode.size(), sizeof r.extCode));
  return r;
}

bool AllZero(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  for (size_t i = 0; i < n; ++i) {
    if (b[i])
      return false;
  }
  return true;
}
