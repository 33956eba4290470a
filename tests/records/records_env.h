#pragma once
// The world of the record tests: the record classes of this folder
// registered once, a connected session that keeps every frame sent, and
// the user answering message boxes (support/test_dialogs.h).
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/log/syslog.h"
#include "platform/codepage.h"
#include "records/messages/mesg.h"
#include "records/rights/right.h"
#include "session/action.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "support/letter_bytes.h"
#include "support/sent_frames.h"
#include "support/test_dialogs.h"

#include <QTimer>
#include <map>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

// What the message dialog holds, filled into a message as the dialog fills
// it, and what the messages ask of the main window.
struct TTestMsgHost : TMsgHost, TMsgMainHost {
    void FillHeld(TSentMsg& message) override;
    TRcvdMsg* Shown() override { return Showing; }
    int MessageToRead(TRcvdMsg& message) override;
    void ComposeWanted(int8_t type, const std::string& recipient) override
    {
        Calls.push_back("Compose " + std::to_string(type) + " " + recipient);
    }
    void LogServerMessage(const std::string& text) override { Calls.push_back("Log " + text); }
    void MessageArrived(int8_t category) override { Calls.push_back("Arrived " + std::to_string(category)); }
    void SaveAndEnd(int code) override { Calls.push_back("SaveAndEnd " + std::to_string(code)); }

    // Called while a message shows; gives the dialog's result.
    std::function<int(TRcvdMsg&)> OnShow;
    TRcvdMsg* Showing = nullptr;
    std::vector<std::string> Calls;

    struct THeld {
        int8_t MsgType = 0;
        uint8_t Urgent = 0;
        std::string Parts[8];
        int8_t Category = 0;
        std::string Recipient;
        uint8_t ToCertain = 0;
    } Held;
};

struct TTestRightsHost : TRightsHost {
    void NewRight(TItem& owner) override { Calls.push_back("NewRight " + std::to_string(owner.ID())); }
    uint32_t UserFirmID(TItem& user) override { return UserFirms[user.ID()]; }
    uint32_t FirmOrganID(TItem& firm) override { return FirmOrgans[firm.ID()]; }
    std::map<uint32_t, uint32_t> UserFirms, FirmOrgans;
    std::vector<std::string> Calls;
};

struct TRecordsWorld {
    TTestMsgHost Msg;
    TTestRightsHost Rights;
};
// Made at the first call, for the whole run.
TRecordsWorld& World();

// Each test starts logged on with no groups and a fresh frame list.
class RecordsTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    TItemGroup* Group(uint32_t gid, int wndType, TItem* owner = nullptr);
    template <class T>
    T* New(uint32_t id, TItemGroup* group)
    {
        auto* item = dynamic_cast<T*>(TItemReg::NewItem(T::kObjType, id, group));
        EXPECT_NE(item, nullptr);
        return item;
    }
    TSentFrames sent;
};

inline std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }
