#pragma once

#include "core/model/session_link.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TItem;
class TItemGroup;
class TPacket;

// A numbered request that changes the server's state (create, change or
// delete a record, shut the server down).  The server answers actions in the
// order they were sent, each with a 16-bit result code, 0 for success.
class TAction1 {
public:
    // The oldest unanswered index and the last index queued.  Indexes run
    // 1, 2, ... 65535 and then 1 again: index 0 never names an action (it
    // ends an answer's list), and the order of two indexes is the order in
    // that cycle.
    static uint16_t FirstIndex;
    static uint16_t LastIndex;
    static uint16_t NextIndex(uint16_t index) { return index == 65535 ? 1 : uint16_t(index + 1); }
    // Whether actions await answers: FirstIndex is not past LastIndex.
    static bool Pending() { return FirstIndex != NextIndex(LastIndex); }
    static constexpr int16_t NoCode = -1;

    explicit TAction1(uint8_t operCode);
    // Closes the please-wait form when this is the last pending action.
    virtual ~TAction1();
    TAction1(const TAction1&) = delete;
    TAction1& operator=(const TAction1&) = delete;

    // The header: char operation code, long user, word FirstIndex as it is
    // now, word own index.
    virtual void Write(TPacket& packet);
    // Called after the error report of a refusal.
    virtual void Refused() {}
    // Whether a refusal also leaves a record in the user-action log.
    virtual bool IsSpecial() { return false; }
    // Whether an outside program asked for it through the trading API
    // library (its status goes back there), not the user in the workstation.
    virtual bool FromOutside() const { return false; }
    // Completes the answered action; 1 when it was reported as an error.
    virtual int Answer();
    virtual void SetCode(int16_t code) { Code = code; }
    virtual void ItemDeleted(TItem*) {}
    virtual void GroupDeleted(TItemGroup*) {}

    // The request never reached the server: the status goes to the trading
    // API library and the notice is shown as a refusal would be.
    void Reject(int16_t status, const std::string& notice);

    uint16_t OwnIndex() const { return FOwnIndex; }
    uint8_t OperCode() const { return FOperCode; }
    int16_t GetCode() const { return Code; }

    uint32_t User = 0; // CurUserID, stored by the builder

    // The title of an operation's error report; raises for any other code.
    static std::string ErrMsg(uint8_t operCode);
    // The user text of a result code in the current language.
    static std::string ErrText(int16_t code);
    // Logs the refusal, with the log flag also in a user-action record, and
    // hands its box over to be shown once the letter is handled.
    static void ErrorReport(uint8_t operCode, int16_t code, bool log);

protected:
    // The status handed to the trading API library for the request this
    // action carries; the kinds made for the library override it.
    virtual void LibraryStatus(int16_t) {}

private:
    uint16_t FOwnIndex;
    uint8_t FOperCode;
    int16_t Code = NoCode;
};

// An action on a record: the record, its group and its window type, taken at
// construction.  A record or group destroyed meanwhile is forgotten.
class TCMDAction : public TAction1 {
public:
    TCMDAction(uint8_t operCode, TItem* item, TItemGroup* group);
    void Write(TPacket& packet) override; // the header, then the group's GID
    bool IsSpecial() override;            // deals, orders of an instrument, repo obligations
    int Answer() override;
    void ItemDeleted(TItem* item) override;
    void GroupDeleted(TItemGroup* group) override;

protected:
    TItem* Item;
    TItemGroup* Group;
    uint8_t WndType;
};

// Create (operation 10); a refused create is reported to its record.
class TCrtAction : public TCMDAction {
public:
    TCrtAction(TItem* item, TItemGroup* group) : TCMDAction(10, item, group) {}
    void Refused() override;
};

