#include "platform/private_file.h"

#include "platform/disk_room.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int OpenPrivateFile(const std::filesystem::path& file, int flags)
{
    int fd = ::open(file.c_str(), flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        return -1;
    struct stat st {};
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)
        || (writing && (st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0)) {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    // Regular files ignore the flag; it only kept a FIFO from blocking the open.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool AppendPrivateFile(const std::filesystem::path& file, const std::string& bytes, bool durable)
{
    int fd = OpenPrivateFile(file, O_WRONLY | O_APPEND | O_CREAT);
    if (fd < 0)
        return false;
    // One write: a kill never leaves half a line, and another appender's
    // bytes never land inside ours.
    struct stat before {};
    const bool sized = ::fstat(fd, &before) == 0;
    ssize_t n;
    do
        n = WriteWithinRoom(fd, bytes.data(), bytes.size());
    while (n < 0 && errno == EINTR);
    const int error = errno;
    // A disk that filled up took part of it: the part goes again, so that
    // the file holds whole lines only (unless another appender wrote after
    // it meanwhile).  A part that cannot go is the caller's failure too.
    struct stat after {};
    const bool cut = n > 0 && n < ssize_t(bytes.size()) && sized && ::fstat(fd, &after) == 0
                     && after.st_size == before.st_size + n && ::ftruncate(fd, before.st_size) == 0;
    static_cast<void>(cut);
    const bool whole = n == ssize_t(bytes.size()) && (!durable || ::fsync(fd) == 0);
    const bool closed = ::close(fd) == 0;
    if (!whole)
        errno = n < 0 ? error : ENOSPC;
    return closed && whole;
}

namespace {

// The folder without a trailing slash: "a/b/" names the folder "a/b".
std::filesystem::path folderName(const std::filesystem::path& folder)
{
    return folder.has_filename() || !folder.has_relative_path() ? folder : folder.parent_path();
}

// Makes the folder and the missing ones above it, each exactly 0700; folders
// that exist (the home folder, perhaps through a link) are left as they are.
bool makeMissing(const std::filesystem::path& folder)
{
    struct stat st {};
    if (folder.empty() || ::lstat(folder.c_str(), &st) == 0)
        return true;
    if (errno != ENOENT)
        return false;
    const std::filesystem::path parent = folder.parent_path();
    if (parent != folder && !makeMissing(parent))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0)
        return errno == EEXIST;
    // The umask may have taken more than 077 away.
    return ::chmod(folder.c_str(), 0700) == 0;
}

} // namespace

bool MakePrivateFolder(const std::filesystem::path& folder)
{
    const std::filesystem::path name = folderName(folder);
    if (!makeMissing(name))
        return false;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool own = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid()
                     && ((st.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return own;
}
