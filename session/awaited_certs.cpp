/*
 * Counts requests per kind: after two Ask() calls, two Take() calls succeed and a third fails.
 */
#include "session/awaited_certs.h"

bool TAwaitedCerts::Take(Kind kind)
{
    if (asked[kind] == 0)
        return false;
    --asked[kind];
    return true;
}

void TAwaitedCerts::Clear()
{
    for (int& n : asked)
        n = 0;
}

TAwaitedCerts& AwaitedCerts()
{
    static TAwaitedCerts awaited;
    return awaited;
}
