#pragma once
#include <cstdint>
#include <filesystem>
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
// files whole.  What was not committed is removed on destruction.
class UpdateStaging {
public:
    UpdateStaging() = default;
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
    std::vector<Entry> entries_;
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
    // for and not yet received); it is then taken off that list.
    void Download(int socket, const std::filesystem::path& folder,
                  std::vector<std::string>& pending, UpdateStaging& staging);
    std::string GetName() const { return name_.str(); }

    int32_t checksum = 0;

private:
    fieldString name_;
};

// Sets file.checksum to 0 unless the file at path sums to it.
void LocalChecksum(uFile& file, const std::filesystem::path& path);
// Receives one file body into staging for dest.
void ReceiveFile(int socket, const std::filesystem::path& dest, UpdateStaging& staging);
