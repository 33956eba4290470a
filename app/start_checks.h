#pragma once
// What the workstation checks before it starts, each ending the start with a
// box the user reads: an update left half swapped in its folder, and a
// fault of the start itself.
#include <exception>
#include <filesystem>
#include <optional>

class QMessageBox;

// The folder (the current one, else the program's own) that holds an update
// whose swap of files was cut off; none when both are whole.
std::optional<std::filesystem::path> UnfinishedUpdateFolder();

// Tells the user that the update in `folder` is unfinished and offers to run
// Update there, which finishes it.  True when Update was started.  The
// workstation does not start either way: it would run old and new files
// together.
bool OfferUpdate(const std::filesystem::path& folder);

// Shows the box modally; under the test drive (VELT_TEST_DRIVE) its text is
// reported on standard output and its default button pressed at once.
int ShowStartBox(QMessageBox& box);
