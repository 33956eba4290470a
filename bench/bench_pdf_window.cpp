// How long the window's event loop goes without a pass while the PDF worker
// opens and draws a document that holds a reader up (target: under 100 ms).
// Each document is written to a file, opened and its first page drawn at a
// viewer's size through the PDF component, as the documents window does; a
// timer of 5 ms counts the passes until the page comes back or the worker's
// limit ends the document.
#include "security/pdf.h"
#include "support/hostile_pdfs.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>

namespace {

void BM_WindowWhileTheWorkerReads(benchmark::State& state)
{
    const std::vector<THostilePdf> documents = RunawayPdfs();
    const THostilePdf& document = documents[size_t(state.range(0))];
    state.SetLabel(document.Name);
    QTemporaryDir dir;
    const std::string file = dir.filePath("doc.pdf").toStdString();
    std::ofstream(file, std::ios::binary) << document.Bytes;
    PDF::SetWorkerProgram(VELT_PDF_WORKER_PATH);
    PDF::SetTimeLimit(3000);
    qint64 longest = 0;
    for (auto _ : state) {
        bool done = false;
        PDF pdf;
        pdf.OnFailure([&](TPdfFault, const std::string&) { done = true; });
        pdf.open(file, [&](const std::vector<PDF::TPageSize>&) {
            pdf.renderPage(0, 794, 1123, [&](const std::string&) { done = true; });
        });
        QElapsedTimer since;
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [&] { longest = std::max(longest, since.restart()); });
        since.start();
        tick.start(5);
        while (!done)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        longest = std::max(longest, since.elapsed());
        pdf.Stop();
    }
    state.counters["longest_gap_ms"] = double(longest);
}
BENCHMARK(BM_WindowWhileTheWorkerReads)->DenseRange(0, 2)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
