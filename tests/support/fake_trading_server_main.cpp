// A local trading server for trying the workstation: serves the
// demonstration market on 127.0.0.1 until interrupted; the quote books move
// every second.  With --ssl it serves the SSL road as an exchange does,
// with the demonstration PKI kept in the folder (made there on the first
// run, made again when damaged); the users' keys are in its keys/ folder.
//   fake_trading_server [--port N] [--user NICK] [--password TEXT]
//                       [--instruments N] [--orders M] [--ssl FOLDER]
#include "support/demo_trading_server.h"

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

int main(int argc, char** argv)
{
    int port = 1531;
    DemoServerOptions options;
    const auto usage = [&] {
        std::fprintf(stderr,
                     "usage: %s [--port N] [--user NICK] [--password TEXT] [--instruments N] [--orders M] "
                     "[--ssl FOLDER]\n"
                     "  --ssl FOLDER  serve the SSL road with the demonstration PKI in FOLDER (made there\n"
                     "                when missing or damaged; the users' keys are in FOLDER/keys)\n",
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
            options.TraderNick = argv[i + 1];
        else if (key == "--password")
            options.TraderPassword = argv[i + 1];
        else if (key == "--instruments")
            options.Instruments = count(argv[i + 1], 6, 100000);
        else if (key == "--orders")
            options.Orders = count(argv[i + 1], 0, 1000000);
        else if (key == "--ssl" && argv[i + 1][0] != 0)
            options.SslFolder = argv[i + 1];
        else
            return usage();
    }
    if (port < 0 || options.Instruments < 0 || options.Orders < 0)
        return usage();
    options.Port = uint16_t(port);

    // Block the stop signals before the server's threads start, so that
    // only sigwait below receives them.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);

    try {
        DemoTradingServer demo(options);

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
                    "password \"%s\" (trader), \"oper\"/\"oper\" (operator), \"conf\"/\"conf\" "
                    "(confirming user) or \"inv\"/\"inv\" (investor).\n",
                    int(demo.Port()), options.Instruments, options.TraderNick.c_str(),
                    options.TraderPassword.c_str());
        if (demo.Pki())
            std::printf("SSL road on: the users' keys are in %s, each encrypted with the user's password.\n",
                        demo.Pki()->KeyFolder.c_str());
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
