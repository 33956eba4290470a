#include "tradeapi/shared_table.h"

#include "tradeapi/fault_guard.h"

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace tradeapi {
namespace {

// The tail starts a page of its own: a file cut anywhere inside the table's
// bytes loses the tail's page, and touching it (Usable) faults.
size_t TailOffset(uint32_t bytes) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  return (size_t(bytes) + page - 1) / page * page;
}

// Byte ranges of the open-file-description locks on a table file: every
// process that has the table open holds a read lock on kPresence, so a
// writer lock there means "first opener"; kGuard serialises the openers.
constexpr off_t kPresence = 0;
constexpr off_t kGuard = 1;

bool FileLock(int fd, short type, off_t start, bool wait) {
  struct flock fl{};
  fl.l_type = type;
  fl.l_whence = SEEK_SET;
  fl.l_start = start;
  fl.l_len = 1;
  while (fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &fl) != 0) {
    if (errno != EINTR)
      return false;
  }
  return true;
}

int OpenFile(int dirFd, const char* name) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    int fd = openat(dirFd, name, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0 || errno != ENOENT)
      return fd;
    fd = openat(dirFd, name, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST)
      return fd;
  }
  return -1;
}

// getpid() is a system call; the lock takes it on every acquisition.
std::atomic<int32_t> g_pid{0};

int32_t CurrentPid() {
  int32_t pid = g_pid.load(std::memory_order_relaxed);
  if (pid == 0) {
    static const int registered = pthread_atfork(nullptr, nullptr, [] { g_pid.store(0); });
    (void)registered;
    pid = getpid();
    g_pid.store(pid, std::memory_order_relaxed);
  }
  return pid;
}

// True when no live process has the pid (a zombie counts as gone).
bool HolderGone(int32_t pid) {
  if (kill(pid, 0) != 0)
    return errno == ESRCH;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  FILE* f = std::fopen(path, "re");
  if (!f)
    return false;
  char buf[512];
  size_t n = std::fread(buf, 1, sizeof buf - 1, f);
  std::fclose(f);
  buf[n] = 0;
  const char* p = std::strrchr(buf, ')');
  return p && p[1] == ' ' && (p[2] == 'Z' || p[2] == 'X');
}

void SleepUntilAtMost(std::chrono::steady_clock::time_point deadline) {
  auto left = deadline - std::chrono::steady_clock::now();
  auto step = std::chrono::duration_cast<std::chrono::nanoseconds>(
      std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10)));
  if (step.count() <= 0)
    return;
  timespec ts{time_t(step.count() / 1000000000), long(step.count() % 1000000000)};
  nanosleep(&ts, nullptr);
}

// A table of several megabytes mapped on 4 kB pages costs its first load a
// trap per page touched, and on a virtual machine each one is dear, even for
// pages already made present.  Mapped from a 2 MB boundary and advised, the
// file's pages come in 2 MB at a time where the file system and the system
// allow it; elsewhere the advice changes nothing.  The price: a table in use
// holds its first 2 MB (the lock byte is in them) however few records it has.
constexpr size_t kHugePage = size_t(2) << 20;

