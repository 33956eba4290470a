/*
 * Lays out four exchange reports and fills them from deal cursors: two sector summaries and two
 * certificates for one firm. The constructors build the bands and labels once and hang callbacks
 * on them; Init checks its arguments, sets the headings and installs a QuickRep1.BeforePrint that
 * rewinds the cursors. During a run a NeedData callback moves a cursor and fills labels, answering
 * false at the end, while band BeforePrint callbacks write the totals the rows gathered. Init has
 * to come before Prepare, Preview or PrintToPdf, and the objects given to it must outlive the
 * runs, as plain pointers are kept.
 */
#include "security/ui/summary_reports.h"

#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/accounts/trd_acc.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"
#include "security/ui/deal_sign_form.h"
#include "security/ui/report_preview.h"
#include "security/ui/russian_texts.h"

namespace {
// Empty for a quantity of 0: the cells of a side without deals stay empty.
std::string QtyText(int32_t quantity) { return quantity ? IntToSpacedStr(quantity) : std::string(); }
// The quantity decides, not the sum: 5 pieces for 0 money still print an amount, while 0 pieces
// give an empty cell.
std::string MoneyText(int32_t quantity, double money) { return quantity ? FloatToSpacedStr(money, 2) : std::string(); }

std::string InstrCode(TInstrument& instrument) { return instrument.ExtCode; }

QString OperationsOn(TInstrument& instrument)
{
    return QStringLiteral("Операции по ") + codepage::FromCp1251(InstrCode(instrument));
}
} // namespace

// Called for each instrument before its rows. Assigning a fresh object clears the sums and rewinds
// the deal cursor together, so nothing carries over from the instrument before.
void TInstrDealTally::Start(uint8_t kind, TFirm* firm)
{
    *this = TInstrDealTally();
    Deals.Kind = kind;
    Deals.Firm = firm;
}

// Fetches one deal into the first seven labels of row and adds it to the sums; further labels are
// left to the caller. Purchase quantity comes before sale quantity, but the money columns run the
// other way, sale in 4 and purchase in 5. A sale of 10 for 1500 fills columns 3 and 4, empties 2
// and 5, and raises SellQty by 10 and SellMoney by 1500.
bool TInstrDealTally::Next(TInstrument& instrument, const std::vector<TReportLabel*>& row)
{
    if (!NextFirmDeal(instrument, Deals))
        return false;
    const bool sell = Deals.Direction == 1;
    const QString quantity = codepage::FromCp1251(IntToSpacedStr(Deals.Quantity));
    const QString volume = codepage::FromCp1251(FloatToSpacedStr(Deals.Volume, 2));
    row[0]->Text = QString::number(Deals.Serial);
    row[1]->Text = codepage::FromCp1251(Deals.TrdAccName);
    row[2]->Text = sell ? QString() : quantity;
    row[3]->Text = sell ? quantity : QString();
    row[4]->Text = sell ? volume : QString();
    row[5]->Text = sell ? QString() : volume;
    row[6]->Text = codepage::FromCp1251(instrument.PriceText(Deals.Price));
    ++Count;
    (sell ? SellQty : BuyQty) += Deals.Quantity;
    (sell ? SellMoney : BuyMoney) += Deals.Volume;
    return true;
}

// Column 0 keeps its caption and the columns after 5 are not touched. The order matches the rows,
// with sale money ahead of purchase money.
void TInstrDealTally::ShowTotals(const std::vector<TReportLabel*>& totals) const
{
    totals[1]->Text = QString::number(Count);
    totals[2]->Text = codepage::FromCp1251(IntToSpacedStr(BuyQty));
    totals[3]->Text = codepage::FromCp1251(IntToSpacedStr(SellQty));
    totals[4]->Text = codepage::FromCp1251(FloatToSpacedStr(SellMoney, 2));
    totals[5]->Text = codepage::FromCp1251(FloatToSpacedStr(BuyMoney, 2));
}

// Takes the characters at positions 4 to 6, counted from 0, of a 13-character code: 567 out of
// 1234567890123. A code of another length gives an empty string.
std::string RegNumber(const std::string& code) { return code.size() == 13 ? code.substr(4, 3) : std::string(); }
// Less strict than RegNumber: 12345 gives 5, since substr stops at the end, and a code of four
// characters or fewer is returned whole.
std::string CertNumber(const std::string& code) { return code.size() > 4 ? code.substr(4, 3) : code; }

