#pragma once
#include "core/logs/log_clock.h"
#include "settings/vars.h"

#include <filesystem>
#include <string>

class TConfig;

// The daily system-log file "yyyymmdd.tsl" of the data folder.  Every line
// carries the local time, a running number and a CRC-32 stamp; the number
// starts again at 1 with each new daily file.  The file itself is where the
// number lives while the program runs (a start reads the last one from it);
// the settings ("Reference" of section "System") get it at the end.
class TDailyLog {
public:
    // Takes the running number from the daily file (else the settings), names the file after today's local date (a
    // run that passes midnight stays with it) and clears the folder: the
    // "????????.log" files always, and on the first start of a day the daily
    // files of the same day of the month, whose number then restarts at 1.
    TDailyLog(std::filesystem::path folder, TConfig& config, const TLogClock& clock);
    ~TDailyLog();
    TDailyLog(const TDailyLog&) = delete;
    TDailyLog& operator=(const TDailyLog&) = delete;

    static constexpr const char* StartLine = "================ System started ================";

    // Numbers the text and appends it with its stamp.
    // Returns the line as shown: time, number and text, without the stamp.
    // Bytes below 32 in the text become blanks, so that one call is one line
    // of the file.  A line that the file does not take is counted in
    // Failures.
    std::string AddLine(const std::string& text);

    int Number() const { return FNumber; } // of the next line
    int Failures() const { return FFailures; }
    const std::filesystem::path& FileName() const { return FFileName; }

private:
    TConfig& Config;
    const TLogClock& Clock;
    int FNumber = 1;
    TIntVar NumberVar;
    std::filesystem::path FFileName;
    int FFailures = 0;
};

// "%04d%02d%02d.tsl"
std::string DailyFileName(int year, int month, int day);
// A line as stored: the line, " :" and the "%08X" CRC-32 of the line.
std::string StampedLine(const std::string& line);
