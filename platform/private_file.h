#pragma once
#include <filesystem>
#include <string>

// Files and folders the workstation keeps for its user alone.  Files are
// made 0600 and folders 0700 whatever the umask; a symbolic link in the
// place of one is never followed, so a link planted in the data folder
// cannot send a write (or a change of mode) to another file.  Files that
// are replaced as a whole go through atomic_file.h instead.

// Opens the file with the flags plus O_NOFOLLOW and O_CLOEXEC, creating it
// 0600 when O_CREAT is given; refuses (-1, errno EINVAL) anything but a
// regular file.  Opened for writing, the file is left 0600 also when an
// earlier version or the umask made it otherwise (-1 when that cannot be
// done).  The descriptor is the caller's to close.
int OpenPrivateFile(const std::filesystem::path& file, int flags);

// Appends the bytes in one write to the end of the file, creating it; with
// durable, the file is synced before it returns.  False when the file is a
// link, not a regular file, or did not take every byte; a part the disk
// took before it filled up is taken away again.
bool AppendPrivateFile(const std::filesystem::path& file, const std::string& bytes, bool durable = false);

// Makes the folder 0700, with any missing folders above it (0700 too).  An
// existing folder loses the access others had.  True when it is (now) a real
// folder of the user's, not a link to one.
bool MakePrivateFolder(const std::filesystem::path& folder);
