#pragma once
#include <string>

// The workstation's data folder tree.  Every folder text ends with "/".
// InitFolders fills them at start-up; until then they are empty.
struct TFolders {
    std::string IncomingFolder;     // Incoming/
    std::string NotPrintedFolder;   // NotPrinted/
    std::string PrintedFolder;      // Printed/
    std::string DealSignFolder;     // DealSign/: signed deal reports
    std::string ProtocolFolder;     // Protocol/
    std::string OutgoingFolder;     // Outgoing/
    std::string SslFolder;          // Protocol/ssl/: key and certificate files of the session
    std::string TmpFolder;          // Protocol/tmp/
    std::string OutgoingTmpFolder;  // OutgoingTmp/: files being sent
    std::string IncomingPdfFolder;  // IncomingPDF/: documents fetched from the server
    std::string SignedPdfFolder;    // SignedPDF/
    std::string CommonFilesFolder;  // CommonFiles/
    std::string DistFilesFolder;    // DistFiles/
    std::string OldVerFilesFolder;  // OldVerFiles/
    std::string ActVerFilesFolder;  // ActVerFiles/
    std::string OrderFilesFolder;   // OrderFiles/: order files (setting "ORD")
    // The full name of the first file found in DistFilesFolder at start-up, or empty.
    std::string FirstDistFile;
};
TFolders& Folders();

// The CA certificates' sub-folder of SslFolder.
inline constexpr char CaSubFolder[] = "ca/";

// The folder current when the program started (where its sounds lie), and the
// data folder, UserDataFolder() (platform/data_folder.h) with a "/".  Empty
// until InitFolders.
const std::string& ProgramFolder();
const std::string& DataFolder();

// Builds the folder texts, creates the data folder tree (an existing folder is
// no error; of the folders under the data folder, neither is a failure) and
// empties the temporary, key and CA folders.  Throws Exception when the data
// folder itself cannot be made.
void InitFolders();

// Wipes every ordinary file of TmpFolder, SslFolder and its CA folder: the
// bytes are overwritten and flushed before the file is deleted, because these
// folders hold private keys and certificates.  Failures are ignored.
void ClearTmpFolders();
