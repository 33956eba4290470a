#include "security/remote_file.h"

#include "core/log/syslog.h"
#include "core/model/common.h"
#include "core/model/folders.h"
#include "core/values/exceptions.h"
#include "core/wire/packet.h"
#include "platform/file_name.h"
#include "platform/private_file.h"
#include "security/folder_files.h"
#include "settings/vars.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>

namespace {
constexpr uint8_t kRemoteFileOperation = 23;
constexpr uint8_t kFileList = 13;
constexpr uint8_t kSectionRequest = 14;

std::string remoteFileUpper(std::string s)
{
    for (char& c : s)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
}
} // namespace

void RemoteFile::askFileList(TPacket& packet, const std::string& folder)
{
    packet << kRemoteFileOperation << kFileList << folder;
}

void RemoteFile::readFileList(TPacket& packet)
{
    list.clear();
    int32_t n = 0;
    packet >> n;
    if (n < 0)
        throw IOFileException("RemoteFile.readFileList: count " + std::to_string(n) + " is negative");
    for (int32_t i = 0; i < n; ++i) {
        std::string line;
        packet >> line;
        list.push_back(std::move(line));
    }
}

void RemoteFile::askSection(TPacket& packet, const std::string& path, uint8_t type)
{
    if (!inprocess) {
        packet << kRemoteFileOperation << kSectionRequest << path << type << int32_t(0) << int32_t(0);
        // Only once the request is written does a download begin.
        inprocess = true;
        refusedSize = 0;
        sectioncnt = 0;
        sectionnum = 0;
        // The checks of the replies compare with this download, never with
        // the one before.
        filenamefull = path;
        filetype = type;
        asked = path;
        return;
    }
    check(path, type);
    packet << kRemoteFileOperation << kSectionRequest << path << type << sectioncnt << sectionnum;
}

void RemoteFile::check(const std::string& path, uint8_t type) const
{
    if (path != filenamefull)
        throw IOFileException("RemoteFile.check: filenamefull != pfilenamefull");
    if (type != filetype)
        throw IOFileException("RemoteFile.check: pfiletype != filetype");
}

void RemoteFile::fail(const std::string& message)
{
    reset();
    if (!partial.empty()) {
        std::remove(partial.c_str());
        partial.clear();
    }
    throw IOFileException(message);
}

bool RemoteFile::recievedSection(const TPacket& letter)
{
    if (!inprocess)
        throw IOFileException("RemoteFile.recievedSection: inprocess == false");
    TPacket packet = letter;
    int32_t count = 0, number = 0, length = 0, blobLength = 0;
    uint8_t type = 0;
    std::string path;
    try {
        packet >> count >> number >> length >> type >> path >> blobLength;
        if (length > SectionSize)
            fail("RemoteFile.recievedSection: section of " + std::to_string(length) + " bytes exceeds "
                 + std::to_string(SectionSize));
        // The section's own length counts the bytes; the blob's is not used.
        packet.GetBlob(buffer.data(), length);
    } catch (const IOFileException&) {
        throw;
    } catch (...) {
        // A reply the codec refuses ends the download all the same.
        reset();
        if (!partial.empty()) {
            std::remove(partial.c_str());
            partial.clear();
        }
        throw;
    }
    if (number == 0) {
        // The server answers the path it was asked for, nothing else.
        if (path != asked)
            fail("RemoteFile.check: filenamefull != pfilenamefull");
        if (count < 1)
            fail("RemoteFile.recievedSection: section count " + std::to_string(count) + " is not positive");
        // Each section brings at most SectionSize bytes: the count bounds the
        // file before a byte of it is kept.
        const int64_t announced = int64_t(count) * SectionSize;
        if (announced > SizeLimit()) {
            refusedSize = announced;
            fail("RemoteFile.recievedSection: " + std::to_string(count) + " sections exceed the limit of "
                 + std::to_string(SizeLimit()) + " bytes");
        }
        sectioncnt = count;
        filetype = type;
        filenamefull = path;
    } else {
        if (path != filenamefull)
            fail("RemoteFile.check: filenamefull != pfilenamefull");
        if (type != filetype)
            fail("RemoteFile.check: pfiletype != filetype");
        if (count != sectioncnt)
            fail("RemoteFile.recievedSection: psectioncnt != sectioncnt");
        if (number != sectionnum)
            fail("RemoteFile.recievedSection: psectionnum != sectionnum");
    }
    // A section 0 in the middle of a transfer is refused as well, rather than
    // starting the file again over what was received.
    if (number != sectionnum)
        fail("RemoteFile.recievedSection: psectionnum != sectionnum");
    sectionlen = length;
    sectionFirst = number == 0;
    ++sectionnum;
    sectionLast = sectionnum == sectioncnt;
    if (sectionLast)
        reset();
    return sectionLast;
}

int64_t RemoteFile::SizeLimit() { return int64_t(std::max(Options().MaxDocumentMB, 1)) << 20; }

bool RemoteFile::localName(std::string& folder, std::string& name) const
{
    name = AfterLastDelimiter(filenamefull, "/");
    if (!IsPlainFileName(name))
        return false;
    const std::string up = remoteFileUpper(filenamefull);
    if (up.find("/COMMON/") != std::string::npos)
        folder = Folders().CommonFilesFolder;
    else if (up.find("/DIST/") != std::string::npos)
        folder = Folders().DistFilesFolder;
    else {
        const std::string dated = PdfDateFolder(name);
        if (!IsPlainFileName(dated))
            return false;
        folder = Folders().IncomingPdfFolder + dated + "/";
    }
    return true;
}

std::string RemoteFile::localPath() const
{
    std::string folder, name;
    return localName(folder, name) ? folder + name : std::string();
}

void RemoteFile::saveSectionToFile()
{
    std::string folder, name;
    if (!localName(folder, name)) {
        SysLog("RemoteFile::saveSectionToFile: refused server file name " + filenamefull);
        fail("RemoteFile::saveSectionToFile: refused file name: " + filenamefull);
    }
    const std::string target = folder + name;
    if (sectionFirst) {
        MakePrivateFolder(folder);
        if (!partial.empty())
            std::remove(partial.c_str());
        partial = target + ".part";
        // The first section starts the partial file afresh; the older file
        // stays until the new one is complete.
        std::remove(partial.c_str());
    }
    // Synced before the rename, so a crash never leaves a cut file under
    // the final name.
    if (partial.empty() || !AppendPrivateFile(partial, std::string(buffer.data(), size_t(sectionlen)), sectionLast))
        fail("RemoteFile::saveSectionToFile: Can't store section in file: " + target);
    if (!sectionLast)
        return;
    std::error_code ec;
    std::filesystem::rename(partial, target, ec);
    if (ec)
        fail("RemoteFile::saveSectionToFile: Can't store section in file: " + target);
    partial.clear();
}

void RemoteFile::reset()
{
    inprocess = false;
    sectioncnt = -1;
    sectionnum = -1;
}
