#include "core/logs/daily_log.h"

#include "core/values/crc32.h"
#include "settings/config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool sameText(const std::string& a, const char* b)
{
    return a.size() == std::char_traits<char>::length(b) &&
           std::equal(a.begin(), a.end(), b, [](char x, char y) {
               return std::tolower(uint8_t(x)) == std::tolower(uint8_t(y));
           });
}

// Deletes the ordinary files of the folder whose names have a stem of eight
// characters, the extension ext and, when day is given, that day at the end
// of the stem.
void deleteFiles(const fs::path& folder, const char* ext, const std::string& day)
{
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != 12 || !sameText(name.substr(8), ext) ||
            (!day.empty() && name.compare(6, 2, day) != 0))
            continue;
        std::error_code ignored;
        if (entry.is_regular_file(ignored))
            fs::remove(entry.path(), ignored);
    }
}

} // namespace

std::string DailyFileName(int year, int month, int day)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d.tsl", year, month, day);
    return buf;
}

std::string StampedLine(const std::string& line)
{
    uint32_t state;
    Crc32Init(&state);
    Crc32Update(&state, line.data(), line.size());
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, " :%08X", Crc32Value(&state));
    return line + stamp;
}

TDailyLog::TDailyLog(fs::path folder, TConfig& config, const TLogClock& clock)
    : Config(config), Clock(clock), NumberVar(config.IniFile(), "Reference", &FNumber, 1)
{
    Config.LoadSysVar(NumberVar);
    const TLocalTime now = Clock.LocalNow();
    FFileName = folder / DailyFileName(now.Year, now.Month, now.Day);
    deleteFiles(folder, ".log", "");
    std::error_code ec;
    if (!fs::exists(FFileName, ec)) {
        char day[4];
        std::snprintf(day, sizeof day, "%02d", now.Day);
        deleteFiles(folder, ".tsl", day);
        FNumber = 1;
    }
}

std::string TDailyLog::AddLine(const std::string& text)
{
    const int n = FNumber++;
    const TLocalTime now = Clock.LocalNow();
    char head[48];
    std::snprintf(head, sizeof head, "%02d:%02d:%02d %04d ", now.Hour, now.Minute, now.Second, n);
    std::string line = head + text;
    for (char& c : line)
        if (uint8_t(c) < 32)
            c = ' ';

    const std::string stored = StampedLine(line) + "\n";
    bool written = false;
    if (std::FILE* f = std::fopen(FFileName.c_str(), "ab")) {
        written = std::fwrite(stored.data(), 1, stored.size(), f) == stored.size();
        written = std::fclose(f) == 0 && written;
    }
    try {
        Config.SaveSysVar(NumberVar);
    } catch (const std::exception&) {
        written = false; // the number goes on in memory; the next line saves it again
    }
    if (!written)
        ++FFailures;
    return line;
}
