#pragma once
// An outside program of the trading API library that stops (a debugger, a
// terminal's Ctrl+Z) while it holds tables' locks: a child process, stopped,
// whose pid stands in the locks.  Its locks are never taken over, as it is
// alive.
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

class TStoppedHolder {
public:
    TStoppedHolder()
    {
        Pid = fork();
        if (Pid == 0) {
            pause();
            _exit(0);
        }
        kill(Pid, SIGSTOP);
    }
    ~TStoppedHolder() { Release(); }
    // Takes the lock of the table mapped from the file; false when the file
    // cannot be mapped.
    bool Hold(const std::string& path, size_t tableBytes)
    {
        const size_t page = size_t(sysconf(_SC_PAGESIZE));
        const size_t size = (tableBytes + page - 1) / page * page + 16;
        const int fd = open(path.c_str(), O_RDWR);
        if (fd < 0)
            return false;
        void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
        close(fd);
        if (p == MAP_FAILED)
            return false;
        auto* bytes = static_cast<uint8_t*>(p);
        bytes[0] = 1;
        std::memcpy(bytes + size - 16 + 4, &Pid, 4);
        Held.push_back({bytes, size});
        return true;
    }
    void Release()
    {
        for (auto [bytes, size] : Held) {
            std::memset(bytes + size - 16 + 4, 0, 4);
            bytes[0] = 0;
            munmap(bytes, size);
        }
        Held.clear();
        if (Pid > 0) {
            kill(Pid, SIGKILL);
            waitpid(Pid, nullptr, 0);
            Pid = 0;
        }
    }

private:
    pid_t Pid = 0;
    std::vector<std::pair<uint8_t*, size_t>> Held;
};

