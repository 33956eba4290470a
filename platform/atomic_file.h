#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

// Replaces the file's contents with the bytes so that, even across a crash,
// the file is either the old one or the whole new one: the bytes go to a
// temporary file of a unique name in the same folder, which is synced,
// renamed over the file, and the folder synced.  An existing file keeps its
// permissions; a new one gets newMode.  False when it could not be done (the
// file is then as it was and no temporary file stays).
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes, mode_t newMode);

// An advisory lock shared by every process that writes the file, held for
// the object's lifetime.  The lock lies on a companion file "<name>.lock"
// beside it, since the file itself is replaced by renames.  Locked() is false
// when the lock could not be had within the wait.
class TFileLock {
public:
    explicit TFileLock(const std::filesystem::path& file,
                       std::chrono::milliseconds wait = std::chrono::seconds(10));
    ~TFileLock();
    TFileLock(const TFileLock&) = delete;
    TFileLock& operator=(const TFileLock&) = delete;
    bool Locked() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};
