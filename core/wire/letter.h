#pragma once
#include "core/values/fix.h"
#include "core/wire/mask.h"
#include "core/wire/packet.h"

#include <cstdint>
#include <string>

class TItem;
// Which options a request carries (core/options/op_list.h).
enum class TBinding;
class TItemGroup;
class TAction1;

// One protocol message between the workstation and the trading server: its
// own frame, a packet over that frame (or over a received one), the field mask
// that the record options walk, a direction and an operation code.  Built on
// the stack and used once.
// The letter itself and its mask-gated field operations, which the option
// lists write and read, are defined here, below the model.  Its requests and
// its incoming handlers are the session's (session/letter_*.cpp), above the
// model: a program that sends or dispatches letters links the session.
class TLetter {
public:
    enum : uint8_t { Outgoing = 0, Incoming = 1 };
    struct NoDispatchTag {};
    static constexpr NoDispatchTag NoDispatch{};

    // An outgoing letter: the packet writes into the letter's own frame.
    TLetter();
    // An incoming letter over a received frame whose values the caller reads
    // itself; the dispatching incoming constructor builds on it.
    TLetter(TData* received, NoDispatchTag);
    // An incoming letter over a received frame: reads the operation code and
    // handles the letter before the constructor returns (letter_dispatch.cpp).
    explicit TLetter(TData* received);

    TLetter(const TLetter&) = delete;
    TLetter& operator=(const TLetter&) = delete;

    TData& Frame() { return FFrame; }
    TPacket& Packet() { return FPacket; }
    TMask& Mask() { return FMask; }
    uint8_t LetDir() const { return FLetDir; }
    uint8_t OperCode() const { return FOperCode; }    // of an incoming letter, 1 to 31
    bool ErrorFlag() const { return FErrorFlag != 0; } // bit 7 of the received code
    uint8_t UpdateCode() const { return FUpdateCode; } // of an update while it is handled
    bool Used() const { return FUsed != 0; }          // set once the letter was sent

    // Requests (letter_out.cpp).  Each writes one complete message into the
    // letter's frame and sends it.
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
    // Hands the frame to the main window and marks the letter used.
    void Send();

    // The record part of a create request: the object type, then the
    // record's values of every option sent in create requests, in option
    // order, no mask.
    void WriteCrtFields(TItem* item);
    void WriteCrtFields(TItem* item, TBinding binding);
    // The record part of a change request: the ID, the mask of the options
    // whose values differ between the record and `changed`, then the
    // changed values.  Raises "Empty mask in TLetter::ProcChgAction()" when
    // nothing changed.
    void WriteChgFields(TItem* item, TItem* changed);

    // Mask-gated field operations: each consumes one mask bit and moves its
    // value only when that bit is set.  The readers answer whether they read;
    // the fixed-size ones are inline, as every field of every record read
    // passes through one.
    void WriteChar(uint8_t value);
    bool ReadChar(uint8_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteShort(int16_t value);
    bool ReadShort(int16_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteLong(int32_t value);
    bool ReadLong(int32_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteFix2(TFix2 value);
    bool ReadFix2(TFix2& value)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d;
        value = TFix2(d);
        return true;
    }
    void WriteFix4(TFix4 value);
    bool ReadFix4(TFix4& value)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d;
        value = TFix4(d);
        return true;
    }
    void WriteStr(const std::string& value);
    bool ReadStr(std::string& value);
    void WriteVP(TFix4 price, int32_t quantity);
    bool ReadVP(TFix4& price, int32_t& quantity)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d >> quantity;
        price = TFix4(d);
        return true;
    }
    void WriteMultiChar(const uint8_t (&bytes)[8]);
    bool ReadMultiChar(uint8_t (&bytes)[8]);

private:
    // Raises for a letter that is not outgoing or was already sent.
    void CheckOutgoing();
    // An action request: StartAction stores the user and writes the header;
    // QueueAction, once the body is written, takes the action, sends the
    // letter and queues it, or refuses the request while the connection is
    // down.
    void StartAction(TAction1& action);
    bool QueueAction(TAction1* action);

    // Incoming handlers (letter_dispatch.cpp, letter_update.cpp).
    void Dispatch();
    void ProcInPassword();
    void ProcInLogin();
    void ProcInUpdate();
    void ProcInRefresh();
    void ProcInDelete();
    void ProcInRefreshEnd();
    void ProcInFin32();
    void ProcInError();
    void ProcInAnswer();
    void ProcInGetTime();
    void ProcInDebugQuestion();
    void ProcInDisconnect();
    void ProcInGreeting();
    void ProcInSuperUpdate();
    void ProcInSimpleMessage();
    void ProcInGetActPassword();
    // File operations (operation 23): one handler, letter_files.cpp.
    void ProcInFileOperation();
    // The group a refresh answer names, when its refresh number is current.
    TItemGroup* RefreshGroup(const char* where);

    TData FFrame;
    TPacket FPacket;
    TMask FMask;
    uint8_t FLetDir = Outgoing;
    uint8_t FOperCode = 0;
    uint8_t FErrorFlag = 0;
    uint8_t FUpdateCode = 0;
    uint8_t FUsed = 0;
};

// The record requests the record base makes: an update of one record
// (operation 4) and a delete request (operation 6, an action).
void SendUpdateRequest(uint32_t gid, uint32_t id, uint32_t ts);
void SendDeleteRequest(TItem* item);
