#include "core/model/group_host.h"

namespace {
TGroupHost baseHost;
TGroupHost* host = &baseHost;
} // namespace

void SetGroupHost(TGroupHost* h) { host = h ? h : &baseHost; }
TGroupHost& GroupHost() { return *host; }
