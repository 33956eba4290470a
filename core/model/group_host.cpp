/*
 * Hands out the installed host, or baseHost, whose notices do nothing.
 */
#include "core/model/group_host.h"

#include "platform/host_slot.h"

namespace {
TGroupHost baseHost;
THostSlot<TGroupHost> host{baseHost};
} // namespace

TGroupHost* SetGroupHost(TGroupHost* h) { return host.Install(h); }
TGroupHost& GroupHost() { return host(); }
