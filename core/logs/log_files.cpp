#include "core/logs/log_files.h"

#include "core/logs/event_line.h"

#include <cstdio>

TLogFiles::TLogFiles(const std::filesystem::path& folder, TConfig& config, const TLogClock& clock)
    : FFolder(folder), FEventsFile(folder / "events.sys"), Clock(clock), Daily(folder, config, clock)
{
}

void TLogFiles::reportFailures(int before)
{
    if (Host && WriteFailures() != before)
        Host->WriteFailuresChanged(WriteFailures());
}

void TLogFiles::AddLine(const std::string& text)
{
    const int before = WriteFailures();
    const std::string shown = Daily.AddLine(text);
    if (Host)
        Host->LineAdded(shown);
    reportFailures(before);
}

void TLogFiles::AddEvent(const std::string& coded)
{
    const int before = WriteFailures();
    TEventStamp stamp;
    stamp.Hundredths = Clock.LocalNow().Hundredths;
    stamp.ServerDate = Clock.ServerDate();
    stamp.ServerTime = Clock.ServerTime();
    stamp.Number = Daily.Number() - 1;
    std::string line = EventPlainLine(stamp, coded);
    Scramble(line, 0);
    line += '\n';

    bool written = false;
    if (std::FILE* f = std::fopen(FEventsFile.c_str(), "ab")) {
        written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
        written = std::fclose(f) == 0 && written;
    }
    if (!written)
        ++EventFailures;
    reportFailures(before);
}
