/*
 * Runs the log writer on a temporary folder with a settable clock and checks the files it leaves:
 * a numbered, checksummed daily log and the scrambled events file. A start builds the settings and
 * the writer and adds the start line, so a test's own first line follows that one. The daily log's
 * number is shared state: it goes on over restarts within a day, and an event borrows the number
 * of the line before it. The last tests check how a daily log is read back and how damaged or
 * missing numbers are marked.
 */
#include "core/logs/log_files.h"

#include "platform/exception.h"
#include "core/logs/event_line.h"
#include "core/logs/log_view.h"
#include "settings/config.h"

#include <QTemporaryDir>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace log_files_test {
namespace {

namespace fs = std::filesystem;

namespace {

// The local time stamps the daily lines and names their file; the server's date and time go into
// the event records. Tests change the fields while the writer runs, and the next line sees the new
// values.
struct FakeClock : TLogClock {
    TLocalTime LocalNow() const override { return Now; }
    int32_t ServerDate() const override { return Date; }
    int32_t ServerTime() const override { return Time; }
    TLocalTime Now{2012, 11, 5, 14, 3, 27, 45};
    int32_t Date = TDate1(5, 11, 2012);
    int32_t Time = TPackedTime(14, 3, 27);
};

// Keeps what the writer reports: each line as shown to the user, without its checksum, and the
// running total of failed writes.
struct Host : TLogFilesHost {
    void LineAdded(const std::string& shown) override { shown_.push_back(shown); }
    void WriteFailuresChanged(int failures) override { reported.push_back(failures); }
    std::vector<std::string> shown_;
    std::vector<int> reported;
};

std::string readFile(const fs::path& p)
{
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void touch(const fs::path& p) { std::ofstream(p) << "old\n"; }

class LogFilesTest : public ::testing::Test {
protected:
    fs::path folder() const { return fs::path(dir.path().toStdString()); }
    // One start of the program: the files, then the start line.
    std::unique_ptr<TLogFiles> start()
    {
        // This replaces the settings the previous writer was built on, so that writer must be gone
        // before a second start. The tests drop it at the end of its statement.
        config = std::make_unique<TConfig>(folder());
        auto files = std::make_unique<TLogFiles>(folder(), *config, clock);
        files->AddLine(TDailyLog::StartLine);
        return files;
    }
    std::string ini() const { return readFile(folder() / "VELT.ini"); }

    // Members are destroyed in reverse order, so the folder outlives the settings, and hostInstall
    // goes before the host it points to.
    QTemporaryDir dir;
    FakeClock clock;
    Host host;
    THostInstall<TLogFilesHost> hostInstall{SetLogFilesHost, &host};
    std::unique_ptr<TConfig> config;
};

} // namespace

TEST_F(LogFilesTest, DailyLineBytes)
{
    auto files = start();
    files->AddLine("MsgBox: first\r\nsecond"); // one call, one line of the file
    EXPECT_EQ(readFile(folder() / "20121105.tsl"),
              "14:03:27 0001 ================ System started ================ :33E93C10\n"
              "14:03:27 0002 MsgBox: first  second :9E7537E8\n");
    // The host gets the same text as the file, less the blank, colon and eight hex digits at the
    // end.
    EXPECT_EQ(host.shown_, (std::vector<std::string>{
                               "14:03:27 0001 ================ System started ================",
                               "14:03:27 0002 MsgBox: first  second"}));
    EXPECT_EQ(ini().find("Reference"), std::string::npos) << "no settings write per line";
    files.reset();
    EXPECT_NE(ini().find("Reference=3"), std::string::npos) << "the number is saved at the end";
}

TEST_F(LogFilesTest, NumbersContinueFromTheFileAfterAKill)
{
    // A kill after the append and before the settings were saved, and one
    // in the middle of a line: the daily file knows the last number used.
    start()->AddLine("second");
    // The settings say 2, but the file already holds 0003. The larger number from the file wins,
    // so the start line gets 0004 and no number is used twice.
    std::ofstream(folder() / "VELT.ini") << "[System]\nReference=2\n";
    // The cut line has no line feed. The writer has to end it before adding its own line, or the
    // two would run together and there would be four lines instead of five.
    std::ofstream(folder() / "20121105.tsl", std::ios::app) << "14:03:27 0003 cut sh";
    auto files = start();
    files->AddLine("after");
    std::vector<std::string> lines = ReadLines(folder() / "20121105.tsl");
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[2], "14:03:27 0003 cut sh");
    EXPECT_EQ(lines[3].substr(0, 14), "14:03:27 0004 ");
    EXPECT_EQ(lines[4].substr(0, 20), "14:03:27 0005 after ");
    CheckSysLog(lines);
    EXPECT_EQ(lines[2].rfind("CRC ERROR! ", 0), 0u) << "the cut line shows as damaged";
    for (size_t i : {0u, 1u, 4u})
        EXPECT_EQ(lines[i].find("!"), std::string::npos) << lines[i];
}

TEST_F(LogFilesTest, RepeatedLinesAreLimitedAndCounted)
{
    auto files = start();
    for (int i = 0; i < 1000; ++i)
        files->AddLine("Bad frame");
    files->AddLine("Other");
    std::vector<std::string> lines = ReadLines(folder() / "20121105.tsl");
    // Three of the 1000 equal lines are written. The other 997 take no numbers and become one
    // counting line, written when a different text arrives: 1 start line + 3 + the count + Other
    // makes 6.
    ASSERT_EQ(lines.size(), 1u + TLogFiles::RepeatLimit + 2);
    EXPECT_EQ(lines[3].substr(0, 24), "14:03:27 0004 Bad frame ");
    EXPECT_EQ(lines[4].substr(0, 61), "14:03:27 0005 The previous line was repeated 997 more times :");
    EXPECT_EQ(lines[5].substr(0, 20), "14:03:27 0006 Other ");
}

TEST_F(LogFilesTest, RepeatedUserActionsKeepTheirOwnNumberedLines)
{
    auto files = start();
    // Six equal rounds are more than the repeat limit of three, yet none may be folded away: an
    // event takes the number of the line before it, so a dropped line would leave records sharing
    // a number.
    for (int i = 0; i < 6; ++i) {
        files->AddLine("(!) User u receives system msg (x)");
        files->AddEvent(":21:u:x");
    }
    const std::vector<std::string> lines = ReadLines(folder() / "20121105.tsl");
    ASSERT_EQ(lines.size(), 1u + 6);
    const std::vector<std::string> shown = ProtocolLines(ReadLines(folder() / "events.sys"), "05/11/12");
    ASSERT_EQ(shown.size(), 6u);
    // The first 14 characters are the time and number, as in "14:03:27 0002 ". The index is one
    // higher in the daily log because of the start line.
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i].substr(0, 14), lines[i + 1].substr(0, 14)) << "the record names its own line";
}

