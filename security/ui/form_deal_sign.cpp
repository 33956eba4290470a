/*
 * Turns a received deal report into a printable form grouped by participant and instrument, with a
 * total after each instrument. LoadReport reads and formats the rows through ReadDeal, picks the
 * status legend by market, then sorts; the grouping works only on sorted rows. While printing, the
 * band handlers pull one row at a time through Buffer and Cursor, and PrintDeal adds to the totals
 * that QRSubDetail2BeforePrint shows and clears. The counterparty is not taken from the file but
 * looked up among the requested deals.
 */
#include "security/ui/form_deal_sign.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/str_to_int.h"
#include "records/deals/deal.h"
#include "session/deal_report.h"

namespace {
// The deal's lines.
enum : size_t {
    kDealTime = 1, kDealParticipant = 2, kDealNumber = 3, kDealInstrument = 4, kDealAccount = 5, kDealPrice = 6, kDealLine7 = 7,
    kDealQuantity = 8, kDealVolume = 9, kDealStatus = 10, kDealOperation = 12, kDealSwap = 14
};
constexpr uint32_t kOkOnlyMarket = 830;

const std::vector<TReportColumn>& DealColumns()
{
    static const std::vector<TReportColumn> columns = {
        {"Nn", "", 0, 50},
        {"Финансовый", "инструмент", 52, 80},
        {"Счет", "", 134, 80},
        {"Операция", "", 216, 60},
        {"Контрагент", "", 278, 70},
        {"Статус (*)", "", 350, 50},
        {"Цена сделки", "", 402, 75, true},
        {"Количество", "", 480, 75, true},
        {"Объем", "", 558, 90, true},
        {"По", "свопу", 660, 50},
        {"Время", "сделки", 712, 70},
    };
    return columns;
}
enum { cDealSerial, cDealInstr, cDealDepo, cDealSellBuy, cDealKontra, cDealStatus, cDealPrice, cDealQty, cDealValue, cDealSwap, cDealTime };

// Kept in the code page of the file's lines, since the status is compared with it byte by byte.
const std::string& Ok()
{
    static const std::string ok = W1251("ОК");
    return ok;
}
} // namespace

// The prefix also keeps such a line out of the totals: PrintDeal cannot parse the marked text as a
// whole number and adds nothing to QtyTotal.
std::string TFormDealSign::BadQuantityText(const std::string& line) { return W1251("ошибка: ") + line; }

TFormDealSign::TFormDealSign()
    : QRSubDetail3(QuickRep1.NewBand(44)), QRSubDetail2(QuickRep1.NewBand(20)), QRSubDetail1(QuickRep1.NewBand(11)),
      QRLOrgName(QRSubDetail3.Label(90, 4, 400, {}, 9, true)),
      QRLTotalInstr(QRSubDetail2.Label(110, 3, 200, {}, 7, true)),
      QRLTotalQty(QRSubDetail2.Label(480, 3, 75, {}, 7, true)),
      QRLInstrTotalVol(QRSubDetail2.Label(558, 3, 90, {}, 7, true)), QRLabel20(QRBandFooter2.Label(0, 0, 0)),
      QRLabel17(QRBandFooter2.Label(0, 0, 0))
{
    QRSubDetail3.Label(0, 4, 90, QStringLiteral("Участник торгов:"), 9);
    Headings(QRSubDetail3, DealColumns(), 20);
    Deal = DealLabels(QRSubDetail1, DealColumns());
    QRSubDetail2.Label(0, 3, 110, QStringLiteral("Итого по инструменту:"), 7, true);
    QRLTotalQty.Align = QRLInstrTotalVol.Align = Qt::AlignRight;
    QRSubDetail2.Rule(0, 16, QuickRep1.Width());

    QuickRep1.Details = {&QRSubDetail3};
    QRSubDetail3.Child(QRSubDetail2);
    // The deals have to print ahead of their parent band, because that band shows the sums
    // PrintDeal gathers from them.
    QRSubDetail2.Child(QRSubDetail1).PrintBefore = true;

    const double width = QuickRep1.Width();
    // Both labels are placed from the footer's height as it is before Legend is called. The two
    // empty lines passed to Legend leave room for them, as their texts depend on the market and
    // are known only in LoadReport.
    QRLabel20.Y = QRBandFooter2.Height + 14;
    QRLabel17.Y = QRBandFooter2.Height + 24;
    QRLabel20.Width = QRLabel17.Width = width;
    QRLabel20.Size = QRLabel17.Size = 7;
    Legend({QStringLiteral("* Примечание:"), {}, {},
            QStringLiteral("Предупреждение:  Настоящий он-лайн отчет не является документом, однозначно и окончательно "
                           "удостоверяющим факт заключения указанных в нем биржевых сделок и возникновения "),
            QStringLiteral(" вытекающих из них обязательств, поскольку статусы таких сделок могут изменяться до "
                           "завершения всех послеторговых и расчетных процедур. Такими удостоверяющими"),
            QStringLiteral(" документами являются только биржевые свидетельства, выдаваемые (передаваемые) "
                           "участникам биржевых торгов по окончании торгового дня.")});

    // The sums are cleared along with the cursor, so a new pass does not start with what an
    // earlier one left. Cursor is the index of the next row to take, one ahead of Buffer.
    QuickRep1.BeforePrint = [this] {
        QtyTotal = 0;
        InstrVolTotal = 0;
        TakeRow(0);
        Cursor = 1;
        MoreParticipants = MoreInstruments = true;
        CurParticipant = Buffer[kDealParticipant];
        CurInstrument = Buffer[kDealInstrument];
    };
    QRBand1.BeforePrint = [this] {
        QRLOrgName.Text = Q(IsItradUser() ? CurFirmNick() : Buffer[kDealParticipant]);
        QRLDate.Text = Q(TodayStr());
        QRLTime.Text = Q(CurTimeStr());
        QRLMarket.Text = Q(MarketName(uint32_t(MarketID)));
        return true;
    };
    QRSubDetail3.NeedData = [this] { return QRSubDetail3NeedData(); };
    QRSubDetail2.NeedData = [this] { return MoreInstruments; };
    QRSubDetail2.BeforePrint = [this] { return QRSubDetail2BeforePrint(); };
    QRSubDetail1.NeedData = [this] { return QRSubDetail1NeedData(); };
}

