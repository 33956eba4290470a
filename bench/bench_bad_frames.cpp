// How long the window goes without answering while the server floods it
// with 10,000 malformed frames (target: under 100 ms): the longest gap
// between the ticks of a 5 ms timer from the flood's start until the
// workstation has cut the connection off and the event loop is quiet again.
// The reported time is that longest gap.
#include <benchmark/benchmark.h>

#include "demo/demo_workstation.h"

#include "ui/main/main_form.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

void BM_MalformedFlood(benchmark::State& state)
{
    for (auto _ : state) {
        TDemoWorkstation::Setup setup;
        setup.Market.TradeDate = 2026 << 16 | 3 << 8 | 2;
        setup.Journal = false;
        TDemoWorkstation w(setup);
        TMainForm& form = w.Form();
        if (!w.Run([&] { return form.SessionCtl->FirstLoadDone(); })) {
            state.SkipWithError("no first load");
            return;
        }
        FakeBytes flood;
        for (int i = 0; i < 10000; ++i)
            FakeFrame().Raw({1, 99}).AppendTo(flood); // operation 99: no such operation
        QElapsedTimer sinceTick;
        qint64 worstGap = 0;
        QTimer probe;
        QObject::connect(&probe, &QTimer::timeout, [&] { worstGap = std::max(worstGap, sinceTick.restart()); });
        probe.start(5);
        sinceTick.start();
        if (!w.Server().SendRaw(flood)) {
            state.SkipWithError("flood not sent");
            return;
        }
        const bool cutOff = w.Run([&] { return form.SessionCtl->State() != TConnection::csLoggedOn; }, 20);
        QElapsedTimer settle;
        settle.start();
        w.Run([&] { return settle.elapsed() > 200; }, 5);
        probe.stop();
        if (!cutOff) {
            state.SkipWithError("the connection was not cut off");
            return;
        }
        state.SetIterationTime(double(worstGap) / 1000.0);
        state.counters["worst_gap_ms"] = double(worstGap);
    }
}
BENCHMARK(BM_MalformedFlood)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
