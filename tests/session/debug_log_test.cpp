/*
 * Checks which debug levels are on, how the opening line is worded, and how the log file behaves
 * from opening to closing. The log is global state: OpenDebugLog starts it, DebugWrite adds a line
 * and CloseDebugLog ends it, so the last test has to run these in order.
 */
#include "core/log/debug_log.h"

#include "core/model/common.h"
#include "core/values/tdatetime.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <sstream>

namespace debug_log_test {
namespace {

namespace {

std::string readAll(const std::string& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebugLog, OnlyLetterTracesAreOn)
{
    EXPECT_TRUE(DebugOn(2));
    EXPECT_TRUE(DebugOn(3));
    EXPECT_FALSE(DebugOn(1));
    EXPECT_FALSE(DebugOn(4));
    // Clearing bit 2 from 5 (binary 101) changes nothing, so this asks for level 5. Of the levels
    // tried, those containing bit 2 are on.
    EXPECT_FALSE(DebugOn(5 & ~2));
    EXPECT_FALSE(DebugOn(128));
}

TEST(DebugLog, StartLineIsMonthNameDayYearAndTime)
{
    // The time is a fraction of a day: 09:05:03 is 32703 seconds out of 86400.
    const TDateTime moment = EncodeDate(2026, 12, 4) + (9 * 3600 + 5 * 60 + 3) / 86400.0;
    EXPECT_EQ(DebugStartLine(moment), "December 4, 2026. 09:05:03");
    EXPECT_EQ(DebugStartLine(EncodeDate(2025, 1, 31)), "January 31, 2025. 00:00:00");
}

TEST(DebugLog, OpeningReplacesTheFileAndStartsWithTheDateLine)
{
    QTemporaryDir dir;
    const std::string name = dir.filePath("debug.log").toStdString();
    { std::ofstream(name) << "old content that must go\n"; }
    // Wider rights are set first, so the check below shows that opening an existing file narrows
    // them.
    std::filesystem::permissions(name, std::filesystem::perms(0644));

    OpenDebugLog(name, EncodeDate(2026, 3, 2) + 0.5);
    DebugWrite("");
    DebugWrite("Outgoing Letter 1");
    // Text from outside cannot start a line of its own.
    DebugWrite("name\nforged\r\x7f");
    CloseDebugLog();
    const std::string written = "March 2, 2026. 12:00:00\n\nOutgoing Letter 1\nname\\x0Aforged\\x0D\\x7F\n";
    EXPECT_EQ(readAll(name), written);
    EXPECT_EQ(std::filesystem::status(name).permissions(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    // A new one is owner-only from the start, whatever the umask.
    const mode_t umask = ::umask(0);
    OpenDebugLog(dir.filePath("new.log").toStdString(), 0);
    ::umask(umask);
    CloseDebugLog();
    EXPECT_EQ(std::filesystem::status(dir.filePath("new.log").toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    // A closed log takes nothing; a file that cannot be opened is no error.
    DebugWrite("lost");
    // A failed opening leaves the log closed, so the next write is dropped and the first file
    // stays unchanged.
    OpenDebugLog(dir.filePath("no/such/folder/debug.log").toStdString(), 0);
    EXPECT_FALSE(IsDebugLogOpen());
    DebugWrite("lost too");
    EXPECT_EQ(readAll(name), written);
}

} // namespace

}  // namespace
}  // namespace debug_log_test
