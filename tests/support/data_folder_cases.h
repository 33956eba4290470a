#pragma once
// The environments under which the workstation and the trading API library
// must pick the same data folder; the tests of both sides walk this table.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

struct TDataFolderCase {
    std::optional<std::string> local, xdg, home; // nullopt: unset
    std::string expected;                         // without a trailing "/"
};

// Every base lies under root; HOME is always an absolute folder there.
inline std::vector<TDataFolderCase> DataFolderCases(const std::string& root)
{
    const std::string L = root + "/L", X = root + "/X", H = root + "/H";
    return {
        {L, X, H, L + "/Ardenvo"},
        {L + "/", X, H, L + "/Ardenvo"},
        {std::string(), X, H, X + "/Ardenvo"},
        {std::nullopt, X, H, X + "/Ardenvo"},
        // A relative value would name a different folder in every current
        // folder: it counts as unset.
        {std::string("relative"), X, H, X + "/Ardenvo"},
        {std::string("./L"), std::string("share"), H, H + "/.local/share/Ardenvo"},
        {std::nullopt, std::string(), H, H + "/.local/share/Ardenvo"},
        {std::nullopt, std::nullopt, H, H + "/.local/share/Ardenvo"},
    };
}

// Sets or unsets the three variables of a case.
inline void ApplyDataFolderEnv(const TDataFolderCase& c)
{
    const std::pair<const char*, const std::optional<std::string>*> vars[] = {
        {"LOCALAPPDATA", &c.local}, {"XDG_DATA_HOME", &c.xdg}, {"HOME", &c.home}};
    for (auto [name, value] : vars)
        *value ? setenv(name, (*value)->c_str(), 1) : unsetenv(name);
}
