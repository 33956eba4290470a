// Interim bodies of the services in item_links.h, true of a program that does
// not yet hold grid windows, letter builders or pending actions.  The
// item-group services live with the groups (core/item_group.cpp), the
// grid-column services with the columns (core/column.cpp).
#include "core/item_links.h"

#include "core/common.h"
#include "core/exception.h"

// No grid window is open, so no window has a row to add, redraw or drop.
void NotifyChildAction(int, TItemGroup*, TItem*) {}
void ReopenGroupWindow(TItemGroup*) {}
// IsFirstLoadDone is the main window's (session/main_form.cpp).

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
