#pragma once
// What the rights dialog offers for one owner and one object, and the rights
// byte its controls stand for: View in bits 0-1, Modify in bits 2-3, bit 4
// never set, bit 5 by context ("Add Only", "Managing", "Close Position"),
// bit 6 market maker (a firm on an instrument) or transit orders (users).
#include <cstdint>

// The state of one check box of the dialog.
struct TRightsBox {
    bool Visible = false;
    bool Enabled = false;
};

struct TRightsForm {
    int Entries = 2;           // 2, or 3 with "Not Visible" and "Disabled"
    bool ViewVisible = true;
    bool ViewModifyEnabled = false;
    TRightsBox Bit4, Bit5, Bit6, Bit7;
    int Bit5Caption = 0;       // text table id: 425 "Add Only", 427 "Managing", 426 "Close Position"
};

// The form for a right of the owner (object type 6 operator; 7, 9, 87, 88
// users; 34 firm) on the object (its window type, 0 for a system object of
// that ID), as the logged-on user of that type may edit it.  Raises an
// Exception for an owner or object no right can have.
TRightsForm RightsFormFor(int ownerType, bool hasObject, uint8_t objWndType, uint32_t objId, uint8_t curUserType);

// The controls of a rights byte.
struct TRightsChoice {
    int View = 0;   // 0 not defined, 1 visible, 2 not visible
    int Modify = 0; // 0 not defined, 1 enabled, 2 disabled
    bool Bit4 = false, Bit5 = false, Bit6 = false, Bit7 = false;
};

TRightsChoice RightsChoiceOf(uint8_t rights);
// The byte the choice stands for on the form: a disabled box keeps the bit
// of the byte the form showed, so an edit that cannot change it never
// clears it.
uint8_t RightsByteOf(const TRightsChoice& choice, const TRightsForm& form, uint8_t shown);
