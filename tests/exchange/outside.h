#pragma once
// An outside program of the trading API library, played by a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>
#include <vector>

// Runs `body` in a child process, the outside program, and hands back the
// numbers it reports.
inline std::vector<int32_t> Outside(const std::function<std::vector<int32_t>()>& body)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::vector<int32_t> out = body();
        const ssize_t n = write(fds[1], out.data(), out.size() * sizeof(int32_t));
        _exit(n == ssize_t(out.size() * sizeof(int32_t)) ? 0 : 1);
    }
    close(fds[1]);
    std::vector<int32_t> out;
    int32_t v;
    while (read(fds[0], &v, sizeof v) == sizeof v)
        out.push_back(v);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

