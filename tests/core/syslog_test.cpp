/*
 * Checks that an installed sink receives the log lines in order, and that an empty function
 * uninstalls it.
 */
#include "core/log/syslog.h"

#include <gtest/gtest.h>
#include <vector>

TEST(SysLog, LinesReachTheInstalledSinkUntilItIsRemoved)
{
    std::vector<std::string> lines;
    SetSysLogSink([&](const std::string& l) { lines.push_back(l); });
    SysLog("first");
    SysLog("second");
    SetSysLogSink({});
    SysLog("to stderr");
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second"}));
}
