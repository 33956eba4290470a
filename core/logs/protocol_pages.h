#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The events protocol of one day, read from its end in blocks: memory stays
// bounded by a block and the lines of the day asked for, whatever the files'
// size.
class TProtocolPages {
public:
    // `files` oldest first (the file an earlier version moved aside, then
    // the current one); a missing earlier file is skipped, a missing current
    // one raises Exception at the first read.  `dateText` as ProtocolLines
    // takes it.
    TProtocolPages(std::vector<std::filesystem::path> files, std::string dateText);

    // Up to `count` viewer lines of the day that precede those handed out
    // so far, oldest first; fewer only when the files hold no more.
    // Raises Exception when a file cannot be read.
    std::vector<std::string> Earlier(size_t count);
    // Everything of the files has been handed out.
    bool AtStart() const { return File < 0; }

    static constexpr size_t BlockSize = 64 * 1024;

private:
    // The stored line before the unread end, or false at a file's start.
    bool previousLine(std::string& line);

    std::vector<std::filesystem::path> Files;
    std::string DateText;
    int File;               // the file being read, -1 when all are read
    int64_t Unread = -1;    // bytes of it still unread from its start; -1 not opened
    std::string Carry;      // the start of a line whose rest was read
    std::vector<std::string> Block; // whole lines of the last block, in file order
};
