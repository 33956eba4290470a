#include "tradeapi/folders.h"

#include "platform/data_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace tradeapi {
namespace {

std::string Env(const char* name) {
  const char* v = std::getenv(name);
  // Relative values would depend on the host's current directory.
  return v && v[0] == '/' ? std::string(v) : std::string();
}

// Creates every missing component of an absolute path, 0700.
bool MakePath(const std::string& path) {
  for (size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos != path.size() && path[pos] != '/')
      continue;
    std::string part = path.substr(0, pos);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      return false;
  }
  return true;
}

// Opens (creating it 0700 when missing) a folder that must belong to the
// user; access for others is taken away.
int OpenOwnFolder(const std::string& path) {
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
    return -1;
  int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0)
    return -1;
  struct stat st{};
  if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      ((st.st_mode & 077) != 0 && fchmod(fd, 0700) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

int OpenDataFolder() {
  // The one rule the workstation uses too.
  const std::filesystem::path folder = UserDataFolder();
  if (folder.empty() || !MakePath(folder.parent_path().string()))
    return -1;
  return OpenOwnFolder(folder.string());
}

int OpenRuntimeFolder() {
  std::string base = Env("XDG_RUNTIME_DIR");
  struct stat st{};
  if (!base.empty() && stat(base.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
      st.st_uid == geteuid())
    return OpenOwnFolder(base + "/" + DataFolderName);
  // No usable runtime folder: a private one in the temporary folder.
  std::string tmp = Env("TMPDIR");
  const std::string shared =
      (tmp.empty() ? std::string("/tmp") : tmp) + "/" + DataFolderName + "-" + std::to_string(geteuid());
  const int fd = OpenOwnFolder(shared);
  if (fd >= 0)
    return fd;
  // Another local user may have made that name first: it is refused, and the
  // tables go into the user's own data folder, which every program of this
  // user finds the same way.
  const std::filesystem::path own = UserDataFolder() / "run";
  std::fprintf(stderr, "Trading API: %s is not this user's own folder; the tables go to %s\n",
               shared.c_str(), own.c_str());
  if (own.parent_path().empty() || !MakePath(own.parent_path().string()))
    return -1;
  const int dataFd = OpenOwnFolder(own.parent_path().string());
  if (dataFd < 0)
    return -1;
  close(dataFd);
  return OpenOwnFolder(own.string());
}

}  // namespace tradeapi
