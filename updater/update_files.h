#pragma once
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "updater/update_wire.h"

// A file that could not be written into the install folder.
struct UpdateWriteFailure {};

// Sum of the bytes, each a signed 8-bit value, wrapping in 32 bits.
int32_t ByteSum(const char* data, size_t n, int32_t sum = 0);

// Where a name from the server lives inside the install folder (a canonical
// path).  Refused: empty, absolute, a ".." part, a backslash or a drive, or a
// place that resolves, symbolic links included, outside the folder.
std::optional<std::filesystem::path> ResolveInstallName(const std::filesystem::path& folder,
                                                        const std::string& name);

// Collects the received files under temporary names beside their places and
// swaps them all in at once, so that a run that fails leaves the previous
// files whole.  No file is ever absent: each old file stays reachable under a
// backup name (a hard link) until its new copy has replaced it in one rename,
// and a journal in the install folder lists the swap while it runs, so that
// the next run can roll back a swap that a kill cut off
// (RecoverInterruptedSwap).  What was not committed is removed on destruction.
class UpdateStaging {
public:
    explicit UpdateStaging(std::filesystem::path folder) : folder_(std::move(folder)) {}
    UpdateStaging(const UpdateStaging&) = delete;
    UpdateStaging& operator=(const UpdateStaging&) = delete;
    ~UpdateStaging();

    // A new temporary file for dest, open for writing; -1 when it cannot be made.
    int Create(const std::filesystem::path& dest);
    // Puts every staged file in place; when one cannot be, the files already
    // swapped get their previous contents back and false is returned.
    bool Commit();

private:
    struct Entry {
        std::filesystem::path dest, temp, backup;
        bool hadOld = false;
    };
    void rollBack(size_t done);
    bool writeJournal() const;
    void syncFolders() const;
    std::filesystem::path folder_;
    std::vector<Entry> entries_;
};

// Brings the install folder back to a whole state after a run that was
// killed: a swap listed in the journal is rolled back, and the temporary and
// backup files of earlier runs are removed.
void RecoverInterruptedSwap(const std::filesystem::path& folder);

// Lets the program's end wait for a swap of files under way, and lets no swap
// start after it.
class SwapGate {
public:
    // False once closed; after true the swap runs and then calls Leave.
    bool Enter();
    void Leave();
    void Close();

private:
    std::mutex mutex_;
    bool closed_ = false;
};

// One file of the dialogue: its name as the server sent it and its checksum,
// 0 after the comparison when the local file is wanted.
class uFile {
public:
    uFile() = default;

    // One entry of the server's list, compared with the local file.
    void ReadInfo(int socket, const std::filesystem::path& folder);
    void SendName(int socket) const;
    // One received file.  Its name must be one of those still pending (asked
    // for and not yet received); it is then taken off that list.  Its bytes
    // must sum to the checksum the server listed for that name.  Its size
    // comes off `budget`, the bytes the update may still bring.
    void Download(int socket, const std::filesystem::path& folder, std::vector<uFile>& pending,
                  UpdateStaging& staging, int64_t& budget);
    std::string GetName() const { return name_.str(); }

    int32_t checksum = 0;
    // The checksum as the server listed it.
    int32_t listed = 0;

private:
    fieldString name_;
};

// Sets file.checksum to 0 unless the file at path sums to it.
void LocalChecksum(uFile& file, const std::filesystem::path& path);
// Receives the body of the file `name` into staging for dest; the sum of its
// bytes.  A size the budget cannot hold is refused (UpdateError) before a
// byte of the body is read; the size taken comes off the budget.
int32_t ReceiveFile(int socket, const std::string& name, const std::filesystem::path& dest,
                    UpdateStaging& staging, int64_t& budget);
