#include "tradeapi/fault_guard.h"

#include <signal.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>

namespace tradeapi {
namespace {

struct Watched {
  std::atomic<uintptr_t> base{0};
  std::atomic<size_t> size{0};
  std::atomic<std::atomic<bool>*> lost{nullptr};
};

// Every table of the library, with room to spare.
constexpr int kWatched = 32;
Watched g_watched[kWatched];
struct sigaction g_previous;
std::mutex g_install;
bool g_installed = false;

// What the process would have done without us.
void PassOn(int sig, siginfo_t* info, void* context) {
  if (g_previous.sa_flags & SA_SIGINFO) {
    if (g_previous.sa_sigaction) {
      g_previous.sa_sigaction(sig, info, context);
      return;
    }
  } else if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
    g_previous.sa_handler(sig);
    return;
  }
  // The default action: the faulting instruction runs again and the
  // process ends as it would have.
  struct sigaction dfl{};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
}

void OnBusError(int sig, siginfo_t* info, void* context) {
  const uintptr_t at = reinterpret_cast<uintptr_t>(info->si_addr);
  for (Watched& w : g_watched) {
    const uintptr_t base = w.base.load(std::memory_order_acquire);
    const size_t size = w.size.load(std::memory_order_acquire);
    if (base == 0 || at < base || at - base >= size)
      continue;
    // mmap is a plain system call, safe in a signal handler.
    void* p = mmap(reinterpret_cast<void*>(base), size, PROT_READ | PROT_WRITE,
                   MAP_PRIVATE | MAP_ANONYMOUS | MAP_FIXED, -1, 0);
    if (p == MAP_FAILED)
      break;
    if (std::atomic<bool>* lost = w.lost.load(std::memory_order_acquire))
      lost->store(true, std::memory_order_release);
    return;
  }
  PassOn(sig, info, context);
}

bool Install() {
  std::lock_guard<std::mutex> hold(g_install);
  if (g_installed)
    return true;
  struct sigaction act{};
  act.sa_sigaction = OnBusError;
  act.sa_flags = SA_SIGINFO | SA_NODEFER;
  sigemptyset(&act.sa_mask);
  if (sigaction(SIGBUS, &act, &g_previous) != 0)
    return false;
  g_installed = true;
  return true;
}

// When the library is unloaded, the handler's code goes with it: the
// previous handler comes back, unless the program has put its own since.
struct Uninstall {
  ~Uninstall() {
    std::lock_guard<std::mutex> hold(g_install);
    if (!g_installed)
      return;
    struct sigaction now{};
    if (sigaction(SIGBUS, nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
        now.sa_sigaction == OnBusError)
      sigaction(SIGBUS, &g_previous, nullptr);
    g_installed = false;
  }
} g_uninstall;

}  // namespace

bool Guard(void* base, size_t size, std::atomic<bool>* lost) {
  if (!Install())
    return false;
  std::lock_guard<std::mutex> hold(g_install);
  for (Watched& w : g_watched) {
    if (w.base.load(std::memory_order_relaxed) != 0)
      continue;
    w.lost.store(lost, std::memory_order_relaxed);
    w.size.store(size, std::memory_order_relaxed);
    w.base.store(reinterpret_cast<uintptr_t>(base), std::memory_order_release);
    return true;
  }
  return false;
}

void Unguard(void* base) {
  std::lock_guard<std::mutex> hold(g_install);
  for (Watched& w : g_watched) {
    if (w.base.load(std::memory_order_relaxed) == reinterpret_cast<uintptr_t>(base)) {
      w.base.store(0, std::memory_order_release);
      w.size.store(0, std::memory_order_relaxed);
      w.lost.store(nullptr, std::memory_order_relaxed);
    }
  }
}

}  // namespace tradeapi
