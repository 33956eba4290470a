#pragma once
#include "core/wire/letter.h"

#include <cstdint>
#include <string>

class TItem;
// Which options a request carries (core/options/op_list.h).
enum class TBinding;
class TItemGroup;
class TAction1;

// A request to the trading server: an outgoing letter that writes one
// complete message into its frame and sends it through the connection
// (ConnectionLink, core/model/session_link.h).  Built on the stack and sent
// once.
class TRequest : public TLetter {
public:
    bool Used() const { return FUsed; } // set once the letter was sent

    // Requests (letter_out.cpp).
    void ProcSessionKind();
    void ProcRequestCertificate(const std::string& nick);
    void ProcLogin(const std::string& nick);
    void ProcRefresh(TItemGroup* group, uint32_t ts);
    void ProcUpdate(uint32_t gid, uint32_t id, uint32_t ts);
    void ProcReSync();
    void ProcSessionStart();
    void ProcGetTime();
    void ProcShutDown();
    void ProcUpdCalendar();
    void ProcDisconnectUser(uint32_t userId);
    void ProcSuperUpdate();
    void ProcGraf(bool on, uint32_t instrumentId);
    void ProcGrafHist(uint32_t instrumentId, int32_t firstDate, int32_t lastDate);
    void ProcLoadSpeed(TFix4 rate);
    void ProcRoundTrip(TFix4 seconds);
    void ProcClearAccounts();
    // File requests (operation 23, letter_files.cpp).  The signed report of
    // the deals of ReportDeals (session/deal_report.h); nothing is sent for
    // more than 100 deals.  The busy cursor shows until the report arrives.
    void ProcDealReport();
    // Sub-operation 10: the certificate of the signer `nick` who signed at
    // `signTime`; its first blank goes as "-".  A time without a blank
    // raises std::out_of_range and nothing is sent.
    void GetCert(const std::string& nick, const std::string& signTime);
    // Sub-operation 16: the file `name` has been received whole.
    void ProcFileReceived(const std::string& name);
    // Sub-operation 19: the report of a transit order; busy cursor after.
    void ProcTransitReport(int32_t transitNumber);
    // Sub-operation 20: piece `pieceNumber` (from 0) of the uploaded file
    // `name` of `totalSize` bytes.  A negative n raises the codec's fault and
    // nothing is written.
    void ProcSendFilePart(const std::string& name, int32_t totalSize, int32_t pieceNumber,
                          const char* bytes, int32_t n);
    // Action requests (letter_actions.cpp): queued until the server answers.
    void ProcDelAction(TItem* item);
    // True when the request went out: false while no user is logged on, the
    // record's group is gone or the connection is down.
    // The create request carries the record's own fields: a dialog fills the
    // record before.  Every: as a dialog binding every field would send it.
    bool ProcCrtAction(TItem* item, bool order, bool repoOrder, int32_t key);
    bool ProcCrtAction(TItem* item, bool order, bool repoOrder, int32_t key, TBinding binding);
    // The change request that turns `item` into `changed`, a copy of it
    // holding the new values (TItem::Copy); the action stays with `item`.
    void ProcChgAction(TItem* item, TItem* changed, bool password, int32_t key, bool repoInfo, bool deal);
    // Hands the frame to the connection and marks the letter used.
    void Send();

    // The record part of a create request (letter_records.cpp): the object
    // type, then the record's values of every option sent in create
    // requests, in option order, no mask.
    void WriteCrtFields(TItem* item);
    void WriteCrtFields(TItem* item, TBinding binding);
    // The record part of a change request: the ID, the mask of the options
    // whose values differ between the record and `changed`, then the
    // changed values.  Raises "Empty mask in TLetter::ProcChgAction()" when
    // nothing changed.
    void WriteChgFields(TItem* item, TItem* changed);

private:
    // Raises for a letter that was already sent.
    void CheckOutgoing();
    // An action request: StartAction stores the user and writes the header;
    // QueueAction, once the body is written, takes the action, sends the
    // letter and queues it, or refuses the request while the connection is
    // down.
    void StartAction(TAction1& action);
    bool QueueAction(TAction1* action);

    bool FUsed = false;
};

// An update of one record (operation 4), and the delete request (operation
// 6, an action) that the session's hosts give the record base.
void SendUpdateRequest(uint32_t gid, uint32_t id, uint32_t ts);
void SendDeleteRequest(TItem* item);
