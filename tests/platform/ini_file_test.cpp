/*
 * Drives TIniFile against real files in a temporary folder and checks both the values it answers
 * and the exact bytes it leaves on disk. Tests either seed raw bytes or let the store write, then
 * compare the two views; a second TIniFile on the same path shows what really reached the file.
 * Later tests change the file behind an open store, hold writes back in batches, limit the disk
 * room and write from several processes at once. The disk room is set outside the fixture, so the
 * test that limits it must lift the limit itself.
 */
#include "platform/ini_file.h"

#include "platform/disk_room.h"

#include "platform/exception.h"
#include "platform/codepage.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace ini_file_test {
namespace {

namespace {

class IniFile : public ::testing::Test {
protected:
    // The fixture only names the file and does not create it, so a test starts without one until
    // it writes.
    std::filesystem::path path() const { return std::filesystem::path(dir.path().toStdString()) / "VELT.ini"; }
    void writeBytes(const std::string& bytes)
    {
        // The unnamed stream is destroyed at the end of this statement, so the bytes are in the
        // file before a store looks at it.
        std::ofstream(path(), std::ios::binary) << bytes;
    }
    // A missing file gives an empty string here, the same as an empty file; tests that care about
    // the difference ask the file system.
    std::string readBytes() const
    {
        std::ifstream f(path(), std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }
    QTemporaryDir dir;
};

TEST_F(IniFile, ReadsHandWrittenFileWithWindowsRules)
{
    // The port line ends in a bare \n among \r\n lines, and Host appears twice, so the reader has
    // to cope with both.
    writeBytes("; settings\r\n"
               "[System]\r\n"
               "Host = 10.0.0.1  \r\n"
               "port=1531\n"
               "User=\"  ivan  \"\r\n"
               "Quoted='x'\r\n"
               "Host=second wins never\r\n"
               "; a comment=not a key\r\n"
               "[\xC8\xE2\xE0\xED]\r\n"     // "Иван"
               "\xCA\xEB\xFE\xF7=1\r\n");  // "Ключ"
    TIniFile ini(path());
    // The first of the two Host lines answers, without its trailing blanks.
    EXPECT_EQ(ini.ReadString("SYSTEM", "host", ""), "10.0.0.1");
    EXPECT_EQ(ini.ReadString("system", "PORT", ""), "1531");
    // One pair of quotes is taken off and the blanks inside it stay, which is how a value keeps
    // blanks at its ends.
    EXPECT_EQ(ini.ReadString("System", "User", ""), "  ivan  ");
    EXPECT_EQ(ini.ReadString("System", "Quoted", ""), "x");
    // The listing differs from a lookup: it gives both Host lines, in file order and with their
    // case as written. The comment line is left out although it contains an equals sign.
    EXPECT_EQ(ini.ReadSection("System"),
              (std::vector<std::string>{"Host", "port", "User", "Quoted", "Host"}));
    // Cyrillic names compare without regard to case: "иВАН", "кЛЮЧ".
    EXPECT_EQ(ini.ReadString("\xE8\xC2\xC0\xCD", "\xEA\xCB\xDE\xD7", "0"), "1");
    EXPECT_EQ(ini.ReadString("System", "Missing", "def"), "def");
    EXPECT_EQ(ini.ReadString("NoSection", "Host", "def"), "def");
    EXPECT_EQ(ini.ReadInteger("NoSection", "Host", 7), 7);
    EXPECT_TRUE(ini.ReadBool("NoSection", "Host", true));
}

TEST_F(IniFile, MissingFileGivesDefaultsAndNoSections)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("System", "Port", "1531"), "1531");
    EXPECT_FALSE(ini.SectionExists("System"));
    EXPECT_TRUE(ini.ReadSections().empty());
}

TEST_F(IniFile, WritesTheFormatByteForByte)
{
    TIniFile ini(path());
    ini.WriteString("System", "Port", "1531");
    ini.WriteBool("System", "SSLSession", true);
    ini.WriteInteger("Bob_Tabs", "Forex", 1);
    // The leading blank would be trimmed on reading, so the value is expected in quotes.
    ini.WriteString("Bob_Desktop", "13|5:77", " lead");
    // The key needs quotes because its own equals sign would otherwise end it early. The value
    // already has quotes and gets a second pair, as reading takes one pair off.
    ini.WriteString("Bob_Desktop", "a=b", "\"q\"");
    EXPECT_EQ(readBytes(), "[System]\r\n"
                           "Port=1531\r\n"
                           "SSLSession=1\r\n"
                           "[Bob_Tabs]\r\n"
                           "Forex=1\r\n"
                           "[Bob_Desktop]\r\n"
                           "13|5:77=\" lead\"\r\n"
                           "\"a=b\"=\"\"q\"\"\r\n");
}

TEST_F(IniFile, EveryKeyAndValueReadsBackExactly)
{
    // Each text serves once as a key and once as a value. They are chosen to look like the
    // format's own syntax: separators, comment and section marks, lone quotes, and blanks at
    // either end.
    const std::vector<std::string> texts = {
        W1251("Ценные бумаги"), "13|48:5|12:9", "a=b=c", "  two leading blanks",
        "trailing blank ", "\"quoted\"", "'single'", "\"", "x\"y", "; not a comment",
        "[not a section]", "|", ":", "=", "", W1251("Ёлка ёж"), "tab\tinside"};
    {
        TIniFile ini(path());
        for (size_t i = 0; i < texts.size(); ++i) {
            ini.WriteString("Keys", texts[i], "v" + std::to_string(i));
            ini.WriteString("Values", "k" + std::to_string(i), texts[i]);
        }
    }
    // A fresh store has to parse the file, so the answers cannot come from the memory of the one
    // that wrote it.
    TIniFile again(path());
    std::vector<std::string> keys = again.ReadSection("Keys");
    // Stops the test before keys[i] could run past the end if a key was lost or two were merged.
    ASSERT_EQ(keys.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(keys[i], texts[i]);
        EXPECT_EQ(again.ReadString("Keys", texts[i], "?"), "v" + std::to_string(i)) << texts[i];
        EXPECT_EQ(again.ReadString("Values", "k" + std::to_string(i), "?"), texts[i]);
    }
}

TEST_F(IniFile, IntegersAndBooleans)
{
    writeBytes("[S]\r\na=42\r\nb=-7\r\nc=$FF\r\nd=0x10\r\ne=12abc\r\nf=\r\ng=0\r\nh=$FFFFFFFF\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("S", "a", 0), 42);
    EXPECT_EQ(ini.ReadInteger("S", "b", 0), -7);
    EXPECT_EQ(ini.ReadInteger("S", "c", 0), 255);
    EXPECT_EQ(ini.ReadInteger("S", "d", 0), 16);
    // Digits followed by letters are not read as 12: the whole value has to be a number, or the
    // default comes back.
    EXPECT_EQ(ini.ReadInteger("S", "e", 5), 5);
    EXPECT_EQ(ini.ReadInteger("S", "f", 5), 5);
    // All 32 bits set wrap round to -1 instead of counting as out of range.
    EXPECT_EQ(ini.ReadInteger("S", "h", 0), -1);
    // A number other than zero counts as true, here 42.
    EXPECT_TRUE(ini.ReadBool("S", "a", false));
    EXPECT_FALSE(ini.ReadBool("S", "g", true));
    EXPECT_TRUE(ini.ReadBool("S", "e", true));
}

TEST_F(IniFile, EraseDeleteAndForeignLinesKept)
{
    // [A] and [a] are the same name to a lookup but stay two sections in the file, with [B]
    // between them.
    writeBytes("; kept comment\r\n[A]\r\nx=1\r\n; inside\r\ny=2\r\n\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"A", "B", "a"}));
    ini.DeleteKey("a", "X");
    ini.WriteString("A", "new", "5");
    // x is gone from the first [A], and the new key stands after y=2 but before the blank line
    // that parts it from [B]. The comments and the second [a] are untouched.
    EXPECT_EQ(readBytes(), "; kept comment\r\n[A]\r\n; inside\r\ny=2\r\nnew=5\r\n\r\n[B]\r\nz=3\r\n[a]\r\nw=4\r\n");
    ini.EraseSection("A");  // every section of that name
    // The comment inside [A] goes with its section, while the one above the first section belongs
    // to none and stays.
    EXPECT_EQ(readBytes(), "; kept comment\r\n[B]\r\nz=3\r\n");
    EXPECT_FALSE(ini.SectionExists("a"));
    EXPECT_TRUE(ini.ValueExists("b", "Z"));
}

TEST_F(IniFile, ALargeSectionAnswersEveryKeyThroughWritesAndDeletes)
{
    // The user's connected instruments: thousands of keys in one section.
    TIniFile ini(path());
    // The batch holds the 3000 writes back so that the file is not written anew for each key.
    ini.BeginUpdate();
    for (int k = 0; k < 3000; ++k)
        ini.WriteString("demo_Selected", "Key" + std::to_string(k), std::to_string(k));
    ini.EndUpdate();
    // Removes Key0, Key3, Key6 and so on, a thousand keys, by names in another case than they were
    // written in.
    for (int k = 0; k < 3000; k += 3)
        ini.DeleteKey("DEMO_SELECTED", "KEY" + std::to_string(k));
    ini.WriteString("demo_selected", "key3", "again"); // goes to the end
    // Key4 still exists, so its value changes in place and key3 stays the last key, which the
    // check below relies on.
    ini.WriteString("demo_Selected", "KEY4", "changed");
    const auto check = [](TIniFile& reader) {
        for (int k = 0; k < 3000; ++k) {
            // The order of the conditions matters: 3 is itself a multiple of 3 and must be caught
            // before the deleted ones. So 3 gives "again", 4 "changed", 6 "gone" and 7 "7".
            const std::string expected = k == 3 ? "again" : k == 4 ? "changed" : k % 3 == 0 ? "gone" : std::to_string(k);
            EXPECT_EQ(reader.ReadString("Demo_Selected", "kEy" + std::to_string(k), "gone"), expected) << k;
        }
        EXPECT_EQ(reader.ReadSection("demo_Selected").back(), "key3");
    };
    check(ini);
    // The same check on a second store shows that the file agrees with the lookups the first one
    // kept up through its changes.
    TIniFile reread(path());
    check(reread);
}

TEST_F(IniFile, LineBreakIsRefusedAndFileKept)
{
    TIniFile ini(path());
    ini.WriteString("S", "k", "v");
    const std::string before = readBytes();
    // A break inside a value, section or key would be read back as a separate line. Each is
    // refused before anything changes, in the file or in memory.
    EXPECT_THROW(ini.WriteString("S", "k", "two\nlines"), Exception);
    EXPECT_THROW(ini.WriteString("S\r", "k", "v"), Exception);
    EXPECT_THROW(ini.WriteString("S", "k\n", "v"), Exception);
    EXPECT_EQ(readBytes(), before);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "v");
}

TEST_F(IniFile, FileReplacedOnDiskIsReadAgain)
{
    TIniFile ini(path());
    ini.WriteString("S", "k", "old");
    // The new file is made in the same folder, so the rename swaps it in as a whole and the store
    // cannot meet a half-written one.
    std::filesystem::path other = path();
    other += ".new";
    std::ofstream(other, std::ios::binary) << "[S]\r\nk=new\r\n";
    std::filesystem::rename(other, path());
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
    ini.WriteString("S", "j", "1");  // a write keeps what is on disk now
    EXPECT_EQ(readBytes(), "[S]\r\nk=new\r\nj=1\r\n");
}

TEST_F(IniFile, ABurstOfReadsSeesAChangeOnDiskOnceItPauses)
{
    // Reads close together look at the file once; another process's change
    // shows at the first read after a pause of a few milliseconds.
    writeBytes("[S]\r\nk=old\r\n");
    TIniFile ini(path());
    // Puts the store in the middle of a burst, so the file is replaced just after it was last
    // looked at.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(ini.ReadString("S", "k", ""), "old");
    std::filesystem::path other = path();
    other += ".new";
    std::ofstream(other, std::ios::binary) << "[S]\r\nk=new\r\n";
    std::filesystem::rename(other, path());
    ::usleep(20000);
    EXPECT_EQ(ini.ReadString("S", "k", ""), "new");
    EXPECT_EQ(ini.ReadInteger("S", "none", 7), 7);
}

TEST_F(IniFile, BatchedWritesReachTheFileAtTheEnd)
{
    TIniFile ini(path());
    ini.BeginUpdate();
    ini.WriteString("S", "a", "1");
    ini.WriteString("S", "b", "2");
    // Nothing is on disk during the batch, yet the same store already answers with the pending
    // values.
    EXPECT_FALSE(std::filesystem::exists(path()));
    EXPECT_EQ(ini.ReadString("S", "a", ""), "1");
    ini.EndUpdate();
    EXPECT_EQ(readBytes(), "[S]\r\na=1\r\nb=2\r\n");
}

// A disk that is full, or fills up midway through the file: no write
// raises (a batch's end is a destructor), the file keeps what it had, no
// temporary file stays, the store reads the file again, and its observer
// hears of each write; once the disk has room the writes reach it again.
TEST_F(IniFile, AWriteTheDiskDoesNotTakeIsDroppedToldAndNeverRaises)
{
    // Notes the outcomes in the order they are told, so a test can check their number as well as
    // their text. It is declared before the store that is given its address, and so outlives it.
    struct Heard : TIniWriteObserver {
        void Written(const std::filesystem::path&) override { events.push_back("written"); }
        void WriteFailed(const std::filesystem::path& file, const std::string& reason) override
        {
            events.push_back(file.filename().string() + " failed: " + reason);
        }
        std::vector<std::string> events;
    } heard;
    writeBytes("[S]\r\nk=old\r\n");
    TIniFile ini(path());
    ini.SetWriteObserver(&heard);
    ini.WriteString("S", "lock", "made"); // the lock's file is there, as on a disk that filled up later
    const std::string before = readBytes();
    const std::string full = "VELT.ini failed: " + std::string(std::strerror(ENOSPC));
    // With 0 the disk takes nothing at all; with 7 it runs full after the first bytes.
    for (const long long room : {0LL, 7LL}) {
        SCOPED_TRACE(room);
        heard.events.clear();
        SetDiskRoom(room);
        EXPECT_NO_THROW(ini.WriteString("S", "k", "new"));
        EXPECT_NO_THROW({
            TIniBatch batch(ini);
            ini.WriteString("S", "a", "1");
            ini.DeleteKey("S", "k");
        });
        SetDiskRoom(-1);
        // One event for the single write and one for the batch, although the batch made two
        // changes.
        EXPECT_EQ(heard.events, (std::vector<std::string>{full, full}));
        EXPECT_EQ(readBytes(), before);
        EXPECT_EQ(ini.ReadString("S", "k", ""), "old");
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(path().parent_path()))
            names.push_back(e.path().filename().string());
        // A directory is listed in no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"VELT.ini", "VELT.ini.lock"}));
    }
    heard.events.clear();
    ini.WriteString("S", "k", "new");
    EXPECT_EQ(heard.events, std::vector<std::string>{"written"});
    // The refused writes are not made up for later: key a from the batches is absent, and only
    // this last write shows.
    EXPECT_EQ(readBytes(), "[S]\r\nk=new\r\nlock=made\r\n");
}

TEST_F(IniFile, WritesNeverGoThroughAStaleTemporaryName)
{
    // Left by an old writer, or planted: a link and a folder under the
    // names a fixed temporary name would take.
    const std::filesystem::path outside = path().parent_path() / "outside";
    writeBytes("[System]\r\nPort=1\r\n");
    std::ofstream(outside) << "untouched";
    std::filesystem::create_symlink(outside, path().string() + ".tmp");
    std::filesystem::create_directory(path().string() + ".new");
    TIniFile ini(path());
    ini.WriteString("System", "Port", "2");
    // The write succeeds although a link and a folder occupy the two names beside the file.
    EXPECT_EQ(readBytes(), "[System]\r\nPort=2\r\n");
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "untouched");
}

