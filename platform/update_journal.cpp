/*
 * Looks for the journal by name; an empty path or a failed lookup gives false.
 */
#include "platform/update_journal.h"

bool UpdateUnfinished(const std::filesystem::path& folder)
{
    std::error_code ec;
    return !folder.empty() && std::filesystem::exists(folder / UpdateJournalName, ec);
}
