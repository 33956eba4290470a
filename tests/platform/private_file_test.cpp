#include "platform/atomic_file.h"
#include "platform/disk_room.h"
#include "platform/private_file.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace private_file_test {
namespace {

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

fs::perms permsOf(const fs::path& p) { return fs::symlink_status(p).permissions(); }

TEST(PrivateFile, AppendsOnlyToTheUsersOwnRegularFile)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const fs::path log = folder / "log";
    ASSERT_TRUE(AppendPrivateFile(log, "one\n"));
    ASSERT_TRUE(AppendPrivateFile(log, "two\n"));
    EXPECT_EQ(readFile(log), "one\ntwo\n");
    EXPECT_EQ(permsOf(log), fs::perms(0600));

    // A file an earlier version made readable to all is narrowed.
    fs::permissions(log, fs::perms(0644));
    ASSERT_TRUE(AppendPrivateFile(log, "three\n"));
    EXPECT_EQ(permsOf(log), fs::perms(0600));

    // Neither a link nor a FIFO is written through (nor blocks).
    const fs::path target = folder / "target";
    std::ofstream(target) << "keep";
    fs::permissions(target, fs::perms(0644));
    fs::create_symlink(target, folder / "link");
    ASSERT_EQ(::mkfifo((folder / "fifo").c_str(), 0600), 0);
    EXPECT_FALSE(AppendPrivateFile(folder / "link", "x"));
    EXPECT_FALSE(AppendPrivateFile(folder / "fifo", "x"));
    EXPECT_EQ(readFile(target), "keep");
    EXPECT_EQ(permsOf(target), fs::perms(0644));
    EXPECT_EQ(OpenPrivateFile(folder, O_RDONLY), -1);

    EXPECT_TRUE(MakePrivateFolder(folder / "sub"));
    EXPECT_EQ(permsOf(folder / "sub"), fs::perms(0700));
    EXPECT_TRUE(MakePrivateFolder(folder / "sub"));
    fs::create_directory_symlink(folder / "sub", folder / "sublink");
    EXPECT_FALSE(MakePrivateFolder(folder / "sublink"));
}

// Every way the helpers write a file, each given the file and the bytes.
struct TWriter {
    const char* name;
    bool replaces; // false: refuses a file that is there already
    std::function<bool(const fs::path&, const std::string&)> write;
};

bool writeThroughDescriptor(const fs::path& file, const std::string& bytes)
{
    const int fd = OpenPrivateFile(file, O_WRONLY | O_CREAT | O_TRUNC);
    const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    return fd >= 0 && ::close(fd) == 0 && ok;
}

bool writeInPieces(const fs::path& file, const std::string& bytes)
{
    TAtomicFile out(file);
    return out.Write(bytes.substr(0, 1)) && out.Write(bytes.substr(1)) && out.Commit();
}

// A writer that only takes a name, as a printer or a document library does.
bool writeByName(const fs::path& file, const std::string& bytes)
{
    TAtomicFile out(file);
    std::ofstream(out.TemporaryName(), std::ios::binary | std::ios::trunc) << bytes;
    return out.Ok() && out.Commit();
}

const TWriter kWriters[] = {
    {"append", true, [](const fs::path& f, const std::string& b) { return AppendPrivateFile(f, b); }},
    {"append durably", true, [](const fs::path& f, const std::string& b) { return AppendPrivateFile(f, b, true); }},
    {"descriptor", true, writeThroughDescriptor},
    {"atomically", true, [](const fs::path& f, const std::string& b) { return WriteFileAtomically(f, b, 0600); }},
    {"in pieces", true, writeInPieces},
    {"by name", true, writeByName},
    {"durably new", false, [](const fs::path& f, const std::string& b) { return CreateFileDurably(f, b, 0600) == 0; }},
};

class TUmask {
public:
    explicit TUmask(mode_t mask) : old_(::umask(mask)) {}
    ~TUmask() { ::umask(old_); }

private:
    mode_t old_;
};

