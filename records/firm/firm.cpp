/*
 * Defines the firm and organisation records: their options, columns, lookups and the user actions
 * on them. A firm refers to its organisation by OrganID and looks it up at each use, so a missing
 * organisation has to be handled every time. Actions leave through replaceable objects:
 * TFirmEvents for the property dialogs, TFirmHost for messages, child windows and the delete
 * question. InstallFirmSource lets the current-user code read firms and organisations through an
 * adapter.
 */
#include "records/firm/firm.h"

#include "platform/host_slot.h"

#include "core/columns/column.h"
#include "core/columns/column_link.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/group_host.h"
#include "core/model/wnd_info.h"
#include "core/options/option_kinds.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "core/model/session_values.h"

namespace {

constexpr uint32_t kFirmAll = 0xFFFFFFFFu;
constexpr uint8_t kFirmsType = 10;
constexpr uint8_t kOrgansType = 11;
constexpr uint8_t kUsersType = 9;
constexpr uint8_t kRightsType = 12;
constexpr uint32_t kFirmMagenta = 0xFF00FF;

// Each slot is built from its base object, so the base is declared ahead of it.
TFirmHost baseHost;
THostSlot<TFirmHost> firmHost{baseHost};
TFirmEvents firmNoEntries;
THostSlot<TFirmEvents> firmEvents{firmNoEntries};

class TFirmSource : public TCurFirmSource {
public:
    // The leading colons are needed: without them the method would call itself instead of the
    // global lookup.
    TFirm* FindFirm(uint32_t id) const override { return ::FindFirm(id); }
    TOrgan* FindOrgan(uint32_t id) const override { return ::FindOrgan(id); }
    std::string FirmNickName(const TFirm& firm) const override { return firm.Nick; }
    bool FirmIsFizik(const TFirm& firm) const override { return firm.Fizik != 0; }
    std::string OrganBankAccount(const TOrgan& organ) const override { return organ.BankAcc; }
};

} // namespace

bool TFirmHost::DeleteAgreed(const std::string& text, const std::string& caption)
{
    // The second button, Cancel, is the default, so pressing Enter at once does not agree to the
    // deletion.
    return MsgBox(text, caption, MB_OKCANCEL | MB_DEFBUTTON2) != IDCANCEL;
}

TFirmHost* SetFirmHost(TFirmHost* h) { return firmHost.Install(h); }
TFirmHost& FirmHost() { return firmHost(); }
TFirmEvents* SetFirmEvents(TFirmEvents* d) { return firmEvents.Install(d); }
TFirmEvents& FirmEvents() { return firmEvents(); }

// Null both when no item has the ID and when the item found is of another class.
TFirm* FindFirm(uint32_t id) { return dynamic_cast<TFirm*>(FindItem(kFirmsType, id)); }
TOrgan* FindOrgan(uint32_t id) { return dynamic_cast<TOrgan*>(FindItem(kOrgansType, id)); }

void InstallFirmSource()
{
    // Static, because the registered pointer is used after this function returns.
    static const TFirmSource source;
    SetCurFirmSource(&source);
}

// ---- TFirm ---------------------------------------------------------------------

TFirm::TFirm(TOpList* list) : TItem(list) {}

TFirm::TFirm(uint32_t id, TItemGroup* group) : TItem(id, group) {}

// The user test comes first, so the organisation is looked up only for a broker; other users get
// colour 0.
uint32_t TFirm::Color()
{
    // A broker sees the firms whose organisation it keeps in custody.
    return IsBrokUser() && HasCustodian(Session().CurUserFirmID) ? kFirmMagenta : 0;
}

// The numbers at the line ends follow the order of the calls, after the base's own options. An
// option inserted in the middle would shift those behind it, so keep this order in step with the
// fields in the header.
void TFirm::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TGIDOption(&TFirm::RightsGID, 2, kRightsType, &TFirm::Rights));               // 2
    AddOption(new TIDOption(&TFirm::OrganID, 3, kSent, TIDOption::KeepFlags));         // 3
    AddOption(new TStrOption(&TFirm::Nick, 3, kSent, 20));                           // 4
    AddOption(new TStrOption(&TFirm::LongCode, 15, kSent, 20));                      // 5
    AddOption(new TIDOption(&TFirm::ClearingFirmID, 15, kSent, TIDOption::KeepFlags)); // 6
    AddOption(new TBoolOption(&TFirm::Fizik, 15, kSent));                               // 7
}

void TFirm::SetupColumns()
{
    AddColumn(new TStrColumn(2, kFirmAll, &Nick, 15));
    AddColumn(new TLinkColumn(15, 20, kOrgansType, &OrganID, 2, kFirmAll));
    AddColumn(new TStrColumn(26, kFirmAll, &LongCode, 15));
    SetSortCol(2);
}

