/*
 * Turns a received repo deal report into a printable form grouped by participant and instrument.
 * LoadReport reads, sorts and saves the rows and names the deals that cannot be matched. The final
 * figures are not settled at load: TakeRow replaces most of the file's figures with those of the
 * requested deal and its obligation when the row's turn comes to print. PrintDeal then formats
 * what TakeRow left in Buffer, Sale and BufferKontragent, so these three must belong to the same
 * row.
 */
#include "security/ui/form_repo_deal_sign.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/values/convert_error.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/str_to_int.h"
#include "records/deals/deal.h"
#include "records/firm/firm.h"
#include "records/repo/repo_info.h"
#include "security/ui/form_avt_repo_deal_sign.h"
#include "security/ui/requested_repo_deal.h"

namespace {
enum : size_t {
    kRepoParticipant = 2, kRepoMarket = 3, kRepoNumber = 4, kRepoInstrument = 5, kRepoAccount = 6, kRepoOperation = 7, kRepoType = 8,
    kRepoOpenPrice = 9, kRepoClosePrice = 10, kRepoQuantity = 11, kRepoOpenVolume = 12, kRepoCloseVolume = 13, kRepoYield = 14,
    kRepoRisk = 15, kRepoPaidSeller = 16, kRepoPaidBuyer = 17, kRepoPercentSeller = 18, kRepoPercentBuyer = 19
};

const std::vector<TReportColumn>& RepoColumns()
{
    static const std::vector<TReportColumn> columns = [] {
        std::vector<TReportColumn> c = {
            // Room for a seven-digit deal number.
            {"Nn", "", 0, 38},
            {"Финансовый", "инструмент", 0, 44},
            {"Счет", "", 0, 40},
            {"Опер.", "", 0, 20},
            {"Контрагент", "", 0, 40},
            {"Тип,", "Статус (*)", 0, 44},
            {"Цена", "открытия", 0, 46, true},
            {"Цена", "закрытия", 0, 46, true},
            {"Количество", "", 0, 44, true},
            {"Объем", "открытия", 0, 56, true},
            {"Объем", "закрытия", 0, 56, true},
            {"Доходность", "", 0, 52, true},
            {"Доп. ур.", "риска %", 0, 40, true},
            {"Оплач. КП ", "покупателя", 0, 50, true},
            {"Оплач. КП ", "продавца", 0, 50, true},
            {"% по КП", "покупателя", 0, 50, true},
            {"% по КП", "продавца", 0, 50, true},
        };
        // Each column starts one unit after the end of the one before: the first at 0, the second
        // at 38 + 1 = 39, the third at 39 + 44 + 1 = 84. The last ends at 782, so a column made
        // wider moves everything to its right.
        double x = 0;
        for (TReportColumn& column : c) {
            column.X = x;
            x += column.Width + 1;
        }
        return c;
    }();
    return columns;
}
// Indexes into Deal, in the order of RepoColumns(). Buyer stands before seller here, while the
// report's lines have the seller first, so the two enums must not be used for one another.
enum {
    cRepoSerial, cRepoInstr, cRepoDepo, cRepoOper, cRepoKontra, cRepoStatus, cRepoPriceOpen, cRepoPriceClose, cRepoQuantity, cRepoVolOpen, cRepoVolClose,
    cRepoProfit, cRepoRisk, cRepoPaidB, cRepoPaidS, cRepoPrcB, cRepoPrcS
};

// Matches the opening or the closing number, as one record covers both deals. Null leaves the risk
// and payment lines as the file gave them.
TRepoInfo* RepoObligationOf(int32_t number)
{
    for (TRepoInfo* info : TRepoInfo::List())
        if (info->OpenDeal == number || info->CloseDeal == number)
            return info;
    return nullptr;
}

// The line's figure again with the decimals, or the line marked as no number.
std::string Figure(const std::string& line, int decimals)
{
    // Takes both the file's lines and the spaced texts of GetCalcValues. A figure that does not
    // parse is shown marked instead of raising, which would stop the report half printed.
    try {
        return FloatToSpacedStr(StrToFloatAny(RemoveChar(line, ' ')), decimals);
    } catch (const EConvertError&) {
        return W1251("ошибка: ") + line;
    }
}
} // namespace