int entriesIn(const fs::path& folder)
{
    int n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++n;
    return n;
}

TEST(PrivateFile, EveryWriterMakesOwnerOnlyFilesAndNeverWritesThroughALink)
{
    for (const TWriter& writer : kWriters) {
        SCOPED_TRACE(writer.name);
        QTemporaryDir dir;
        const fs::path folder(dir.path().toStdString());
        // Neither a permissive nor a stingy umask changes the mode.
        for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
            const fs::path file = folder / ("new" + std::to_string(mask));
            TUmask umask(mask);
            ASSERT_TRUE(writer.write(file, "bytes"));
            EXPECT_EQ(readFile(file), "bytes");
            EXPECT_EQ(permsOf(file), fs::perms(0600));
        }
        // A file an earlier version left readable to all is narrowed.
        const fs::path old = folder / "old";
        std::ofstream(old) << "x";
        fs::permissions(old, fs::perms(0644));
        EXPECT_EQ(writer.write(old, "y"), writer.replaces);
        EXPECT_EQ(permsOf(old), fs::perms(writer.replaces ? 0600 : 0644));

        // A link planted at the name: its target keeps its bytes and mode;
        // the write fails, or the link itself is replaced by the file.
        const fs::path target = folder / "target", link = folder / "link";
        std::ofstream(target) << "keep";
        fs::permissions(target, fs::perms(0644));
        fs::create_symlink(target, link);
        if (writer.write(link, "planted")) {
            EXPECT_EQ(fs::symlink_status(link).type(), fs::file_type::regular);
            EXPECT_EQ(permsOf(link), fs::perms(0600));
        } else {
            EXPECT_TRUE(fs::is_symlink(link));
        }
        EXPECT_EQ(readFile(target), "keep");
        EXPECT_EQ(permsOf(target), fs::perms(0644));
        EXPECT_EQ(entriesIn(folder), 5); // no temporary file stays
    }
}

TEST(PrivateFile, FoldersAreOwnerOnlyAndNeverReachedThroughALink)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    for (const mode_t mask : {mode_t(0), mode_t(0277)}) {
        TUmask umask(mask);
        const fs::path made = folder / ("a" + std::to_string(mask)) / "b" / "dated";
        ASSERT_TRUE(MakePrivateFolder(made.string() + "/"));
        for (fs::path p = made; p != folder; p = p.parent_path())
            EXPECT_EQ(permsOf(p), fs::perms(0700)) << p;
    }
    // One an earlier version made open to all is narrowed; a link to one is
    // refused and what it leads to keeps its mode.
    fs::create_directory(folder / "open");
    fs::permissions(folder / "open", fs::perms(0755));
    EXPECT_TRUE(MakePrivateFolder(folder / "open"));
    EXPECT_EQ(permsOf(folder / "open"), fs::perms(0700));
    fs::create_directory(folder / "other");
    fs::permissions(folder / "other", fs::perms(0755));
    fs::create_directory_symlink(folder / "other", folder / "link");
    EXPECT_FALSE(MakePrivateFolder(folder / "link"));
    EXPECT_EQ(permsOf(folder / "other"), fs::perms(0755));
}

// A write that fails midway (here the file-size limit cuts it, as a full
// disk would) leaves the old file whole and no temporary file beside it.
TEST(AtomicFile, AFailedReplacementLeavesTheOldFileWhole)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const fs::path file = folder / "settings";
    const std::string old(100, 'o');
    ASSERT_TRUE(WriteFileAtomically(file, old, 0600));
    const std::string longer(4096, 'n');
    auto* const previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    const bool atomically = WriteFileAtomically(file, longer, 0600);
    const bool pieces = writeInPieces(file, longer);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(atomically);
    EXPECT_FALSE(pieces);
    {
        TAtomicFile abandoned(file);
        ASSERT_TRUE(abandoned.Write(longer));
    }
    EXPECT_EQ(readFile(file), old);
    EXPECT_EQ(entriesIn(folder), 1);
}

