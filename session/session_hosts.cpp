/*
 * Passes the model's delete requests on to SendDeleteRequest.
 */
#include "session/session_hosts.h"

#include "core/model/session_link.h"
#include "session/request.h"

namespace {
class TSessionRequests : public TRecordRequests {
public:
    void SendDelete(TItem* item) override { SendDeleteRequest(item); }
};
} // namespace

void InstallSessionHosts()
{
    // Static, so the address handed over outlives this call.
    static TSessionRequests requests;
    SetRecordRequests(&requests);
}
