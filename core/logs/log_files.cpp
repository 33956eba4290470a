/*
 * Feeds two files: numbered lines go to the daily log, and coded records, stamped and scrambled,
 * to events.sys. Runs of the same line are cut short, and an installed host hears of the lines
 * added and of changes in the failure count. A record's line must be added just before its
 * AddEvent, which takes the last number used.
 */
#include "core/logs/log_files.h"

#include "core/logs/event_line.h"

#include "platform/private_file.h"

namespace {
THostSlot<TLogFilesHost> filesHost; // empty: nobody shows the lines
} // namespace

TLogFilesHost* SetLogFilesHost(TLogFilesHost* host) { return filesHost.Install(host); }

TLogFiles::TLogFiles(const std::filesystem::path& folder, TConfig& config, const TLogClock& clock)
    : FFolder(folder), FEventsFile(folder / "events.sys"), Clock(clock), Daily(folder, config, clock)
{
}

void TLogFiles::reportFailures(int before)
{
    TLogFilesHost* host = filesHost.Get();
    if (host && WriteFailures() != before)
        host->WriteFailuresChanged(WriteFailures());
}

void TLogFiles::AddLine(const std::string& text)
{
    // A user-action line is never folded: its protocol record carries its
    // very number.
    if (text == LastText && !text.empty() && !text.starts_with(TLogMsg::Mark)) {
        // Were the limit 3, the first line and two repeats would be written and the third repeat
        // held back; with Repeats at 5, the next different line reports 5 - 3 + 1 = 3.
        if (++Repeats >= RepeatLimit)
            return;
    } else {
        if (Repeats >= RepeatLimit)
            addLine("The previous line was repeated " + std::to_string(Repeats - RepeatLimit + 1) +
                    " more times");
        LastText = text;
        Repeats = 0;
    }
    addLine(text);
}

void TLogFiles::addLine(const std::string& text)
{
    const int before = WriteFailures();
    const std::string shown = Daily.AddLine(text);
    if (TLogFilesHost* host = filesHost.Get())
        host->LineAdded(shown);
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
    // Added after scrambling, so that the line end stays plain and separates the records.
    line += '\n';

    if (!AppendPrivateFile(FEventsFile, line))
        ++EventFailures;
    reportFailures(before);
}