// A log line the disk takes only part of is taken away whole: the file
// holds whole lines only, and the next line follows the last whole one.
TEST(PrivateFile, AnAppendTheDiskCutsShortLeavesOnlyWholeLines)
{
    QTemporaryDir dir;
    const fs::path file = fs::path(dir.path().toStdString()) / "20260302.tsl";
    ASSERT_TRUE(AppendPrivateFile(file, "first line\n"));
    for (const long long room : {0LL, 4LL}) {
        SetDiskRoom(room);
        EXPECT_FALSE(AppendPrivateFile(file, "cut line\n")) << room;
        EXPECT_EQ(errno, ENOSPC) << room;
        SetDiskRoom(-1);
        EXPECT_EQ(readFile(file), "first line\n") << room;
    }
    ASSERT_TRUE(AppendPrivateFile(file, "next line\n"));
    EXPECT_EQ(readFile(file), "first line\nnext line\n");
}

TEST(CreateFileDurably, NeverReplacesAndLeavesNoTemporaryFile)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    EXPECT_EQ(CreateFileDurably(folder / "a", "first", 0600), 0);
    EXPECT_EQ(CreateFileDurably(folder / "a", "second", 0600), EEXIST);
    fs::create_symlink(folder / "nowhere", folder / "b");
    EXPECT_EQ(CreateFileDurably(folder / "b", "x", 0600), EEXIST);
    EXPECT_EQ(CreateFileDurably(folder / "missing" / "c", "x", 0600), ENOENT);
    EXPECT_EQ(readFile(folder / "a"), "first");
    EXPECT_EQ(permsOf(folder / "a"), fs::perms(0600));
    EXPECT_FALSE(fs::exists(folder / "nowhere"));
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(folder))
        ++entries;
    EXPECT_EQ(entries, 2);
}

// A writer killed at any moment: every file under its name is whole, and
// nothing is left besides where the file system makes unnamed files;
// elsewhere what is left are temporary files the sweep takes away.
TEST(CreateFileDurably, KillsLeaveOnlyWholeFilesAndSweepableLeftovers)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    const std::string bytes(256 * 1024, 'v');
    int name = 0;
    for (int kill = 0; kill < 50; ++kill) {
        const int first = name;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            for (int n = first;; ++n)
                CreateFileDurably(folder / ("order_" + std::to_string(n)), bytes, 0600);
        }
        // Killed once it has begun a file, at a varying point in its work.
        QDeadlineTimer deadline(10000);
        const fs::path begun = folder / ("order_" + std::to_string(first + kill % 3));
        while (!fs::exists(begun) && !deadline.hasExpired())
            ::sched_yield();
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        while (fs::exists(folder / ("order_" + std::to_string(name))))
            ++name;
    }
    int leftovers = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string file = e.path().filename().string();
        if (file.find('.') != std::string::npos) {
            ++leftovers;
            continue;
        }
        EXPECT_EQ(fs::file_size(e.path()), bytes.size()) << file;
    }
    EXPECT_GE(name, 50);
    if (const int unnamed = ::open(folder.c_str(), O_TMPFILE | O_WRONLY, 0600); unnamed >= 0) {
        ::close(unnamed);
        EXPECT_EQ(leftovers, 0);
    }
    // Every leftover is "<name>.XXXXXX" of some file name the sweep is given.
    for (int n = 0; n <= name; ++n)
        SweepTemporaryFiles(folder / ("order_" + std::to_string(n)));
    int after = 0;
    for (const auto& e : fs::directory_iterator(folder))
        after += e.path().filename().string().find('.') != std::string::npos;
    EXPECT_EQ(after, 0) << leftovers << " leftovers before the sweep";
}

} // namespace

}  // namespace
}  // namespace private_file_test