class TOrdCrtAction : public TCrtAction {
public:
    TOrdCrtAction(TItem* item, TItemGroup* group, int32_t key) : TCrtAction(item, group), Key(key) {}
    // Outside programs number their requests; the workstation's own carry 0.
    bool FromOutside() const override { return Key != 0; }
protected:
    void LibraryStatus(int16_t code) override;
    int32_t Key;
};

class TRepoOrdCrtAction : public TCrtAction {
public:
    TRepoOrdCrtAction(TItem* item, TItemGroup* group, int32_t key) : TCrtAction(item, group), Key(key) {}
    // Outside programs number their requests; the workstation's own carry 0.
    bool FromOutside() const override { return Key != 0; }
protected:
    void LibraryStatus(int16_t code) override;
    int32_t Key;
};

class TTransitCrtAction : public TCrtAction {
public:
    TTransitCrtAction(TItem* item, TItemGroup* group, int32_t key) : TCrtAction(item, group), Key(key) {}
    // Outside programs number their requests; the workstation's own carry 0.
    bool FromOutside() const override { return Key != 0; }
protected:
    void LibraryStatus(int16_t code) override;
    int32_t Key;
};

// Change (operation 11).
class TChgAction : public TCMDAction {
public:
    TChgAction(TItem* item, TItemGroup* group) : TCMDAction(11, item, group) {}
};

class TOrdChgAction : public TChgAction {
public:
    TOrdChgAction(TItem* item, TItemGroup* group, int32_t key) : TChgAction(item, group), Key(key) {}
    // Outside programs number their requests; the workstation's own carry 0.
    bool FromOutside() const override { return Key != 0; }
protected:
    void LibraryStatus(int16_t code) override;
    int32_t Key;
};

class TRepoInfoChgAction : public TChgAction {
public:
    TRepoInfoChgAction(TItem* item, TItemGroup* group, int32_t key) : TChgAction(item, group), Key(key) {}
    // Outside programs number their requests; the workstation's own carry 0.
    bool FromOutside() const override { return Key != 0; }
protected:
    void LibraryStatus(int16_t code) override;
    int32_t Key;
};

// A deal's change asked for by an outside program.
class TDealChgAction : public TChgAction {
public:
    using TChgAction::TChgAction;
    bool FromOutside() const override { return true; }
protected:
    void LibraryStatus(int16_t code) override;
};

class TSetPwdAction : public TChgAction {
public:
    using TChgAction::TChgAction;
};

// Delete (operation 6).
class TDelAction : public TCMDAction {
public:
    TDelAction(TItem* item, TItemGroup* group) : TCMDAction(6, item, group) {}
};

// The pending actions in the order they were sent; owns them.
class TActList : public TPendingActions {
public:
    TActList() = default;
    ~TActList();
    TActList(const TActList&) = delete;
    TActList& operator=(const TActList&) = delete;

    // Queues a sent action.  The first pending action opens the modal
    // please-wait form: the call returns once the last one is completed.
    void Add(TAction1* action);
    // Raises "Wrong Index in TActList::Action() i,count" outside the list.
    TAction1* Action(int index) const;
    int Count() const { return static_cast<int>(Actions.size()); }
    // Whether an action other than this one is listed.
    bool OthersPending(const TAction1* action) const;
    // Destroys every action; the indexes start again.
    void Clear();
    // One (index, code) pair of an answer letter.
    void Answer(uint16_t index, int16_t code);
    // Completes the first action when it is answered: one per answer letter.
    void ProcessFirst();
    void ItemDeleted(TItem* item) override;
    void GroupDeleted(TItemGroup* group) override;

private:
    std::vector<std::unique_ptr<TAction1>> Actions;
};

// The program-wide list, none until made; made, it is installed as the
// model's pending actions.
TActList* ActList();
TActList& MakeActList();


// Workstation statuses for the trading API library of a request that never
// reached the server.
inline constexpr int16_t NoConnectionStatus = 1720;
inline constexpr int16_t WrongGIDStatus = 1001; // the server's own "wrong GID"
