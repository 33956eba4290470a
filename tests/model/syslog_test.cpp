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
