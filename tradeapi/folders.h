// Folders that hold the library's tables.
#pragma once

namespace tradeapi {

// Descriptor of the data folder, UserDataFolder() (platform/data_folder.h),
// created 0700 when missing; -1 when it cannot be had or is not the user's
// own.
int OpenDataFolder();

// Descriptor of the per-user runtime folder for the tables that live only
// while a process has them open: $XDG_RUNTIME_DIR/Ardenvo when that folder
// belongs to the user, else $TMPDIR (or /tmp)/Ardenvo-<uid>, and when that
// one is not the user's own, the folder "run" of the data folder; -1 on
// failure.
int OpenRuntimeFolder();

}  // namespace tradeapi