TEST_F(LogFilesTest, FilesAreTheUsersAloneAndLinksAreNotFollowed)
{
    const fs::path target = folder() / "elsewhere";
    std::ofstream(target) << "keep\n";
    fs::permissions(target, fs::perms(0644));
    fs::create_symlink(target, folder() / "20121105.tsl");
    fs::create_symlink(target, folder() / "events.sys");
    auto files = start();
    files->AddEvent(":21:u:x");
    EXPECT_EQ(readFile(target), "keep\n");
    // One failure is the start line, the other the event. Both refuse the link, so the target
    // keeps its text.
    EXPECT_EQ(files->WriteFailures(), 2);

    // Removing a link leaves its target alone. The next writes then create real files, readable
    // and writable by the owner only.
    fs::remove(folder() / "20121105.tsl");
    fs::remove(folder() / "events.sys");
    files->AddLine("now");
    files->AddEvent(":21:u:x");
    for (const char* name : {"20121105.tsl", "events.sys"})
        EXPECT_EQ(fs::status(folder() / name).permissions(), fs::perms(0600)) << name;
}

TEST_F(LogFilesTest, EventsFileIsNeverShortened)
{
    auto files = start();
    files->AddEvent(":21:u:first");
    const uintmax_t large = 9 * 1024 * 1024;
    // Growing the file by resizing gives 9 MiB without writing that much. The next event must be
    // added after it, with nothing moved aside.
    fs::resize_file(folder() / "events.sys", large);
    files->AddEvent(":21:u:second");
    EXPECT_GT(fs::file_size(folder() / "events.sys"), large);
    EXPECT_FALSE(fs::exists(folder() / "events.sys.1"));
}

