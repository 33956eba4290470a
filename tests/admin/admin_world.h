#pragma once
// The administration dialogs' tests: the dialogs of the run, made before the
// option lists are built as at start-up, a user who plays a dialog step by
// step, and users received as the server sends them.
#include "records/records_support.h"
#include "session/incoming_letter.h"

#include "admin/msg_dlg.h"
#include "admin/right_dlg.h"
#include "admin/rt_pickers.h"
#include "admin/user_dlg.h"
#include "admin/set_pwd_dlg.h"
#include "records/users/user.h"

#include <QApplication>
#include <QMessageBox>
#include <algorithm>
#include <cstring>

namespace admin_world {

// Tagged values as they travel.
inline Bytes L(uint32_t v) { return {0x00, uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)}; }
inline Bytes W(uint16_t v) { return {0x02, uint8_t(v), uint8_t(v >> 8)}; }
inline Bytes C(uint8_t v) { return {0x01, v}; }
inline Bytes T(const std::string& s)
{
    Bytes b{uint8_t(5 + s.size())};
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
    return b;
}
inline Bytes D(double v)
{
    Bytes b(9, 0x03);
    std::memcpy(b.data() + 1, &v, 8);
    return b;
}
inline Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

inline void Receive(const Bytes& body)
{
    auto frame = FrameOf(body);
    TIncomingLetter(frame.get()).Dispatch();
}

} // namespace admin_world

// The dialogs of the run.
struct TAdminWorld {
    TSetPwdDlg SetPwd;
    TMsgDlg Msg;
    TUserDlg User{SetPwd};
    TRightDlg Right;
    TRtSelectDlg RtSelect{Right};
    TRtObjectDlg RtObject{Right};
};

// A market (window type 1), named by column 2.
using TTestMarket = TNamed<244, 1>;
TAdminWorld& AdminWorld();

// Plays the user of a dialog: when the dialog is up, runs the next step
// (which ends by closing it); closes message boxes, keeping their texts, and
// answers pending requests.
class TPlayer {
public:
    TPlayer(QWidget* dialog, std::vector<std::function<void()>> steps);
    std::vector<std::string> Boxes;
    bool Done() const { return FSteps.empty(); }

private:
    QWidget* FDialog;
    std::vector<std::function<void()>> FSteps;
    QTimer FTimer;
};

// Whether the bytes hold the run of bytes.
inline bool Holds(const Bytes& bytes, const Bytes& run)
{
    return std::search(bytes.begin(), bytes.end(), run.begin(), run.end()) != bytes.end();
}

// A logged-on operator with users in group 5 received as the server sends
// them.
class AdminTest : public RecordTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A create update of a user: object type, ID, nick and the fields of
    // its kind after the common ones (firm or organisation, name, admin).
    TUser* AddUser(uint16_t objType, uint32_t id, const std::string& nick, const Bytes& extra = {},
                   uint8_t sslOnly = 0, int32_t pwdDate = 0);

    TItemGroup* users = nullptr;
};
