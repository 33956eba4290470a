/*
 * Keeps the model's three links to the session built above it. Each slot starts with a base object
 * whose methods do nothing or give defaults, so callers get a usable reference before the session
 * installs its own.
 */
#include "core/model/session_link.h"

namespace {
TPendingActions noActions;
THostSlot<TPendingActions> actions{noActions};
TRecordRequests noSession;
THostSlot<TRecordRequests> requests{noSession};
TConnectionLink noConnection;
THostSlot<TConnectionLink> connection{noConnection};
} // namespace

TPendingActions* SetPendingActions(TPendingActions* a) { return actions.Install(a); }
TPendingActions& PendingActions() { return actions(); }
TRecordRequests* SetRecordRequests(TRecordRequests* r) { return requests.Install(r); }
TRecordRequests& RecordRequests() { return requests(); }
TConnectionLink* SetConnectionLink(TConnectionLink* l) { return connection.Install(l); }
TConnectionLink& ConnectionLink() { return connection(); }
