/*
 * Exercises the updater's file handling on temporary folders, with no server involved. A byte sum
 * decides whether a local file is wanted, a sent name is turned into a path inside the install
 * folder or refused, and new bodies are staged beside the old files until one commit swaps them
 * in. For staging, the caller writes to the descriptor Create returns, closes it, and then either
 * commits or lets the object go, which discards the copies. Recovery works from what an
 * interrupted swap left on disk, so its test builds that state by hand.
 */
#include <fstream>
#include <map>
#include <gtest/gtest.h>
#include <sstream>
#include <unistd.h>

#include "updater/update_files.h"

namespace files_test {
namespace {

namespace fs = std::filesystem;

namespace {

// Owns a fresh folder and removes it on leaving the test, also when an ASSERT returns early.
// Declare it before an UpdateStaging, so that the staging is destroyed while its folder still
// exists.
struct TempFolder {
    fs::path root;
    TempFolder()
    {
        std::string t = (fs::temp_directory_path() / "upd_files_XXXXXX").string();
        // Made canonical because resolved names are compared with paths built from root; a link
        // somewhere in the temporary path would make equal places look different.
        root = fs::canonical(::mkdtemp(t.data()));
    }
    ~TempFolder() { fs::remove_all(root); }
};

void writeFile(const fs::path& p, const std::string& body)
{
    std::ofstream(p, std::ios::binary) << body;
}

// Gives an empty string for a missing file too, so absence has to be tested separately.
std::string readFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int32_t sumOf(const std::string& s) { return ByteSum(s.data(), s.size()); }

} // namespace

// Bytes count as signed: "abc" is 97 + 98 + 99 = 294, 01 FF is 1 - 1 = 0, and 7F 7F 80 is 127 +
// 127 - 128 = 126. The optional third argument is the sum so far, and passing the int32 range
// wraps round to its other end.
TEST(UpdateChecksum, SignedBytesInAWrappingSum)
{
    EXPECT_EQ(sumOf(""), 0);
    EXPECT_EQ(sumOf("abc"), 294);
    EXPECT_EQ(sumOf("\x01\xFF"), 0);
    EXPECT_EQ(sumOf("\x80"), -128);
    EXPECT_EQ(sumOf("\x7F\x7F\x80"), 126);
    EXPECT_EQ(ByteSum("\x01", 1, INT32_MAX), INT32_MIN);
    EXPECT_EQ(ByteSum("\xFF", 1, INT32_MIN), INT32_MAX);
    // Long runs, in steps of any alignment, agree with the byte-wise sum.
    std::string bytes(1000, '\0');
    int32_t expected = 0;
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The step 37 is odd, so 256 bytes in a row take each byte value once, negative ones
        // included.
        bytes[i] = char(i * 37 + 11);
        expected += static_cast<signed char>(bytes[i]);
    }
    // The sum of the first part is handed on as the start of the second, so a body summed in
    // pieces must give the same result wherever it is cut. The offsets also vary the alignment of
    // the second part.
    for (size_t from : {0, 1, 7, 16})
        EXPECT_EQ(ByteSum(bytes.data() + from, bytes.size() - from, ByteSum(bytes.data(), from)), expected) << from;
    EXPECT_EQ(sumOf(std::string(1 << 20, '\x80')), -128 * (1 << 20));
}

// LocalChecksum leaves the listed sum in place when the local file matches it and sets 0
// otherwise; 0 marks the file as wanted. A file whose true sum is 0 therefore cannot be told from
// a differing one.
TEST(UpdateChecksum, LocalFileWantedUnlessItSumsToTheListedValue)
{
    TempFolder t;
    writeFile(t.root / "abc", "abc");
    writeFile(t.root / "empty", "");
    writeFile(t.root / "zero", "\x01\xFF");
    struct Case {
        const char* name;
        int32_t listed;
        int32_t after;
    } cases[] = {
        {"abc", 294, 294},  // matches
        {"abc", 295, 0},    // differs
        {"missing", 5, 0},  // missing
        {"empty", 0, 0},    // sums to 0: wanted on every run
        {"zero", 0, 0},     // 01 FF sums to 0 as well
        {".", 0, 0},        // a folder cannot be read as a file
    };
    for (const Case& c : cases) {
        uFile f;
        f.checksum = c.listed;
        LocalChecksum(f, t.root / c.name);
        EXPECT_EQ(f.checksum, c.after) << c.name;
    }
}

// Names with a backslash or a drive letter are refused although both are ordinary characters in
// file names here, and so is any "..", even where "sub/../a.txt" would end inside the folder.
// Links are judged by their target: away and leak lead out and are refused.
TEST(UpdateNames, OnlyPlacesInsideTheInstallFolder)
{
    TempFolder t;
    fs::create_directories(t.root / "inst/sub");
    fs::create_directories(t.root / "outside");
    fs::create_directory_symlink(t.root / "outside", t.root / "inst/away");
    fs::create_symlink(t.root / "outside/f", t.root / "inst/leak");
    // The target does not exist, yet the name has to resolve to it, so that an update writes the
    // file the link points to and leaves the link alone.
    fs::create_symlink(t.root / "inst/sub/real", t.root / "inst/near");
    const fs::path inst = t.root / "inst";

    struct Case {
        std::string name;
        std::string resolved; // relative to inst; empty: refused
    } cases[] = {
        {"a.txt", "a.txt"},
        {"sub/b.dll", "sub/b.dll"},
        {"new/c.txt", "new/c.txt"},
        {"sub/./d", "sub/d"},
        {"near", "sub/real"},
        {"\xCF\xF0\xE8\xEC\xE5\xF0.txt", "Пример.txt"}, // Windows-1251 name
        {"", ""},
        {"../x", ""},
        {"sub/../../x", ""},
        {"sub/../a.txt", ""},
        {"/tmp/x", ""},
        {"sub\\x", ""},
        {"C:x", ""},
        {"c:\\x", ""},
        {".", ""},
        {"away/x", ""},
        {"leak", ""},
    };
    for (const Case& c : cases) {
        const auto got = ResolveInstallName(inst, c.name);
        // The message after an EXPECT is evaluated just on failure, so got is not dereferenced
        // while it is empty. Below, value_or turns an unexpected refusal into a readable mismatch.
        if (c.resolved.empty())
            EXPECT_FALSE(got) << c.name << " -> " << got->string();
        else
            EXPECT_EQ(got.value_or("(refused)"), inst / c.resolved) << c.name;
    }
}

TEST(UpdateStaging, SwapsAllInOnlyOnCommit)
{
    TempFolder t;
    writeFile(t.root / "a", "old a");
    // An unusual mode, so that the check at the end can tell permissions carried over from the old
    // file from those of a newly made one.
    fs::permissions(t.root / "a", fs::perms(0640));
    const auto stage = [](UpdateStaging& s, const fs::path& p, const std::string& body) {
        int fd = s.Create(p);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, body.data(), body.size()), ssize_t(body.size()));
        ::close(fd);
    };
    {
        // The inner block ends the staging's life before the folder is counted, so the count
        // covers what its destructor removes.
        UpdateStaging s(t.root);
        stage(s, t.root / "a", "new a");
        stage(s, t.root / "b", "new b");
        EXPECT_EQ(readFile(t.root / "a"), "old a");
        EXPECT_FALSE(fs::exists(t.root / "b"));
        // Not committed: nothing stays behind.
    }
    EXPECT_EQ(readFile(t.root / "a"), "old a");
    EXPECT_EQ(std::distance(fs::directory_iterator(t.root), {}), 1);

    {
        UpdateStaging s(t.root);
        stage(s, t.root / "a", "new a");
        stage(s, t.root / "b", "first b");
        stage(s, t.root / "b", "new b"); // sent twice: the later copy wins
        EXPECT_TRUE(s.Commit());
    }
    EXPECT_EQ(readFile(t.root / "a"), "new a");
    EXPECT_EQ(readFile(t.root / "b"), "new b");
    EXPECT_EQ(fs::status(t.root / "a").permissions(), fs::perms(0640)); // kept
    EXPECT_EQ(std::distance(fs::directory_iterator(t.root), {}), 2);
}

