#pragma once
// The world of the record tests: the record classes of this folder
// registered once, their dialogs built, a connected main window that keeps
// every frame sent, and a driver for modal dialogs.
#include "core/model/group_host.h"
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
#include "ui/common/option_binding.h"
#include "ui/common/radio_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QTimer>
#include <deque>
#include <map>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

class TCmdDlg;
class TRepDlg;
class TSchedDlg;

// A connected main window: keeps each frame and completes its action at
// once, so that the please-wait form of a request closes by itself.
struct TSentFrames : TConnectionLink {
    bool IsConnected() override { return true; }
    void Send(const TData& f) override
    {
        Frames.emplace_back(reinterpret_cast<const uint8_t*>(&f),
                            reinterpret_cast<const uint8_t*>(&f) + 2 + f.Length);
        QTimer::singleShot(0, [] { MakeActList().Clear(); });
    }
    // The operation code of frame i (10 create, 11 change).
    uint8_t Op(size_t i) const { return Frames.at(i).at(3); }
    // The record part of an action request: what follows the 18-byte header.
    Bytes Record(size_t i) const { return Bytes(Frames.at(i).begin() + 20, Frames.at(i).end()); }
    std::vector<Bytes> Frames;
};

// A grid host whose active window shows one group.
struct TActiveGroup : TGroupHost {
    int64_t ActiveChildGID() override { return Active; }
    int64_t Active = -1;
};

// The message dialog's controls on a form never shown, bound to the message
// options as the dialog binds them, and what the messages ask of the main
// window.
struct TTestMsgHost : TMsgHost, TMsgMainHost {
    TTestMsgHost();
    void FillHeld(TSentMsg& message) override;
    TRcvdMsg* Shown() override { return Showing; }
    int ShowMessage(TRcvdMsg& message) override;
    void Compose(int8_t type, const std::string& recipient) override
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

    QWidget Form; // owns the controls
    TRadioGroup* MsgType;
    QCheckBox* Urgent;
    QPlainTextEdit* Parts[8];
    TRadioGroup* Category;
    QLineEdit* Recipient;
    QCheckBox* ToCertain;
    TOptionBinding Binding;
};

struct TTestRightsHost : TRightsHost {
    void NewRight(TItem& owner) override { Calls.push_back("NewRight " + std::to_string(owner.ID())); }
    uint32_t UserFirmID(TItem& user) override { return UserFirms[user.ID()]; }
    uint32_t FirmOrganID(TItem& firm) override { return FirmOrgans[firm.ID()]; }
    std::map<uint32_t, uint32_t> UserFirms, FirmOrgans;
    std::vector<std::string> Calls;
};

struct TRecordsWorld {
    TSchedDlg* Sched;
    TRepDlg* Rep;
    TCmdDlg* Cmd;
    TTestMsgHost Msg;
    TTestRightsHost Rights;
};
// Made at the first call, for the whole run.
TRecordsWorld& World();

// Runs each step when the next dialog or message box shows, in order.  Steps close their widget through queued
// clicks, so that what a click opens runs in the test's own event loop.
class TModalSteps : public QObject {
public:
    explicit TModalSteps(std::vector<std::function<void(QWidget*)>> steps);
    ~TModalSteps() override;
    // Message boxes met on the way (Windows-1251 texts).
    std::vector<std::string> Boxes;
    bool Done() const { return FSteps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::deque<std::function<void(QWidget*)>> FSteps;
};
// A step that answers a message box with the button and keeps its text.
std::function<void(QWidget*)> Answer(TModalSteps& steps, QMessageBox::StandardButton button);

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
    TActiveGroup grid;
};

// Clicks the button from the event loop.
inline void Click(QAbstractButton* button)
{
    QTimer::singleShot(0, button, [button] { button->click(); });
}

inline std::string W(const char* utf8) { return codepage::Utf8ToCp1251(utf8); }