QString TSummaryForm::Q(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }

// A certificate gets a taller footer, 64 against 30, for two signature lines with their captions
// below. The subtitle and date labels are made with width 0 and stretched to the page width in the
// body, which centring needs.
TSummaryForm::TSummaryForm(bool certificate)
    : QRBandHeader1(QuickRep1.NewBand(70)), QRBandFooter1(QuickRep1.NewBand(certificate ? 64 : 30)),
      QRLSubTitle(QRBandHeader1.Label(0, 30, 0, {}, 10, true)), QRLDate(QRBandHeader1.Label(0, 48, 0, {}, 8))
{
    const double width = QuickRep1.Width();
    TReportLabel& title = QRBandHeader1.Label(0, 0, width, ExchangeFullName(), 12, true);
    title.Align = Qt::AlignHCenter;
    QRBandHeader1.Label(0, 16, width, ExchangeCity(), 8).Align = Qt::AlignHCenter;
    QRLSubTitle.Width = QRLDate.Width = width;
    QRLSubTitle.Align = QRLDate.Align = Qt::AlignHCenter;
    QuickRep1.PageHeader = &QRBandHeader1;
    QuickRep1.PageFooter = &QRBandFooter1;
    if (certificate) {
        QRBandFooter1.Label(0, 4, 60, QStringLiteral("М.П."));
        QRBandFooter1.Label(150, 4, 250, QStringLiteral("............................................"));
        QRBandFooter1.Label(150, 16, 250, QStringLiteral("трейдер участника торгов"));
        QRBandFooter1.Label(150, 32, 250, QStringLiteral("............................................"));
        QRBandFooter1.Label(150, 44, 250, QStringLiteral("маклер биржи"));
    } else {
        QRBandFooter1.Label(0, 4, 300, QStringLiteral("Подпись............................................"));
        QRBandFooter1.Label(0, 16, 60, QStringLiteral("М.П."));
    }
}

void TSummaryForm::SetSubtitle(const QString& subtitle)
{
    QRLSubTitle.Text = subtitle;
    QRLDate.Text = Q(TodayStr());
    FPrepared = true;
}

// Makes one label per cell and returns them in the same order, so an index into the result is the
// column number. The callbacks rely on that when they write Row[3] or Totals[4].
std::vector<TReportLabel*> TSummaryForm::Cells(TReportBand& band, const std::vector<TCell>& cells, double y,
                                               double size, bool bold)
{
    std::vector<TReportLabel*> labels;
    for (const TCell& c : cells) {
        labels.push_back(&band.Label(c.X, y, c.Width, QString::fromUtf8(c.Text), size, bold));
        labels.back()->Align = c.Right ? Qt::AlignRight : Qt::AlignLeft;
    }
    return labels;
}

void TSummaryForm::Prepare()
{
    // Has to be in force while the pages are made, because the callbacks format their texts then.
    TRussianTexts russian;
    QuickRep1.Prepare();
}

void TSummaryForm::Preview(QWidget* parent)
{
    TRussianTexts russian;
    QuickRep1.Prepare();
    ShowReportPreview(QuickRep1, parent);
}

bool TSummaryForm::PrintToPdf(const QString& path)
{
    TRussianTexts russian;
    QuickRep1.Prepare();
    return QuickRep1.PrintToPdf(path);
}

// ---- the money summary sheet ------------------------------------------------------------

