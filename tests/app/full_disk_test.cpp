// The workstation program on a disk that fills up after the first load: it
// keeps working, leaves the settings file as it was, and closes when asked.
#include "support/client_process.h"
#include "support/demo_session.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace full_disk_test {
namespace {

namespace fs = std::filesystem;

constexpr uint32_t kTradeDate = 2026 << 16 | 3 << 8 | 2;

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(FullDisk, TheProgramKeepsWorkingAndClosesWithItsSettingsWhole)
{
    QTemporaryDir dir;
    TDemoSession demo{kTradeDate};
    TClientProcess client{dir.path().toStdString()};
    client.WriteIni("[demo]\r\nUpdateTime=1\r\n[demo_Selected]\r\n"
                    + std::to_string(demo.Market.Instruments()[0].Id) + "=1\r\n");
    ASSERT_TRUE(client.Start(demo.Port(), "demo", "demo"));
    ASSERT_TRUE(client.WaitLine("first load done"));
    ASSERT_EQ(client.Ask1("menu MIInstrs"), "menu MIInstrs");
    ASSERT_EQ(client.Ask1("windows").rfind("windows", 0), 0u);
    const std::string settings = ReadAll(client.Ini);

    // The program goes on: windows open, rows show, its log lines and
    // settings saves fail.
    ASSERT_EQ(client.Ask1("disk 0"), "disk 0");
    for (const char* window : {"MIRepoInfo", "MIDirQuot", "MIPosAcc", "MIMarkets", "MIInstrs"})
        ASSERT_EQ(client.Ask1(std::string("menu ") + window).rfind(std::string("menu ") + window, 0), 0u);
    const std::string rows = client.Ask1("rows 4");
    EXPECT_EQ(rows.rfind("rows 4 ", 0), 0u) << rows;
    EXPECT_NE(rows, "rows 4 missing");

    // Closing saves the settings, which the disk does not take: the program
    // still ends, at once and cleanly, having told it once at most.
    ASSERT_TRUE(client.Close());
    EXPECT_LE(client.Count("box Не удалось сохранить настройки в файл " + client.Ini + " ("), 1);
    EXPECT_EQ(ReadAll(client.Ini), settings);
    for (const auto& entry : fs::directory_iterator(fs::path(client.Ini).parent_path()))
        EXPECT_EQ(entry.path().filename().string().rfind("VELT.ini.", 0) != 0
                      || entry.path().filename() == "VELT.ini.lock",
                  true)
            << entry.path();
}

} // namespace
} // namespace full_disk_test
