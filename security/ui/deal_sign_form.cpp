/*
 * Builds the common frame of the deal reports and ties it to a received file and its signature
 * state. The constructor makes the header, summary and footer bands, and derived forms fill in the
 * labels and add bands of their own through Headings, DealLabels and Legend. TakeFile saves the
 * file, has the saved copy checked and writes the outcome into the header. Prepare, Preview and
 * PrintToPdf then run QuickRep1, which copies the label texts as they stand, so the labels must be
 * filled before that.
 */
#include "security/ui/deal_sign_form.h"

#include "core/model/folders.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "records/market/instr_owner.h"
#include "security/report_sign.h"
#include "security/ui/report_preview.h"
#include "security/ui/russian_texts.h"

namespace {
constexpr uint8_t kMarketWndType = 1;
constexpr double kRow = 11;
constexpr int kNoExchangeCaText = 918;
} // namespace

QString ExchangeFullName() { return QStringLiteral("Фондовая биржа VELT"); }
QString ExchangeCity() { return QStringLiteral("г. Вельтград"); }

QString TDealSignForm::Q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// The references are bound in the order the members are declared, so QuickRep1 must stay declared
// ahead of the bands, and the bands ahead of their labels.
TDealSignForm::TDealSignForm()
    : QRBand1(QuickRep1.NewBand(78)), QRBandFooter2(QuickRep1.NewBand(0)), QRBand2(QuickRep1.NewBand(16)),
      QRLTitle(QRBand1.Label(0, 0, 0, {}, 12, true)), QRLSubTitle(QRBand1.Label(0, 18, 0, {}, 10, true)),
      QRLabel13(QRBand1.Label(0, 36, 80, QStringLiteral("Подпись VELT:"), 8, true)),
      QRLSignResult(QRBand1.Label(80, 36, 150, QStringLiteral("Непроверяема"), 8, true)),
      QRLabel11(QRBand1.Label(0, 50, 200)), QRLDateCaption(QRBand1.Label(0, 0, 40, QStringLiteral("Дата:"))),
      QRLDate(QRBand1.Label(0, 0, 70)), QRLTimeCaption(QRBand1.Label(0, 0, 40, QStringLiteral("Время:"))),
      QRLTime(QRBand1.Label(0, 0, 70)), QRLabelConfName(QRBand1.Label(230, 36, 190)),
      QRLConfName(QRBand1.Label(420, 36, 200, {}, 8, true)),
      QRLMarketCaption(QRBand1.Label(230, 50, 50, QStringLiteral("Рынок:"))),
      QRLMarket(QRBand1.Label(280, 50, 300, {}, 8, true))
{
    // The orientation comes before Width(), which is worked out from it: about 785 points in
    // landscape, 538 in portrait. Labels that depend on the width were made with 0 and get their
    // real place below.
    QuickRep1.SetOrientation(QPageLayout::Landscape);
    const double width = QuickRep1.Width();
    QRLTitle.Width = QRLSubTitle.Width = width;
    QRLTitle.Align = QRLSubTitle.Align = Qt::AlignHCenter;
    QRLSignResult.Color = Qt::red;
    QRLDateCaption.X = QRLTimeCaption.X = width - 110;
    QRLDate.X = QRLTime.X = width - 70;
    QRLDateCaption.Y = QRLDate.Y = 36;
    QRLTimeCaption.Y = QRLTime.Y = 50;
    QRBand1.Rule(0, 72, width);

    for (int i = 0; i < kSignatureLines; ++i)
        QRLSig[size_t(i)] = &QRBandFooter2.Label(0, 4 + i * 9, width, {}, 7);
    QRLSig[0]->Mono = true;
    for (TReportLabel* line : QRLSig)
        line->Mono = true;
    // The band was made with height 0 and is sized here: ten lines give 4 + 10 * 9 + 4 = 98
    // points, with the last line at 85.
    QRBandFooter2.Height = 4 + kSignatureLines * 9 + 4;
    // The lines are filled when the band is about to print, before its labels are copied into the
    // page, so a file taken after construction is the one shown.
    QRBandFooter2.BeforePrint = [this] {
        FillSignatureLines();
        return true;
    };

    TReportLabel& number = QRBand2.Label(0, 2, width, {}, 10);
    number.PageNumber = true;
    number.Align = Qt::AlignHCenter;

    QuickRep1.PageHeader = &QRBand1;
    QuickRep1.Summary = &QRBandFooter2;
    QuickRep1.PageFooter = &QRBand2;

    // FormShow: the fixed texts.
    QRLTitle.Text = ExchangeFullName();
    QRLabel11.Text = ExchangeCity();
}

