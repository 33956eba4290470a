#pragma once
// Plain C++ without Qt: the updater and the workstation share it, so the
// workstation finds a swap of new files that the updater did not finish.
#include <filesystem>

// The journal the updater keeps in the install folder while it swaps the
// received files in; it is gone once the swap is whole or rolled back.
inline constexpr char UpdateJournalName[] = ".upd-journal";

// The folder holds the journal of a swap that was cut off: some of its files
// may be new and the others old.
bool UpdateUnfinished(const std::filesystem::path& folder);
