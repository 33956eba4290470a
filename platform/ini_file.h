#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/atomic_file.h"
#include <sys/types.h>
#include <vector>

// An ini file with the semantics of the Windows profile functions: section
// and key names compare case-insensitively (Windows-1251 letters included),
// a value runs to the line end and loses its surrounding blanks and one
// pair of enclosing quotes.  Texts are Windows-1251 bytes, stored unchanged.
//
// Every write reaches the file at once (WriteFileAtomically, so the file is
// never left half written).  A write the file does not take (a full disk, a
// lock not had) is dropped, the file keeps what it had and the store reads
// it again; the store's observer hears of it, and writing never raises.  A write takes the file's advisory lock
// (TFileLock), reads what another process wrote before it, and writes its
// change on top, so that processes writing the same file lose nothing of
// each other's.  The file is read again whenever it changed on disk, so a
// file copied over it is what the next read sees.
//
// What the writer adds so that any key and value read back exactly: a value
// with leading or trailing blanks, or one already enclosed in a pair of
// quotes, is written inside double quotes; a key that is empty, has leading
// or trailing blanks, holds "=" or starts with a quote, "[" or ";" is written
// inside double quotes with inner quotes doubled.  Line breaks cannot be kept
// in an ini line: a section, key or value holding one is refused with an
// Exception, and the file stays as it was.
class TIniWriteObserver;
class TIniFile {
public:
    explicit TIniFile(std::filesystem::path fileName);

    const std::filesystem::path& FileName() const { return fileName_; }
    // The file was replaced whole past the store (an import): every store of
    // the process reads it again at its next read.
    static void FileReplaced() { processWrites.fetch_add(1, std::memory_order_relaxed); }

    std::string ReadString(const std::string& section, const std::string& key,
                           const std::string& def);
    void WriteString(const std::string& section, const std::string& key,
                     const std::string& value);
    // Decimal, or hexadecimal after "0x" or "$"; anything else gives def.
    int ReadInteger(const std::string& section, const std::string& key, int def);
    void WriteInteger(const std::string& section, const std::string& key, int value);
    // The integer value is not 0; written as 1 or 0.
    bool ReadBool(const std::string& section, const std::string& key, bool def);
    void WriteBool(const std::string& section, const std::string& key, bool value);

    // True when the section holds at least one key.
    bool SectionExists(const std::string& section);
    bool ValueExists(const std::string& section, const std::string& key);
    // Key names of the section, in file order.
    std::vector<std::string> ReadSection(const std::string& section);
    // Section names, in file order.
    std::vector<std::string> ReadSections();
    void EraseSection(const std::string& section);
    void DeleteKey(const std::string& section, const std::string& key);

    // Writes between BeginUpdate and the matching EndUpdate reach the file
    // together at EndUpdate; the file stays locked meanwhile.  TIniBatch
    // pairs them.
    void BeginUpdate();
    void EndUpdate() noexcept;

    // Hears whether each write reached the file; none: nobody.  The caller
    // keeps it alive while set.
    void SetWriteObserver(TIniWriteObserver* observer) { observer_ = observer; }

private:
    struct Line {
        bool entry = false;  // key=value; otherwise kept as it was read
        std::string key, value, raw;
    };
    struct Section {
        std::string name;
        std::vector<Line> lines;
        // Each key's first entry, by its case-folded key; built at the first
        // lookup, so that a section of thousands of keys is not scanned per
        // key.  Cleared when entries leave.
        std::unordered_map<std::string, size_t> byKey;
        bool indexed = false;
    };
    struct FileId {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        long long mtimeNs = 0;
        bool operator==(const FileId&) const = default;
    };

    // Holds the lock for one write outside BeginUpdate and EndUpdate.
    class WriteScope {
    public:
        explicit WriteScope(TIniFile& ini);
        ~WriteScope();

    private:
        TIniFile& ini_;
    };
    void lockForWrite();
    void refresh();
    // refresh, skipped while the file was looked at less than kRecheck ago
    // and nothing was written since.
    void refreshForRead();
    void parse(const std::string& text);
    // Writes the whole file; never raises (a failure is dropped and told).
    void store() noexcept;
    void changed();
    Section* find(const std::string& section);
    // The section's first entry of the key, or none.
    static Line* findEntry(Section& s, const std::string& key);
    Section& findOrAdd(const std::string& section);
    static FileId idOf(const std::filesystem::path& p);

    std::filesystem::path fileName_;
    FileId loaded_;
    std::vector<std::string> preamble_;  // lines before the first section
    std::vector<Section> sections_;
    int updateDepth_ = 0;
    std::unique_ptr<TFileLock> lock_;  // none while writing: the lock was not had
    bool dirty_ = false;
    TIniWriteObserver* observer_ = nullptr;
    static constexpr std::chrono::milliseconds kRecheck{2};
    bool checked_ = false;
    std::chrono::steady_clock::time_point checkedAt_;
    uint64_t checkedWrites_ = 0;
    // Writes of every TIniFile of the process.
    static inline std::atomic<uint64_t> processWrites{0};
};

// What a store tells of its writes.  Called on the writing thread, with the
// file's lock held; it must not write the same store.
class TIniWriteObserver {
public:
    virtual ~TIniWriteObserver() = default;
    // The write reached the file.
    virtual void Written(const std::filesystem::path& file) = 0;
    // The write was dropped, for the reason (the system's text); the file
    // keeps what it had.
    virtual void WriteFailed(const std::filesystem::path& file, const std::string& reason) = 0;
};

// One operation's writes, reaching the file together when it ends; ending
// never raises.
class TIniBatch {
public:
    explicit TIniBatch(TIniFile& ini) : ini_(ini) { ini_.BeginUpdate(); }
    ~TIniBatch() { ini_.EndUpdate(); }
    TIniBatch(const TIniBatch&) = delete;
    TIniBatch& operator=(const TIniBatch&) = delete;

private:
    TIniFile& ini_;
};

// Windows-1251 case-insensitive equality, as the profile functions compare.
bool IniSameText(const std::string& a, const std::string& b);
