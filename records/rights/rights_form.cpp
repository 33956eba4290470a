/*
 * Works out which controls the rights dialog offers and converts between those controls and the
 * rights byte. RightsFormFor first sets who may edit by the owner's kind, then adjusts entries and
 * boxes to the object. RightsChoiceOf unpacks a byte for display, and RightsByteOf packs the
 * choice again, using the form and the byte first shown to keep the bits of disabled boxes.
 */
#include "records/rights/rights_form.h"

#include "platform/exception.h"

namespace {

bool IsUserOwner(int type) { return type == 7 || type == 9 || type == 87 || type == 88; }

constexpr uint8_t kMarket = 1, kSector = 2, kInstrument = 4, kMoneyAccount = 6, kTradeAccount = 7, kFirm = 10;
constexpr uint8_t kBit4 = 16, kBit5 = 32, kBit6 = 64;

// Clears Enabled as well as Visible, so RightsByteOf then takes the bit from the byte shown and
// not from the box.
void Hide(TRightsBox& box) { box = {}; }

} // namespace

TRightsForm RightsFormFor(int ownerType, bool hasObject, uint8_t objWndType, uint32_t objId, uint8_t curUserType)
{
    const bool root = curUserType == 1, oper = curUserType == 2, broker = curUserType == 6;
    TRightsForm f;
    // The owner's kind decides who may edit what.
    if (ownerType == 6) {
        f.ViewModifyEnabled = f.Bit5.Enabled = f.Bit6.Enabled = root;
    } else if (IsUserOwner(ownerType)) {
        f.ViewModifyEnabled = f.Bit5.Enabled = root || oper || broker;
        f.Bit6.Enabled = root || oper;
    } else if (ownerType == 34) {
        f.ViewModifyEnabled = root || oper || broker;
        f.Bit5.Enabled = f.Bit6.Enabled = root || oper;
    } else {
        throw Exception("Wrong OwnerType in TRightDlg::SetupDialog()");
    }
    const char* wrongObject = "Wrong pObj->WndType in TRightDlg::SetupDialog()";
    // Without an object the window type passed in is ignored, and 0 matches none of the constants
    // above.
    const uint8_t wnd = hasObject ? objWndType : 0;
    // The object decides the entries and the boxes shown; a box only hidden
    // keeps its enabled state.
    if (ownerType == 6) {
        if (wnd == kMarket || wnd == kInstrument || wnd == kMoneyAccount || wnd == kTradeAccount
            || (!hasObject && objId == 1)) {
            f.Bit5.Visible = f.Bit6.Visible = false;
        } else if (!hasObject && (objId == 3 || objId == 4 || objId == 5)) {
            f.Bit5.Visible = true;
            f.Bit5Caption = 425;
            // Bit7 takes over bit 6 of the byte here, and hiding Bit6 leaves just one of the pair
            // enabled.
            f.Bit7 = {true, true};
            Hide(f.Bit6);
        } else {
            throw Exception(wrongObject);
        }
    } else if (IsUserOwner(ownerType)) {
        // Only operator rights can refer to a system object; the other owners need a real one.
        if (!hasObject)
            throw Exception(wrongObject);
        switch (wnd) {
        case kMarket:
            f.Entries = 3;
            f.Bit5.Visible = true;
            f.Bit5Caption = 427;
            f.Bit7 = {true, true};
            Hide(f.Bit6);
            break;
        case kSector:
        case kInstrument:
            f.Entries = 3;
            Hide(f.Bit5), Hide(f.Bit6);
            break;
        case kFirm:
            f.Entries = 3;
            f.ViewVisible = false;
            Hide(f.Bit5), Hide(f.Bit6);
            break;
        case kMoneyAccount:
        case kTradeAccount:
            Hide(f.Bit5), Hide(f.Bit6);
            break;
        default:
            throw Exception(wrongObject);
        }
    } else {
        if (!hasObject)
            throw Exception("NULL pObj in TRightDlg::SetupDialog()");
        if (wnd == kMarket || wnd == kSector) {
            f.Entries = 3;
            Hide(f.Bit5), Hide(f.Bit6);
        } else if (wnd == kInstrument) {
            f.Entries = 3;
            f.Bit5 = {true, true};
            f.Bit5Caption = 426;
            f.Bit6 = {true, true};
        } else {
            throw Exception(wrongObject);
        }
    }
    return f;
}

TRightsChoice RightsChoiceOf(uint8_t rights)
{
    TRightsChoice c;
    // Two bits can hold 3, which has no entry of its own, so the remainder turns it into 0, not
    // defined. For the byte 41 (32 + 8 + 1) this gives View 1, Modify 2 and Bit5 set.
    c.View = (rights & 3) % 3;
    c.Modify = ((rights >> 2) & 3) % 3;
    c.Bit4 = rights & kBit4;
    c.Bit5 = rights & kBit5;
    // One bit fills both boxes, so the one not in use keeps its old check. RightsByteOf counts
    // enabled boxes only: if 64 was shown and the user clears an enabled Bit7, bit 6 goes although
    // c.Bit6 is still true.
    c.Bit6 = c.Bit7 = rights & kBit6;
    return c;
}

uint8_t RightsByteOf(const TRightsChoice& c, const TRightsForm& f, uint8_t shown)
{
    // A negative selection counts as 0. View 1 and Modify 2 give 1 + 8 = 9. ViewModifyEnabled is
    // not consulted, so on a locked form the choice must still carry the values shown.
    uint8_t rights = uint8_t((c.View < 0 ? 0 : c.View) | (c.Modify < 0 ? 0 : c.Modify) << 2);
    auto bit = [&](const TRightsBox& box, bool checked, uint8_t mask) {
        if (box.Enabled ? checked : (shown & mask) != 0)
            rights |= mask;
    };
    // RightsFormFor leaves Bit4 disabled, so with its forms this bit comes from the byte shown.
    bit(f.Bit4, c.Bit4, kBit4);
    bit(f.Bit5, c.Bit5, kBit5);
    // Both boxes stand for bit 6: a box that can change it decides.
    if (f.Bit6.Enabled || f.Bit7.Enabled)
        rights |= ((f.Bit6.Enabled && c.Bit6) || (f.Bit7.Enabled && c.Bit7)) ? kBit6 : 0;
    else
        rights |= shown & kBit6;
    return rights;
}
