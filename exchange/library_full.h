#pragma once
#include <cstdint>
#include <string>

class TVornalisDLL;

// Where the workstation shows that a table of the trading API library is
// full.  The main window installs its implementation (SetLibraryNoticeHost);
// the base is a program without one: the system log alone tells it.
class TLibraryNoticeHost {
public:
    virtual ~TLibraryNoticeHost() = default;
    // A short text for the status bar.
    virtual void LibraryTableFull(const std::string& /*text*/) {}
};

// Installs the host (none restores the base) and returns the one before.
TLibraryNoticeHost* SetLibraryNoticeHost(TLibraryNoticeHost* host);
TLibraryNoticeHost& LibraryNoticeHost();

// The library's tables the workstation publishes into.
enum class TLibraryTable : uint8_t { Instruments, Orders, RepoInfos, Deals, Transits };

// A full table of the library costs the workstation nothing: the record
// stays in the workstation, only outside programs miss it.  The first
// refusal of each table is reported, in the system log and on the status
// bar, with the number of records outside programs see; later refusals of
// the run are not, and every later record is still offered to the library
// (a replaced or cleared record makes room).
// Each binding holds its report.
class TLibraryFullReport {
public:
    // The report of the binding's refused publications; it reads the counts
    // of the binding's tables.
    explicit TLibraryFullReport(TVornalisDLL& dll) : Dll(dll) {}
    TLibraryFullReport(const TLibraryFullReport&) = delete;
    TLibraryFullReport& operator=(const TLibraryFullReport&) = delete;
    // A publication to the table was refused.
    void Refused(TLibraryTable table);

private:
    TVornalisDLL& Dll;
    bool Reported[5] = {};
};
