// The fake update server as a program: serves the files of a folder until
// interrupted.
//   fake_update_server [--drop-in N] [--hold] [--close-at-once] FOLDER
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/fake_update_server.h"

// Turns a folder into a script and serves it until SIGINT or SIGTERM arrives. The arguments and
// the file contents are gathered first, since the server takes the finished script when it is
// built. Without a folder the program prints its usage and returns 2.
int main(int argc, char** argv)
{
    FakeUpdateScript script;
    const char* folder = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--drop-in") && i + 1 < argc)
            script.dropInFile = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--hold"))
            script.holdBeforeFiles = true;
        else if (!std::strcmp(argv[i], "--close-at-once"))
            script.closeAtOnce = true;
        else
            folder = argv[i];
    }
    if (!folder) {
        std::fprintf(stderr, "usage: %s [--drop-in N] [--hold] [--close-at-once] FOLDER\n", argv[0]);
        return 2;
    }
    namespace fs = std::filesystem;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::ostringstream body;
        body << in.rdbuf();
        script.files.push_back({fs::relative(entry.path(), folder).string(), body.str(), {}, {}});
    }
    // Blocked before the server is built, because a new thread inherits the signal mask: the
    // signal then stays pending for sigwait below, and main returns normally, running the server's
    // destructor.
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, SIGINT);
    sigaddset(&stop, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stop, nullptr);
    FakeUpdateServer server(script);
    std::printf("%u\n", unsigned(server.Port()));
    // A piped stdout is buffered, so a waiting parent would not see the port without this.
    std::fflush(stdout);
    int sig = 0;
    sigwait(&stop, &sig);
    return 0;
}
