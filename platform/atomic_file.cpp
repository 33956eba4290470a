#include "platform/atomic_file.h"

#include "platform/disk_room.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

bool writeAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = WriteWithinRoom(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

void syncFolder(const std::filesystem::path& folder)
{
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

} // namespace

TAtomicFile::TAtomicFile(std::filesystem::path file, mode_t mode)
    : file_(std::move(file))
{
    std::string temp = file_.string() + ".XXXXXX";
    fd_ = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd_ < 0)
        return;
    temp_ = temp;
    if (::fchmod(fd_, mode) != 0)
        discard();
}

TAtomicFile::~TAtomicFile() { discard(); }

void TAtomicFile::discard()
{
    if (fd_ < 0)
        return;
    const int error = errno; // the failure's, for the caller
    ::close(fd_);
    fd_ = -1;
    ::unlink(temp_.c_str());
    errno = error;
}

bool TAtomicFile::Write(const char* data, size_t size)
{
    failed_ = failed_ || fd_ < 0 || !writeAll(fd_, std::string_view(data, size));
    return !failed_;
}

bool TAtomicFile::Commit()
{
    if (fd_ < 0)
        return false;
    // A writer given the name wrote through its own descriptor; the sync of
    // ours flushes the same file, provided the name still leads to it.
    struct stat own {}, named {};
    bool ok = !failed_ && ::fstat(fd_, &own) == 0 && ::lstat(temp_.c_str(), &named) == 0
              && own.st_dev == named.st_dev && own.st_ino == named.st_ino && ::fsync(fd_) == 0;
    ok = ::close(fd_) == 0 && ok;
    fd_ = -1;
    ok = ok && ::rename(temp_.c_str(), file_.c_str()) == 0;
    if (!ok) {
        ::unlink(temp_.c_str());
        return false;
    }
    syncFolder(file_.parent_path());
    return true;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& bytes, mode_t mode)
{
    TAtomicFile out(file, mode);
    return out.Write(bytes) && out.Commit();
}

namespace {

// The bytes in a file without a name in the folder, synced and then linked
// under the name: a kill at any moment leaves no trace.  -1 when the file
// system makes no such file (the caller then goes by a named temporary file).
int createUnnamedThenLink(const std::filesystem::path& file, const std::string& bytes, mode_t mode)
{
    const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR || errno == EACCES ? errno : -1;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    // Linking a descriptor by its /proc name needs no privilege, unlike
    // AT_EMPTY_PATH; like link, it never replaces a file already there.
    if (!error) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, file.c_str(), AT_SYMLINK_FOLLOW) != 0) {
            error = errno;
            std::error_code ec;
            if (error == ENOENT && std::filesystem::is_directory(folder, ec))
                error = -1; // no /proc
        }
    }
    if (::close(fd) != 0 && !error)
        error = errno;
    return error;
}

} // namespace

int CreateFileDurably(const std::filesystem::path& file, const std::string& bytes, mode_t mode)
{
    if (const int error = createUnnamedThenLink(file, bytes, mode); error >= 0) {
        if (!error)
            syncFolder(file.parent_path());
        return error;
    }
    std::string temp = file.string() + ".XXXXXX";
    int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fchmod(fd, mode) != 0 || !writeAll(fd, bytes) || ::fsync(fd) != 0)
        error = errno ? errno : EIO;
    if (::close(fd) != 0 && !error)
        error = errno;
    // link, unlike rename, never replaces a file that is already there.
    if (!error && ::link(temp.c_str(), file.c_str()) != 0)
        error = errno;
    ::unlink(temp.c_str());
    if (!error)
        syncFolder(file.parent_path());
    return error;
}

void SweepTemporaryFiles(const std::filesystem::path& file)
{
    const std::string stem = file.filename().string() + ".";
    std::error_code ec;
    for (std::filesystem::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ec), end;
         !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() != stem.size() + 6 || name.compare(0, stem.size(), stem) != 0)
            continue;
        bool pattern = true;
        for (size_t i = stem.size(); i < name.size(); ++i)
            pattern = pattern && (std::isalnum(uint8_t(name[i])) != 0);
        std::error_code sec;
        if (pattern && it->symlink_status(sec).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(it->path(), sec);
    }
}

TFileLock::TFileLock(const std::filesystem::path& file, std::chrono::milliseconds wait)
{
    const std::string name = file.string() + ".lock";
    int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            fd_ = fd;
            return;
        }
        if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            break;
        // Another writer holds it for the few milliseconds of one write.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ::close(fd);
}

TFileLock::~TFileLock()
{
    if (fd_ >= 0)
        ::close(fd_); // closing releases the lock
}
