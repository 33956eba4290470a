#pragma once
#include "platform/host_slot.h"

class TItem;
class TItemGroup;

// What records and groups need of the session, which is built above the
// model.  The base is a program without a session: no action is pending and
// no request is sent.

// The pending actions hold references to records and groups, which they drop
// when those go away.  The pending-action list installs itself when it is
// made, so no action outlives a record unseen.
class TPendingActions {
public:
    virtual ~TPendingActions() = default;
    virtual void ItemDeleted(TItem* /*item*/) {}
    virtual void GroupDeleted(TItemGroup* /*group*/) {}
};
// Installs the list (none restores the base) and returns the one before.
TPendingActions* SetPendingActions(TPendingActions* actions);
TPendingActions& PendingActions();

// The requests a record makes of itself; the session installs them with its
// hosts (session/session_hosts.h).
class TRecordRequests {
public:
    virtual ~TRecordRequests() = default;
    // The delete request (operation 6, an action).
    virtual void SendDelete(TItem* /*item*/) {}
};
TRecordRequests* SetRecordRequests(TRecordRequests* requests);
TRecordRequests& RecordRequests();