void TFormDealSign::LoadReport(int32_t marketId, int32_t rowCount, const incomingfile& image)
{
    CheckReportRowCount(rowCount);
    Table.Rows.clear();
    MarketID = marketId;
    RowCount = rowCount;
    TakeFile(image);
    for (int i = 0; i < rowCount; ++i)
        Table.Rows.push_back(ReadDeal(i));
    Table.ApplyMarker(kDealParticipant);
    ShowConfirmation(Table.Confirmed, Table.ConfName);
    QRLSubTitle.Text = rowCount == 1 ? QStringLiteral("Он-лайн отчет по отдельной сделке")
                                     : QStringLiteral("Он-лайн отчет по сделкам");
    // For this market the legend explains one status only, the text that PrintDeal puts in place
    // of the OK status; the second line is emptied because an earlier load may have filled it.
    if (uint32_t(marketId) == kOkOnlyMarket) {
        QRLabel20.Text = QStringLiteral("Статус сделки: СЗ - сделка заключена");
        QRLabel17.Text.clear();
    } else {
        QRLabel20.Text = QStringLiteral("Статус сделки: ОК - расчеты завершены; ОТКЛОНЕНА: ОтИнв - инвестором, ОтКон "
                                        "- контрагентом, ОтСис - системой; ОТСУТСТВИЕ:  ОтДен - денег, ОтБум - бумаг;");
        QRLabel17.Text = QStringLiteral("ОЖИДАНИЕ: ОжРас - расчетов,  ОжПод - подтверждения, ОжКон - подтверждения "
                                        "контрагента; ОжИнв - инвестора");
    }
    Table.Sort({kDealParticipant, kDealInstrument, kDealNumber, kDealOperation});
    Table.WriteSortFile(File->getFolder() + "_sort");
}

TFormDealSign::TRow TFormDealSign::ReadDeal(int i) const
{
    TRow row;
    for (size_t k = 0; k < row.size(); ++k)
        row[k] = File->getLine(15 * i + int(k));
    // The seventh line is parsed just to raise when it is no number; its value goes nowhere.
    const double price = StrToFloatAny(row[kDealPrice]);
    (void)StrToFloatAny(row[kDealLine7]);
    double volume = StrToFloatAny(row[kDealVolume]);
    int quantity = 0;
    const bool quantityRead = TryStrToInt(row[kDealQuantity], quantity);
    // Paper and money move in opposite ways, so exactly one of the two changes sign: a sale of 10
    // for 5000 becomes -10 and 5000, a purchase 10 and -5000. The instrument totals are then plain
    // sums.
    if (row[kDealOperation] == W1251("Продажа"))
        quantity = -quantity;
    else
        volume = -volume;
    // A quantity that is no whole number shows as such, never as the
    // quantity of another deal.
    row[kDealQuantity] = quantityRead ? IntToSpacedStr(quantity) : BadQuantityText(row[kDealQuantity]);
    row[kDealPrice] = FloatToSpacedStr(price, 4);
    row[kDealVolume] = FloatToSpacedStr(volume, 2);
    return row;
}

