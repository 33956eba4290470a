#pragma once
#include <cstddef>
#include <sys/types.h>

// The room the platform's file writers (atomic_file.h, private_file.h) find
// on the disk.  Unlimited unless a test sets it: then the writers take that
// many bytes more in all, and every write past them fails with ENOSPC (one
// that meets the limit is cut short there), as on a disk that fills up.
void SetDiskRoom(long long bytes);  // negative: no limit

// write(2) of those writers, within the room.
ssize_t WriteWithinRoom(int fd, const void* data, size_t size);
