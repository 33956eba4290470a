#pragma once
// Helpers of the letter and action tests: the system log and the message
// boxes shown meanwhile, and a bounded wait on an event.
#include "core/log/syslog.h"
#include "session/incoming_letter.h"
#include "support/syslog_capture.h"
#include "platform/codepage.h"

#include "support/test_dialogs.h"

#include <QTimer>
#include <functional>
#include <string>
#include <vector>

struct LogCapture : SysLogCapture {
    bool Has(const std::string& line) const
    {
        for (const std::string& l : lines)
            if (l == line)
                return true;
        return false;
    }
};

// The message boxes shown while it lives, with their captions and texts
// (Windows-1251), each answered with its default button.
class ShownBoxes {
public:
    ShownBoxes() : boxes(TestDialogs().Boxes) { boxes.clear(); }
    ~ShownBoxes() { TestDialogs().WhileShown = nullptr; }
    std::vector<TTestDialogs::TBox>& boxes;
};

#include "support/wait_for.h"

// ---- letters --------------------------------------------------------------------

#include "core/logs/log_msg.h"
#include "core/model/item.h"
#include "core/options/option_kinds.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "session/session_observer.h"

#include "support/letter_bytes.h"

// Handles the body as a received letter; a question put to the user while
// it is handled fails the test (the handlers hand questions over).
inline void Receive(const Bytes& body)
{
    auto frame = FrameOf(body);
    TNoQuestions noQuestions;
    TIncomingLetter(frame.get()).Dispatch();
}

// A connection and a view of the session that write down what they are
// told, and the user-action records written meanwhile.
struct TCaptureHost : TConnectionLink, TSessionObserver, TEventSink {
    TCaptureHost() { SetEventSink(this); }
    ~TCaptureHost() override { SetEventSink(nullptr); }
    void AddEvent(const std::string& coded) override { Calls.push_back("Event " + coded); }
    bool IsConnected() override { return Connected; }
    bool IsSecure() override { return Secure; }
    void Send(const TData& f) override
    {
        if (Connected)
            Sent.emplace_back(reinterpret_cast<const uint8_t*>(&f),
                              reinterpret_cast<const uint8_t*>(&f) + 2 + f.Length);
    }
    void CloseSocket() override { Calls.push_back("CloseSocket"); }
    void ReconnectNeeded() override { Calls.push_back("ReconnectNeeded"); }
    void DisconnectNeeded() override { Calls.push_back("DisconnectNeeded"); }
    void CredentialsNeeded() override { Calls.push_back("CredentialsNeeded"); }
    void LoggedOn() override { Calls.push_back("LoggedOn"); }
    std::optional<std::string> LoginPassword() override { return "pw"; }
    void ServerTime(int32_t date, int32_t time) override
    {
        Calls.push_back("ServerTime " + std::to_string(date) + " " + std::to_string(time));
    }
    void InitialPasswordInUse() override { Calls.push_back("InitialPasswordInUse"); }
    void KeysNeeded(const std::string& nick) override { Calls.push_back("KeysNeeded " + nick); }
    void CommandAnswered() override { Calls.push_back("CommandAnswered"); }
    void ConnectionKindRefused() override { Calls.push_back("ConnectionKindRefused"); }
    void OutdatedVersion() override { Calls.push_back("OutdatedVersion"); }

    bool Connected = true;
    bool Secure = false;
    std::vector<Bytes> Sent; // whole frames: the length word, then the body
    std::vector<std::string> Calls;
    TSessionObserving Observing{this};
};

// The statuses handed to the trading API library.
struct TCaptureLibrary : TTradeApiStatus {
    void putOrderStatus(int32_t key, int32_t status) override
    {
        Calls.push_back("putOrderStatus " + std::to_string(key) + " " + std::to_string(status));
    }
    void putDelOrderStatus(int32_t key, int32_t status) override
    {
        Calls.push_back("putDelOrderStatus " + std::to_string(key) + " " + std::to_string(status));
    }
    void putTransitStatus(int32_t key, int32_t status) override
    {
        Calls.push_back("putTransitStatus " + std::to_string(key) + " " + std::to_string(status));
    }
    std::vector<std::string> Calls;
};

// A record class of the tests' own (object type 240, window type 15: orders
// of an instrument): one char field, sent and received in every letter kind,
// whose dialog control is DlgCode.
inline uint8_t DlgCode = 0;

class TLetterTestRecord : public TItem {
public:
    explicit TLetterTestRecord(TOpList* list) : TItem(list) {}
    TLetterTestRecord(uint32_t id, TItemGroup* group) : TItem(id, group), Counted(true) { ++Alive; }
    ~TLetterTestRecord() override { Alive -= Counted; }
    int16_t ObjType() override { return 240; }
    uint8_t WndType() override { return 15; }
    void SetupOptions() override
    {
        TItem::SetupOptions();
        AddOption(new TCharOption(&TLetterTestRecord::Code, 15, kSent));
    }
    void CreateRefused() override { ++Reentered; }

    uint8_t Code = 0;
    bool Counted = false;
    static inline int Alive = 0;
    static inline int Reentered = 0;
};

inline void RegisterLetterTestRecord()
{
    if (TItemReg::Find(240))
        return;
    RegisterItemClass<TLetterTestRecord>();
    TItemReg::FindProto(240)->SetupOptions();
}
