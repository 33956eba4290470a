#pragma once
// The summary reports over the deals of one market sector: the money
// summary sheet, the summary sheet of concluded deals, and a firm's
// exchange certificates of its trade and of its direct deals.  Each form
// keeps its cursors for the run; Init prepares a report, which is then
// previewed or printed, always in Russian.
#include "records/deals/deal_info.h"
#include "records/orders/deal_summary.h"
#include "security/ui/band_report.h"

#include <QString>

#include <cstdint>

class QWidget;
class TFirm;

// What the four forms share: the page header (exchange, city, subtitle,
// date) and the signature lines of the page footer.
class TSummaryForm {
public:
    virtual ~TSummaryForm() = default;
    TSummaryForm(const TSummaryForm&) = delete;
    TSummaryForm& operator=(const TSummaryForm&) = delete;

    void Preview(QWidget* parent = nullptr);
    bool PrintToPdf(const QString& path);
    void Prepare();
    bool Prepared() const { return FPrepared; }

    TBandReport QuickRep1;

protected:
    // Certificates sign for the participant's trader and the exchange's
    // broker; the summary sheets have one signature line.
    explicit TSummaryForm(bool certificate);
    void SetSubtitle(const QString& subtitle);
    // Labels of a band in a row: (x, width, text, right-aligned).
    struct TCell {
        double X, Width;
        const char* Text;
        bool Right = false;
    };
    std::vector<TReportLabel*> Cells(TReportBand& band, const std::vector<TCell>& cells, double y, double size = 7,
                                     bool bold = false);
    static QString Q(const std::string& cp1251);

    TReportBand& QRBandHeader1; // page header
    TReportBand& QRBandFooter1; // page footer: the signature lines
    TReportLabel &QRLSubTitle, &QRLDate;
    bool FPrepared = false;
};

// Characters 5 to 7 of a registration code of exactly 13 characters, else
// empty (the money summary's registration number).
std::string RegNumber(const std::string& code);
// Characters 5 to 7 of a code longer than 4 characters, else the whole code
// (the certificate's number).
std::string CertNumber(const std::string& code);

class TSvodMForm : public TSummaryForm {
public:
    TSvodMForm();
    // kind 0 trade deals, 1 direct deals.
    void Init(TItem* sector, uint8_t kind);

private:
    bool QRDetailLink1NeedData();
    bool QRDetailLink2NeedData();
    TSectorInstrCursor Instr;
    TFirmSumCursor FirmSums;
    uint8_t Kind = 0;
    int Count = 0;
    int32_t SellQty = 0, BuyQty = 0;
    double SellMoney = 0, BuyMoney = 0;
    TReportBand &QRBandHeader2, &QRBandDetail2, &QRBandFooter2;
    TReportLabel& QRLInstr;
    std::vector<TReportLabel*> Row, Totals;
};

class TSvodDForm : public TSummaryForm {
public:
    TSvodDForm();
    void Init(TItem* sector, uint8_t kind);

private:
    TDealInfo Info;
    int Count = 0;
    int64_t TotalQty = 0;
    double TotalVol = 0;
    TReportBand &QRBandDetail1, &QRBandSummary;
    std::vector<TReportLabel*> Row, Totals;
};

// One instrument's deals of a firm in a certificate: the cursor over them,
// their count and totals.
struct TInstrDealTally {
    TDealCursor Deals;
    int Count = 0;
    int32_t SellQty = 0, BuyQty = 0;
    double SellMoney = 0, BuyMoney = 0;
    // Starts over the firm's deals of the kind (0 trade, 1 direct).
    void Start(uint8_t kind, TFirm* firm);
    // The next deal into the row's first seven cells, counted; false when
    // none is left.
    bool Next(TInstrument& instrument, const std::vector<TReportLabel*>& row);
    // The count and the totals into the totals row.
    void ShowTotals(const std::vector<TReportLabel*>& totals) const;
};

// The certificates: of trade deals (per instrument, then per account) and
// of direct deals (per instrument).
class TSvidTForm : public TSummaryForm {
public:
    TSvidTForm();
    void Init(TFirm* firm, TItem* sector);

private:
    bool NextInstrument(TSectorInstrCursor& cursor, TItem* item);
    TFirm* Firm = nullptr;
    TItem* Sector = nullptr;
    TSectorInstrCursor Instr, AccInstr;
    TInstrDealTally Tally;
    TFirmSumCursor FirmSums;
    int AccIndex = 0;
    TItem* Account = nullptr;
    // The account section's count and totals.
    int Count = 0;
    int32_t SellQty = 0, BuyQty = 0;
    double MoneyBought = 0, MoneySold = 0;
    TReportBand &QRBandHeader1i, &QRBandDetail1, &QRBandFooter1i, &QRBandHeader2, &QRBandHeader3, &QRBandDetail3,
        &QRBandFooter3;
    TReportLabel &QRLFirmName, &QRLFirmCode, &QRLInstr, &QRLFullName, &QRLMoneyBought, &QRLMoneySold, &QRLDepo;
    std::vector<TReportLabel*> Row, Totals, Row3, Totals3;
};

class TSvidDForm : public TSummaryForm {
public:
    TSvidDForm();
    void Init(TFirm* firm, TItem* sector);

private:
    TFirm* Firm = nullptr;
    TSectorInstrCursor Instr;
    TInstrDealTally Tally;
    TReportBand &QRBandHeader2, &QRBandDetail2, &QRBandFooter2;
    TReportLabel &QRLFirmName, &QRLFirmCode, &QRLInstr, &QRLFullName;
    std::vector<TReportLabel*> Row, Totals;
};
