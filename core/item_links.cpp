// Interim bodies of the services in item_links.h, true of a program that does
// not yet hold item groups, grid columns, grid windows, letter builders,
// pending actions or a debug log.  Until the group and column units exist no
// group or column object can be made, so the functions that take one can only
// be reached by a fault; they raise it instead of guessing.
#include "core/item_links.h"

#include "core/exception.h"

namespace {

[[noreturn]] void NoGroups() { throw Exception("Item groups are not available"); }
[[noreturn]] void NoColumns() { throw Exception("Grid columns are not available"); }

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

uint8_t ColumnId(const TColumn1*) { NoColumns(); }
TColumn1* PlainColumnCopy(const TColumn1*) { NoColumns(); }
void DestroyColumn(TColumn1*) { NoColumns(); }
int CompareColumns(const TColumn1*, const TColumn1*) { NoColumns(); }
std::string ColumnText(const TColumn1*) { NoColumns(); }

// No grid window is open, so no window has a row to add, redraw or drop.
void NotifyChildAction(int, TItemGroup*, TItem*) {}
void ReopenGroupWindow(TItemGroup*) {}
// The first full update needs the main window, which does not exist yet.
bool IsFirstLoadDone() { return false; }

// The letter services are the letters' own (session/letter_out.cpp,
// session/letter_actions.cpp, session/action.cpp).

// The debug log is opened by the start-up's L switch, which does not exist yet.
bool DebugOn(int) { return false; }
void DebugWrite(const std::string&) {}