void TFormDealSign::TakeRow(int i) { Buffer = i >= 0 && size_t(i) < Table.Rows.size() ? Table.Rows[size_t(i)] : TRow(); }

// Opens the instrument level again for the next participant; the flag left false at the end of the
// former one would leave this participant without deals.
bool TFormDealSign::QRSubDetail3NeedData()
{
    QRLOrgName.Text = Q(Buffer[kDealParticipant]);
    MoreInstruments = true;
    return MoreParticipants;
}

bool TFormDealSign::QRSubDetail1NeedData()
{
    if (Cursor > RowCount) {
        MoreParticipants = MoreInstruments = false;
        return false;
    }
    // A change of participant or instrument ends the run of deals without printing or moving
    // Cursor. The row stays in Buffer and opens the next group, after the total of this one has
    // been printed.
    if (BreakGroups(Buffer.data(),
                    {{kDealParticipant, CurParticipant, MoreParticipants}, {kDealInstrument, CurInstrument, MoreInstruments}},
                    Cursor <= RowCount))
        return false;
    PrintDeal();
    TakeRow(Cursor);
    ++Cursor;
    return true;
}

void TFormDealSign::PrintDeal()
{
    const bool ok = Buffer[kDealStatus] == Ok();
    Deal[cDealSerial]->Text = Q(Buffer[kDealNumber]);
    Deal[cDealInstr]->Text = Q(Buffer[kDealInstrument]);
    Deal[cDealDepo]->Text = Q(Buffer[kDealAccount]);
    Deal[cDealSellBuy]->Text = Q(Buffer[kDealOperation]);
    Deal[cDealKontra]->Text = Q(Counterparty(Buffer[kDealNumber]));
    Deal[cDealStatus]->Text = ok && uint32_t(MarketID) == kOkOnlyMarket ? QStringLiteral("СЗ") : Q(Buffer[kDealStatus]);
    Deal[cDealPrice]->Text = Q(Buffer[kDealPrice]);
    Deal[cDealQty]->Text = Q(Buffer[kDealQuantity]);
    Deal[cDealValue]->Text = Q(Buffer[kDealVolume]);
    Deal[cDealTime]->Text = Q(Buffer[kDealTime]);
    Deal[cDealSwap]->Text = Q(Buffer[kDealSwap]);
    // Deals in other statuses are listed but not summed, so a total may differ from the sum of the
    // lines above it.
    if (!ok)
        return;
    // The sums are taken from the formatted texts, whose digits are grouped with spaces, so the
    // spaces go first. The signs are already in them: a sale of 10 and a purchase of 4 total -6.
    int quantity = 0;
    if (TryStrToInt(RemoveChar(Buffer[kDealQuantity], ' '), quantity))
        QtyTotal += quantity;
    InstrVolTotal += StrToFloatAny(RemoveChar(Buffer[kDealVolume], ' '));
}

bool TFormDealSign::QRSubDetail2BeforePrint()
{
    // Buffer already holds the row after the group, so the instrument's name comes from the row
    // printed last. After three deals Cursor is 4 and that row has index 2. Below 2 nothing has
    // been printed yet, and the index would be negative.
    if (Cursor < 2)
        return false;
    QRLTotalInstr.Text = Q(Table.Rows[size_t(Cursor - 2)][kDealInstrument]);
    QRLTotalQty.Text = Q(IntToSpacedStr(QtyTotal));
    QRLInstrTotalVol.Text = Q(FloatToSpacedStr(InstrVolTotal, 2));
    QtyTotal = 0;
    InstrVolTotal = 0;
    return true;
}

std::string TFormDealSign::Counterparty(const std::string& dealNumber) const
{
    int number = 0;
    // A deal number that is no whole number has no counterparty; it does not
    // stop the report half printed.
    if (!TryStrToInt(dealNumber, number))
        return "-";
    // The requested deals are held by their IDs: a deal deleted since the
    // request is simply not found.
    const TReportDeals& chosen = ReportDeals();
    // The smallest of the three bounds keeps the loop inside the list: five rows against three
    // requested deals look at three.
    const int n = std::min({RowCount, chosen.Count, TReportDeals::MaxDeals});
    std::string found = "-";
    for (int i = 0; i < n; ++i) {
        const TReportDeals::TDealRef& ref = chosen.Deals[size_t(i)];
        TItemGroup* group = TItemGroup::Find(ref.Gid);
        // A missing group, a missing item and an item of another type all end as null here and are
        // passed over. The loop does not stop at a match, so the last deal with this number gives
        // the name.
        auto* deal = dynamic_cast<TDirDeal*>(group ? group->FindItem(ref.Id) : nullptr);
        if (deal && deal->Serial == uint32_t(number))
            found = deal->PartFirmName;
    }
    return found;
}
