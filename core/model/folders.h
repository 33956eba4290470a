#pragma once
#include <string>

// The workstation's data folder tree.  Every folder text ends with "/".
// InitFolders fills them at start-up; until then they are empty.
extern std::string IncomingFolder;     // Incoming/
extern std::string NotPrintedFolder;   // NotPrinted/
extern std::string PrintedFolder;      // Printed/
extern std::string DealSignFolder;     // DealSign/: signed deal reports
extern std::string ProtocolFolder;     // Protocol/
extern std::string OutgoingFolder;     // Outgoing/
extern std::string SslFolder;          // Protocol/ssl/: key and certificate files of the session
extern std::string TmpFolder;          // Protocol/tmp/
extern std::string OutgoingTmpFolder;  // OutgoingTmp/: files being sent
extern std::string IncomingPdfFolder;  // IncomingPDF/: documents fetched from the server
extern std::string SignedPdfFolder;    // SignedPDF/
extern std::string CommonFilesFolder;  // CommonFiles/
extern std::string DistFilesFolder;    // DistFiles/
extern std::string OldVerFilesFolder;  // OldVerFiles/
extern std::string ActVerFilesFolder;  // ActVerFiles/
extern std::string OrderFilesFolder;   // OrderFiles/: order files (setting "ORD")

// The CA certificates' sub-folder of SslFolder.
inline constexpr char CaSubFolder[] = "ca/";

// The full name of the first file found in DistFilesFolder at start-up, or empty.
extern std::string FirstDistFile;

// The folder current when the program started (where its sounds lie), and the
// data folder, UserDataFolder() (platform/data_folder.h) with a "/".  Empty
// until InitFolders.
const std::string& ProgramFolder();
const std::string& DataFolder();

// Builds the folder texts, creates the data folder tree (an existing folder or
// a failure is no error) and empties the temporary, key and CA folders.
void InitFolders();

// Wipes every ordinary file of TmpFolder, SslFolder and its CA folder: the
// bytes are overwritten and flushed before the file is deleted, because these
// folders hold private keys and certificates.  Failures are ignored.
void ClearTmpFolders();
