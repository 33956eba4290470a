/*
 * Keeps one process-wide slot for the control host, built around noDialogs, defined before it.
 */
#include "core/options/controls.h"

#include "platform/host_slot.h"

namespace {

TControlHost noDialogs;
THostSlot<TControlHost> installed{noDialogs};

} // namespace

TControlHost* SetControlHost(TControlHost* host) { return installed.Install(host); }

TControlHost& ControlHost() { return installed(); }
