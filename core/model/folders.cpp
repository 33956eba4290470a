#include "core/model/folders.h"

#include "platform/data_folder.h"
#include "platform/exception.h"
#include "platform/private_file.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

TFolders& Folders()
{
    static TFolders folders;
    return folders;
}


namespace {

std::string programFolder;
std::string dataFolder;

std::string withSlash(std::string folder)
{
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::string currentFolder()
{
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? std::string() : withSlash(cwd.string());
}

bool isHidden(const fs::path& p)
{
    std::string name = p.filename().string();
    return !name.empty() && name.front() == '.';
}

// Ordinary files of a folder (no folders, links or hidden files), by name.
std::vector<fs::path> ordinaryFiles(const std::string& folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code sec;
        if (!isHidden(it->path()) && fs::is_regular_file(it->symlink_status(sec)))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Overwrites the file's bytes with zeros, flushes them to the disk and
// deletes it.  Links are not followed.  The file is deleted even when it
// could not be overwritten.
void wipeFile(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
            static const char zeros[4096] = {};
            off_t left = st.st_size;
            while (left > 0) {
                ssize_t n = ::write(fd, zeros, size_t(std::min<off_t>(left, sizeof zeros)));
                if (n <= 0)
                    break;
                left -= n;
            }
            ::fsync(fd);
        }
        ::close(fd);
    }
    ::unlink(path.c_str());
}

void wipeFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    for (const fs::path& file : ordinaryFiles(folder))
        wipeFile(file);
}

} // namespace

const std::string& ProgramFolder() { return programFolder; }
const std::string& DataFolder() { return dataFolder; }

void InitFolders()
{
    programFolder = currentFolder();

    // No absolute LOCALAPPDATA, XDG_DATA_HOME nor home folder: the trading
    // API library finds no folder either, and the program cannot start.
    const fs::path data = UserDataFolder();
    if (data.empty())
        throw Exception("Cannot find the data folder: no absolute LOCALAPPDATA, "
                        "XDG_DATA_HOME or home folder");
    dataFolder = withSlash(data.string());
    MakePrivateFolder(data);
    std::error_code ec;
    // Without its data folder the program cannot start.
    if (!fs::is_directory(dataFolder, ec))
        throw Exception("Cannot create the data folder " + dataFolder);

    Folders().IncomingFolder = dataFolder + "Incoming/";
    Folders().NotPrintedFolder = dataFolder + "NotPrinted/";
    Folders().PrintedFolder = dataFolder + "Printed/";
    Folders().DealSignFolder = dataFolder + "DealSign/";
    Folders().ProtocolFolder = dataFolder + "Protocol/";
    Folders().OutgoingFolder = dataFolder + "Outgoing/";
    Folders().SslFolder = Folders().ProtocolFolder + "ssl/";
    Folders().TmpFolder = Folders().ProtocolFolder + "tmp/";
    Folders().OutgoingTmpFolder = dataFolder + "OutgoingTmp/";
    Folders().IncomingPdfFolder = dataFolder + "IncomingPDF/";
    Folders().SignedPdfFolder = dataFolder + "SignedPDF/";
    Folders().CommonFilesFolder = dataFolder + "CommonFiles/";
    Folders().DistFilesFolder = dataFolder + "DistFiles/";
    Folders().OldVerFilesFolder = dataFolder + "OldVerFiles/";
    Folders().ActVerFilesFolder = dataFolder + "ActVerFiles/";
    Folders().OrderFilesFolder = dataFolder + "OrderFiles/";

    std::vector<fs::path> dist = ordinaryFiles(Folders().DistFilesFolder);
    Folders().FirstDistFile = dist.empty() ? std::string() : dist.front().string();

    // One level at a time, parents first; most exist already.
    for (const std::string* folder :
         {&Folders().IncomingFolder, &Folders().NotPrintedFolder, &Folders().PrintedFolder, &Folders().DealSignFolder, &Folders().ProtocolFolder,
          &Folders().OutgoingFolder, &Folders().SslFolder, &Folders().TmpFolder, &Folders().OutgoingTmpFolder, &Folders().IncomingPdfFolder,
          &Folders().SignedPdfFolder, &Folders().CommonFilesFolder, &Folders().DistFilesFolder, &Folders().OldVerFilesFolder,
          &Folders().ActVerFilesFolder, &Folders().OrderFilesFolder})
        MakePrivateFolder(*folder);
    MakePrivateFolder(Folders().SslFolder + CaSubFolder);

    ClearTmpFolders();
}

void ClearTmpFolders()
{
    // Before InitFolders the texts are empty and name no folder at all.
    if (Folders().SslFolder.empty())
        return;
    wipeFolder(Folders().TmpFolder);
    wipeFolder(Folders().SslFolder);
    wipeFolder(Folders().SslFolder + CaSubFolder);
}
