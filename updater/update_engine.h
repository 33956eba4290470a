#pragma once
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

class SwapGate;

// Message box styles, with their Windows numbers.
enum : int { MB_OK = 0x00, MB_ICONERROR = 0x10, MB_ICONINFORMATION = 0x40 };

// What the update run tells its window.  Texts are Windows-1251.  The calls
// come from the worker thread and take effect on the window's thread in the
// order made; only ShowMessage waits, until the user has closed the box.
class UpdateReports {
public:
    virtual ~UpdateReports() = default;
    virtual void ShowStatus(const std::string& text) = 0;
    virtual void ShowBar(int position) = 0;
    virtual void ShowMessage(const std::string& text, const std::string& title, int style) = 0;
    // Starts a program of the install folder, unless the window has closed.
    virtual void StartProcess(const std::filesystem::path& program) = 0;
    virtual void RequestClose() = 0;
};

// Keeps the window's reports as the target and starts the update run in a
// thread of its own at once.  Lives until the program ends; the reports drop
// what comes after the window has gone.
class UpdateEngine {
public:
    explicit UpdateEngine(std::shared_ptr<UpdateReports> window);
    // The program's swap gate: its end closes it (ProgramSwapGate().Close()),
    // waiting for a swap of files under way.
    static SwapGate& ProgramSwapGate();
};

// The worker: one update run of the program's install folder.
void UpdateThreadProc();

struct UpdateTimings {
    std::chrono::milliseconds errorPause{10000};
    // Longest wait for a connection or for a byte of the server; a server
    // that stays silent longer counts as one that does not answer.
    std::chrono::milliseconds silence{30000};
};

// The update run itself.  folder: the install folder (canonical), holding the
// settings file and the files to update; the programs started at the end are
// looked for in the updater's own folder first, then there.  ownName: the
// updater's own program name as it was started.  The swap of the received
// files passes through gate.
void RunUpdate(UpdateReports& target, const std::filesystem::path& folder, const std::string& ownName,
               const UpdateTimings& timings, SwapGate& gate);

// The folder of the running program, canonical.
std::filesystem::path OwnFolder();
// The install folder: the current folder, canonical.
std::filesystem::path InstallFolder();
