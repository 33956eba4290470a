// The SSL login against plain TCP, in the same run: the real workstation
// program, headless, logs in to the demonstration market and the time runs
// from the connect command to the end of the first load (target: TLS adds
// under 50 ms).  Over SSL the login takes the certificate request, the key
// information and the certificate letter, the key files and a verified TLS
// handshake with a client certificate, spoken by the same local trading
// server on its SSL port.
#include <benchmark/benchmark.h>

#include "support/client_process.h"
#include "support/demo_session.h"
#include "support/fake_ssl_front.h"
#include "support/test_pki.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;

const TestPki& Pki()
{
    static TestPki pki;
    return pki;
}

void Login(benchmark::State& state, bool ssl)
{
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        TDemoSession demo{kTradeDate};
        TClientProcess client{dir.path().toStdString()};
        const std::string keys = dir.path().toStdString() + "/keys/";
        std::filesystem::create_directories(keys + "ca");
        WriteTextFile(keys + "demo.p8", Pki().UserKeyPkcs8("demo"));
        WriteTextFile(keys + "ca/exchange_ca.pem", Pki().CaCert);
        std::ofstream(client.Ini, std::ios::binary)
            << "[System]\r\nSSLSession=" << (ssl ? 1 : 0) << "\r\nKeysStore=0\r\nAutoReconnect=0\r\nKeysFolder="
            << keys << "\r\n[demo]\r\nUpdateTime=1\r\n";
        std::unique_ptr<FakeSslFront> front;
        uint16_t port = demo.Port();
        if (ssl) {
            FakeSslOptions o;
            o.ServerCert = Pki().ServerCert;
            o.ServerKey = Pki().ServerKey;
            o.ClientCa = Pki().CaCert;
            o.UserCert = Pki().UserCert;
            front = std::make_unique<FakeSslFront>(*demo.Server, o);
            port = front->Port();
        }
        if (!client.Start(port, "demo", "demo") || !client.WaitLine("state 0")) {
            state.SkipWithError("the program did not start");
            return;
        }
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        client.Ask1("menu MIConnect");
        if (!client.WaitLine("first load done", 60000)) {
            state.SkipWithError("no first load");
            return;
        }
        state.SetIterationTime(double(t.nsecsElapsed()) / 1e9);
        state.PauseTiming();
        client.Close();
        state.ResumeTiming();
    }
}

void BM_LoginTcp(benchmark::State& state) { Login(state, false); }
void BM_LoginSsl(benchmark::State& state) { Login(state, true); }
BENCHMARK(BM_LoginTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoginSsl)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
