#include "updater/update_files.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/codepage.h"
#include "platform/update_journal.h"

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

// Temporary files and backups are named ".<name>" and one of these marks
// and six random characters, so that the next run knows its own leftovers.
constexpr char kNewMark[] = ".upd-new-";
constexpr char kOldMark[] = ".upd-old-";
constexpr const char* kJournal = UpdateJournalName;

// A fresh, empty file beside path, named after it; -1 on failure.
int makeTemp(const fs::path& path, const char* mark, fs::path& made)
{
    std::string pattern = (path.parent_path() / ("." + path.filename().string() + mark + "XXXXXX")).string();
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd >= 0)
        made = pattern;
    return fd;
}

// The backup name that goes with a temporary file: unique as that one is.
fs::path backupName(const fs::path& temp)
{
    std::string name = temp.filename().string();
    name.replace(name.rfind(kNewMark), sizeof kNewMark - 1, kOldMark);
    return temp.parent_path() / name;
}

bool isLeftover(const std::string& name)
{
    if (name.size() < 1 + sizeof kNewMark - 1 + 6 || name.front() != '.')
        return false;
    const std::string mark = name.substr(name.size() - 6 - (sizeof kNewMark - 1), sizeof kNewMark - 1);
    return mark == kNewMark || mark == kOldMark;
}

void syncFolder(const fs::path& dir)
{
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

bool isProgramName(const fs::path& p)
{
    return p.filename() == "client" || p.filename() == "Update";
}

} // namespace

int32_t ByteSum(const char* data, size_t n, int32_t sum)
{
    uint32_t s = uint32_t(sum);
    size_t i = 0;
#ifdef __SSE2__
    // Sixteen bytes a step: a byte b taken as unsigned b ^ 0x80 is its signed
    // value plus 128, and the sum of absolute differences against zero adds
    // the unsigned values up.
    const __m128i flip = _mm_set1_epi8(char(0x80));
    __m128i total = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        total = _mm_add_epi64(total, _mm_sad_epu8(_mm_xor_si128(bytes, flip), _mm_setzero_si128()));
    }
    const uint64_t unsignedSum = uint64_t(_mm_cvtsi128_si64(total)) +
                                 uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
    s += uint32_t(unsignedSum - 128u * uint64_t(i));
#endif
    for (; i < n; ++i)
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
    int fd = makeTemp(dest, kNewMark, temp);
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
    // Every old file gets a second name first; a kill from here on leaves it
    // reachable under one of its two names.
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        struct stat st {};
        if (::lstat(e.dest.c_str(), &st) != 0)
            continue;
        e.backup = backupName(e.temp);
        ::unlink(e.backup.c_str());
        if (!S_ISREG(st.st_mode) || ::link(e.dest.c_str(), e.backup.c_str()) != 0) {
            rollBack(0);
            return false;
        }
        e.hadOld = true;
    }
    syncFolders();
    if (!writeJournal()) {
        rollBack(0);
        return false;
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (::rename(entries_[i].temp.c_str(), entries_[i].dest.c_str()) != 0) {
            rollBack(i);
            return false;
        }
    }
    syncFolders();
    ::unlink((folder_ / kJournal).c_str());
    syncFolder(folder_);
    for (const Entry& e : entries_)
        if (e.hadOld)
            ::unlink(e.backup.c_str());
    entries_.clear();
    return true;
}

// Gives the first `done` entries their previous contents back and drops the
// backups and the journal.
void UpdateStaging::rollBack(size_t done)
{
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (i < done && e.hadOld)
            ::rename(e.backup.c_str(), e.dest.c_str());
        else if (i < done)
            ::unlink(e.dest.c_str());
        if (e.hadOld)
            ::unlink(e.backup.c_str());
        e.hadOld = false;
    }
    syncFolders();
    ::unlink((folder_ / kJournal).c_str());
    syncFolder(folder_);
}

// The journal: for each entry its place, its temporary file and its backup
// (empty when there was no old file), each ended by a zero byte.  Written
// whole under a temporary name and renamed into place.
bool UpdateStaging::writeJournal() const
{
    std::string text;
    for (const Entry& e : entries_)
        for (const fs::path* p : {&e.dest, &e.temp, &e.backup}) {
            text += p->lexically_relative(folder_).string();
            text += '\0';
        }
    fs::path temp;
    int fd = makeTemp(folder_ / kJournal, kNewMark, temp);
    if (fd < 0)
        return false;
    const bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0 || !ok || ::rename(temp.c_str(), (folder_ / kJournal).c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder_);
    return true;
}

void UpdateStaging::syncFolders() const
{
    std::vector<fs::path> done;
    for (const Entry& e : entries_) {
        const fs::path dir = e.dest.parent_path();
        if (std::find(done.begin(), done.end(), dir) == done.end()) {
            syncFolder(dir);
            done.push_back(dir);
        }
    }
}