TEST_F(LogFilesTest, NewDayStartsAtOneAndClearsTheSameDayOfEarlierMonths)
{
    // Today is 5 November 2012. The .tsl files of day 05 in other months go, those of days 04 and
    // 15 stay. Log files with a name of eight characters go too, in either letter case; names of
    // six or seven characters stay.
    for (const char* name : {"20121005.tsl", "20111105.tsl", "20121004.tsl", "20121015.tsl",
                             "12345678.log", "abcdefgh.LOG", "socket.log", "1234567.log"})
        touch(folder() / name);
    {
        // With no daily file for today the saved 57 is ignored and numbering starts again at 1.
        std::ofstream(folder() / "VELT.ini") << "[System]\nReference=57\n";
    }
    auto files = start();
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(folder()))
        if (e.path().extension() != ".ini" && e.path().extension() != ".lock")
            left.push_back(e.path().filename().string());
    // A directory is listed in no fixed order, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"1234567.log", "20121004.tsl", "20121015.tsl",
                                              "20121105.tsl", "socket.log"}));
    // Number() is the next number to use, and the start line took 1.
    EXPECT_EQ(files->DailyLog().Number(), 2);
}

TEST_F(LogFilesTest, SameDayRestartContinuesAndMidnightKeepsTheFile)
{
    start()->AddLine("first run");
    touch(folder() / "20121005.tsl");
    clock.Now.Hour = 23;
    auto files = start();
    EXPECT_TRUE(fs::exists(folder() / "20121005.tsl")) << "a restart on the same day deletes nothing";
    // The file is chosen at the start and kept past midnight, so the run's numbers stay unbroken
    // in one file: 0003 at 23:03:27, then 0004 at 00:00:01.
    clock.Now = {2012, 11, 6, 0, 0, 1, 0};
    files->AddLine("after midnight");
    EXPECT_FALSE(fs::exists(folder() / "20121106.tsl"));

    std::vector<std::string> lines = ReadLines(folder() / "20121105.tsl");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 14), "23:03:27 0003 ");
    EXPECT_EQ(lines[3].substr(0, 29), "00:00:01 0004 after midnight ");
    CheckSysLog(lines);
    for (const std::string& l : lines)
        EXPECT_EQ(l.find("!"), std::string::npos) << l;
}

TEST_F(LogFilesTest, NumbersAboveFourDigits)
{
    start();
    std::ofstream(folder() / "20121105.tsl", std::ios::app) << StampedLine("14:03:27 9998 x") << "\n";
    auto files = start();
    files->AddLine("next");
    const std::vector<std::string> lines = LoadSysLog(folder(), "05/11/12");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1].substr(0, 25), "WRONG IND! 14:03:27 9998 ");
    EXPECT_EQ(lines[3].substr(0, 20), "14:03:27 10000 next ");
    EXPECT_EQ(lines[3].find("!"), std::string::npos);
}

