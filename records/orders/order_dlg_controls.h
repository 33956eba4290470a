#pragma once
#include "core/options/controls.h"
#include <cstdint>


// The controls of the order dialogs that the options of the order records
// are bound to, and the values a dialog keeps outside its controls (the IDs
// picked in its combo boxes).  Each dialog fills its block when it is built,
// before the record classes set up their options; a control left empty
// makes its option unbound (never sent).

// The order entry dialog (limit and market orders, and the fields of other
// order kinds that it holds).  The dialog claims these slots and binds the
// options itself.
struct TOrderDlgControls {
    uint32_t TrdAccID = 0; // binds the account option
    TControlSlot Direction;
    TControlSlot Price, Volume, TQuantity;
    TControlSlot Fiz, Ord, AverPrice;
    TControlSlot VolContr, restVolContr, Tran;
    TControlSlot Razdel;
    TControlSlot OpeningYield;
    TControlSlot MO;
    TControlSlot Hidden;
    TControlSlot Hours, Minutes;
    TControlSlot Day, Month, Year;
    TControlSlot MM;
    TControlSlot TOD_Price, TOD_Volume;
    TControlSlot TOM_SPT_Price, TOM_SPT_Volume;
    TControlSlot Period11;
    TControlSlot TotalVolumeOnly, OnePriceOnly, ClearRest;
};

// The direct order dialog and the answer dialog's sender firm.
struct TDirectDlgControls {
    uint32_t TrdAccID = 0;
    uint32_t CounterpartyFirmID = 0; // the chosen firm
    uint32_t AnsweredOrderID = 0;
    uint32_t SenderFirmID = 0;       // kept by the answer dialog
    TControlSlot Direction;
    TControlSlot Price, Quantity, VolContr, OpeningYield;
    TControlSlot MO;
    TControlSlot Day, Month, Year; // pay date
    TControlSlot Settlement;
    TControlSlot Razdel; // the depo section a direct order carries
    TControlSlot v_date, v_place, v_proc;
    TControlSlot v_dop;
    TControlSlot v_aval, v_nom;
};

// The repo order dialog.  Its IDs only bind their options: the dialog puts
// the IDs it shows and chooses into the records themselves.
struct TRepoDlgControls {
    uint32_t TrdAccID = 0;
    uint32_t CounterpartyFirmID = 0;
    uint32_t AnsweredOrderID = 0;
    uint32_t AutoRepoInstrID = 0; // the instrument chosen in Nins
    TControlSlot Direction;
    TControlSlot OpenPrice, Quantity, Fiz, Ord;
    TControlSlot VolContr;
    TControlSlot MO;
    TControlSlot ClosePrice;
    TControlSlot Day, Month, Year; // close date
    TControlSlot CurrGrp;
    TControlSlot ZalogCnt, SupportKoeff, RiskLevel;
    TControlSlot RepoTax, CloseVolume;
};

// The preliminary periodic order dialog: its "Sell" group is the first side.
struct TBOrderDlgControls {
    uint32_t TrdAccID = 0;  // sell account
    uint32_t BTrdAccID = 0; // buy account
    TControlSlot Direction;
    TControlSlot Price, Volume, VolContr;
    TControlSlot Tran;
    TControlSlot Razdel;
    TControlSlot MO;
    TControlSlot Hours, Minutes;          // expiry time
    TControlSlot Day, Month, Year; // expiry date
    TControlSlot MM;
    TControlSlot Period1;
    TControlSlot BPrice, BVolume, BVolContr;
    TControlSlot Period; // daily or not
    TControlSlot OpeningYield, BOpeningYield;
};

// The transit dialog and the signature form beside it.
struct TTransitDlgControls {
    uint32_t InstrID = 0;
    uint32_t TrdAccID = 0;
    uint32_t ToFirmID = 0;        // the firm chosen in Firm
    uint32_t AutoRepoInstrID = 0; // the instrument chosen in Nins
    TControlSlot Direction;
    TControlSlot Price, Volume, VolContr, ZalogCnt;
    TControlSlot Day, Month, Year;
    TControlSlot ExpDay, ExpMonth, ExpYear;
    // the signature form
    TControlSlot EditSignTime, EditSignUsernick, EditSignUsername;
    TControlSlot EditSignUserfirm;
    TControlSlot EditSignHex[4];
    TControlSlot EditSignRes;
};

TOrderDlgControls& OrderDlgControls();
TDirectDlgControls& DirectDlgControls();
TRepoDlgControls& RepoDlgControls();
TBOrderDlgControls& BOrderDlgControls();
TTransitDlgControls& TransitDlgControls();