void TDealSignForm::Legend(const std::vector<QString>& lines)
{
    // Lines go below what the band already holds, and the band grows with them. From a height of
    // 98, two lines land at 100 and 110 and the height becomes 122. A further call adds below
    // these and replaces nothing.
    double y = QRBandFooter2.Height + 2;
    for (const QString& line : lines) {
        QRBandFooter2.Label(0, y, QuickRep1.Width(), line, 7, line.startsWith(QStringLiteral("*")));
        y += 10;
    }
    QRBandFooter2.Height = y + 2;
}

void TDealSignForm::TakeFile(const incomingfile& image)
{
    File.emplace(image);
    File->splitLines(true);
    File->setFolder(Folders().DealSignFolder);
    File->setFileName(ReportFileName(image.getFileName()));
    File->save();
    // The check is given a path, so the file has to be saved under its final folder and name
    // first.
    Sign = CheckReportSign(File->getFullName());
    ShowSignState();
}

void TDealSignForm::ShowSignState()
{
    // The header's first text matches the initial state of Sign, so a form without a file already
    // shows the right words.
    switch (Sign) {
    case TSignState::Verified:
        QRLSignResult.Text = QStringLiteral("Верна");
        QRLSignResult.Color = Qt::blue;
        break;
    case TSignState::Failed:
        QRLSignResult.Text = QStringLiteral("Не верна");
        QRLSignResult.Color = Qt::red;
        break;
    case TSignState::Unverifiable:
        QRLSignResult.Text = QStringLiteral("Непроверяема");
        QRLSignResult.Color = Qt::red;
        break;
    case TSignState::NoExchangeCa: {
        // The report prints in Russian whatever the interface language.
        TRussianTexts russian;
        QRLSignResult.Text = Q(Str(kNoExchangeCaText));
        QRLSignResult.Color = Qt::red;
        break;
    }
    }
}

void TDealSignForm::ShowConfirmation(bool confirmed, const std::string& name)
{
    // Empty texts are skipped in painting, so an unconfirmed deal leaves this part of the header
    // blank.
    QRLabelConfName.Text = confirmed ? QStringLiteral("Участник системы подтверждения:") : QString();
    QRLConfName.Text = confirmed ? Q(name) : QString();
}

void TDealSignForm::FillSignatureLines()
{
    const std::vector<std::string> lines = File ? SignatureLines(*File) : std::vector<std::string>();
    // Slots beyond the lines found are blanked, which also clears those of an earlier file; lines
    // beyond the slots are dropped.
    for (size_t i = 0; i < QRLSig.size(); ++i)
        QRLSig[i]->Text = i < lines.size() ? Q(lines[i]) : QString();
}

void TDealSignForm::Headings(TReportBand& band, const std::vector<TReportColumn>& columns, double y, double size)
{
    // The two heading lines stand 9 points apart with the rule 20 below the first. The band's
    // height is not changed, so the caller must make it high enough for y + 20.
    for (const TReportColumn& c : columns) {
        band.Label(c.X, y, c.Width, QString::fromUtf8(c.Head1), size, true).Align =
            c.Right ? Qt::AlignRight : Qt::AlignLeft;
        band.Label(c.X, y + 9, c.Width, QString::fromUtf8(c.Head2), size, true).Align =
            c.Right ? Qt::AlignRight : Qt::AlignLeft;
    }
    band.Rule(0, y + 20, QuickRep1.Width());
}

std::vector<TReportLabel*> TDealSignForm::DealLabels(TReportBand& band, const std::vector<TReportColumn>& columns)
{
    std::vector<TReportLabel*> labels;
    for (const TReportColumn& c : columns) {
        // The pointers follow the order of the columns and stay valid because the band keeps its
        // labels in a deque. A form writes a record's values through them before the band prints.
        labels.push_back(&band.Label(c.X, 1, c.Width, {}, 7));
        labels.back()->Align = c.Right ? Qt::AlignRight : Qt::AlignLeft;
    }
    // This replaces the height given to NewBand. On a page holding nothing but such rows between
    // the 78-point header and the 16-point footer, rows may reach 538.3 - 16 = 522.3, so 40 fit:
    // the 40th ends at 518, and a 41st would end at 529.
    band.Height = kRow;
    return labels;
}

std::string TDealSignForm::MarketName(uint32_t marketId)
{
    // An item that is not found or is of another type gives null here, and so an empty name.
    auto* market = dynamic_cast<TInstrOwner*>(FindItem(kMarketWndType, marketId));
    return market ? market->FullNameRus() : std::string();
}

void TDealSignForm::Prepare()
{
    TRussianTexts russian;
    QuickRep1.Prepare();
}

void TDealSignForm::Preview(QWidget* parent)
{
    // Held until the preview is closed, so texts looked up while it is open are Russian too.
    TRussianTexts russian;
    QuickRep1.Prepare();
    ShowReportPreview(QuickRep1, parent);
}

bool TDealSignForm::PrintToPdf(const QString& path)
{
    TRussianTexts russian;
    QuickRep1.Prepare();
    return QuickRep1.PrintToPdf(path);
}
