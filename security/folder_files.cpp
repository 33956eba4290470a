/*
 * Wipes, copies, lists and measures files, and cuts path texts into folder, name and extension.
 * Wiping and copying check their writes and turn a failure into IOFileException, while ClearFolder
 * and GetFolderFile share one sorted listing that comes back empty when the folder cannot be
 * opened. Nothing is kept between calls. The listing functions join a name straight onto the
 * folder text, so that text must already end with "/".
 */
#include "security/folder_files.h"

#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/private_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

std::string GetCurrentFolder()
{
    std::error_code ec;
    std::string s = fs::current_path(ec).string();
    // The empty test comes first because back() on an empty string is undefined; the root "/"
    // keeps its single slash.
    if (s.empty() || s.back() != '/')
        s += '/';
    return s;
}

bool FileExist(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

int getFileSize(const std::string& path)
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        throw IOFileException("getFileSize: stream == NULL");
    std::fseek(f, 0, SEEK_END);
    const long size = std::ftell(f);
    std::fclose(f);
    return int(size);
}

void AbsolutelyRemove(const std::string& path)
{
    // Never through a link: the dashes would land in the file it points to.
    const int fd = OpenPrivateFile(path, O_RDWR);
    if (fd < 0)
        throw IOFileException("AbsolutelyRemove: !stream");
    struct stat st {};
    if (::fstat(fd, &st) != 0 || ::lseek(fd, 0, SEEK_SET) != 0) {
        ::close(fd);
        throw IOFileException("AbsolutelyRemove: fseek");
    }
    // Every byte, the first and the last included.
    std::vector<char> dashes(4096, '-');
    // A write may take fewer bytes than asked, so the loop advances by what was really written. A
    // 10000-byte file normally takes parts of 4096, 4096 and 1808; an empty file skips the loop.
    for (off_t done = 0; done < st.st_size;) {
        const size_t part = size_t(std::min<off_t>(st.st_size - done, off_t(dashes.size())));
        const ssize_t n = ::write(fd, dashes.data(), part);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ::close(fd);
            throw IOFileException("AbsolutelyRemove: fwrite");
        }
        done += n;
    }
    // The dashes must reach the disk before the name is removed; otherwise they could be dropped
    // from the cache and the old bytes would stay.
    if (::fsync(fd) != 0) {
        ::close(fd);
        throw IOFileException("AbsolutelyRemove: fwrite");
    }
    if (::close(fd) != 0)
        throw IOFileException("AbsolutelyRemove: fclose");
    if (std::remove(path.c_str()) != 0)
        throw IOFileException("AbsolutelyRemove: remove");
}

void CopyFile(const std::string& source, const std::string& target, bool move, bool overwrite)
{
    // A kept target ends the call quietly, and the source then stays even with move.
    if (!overwrite && FileExist(target))
        return;
    std::ifstream in(source, std::ios::binary);
    if (!in)
        throw IOFileException("CopyFile: !ifs. sourcefilename = " + source);
    // The copy takes the target's place at once: a failure midway leaves
    // the old target whole, and a link at the target is replaced, not followed.
    TAtomicFile out(target);
    char buf[8192];
    bool ok = out.Ok();
    while (ok && in) {
        in.read(buf, sizeof buf);
        ok = out.Write(buf, size_t(in.gcount()));
    }
    // Only a read that ended at the end of the file counts as complete. Commit is tested last, so
    // an earlier read or write failure never replaces the target.
    if (!ok || !in.eof() || !out.Commit())
        throw IOFileException("CopyFile: !ofs. targetfilename = " + target);
    in.close();
    if (move && std::remove(source.c_str()) != 0)
        throw IOFileException("CopyFile: cannot remove sourcefilename = " + source);
}

namespace {
std::vector<std::string> plainFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            names.push_back(it->path().filename().string());
    // Directory order is unspecified; sorting makes the index given to GetFolderFile repeatable
    // while the folder does not change.
    std::sort(names.begin(), names.end());
    return names;
}
} // namespace

void ClearFolder(const std::string& folder)
{
    for (const std::string& name : plainFiles(folder))
        std::remove((folder + name).c_str());
}

void GetFolderFile(const std::string& folder, int n, std::string& out)
{
    const auto names = plainFiles(folder);
    if (n >= 0 && size_t(n) < names.size())
        out = folder + names[size_t(n)];
}

std::string AfterLastDelimiter(const std::string& text, const std::string& delimiters)
{
    const size_t at = text.find_last_of(delimiters);
    return at == std::string::npos ? text : text.substr(at + 1);
}

std::string UpToLastDelimiter(const std::string& text, const std::string& delimiters)
{
    const size_t at = text.find_last_of(delimiters);
    return at == std::string::npos ? std::string() : text.substr(0, at + 1);
}

std::string PathFolder(const std::string& path) { return UpToLastDelimiter(path, "/"); }

std::string PathTail(const std::string& path, int n)
{
    // Walks back one "/" per step, with end marking where the current name stops. For "/a/b/c.txt"
    // and n = 2, the first step sets end to 4, the second finds the slash at 2 and returns "b".
    // The test for end == 0 keeps end - 1 from wrapping.
    size_t end = path.size();
    for (int i = 1; i <= n; ++i) {
        const size_t at = end == 0 ? std::string::npos : path.rfind('/', end - 1);
        if (at == std::string::npos)
            return path;
        if (i == n)
            return path.substr(at + 1, end - at - 1);
        end = at;
    }
    return path;
}

std::string FileExtension(const std::string& path)
{
    const size_t at = path.rfind('.');
    return at == std::string::npos ? std::string() : path.substr(at + 1);
}

void MakeOwnerFolder(const std::string& folder)
{
    if (!MakePrivateFolder(folder))
        throw IOFileException("MakeOwnerFolder: cannot limit " + folder);
}
