/*
 * Checks which base folder UserDataFolder takes from the environment, and that it turns to the
 * user database when the variables give no absolute path. The tests apply one set of variables at
 * a time through ApplyDataFolderEnv, then ask for the folder. The environment belongs to the whole
 * process, so the fixture saves it before a test and puts it back afterwards.
 */
#include "platform/data_folder.h"
#include "support/data_folder_cases.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

namespace data_folder_test {
namespace {

namespace {

// Restores the three variables the cases change.
class DataFolderEnv : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : names)
            if (const char* v = std::getenv(name))
                saved.emplace_back(name, v);
    }
    void TearDown() override
    {
        // Clearing comes first: a variable that was unset before the test is not in saved, so
        // setenv alone would leave the case's value behind.
        for (const char* name : names)
            unsetenv(name);
        for (const auto& [name, value] : saved)
            setenv(name, value.c_str(), 1);
    }
    static constexpr const char* names[] = {"LOCALAPPDATA", "XDG_DATA_HOME", "HOME"};
    std::vector<std::pair<const char*, std::string>> saved;
};

TEST_F(DataFolderEnv, FirstAbsoluteBaseWins)
{
    for (const TDataFolderCase& c : DataFolderCases("/nowhere")) {
        ApplyDataFolderEnv(c);
        EXPECT_EQ(UserDataFolder(), c.expected);
    }
}

TEST_F(DataFolderEnv, RelativeHomeFallsBackToTheUserDatabase)
{
    const passwd* pw = getpwuid(geteuid());
    ASSERT_TRUE(pw && pw->pw_dir && pw->pw_dir[0] == '/');
    const std::string expected = std::string(pw->pw_dir) + "/.local/share/Ardenvo";
    for (std::optional<std::string> home : {std::optional<std::string>(""),
                                            std::optional<std::string>("home"),
                                            std::optional<std::string>()}) {
        ApplyDataFolderEnv({std::nullopt, std::string("rel"), home, ""});
        // Both sides are normalised, so a doubled slash from the database entry does not count as
        // a difference.
        EXPECT_EQ(UserDataFolder().lexically_normal(), std::filesystem::path(expected).lexically_normal());
    }
}

} // namespace

}  // namespace
}  // namespace data_folder_test
