#pragma once
// The repo deal report: the online deal report of repo deals outside the
// auto-repo market, grouped by participant and instrument, each deal's
// prices, quantity, volumes and yield worked out again from the
// workstation's repo deal and its risk and compensatory payments taken from
// the repo obligation, each time the report is run.
#include "security/ui/deal_sign_form.h"

class TFormRepoDealSign : public TDealSignForm {
public:
    TFormRepoDealSign();
    // Loads the received report; the caller then previews it.  A row count
    // above the table, a short file and a file that cannot be saved raise.
    // Deals that are not among the requested ones are named in one message.
    void LoadReport(int32_t marketId, int32_t rowCount, const incomingfile& image);

    using TRow = TSignedRows<20>::TRow;
    const std::vector<TRow>& Rows() const { return Table.Rows; }

private:
    void TakeRow(int i);
    bool QRSubDetail1NeedData();
    void PrintDeal();

    TSignedRows<20> Table;
    TRow Buffer;
    bool Sale = false;
    std::string BufferKontragent;
    int32_t MarketID = 0, RowCount = 0;
    int Cursor = 1;
    std::string CurParticipant, CurInstrument;
    bool MoreParticipants = false, MoreInstruments = false;

    TReportBand &QRSubDetail3, &QRSubDetail2, &QRSubDetail1;
    TReportLabel& QRLOrgName;
    std::vector<TReportLabel*> Deal;
};
