#pragma once
#include "platform/host_slot.h"

#include <cstdint>

class TItem;
class TItemGroup;
struct TData;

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

// The one connection to the trading server, as the records, the groups and
// the letters ask it; the session's connection installs itself
// (session/connection.h).  The base is a program without one: nothing is
// connected, frames handed to Send are dropped, no refresh or super-update
// letter is sent.
class TConnectionLink {
public:
    virtual ~TConnectionLink() = default;
    virtual bool IsConnected() { return false; }
    // The connection runs inside TLS: what arrives came through it.
    virtual bool IsSecure() { return false; }
    // Hands a frame to the socket while connected; drops it otherwise.
    virtual void Send(const TData& /*frame*/) {}
    virtual void CloseSocket() {}
    // The refresh interval in seconds, 1 to 600.
    virtual int UpdateTime() { return 5; }
    // No loading dialog waits for a load to settle (the first load has).
    virtual bool LoadDialogIdle() { return true; }
    // The group refresh request, operation 3.
    virtual void SendRefresh(uint32_t /*gid*/, uint32_t /*number*/, uint32_t /*lastTS*/) {}
    // The super-update request, operation 22.
    virtual void SendSuperUpdate() {}
};
TConnectionLink* SetConnectionLink(TConnectionLink* link);
TConnectionLink& ConnectionLink();
