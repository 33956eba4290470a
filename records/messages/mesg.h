#pragma once
#include "core/model/item.h"

#include <cstdint>
#include <string>

class TRcvdMsg;
class TSentMsg;

// What text messages tell the message dialog and ask of it: a message to be
// read, a message to be written.  The message dialog installs it; without it
// messages are read and listed, but none pops up or is sent.
class TMsgHost {
public:
    virtual ~TMsgHost() = default;

    // The received message the dialog shows now, or none.
    virtual TRcvdMsg* Shown() = 0;
    // A received message is for the user to read (it waits until read, and
    // never while a letter is handled): 1 OK, 777 when its first part
    // announces a changed password.
    virtual int MessageToRead(TRcvdMsg& message) = 0;
    // The user asked to write a message of the type to the recipient.
    virtual void ComposeWanted(int8_t type, const std::string& recipient) = 0;
    // Fills the message with what the dialog's controls hold, as a message
    // typed there would carry it (a dialog holding nothing fills nothing).
    virtual void FillHeld(TSentMsg& /*message*/) {}
};
TMsgHost* SetMsgHost(TMsgHost* host);
TMsgHost* MsgHost();

// What an arriving message tells the main window and asks of it.  The base
// is a program without it: the server's message is written as a
// system-message record of the user-action log, nothing else is told and
// the program ends without saving.
class TMsgMainHost {
public:
    virtual ~TMsgMainHost() = default;
    // A system-message record of the user-action log.
    virtual void LogServerMessage(const std::string& text);
    // A message from another user arrived, which the message dialog shows
    // next; its category (0 "-", 1 "MM", 2 "Frank").
    virtual void MessageArrived(int8_t /*category*/) {}
    // Saves the settings and window layouts as a normal exit does, then ends
    // the program with the exit code.
    virtual void SaveAndEnd(int exitCode);
};
TMsgMainHost* SetMsgMainHost(TMsgMainHost* host); // none restores the base
TMsgMainHost& MsgMainHost();

// What sent and received messages share: type, modal flag, eight text parts
// and category.
class TMesg : public TItem {
public:
    static constexpr uint32_t kGID = 6;
    static constexpr uint8_t kWndType = 17;

    explicit TMesg(TOpList* opList);
    TMesg(uint32_t id, TItemGroup* group) : TItem(id, group) {}

    void SetupOptions() override;
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }
    virtual int32_t MsgTime() { return 0; }

    int8_t Category() const { return MsgCategory; }
    // The eight parts joined, each with its line end as its memo gives it.
    std::string FullText() const;

    int8_t MsgType = 0;  // 0 to a user, 1 to a firm, 2 to all
    uint8_t IsModal = 0;
    std::string Text[8];
    int8_t MsgCategory = 0; // 0 "-", 1 "MM", 2 "Frank"
};

// A message the workstation sends, prepared on the registry prototype.
class TSentMsg : public TMesg {
public:
    static constexpr int16_t kObjType = 39;

    using TMesg::TMesg;
    void SetupOptions() override;
    int16_t ObjType() override { return kObjType; }

    // Sends one message without showing the dialog: the text in part 1, the
    // other parts empty, no recipient for a message to all; what the call
    // does not give (the category) as the dialog holds it.
    static void Send(int8_t type, bool modal, bool certain, const std::string& nick,
                     const std::string& text);

    std::string Recipient;
    uint8_t ToCertain = 0;
};

// A message the server delivered.  An unread one pops up once the letter it
// came in is handled; one
// arriving while another shows waits behind it, in arrival order.
class TRcvdMsg : public TMesg {
public:
    static constexpr int16_t kObjType = 40;

    using TMesg::TMesg;
    ~TRcvdMsg() override;

    bool Active() override { return Status == 0; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void Received() override;
    void OpenChild() override { EditDlg(); }
    std::string ChildCaption() override;
    void DoCommand(int command) override;
    void EditDlg() override;
    std::string CmdText(int command) override;
    int32_t MsgTime() override { return Time; }

    bool FromSystem() const { return Sender == "system"; }
    // The messages waiting to be shown after the one showing, in order.
    static int WaitingCount();

    std::string Sender;
    int32_t Number = 0;
    uint8_t Status = 0;  // bit 0: read
    int32_t Time = 0;    // packed hours << 16 | minutes << 8 | seconds

private:
    void SendStatus(uint8_t status);
};

void RegisterMessageClasses();
