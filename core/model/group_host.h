#pragma once
#include <cstdint>

class TItem;
class TItemGroup;

// What item groups, window-type lists and the group root need of the main
// window and its grid windows (the connection is asked through
// session_link.h).  The main window installs its implementation
// (SetGroupHost); the base class is a program with no main window: no grid
// window is open, so notices reach no window.
class TGroupHost {
public:
    virtual ~TGroupHost() = default;

    // ---- main window and grid windows --------------------------------------
    // Action 0 a record was added, 1 changed, 2 is being removed, 3 the group
    // is gone (the record is none).
    virtual void DoChildAction(int /*action*/, TItemGroup* /*group*/, TItem* /*item*/) {}
    // Grid windows of the type (and group, unless one of the numbers is 0)
    // are rebuilt.
    virtual void DoChildInvalidate(uint8_t /*wndType*/, uint32_t /*gid*/) {}
    // The active grid window's group number (0 for a window over all groups
    // of its type), or -1 when no grid window is active.
    virtual int64_t ActiveChildGID() { return -1; }
    // Opens the filtered market-maker obligations window of the firm again.
    virtual void ShowFilteredObligations(uint32_t /*firmId*/) {}
    // Every open grid window of the type goes back to row 0.
    virtual void ResetChildRows(uint8_t /*wndType*/) {}
    // Every open grid window of the type is destroyed and opened again.
    virtual void ReopenChildren(uint8_t /*wndType*/) {}
    // The chart's program-wide list of trade points (type 31) or history
    // bars (type 32) is emptied.
    virtual void ClearChartList(uint8_t /*wndType*/) {}
    // Reopens the group's window when the user's saved desktop lists it.
    virtual void ReopenGroupWindow(TItemGroup* /*group*/) {}
    // The first full update of the run has ended.
    virtual bool IsFirstLoadDone() { return false; }
};

// Installs the host (none restores the base); the caller keeps it alive.
TGroupHost* SetGroupHost(TGroupHost* host);
TGroupHost& GroupHost();