void* MapTable(int fd, size_t size) {
  if (size < kHugePage)
    return mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  // Room for the table from the first 2 MB boundary in a reserved range; the
  // reservation's ends that the table does not cover are given back.
  const size_t reserved = size + kHugePage;
  void* room = mmap(nullptr, reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (room == MAP_FAILED)
    return mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  const uintptr_t from = reinterpret_cast<uintptr_t>(room);
  const uintptr_t at = (from + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
  void* p = mmap(reinterpret_cast<void*>(at), size, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_FIXED,
                 fd, 0);
  if (p == MAP_FAILED) {
    munmap(room, reserved);
    return MAP_FAILED;
  }
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const uintptr_t end = (at + size + page - 1) / page * page;
  if (at > from)
    munmap(room, at - from);
  if (from + reserved > end)
    munmap(reinterpret_cast<void*>(end), from + reserved - end);
#ifdef MADV_HUGEPAGE
  madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

}  // namespace

bool SharedTable::Open(int dirFd) {
  Close();
  const TableLayout& layout = *layout_;
  const bool fileBacked = layout.fileName != nullptr;
  int fd = OpenFile(dirFd, fileBacked ? layout.fileName : layout.name);
  if (fd < 0)
    return false;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid() ||
      ((st.st_mode & 077) != 0 && fchmod(fd, 0600) != 0) || !FileLock(fd, F_WRLCK, kGuard, true)) {
    close(fd);
    return false;
  }
  const bool first = FileLock(fd, F_WRLCK, kPresence, false);
  const size_t tailAt = TailOffset(layout.bytes);
  const size_t size = tailAt + sizeof(TableTail);
  // A table whose records live only while it is open starts empty.
  const bool zero = first && layout.transient;
  bool ok = (!zero || ftruncate(fd, 0) == 0) && fstat(fd, &st) == 0 &&
            (size_t(st.st_size) >= size || ftruncate(fd, off_t(size)) == 0);
  void* p = ok ? MapTable(fd, size) : MAP_FAILED;
  if (p == MAP_FAILED) {
    close(fd);
    return false;
  }
  base_ = static_cast<uint8_t*>(p);
  tail_ = reinterpret_cast<TableTail*>(base_ + tailAt);
  mapped_ = size;
  fd_ = fd;
  lost_.store(false);
  index_ = SlotIndex();
  if (!Guard(base_, mapped_, &lost_)) {
    Close();
    return false;
  }
  if (first && !zero) {
    // Nobody else has the table open: a lock left set by a process that
    // ended while holding it is stale, and so is the tail.
    if (layout.recSize != 0)
      base_[0] = 0;
    std::memset(tail_, 0, sizeof(TableTail));
    RecomputeExtent();
  }
  // From now on the read lock marks this process as a user of the table.
  ok = FileLock(fd, F_RDLCK, kPresence, true);
  struct flock unlock{};
  unlock.l_type = F_UNLCK;
  unlock.l_whence = SEEK_SET;
  unlock.l_start = kGuard;
  unlock.l_len = 1;
  fcntl(fd, F_OFD_SETLK, &unlock);
  if (!ok)
    Close();
  return ok;
}

void SharedTable::Close() {
  if (base_) {
    Unguard(base_);
    munmap(base_, mapped_);
  }
  if (fd_ >= 0)
    close(fd_);
  base_ = nullptr;
  tail_ = nullptr;
  mapped_ = 0;
  fd_ = -1;
  populated_ = 0;
}

bool SharedTable::IsFree(uint32_t i) const {
  const uint8_t* p = Slot(i);
  const size_t n = layout_->recSize;
  size_t k = 0;
  for (; k + 8 <= n; k += 8) {
    uint64_t w;
    std::memcpy(&w, p + k, 8);
    if (w)
      return false;
  }
  for (; k < n; ++k) {
    if (p[k])
      return false;
  }
  return true;
}

uint32_t SharedTable::Extent() const {
  const int32_t e = tail_->extent;
  return e < 0 || uint32_t(e) > layout_->slots ? layout_->slots : uint32_t(e);
}

void SharedTable::Grow(uint32_t i) {
  if (i >= Extent()) {
    Prefault(i);
    tail_->extent = int32_t(i + 1);
  }
}

void SharedTable::Prefault(uint32_t i) {
  // A table filling up (the first load publishes tens of thousands of
  // records) otherwise takes one page fault per page it reaches, each of
  // them a trap into the system and, for a file-backed table, a call into
  // its file system.  Pages ahead of the extent are made writable a chunk
  // at a time instead; their contents do not change.  A system without the
  // advice, or a file cut short, just leaves the faults to come.
  constexpr size_t kChunk = 256 * 1024;
  const size_t end = 1 + (size_t(i) + 1) * layout_->recSize;
  if (end <= populated_)
    return;
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  const size_t start = std::max(populated_, (end - layout_->recSize) / page * page);
  const size_t upTo = std::min(TailOffset(layout_->bytes), (end + kChunk + page - 1) / page * page);
  if (upTo <= start)
    return;
#ifdef MADV_POPULATE_WRITE
  madvise(base_ + start, upTo - start, MADV_POPULATE_WRITE);
#endif
  populated_ = upTo;
}

void SharedTable::Shrink() {
  uint32_t e = Extent();
  while (e > 0 && IsFree(e - 1))
    --e;
  tail_->extent = int32_t(e);
}

size_t SharedTable::WrittenEnd() const {
  // A hole of the file was never written, so the slots in a trailing hole
  // are free without being read: reading them would bring in every page of
  // a large, mostly empty table.  A file system that cannot tell holes
  // reports the whole file as written.
  const off_t limit = off_t(layout_->bytes);
  off_t end = 0;
  for (off_t at = 0; at < limit;) {
    const off_t data = lseek(fd_, at, SEEK_DATA);
    if (data < 0)
      return errno == ENXIO ? size_t(end) : size_t(limit);
    if (data >= limit)
      break;
    const off_t hole = lseek(fd_, data, SEEK_HOLE);
    if (hole <= data)
      return size_t(limit);
    end = std::min(hole, limit);
    at = hole;
  }
  return size_t(end);
}

void SharedTable::RecomputeExtent() {
  if (layout_->recSize == 0)
    return;
  // Slot i spans bytes 1 + i * recSize up to the next slot.
  const size_t written = WrittenEnd();
  const size_t slots = written <= 1 ? 0 : (written - 1 + layout_->recSize - 1) / layout_->recSize;
  tail_->extent = int32_t(std::min<size_t>(slots, layout_->slots));
  Shrink();
}

namespace {

// The wait a process set, with its pid: a forked child does not inherit it.
std::atomic<int64_t> g_lockWaitMs{-1};
std::atomic<int32_t> g_lockWaitPid{0};
std::atomic<uint32_t> g_lockMisses{0};

}  // namespace

std::chrono::milliseconds LockWait() {
  const int64_t ms = g_lockWaitMs.load(std::memory_order_relaxed);
  if (ms < 0 || g_lockWaitPid.load(std::memory_order_relaxed) != CurrentPid())
    return kLockWait;
  return std::chrono::milliseconds(ms);
}

void SetLockWait(std::chrono::milliseconds wait) {
  g_lockWaitPid.store(CurrentPid(), std::memory_order_relaxed);
  g_lockWaitMs.store(wait.count(), std::memory_order_relaxed);
}

uint32_t LockMisses() { return g_lockMisses.load(std::memory_order_relaxed); }

TableLock::TableLock(SharedTable& table, uint8_t& lockByte, std::chrono::milliseconds wait)
    : byte_(lockByte), holder_(table.Tail().holder) {
  std::atomic_ref<int32_t> holder(holder_);
  const int32_t me = CurrentPid();
  // The holder word is the lock: taking it and naming the holder is one
  // compare-and-swap, so a process that dies at any step leaves either no
  // lock or a lock with its own pid, which the next waiter takes over.  The
  // byte only shows the lock to readers.
  auto take = [&] {
    int32_t free = 0;
    if (!holder.compare_exchange_strong(free, me, std::memory_order_acquire,
                                        std::memory_order_relaxed))
      return false;
    std::atomic_ref<uint8_t>(byte_).store(1, std::memory_order_relaxed);
    held_ = true;
    return true;
  };
  auto takeOver = [&] {
    int32_t h = holder.load(std::memory_order_acquire);
    if (h <= 0 || h == me || !HolderGone(h) ||
        !holder.compare_exchange_strong(h, me, std::memory_order_acq_rel))
      return false;
    std::atomic_ref<uint8_t>(byte_).store(1, std::memory_order_relaxed);
    held_ = true;
    return true;
  };
  if (take())
    return;
  if (wait.count() <= 0) {
    if (!takeOver())
      g_lockMisses.fetch_add(1, std::memory_order_relaxed);
    return;
  }
  constexpr int kSpins = 100;
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (int tries = 1;; ++tries) {
    if (tries <= kSpins)
      sched_yield();
    else
      SleepUntilAtMost(deadline);
    if (holder.load(std::memory_order_relaxed) == 0 && take())
      return;
    if (tries > kSpins && takeOver())
      return;
    if (std::chrono::steady_clock::now() >= deadline) {
      g_lockMisses.fetch_add(1, std::memory_order_relaxed);
      return;
    }
  }
}

TableLock::~TableLock() {
  if (!held_)
    return;
  std::atomic_ref<uint8_t>(byte_).store(0, std::memory_order_relaxed);
  std::atomic_ref<int32_t>(holder_).store(0, std::memory_order_release);
}

}  // namespace tradeapi
