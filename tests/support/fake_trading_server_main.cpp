// A local trading server for trying the workstation: serves a plain-TCP
// session on 127.0.0.1 with one demonstration user until interrupted.
//   fake_trading_server [--port N] [--user NICK] [--password TEXT]
#include "support/fake_trading_session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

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
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--port")
            port = std::atoi(argv[i + 1]);
        else if (key == "--user")
            user = argv[i + 1];
        else if (key == "--password")
            password = argv[i + 1];
        else {
            std::fprintf(stderr, "usage: %s [--port N] [--user NICK] [--password TEXT]\n", argv[0]);
            return 2;
        }
    }
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "bad port %d\n", port);
        return 2;
    }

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
        FakeTradingSession::Settings settings;
        settings.TradeDate = settings.ServerDate = packedDate(local);
        settings.ServerTime = packedTime(local);
        // Every time answer tells the time of its moment.
        settings.Now = [localNow](uint32_t& date, uint32_t& time) {
            const std::tm t = localNow();
            date = packedDate(t);
            time = packedTime(t);
        };
        FakeTradingSession session(server, settings);
        FakeUser demo;
        demo.Nick = user;
        demo.Password = password;
        demo.Type = 3;
        demo.Id = 101;
        demo.FirmOrOrgan = 11;
        session.AddUser(demo);
        std::printf("Trading server on 127.0.0.1:%d; log in as \"%s\" with password \"%s\".\n",
                    int(server.Port()), user.c_str(), password.c_str());
        std::fflush(stdout);
        int sig = 0;
        sigwait(&stop, &sig);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "fake_trading_server: %s\n", e.what());
        return 1;
    }
    return 0;
}
