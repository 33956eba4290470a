// Speed of the trading API library: single-process put/get of orders and
// instruments, and the request round trip between two processes.
#include <benchmark/benchmark.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "tradeapi/Vornalis.h"

namespace {

// Private folders for the tables, set before the first call into the library.
struct BenchFolders {
  BenchFolders() {
    char tmpl[] = "/tmp/bench_tradeapi_XXXXXX";
    root = mkdtemp(tmpl);
    mkdir((root + "/local").c_str(), 0700);
    mkdir((root + "/run").c_str(), 0700);
    setenv("LOCALAPPDATA", (root + "/local").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
  }
  ~BenchFolders() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  std::string root;
};
BenchFolders g_folders;

TDllOrder Order(int32_t serial, int32_t key) {
  TDllOrder o{};
  o.instrId = 5;
  o.serial = serial;
  o.ownOrderNum = key;
  o.price = 100.25;
  o.quantity = 10;
  return o;
}

// One request's life in one process: place, take, answer, query.
void BM_OrderRequestCycle(benchmark::State& state) {
  TDllOrder buf;
  for (auto _ : state) {
    putOrder(Order(0, 7));
    getOrder(&buf);
    putOrderStatus(7, 1700);
    benchmark::DoNotOptimize(getOrderStatus(7));
  }
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_OrderRequestCycle);

// Republish and look up among 100 published orders.
void BM_PublishedOrderPutGet(benchmark::State& state) {
  clearOrderList(INT32_MAX);
  for (int32_t i = 1; i <= 100; ++i)
    putOrderARM(Order(i, 0));
  TDllOrder buf;
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t serial = i % 100 + 1;
    putOrderARM(Order(serial, 0));
    benchmark::DoNotOptimize(getOrderById(&buf, serial));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 2);
}
BENCHMARK(BM_PublishedOrderPutGet);

// Republish and look up (by id and by code) among 100 instruments.
void BM_InstrumentPutGet(benchmark::State& state) {
  TDllInstrument r{};
  for (int32_t i = 1; i <= 100; ++i) {
    r.instrId = i;
    std::snprintf(r.code, sizeof r.code, "INSTR%d", int(i));
    putInstrument(r);
  }
  TDllInstrument buf;
  int32_t i = 0;
  for (auto _ : state) {
    const int32_t id = i % 100 + 1;
    r.instrId = id;
    std::snprintf(r.code, sizeof r.code, "INSTR%d", int(id));
    putInstrument(r);
    benchmark::DoNotOptimize(getInstrumentById(&buf, id));
    benchmark::DoNotOptimize(getInstrumentByName(&buf, r.code));
    ++i;
  }
  state.SetItemsProcessed(state.iterations() * 3);
}
BENCHMARK(BM_InstrumentPutGet);

// An outside program places a request; a second process, polling without
// pause, takes and answers it; the outside program queries until the answer
// is there.  One iteration is one round trip.
void BM_RoundTripTwoProcesses(benchmark::State& state) {
  fflush(nullptr);
  const pid_t peer = fork();
  if (peer == 0) {
    TDllOrder buf;
    for (;;) {
      getOrder(&buf);
      if (buf.ownOrderNum != 0)
        putOrderStatus(buf.ownOrderNum, 1700);
      else
        sched_yield();
    }
  }
  int32_t key = 1;
  for (auto _ : state) {
    putOrder(Order(0, key));
    int32_t status;
    while ((status = getOrderStatus(key)) == 1 || status == 2)
      sched_yield();
    if (status != 1700) {
      state.SkipWithError("unexpected status");
      break;
    }
    key = key % 100000 + 1;
  }
  kill(peer, SIGKILL);
  waitpid(peer, nullptr, 0);
}
BENCHMARK(BM_RoundTripTwoProcesses)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
