/*
 * Keeps one file of at most BufSize bytes in memory in two separate forms: the bytes in buf, of
 * which the first len count, and the vector of text lines. splitLines fills the lines from the
 * bytes and joinLines writes them back; line edits do not reach the disk or a letter until
 * joinLines has run, and new bytes do not refresh the lines. The constructors fill the bytes from
 * a path or a packet, and saveF and toLetter write them out. The description methods run the whole
 * cycle of split, edit and join.
 */
#include "security/file_image.h"

#include "core/texts/code_tables.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "platform/atomic_file.h"
#include "security/folder_files.h"

#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace {
constexpr uint8_t kFileOperation = 23;
}

void iofile::setBytes(const std::string& bytes)
{
    // Checked before the copy, so a refused input leaves the old bytes and len in place.
    if (bytes.size() > size_t(BufSize))
        throw IOFileException("iofile: file of " + std::to_string(bytes.size()) + " bytes exceeds "
                              + std::to_string(BufSize));
    std::copy(bytes.begin(), bytes.end(), buf.begin());
    len = int32_t(bytes.size());
}

void iofile::readDisk(const std::string& path)
{
    len = 0;
    // getFullName joins folder and name with nothing between them, so the folder must carry its
    // own trailing slash.
    folder = UpToLastDelimiter(path, "/");
    filename = AfterLastDelimiter(path, "/");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw IOFileException("outgoingfile: File not found: " + path);
    in.read(buf.data(), BufSize);
    len = int32_t(in.gcount());
    // A file of exactly 32000 bytes fills the buffer without reaching the end of the stream; only
    // this peek tells it from one of 32001 bytes.
    if (in.peek() != std::ifstream::traits_type::eof())
        throw IOFileException("outgoingfile: File too long: " + path);
}

void iofile::saveF(const std::string& path) const
{
    // The len of -1 that joinLines sets for no lines is written as an empty file.
    const std::string bytes(buf.data(), size_t(len > 0 ? len : 0));
    if (!WriteFileAtomically(path, bytes, 0600))
        throw IOFileException("iofile.saveF: Can't store file: " + path);
}

void iofile::remove() const
{
    // A file that does not exist counts as a failure too and raises.
    if (std::remove(getFullName().c_str()) != 0)
        throw IOFileException("Error while s_deleting file " + getFullName());
}

void iofile::wipe() const { AbsolutelyRemove(getFullName()); }

int32_t iofile::toLetter(TPacket& packet, uint8_t subOperation) const
{
    if (len < 0)  // an empty image: the codec refuses it before anything is written
        packet.PutBlob(buf.data(), len);
    packet << kFileOperation << subOperation << folder << filename;
    packet.PutBlob(buf.data(), len);
    return len;
}

// A len of 0 or -1 gives no lines. "AB\r\nC\n" gives "AB" and "C\n", because the final line feed
// is content. For the same reason "A\n\n" gives "A" and "\n" even with skipEmpty: the second line
// is not empty.
void iofile::splitLines(bool skipEmpty)
{
    lines.clear();
    int32_t start = 0;
    for (int32_t i = 0; i < len; ++i) {
        const bool last = i == len - 1;
        if (buf[size_t(i)] != '\n' && !last)
            continue;
        int32_t end = i;  // one past the content
        if (buf[size_t(i)] == '\n')
            end = (i > 0 && buf[size_t(i - 1)] == '\r') ? i - 1 : i;
        // The last byte belongs to the last line: a final LF stays, a final
        // CR LF keeps its CR.  A final byte after a lone CR is kept too, not
        // taken for the second byte of a line end: no received byte is lost.
        if (last)
            end = (buf[size_t(i)] == '\n' && i > 0 && buf[size_t(i - 1)] == '\r') ? i : i + 1;
        if (end < start)
            end = start;
        std::string line(buf.data() + start, size_t(end - start));
        if (!(skipEmpty && line.empty()))
            lines.push_back(Recode(line, DosToWinTable));
        start = i + 1;
    }
}

void iofile::joinLines(bool carriageReturn)
{
    if (lines.empty()) {
        len = -1;
        return;
    }
    const size_t term = carriageReturn ? 2 : 1;
    size_t total = 0;
    for (const std::string& l : lines)
        total += l.size() + term;
    // The last line gets no terminator. Lines of 3 and 4 bytes with CR LF make 3 + 2 + 4 + 2 - 2 =
    // 9 bytes.
    total -= term;
    if (total > size_t(BufSize))
        throw IOFileException("iofile.joinLines: the lines exceed " + std::to_string(BufSize) + " bytes");
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::copy(lines[i].begin(), lines[i].end(), buf.begin() + long(at));
        at += lines[i].size();
        if (i + 1 < lines.size()) {
            if (carriageReturn)
                buf[at++] = '\r';
            buf[at++] = '\n';
        }
    }
    len = int32_t(at);
}

void iofile::insertLine(int i, const std::string& line)
{
    // An index equal to the number of lines is allowed and appends; eraseLine refuses it.
    if (i < 0 || size_t(i) > lines.size())
        throw std::out_of_range("iofile::insertLine");
    lines.insert(lines.begin() + i, line);
}

void iofile::eraseLine(int i)
{
    if (i < 0 || size_t(i) >= lines.size())
        throw std::out_of_range("iofile::eraseLine");
    lines.erase(lines.begin() + i);
}

incomingfile::incomingfile(TPacket& packet)
{
    int32_t n = 0;
    // A zero inside a name would cut it to another name than the server's.
    if (!packet.TakeWholeText(folder) || !packet.TakeWholeText(filename))
        throw IOFileException("incomingfile: a zero byte inside the server's file name");
    packet >> n;
    // buf has a fixed size, so the length named in the letter is checked before GetBlob writes
    // into it.
    if (n < 0 || n > BufSize)
        throw IOFileException("incomingfile: length " + std::to_string(n) + " is outside 0.."
                              + std::to_string(BufSize));
    packet.GetBlob(buf.data(), n);
    len = n;
}

FileDescription incomingfile::getDescription()
{
    splitLines(true);
    FileDescription d;
    // An empty image has no description line: the description is empty
    // rather than a read past the lines.
    if (!lines.empty()) {
        const std::string& first = lines.front();
        // The first blank divides the line: "ca.cer my file.txt" gives caname "ca.cer" and
        // filename "my file.txt". Without a blank the whole line is the file name.
        const size_t blank = first.find(' ');
        if (blank == std::string::npos)
            d.filename = first;
        else {
            d.caname = first.substr(0, blank);
            d.filename = first.substr(blank + 1);
        }
        // Erased only after both words are copied, since `first` refers to this very line. If it
        // was the only one, joinLines then sets len to -1.
        eraseLine(0);
    }
    joinLines(false);
    return d;
}

// getDescription divides at the first blank, so a caname containing one would not come back whole.
void incomingfile::setDescription(const std::string& caname, const std::string& filename)
{
    splitLines(true);
    insertLine(0, caname + " " + filename);
    joinLines(false);
}
