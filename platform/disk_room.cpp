/*
 * Keeps one process-wide count of the bytes that may still be written and takes each successful
 * write off it.
 */
#include "platform/disk_room.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <unistd.h>

namespace {
std::atomic<long long> room{-1};
} // namespace

void SetDiskRoom(long long bytes) { room.store(bytes < 0 ? -1 : bytes); }

ssize_t WriteWithinRoom(int fd, const void* data, size_t size)
{
    const long long left = room.load();
    if (left < 0)
        return ::write(fd, data, size);
    if (left == 0 && size > 0) {
        errno = ENOSPC;
        return -1;
    }
    // With 10 bytes left, a write of 25 is cut to 10.
    const ssize_t n = ::write(fd, data, std::min(size, size_t(left)));
    if (n > 0)
        room.fetch_sub(std::min<long long>(n, room.load()));
    return n;
}
