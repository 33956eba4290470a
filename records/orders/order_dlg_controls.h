#pragma once
#include <cstdint>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class TRadioGroup;

// The controls of the order dialogs that the options of the order records
// are bound to, and the values a dialog keeps outside its controls (the IDs
// picked in its combo boxes).  Each dialog fills its block when it is built,
// before the record classes set up their options; a control left empty
// makes its option unbound (never sent).

// The order entry dialog (limit and market orders, and the fields of other
// order kinds that it holds).
struct TOrderDlgControls {
    uint32_t TrdAccID = 0; // the chosen trade account
    TRadioGroup* Direction = nullptr;
    QLineEdit *Price = nullptr, *Volume = nullptr, *TQuantity = nullptr;
    QLineEdit *Fiz = nullptr, *Ord = nullptr, *AverPrice = nullptr;
    QLineEdit *VolContr = nullptr, *restVolContr = nullptr, *Tran = nullptr;
    TRadioGroup* Razdel = nullptr;
    QLineEdit* OpeningYield = nullptr;
    TRadioGroup* MO = nullptr;
    QLineEdit* Hidden = nullptr;
    QLineEdit *Hours = nullptr, *Minutes = nullptr;
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr;
    QCheckBox* MM = nullptr;
    QLineEdit *TOD_Price = nullptr, *TOD_Volume = nullptr;
    QLineEdit *TOM_SPT_Price = nullptr, *TOM_SPT_Volume = nullptr;
    TRadioGroup* Period11 = nullptr;
    QCheckBox *TotalVolumeOnly = nullptr, *OnePriceOnly = nullptr, *ClearRest = nullptr;
};

// The direct order dialog and the answer dialog's sender firm.
struct TDirectDlgControls {
    uint32_t TrdAccID = 0;
    uint32_t CounterpartyFirmID = 0; // the chosen firm
    uint32_t AnsweredOrderID = 0;
    uint32_t SenderFirmID = 0;       // kept by the answer dialog
    TRadioGroup* Direction = nullptr;
    QLineEdit *Price = nullptr, *Quantity = nullptr, *VolContr = nullptr, *OpeningYield = nullptr;
    TRadioGroup* MO = nullptr;
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr; // pay date
    TRadioGroup* Settlement = nullptr;
    TRadioGroup* Razdel = nullptr; // the depo section a direct order carries
    QLineEdit *v_date = nullptr, *v_place = nullptr, *v_proc = nullptr;
    QPlainTextEdit* v_dop = nullptr;
    QLineEdit *v_aval = nullptr, *v_nom = nullptr;
};

// The repo order dialog.
struct TRepoDlgControls {
    uint32_t TrdAccID = 0;
    uint32_t CounterpartyFirmID = 0;
    uint32_t AnsweredOrderID = 0;
    uint32_t AutoRepoInstrID = 0; // the instrument chosen in Nins
    TRadioGroup* Direction = nullptr;
    QLineEdit *OpenPrice = nullptr, *Quantity = nullptr, *Fiz = nullptr, *Ord = nullptr;
    QLineEdit* VolContr = nullptr;
    TRadioGroup* MO = nullptr;
    QLineEdit* ClosePrice = nullptr;
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr; // close date
    TRadioGroup* CurrGrp = nullptr;
    QLineEdit *ZalogCnt = nullptr, *SupportKoeff = nullptr, *RiskLevel = nullptr;
    QLineEdit *RepoTax = nullptr, *CloseVolume = nullptr;
};

// The preliminary periodic order dialog: its "Sell" group is the first side.
struct TBOrderDlgControls {
    uint32_t TrdAccID = 0;  // sell account
    uint32_t BTrdAccID = 0; // buy account
    TRadioGroup* Direction = nullptr;
    QLineEdit *Price = nullptr, *Volume = nullptr, *VolContr = nullptr;
    QLineEdit* Tran = nullptr;
    TRadioGroup* Razdel = nullptr;
    TRadioGroup* MO = nullptr;
    QLineEdit *Hours = nullptr, *Minutes = nullptr;          // expiry time
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr; // expiry date
    QCheckBox* MM = nullptr;
    TRadioGroup* Period1 = nullptr;
    QLineEdit *BPrice = nullptr, *BVolume = nullptr, *BVolContr = nullptr;
    TRadioGroup* Period = nullptr; // daily or not
    QLineEdit *OpeningYield = nullptr, *BOpeningYield = nullptr;
};

// The transit dialog and the signature form beside it.
struct TTransitDlgControls {
    uint32_t InstrID = 0;
    uint32_t TrdAccID = 0;
    uint32_t ToFirmID = 0;        // the firm chosen in Firm
    uint32_t AutoRepoInstrID = 0; // the instrument chosen in Nins
    TRadioGroup* Direction = nullptr;
    QLineEdit *Price = nullptr, *Volume = nullptr, *VolContr = nullptr, *ZalogCnt = nullptr;
    QLineEdit *Day = nullptr, *Month = nullptr, *Year = nullptr;
    QLineEdit *ExpDay = nullptr, *ExpMonth = nullptr, *ExpYear = nullptr;
    // the signature form
    QLineEdit *EditSignTime = nullptr, *EditSignUsernick = nullptr, *EditSignUsername = nullptr;
    QLineEdit* EditSignUserfirm = nullptr;
    QLineEdit* EditSignHex[4] = {};
    QLineEdit* EditSignRes = nullptr;
};

TOrderDlgControls& OrderDlgControls();
TDirectDlgControls& DirectDlgControls();
TRepoDlgControls& RepoDlgControls();
TBOrderDlgControls& BOrderDlgControls();
TTransitDlgControls& TransitDlgControls();
