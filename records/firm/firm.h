#pragma once
#include "core/model/item.h"

#include <cstdint>
#include <string>

class TFirm;
class TOrgan;

// What the user asks of the firm and organisation records: one's properties,
// or a new one (none); the administration dialogs answer with the entry's
// modal result.  The base is a workstation without them: nothing opens and
// each answers Cancel (2).
class TFirmEvents {
public:
    virtual ~TFirmEvents() = default;
    virtual int FirmWanted(TFirm* /*firm: none for a new one*/) { return 2; }
    virtual int OrganWanted(TOrgan* /*organ: none for a new one*/) { return 2; }
};
TFirmEvents* SetFirmEvents(TFirmEvents* events); // none restores the base
TFirmEvents& FirmEvents();

// What firms and organisations ask of the user interface: the message
// dialog and the filtered windows.  The base is a workstation without those
// windows: nothing opens.
class TFirmHost {
public:
    virtual ~TFirmHost() = default;
    // A new text message addressed to the firm with this short name.
    virtual void MessageToFirm(const std::string& /*nick*/) {}
    // The user opened a firm or an organisation: the records of the window
    // type that refer to it.
    virtual void OwnerOpened(uint8_t /*wndType*/, TItem* /*owner*/) {}
    // The user asked to delete: the question with OK and Cancel; true unless
    // the user answers Cancel.
    virtual bool DeleteAgreed(const std::string& text, const std::string& caption);
};
TFirmHost* SetFirmHost(TFirmHost* host); // none restores the base
TFirmHost& FirmHost();

// A trading participant of an organisation (object type 34, group 4).
class TFirm : public TItem {
public:
    explicit TFirm(TOpList* list);
    TFirm(uint32_t id, TItemGroup* group);

    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    TItem* Firm() override { return this; }
    TItem* Organ() override;
    int16_t ObjType() override { return 34; }
    bool InGroup(uint32_t gid) override { return gid == 4; }
    uint8_t WndType() override { return 10; }
    void OpenChild() override;
    std::string ChildCaption() override;
    void DoCommand(int command) override;
    void AddItem(int64_t windowGID) override;
    void SendDel() override;
    void EditDlg() override;
    std::string CmdText(int command) override;

    // The organisation is found and names firmId as its custodian.
    bool HasCustodian(uint32_t firmId);
    std::string OrganName();

    // The fields in option order.
    uint32_t RightsGID = 0;
    TItemGroup* Rights = nullptr;
    uint32_t OrganID = 0;
    std::string Nick;
    std::string LongCode;
    uint32_t ClearingFirmID = 0;
    uint8_t Fizik = 0;
};

// A legal entity admitted to trading (object type 44, group 3).
class TOrgan : public TItem {
public:
    explicit TOrgan(TOpList* list);
    TOrgan(uint32_t id, TItemGroup* group);

    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return 44; }
    bool InGroup(uint32_t gid) override { return gid == 3; }
    uint8_t WndType() override { return 11; }
    void OpenChild() override;
    std::string ChildCaption() override;
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    // The custodian firm while the custodian mark is set, else 0.
    uint32_t CustodianFirmID() const { return Custodian ? CustodianFirm : 0; }

    // The fields in option order.
    std::string OrgName;
    std::string Address;
    std::string BankAcc;
    std::string RNN;
    std::string OpAcc;
    uint8_t Custodian = 0;
    uint32_t CustodianFirm = 0;
    std::string DepoAcc;
    std::string Brok2;
    uint8_t AccessDeny = 0;
};

// The firm with that ID among the firms (window type 10), or none.
TFirm* FindFirm(uint32_t id);
TOrgan* FindOrgan(uint32_t id);

// The firm and organisation answers of the current-user lookups.
void InstallFirmSource();
