#include "session/command_line.h"

#include <gtest/gtest.h>

#include <string>

namespace command_line_test {
namespace {

namespace {

struct SwitchCase {
    const char* line;
    const char* letters;
    int max;
    bool found;
    const char* value;
};

std::string get(const char* line, const char* letters, int max, bool* found)
{
    CmdLine().CommandLine = line;
    char buf[200];
    std::fill(std::begin(buf), std::end(buf), 'x');
    *found = GetSwitch(letters, buf, max);
    return buf;
}

TEST(CommandLine, SwitchValues)
{
    const std::string host50(50, 'a');
    const std::string line50 = "/H" + host50;
    const SwitchCase cases[] = {
        // either lead, either case, optional colon, value to the next blank
        {"-h:server.example /P1531", "Hh", 40, true, "server.example"},
        {"-h:server.example /P1531", "Pp", 10, true, "1531"},
        {"-hserver.example /p:1531", "Hh", 40, true, "server.example"},
        {"-hserver.example /p:1531", "Pp", 10, true, "1531"},
        {"/T600", "Tt", 10, true, "600"},
        {"/Lrun.log", "Ll", 127, true, "run.log"},
        // Paths in values hold "/" and "-": only a word's start is a switch.
        {"/L/home/me/run.log", "Hh", 40, false, ""},
        {"-h:127.0.0.1 /L/tmp/app-Habc/run.log", "Hh", 40, true, "127.0.0.1"},
        {"-h:127.0.0.1 /L/tmp/app-Habc/run.log", "Ll", 127, true, "/tmp/app-Habc/run.log"},
        {"/L:dir/run.log -I:info.hlp", "Ii", 128, true, "info.hlp"},
        // first occurrence wins: "/" before "-", upper case before lower case
        {"/Hone /Htwo", "Hh", 40, true, "one"},
        {"-Hdash /Hslash", "Hh", 40, true, "slash"},
        {"/hlower /Hupper", "Hh", 40, true, "upper"},
        {"-Hupper /hlower", "Hh", 40, true, "upper"},
        // "/H" with a blank is absent, so the lower-case letter is looked for
        {"/H /hsecond", "Hh", 40, true, "second"},
        // "/H" present but empty: "-H" is not looked for
        {"/H -Hdash", "Hh", 40, false, ""},
        {"/H: -hlower", "Hh", 40, true, "lower"},
        // absent switches
        {"", "Hh", 40, false, ""},
        {"/P1531", "Hh", 40, false, ""},
        {"/H", "Hh", 40, false, ""},
        // length caps
        {line50.c_str(), "Hh", 40, true, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"},
        {"/P12345678901234", "Pp", 10, true, "1234567890"},
    };
    for (const SwitchCase& c : cases) {
        bool found = false;
        const std::string value = get(c.line, c.letters, c.max, &found);
        EXPECT_EQ(found, c.found) << c.line << " " << c.letters;
        EXPECT_EQ(value, c.value) << c.line << " " << c.letters;
    }
}

TEST(CommandLine, ReadSwitchesFillsEveryBufferWithItsCap)
{
    const std::string info(140, 'i'), log(140, 'l');
    CmdLine().CommandLine = "-h:" + std::string(45, 'h') + " /P15310000000 /t:7 /I" + info + " -L" + log;
    ReadSwitches();
    EXPECT_EQ(std::string(CmdLine().HostSwitch), std::string(40, 'h'));
    EXPECT_EQ(std::string(CmdLine().PortSwitch), "1531000000");
    EXPECT_EQ(std::string(CmdLine().IntervalSwitch), "7");
    EXPECT_EQ(std::string(CmdLine().InfoSwitch), std::string(128, 'i'));
    EXPECT_EQ(std::string(CmdLine().LogSwitch), std::string(127, 'l'));

    CmdLine().CommandLine = "";
    ReadSwitches();
    EXPECT_STREQ(CmdLine().HostSwitch, "");
    EXPECT_STREQ(CmdLine().LogSwitch, "");
}

} // namespace

}  // namespace
}  // namespace command_line_test
