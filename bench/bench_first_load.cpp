// The first full load of the demonstration market at the scale of a busy
// trading day, 10,000 instruments and 100,000 orders, by the workstation in
// one process against the local trading server, with the trading API library
// bound as the program binds it: the time from the login answer to the
// loading dialog closing (target: under 2 s); a tenth of that scale shows
// how the time grows.  The library's tables (8,000 instruments, 60,000
// orders) fill at the large scale: the load goes on, the refusals reported
// once.  The logout that follows, which destroys
// every group and record, is reported beside it (logout_ms), and so are the
// processor time of both sides during the load (cpu_ms) and the
// workstation's own part of it (client_cpu_ms).
//
// The server runs as a thread of this process and stands in for a server
// on another machine.  The whole process keeps to the one processor it
// starts on: the figure is then the work of the workstation and of the
// server together.  Spread over several processors, every answer would wait
// for the hand-over of a sleeping thread to another processor (tens of
// microseconds on a virtual machine, for each of some 40,000 exchanges),
// which measures the machine rather than the workstation.
#include <benchmark/benchmark.h>

#include "demo/demo_workstation.h"

#include "core/model/item_group.h"
#include "ui/main/main_form.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <sched.h>
#include <ctime>
#include <malloc.h>

namespace {

double cpuSeconds(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

void BM_FirstLoad(benchmark::State& state)
{
    for (auto _ : state) {
        TDemoWorkstation::Setup setup;
        setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
        setup.Market.Instruments = int(state.range(0));
        setup.Market.Orders = int(state.range(1));
        setup.Journal = false;
        setup.Library = VORNALIS_PATH;
        TDemoWorkstation w(setup);
        TMainForm& form = w.Form();
        if (!w.Run([&] { return form.SessionCtl->State() == TConnection::csLoggedOn; })) {
            state.SkipWithError("no login");
            return;
        }
        QElapsedTimer load;
        load.start();
        const double cpuBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double clientBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        if (!w.Run([&] { return !TItemGroup::InFirstUpdate() && !form.LoadingShown(); }, 600)) {
            state.SkipWithError("the first load did not end");
            return;
        }
        state.SetIterationTime(double(load.nsecsElapsed()) / 1e9);
        // Both sides' processor time, and the workstation's alone (this
        // thread; the server has its own).
        state.counters["cpu_ms"] = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpuBefore) * 1e3;
        state.counters["client_cpu_ms"] = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - clientBefore) * 1e3;
        state.counters["records"] = double(w.Session().RecordCount());
        QElapsedTimer logout;
        logout.start();
        form.Logout();
        state.counters["logout_ms"] = double(logout.nsecsElapsed()) / 1e6;
        // The memory goes back to the system, so that the next load starts
        // as the program's first one does.
        malloc_trim(0);
    }
}
BENCHMARK(BM_FirstLoad)
    ->Args({1000, 10000})
    ->Args({10000, 100000})
    ->UseManualTime()
    ->Iterations(1)
    // A virtual machine's processors run at uneven speed: the median of a
    // few loads is the figure.
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Before any thread starts, so that every thread keeps to it.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(sched_getcpu(), &one);
    sched_setaffinity(0, sizeof one, &one);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
