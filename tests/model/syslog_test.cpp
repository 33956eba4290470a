/*
 * Checks that log lines reach an installed sink only while it lives, and that control bytes are
 * escaped.
 */
#include "core/log/syslog.h"
#include "support/syslog_capture.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SysLog, LinesReachTheInstalledSinkUntilItIsRemoved)
{
    std::vector<std::string> lines;
    {
        SysLogCapture capture;
        SysLog("first");
        SysLog("second");
        lines = capture.lines;
    }
    SysLog("to stderr");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
}

TEST(SysLog, LogSafeTextEscapesEveryControlByteSoALineStaysOneLine)
{
    // The zero byte is joined as a std::string because inside the literal it would end the text.
    EXPECT_EQ(LogSafeText("sign_1_A15032024\n12:00:00 0042 forged" + std::string(1, '\0') + "cut\t\x7f\xe9"),
              "sign_1_A15032024\\x0A12:00:00 0042 forged\\x00cut\\x09\\x7F\xe9");
    EXPECT_EQ(LogSafeText("plain text"), "plain text");
}
