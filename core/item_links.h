#pragma once
#include <cstdint>
#include <string>

// What the record base and its options ask of the units built on top of them:
// item groups, grid columns, the main window, the letter builders, the pending
// actions and the debug log.  Each service is one plain function here, so the
// record base compiles and links on its own; the unit that owns the real thing
// takes over the function's body when it lands.  Until then each body does
// what is true of a program without that unit (see item_links.cpp).

class TItem;
class TItemGroup;
class TColumn1;

// ---- item groups ----------------------------------------------------------
TItemGroup* FindItemGroup(uint32_t gid);                  // the group with that number, or none
uint32_t ItemGroupGID(const TItemGroup* group);           // the group's number
TItem* ItemGroupOwner(const TItemGroup* group);           // the record that owns the group, or none
int CompareItemGroups(TItemGroup* group, TItemGroup* other); // -1, 0 or 1
int ItemGroupIndexOf(TItemGroup* group, TItem* item);     // -1 when absent
void ItemGroupRemoveAt(TItemGroup* group, int index);     // takes the record out, keeps it alive
int ItemGroupAdd(TItemGroup* group, TItem* item);         // the group's own add result
TItemGroup* NextChildGroup(const TItemGroup* group);      // next group of the same owner
void SetNextChildGroup(TItemGroup* group, TItemGroup* next);
void RefreshItemGroup(TItemGroup* group);
void DestroyItemGroup(TItemGroup* group);                 // the group and its records
// A new group numbered gid for window type wndType, owned by owner.
TItemGroup* NewItemGroup(uint32_t gid, uint8_t wndType, TItem* owner);

// ---- grid columns -----------------------------------------------------------
uint8_t ColumnId(const TColumn1* column);
TColumn1* PlainColumnCopy(const TColumn1* column);        // a plain column with the same id, mask, kind, width
void DestroyColumn(TColumn1* column);
int CompareColumns(const TColumn1* column, const TColumn1* other); // <0, 0, >0
std::string ColumnText(const TColumn1* column);           // display text

// ---- main window ------------------------------------------------------------
// Action 0 added, 1 changed, 2 being removed, 3 group gone.
void NotifyChildAction(int action, TItemGroup* group, TItem* item);
// Reopens the group's window when the user's saved desktop lists it.
void ReopenGroupWindow(TItemGroup* group);
// The first full update of the run has ended.
bool IsFirstLoadDone();

// ---- letters and pending actions -------------------------------------------
void SendUpdateRequest(uint32_t gid, uint32_t id, uint32_t ts); // operation 4
void SendDeleteRequest(TItem* item);                            // operation 6, an action
void ForgetItemInActions(TItem* item);                          // pending actions drop the record

// ---- debug log --------------------------------------------------------------
bool DebugOn(int category);             // the category is traced
void DebugWrite(const std::string& line); // one line to the debug log when it is open