TItem* TFirm::Organ() { return FindOrgan(OrganID); }

// The comparison uses CustodianFirmID(), which respects the custodian mark. With CustodianFirm 57
// and the mark set, 57 matches; with the mark clear the method returns 0 and 57 no longer matches.
bool TFirm::HasCustodian(uint32_t firmId)
{
    TOrgan* organ = FindOrgan(OrganID);
    return organ && organ->CustodianFirmID() == firmId;
}

// Text 0 stands in when the organisation is not found, so callers need no null check.
std::string TFirm::OrganName()
{
    TOrgan* organ = FindOrgan(OrganID);
    return organ ? organ->OrgName : Str(0);
}

// Opens the users that belong to this firm; TOrgan::OpenChild does the same one level up and opens
// its firms.
void TFirm::OpenChild() { FirmHost().OwnerOpened(kUsersType, this); }
std::string TFirm::ChildCaption() { return Str(46); }

// The two commands identify the firm differently: the message is addressed by short name, the
// obligations are filtered by ID. The numbers must agree with those in CmdText.
void TFirm::DoCommand(int command)
{
    if (command == 1)
        FirmHost().MessageToFirm(Nick);
    else if (command == 2)
        GroupHost().ObligationsFiltered(ID());
}

// Null asks for a new firm, while EditDlg passes this one; the dialog's result is not used in
// either case.
void TFirm::AddItem(int64_t) { FirmEvents().FirmWanted(nullptr); }

// The question warns that all users and accounts of the firm will be deleted too. The base's
// SendDel runs only after the user agrees, so Cancel leaves the firm as it is.
void TFirm::SendDel()
{
    if (FirmHost().DeleteAgreed(W1251("Все пользователи и счета этой фирмы будут удалены!"),
                                W1251("Внимание!")))
        TItem::SendDel();
}

void TFirm::EditDlg() { FirmEvents().FirmWanted(this); }

std::string TFirm::CmdText(int command)
{
    if (command == 1)
        return Str(179);
    if (command == 2)
        return Str(184);
    return {};
}

// ---- TOrgan --------------------------------------------------------------------

TOrgan::TOrgan(TOpList* list) : TItem(list) {}

TOrgan::TOrgan(uint32_t id, TItemGroup* group) : TItem(id, group) {}

// Calls follow the field order in the header, as in TFirm. The last argument of the text options
// differs for Brok2, which has 2 where the others have 255.
void TOrgan::SetupOptions()
{
    TItem::SetupOptions();
    AddOption(new TStrOption(&TOrgan::OrgName, 15, kSent, 255));                              // 2
    AddOption(new TStrOption(&TOrgan::Address, 15, kSent, 255));                        // 3
    AddOption(new TStrOption(&TOrgan::BankAcc, 15, kSent, 255));                        // 4
    AddOption(new TStrOption(&TOrgan::RNN, 15, kSent, 255));                                // 5
    AddOption(new TStrOption(&TOrgan::OpAcc, 15, kSent, 255));                            // 6
    AddOption(new TBoolOption(&TOrgan::Custodian, 15, kSent));                         // 7
    // Held apart from the custodian mark, so it can be nonzero while the mark is clear. Read it
    // through CustodianFirmID() where the mark matters.
    AddOption(new TIDOption(&TOrgan::CustodianFirm, 15, kSent, TIDOption::KeepFlags)); // 8
    AddOption(new TStrOption(&TOrgan::DepoAcc, 15, kSent, 255));                        // 9
    AddOption(new TStrOption(&TOrgan::Brok2, 15, kSent, 2));                              // 10
    AddOption(new TBoolOption(&TOrgan::AccessDeny, 15, kSent));                      // 11
}

// The custodian fields, Brok2 and AccessDeny get no column here, and unlike TFirm no sort column
// is chosen.
void TOrgan::SetupColumns()
{
    AddColumn(new TStrColumn(2, kFirmAll, &OrgName, 20));
    AddColumn(new TStrColumn(16, kFirmAll, &Address, 30));
    AddColumn(new TStrColumn(17, kFirmAll, &BankAcc, 20));
    AddColumn(new TStrColumn(18, kFirmAll, &DepoAcc, 5));
    AddColumn(new TStrColumn(117, kFirmAll, &RNN, 20));
    AddColumn(new TStrColumn(170, kFirmAll, &OpAcc, 20));
}

void TOrgan::OpenChild() { FirmHost().OwnerOpened(kFirmsType, this); }
std::string TOrgan::ChildCaption() { return Str(45); }
// Null asks for a new organisation, as in TFirm::AddItem.
void TOrgan::AddItem(int64_t) { FirmEvents().OrganWanted(nullptr); }
void TOrgan::EditDlg() { FirmEvents().OrganWanted(this); }
