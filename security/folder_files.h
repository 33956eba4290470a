#pragma once
// The folder and file helpers of the key, certificate and document traffic.
// Paths are texts; a folder text ends with "/".  Failures raise
// IOFileException with the operation's name, except where said.
#include <string>

// The current directory with a closing "/".
std::string GetCurrentFolder();
// The file can be opened for reading.
bool FileExist(const std::string& path);
// Size in bytes; raises when the file cannot be opened.
int getFileSize(const std::string& path);
// Overwrites every byte of the file (checked write by write, then synced)
// and deletes it, so a key file leaves nothing readable on the disk.
void AbsolutelyRemove(const std::string& path);
// Copies source to target byte for byte.  An existing target is kept
// without overwrite, else replaced.  A new target is owner-only: these are
// key and certificate files.  With move the source is deleted after.
void CopyFile(const std::string& source, const std::string& target, bool move, bool overwrite);
// Deletes every plain file of the folder; failures are ignored.
void ClearFolder(const std::string& folder);
// The full name of the n-th plain file of the folder (from 0, sorted by
// name); out stays unchanged when there are fewer.
void GetFolderFile(const std::string& folder, int n, std::string& out);
// The part after the last of the delimiters; the whole text without one.
std::string AfterLastDelimiter(const std::string& text, const std::string& delimiters);
// The part up to and including the last delimiter; empty without one.
std::string UpToLastDelimiter(const std::string& text, const std::string& delimiters);
std::string PathFolder(const std::string& path);
// The n-th name from the end of a "/" path; the whole path with fewer "/".
std::string PathTail(const std::string& path, int n);
// The text after the last "."; empty without one.
std::string FileExtension(const std::string& path);
// Makes the folder (and its parents) and limits it to its owner.
void MakeOwnerFolder(const std::string& folder);
