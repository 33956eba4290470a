#pragma once
#include "ui/common/record_dlg.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class TRadioGroup;
class TSetPwdDlg;
class TUser;

// The user dialog ("User Properties"): creates users of the five kinds an
// administrator makes and edits any user; a new user may get keys, whose
// password then becomes the user's.  Made once at start-up, before the
// option lists are built; its widgets are the user records' controls.
class TUserDlg : public TRecordDlg {
public:
    TUserDlg(TSetPwdDlg& setPwd, QWidget* owner = nullptr);

    // Runs the dialog for the user (none: a new user) and sends the create
    // or change request on OK; the modal result (1 at once, showing nothing,
    // when an i-trader opens another user).
    int ShowModal(TUser* user);
    void UserTypeClick();
    // Key generation for the user of the nick, whose password then becomes
    // the keys' password.  A failure is shown and logged.
    void GenerateUserKeys(const std::string& nick);

    TRadioGroup* UserType;
    QLabel* L_NickName;
    QLineEdit* NickName;
    QLabel* L_Firm;
    QComboBox* Firm;
    QLabel* L_Organ;
    QComboBox* Organ;
    QLabel* L_UserName;
    QLineEdit* UserName;
    QLabel* L_PasswordSetupDate;
    QLineEdit* PDay;
    QLineEdit* PMonth;
    QLineEdit* PYear;
    QLabel* L_DaysToChangePassword;
    QLineEdit* DaysToChange;
    QCheckBox* CheckBoxSSLOnly;
    QCheckBox* CheckBoxGenerateKeys;
    QLineEdit* SertSn;
    QLineEdit* Reserve2;
    QLabel* KLabel;
    QLineEdit* KDay;
    QLineEdit* KMonth;
    QLineEdit* KYear;
    QCheckBox* Dll;
    QCheckBox* ChgLim;
    QCheckBox* Admin;

private:
    void ShowRecord(const TItem& record) override;
    void FillRecord(TItem& copy) override;
    TFault Validate(const TItem& copy) override;
    void SendCreate(TItem& proto) override;

    void Setup();
    void SetCaptions();
    void FillLists();
    void EmptyLists();
    TItem& Prototype(int16_t objType) const;
    // The options only some user kinds have: the user's name, a broker's
    // admin flag.
    TOptionBinding KindBinding(const TItem& record) const;

    TSetPwdDlg& FSetPwd;
    TUser* FEdited = nullptr;
    TItem* FCurrent = nullptr;          // the prototype filled and sent
    std::vector<uint32_t> FFirmIDs;     // parallel to Firm
    std::vector<uint32_t> FOrganIDs;    // parallel to Organ
    uint32_t FFirmValue = 0;            // the edited user's firm, or the chosen one
    bool FSetupDone = false;
    bool FExisting = false;
};
