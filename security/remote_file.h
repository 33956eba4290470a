#pragma once
// The state of a sectioned download from the server, and the last file list
// the server sent.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TPacket;

class RemoteFile {
public:
    static constexpr int32_t SectionSize = 10000;
    static constexpr uint8_t AskedType = 3;  // the type the workstation asks with

    // Puts 23, 13 and the server folder.
    void askFileList(TPacket& packet, const std::string& folder);
    // Replaces the list with the count and the paths of a list reply; a
    // negative count raises IOFileException.
    void readFileList(TPacket& packet);
    int getCount() const { return int(list.size()); }
    const std::string& getLine(int i) const { return list.at(size_t(i)); }

    // Starts a download of `path` (or goes on with the one in process, which
    // must be of the same path and type) and puts the section request: 23,
    // 14, the path, the type, the section count and number.
    void askSection(TPacket& packet, const std::string& path, uint8_t type);
    // Raises IOFileException when path or type differ from the download's.
    void check(const std::string& path, uint8_t type) const;
    // Reads one section reply (from a copy of the packet: the letter's own
    // reading stays where it was) and answers whether it completed the file.
    // A reply that does not fit the download raises IOFileException and ends
    // the download, so the next one starts clean; a negative section length
    // raises the codec's fault, a longer one than SectionSize is refused,
    // and so is a first section whose count of sections could bring more
    // than the setting MaxDocumentMB allows (RefusedSize() then tells how
    // much that was).
    bool recievedSection(const TPacket& packet);
    // The bytes the last download refused for its size could have brought;
    // 0 when it was not refused for that.
    int64_t RefusedSize() const { return refusedSize; }
    // The most bytes a download may bring, by the setting MaxDocumentMB.
    static int64_t SizeLimit();
    // Appends the last section to the download's partial file in `dataFolder`
    // (CommonFiles/, DistFiles/ or IncomingPDF/<date>/ by the server path);
    // the section that completes the file renames it over an older one.
    // Raises IOFileException, and ends the download, when the server's name
    // is not a plain file name or the file cannot be written.
    void saveSectionToFile();

    const std::string& getFilenameFull() const { return filenamefull; }
    uint8_t getFiletype() const { return filetype; }
    int32_t getSectionCnt() const { return sectioncnt; }
    int32_t getSectionNum() const { return sectionnum; }
    bool inProcess() const { return inprocess; }
    // The path the running (or last) download was asked for.
    const std::string& getAsked() const { return asked; }
    // The local path the completed file has (or will have); empty while the
    // server path gives no plain name.
    std::string localPath() const;
    // Ends a download: no transfer in process, counters -1; a partial file
    // left by a failed download is removed.
    void reset();

private:
    // The local folder of a server path and the plain file name in it.
    bool localName(std::string& folder, std::string& name) const;
    void fail(const std::string& message);

    std::vector<std::string> list;
    std::array<char, SectionSize> buffer{};
    std::string filenamefull;
    uint8_t filetype = 0;
    int32_t sectioncnt = -1;
    int32_t sectionnum = -1;
    int32_t sectionlen = 0;
    bool inprocess = false;
    // Of the last section received: it began the file, it completed it.
    bool sectionFirst = false;
    bool sectionLast = false;
    std::string asked;  // the path the download was asked for
    std::string partial;  // the partial file being written, empty when none
    int64_t refusedSize = 0;
};
