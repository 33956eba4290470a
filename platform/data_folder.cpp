/*
 * Takes the first absolute base the environment offers, asks the user database only when HOME
 * gives none, and appends the program's folder name to it.
 */
#include "platform/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The variable's value when it is an absolute path, else empty.
std::string absoluteEnv(const char* name)
{
    const char* v = std::getenv(name);
    return v && v[0] == '/' ? std::string(v) : std::string();
}

std::string homeFolder()
{
    std::string home = absoluteEnv("HOME");
    if (!home.empty())
        return home;
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* found = nullptr;
    // A user without an entry gives 0 with found null, so both are tested. The strings of pw lie
    // in buf, so pw_dir is copied into the result before buf goes.
    if (getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return found->pw_dir;
    return {};
}

} // namespace

std::filesystem::path UserDataFolder()
{
    std::filesystem::path base = absoluteEnv("LOCALAPPDATA");
    if (base.empty())
        base = absoluteEnv("XDG_DATA_HOME");
    if (base.empty()) {
        const std::string home = homeFolder();
        if (home.empty())
            return {};
        base = std::filesystem::path(home) / ".local/share";
    }
    return base / DataFolderName;
}
