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

// Makes a new file holding the bytes such that no reader, and no crash, ever
// sees it partly written: the bytes go to a file without a name in the same
// folder (O_TMPFILE), which is synced and then linked under the name, which
// must not exist yet; a kill leaves nothing behind.  Where the file system
// has no unnamed files, a named temporary file ("<name>.XXXXXX") takes their
// place, which a kill may leave for SweepTemporaryFiles.  0 when done; else
// the errno (EEXIST: the name is taken), and no file of either name stays.
int CreateFileDurably(const std::filesystem::path& file, const std::string& bytes, mode_t mode);

// Deletes the temporary files ("<name>.XXXXXX") that the writers above left
// beside the file when a kill stopped them between making and renaming.
// Only regular files of that exact pattern go.  Call it while no other
// process writes the file (under its TFileLock).
void SweepTemporaryFiles(const std::filesystem::path& file);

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
