#pragma once
// The file image: one small file held whole in memory, with a line view of
// its text, read from and written to disk and letters.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

class TPacket;

// The two-word first line of a file stored on the token: the CA
// certificate's name, a blank, the file's own name.
struct FileDescription {
    FileDescription() = default;
    FileDescription(std::string caname, std::string filename)
        : caname(std::move(caname)), filename(std::move(filename)) {}
    std::string caname;
    std::string filename;
};

class iofile {
public:
    static constexpr int32_t BufSize = 32000;

    std::string getFullName() const { return folder + filename; }
    const std::string& getFolder() const { return folder; }
    const std::string& getFileName() const { return filename; }
    void setFolder(const std::string& f) { folder = f; }
    void setFileName(const std::string& f) { filename = f; }
    int32_t getLen() const { return len; }
    const char* getBuf() const { return buf.data(); }
    // Replaces the bytes; more than BufSize raises IOFileException.
    void setBytes(const std::string& bytes);

    // Writes the bytes to the path, replacing the file whole or not at all;
    // a new file is owner-only.  Failure: IOFileException.
    void saveF(const std::string& path) const;
    void save() const { saveF(getFullName()); }
    void remove() const;
    void wipe() const;  // AbsolutelyRemove
    // Puts 23, the sub-operation, the folder, the name and the bytes; an
    // empty image (len < 0) raises the codec's fault with nothing written.
    // Returns len.
    int32_t toLetter(TPacket& packet, uint8_t subOperation) const;

    // The line view: a line ends at every line feed (a CR before it goes
    // with it) and at the last byte, which stays in the last line.  Bytes are
    // recoded from code page 866 to Windows-1251.
    void splitLines(bool skipEmpty);
    // Rebuilds the bytes from the lines, each but the last followed by CR LF
    // (or LF); no lines give len -1.  Lines longer than the buffer raise
    // IOFileException and leave the bytes as they were.
    void joinLines(bool carriageReturn);
    int getCount() const { return int(lines.size()); }
    const std::string& getLine(int i) const { return lines.at(size_t(i)); }
    void insertLine(int i, const std::string& line);
    void eraseLine(int i);

protected:
    iofile() = default;
    // Reads the whole file; a missing one raises "outgoingfile: File not found: ".
    void readDisk(const std::string& path);

    std::string folder;
    std::string filename;
    std::array<char, BufSize> buf{};
    int32_t len = 0;
    std::vector<std::string> lines;
};

// An image built from received data: a letter or a received file on disk.
class incomingfile : public iofile {
public:
    // Folder, name, then the bytes as a blob; a length outside 0..32000
    // raises IOFileException before anything is copied.
    explicit incomingfile(TPacket& packet);
    explicit incomingfile(const std::string& path) { readDisk(path); }
    // Reads token file id of length bytes (USBException "ReadFile"); the
    // folder stays empty.  A length beyond the buffer raises IOFileException.
    incomingfile(uint16_t id, int32_t length, const std::string& name);
    // Takes the description line off the text (empty lines dropped, LF ends).
    FileDescription getDescription();
    void setDescription(const std::string& caname, const std::string& filename);
    // Stores the image on the token under the id, after a description line
    // of the current CA certificate's name and the image's name.
    void saveToUSB(uint16_t id);
};

// An image of a disk file that is to be sent or stored elsewhere.
class outgoingfile : public iofile {
public:
    explicit outgoingfile(const std::string& path) { readDisk(path); }
};
