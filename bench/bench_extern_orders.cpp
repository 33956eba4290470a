// Orders from outside programs: the poll takes a full orders-to table of
// requests in one tick, checks each and hands its order to the create
// request.  Reported: time per order from the table to the create request.
// And the poll's tick while a stopped outside program holds every table's
// lock: the user-interface thread runs it, so it must not wait for them.
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/dll_poll.h"
#include "exchange/library_status.h"
#include "exchange/vornalis_dll.h"
#include "records/instrument/instrument.h"
#include "trading/logic/extern_order.h"
#include "support/stopped_holder.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>

namespace {

struct TBenchInstr : TCurInstr {
    TBenchInstr(TItemGroup& group, uint32_t id) : TCurInstr(id, &group)
    {
        FName = "KZTO";
        Params.VisualPrecision = 2;
    }
};

struct TBenchOrders : TExternOrderHost {
    uint32_t FindTrdAcc(TInstrument&, const std::string& code) override { return code == "ACC1" ? 41 : 0; }
    void SendCreate(const TExternOrder& order) override { benchmark::DoNotOptimize(Sent += order.Quantity); }
    uint64_t Sent = 0;
};

constexpr int kTableSlots = 1000; // the orders-to table's size

void BM_OrdersFromOutside(benchmark::State& state)
{
    TVornalisDLL dll(VORNALIS_PATH);
    TLibraryStatus status(dll);
    SetTradeApiStatus(&status);
    TBenchOrders orders;
    SetExternOrderHost(&orders);
    // A trader, logged on: the one order check takes his requests.
    Session().IsLoggedOn = true;
    Session().CurUserType = 3;
    TItemGroup group(9800, 4, nullptr);
    TBenchInstr instrument(group, 5);
    TDllPoll poll(dll);

    TDllOrder rec{};
    rec.instrId = 5;
    rec.kind = 1;
    rec.direction = 1;
    rec.price = 99.5;
    rec.quantity = 10;
    std::memcpy(rec.trdAcc, "ACC1", 4);
    int32_t key = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const int32_t first = key + 1;
        for (int i = 0; i < kTableSlots; ++i) {
            rec.ownOrderNum = ++key;
            putOrder(rec);
        }
        state.ResumeTiming();
        poll.Tick();
        state.PauseTiming();
        // The server's answers free the slots.
        for (int32_t k = first; k <= key; ++k)
            status.putOrderStatus(k, 0);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTableSlots);
    state.counters["us_per_order"] = benchmark::Counter(
        double(state.iterations()) * kTableSlots / 1e6,
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    if (orders.Sent != uint64_t(state.iterations()) * kTableSlots * 10)
        state.SkipWithError("not every request reached its create request in its tick");
    SetExternOrderHost(nullptr);
    SetTradeApiStatus(nullptr);
}
// Ten full tables: 10,000 orders.
BENCHMARK(BM_OrdersFromOutside)->Iterations(10)->Unit(benchmark::kMillisecond);

void BM_PollTickWhileAStoppedProgramHoldsTheLocks(benchmark::State& state)
{
    TVornalisDLL dll(VORNALIS_PATH);
    TLibraryStatus status(dll);
    SetTradeApiStatus(&status);
    TDllPoll poll(dll);
    poll.Tick(); // opens the tables
    const std::string data = std::string(std::getenv("LOCALAPPDATA")) + "/Ardenvo/";
    const std::string run = std::string(std::getenv("XDG_RUNTIME_DIR")) + "/Ardenvo/";
    const std::pair<std::string, size_t> tables[] = {
        {data + "IPOordersto.map", 212002},      {data + "IPOordersfrom.map", 12720002},
        {data + "IPOconforders.map", 16002},     {data + "IPOsatisfyorders.map", 40002},
        {data + "IPOdelorders.map", 16002},      {data + "IPOrepoconfirm.map", 1602},
        {data + "IPOdeal.map", 23600002},        {data + "IPOtransitto.map", 76002},
        {data + "IPOtransitfrom.map", 7600002},  {data + "IPOdealconfirm.map", 1602},
        {data + "IPOtransitconfirm.map", 1602},  {data + "IPOpricedohod.map", 192002},
        {run + "IPOdllmemfilemap_cv", 26},
    };
    TStoppedHolder holder;
    for (const auto& [file, bytes] : tables)
        if (!holder.Hold(file, bytes)) {
            state.SkipWithError(("cannot lock " + file).c_str());
            return;
        }
    TDllOrder published{};
    published.instrId = 5;
    published.serial = 1;
    dll.putOrderARM(published);
    for (auto _ : state)
        poll.Tick();
    const size_t kept = dll.PendingWrites();
    holder.Release();
    poll.Tick();
    if (kept == 0 || dll.PendingWrites() != 0)
        state.SkipWithError("the kept writes were not carried out after the locks went");
    SetTradeApiStatus(nullptr);
}
BENCHMARK(BM_PollTickWhileAStoppedProgramHoldsTheLocks)->Iterations(100)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Private folders for the tables, and no screen.
    char tmpl[] = "/tmp/bench_extern_orders_XXXXXX";
    const std::string root = mkdtemp(tmpl);
    mkdir((root + "/run").c_str(), 0700);
    setenv("LOCALAPPDATA", root.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (root + "/run").c_str(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return 0;
}
