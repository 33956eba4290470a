#pragma once
#include <cstdint>

class TItem;
class TItemGroup;

// What item groups, window-type lists and the group root need of the main
// window beyond one grid window (the connection is asked through
// session_link.h; the windows hear of records through group_observer.h).
// The main window installs its implementation (SetGroupHost); the base class
// is a program with no main window: no window opens.
class TGroupHost {
public:
    virtual ~TGroupHost() = default;

    // ---- main window and grid windows --------------------------------------
    // The windows hear of records through their groups (group_observer.h);
    // the main window hears what concerns it beyond one window.
    // A record is about to leave its group: the main window's current
    // instrument is let go when it is that record.
    virtual void RecordRemoving(TItem& /*item*/) {}
    // The type's list changed without notices of its own (records went with
    // their group): the current instrument is let go when it is no longer
    // listed.
    virtual void ListChanged(uint8_t /*wndType*/) {}
    // The market-maker obligations were filtered to the firm: its command
    // asked for them, or one of its obligations arrived while the filter is
    // on (the main window opens the filtered window again).
    virtual void ObligationsFiltered(uint32_t /*firmId*/) {}
    // Every record of the type was replaced: each open grid window of the
    // type is destroyed and opened again.
    virtual void TypeRecordsReplaced(uint8_t /*wndType*/) {}
    // A record's arrival made its child group: the group's window opens
    // again when the user's saved desktop lists it.
    virtual void ChildGroupMade(TItemGroup* /*group*/) {}
};

// Installs the host (none restores the base); the caller keeps it alive.
TGroupHost* SetGroupHost(TGroupHost* host);
TGroupHost& GroupHost();
