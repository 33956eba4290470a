#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/types.h>

// Replaces the file's contents with the bytes so that, even across a crash,
// the file is either the old one or the whole new one: the bytes go to a
// temporary file of a unique name in the same folder, which is synced,
// renamed over the file, and the folder synced.  The file is then mode,
// whatever the old one's mode and the umask; a symbolic link in its place is
// replaced, never followed.  False when it could not be done (the file is
// then as it was and no temporary file stays).
bool WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes, mode_t mode);

// The same replacement for writers that make their bytes piece by piece, or
// only write to a file they are given the name of (a printer, a document
// library): the temporary file is made at once, Commit renames it over the
// file, and an object destroyed uncommitted takes it away, leaving the old
// file whole.
class TAtomicFile {
public:
    explicit TAtomicFile(std::filesystem::path file, mode_t mode = 0600);
    ~TAtomicFile();
    TAtomicFile(const TAtomicFile&) = delete;
    TAtomicFile& operator=(const TAtomicFile&) = delete;

    // False when no temporary file could be made; Write and Commit then fail.
    bool Ok() const { return fd_ >= 0; }
    // The temporary file, for a writer that opens it by name.
    const std::filesystem::path& TemporaryName() const { return temp_; }
    bool Write(const char* data, size_t size);
    bool Write(const std::string& bytes) { return Write(bytes.data(), bytes.size()); }
    // Syncs the temporary file and renames it over the file; false (and the
    // file as it was) after any failed write, or when the temporary name no
    // longer names the file this object made.
    bool Commit();

private:
    void discard();

    std::filesystem::path file_;
    std::filesystem::path temp_;
    int fd_ = -1;
    bool failed_ = false;
};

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
