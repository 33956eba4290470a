/*
 * Writes small settings files into a temporary folder and compares what ReadUpdateSettings makes
 * of them, including the defaults it falls back to.
 */
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

#include "updater/update_settings.h"

namespace settings_test {
namespace {

namespace fs = std::filesystem;

TEST(UpdateSettings, ReadsTheSettingsSection)
{
    std::string t = (fs::temp_directory_path() / "upd_ini_XXXXXX").string();
    const fs::path dir = ::mkdtemp(t.data());
    const fs::path file = dir / "VELT_update.ini";

    // Read before the file exists, so these are the built-in values; the cases below expect them
    // wherever a key is absent or unusable.
    const UpdateSettings defaults = ReadUpdateSettings(file); // no file
    EXPECT_EQ(defaults.Port, 1531);
    EXPECT_FALSE(defaults.MainIP.empty());
    EXPECT_FALSE(defaults.ReserveIP.empty());

    struct Case {
        std::string text;
        std::string main, reserve;
        // A port keeps its low 16 bits: 70000 becomes 4464 and -1 becomes 65535. Text, an empty
        // value or a number as large as 99999999999 gives 1531. An empty MainIP, in contrast, is
        // taken as it stands.
        uint16_t port;
    } cases[] = {
        {"[Settings]\r\nMainIP=10.1.1.1\r\nReserveIP = host.example \r\nPort=2000\r\n", "10.1.1.1", "host.example", 2000},
        {"[settings]\nmainip=a\nPORT=70000\n", "a", defaults.ReserveIP, 70000 - 65536},
        {"[Settings]\nMainIP=\nPort=abc\n", "", defaults.ReserveIP, 1531},
        {"[Settings]\nPort=-1\n", defaults.MainIP, defaults.ReserveIP, 65535},
        {"[Settings]\nPort=99999999999\n", defaults.MainIP, defaults.ReserveIP, 1531},
        {"[Settings]\nPort=\n", defaults.MainIP, defaults.ReserveIP, 1531},
        {"[Other]\nMainIP=x\nPort=1\n[Settings]\n;MainIP=y\nReserveIP=\"r\"\n", defaults.MainIP, "r", 1531},
    };
    for (const Case& c : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
        const UpdateSettings s = ReadUpdateSettings(file);
        EXPECT_EQ(s.MainIP, c.main) << c.text;
        EXPECT_EQ(s.ReserveIP, c.reserve) << c.text;
        EXPECT_EQ(s.Port, c.port) << c.text;
    }
    fs::remove_all(dir);
}

TEST(UpdateSettings, TheUpdateLimitIsAPositiveNumberOfMegabytes)
{
    std::string t = (fs::temp_directory_path() / "upd_ini_XXXXXX").string();
    const fs::path dir = ::mkdtemp(t.data());
    const fs::path file = dir / "VELT_update.ini";
    EXPECT_EQ(ReadUpdateSettings(file).MaxUpdateMB, 1024);
    // The whole value has to be a number: 1e9 gives the default 1024, not the 1 in front of the e.
    // Zero and negative values give the default too.
    const std::pair<std::string, int32_t> cases[] = {
        {"maxupdatemb=5", 5}, {"MaxUpdateMB=0", 1024}, {"MaxUpdateMB=-3", 1024}, {"MaxUpdateMB=1e9", 1024}};
    for (const auto& [line, mb] : cases) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << "[Settings]\n" << line << "\n";
        EXPECT_EQ(ReadUpdateSettings(file).MaxUpdateMB, mb) << line;
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace settings_test
