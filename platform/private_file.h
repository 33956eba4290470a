#pragma once
#include <filesystem>
#include <string>

// Files and folders the workstation keeps for its user alone.  Files are
// made 0600 and folders 0700; a symbolic link in the place of one is never
// followed, so a link planted in the data folder cannot send a write (or a
// change of mode) to another file.

// Opens the file with the flags plus O_NOFOLLOW and O_CLOEXEC, creating it
// 0600 when O_CREAT is given; refuses (-1, errno EINVAL) anything but a
// regular file.  The descriptor is the caller's to close.
int OpenPrivateFile(const std::filesystem::path& file, int flags);

// Appends the bytes in one write to the end of the file, creating it.  False
// when the file is a link, not a regular file, or did not take every byte.
bool AppendPrivateFile(const std::filesystem::path& file, const std::string& bytes);

// Makes the folder 0700 when it is missing.  True when it is (now) a real
// folder, not a link to one.
bool MakePrivateFolder(const std::filesystem::path& folder);