TEST_F(LogFilesTest, EventsCarryTheNumberOfTheLineJustWritten)
{
    auto files = start();
    files->AddLine("(!) User trader1 creates LimOrder (buy ABC, 'ACC1', 100, 25.5)");
    files->AddEvent(":2:trader1:0:ABC:ACC1:100:25.5");
    // Zeros stand for a server time not yet known. Such events are kept under the day 00/00/00,
    // while the daily log goes on with local time.
    clock.Date = 0;
    clock.Time = 0;
    files->AddLine("(!) User trader1 receives system msg (x)");
    files->AddEvent(":21:trader1:x");

    const std::vector<std::string> stored = ReadLines(folder() / "events.sys");
    ASSERT_EQ(stored.size(), 2u);
    std::string first = stored[0];
    Scramble(first, 1);
    // The 14 digits of the stamp are followed by the number 2 without leading zeros. The checksum
    // is taken from the line itself, so this compares the rest.
    EXPECT_EQ(first, "452703140511122:2:trader1:0:ABC:ACC1:100:25.5#" + first.substr(first.size() - 8));
    EXPECT_EQ(ProtocolLines(stored, "05/11/12"),
              std::vector<std::string>{
                  "14:03:27 0002 User trader1 creates LimOrder (buy ABC, 'ACC1', 100, 25.5)"});
    EXPECT_EQ(ProtocolLines(stored, "00/00/00"),
              std::vector<std::string>{"00:00:00 0003 User trader1 receives system msg (x)"});
}

TEST_F(LogFilesTest, LinesThatCannotBeWrittenAreCountedAndReported)
{
    auto files = start();
    fs::remove_all(folder());
    files->AddLine("lost");
    files->AddEvent(":21:u:lost");
    files->AddLine("lost again");
    // The lost event counts as a failure but takes no daily number, so the two lost lines are 0002
    // and 0003 and the next one is 0004. The host still sees the lines that never reached the
    // file.
    EXPECT_EQ(files->WriteFailures(), 3);
    EXPECT_EQ(host.reported, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(host.shown_.back(), "14:03:27 0003 lost again");

    fs::create_directories(folder());
    files->AddLine("back");
    EXPECT_EQ(readFile(folder() / "20121105.tsl").substr(0, 19), "14:03:27 0004 back ");
}

TEST(CheckSysLog, MarksBreaksOnceAndChangedLines)
{
    auto line = [](int n, const char* text) {
        char head[32];
        std::snprintf(head, sizeof head, "10:00:00 %04d ", n);
        return StampedLine(head + std::string(text));
    };
    std::string changed = line(3, "three");
    // Index 15 is the second letter of "three", after 14 characters of time and number. The number
    // stays readable and the checksum no longer fits.
    changed[15] = 'T';
    std::vector<std::string> lines = {line(1, "one"), line(2, "two"), line(4, "four"),
                                      line(5, "five"), changed, line(7, "seven"), "short", ""};
    const std::vector<std::string> read = lines;
    CheckSysLog(lines);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         read[0], read[1], "WRONG IND! " + read[2], read[3],
                         "CRC ERROR! WRONG IND! " + read[4], "WRONG IND! " + read[5],
                         "CRC ERROR! WRONG IND! short", "CRC ERROR! WRONG IND! "}));
}

TEST(LoadSysLog, DateTextNamesTheFile)
{
    QTemporaryDir dir;
    const fs::path folder(dir.path().toStdString());
    std::ofstream(folder / "19991231.tsl") << StampedLine("10:00:00 0001 x") << "\r\n";
    // The year 99 is read as 1999, and the carriage return is dropped with the line end. A date
    // text of the wrong length gives an empty list, but a well-formed date without a file throws.
    EXPECT_EQ(LoadSysLog(folder, "31/12/99"), std::vector<std::string>{StampedLine("10:00:00 0001 x")});
    EXPECT_TRUE(LoadSysLog(folder, "31/12/9").empty());
    EXPECT_THROW(LoadSysLog(folder, "31/12/00"), Exception);
}

}  // namespace
}  // namespace log_files_test