TFormRepoDealSign::TFormRepoDealSign()
    : QRSubDetail3(QuickRep1.NewBand(44)), QRSubDetail2(QuickRep1.NewBand(5)), QRSubDetail1(QuickRep1.NewBand(11)),
      QRLOrgName(QRSubDetail3.Label(90, 4, 400, {}, 9, true))
{
    QRSubDetail3.Label(0, 4, 90, QStringLiteral("Участник торгов:"), 9);
    Headings(QRSubDetail3, RepoColumns(), 20, 6);
    Deal = DealLabels(QRSubDetail1, RepoColumns());
    for (TReportLabel* label : Deal)
        label->Size = 6.5;
    QRSubDetail2.Rule(0, 2, QuickRep1.Width());

    QuickRep1.Details = {&QRSubDetail3};
    QRSubDetail3.Child(QRSubDetail2);
    QRSubDetail2.Child(QRSubDetail1).PrintBefore = true;

    Legend({QStringLiteral("* Примечание:"),
            QStringLiteral("Статус сделки: ОК - расчеты завершены; ОТКЛОНЕНА: ОтИнв - инвестором, ОтКон - "
                           "контрагентом, ОтСис - системой; ОТСУТСТВИЕ:  ОтДен - денег, ОтБум - бумаг;"),
            QStringLiteral("ОЖИДАНИЕ: ОжРас - расчетов,  ОжПод - подтверждения, ОжКон - подтверждения "
                           "контрагента; ОжИнв - инвестора."),
            QStringLiteral("     Тип репо: РО - репо открытия, РЗ - репо закрытия."),
            QStringLiteral("     Операция: S - продажа; B - покупка"),
            QStringLiteral("Предупреждение: Настоящий он-лайн отчет не является документом, однозначно и "
                           "окончательно удостоверяющим факт заключения указанных в нем биржевых сделок и "
                           "возникновения "),
            QStringLiteral(" вытекающих из них обязательств, поскольку статусы таких сделок могут изменяться до "
                           "завершения всех послеторговых и расчетных процедур. Такими удостоверяющими"),
            QStringLiteral(" документами являются только биржевые свидетельства, выдаваемые (передаваемые) "
                           "участникам биржевых торгов по окончании торгового дня.")});

    QuickRep1.BeforePrint = [this] {
        TakeRow(0);
        Cursor = 1;
        MoreParticipants = MoreInstruments = true;
        CurParticipant = Buffer[kRepoParticipant];
        CurInstrument = Buffer[kRepoInstrument];
    };
    QRSubDetail3.NeedData = [this] {
        QRLOrgName.Text = Q(Buffer[kRepoParticipant]);
        MoreInstruments = true;
        return MoreParticipants;
    };
    QRSubDetail2.NeedData = [this] { return MoreInstruments; };
    // The rule closes an instrument's deals, so it is held back until at least one deal has been
    // printed.
    QRSubDetail2.BeforePrint = [this] { return Cursor > 1; };
    QRSubDetail1.NeedData = [this] { return QRSubDetail1NeedData(); };
}

void TFormRepoDealSign::LoadReport(int32_t marketId, int32_t rowCount, const incomingfile& image)
{
    CheckReportRowCount(rowCount);
    Table.Rows.clear();
    MarketID = marketId;
    RowCount = rowCount;
    TakeFile(image);
    Table.Read(*File, rowCount);
    Table.ApplyMarker(kRepoParticipant);
    ShowConfirmation(Table.Confirmed, Table.ConfName);
    QRLSubTitle.Text = rowCount == 1 ? QStringLiteral("Он-лайн отчет по отдельной сделке репо")
                                     : QStringLiteral("Он-лайн отчет по сделкам репо");
    Table.Sort({kRepoParticipant, kRepoInstrument, kRepoNumber, kRepoOperation});
    // Saved before the market's name is written into the rows below, so the file keeps the market
    // line as it was received.
    Table.WriteSortFile(File->getFolder() + "_repo_sort");
    QRLDate.Text = Q(TodayStr());
    QRLTime.Text = Q(CurTimeStr());
    const std::string market = MarketName(uint32_t(marketId));
    for (TRow& row : Table.Rows)
        row[kRepoMarket] = market;
    QRLMarket.Text = Q(market);

    std::string missing;
    // A number that does not parse counts as missing too. The message does not stop the report:
    // such deals print with the figures from the file.
    for (const TRow& row : Table.Rows) {
        int number = 0;
        if (!TryStrToInt(row[kRepoNumber], number) || !RequestedRepoDeal(uint32_t(number), row[kRepoAccount], RowCount))
            missing += (missing.empty() ? "" : ", ") + row[kRepoNumber];
    }
    if (!missing.empty())
        MsgBox("NULL in getReportTRepoDeal: " + missing, "", MB_OK);
}

