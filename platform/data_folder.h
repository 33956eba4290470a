#pragma once
// Plain C++ without Qt: the trading API library compiles this unit too, so
// the workstation and the library find the shared tables in one folder.
#include <filesystem>

// The name of the program's folders under the user's data and runtime folders.
inline constexpr char DataFolderName[] = "Ardenvo";

// The per-user data folder DataFolderName: under $LOCALAPPDATA, else under
// $XDG_DATA_HOME, else under $HOME/.local/share (the home folder of the user
// database when HOME is no absolute path).  An empty or relative value counts
// as unset, because it would name another folder in every current folder.
// Empty when no absolute base is known.  Nothing is created.
std::filesystem::path UserDataFolder();
