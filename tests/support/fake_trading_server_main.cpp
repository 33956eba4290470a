// A local trading server for trying the workstation: serves the
// demonstration market over a plain-TCP session on 127.0.0.1 until
// interrupted; the quote books move every second.
//   fake_trading_server [--port N] [--user NICK] [--password TEXT]
//                       [--instruments N] [--orders M]
#include "support/fake_market.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

namespace {

uint32_t packedDate(const std::tm& t)
{
    return uint32_t(t.tm_year + 1900) << 16 | uint32_t(t.tm_mon + 1) << 8 | uint32_t(t.tm_mday);
}

uint32_t packedTime(const std::tm& t)
{
    return uint32_t(t.tm_hour) << 16 | uint32_t(t.tm_min) << 8 | uint32_t(t.tm_sec);
}

} // namespace

int main(int argc, char** argv)
{
    int port = 1531;
    std::string user = "demo", password = "demo";
    FakeMarketOptions market;
    const auto usage = [&] {
        std::fprintf(stderr,
                     "usage: %s [--port N] [--user NICK] [--password TEXT] [--instruments N] [--orders M]\n",
                     argv[0]);
        return 2;
    };
    const auto count = [](const char* text, int low, int high) {
        char* end = nullptr;
        const long v = std::strtol(text, &end, 10);
        return end && *end == 0 && v >= low && v <= high ? int(v) : -1;
    };
    if (argc % 2 == 0)
        return usage();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--port")
            port = count(argv[i + 1], 1, 65535);
        else if (key == "--user")
            user = argv[i + 1];
        else if (key == "--password")
            password = argv[i + 1];
        else if (key == "--instruments")
            market.Instruments = count(argv[i + 1], 6, 100000);
        else if (key == "--orders")
            market.Orders = count(argv[i + 1], 0, 1000000);
        else
            return usage();
    }
    if (port < 0 || market.Instruments < 0 || market.Orders < 0)
        return usage();

    // Block the stop signals before the server's thread starts, so that only
    // sigwait below receives them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    const auto localNow = [] {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        return local;
    };
    const std::tm local = localNow();

    try {
        FakeTradingServer server{uint16_t(port)};
        // It runs for as long as the workstation does: nothing reads a
        // journal here, so none grows.
        server.KeepReceived(false);
        FakeTradingSession::Settings settings;
        settings.KeepEvents = false;
        settings.TradeDate = settings.ServerDate = packedDate(local);
        settings.ServerTime = packedTime(local);
        // Every time answer tells the time of its moment.
        settings.Now = [localNow](uint32_t& date, uint32_t& time) {
            const std::tm t = localNow();
            date = packedDate(t);
            time = packedTime(t);
        };
        FakeTradingSession session(server, settings);
        for (const FakeUser& u : FakeMarket::Users(user, password))
            session.AddUser(u);
        market.TradeDate = settings.TradeDate;
        market.TraderNick = user;
        market.Time = [localNow] { return packedTime(localNow()); };
        FakeMarket demo(session, market);

        // The quote books move every second until a stop signal comes.
        std::mutex mutex;
        std::condition_variable stopped;
        bool stopping = false;
        std::thread ticker([&] {
            std::unique_lock lock(mutex);
            while (!stopped.wait_for(lock, std::chrono::seconds(1), [&] { return stopping; })) {
                lock.unlock();
                demo.Tick();
                lock.lock();
            }
        });
        std::printf("Trading server on 127.0.0.1:%d with %d instruments; log in as \"%s\" with "
                    "password \"%s\" (trader), \"oper\"/\"oper\" (operator) or \"conf\"/\"conf\" "
                    "(confirming user).\n",
                    int(server.Port()), market.Instruments, user.c_str(), password.c_str());
        std::fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
        {
            std::lock_guard lock(mutex);
            stopping = true;
        }
        stopped.notify_all();
        ticker.join();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake_trading_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