TSvodMForm::TSvodMForm()
    : TSummaryForm(false), QRBandHeader2(QuickRep1.NewBand(40)), QRBandDetail2(QuickRep1.NewBand(11)),
      QRBandFooter2(QuickRep1.NewBand(18)), QRLInstr(QRBandHeader2.Label(0, 4, QuickRep1.Width(), {}, 9, true))
{
    // Columns are given as left edge and width with a gap of 2: 42 + 150 = 192, and the next one
    // starts at 194. The last ends at 535.
    const std::vector<TCell> heads = {{0, 40, "Рег. №"},           {42, 150, "Участник торгов"},
                                      {194, 70, "Покупка", true},   {266, 70, "Продажа", true},
                                      {338, 95, "Продажа, тг", true}, {435, 100, "Покупка, тг", true}};
    Cells(QRBandHeader2, heads, 22, 7, true);
    QRBandHeader2.Rule(0, 36, QuickRep1.Width());
    std::vector<TCell> cells = heads;
    for (TCell& c : cells)
        c.Text = "";
    Row = Cells(QRBandDetail2, cells, 1);
    // Set after Row is made, so the caption lands in the totals alone.
    cells[0].Text = "Итого:";
    Totals = Cells(QRBandFooter2, cells, 4, 7, true);
    QRBandFooter2.Rule(0, 2, QuickRep1.Width());

    // The heading band leads: for each instrument it supplies, the rows and then the totals band
    // follow as its children.
    QuickRep1.Details = {&QRBandHeader2};
    QRBandHeader2.Child(QRBandDetail2);
    QRBandHeader2.Child(QRBandFooter2);
    QRBandHeader2.NeedData = [this] { return QRDetailLink1NeedData(); };
    QRBandDetail2.NeedData = [this] { return QRDetailLink2NeedData(); };
    QRBandFooter2.BeforePrint = [this] {
        Totals[1]->Text = QString::number(Count);
        Totals[2]->Text = Q(IntToSpacedStr(BuyQty));
        Totals[3]->Text = Q(IntToSpacedStr(SellQty));
        Totals[4]->Text = Q(FloatToSpacedStr(SellMoney, 2));
        Totals[5]->Text = Q(FloatToSpacedStr(BuyMoney, 2));
        return true;
    };
}

void TSvodMForm::Init(TItem* sector, uint8_t kind)
{
    if (!sector)
        throw Exception("NULL ASector in TSvodMForm::Init()");
    Kind = kind;
    SetSubtitle(QStringLiteral("Сводная ведомость по денежным средствам (по ") +
                (kind == 1 ? QStringLiteral("прямым") : QStringLiteral("торговым")) + QStringLiteral(" сделкам)"));
    Instr = TSectorInstrCursor();
    Instr.Sector = sector;
    // Rewinds the cursor for a new run; without it a second one, say a PDF after a preview, would
    // go on from the end of the list and find no instruments.
    QuickRep1.BeforePrint = [this, sector] {
        Instr = TSectorInstrCursor();
        Instr.Sector = sector;
    };
}

// Moves to the next instrument that has deals of this kind and zeroes the sums for it. The rows
// that follow dereference Instr.Instr without a check, which holds because a null instrument is
// skipped here.
bool TSvodMForm::QRDetailLink1NeedData()
{
    while (NextSectorInstr(Instr)) {
        if (!Instr.Instr || !HasDeal(*Instr.Instr, nullptr, Kind))
            continue;
        Count = 0;
        SellQty = BuyQty = 0;
        SellMoney = BuyMoney = 0;
        FirmSums = TFirmSumCursor();
        FirmSums.Kind = Kind;
        QRLDate.Text = Q(TodayStr());
        QRLInstr.Text = QStringLiteral("Операции по (") + Q(InstrCode(*Instr.Instr)) + QStringLiteral(") ") +
                        Q(Instr.Instr->FullName());
        return true;
    }
    return false;
}

// Prints one firm per row. Qty0 and Vol0 are the purchases, Qty1 and Vol1 the sales: with 5 bought
// for 500 and none sold, columns 2 and 5 are filled and 3 and 4 stay empty. A null firm leaves the
// first two cells empty, but its amounts still enter the totals.
bool TSvodMForm::QRDetailLink2NeedData()
{
    if (!NextDealFirm(*Instr.Instr, FirmSums))
        return false;
    auto* firm = dynamic_cast<TFirm*>(FirmSums.Firm);
    Row[0]->Text = firm ? Q(RegNumber(firm->LongCode)) : QString();
    Row[1]->Text = FirmSums.Firm ? Q(FirmSums.Firm->Name()) : QString();
    Row[2]->Text = Q(QtyText(FirmSums.Qty0));
    Row[3]->Text = Q(QtyText(FirmSums.Qty1));
    Row[4]->Text = Q(MoneyText(FirmSums.Qty1, FirmSums.Vol1));
    Row[5]->Text = Q(MoneyText(FirmSums.Qty0, FirmSums.Vol0));
    ++Count;
    BuyQty += FirmSums.Qty0;
    SellQty += FirmSums.Qty1;
    BuyMoney += FirmSums.Vol0;
    SellMoney += FirmSums.Vol1;
    return true;
}

