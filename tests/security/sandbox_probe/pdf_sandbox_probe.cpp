// Enters the PDF worker's sandbox as the worker does, then tries what a
// worker taken over by a hostile document would: read a file, write one in
// the folder given, open a TCP connection to the port given and a Unix
// socket, start a program.  Prints one line for each.
#include "pdfworker/sandbox.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <netinet/in.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
void say(const char* what, bool refused) { std::printf("%s: %s\n", what, refused ? "refused" : "DONE"); }
} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    // Each line goes out as it is said, whatever ends the probe.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::printf("sandbox: %s\n", EnterSandbox() ? "on" : "OFF");
    say("read /etc/hostname", ::open("/etc/hostname", O_RDONLY) < 0);
    say("write a new file", ::open((std::string(argv[1]) + "/written").c_str(), O_WRONLY | O_CREAT, 0600) < 0);
    const int inet = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(std::atoi(argv[2])));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    say("inet socket", inet < 0 || ::connect(inet, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0);
    say("unix socket", ::socket(AF_UNIX, SOCK_STREAM, 0) < 0);
    pid_t child = -1;
    char* args[] = {const_cast<char*>("/bin/true"), nullptr};
    const bool started = posix_spawn(&child, "/bin/true", nullptr, nullptr, args, environ) == 0;
    int status = 0;
    const bool ran = started && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    say("run a program", !ran);
    // Ends without the exit handlers: a sanitizer's leak check at exit reads
    // /proc, which the sandbox refuses, and would abort the probe.
    std::_Exit(0);
}
