#pragma once
// An outside program of the trading API library, played by a child process.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// Runs `body` in a child process, the outside program, and hands back the
// numbers it reports; `meanwhile` runs here while the child runs.
inline std::vector<int32_t> Outside(const std::function<std::vector<int32_t>()>& body,
                                    const std::function<void()>& meanwhile = {})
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
    int status = 0;
    if (meanwhile) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (waitpid(pid, &status, WNOHANG) == 0 && std::chrono::steady_clock::now() < deadline) {
            meanwhile();
            usleep(2000);
        }
    }
    std::vector<int32_t> out;
    int32_t v;
    while (read(fds[0], &v, sizeof v) == sizeof v)
        out.push_back(v);
    close(fds[0]);
    if (!meanwhile)
        waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return out;
}