void RecoverInterruptedSwap(const fs::path& folder)
{
    const fs::path journal = folder / kJournal;
    std::ifstream in(journal, std::ios::binary);
    if (in) {
        std::vector<fs::path> parts;
        for (std::string part; std::getline(in, part, '\0');)
            parts.push_back(part);
        in.close();
        // Only places inside the folder, as the run itself wrote them.
        auto inside = [&](const fs::path& p) {
            return !p.empty() && p.is_relative() && *p.begin() != ".." &&
                   p.lexically_normal() == p;
        };
        for (size_t i = 0; i + 2 < parts.size(); i += 3) {
            const fs::path &dest = parts[i], &temp = parts[i + 1], &backup = parts[i + 2];
            if (!inside(dest) || !inside(temp) || !(backup.empty() || inside(backup)))
                continue;
            const fs::path d = folder / dest, t = folder / temp;
            if (!backup.empty()) {
                // Renaming a second name of the same file over the first
                // changes nothing; the backup is dropped after.
                const fs::path b = folder / backup;
                ::rename(b.c_str(), d.c_str());
                ::unlink(b.c_str());
            } else if (::access(t.c_str(), F_OK) != 0) {
                ::unlink(d.c_str()); // a new file that had no old one
            }
            ::unlink(t.c_str());
            syncFolder(d.parent_path());
        }
        ::unlink(journal.c_str());
        syncFolder(folder);
    }
    // Temporary and backup files of runs that were cut off.
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_symlink(ec) || !it->is_regular_file(ec))
            continue;
        if (isLeftover(it->path().filename().string()))
            ::unlink(it->path().c_str());
    }
}

bool SwapGate::Enter()
{
    mutex_.lock();
    if (!closed_)
        return true;
    mutex_.unlock();
    return false;
}

void SwapGate::Leave()
{
    mutex_.unlock();
}

void SwapGate::Close()
{
    std::lock_guard lock(mutex_);
    closed_ = true;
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

int32_t ReceiveFile(int socket, const std::string& name, const fs::path& dest, UpdateStaging& staging,
                    int64_t& budget)
{
    int32_t size = 0;
    RecvInt32(socket, &size);
    if (size < 0)
        throw UpdateError{"Invalid file size " + std::to_string(size) + " of " + name};
    if (size > budget)
        throw UpdateError{"the update exceeds its limit (MaxUpdateMB): " + name + " of " + std::to_string(size)
                          + " bytes, " + std::to_string(budget) + " bytes left"};
    budget -= size;
    int fd = staging.Create(dest);
    if (fd < 0)
        throw UpdateWriteFailure{};
    std::vector<char> buffer(std::min<size_t>(kChunk, size_t(size)));
    int64_t got = 0;
    int32_t sum = 0;
    try {
        while (got < size) {
            int64_t n = 0;
            try {
                n = RecvSome(socket, buffer.data(), std::min<int64_t>(size - got, int64_t(buffer.size())));
            } catch (UpdateError& e) {
                e.text += ": " + name + " ended after " + std::to_string(got) + " of " + std::to_string(size) +
                          " bytes";
                throw;
            }
            if (!writeAll(fd, buffer.data(), size_t(n)))
                throw UpdateWriteFailure{};
            sum = ByteSum(buffer.data(), size_t(n), sum);
            got += n;
        }
    } catch (...) {
        ::close(fd);
        throw;
    }
    // No sync of the body here: a kill loses nothing the kernel holds, and
    // the one rename that puts it in place comes after it was written.
    if (::close(fd) != 0)
        throw UpdateWriteFailure{};
    return sum;
}

void uFile::ReadInfo(int socket, const fs::path& folder)
{
    RecvString(name_, socket);
    RecvInt32(socket, &checksum);
    listed = checksum;
    const auto path = ResolveInstallName(folder, name_.str());
    if (!path)
        throw UpdateError{"Refused file name " + name_.str()};
    LocalChecksum(*this, *path);
}

void uFile::SendName(int socket) const
{
    SendString(name_.str(), socket);
}

void uFile::Download(int socket, const fs::path& folder, std::vector<uFile>& pending, UpdateStaging& staging,
                     int64_t& budget)
{
    RecvString(name_, socket);
    auto asked = std::find_if(pending.begin(), pending.end(), [&](const uFile& f) { return f.GetName() == name_.str(); });
    const auto path = asked == pending.end() ? std::nullopt : ResolveInstallName(folder, name_.str());
    if (!path)
        throw UpdateError{"Refused file name " + name_.str()};
    listed = asked->listed;
    pending.erase(asked);
    const int32_t sum = ReceiveFile(socket, name_.str(), *path, staging, budget);
    if (sum != listed)
        throw UpdateError{"Checksum mismatch of " + name_.str() + ": listed " + std::to_string(listed) +
                          ", received " + std::to_string(sum)};
}
