#include "updater/update_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"

namespace fs = std::filesystem;

namespace {

constexpr size_t kChunk = 256 * 1024;

bool writeAll(int fd, const char* data, size_t n)
{
    while (n > 0) {
        ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

// A fresh, empty file beside path, named after it; -1 on failure.
int makeTemp(const fs::path& path, fs::path& made)
{
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + ".XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        made = pattern;
    return fd;
}

bool isProgramName(const fs::path& p)
{
    return p.filename() == "client" || p.filename() == "Update";
}

} // namespace

int32_t ByteSum(const char* data, size_t n, int32_t sum)
{
    uint32_t s = uint32_t(sum);
    for (size_t i = 0; i < n; ++i)
        s += uint32_t(int32_t(static_cast<signed char>(data[i])));
    return int32_t(s);
}

std::optional<fs::path> ResolveInstallName(const fs::path& folder, const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos)
        return std::nullopt;
    if (name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0])))
        return std::nullopt;
    const fs::path relative(codepage::Cp1251ToUtf8(name));
    for (const fs::path& part : relative)
        if (part == "..")
            return std::nullopt;
    // weakly_canonical leaves a final link whose target is missing as it is;
    // follow such links by hand so that they cannot point outside either.
    std::error_code ec;
    fs::path p = folder / relative;
    for (int hops = 0; fs::is_symlink(fs::symlink_status(p, ec)); ++hops) {
        const fs::path target = fs::read_symlink(p, ec);
        if (ec || hops == 40)
            return std::nullopt;
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    const fs::path resolved = fs::weakly_canonical(p, ec);
    if (ec)
        return std::nullopt;
    const fs::path inside = resolved.lexically_relative(folder);
    if (inside.empty() || inside == "." || *inside.begin() == "..")
        return std::nullopt;
    return resolved;
}

UpdateStaging::~UpdateStaging()
{
    for (const Entry& e : entries_)
        ::unlink(e.temp.c_str());
}

int UpdateStaging::Create(const fs::path& dest)
{
    struct stat st {};
    const bool exists = ::lstat(dest.c_str(), &st) == 0;
    // A folder in the file's place, or a file we may not write, is not
    // replaced behind its owner's back.
    if (exists && (!S_ISREG(st.st_mode) || ::access(dest.c_str(), W_OK) != 0))
        return -1;
    fs::path temp;
    int fd = makeTemp(dest, temp);
    if (fd < 0)
        return -1;
    ::fchmod(fd, exists ? (st.st_mode & 07777) : (isProgramName(dest) ? 0755 : 0644));
    // The same file sent twice: the later copy wins.
    auto same = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.dest == dest; });
    if (same != entries_.end()) {
        ::unlink(same->temp.c_str());
        same->temp = temp;
    } else {
        entries_.push_back({dest, temp, {}, false});
    }
    return fd;
}

bool UpdateStaging::Commit()
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        struct stat st {};
        if (::lstat(e.dest.c_str(), &st) == 0) {
            int fd = makeTemp(e.dest, e.backup);
            if (fd < 0) {
                rollBack(i);
                return false;
            }
            ::close(fd);
            if (::rename(e.dest.c_str(), e.backup.c_str()) != 0) {
                ::unlink(e.backup.c_str());
                rollBack(i);
                return false;
            }
            e.hadOld = true;
        }
        if (::rename(e.temp.c_str(), e.dest.c_str()) != 0) {
            rollBack(i + 1);
            return false;
        }
    }
    for (Entry& e : entries_)
        if (e.hadOld)
            ::unlink(e.backup.c_str());
    entries_.clear();
    return true;
}

// Gives the first `done` entries their previous contents back.
void UpdateStaging::rollBack(size_t done)
{
    for (size_t i = done; i-- > 0;) {
        Entry& e = entries_[i];
        if (e.hadOld) {
            ::rename(e.backup.c_str(), e.dest.c_str());
            e.hadOld = false;
        } else if (!fs::exists(e.temp)) {
            ::unlink(e.dest.c_str());
        }
    }
}

void LocalChecksum(uFile& file, const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        file.checksum = 0;
        return;
    }
    std::vector<char> buffer(kChunk);
    int32_t sum = 0;
    bool whole = true;
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            whole = false;
        if (got <= 0)
            break;
        sum = ByteSum(buffer.data(), size_t(got), sum);
    }
    ::close(fd);
    // A file that cannot be read whole is fetched again.
    if (!whole || sum != file.checksum)
        file.checksum = 0;
}

void ReceiveFile(int socket, const fs::path& dest, UpdateStaging& staging)
{
    int32_t size = 0;
    RecvInt32(socket, &size);
    if (size < 0)
        throw UpdateError{"Invalid file size " + std::to_string(size)};
    int fd = staging.Create(dest);
    if (fd < 0)
        throw UpdateWriteFailure{};
    std::vector<char> buffer(std::min<size_t>(kChunk, size_t(size)));
    int64_t left = size;
    try {
        while (left > 0) {
            const int64_t n = std::min<int64_t>(left, int64_t(buffer.size()));
            RecvExact(socket, buffer.data(), n);
            if (!writeAll(fd, buffer.data(), size_t(n)))
                throw UpdateWriteFailure{};
            left -= n;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    if (::close(fd) != 0)
        throw UpdateWriteFailure{};
}

void uFile::ReadInfo(int socket, const fs::path& folder)
{
    RecvString(name_, socket);
    RecvInt32(socket, &checksum);
    const auto path = ResolveInstallName(folder, name_.str());
    if (!path)
        throw UpdateError{"Refused file name " + name_.str()};
    LocalChecksum(*this, *path);
}

void uFile::SendName(int socket) const
{
    SendString(name_.str(), socket);
}

void uFile::Download(int socket, const fs::path& folder, std::vector<std::string>& pending,
                     UpdateStaging& staging)
{
    RecvString(name_, socket);
    auto asked = std::find(pending.begin(), pending.end(), name_.str());
    const auto path = asked == pending.end() ? std::nullopt : ResolveInstallName(folder, name_.str());
    if (!path)
        throw UpdateError{"Refused file name " + name_.str()};
    pending.erase(asked);
    ReceiveFile(socket, *path, staging);
}
