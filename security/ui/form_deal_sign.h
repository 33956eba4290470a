#pragma once
// The online deal report: the exchange-signed list of the participant's
// deals, fifteen lines a deal, grouped by participant and instrument with a
// total line per instrument.
#include "security/ui/deal_sign_form.h"

class TFormDealSign : public TDealSignForm {
public:
    TFormDealSign();
    // Loads the received report; the caller then previews it.  A row count
    // above the table, a short file, a price or volume that is no number and
    // a file that cannot be saved raise, and nothing is to be shown.
    void LoadReport(int32_t marketId, int32_t rowCount, const incomingfile& image);

    using TRow = TSignedRows<15>::TRow;
    const std::vector<TRow>& Rows() const { return Table.Rows; }
    // Line 8 of a deal whose quantity is no whole number.
    static std::string BadQuantityText(const std::string& line);

private:
    TRow ReadDeal(int i) const;
    void TakeRow(int i);
    bool QRSubDetail3NeedData();
    bool QRSubDetail1NeedData();
    bool QRSubDetail2BeforePrint();
    void PrintDeal();
    std::string Counterparty(const std::string& dealNumber) const;

    TSignedRows<15> Table;
    TRow Buffer;
    int32_t MarketID = 0, RowCount = 0;
    int Cursor = 1;
    std::string CurParticipant, CurInstrument;
    bool MoreParticipants = false, MoreInstruments = false;
    int32_t QtyTotal = 0;
    double InstrVolTotal = 0;

    TReportBand &QRSubDetail3, &QRSubDetail2, &QRSubDetail1;
    TReportLabel& QRLOrgName;
    std::vector<TReportLabel*> Deal; // QRLSerial .. QRLDealTime in column order
    TReportLabel &QRLTotalInstr, &QRLTotalQty, &QRLInstrTotalVol, &QRLabel20, &QRLabel17;
};