// ---- the summary sheet of concluded deals ----------------------------------------------------

TSvodDForm::TSvodDForm()
    : TSummaryForm(false), QRBandDetail1(QuickRep1.NewBand(11)), QRBandSummary(QuickRep1.NewBand(18))
{
    // The column heads sit in the page header here, so they belong to the page and not to an
    // instrument; the extra height makes room for them down to the rule at 99.
    QRBandHeader1.Height = 100;
    // The serial number takes seven digits and more; the instrument's
    // short name is the narrower column.
    const std::vector<TCell> heads = {{0, 40, "№"},           {42, 46, "НИН"},          {90, 66, "Наименование"},
                                      {158, 50, "Счет депо"}, {210, 60, "Фирма"},       {272, 50, "Счет депо"},
                                      {324, 60, "Фирма"},     {386, 50, "Цена", true},  {438, 45, "Количество", true},
                                      {485, 53, "Объем", true}};
    Cells(QRBandHeader1, heads, 82, 6.5, true);
    QRBandHeader1.Label(158, 72, 110, QStringLiteral("Продавец"), 6.5, true);
    QRBandHeader1.Label(272, 72, 110, QStringLiteral("Покупатель"), 6.5, true);
    QRBandHeader1.Label(386, 90, 50, QStringLiteral("сделки"), 6.5, true).Align = Qt::AlignRight;
    QRBandHeader1.Label(485, 90, 53, QStringLiteral("сделки"), 6.5, true).Align = Qt::AlignRight;
    QRBandHeader1.Rule(0, 99, QuickRep1.Width());
    std::vector<TCell> cells = heads;
    for (TCell& c : cells)
        c.Text = "";
    Row = Cells(QRBandDetail1, cells, 1, 6.5);
    cells[0].Text = "Итого:";
    Totals = Cells(QRBandSummary, cells, 4, 7, true);
    QRBandSummary.Rule(0, 2, QuickRep1.Width());

    QuickRep1.Details = {&QRBandDetail1};
    QuickRep1.Summary = &QRBandSummary;
    // Info is both the query, with its sector and kind, and the cursor that NextDealInfo moves on.
    // The sums grow only when a deal was found.
    QRBandDetail1.NeedData = [this] {
        if (!NextDealInfo(Info))
            return false;
        Row[0]->Text = QString::number(Info.Serial);
        Row[1]->Text = Q(Info.ExtCode);
        Row[2]->Text = Q(Info.InstrName);
        Row[3]->Text = Q(Info.SellAccount);
        Row[4]->Text = Q(Info.SellFirm);
        Row[5]->Text = Q(Info.BuyAccount);
        Row[6]->Text = Q(Info.BuyFirm);
        Row[7]->Text = Q(FloatToSpacedStr(Info.Price, 4));
        Row[8]->Text = Q(IntToSpacedStr(int(Info.Quantity)));
        Row[9]->Text = Q(FloatToSpacedStr(Info.Volume, 2));
        ++Count;
        TotalQty += Info.Quantity;
        TotalVol += Info.Volume;
        return true;
    };
    QRBandSummary.BeforePrint = [this] {
        Totals[1]->Text = QString::number(Count);
        Totals[8]->Text = Q(IntToSpacedStr(int(TotalQty)));
        Totals[9]->Text = Q(FloatToSpacedStr(TotalVol, 2));
        return true;
    };
}

void TSvodDForm::Init(TItem* sector, uint8_t kind)
{
    if (!sector)
        throw Exception("NULL ASector in TSvodDForm::Init()");
    SetSubtitle(QStringLiteral("Сводная ведомость по заключенным ") +
                (kind == 1 ? QStringLiteral("прямым") : QStringLiteral("торговым")) + QStringLiteral(" сделкам"));
    // The totals are cleared along with the cursor: if they were not, 3 deals would show a count
    // of 6 on the second run.
    QuickRep1.BeforePrint = [this, sector, kind] {
        Info = TDealInfo();
        Info.Sector = sector;
        Info.Kind = kind;
        Count = 0;
        TotalQty = 0;
        TotalVol = 0;
    };
}

// ---- the certificates ------------------------------------------------------------------

