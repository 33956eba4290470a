#include "core/logs/daily_log.h"

#include "core/values/crc32.h"
#include "platform/private_file.h"
#include "settings/config.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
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

// The number of the last line of the daily file that carries one (0: none).
// Only the tail is read, since the numbers grow line by line.  A last line
// that a crash cut short is closed with a line end, so that the next line
// starts on a line of its own and the cut one shows as damaged.
int lastNumberIn(const fs::path& file)
{
    int fd = OpenPrivateFile(file, O_RDWR);
    if (fd < 0)
        return 0;
    struct stat st {};
    ::fstat(fd, &st);
    const off_t from = std::max<off_t>(0, st.st_size - 65536);
    std::string tail(size_t(st.st_size - from), '\0');
    const ssize_t got = ::pread(fd, tail.data(), tail.size(), from);
    tail.resize(got > 0 ? size_t(got) : 0);
    if (!tail.empty() && tail.back() != '\n') {
        ssize_t ignored = ::pwrite(fd, "\n", 1, st.st_size);
        (void)ignored;
    }
    ::close(fd);

    int last = 0;
    size_t pos = 0;
    if (from > 0) { // the first piece may be part of a line
        pos = tail.find('\n');
        pos = pos == std::string::npos ? tail.size() : pos + 1;
    }
    while (pos < tail.size()) {
        size_t end = tail.find('\n', pos);
        if (end == std::string::npos)
            end = tail.size();
        const std::string_view line(tail.data() + pos, end - pos);
        if (line.size() > 10 && line[2] == ':' && line[5] == ':' && line[8] == ' ') {
            int n = 0;
            size_t i = 9;
            while (i < line.size() && i < 18 && std::isdigit(uint8_t(line[i])))
                n = n * 10 + (line[i++] - '0');
            if (i > 9 && i < line.size() && line[i] == ' ')
                last = std::max(last, n);
        }
        pos = end + 1;
    }
    return last;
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
    } else if (const int last = lastNumberIn(FFileName)) {
        // The file, not the settings, knows the last number used: a kill
        // after an append and before the settings were saved loses nothing.
        FNumber = last + 1;
    }
}

TDailyLog::~TDailyLog()
{
    try {
        Config.SaveSysVar(NumberVar);
    } catch (const std::exception&) {
        // The next start reads the number from the daily file anyway.
    }
}

std::string TDailyLog::AddLine(const std::string& text)
{
    const int n = FNumber++;
    const TLocalTime now = Clock.LocalNow();
    char head[48];
    std::snprintf(head, sizeof head, "%02d:%02d:%02d %04d ", now.Hour, now.Minute, now.Second, n);
    std::string line = head + text;
    // A control byte becomes a blank: text from a server or a file (a file
    // name with a line end in it) can neither end the stored line early and
    // forge the next one with a number of its own, nor cut it with a zero; a
    // box's text of several lines stays readable on one.
    for (char& c : line)
        if (uint8_t(c) < 32)
            c = ' ';

    const std::string stored = StampedLine(line) + "\n";
    // The settings are not rewritten for each line: a flood of lines would
    // rewrite and sync the whole settings file for every one of them.
    if (!AppendPrivateFile(FFileName, stored))
        ++FFailures;
    return line;
}
