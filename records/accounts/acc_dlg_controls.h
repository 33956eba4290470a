#pragma once
#include "core/options/controls.h"
#include <cstdint>


// The controls of the three account dialogs that the accounts' options are
// bound to.  The dialogs claim the slots when they are built, before the
// record classes set up their options; a two- or four-decimal, number or
// flag option whose slot no dialog claimed is only read, never sent.  The
// IDs are the values the dialogs choose in their lists.
struct TCashAccDlgControls {
    uint32_t Firm = 0;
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
    uint32_t MarktType = 0;
};

struct TTrdAccDlgControls {
    uint32_t Organ = 0;
    TControlSlot Name;
    TControlSlot ReqConfirm;
    TControlSlot ChkObj;
    TControlSlot Avtomat;
    TControlSlot Blocked;
    TControlSlot ChkLim;
    uint32_t ACCKIND = 0;
    uint32_t HOLDTYPE = 0;
    uint32_t ACCTYPE = 0;
    uint32_t SECO = 0;
    uint32_t IRS = 0;
    uint32_t MarktType = 0;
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