namespace {
// The page header's firm lines of both certificates.
std::pair<TReportLabel*, TReportLabel*> FirmLines(TReportBand& header)
{
    header.Height = 96;
    header.Label(0, 66, 90, QStringLiteral("Участник торгов:"));
    header.Label(0, 80, 90, QStringLiteral("Код:"));
    // The braces evaluate left to right, so the name label is made first and the code label last.
    // Both certificate constructors count on that when they take the code label from
    // Labels.back().
    return {&header.Label(90, 66, 400, {}, 8, true), &header.Label(90, 80, 200, {}, 8, true)};
}

std::string OrganNameOf(TFirm& firm)
{
    const std::string name = firm.OrganName();
    return name.empty() ? "???" : name;
}
} // namespace

// FirmLines must have run before QRLFirmCode is bound, with no other label added to the page
// header in between, or Labels.back() would be the wrong one. Members are initialised in the order
// of their declaration, so the order in the class decides, not the one written here.
TSvidTForm::TSvidTForm()
    : TSummaryForm(true), QRBandHeader1i(QuickRep1.NewBand(52)), QRBandDetail1(QuickRep1.NewBand(11)),
      QRBandFooter1i(QuickRep1.NewBand(18)), QRBandHeader2(QuickRep1.NewBand(70)), QRBandHeader3(QuickRep1.NewBand(40)),
      QRBandDetail3(QuickRep1.NewBand(11)), QRBandFooter3(QuickRep1.NewBand(18)),
      QRLFirmName(*FirmLines(QRBandHeader1).first), QRLFirmCode(QRBandHeader1.Labels.back()),
      QRLInstr(QRBandHeader1i.Label(0, 4, 200, {}, 9, true)), QRLFullName(QRBandHeader1i.Label(200, 4, 330, {}, 9)),
      QRLMoneyBought(QRBandHeader2.Label(300, 30, 120, {}, 8, true)),
      QRLMoneySold(QRBandHeader2.Label(300, 44, 120, {}, 8, true)), QRLDepo(QRBandHeader3.Label(0, 4, 300, {}, 9, true))
{
    const std::vector<TCell> heads = {{0, 40, "№ сд."},          {42, 100, "Счет депо"},      {144, 60, "Покупка", true},
                                      {206, 60, "Продажа", true}, {268, 90, "Продажа, тг", true}, {360, 90, "Покупка, тг", true},
                                      {452, 84, "Цена", true}};
    Cells(QRBandHeader1i, heads, 24, 7, true);
    QRBandHeader1i.Rule(0, 48, QuickRep1.Width());
    std::vector<TCell> cells = heads;
    for (TCell& c : cells)
        c.Text = "";
    Row = Cells(QRBandDetail1, cells, 1);
    cells[0].Text = "Итого:";
    Totals = Cells(QRBandFooter1i, cells, 4, 7, true);
    QRBandFooter1i.Rule(0, 2, QuickRep1.Width());

    QRBandHeader2.Label(0, 4, 300, QStringLiteral("Итого по денежным средствам"), 9, true);
    QRBandHeader2.Label(0, 16, 200, QStringLiteral("Сумма по сделкам"), 8, true);
    QRBandHeader2.Label(0, 30, 280, QStringLiteral("Итого по купленным инструментам"));
    QRBandHeader2.Label(0, 44, 280, QStringLiteral("Итого по проданным инструментам"));
    QRBandHeader2.Label(0, 58, 300, QStringLiteral("Итого по счетам депо"), 9, true);
    QRLMoneyBought.Align = QRLMoneySold.Align = Qt::AlignRight;

    const std::vector<TCell> heads3 = {{0, 200, "Наименование инструмента"}, {202, 90, "НИН"},
                                       {294, 110, "Куплено", true},           {406, 110, "Продано", true}};
    Cells(QRBandHeader3, heads3, 22, 7, true);
    QRBandHeader3.Rule(0, 36, QuickRep1.Width());
    std::vector<TCell> cells3 = heads3;
    for (TCell& c : cells3)
        c.Text = "";
    Row3 = Cells(QRBandDetail3, cells3, 1);
    cells3[0].Text = "Итого:";
    Totals3 = Cells(QRBandFooter3, cells3, 4, 7, true);
    QRBandFooter3.Rule(0, 2, QuickRep1.Width());

    // The order matters: the money band prints sums that the footers of the instrument sections
    // add up, so it has to come after them. The account sections follow with their own cursor.
    QuickRep1.Details = {&QRBandHeader1i, &QRBandHeader2, &QRBandHeader3};
    QRBandHeader1i.Child(QRBandDetail1);
    QRBandHeader1i.Child(QRBandFooter1i);
    QRBandHeader3.Child(QRBandDetail3);
    QRBandHeader3.Child(QRBandFooter3);

    QRBandHeader1i.NeedData = [this] {
        if (!NextInstrument(Instr, Firm))
            return false;
        Tally.Start(0, Firm);
        QRLInstr.Text = OperationsOn(*Instr.Instr);
        QRLFullName.Text = Q(Instr.Instr->FullName());
        return true;
    };
    QRBandDetail1.NeedData = [this] { return Tally.Next(*Instr.Instr, Row); };
    // Adds the finished instrument to the sums of the whole certificate: purchases of 100 and 250
    // in two instruments make 350 in the money band.
    QRBandFooter1i.BeforePrint = [this] {
        Tally.ShowTotals(Totals);
        MoneyBought += Tally.BuyMoney;
        MoneySold += Tally.SellMoney;
        return true;
    };
    QRBandHeader2.BeforePrint = [this] {
        QRLMoneyBought.Text = Q(FloatToSpacedStr(MoneyBought, 2));
        QRLMoneySold.Text = Q(FloatToSpacedStr(MoneySold, 2));
        return true;
    };
    // Walks the firm's accounts in the sector and opens a section for one that has deals. AccIndex
    // and Account keep the place between calls. The instrument cursor is rewound for the account,
    // so the sector's instruments are searched again for each one.
    QRBandHeader3.NeedData = [this] {
        auto* sector = dynamic_cast<TSector*>(Sector);
        while (sector && Firm && sector->NextFirmAcc(AccIndex, Account, *Firm)) {
            auto* account = dynamic_cast<TTrdAcc*>(Account);
            if (!account || !account->HasDeal())
                continue;
            Count = 0;
            SellQty = BuyQty = 0;
            AccInstr = TSectorInstrCursor();
            AccInstr.Sector = Sector;
            FirmSums.TrdAcc = Account;
            QRLDepo.Text = QStringLiteral("Операции по ") + Q(Account->Name());
            return true;
        }
        return false;
    };
    // Here the account takes the firm's place as the filter, so a row sums one instrument's deals
    // on that account.
    QRBandDetail3.NeedData = [this] {
        if (!NextInstrument(AccInstr, Account))
            return false;
        if (!SumFirmDeals(*AccInstr.Instr, FirmSums))
            return false;
        Row3[0]->Text = Q(AccInstr.Instr->FullName());
        Row3[1]->Text = Q(InstrCode(*AccInstr.Instr));
        Row3[2]->Text = Q(IntToSpacedStr(FirmSums.Qty0));
        Row3[3]->Text = Q(IntToSpacedStr(FirmSums.Qty1));
        ++Count;
        BuyQty += FirmSums.Qty0;
        SellQty += FirmSums.Qty1;
        return true;
    };
    QRBandFooter3.BeforePrint = [this] {
        Totals3[2]->Text = Q(IntToSpacedStr(BuyQty));
        Totals3[3]->Text = Q(IntToSpacedStr(SellQty));
        return true;
    };
}