TEST_F(IniFile, ProcessesWritingTheSameFileLoseNothingOfEachOther)
{
    constexpr int kWriters = 3, kKeys = 60;
    std::vector<pid_t> pids;
    for (int w = 0; w < kWriters; ++w) {
        pid_t pid = ::fork();
        // The child has to end in _exit: returning would run the rest of the test and destroy the
        // fixture, whose temporary folder the other processes still use.
        if (pid == 0) {
            TIniFile ini(path());
            for (int k = 0; k < kKeys; ++k) {
                ini.WriteInteger("Writer" + std::to_string(w), "Key" + std::to_string(k), k);
                // Every other write a batch of two, as the settings store does.
                if (k % 2) {
                    ini.BeginUpdate();
                    ini.WriteInteger("Shared", "Last" + std::to_string(w), k);
                    // The key is never written, so the batch also holds a deletion that finds
                    // nothing.
                    ini.DeleteKey("Shared", "None");
                    ini.EndUpdate();
                }
            }
            ::_exit(0);
        }
        ASSERT_GT(pid, 0);
        pids.push_back(pid);
    }
    for (pid_t pid : pids) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    TIniFile ini(path());
    for (int w = 0; w < kWriters; ++w) {
        // A writer that put back a stale copy of the file would wipe out keys of the others, and a
        // count would fall below 60.
        EXPECT_EQ(ini.ReadSection("Writer" + std::to_string(w)).size(), size_t(kKeys)) << w;
        // The shared key is written for odd k only; the last k is 59, which is odd, so kKeys - 1
        // is the final value.
        EXPECT_EQ(ini.ReadInteger("Shared", "Last" + std::to_string(w), -1), kKeys - 1) << w;
    }
    // Nothing but the file and its lock is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(path().parent_path()), {}), 2);
}

} // namespace

}  // namespace
}  // namespace ini_file_test