void TFormRepoDealSign::TakeRow(int i)
{
    Buffer = i >= 0 && size_t(i) < Table.Rows.size() ? Table.Rows[size_t(i)] : TRow();
    // A first answer from the file's text, used when the deal is not found; otherwise the deal's
    // own direction replaces it below. The dash for the counterparty stands in the same way until
    // a firm is found.
    Sale = Buffer[kRepoOperation] == W1251("Продажа");
    BufferKontragent.assign(1, '-');
    int number = 0;
    TRepoDeal* deal = TryStrToInt(Buffer[kRepoNumber], number)
                          ? RequestedRepoDeal(uint32_t(number), Buffer[kRepoAccount], RowCount)
                          : nullptr;
    // Past this point number is known to have been parsed, since a deal is found only after that;
    // the obligation lookup below relies on it.
    if (!deal)
        return;
    // Worked out now, from the deal and obligation as they are now, by the
    // repo dialog's own computation.
    Sale = deal->Direction == 1;
    std::string v[6];
    deal->GetCalcValues(v);
    // The six texts come in a fixed order: opening and closing volume, opening and closing price,
    // quantity, yield. They still hold spaces, which PrintDeal strips from the volumes, prices and
    // quantity before parsing.
    Buffer[kRepoOpenVolume] = v[0];
    Buffer[kRepoCloseVolume] = v[1];
    Buffer[kRepoOpenPrice] = v[2];
    Buffer[kRepoClosePrice] = v[3];
    Buffer[kRepoQuantity] = v[4];
    Buffer[kRepoYield] = v[5];
    if (TFirm* firm = deal->PartFirmID ? FindFirm(deal->PartFirmID) : nullptr)
        BufferKontragent = FirmNick(firm);
    if (TRepoInfo* info = RepoObligationOf(number)) {
        Buffer[kRepoRisk] = FloatToStdStr(info->RiskLevel);
        Buffer[kRepoPaidSeller] = FloatToStdStr(info->SellerKPPaid);
        Buffer[kRepoPaidBuyer] = FloatToStdStr(info->BuyerKPPaid);
        Buffer[kRepoPercentSeller] = FloatToStdStr(info->SellerKPPercent());
        Buffer[kRepoPercentBuyer] = FloatToStdStr(info->BuyerKPPercent());
    }
}

bool TFormRepoDealSign::QRSubDetail1NeedData()
{
    if (Cursor > RowCount)
        return false;
    // A new participant or instrument leaves the row in Buffer unprinted and Cursor where it is,
    // so the next group begins with it.
    if (BreakGroups(Buffer.data(),
                    {{kRepoParticipant, CurParticipant, MoreParticipants}, {kRepoInstrument, CurInstrument, MoreInstruments}},
                    Cursor <= RowCount))
        return false;
    PrintDeal();
    // The last row clears the flags as soon as it is printed, and no further row is taken, so
    // Buffer keeps the last deal. With three rows this happens at Cursor 3; the step to 4 makes
    // the next call return false at the top.
    if (Cursor == RowCount) {
        MoreParticipants = MoreInstruments = false;
        ++Cursor;
    } else {
        TakeRow(Cursor);
        ++Cursor;
    }
    return true;
}

void TFormRepoDealSign::PrintDeal()
{
    Deal[cRepoSerial]->Text = Q(Buffer[kRepoNumber]);
    Deal[cRepoInstr]->Text = Q(Buffer[kRepoInstrument]);
    Deal[cRepoDepo]->Text = Q(Buffer[kRepoAccount]);
    Deal[cRepoOper]->Text = Buffer[kRepoOperation] == W1251("Продажа") ? QStringLiteral("S") : QStringLiteral("B");
    Deal[cRepoKontra]->Text = Q(BufferKontragent);
    Deal[cRepoStatus]->Text = Q(Buffer[kRepoType]);
    Deal[cRepoProfit]->Text = Q(Buffer[kRepoYield]);
    Deal[cRepoPriceOpen]->Text = Q(Figure(Buffer[kRepoOpenPrice], 4));
    Deal[cRepoPriceClose]->Text = Q(Figure(Buffer[kRepoClosePrice], 4));
    // Only a whole number passes once the spaces are gone; anything else is shown marked, as
    // Figure does for the other columns.
    int quantity = 0;
    Deal[cRepoQuantity]->Text = Q(TryStrToInt(RemoveChar(Buffer[kRepoQuantity], ' '), quantity)
                                  ? IntToSpacedStr(quantity)
                                  : W1251("ошибка: ") + Buffer[kRepoQuantity]);
    std::string open = Figure(Buffer[kRepoOpenVolume], 2), close = Figure(Buffer[kRepoCloseVolume], 2);
    // Two characters are enough to compare because the text is in a code page with one byte a
    // letter; whatever follows them in the line is ignored.
    const bool opening = Buffer[kRepoType].compare(0, 2, W1251("РО")) == 0;
    // The minus is put into the text, as the volumes come without a sign. A sale in an opening
    // deal has both sides true, giving 1000 and -1010; a purchase there gives -1000 and 1010. In a
    // closing deal it is the other way round.
    if (Sale == opening)
        close.insert(0, 1, '-');
    else
        open.insert(0, 1, '-');
    Deal[cRepoVolOpen]->Text = Q(open);
    Deal[cRepoVolClose]->Text = Q(close);
    Deal[cRepoRisk]->Text = Q(Figure(Buffer[kRepoRisk], 2));
    Deal[cRepoPaidS]->Text = Q(Figure(Buffer[kRepoPaidSeller], 2));
    Deal[cRepoPaidB]->Text = Q(Figure(Buffer[kRepoPaidBuyer], 2));
    Deal[cRepoPrcS]->Text = Q(Figure(Buffer[kRepoPercentSeller], 2));
    Deal[cRepoPrcB]->Text = Q(Figure(Buffer[kRepoPercentBuyer], 2));
}