// Stops at the next instrument where item, a firm or an account, has deals of kind 0. A true
// answer means cursor.Instr is not null, and the callbacks dereference it on that ground.
bool TSvidTForm::NextInstrument(TSectorInstrCursor& cursor, TItem* item)
{
    while (NextSectorInstr(cursor))
        if (cursor.Instr && HasDeal(*cursor.Instr, item, 0))
            return true;
    return false;
}

void TSvidTForm::Init(TFirm* firm, TItem* sector)
{
    if (!firm)
        throw Exception("NULL AFirm in TSvidTForm::Init()");
    if (!sector)
        throw Exception("NULL ASector in TSvidTForm::Init()");
    Firm = firm;
    Sector = sector;
    SetSubtitle(QStringLiteral("Биржевое свидетельство № ") + Q(CertNumber(firm->LongCode)));
    QRLFirmName.Text = Q(OrganNameOf(*firm));
    QRLFirmCode.Text = Q(firm->LongCode);
    // What lasts across sections is reset at the start of a run: the account walk begins again
    // from -1, and the money sums, which would otherwise double on a second run, go back to 0.
    QuickRep1.BeforePrint = [this] {
        Instr = TSectorInstrCursor();
        Instr.Sector = Sector;
        AccIndex = -1;
        Account = nullptr;
        FirmSums = TFirmSumCursor();
        FirmSums.Firm = Firm;
        FirmSums.TradeOnly = true;
        MoneyBought = MoneySold = 0;
    };
}

