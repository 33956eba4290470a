/*
 * Keeps one program-wide flag, false until SetFirstLoadDone changes it.
 */
#include "core/model/first_load.h"

namespace {
bool done = false;
} // namespace

bool FirstLoadDone() { return done; }
void SetFirstLoadDone(bool on) { done = on; }
