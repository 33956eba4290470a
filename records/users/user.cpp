// The user records: their fields, columns, colours and order.
#include "records/users/user.h"

#include "core/columns/column.h"
#include "core/columns/column_fix4.h"
#include "core/columns/column_link.h"
#include "core/columns/column_number.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/options/option_kinds.h"
#include "core/model/wnd_info.h"
#include "core/wire/letter.h"
#include "records/orders/order.h"
#include "core/model/session_values.h"

namespace {

constexpr uint32_t kUserAll = 0xFFFFFFFF;
constexpr uint32_t kNoAllGroups = 27; // every user type but 4 and 5
constexpr uint32_t kUserFirmsGID = 4;
constexpr uint8_t kRightsWndType = 12;
constexpr uint8_t kUserFirmWndType = 10;
constexpr uint8_t kUserOrganWndType = 11;

// A digest value: read off the wire and thrown away, so no record ever holds
// one; a change request carries the password dialog's value.
class TDigestOption : public TIDOption {
public:
    using TIDOption::TIDOption;
    void ReadFrom(TLetter& letter, TItem*, uint32_t) override
    {
        // The value must still be read: leaving it in the letter would make the next option start
        // at the wrong place.
        int32_t dropped;
        letter.ReadLong(dropped);
    }
    bool Secret() const override { return true; }
};

} // namespace

TUser::TUser(TOpList* opList) : TItem(opList) {}
TUser::TUser(uint32_t id, TItemGroup* group) : TItem(id, group) {}

// A control the dialog has not filled leaves its field with what the
// updates carry.
void TUser::SetupOptions()
{
    TItem::SetupOptions();
    // Binds two fields at once, the ID of the rights group and the pointer that RightGroup()
    // returns. The numbers at the line ends follow the order of the calls, so a new option in the
    // middle would shift those after it, the subclasses' 19 to 21 included.
    AddOption(new TGIDOption(&TUser::FRightsGID, ofCrtUpd, kRightsWndType, &TUser::FRightGroup)); // 2
    AddOption(new TStrOption(&TUser::FNick, ofCreate | ofCrtUpd, kSent, 10));        // 3
    AddOption(new TDigestOption(&TUser::FPwdHash1, ofCrtUpd | ofChange | ofChgUpd, kSent));
    AddOption(new TDigestOption(&TUser::FPwdHash2, ofCrtUpd | ofChange | ofChgUpd, kSent));
    AddOption(new TIDOption(&TUser::FIPAddress, ofUnbound, kKept));                       // 6
    AddOption(new TCharOption(&TUser::FConnState, ofUnbound, kKept));                     // 7
    AddOption(new TDateOption(&TUser::FPwdDate, 15, kSent));            // 8
    AddOption(new TBoolOption(&TUser::FSSLOnly, 15, kSent));                    // 9
    AddOption(new TStrOption(&TUser::FCertSerial, ofUnbound, kSent, 10));                // 10
    // Takes up place 11 without a field, so that FReserve2 stays at 12.
    AddOption(new TNoOption);                                                              // 11
    AddOption(new TStrOption(&TUser::FReserve2, ofCrtUpd | ofChange, kSent, 30));      // 12
    AddOption(new TBoolOption(&TUser::FActivePwd, ofUnbound, kKept));                     // 13
    AddOption(new TDateOption(&TUser::FQualifDate, 15, kSent));         // 14
    AddOption(new TBoolOption(&TUser::FDll, 15, kSent));                                    // 15
    AddOption(new TFix4Option(&TUser::FSpeed, ofUnbound, kKept));                         // 16
    AddOption(new TFix4Option(&TUser::FResponseTime, ofUnbound, kKept));                  // 17
    AddOption(new TBoolOption(&TUser::FSurLim, 15, kSent));                              // 18
}

void TUser::Received()
{
    TItem::Received();
    // Compares pointers, so only the very record that CurUser() returns sets this off; the base
    // has already handled the arrival by then.
    if (this == CurUser())
        TOfferOrder::UserRecordArrived();
}