TSvidDForm::TSvidDForm()
    : TSummaryForm(true), QRBandHeader2(QuickRep1.NewBand(52)), QRBandDetail2(QuickRep1.NewBand(11)),
      QRBandFooter2(QuickRep1.NewBand(18)), QRLFirmName(*FirmLines(QRBandHeader1).first),
      QRLFirmCode(QRBandHeader1.Labels.back()), QRLInstr(QRBandHeader2.Label(0, 4, 200, {}, 9, true)),
      QRLFullName(QRBandHeader2.Label(200, 4, 330, {}, 9))
{
    // The quantity captions are the widest: they get the room.
    const std::vector<TCell> heads = {
        {0, 32, "№ сд."},          {34, 50, "Счет депо"},        {86, 56, "Покупка, шт", true},
        {144, 56, "Продажа, шт", true}, {202, 56, "Продажа, тг", true}, {260, 56, "Покупка, тг", true},
        {318, 46, "Цена", true},   {370, 58, "Контрагент"},      {430, 46, "Дата расч."},
        {478, 60, "Расчеты"}};
    Cells(QRBandHeader2, heads, 24, 6.5, true);
    QRBandHeader2.Rule(0, 48, QuickRep1.Width());
    std::vector<TCell> cells = heads;
    for (TCell& c : cells)
        c.Text = "";
    // The first seven labels are the ones TInstrDealTally::Next fills, so a column may be added
    // after them but not among them.
    Row = Cells(QRBandDetail2, cells, 1, 6.5);
    cells[0].Text = "Итого:";
    Totals = Cells(QRBandFooter2, cells, 4, 6.5, true);
    QRBandFooter2.Rule(0, 2, QuickRep1.Width());

    QuickRep1.Details = {&QRBandHeader2};
    QRBandHeader2.Child(QRBandDetail2);
    QRBandHeader2.Child(QRBandFooter2);
    QRBandHeader2.NeedData = [this] {
        while (NextSectorInstr(Instr)) {
            // The kind asked for here and the one given to Tally.Start have to agree, or a heading
            // could appear without rows.
            if (!Instr.Instr || !HasDeal(*Instr.Instr, Firm, 1))
                continue;
            Tally.Start(1, Firm);
            QRLInstr.Text = OperationsOn(*Instr.Instr);
            QRLFullName.Text = Q(Instr.Instr->FullName());
            return true;
        }
        return false;
    };
    QRBandDetail2.NeedData = [this] {
        if (!Tally.Next(*Instr.Instr, Row))
            return false;
        // Read after Next has succeeded, because Tally.Deals then holds the deal just written to
        // the first seven columns.
        Row[7]->Text = Q(Tally.Deals.Counterparty);
        Row[8]->Text = Q(Tally.Deals.PayDate);
        Row[9]->Text = Q(Tally.Deals.DirText);
        return true;
    };
    QRBandFooter2.BeforePrint = [this] {
        Tally.ShowTotals(Totals);
        return true;
    };
}

void TSvidDForm::Init(TFirm* firm, TItem* sector)
{
    if (!firm)
        throw Exception("NULL AFirm in TSvidDForm::Init()");
    if (!sector)
        throw Exception("NULL ASector in TSvidDForm::Init()");
    Firm = firm;
    SetSubtitle(QStringLiteral("Биржевое свидетельство прямым сделкам № ") + Q(CertNumber(firm->LongCode)));
    QRLFirmName.Text = Q(OrganNameOf(*firm));
    QRLFirmCode.Text = Q(firm->LongCode);
    // The tally needs no reset here, since the instrument heading restarts it. The sector pointer
    // is captured by value, while Firm is read from the member when the callbacks run.
    QuickRep1.BeforePrint = [this, sector] {
        Instr = TSectorInstrCursor();
        Instr.Sector = sector;
    };
}
