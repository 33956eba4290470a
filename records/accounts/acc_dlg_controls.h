#pragma once
#include <cstdint>

class QCheckBox;
class QLineEdit;

// The controls of the three account dialogs that the accounts' options are
// bound to.  The dialogs fill them when they are built, before the record
// classes set up their options; a two- or four-decimal, number or flag
// option whose control is left empty is only read, never sent.  The ID
// variables are the dialogs' combo-box values.
struct TCashAccDlgControls {
    uint32_t* Firm = nullptr;
    QLineEdit* Name = nullptr;
    QLineEdit* InPos = nullptr;
    QLineEdit* BuyLimit = nullptr;
    QCheckBox* UseBuyLimit = nullptr;
    QLineEdit* OPLimit = nullptr;
    QCheckBox* UseOPLimit = nullptr;
    QLineEdit* SurmLim = nullptr;
    QLineEdit* InsurmLim = nullptr;
    QCheckBox* l_surmlim = nullptr;
    QCheckBox* l_insurmlim = nullptr;
    uint32_t* MarktType = nullptr;
};

struct TTrdAccDlgControls {
    uint32_t* Organ = nullptr;
    QLineEdit* Name = nullptr;
    QCheckBox* ReqConfirm = nullptr;
    QCheckBox* ChkObj = nullptr;
    QCheckBox* Avtomat = nullptr;
    QCheckBox* Blocked = nullptr;
    QCheckBox* ChkLim = nullptr;
    uint32_t* ACCKIND = nullptr;
    uint32_t* HOLDTYPE = nullptr;
    uint32_t* ACCTYPE = nullptr;
    uint32_t* SECO = nullptr;
    uint32_t* IRS = nullptr;
    uint32_t* MarktType = nullptr;
    QCheckBox* ShowPos = nullptr;
    QCheckBox* Own = nullptr;
    QCheckBox* ChkPos = nullptr;
    QCheckBox* MngPos = nullptr;
};

struct TPosAccDlgControls {
    QLineEdit* Instr = nullptr;
    QLineEdit* InPos = nullptr;
    QLineEdit* IBAN = nullptr;
    QLineEdit* FreeRestPos = nullptr;
};

// The controls the dialogs have published; all empty until they exist.
TCashAccDlgControls& CashAccDlgControls();
TTrdAccDlgControls& TrdAccDlgControls();
TPosAccDlgControls& PosAccDlgControls();
