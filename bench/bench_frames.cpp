// Frames cut from the receive buffer and handed to the main window, per
// second, when a read brings many small frames at once.
#include "session/frame_inbox.h"
#include "session/recv_buffer.h"
#include "session/sock_message.h"

#include <QCoreApplication>
#include <QObject>
#include <benchmark/benchmark.h>
#include <string>

namespace {

// Stands in for the main window: reads each frame's length.
class Sink : public QObject {
public:
    bool event(QEvent* e) override
    {
        if (e->type() != SockMessageType)
            return QObject::event(e);
        benchmark::DoNotOptimize(static_cast<TSockMessage*>(e)->Frame()->Length);
        return true;
    }
};

// One read's worth of frames with bodies of 8 to 40 bytes.
std::string manySmallFrames(int& count)
{
    std::string bytes;
    count = 0;
    for (int len = 8;; len = 8 + (len * 7 + 3) % 33) {
        if (bytes.size() + 2 + size_t(len) > size_t(TRecvBuffer::Size))
            break;
        bytes += char(len);
        bytes += char(0);
        bytes.append(size_t(len), char('a' + count % 26));
        ++count;
    }
    return bytes;
}

void cut(benchmark::State& state, bool deliverTimed)
{
    int perRead = 0;
    const std::string bytes = manySmallFrames(perRead);
    Sink sink;
    TFrameInbox inbox(&sink);
    TRecvBuffer buffer;
    int64_t frames = 0;
    for (auto _ : state) {
        std::memcpy(buffer.FreeSpace(), bytes.data(), bytes.size());
        buffer.Add(int(bytes.size()), [&](const char* run, int n) { inbox.Add(run, size_t(n)); });
        frames += perRead;
        if (!deliverTimed)
            state.PauseTiming();
        inbox.Deliver();
        if (!deliverTimed)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(frames);
    state.counters["frames_per_read"] = perRead;
}

void BM_Cut(benchmark::State& state) { cut(state, false); }
void BM_CutAndDeliver(benchmark::State& state) { cut(state, true); }

BENCHMARK(BM_Cut);
BENCHMARK(BM_CutAndDeliver);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