void TUser::SetupColumns()
{
    // Clears both digest fields before the record is shown. A copy that SendPassword has filled
    // must not pass through here before its request is written, or it would send zeros.
    FPwdHash1 = FPwdHash2 = 0;
    AddColumn(new TStrColumn(3, kUserAll, &FNick, 10));
    AddColumn(new TIPAddrColumn(36, kNoAllGroups, &FIPAddress));
    // The connection state picks the letter by position: 0 D, 1 L, 2 R, 3 the question mark.
    AddColumn(new TCharColumn(57, kUserAll, reinterpret_cast<const int8_t*>(&FConnState), "DLR?"));
    AddColumn(new TDateColumn(186, kNoAllGroups, &FPwdDate));
    AddColumn(new TBoolColumn(187, kNoAllGroups, &FSSLOnly, "-+"));
    AddColumn(new TBoolColumn(188, kNoAllGroups, &FActivePwd, "-+"));
    AddColumn(new TDateColumn(197, kUserAll, &FQualifDate));
    AddColumn(new TBoolColumn(208, kNoAllGroups, &FDll, " +"));
    AddColumn(new TFix4Column(209, kNoAllGroups, this, &FSpeed));
    AddColumn(new TFix4Column(210, kNoAllGroups, this, &FResponseTime));
    SetSortCol(3);
}

uint32_t TUser::Color()
{
    switch (FConnState) {
    case 0:
        // IsOwnFirm is false except in TItradUser, so a record of any other class in state 0 gets
        // colour 0.
        return IsBrokUser() && IsOwnFirm(Session().CurUserFirmID) ? 0xFF00FF : 0;
    case 1:
        return 0xFF0000; // blue
    case 2:
        return 0x008000; // green
    default:
        return 0x0000FF; // red
    }
}

int TUser::Compare(TItem* other, int columnId)
{
    // The user type outranks the chosen column: a type 7 user compared with a type 3 user gives
    // -1, and the reverse gives 1. The column decides only between equal types, or when the other
    // item is not a user.
    if (auto* user = dynamic_cast<TUser*>(other); user && user->UserType() != UserType())
        return UserType() > user->UserType() ? -1 : 1;
    return TItem::Compare(other, columnId);
}

bool TUser::IsOwnFirm(uint32_t) { return false; }

// ---- traders and confirming users --------------------------------------------------

void TTradUser::SetupOptions()
{
    TUser::SetupOptions();
    // Continues the numbering after TUser's 18, so the base setup has to run first.
    AddOption(new TIDOption(&TTradUser::FFirmID, ofCreate | ofCrtUpd, kSent)); // 19
    AddOption(new TStrOption(&TTradUser::FUserName, 15, kSent, 60));         // 20
}

void TTradUser::SetupColumns()
{
    TUser::SetupColumns();
    AddColumn(new TLinkColumn(14, 10, kUserFirmWndType, &FFirmID, 2, kUserAll));
    AddColumn(new TStrColumn(24, 63, &FUserName, 30));
}

// Looked up on each call and not remembered, so a change through SetFirmID takes effect at once.
TItem* TTradUser::Firm() { return FindItem(kUserFirmWndType, FFirmID); }

void TConfUser::SetupOptions()
{
    TUser::SetupOptions();
    // Place 19 holds the organisation here and the firm in TTradUser. This class derives straight
    // from TUser, so its FirmID() stays 0.
    AddOption(new TIDOption(&TConfUser::FOrganID, ofCreate | ofCrtUpd, kSent)); // 19
    AddOption(new TStrOption(&TConfUser::FUserName, 15, kSent, 60));           // 20
}

void TConfUser::SetupColumns()
{
    TUser::SetupColumns();
    AddColumn(new TLinkColumn(15, 64, kUserOrganWndType, &FOrganID, 2, kUserAll));
    AddColumn(new TStrColumn(24, 63, &FUserName, 30));
}

void TBrokUser::SetupOptions()
{
    TTradUser::SetupOptions();
    // Bound as an option only; the class adds no column for it.
    AddOption(new TBoolOption(&TBrokUser::FAdmin, 15, kSent)); // 21
}

bool TItradUser::IsOwnFirm(uint32_t firmId)
{
    // Two different firms count as own when they share an organisation: with firms 12 and 15 both
    // under organisation 3, a user of 12 gets true for 15. Both must be in the firms group.
    TItemGroup* firms = TItemGroup::Find(kUserFirmsGID);
    if (!firms)
        return false;
    TItem* mine = firms->FindItem(FFirmID);
    TItem* asked = firms->FindItem(firmId);
    if (!mine || !asked)
        return false;
    TItem* myOrgan = mine->Organ();
    TItem* askedOrgan = asked->Organ();
    // A firm without an organisation gives false, even when firmId is the user's own firm.
    return myOrgan && askedOrgan && myOrgan->ID() == askedOrgan->ID();
}
