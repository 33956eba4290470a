#pragma once
// What the three signed deal report forms share: the received file kept in
// the deal-report folder and its signature state, the page header, the
// summary band with the signature block's ten lines, the page number, and
// the preview, print and PDF of the report, always in Russian.
#include "security/deal_sign_rows.h"
#include "security/file_image.h"
#include "security/ui/band_report.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

class QWidget;

// A column of the deal bands: its heading lines, place and alignment.
struct TReportColumn {
    const char* Head1;
    const char* Head2;
    double X, Width;
    bool Right = false;
};

class TDealSignForm {
public:
    virtual ~TDealSignForm() = default;
    TDealSignForm(const TDealSignForm&) = delete;
    TDealSignForm& operator=(const TDealSignForm&) = delete;

    // The report's modal preview, from which the user prints it.
    void Preview(QWidget* parent = nullptr);
    // The report printed to a PDF file; false when it cannot be written.
    bool PrintToPdf(const QString& path);
    // Runs the report into pages (the preview and the PDF do it themselves).
    void Prepare();

    TSignState SignState() const { return Sign; }
    // The received file's copy in the deal-report folder.
    std::string SavedPath() const { return File ? File->getFullName() : std::string(); }
    TBandReport QuickRep1;

protected:
    TDealSignForm();
    // Copies the image, splits its lines (empty lines skipped, code page 866
    // recoded), saves it under a plain name in the deal-report folder and
    // checks the exchange's signature on the saved copy.
    void TakeFile(const incomingfile& image);
    void ShowConfirmation(bool confirmed, const std::string& name);
    // The columns' headings and the deal band's labels, one per column.
    void Headings(TReportBand& band, const std::vector<TReportColumn>& columns, double y, double size = 7);
    std::vector<TReportLabel*> DealLabels(TReportBand& band, const std::vector<TReportColumn>& columns);
    // The legend and warning lines of the summary band, below the signature.
    void Legend(const std::vector<QString>& lines);
    // The market's Russian full name, empty for a market not known.
    static std::string MarketName(uint32_t marketId);
    static QString Q(const std::string& cp1251);

    std::optional<incomingfile> File;
    TSignState Sign = TSignState::Unverifiable;

    TReportBand& QRBand1;       // page header
    TReportBand& QRBandFooter2; // summary
    TReportBand& QRBand2;       // page footer
    TReportLabel &QRLTitle, &QRLSubTitle, &QRLabel13, &QRLSignResult, &QRLabel11, &QRLDateCaption, &QRLDate,
        &QRLTimeCaption, &QRLTime, &QRLabelConfName, &QRLConfName, &QRLMarketCaption, &QRLMarket;
    std::array<TReportLabel*, kSignatureLines> QRLSig{};

private:
    void ShowSignState();
    void FillSignatureLines();
};

// The exchange's full name and its city, as the reports print them.
QString ExchangeFullName();
QString ExchangeCity();
