// Interim bodies of the services in item_links.h, true of a program that does
// not yet hold item groups, grid windows, letter builders or pending actions.
// Until the group unit exists no group object can be made, so the functions
// that take one can only be reached by a fault; they raise it instead of
// guessing.  The grid-column services live with the columns (core/column.cpp).
#include "core/item_links.h"

#include "core/common.h"
#include "core/exception.h"

namespace {

[[noreturn]] void NoGroups() { throw Exception("Item groups are not available"); }

} // namespace

TItemGroup* FindItemGroup(uint32_t) { return nullptr; }
uint32_t ItemGroupGID(const TItemGroup*) { NoGroups(); }
TItem* ItemGroupOwner(const TItemGroup*) { NoGroups(); }
int CompareItemGroups(TItemGroup*, TItemGroup*) { NoGroups(); }
int ItemGroupIndexOf(TItemGroup*, TItem*) { NoGroups(); }
void ItemGroupRemoveAt(TItemGroup*, int) { NoGroups(); }
int ItemGroupAdd(TItemGroup*, TItem*) { NoGroups(); }
TItemGroup* NextChildGroup(const TItemGroup*) { NoGroups(); }
void SetNextChildGroup(TItemGroup*, TItemGroup*) { NoGroups(); }
void RefreshItemGroup(TItemGroup*) { NoGroups(); }
void DestroyItemGroup(TItemGroup*) { NoGroups(); }
TItemGroup* NewItemGroup(uint32_t, uint8_t, TItem*) { NoGroups(); }

// No grid window is open, so no window has a row to add, redraw or drop.
void NotifyChildAction(int, TItemGroup*, TItem*) {}
void ReopenGroupWindow(TItemGroup*) {}
// The first full update needs the main window, which does not exist yet.
bool IsFirstLoadDone() { return false; }

// The letter services are the letters' own (session/letter_out.cpp,
// session/letter_actions.cpp, session/action.cpp).

// Only the letter traces (category 2) are wanted; the log itself stays
// closed unless the start-up opens it.
bool DebugOn(int category) { return (category & 2) != 0; }

void DebugWrite(const std::string& line)
{
    if (DebugLog.is_open())
        DebugLog << line << '\n';
}
