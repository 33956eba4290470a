#include "platform/atomic_file.h"
#include "platform/private_file.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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
