#pragma once
#include "core/values/fix.h"
#include "core/model/item.h"

#include <cstdint>
#include <string>

class TItemGroup;

// A user of the trading system, listed in the users window (window type 9)
// from group 5.  The kind gives the user type that menus, windows, columns
// and rights are filtered by.  Each user owns the group of its rights.
class TUser : public TItem {
public:
    explicit TUser(TOpList* opList);
    TUser(uint32_t id, TItemGroup* group);

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    uint8_t WndType() override { return 9; }
    bool InGroup(uint32_t gid) override { return gid == 5; }
    void DoCommand(int command) override;
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    std::string CmdText(int command) override;
    // The logged-on user's own record tells the offer orders the user's firm.
    void Received() override;
    // Higher user types first; equal types by the base order.
    int Compare(TItem* other, int columnId) override;

    virtual uint8_t UserType() const = 0;
    virtual bool IsOwnFirm(uint32_t firmId);
    virtual std::string FullName() const { return {}; }
    virtual uint32_t FirmID() const { return 0; }

    // Whether the users window enables an offered command for this user: the
    // extension (7) only for a password set more than 120 days before the
    // server date, setting a password (9) only for a user not bound to SSL.
    bool CommandEnabled(int command) const;
    // The password dialog asks for this user's new password.
    void SetPassword();
    // Sends a password's two digest values as a set-password request; the
    // copy that carries them is wiped once the request is written.
    void SendPassword(uint32_t first, uint32_t second);
    // Sends the password date 117 days before the server date as the only
    // change of the user: shown in the dialog's controls, the date edits
    // then take the new date.
    void ExtendPassword();
    // The password-date edits take the packed date's year, month and day.

    TItemGroup* RightGroup() const { return FRightGroup; }
    int32_t PwdDate() const { return FPwdDate; }
    const std::string& Nick() const { return FNick; }
    uint8_t ConnState() const { return FConnState; }
    bool SSLOnly() const { return FSSLOnly != 0; }
    bool Dll() const { return FDll != 0; }

    // The fields the user dialog shows and fills, named by its binding.
    std::string FNick;
    int32_t FPwdDate = 0;
    uint8_t FSSLOnly = 0;
    std::string FCertSerial;
    std::string FReserve2;
    int32_t FQualifDate = 0;
    uint8_t FDll = 0;
    uint8_t FSurLim = 0;

protected:
    uint32_t FRightsGID = 0;
    TItemGroup* FRightGroup = nullptr;
    // The password digest is password-equivalent: it is read off the wire
    // and dropped, so these stay 0 in every record.
    uint32_t FPwdHash1 = 0;
    uint32_t FPwdHash2 = 0;
    uint32_t FIPAddress = 0;
    uint8_t FConnState = 0;
    uint8_t FActivePwd = 0;
    TFix4 FSpeed;
    TFix4 FResponseTime;
};

class TRootUser : public TUser {
public:
    using TUser::TUser;
    int16_t ObjType() override { return 5; }
    uint8_t UserType() const override { return 1; }
};

class TOperUser : public TUser {
public:
    using TUser::TUser;
    int16_t ObjType() override { return 6; }
    uint8_t UserType() const override { return 2; }
};

// A trader of a firm; brokers and i-traders are traders too.
class TTradUser : public TUser {
public:
    using TUser::TUser;
    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override;
    int16_t ObjType() override { return 7; }
    uint8_t UserType() const override { return 3; }
    std::string FullName() const override { return FUserName; }
    uint32_t FirmID() const override { return FFirmID; }
    void SetFirmID(uint32_t firmId) { FFirmID = firmId; }

    std::string FUserName; // shown by the user dialog

protected:
    uint32_t FFirmID = 0;
};

// A confirming user of an organisation.
class TConfUser : public TUser {
public:
    using TUser::TUser;
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return 9; }
    uint8_t UserType() const override { return 4; }
    std::string FullName() const override { return FUserName; }
    uint32_t OrganID() const { return FOrganID; }
    void SetOrganID(uint32_t organId) { FOrganID = organId; }

    std::string FUserName; // shown by the user dialog

private:
    uint32_t FOrganID = 0;
};

class TBrokUser : public TTradUser {
public:
    using TTradUser::TTradUser;
    void SetupOptions() override;
    int16_t ObjType() override { return 88; }
    uint8_t UserType() const override { return 6; }
    // The broker administers his firm's users.
    bool Admin() const { return FAdmin != 0; }

    uint8_t FAdmin = 0; // shown by the user dialog
};

class TItradUser : public TTradUser {
public:
    using TTradUser::TTradUser;
    int16_t ObjType() override { return 87; }
    uint8_t UserType() const override { return 7; }
    // True when this user's firm and the firm with that ID are both among
    // the firms and belong to one organisation.
    bool IsOwnFirm(uint32_t firmId) override;
};

// Registers the user classes in their fixed order and installs the users'
// share of the current-user lookups.
void RegisterUserClasses();
