#pragma once
// The auto-repo deal report: the online deal report of the auto-repo
// market, grouped by participant (a page each), trade code and repo kind,
// with volumes and prices worked out from the workstation's repo records.
#include "security/ui/deal_sign_form.h"

class TFormAvtRepoDealSign : public TDealSignForm {
public:
    TFormAvtRepoDealSign();
    // Loads the received report; the caller then previews it.  A row count
    // above the table, a short file, a deal number or quantity that is no
    // number and a file that cannot be saved raise.  Deals that are not
    // among the requested ones are named in one message.
    void LoadReport(int32_t rowCount, const incomingfile& image);

    using TRow = TSignedRows<15>::TRow;
    struct TValues {
        double OpenVolume = 0, CloseVolume = 0;
        int32_t Number = 0;
        bool Found = false; // the requested repo deal was found
    };
    const std::vector<TRow>& Rows() const { return Table.Rows; }
    const std::vector<TValues>& Values() const { return Computed; }

private:
    void ReadDeal(int i, TRow& row, TValues& values) const;
    void TakeRow(int i);
    bool QRSubDetail3NeedData();
    void PrintDeal();

    TSignedRows<15> Table;
    std::vector<TValues> Computed;
    TRow Buffer;
    TValues BufferValues;
    int32_t RowCount = 0;
    int Cursor = 1;
    std::string CurParticipant, CurTradeCode, CurKind;
    bool MoreParticipants = false, MoreTradeCodes = false, MoreKinds = false;

    TReportBand &QRSubDetail0, &QRSubDetail1, &QRSubDetail2, &QRSubDetail3, &QRSubDetail4;
    TReportLabel &QRLOrgName, &QRLtrade_code, &QRLvid_repo;
    TReportLabel *QRCaptionVolume1 = nullptr, *QRCaptionVolume2 = nullptr;
    std::vector<TReportLabel*> Deal;
};

