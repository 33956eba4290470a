/*
 * Holds the installed key-making host in one file-local slot behind both functions.
 */
#include "admin/new_user_keys.h"

#include "platform/host_slot.h"

namespace {
THostSlot<TNewUserKeys> slot;
} // namespace

TNewUserKeys* SetNewUserKeys(TNewUserKeys* keys) { return slot.Install(keys); }
TNewUserKeys* NewUserKeys() { return slot.Get(); }