// Files are swapped as a set: when b cannot be replaced, a has to have its old body again, whether
// or not it had already been swapped.
TEST(UpdateStaging, AFailedSwapPutsTheOldFilesBack)
{
    TempFolder t;
    writeFile(t.root / "a", "old a");
    {
        UpdateStaging s(t.root);
        int fd = s.Create(t.root / "a");
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "new a", 5), 5);
        ::close(fd);
        // b does not exist yet, so Create accepts it; the obstacle appears between Create and
        // Commit.
        fd = s.Create(t.root / "b");
        ASSERT_GE(fd, 0);
        ::close(fd);
        // Something takes b's place before the swap: a folder with content.
        fs::create_directories(t.root / "b/inner");
        EXPECT_FALSE(s.Commit());
    }
    EXPECT_EQ(readFile(t.root / "a"), "old a");
    EXPECT_EQ(std::distance(fs::directory_iterator(t.root), {}), 2); // a and the folder b

    UpdateStaging s(t.root);
    EXPECT_EQ(s.Create(t.root / "b"), -1);            // a folder is not replaced
    EXPECT_EQ(s.Create(t.root / "nodir/c"), -1);      // nor made
}

TEST(UpdateStaging, TheNextRunRollsBackACutOffSwapAndClearsLeftovers)
{
    TempFolder t;
    const fs::path inst = t.root / "inst";
    fs::create_directories(inst / "sub");
    // Cut off after a and c were renamed into place, before b was: a's old
    // copy under its backup name, b still old (its backup a second name of
    // it), c new without an old one.
    writeFile(inst / "a", "new a");
    writeFile(inst / ".a.upd-old-AAAAAA", "old a");
    writeFile(inst / "sub/b", "old b");
    // POSIX rename does nothing when both names belong to the same file and leaves both, so a
    // rollback by rename alone would leave this backup behind. The map at the end would show it.
    fs::create_hard_link(inst / "sub/b", inst / "sub/.b.upd-old-BBBBBB");
    writeFile(inst / "sub/.b.upd-new-BBBBBB", "new b");
    writeFile(inst / "c", "new c");
    // An entry is three strings, each ended by a zero byte: the file, its new copy and its backup,
    // the last empty when there was no old file. The length is given because of those zeros: 38 +
    // 50 + 21 + 11 = 120 bytes. The last entry points outside the folder and has no backup, so
    // following it would delete the file "out".
    const std::string journal("a\0.a.upd-new-AAAAAA\0.a.upd-old-AAAAAA\0"
                              "sub/b\0sub/.b.upd-new-BBBBBB\0sub/.b.upd-old-BBBBBB\0"
                              "c\0.c.upd-new-CCCCCC\0\0"
                              "../out\0.x\0\0",
                              120);
    writeFile(inst / ".upd-journal", journal);
    writeFile(t.root / "out", "outside");
    // Leftovers of runs cut off while receiving, and files that only look alike.
    writeFile(inst / "sub/.d.upd-new-x1Y2z3", "part");
    writeFile(inst / ".upd-journal.upd-new-Q9q9Q9", "part");
    // Lacks the leading dot of a temporary name; the next one has two characters after the last
    // dash instead of six. Neither may be deleted.
    writeFile(inst / "keep.upd-new-x1Y2z3", "kept");
    writeFile(inst / ".keep.upd-new-x1", "kept");

    RecoverInterruptedSwap(inst);
    std::map<std::string, std::string> after;
    for (const auto& e : fs::recursive_directory_iterator(inst))
        if (e.is_regular_file())
            after[fs::relative(e.path(), inst).string()] = readFile(e.path());
    // c is missing here because it had no old copy to return to, and the journal has to be gone as
    // well.
    EXPECT_EQ(after, (std::map<std::string, std::string>{{"a", "old a"},
                                                         {"sub/b", "old b"},
                                                         {"keep.upd-new-x1Y2z3", "kept"},
                                                         {".keep.upd-new-x1", "kept"}}));
    EXPECT_EQ(readFile(t.root / "out"), "outside");
}

}  // namespace
}  // namespace files_test
