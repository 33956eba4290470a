#pragma once
#include "core/log/syslog.h"
#include "core/logs/daily_log.h"
#include "core/logs/log_msg.h"
#include "platform/host_slot.h"

#include <filesystem>
#include <string>

// What the log files tell the system log window: each line as shown, and
// the number of lines a file did not take so far.
class TLogFilesHost {
public:
    virtual ~TLogFilesHost() = default;
    virtual void LineAdded(const std::string& shown) = 0;
    virtual void WriteFailuresChanged(int failures) = 0;
};

// Installs the log files' host (none: the lines go to the files only) and
// returns the one installed before.
TLogFilesHost* SetLogFilesHost(TLogFilesHost* host);

// The system log's daily file and the events protocol events.sys, both in the
// data folder.  Every line opens, appends to and closes its file; a line a
// file does not take is counted and reported, and the next line tries again.
// A line repeated many times in a row (a peer that sends the same fault over
// and over) is written RepeatLimit times; the rest are counted in one line
// written before the next different line.  The lines written keep
// consecutive numbers, and a user-action line ("(!) ") is always written,
// so that its protocol record names its own line.  The events file is only
// ever appended to.
// Installed at start-up as the receiver of the system log and of the
// user-action records.
class TLogFiles : public TSysLogSink, public TEventSink {
public:
    TLogFiles(const std::filesystem::path& folder, TConfig& config, const TLogClock& clock);

    static constexpr int RepeatLimit = 3;

    // One system-log line: to the daily file, then to the host.
    void AddLine(const std::string& text);
    void Write(const std::string& line) override { AddLine(line); }
    // One events line, stamped with the server's clock and the number of the
    // system-log line just written.
    void AddEvent(const std::string& coded) override;

    int WriteFailures() const { return Daily.Failures() + EventFailures; }
    const TDailyLog& DailyLog() const { return Daily; }
    const std::filesystem::path& Folder() const { return FFolder; }
    const std::filesystem::path& EventsFile() const { return FEventsFile; }

private:
    void reportFailures(int before);
    void addLine(const std::string& text);

    std::filesystem::path FFolder;
    std::filesystem::path FEventsFile;
    const TLogClock& Clock;
    TDailyLog Daily;
    int EventFailures = 0;
    std::string LastText;
    int Repeats = 0; // of LastText after the first
};
