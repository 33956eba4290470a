#pragma once
#include "core/options/controls.h"
#include <cstdint>


// The controls of the three account dialogs that the accounts' options are
// bound to.  The dialogs fill them when they are built, before the record
// classes set up their options; a two- or four-decimal, number or flag
// option whose control is left empty is only read, never sent.  The ID
// variables are the dialogs' combo-box values.
struct TCashAccDlgControls {
    uint32_t* Firm = nullptr;
    TControlSlot Name;
    TControlSlot InPos;
    TControlSlot BuyLimit;
    TControlSlot UseBuyLimit;
    TControlSlot OPLimit;
    TControlSlot UseOPLimit;
    TControlSlot SurmLim;
    TControlSlot InsurmLim;
    TControlSlot l_surmlim;
    TControlSlot l_insurmlim;
    uint32_t* MarktType = nullptr;
};

struct TTrdAccDlgControls {
    uint32_t* Organ = nullptr;
    TControlSlot Name;
    TControlSlot ReqConfirm;
    TControlSlot ChkObj;
    TControlSlot Avtomat;
    TControlSlot Blocked;
    TControlSlot ChkLim;
    uint32_t* ACCKIND = nullptr;
    uint32_t* HOLDTYPE = nullptr;
    uint32_t* ACCTYPE = nullptr;
    uint32_t* SECO = nullptr;
    uint32_t* IRS = nullptr;
    uint32_t* MarktType = nullptr;
    TControlSlot ShowPos;
    TControlSlot Own;
    TControlSlot ChkPos;
    TControlSlot MngPos;
};

struct TPosAccDlgControls {
    TControlSlot Instr;
    TControlSlot InPos;
    TControlSlot IBAN;
    TControlSlot FreeRestPos;
};

// The controls the dialogs have published; all empty until they exist.
TCashAccDlgControls& CashAccDlgControls();
TTrdAccDlgControls& TrdAccDlgControls();
TPosAccDlgControls& PosAccDlgControls();
