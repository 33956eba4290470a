/*
 * Turns a received auto-repo report into a printable form of nested groups: participant, trade
 * code, repo kind. LoadReport reads fifteen lines a deal, and ReadDeal adds volumes and prices
 * worked out from the matching repo deal. Rows and worked-out values lie in two parallel lists,
 * Table and Computed, which must be sorted in step. Printing is pulled by the bands: their
 * NeedData handlers share Buffer, Cursor and the More flags, which BeforePrint sets anew for each
 * pass, so LoadReport has to come before the preview.
 */
#include "security/ui/form_avt_repo_deal_sign.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/values/convert_error.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "platform/codepage.h"
#include "platform/str_to_int.h"
#include "records/deals/deal.h"
#include "records/repo/repo_info.h"
#include "security/ui/requested_repo_deal.h"

#include <cmath>

namespace {
enum : size_t {
    kParticipant = 2, kTradeCode = 3, kKind = 4, kNumber = 5, kAccount = 6, kPricePercent = 7, kObject = 9,
    kQuantity = 10, kOpenPrice = 12, kClosePrice = 13, kStatus = 14
};

const std::vector<TReportColumn>& Columns()
{
    static const std::vector<TReportColumn> columns = {
        {"Nn", "", 0, 50},
        {"Счет депо", "", 52, 80},
        {"Цена", "сделки, %", 134, 60, true},
        {"", "", 200, 95, true},
        {"Объект авторепо", "", 305, 90},
        {"КОА (*)", "", 397, 60, true},
        {"", "", 462, 95, true},
        {"Цена открытия,", "тенге", 562, 80, true},
        {"Цена закрытия,", "тенге", 647, 80, true},
        {"Статус (*)", "", 732, 50},
    };
    return columns;
}
// Indexes into Deal, so the order must be that of Columns(); a column added in one place only
// would put later figures under the wrong headings.
enum { cSerial, cSchet, cPriceProc, cVolOpen, cObject, cQuantity, cVolClose, cPriceOpen, cPriceClose, cState };

// One record holds the numbers of both deals of a repo, so either number leads to it. The first
// match is taken; on null, ReadDeal keeps the prices it has worked out itself.
TRepoInfo* ObligationOf(int32_t number)
{
    for (TRepoInfo* info : TRepoInfo::List())
        if (info->OpenDeal == number || info->CloseDeal == number)
            return info;
    return nullptr;
}

// "+" before a positive figure.
std::string Signed(double value)
{
    const std::string text = FloatToSpacedStr(value, 2);
    return value > 0 ? "+" + text : text;
}
} // namespace

TFormAvtRepoDealSign::TFormAvtRepoDealSign()
    : QRSubDetail0(QuickRep1.NewBand(18)), QRSubDetail1(QuickRep1.NewBand(16)), QRSubDetail2(QuickRep1.NewBand(40)),
      QRSubDetail3(QuickRep1.NewBand(11)), QRSubDetail4(QuickRep1.NewBand(4)),
      QRLOrgName(QRSubDetail0.Label(90, 4, 400, {}, 9, true)),
      QRLtrade_code(QRSubDetail1.Label(90, 2, 300, {}, 8, true)),
      QRLvid_repo(QRSubDetail2.Label(90, 2, 300, {}, 8, true))
{
    QRLMarketCaption.Text.clear();
    QRSubDetail0.Label(0, 4, 90, QStringLiteral("Участник торгов:"), 9);
    QRSubDetail0.NewPage = true;
    QRSubDetail1.Label(0, 2, 90, QStringLiteral("Торговый код:"));
    QRSubDetail2.Label(0, 2, 90, QStringLiteral("Вид репо:"));
    Headings(QRSubDetail2, Columns(), 16);
    // Headings is counted on to have just added two labels for each of the ten columns, hence the
    // last 20. With cVolOpen at 3 the label lies at size - 14, with cVolClose at 6 at size - 8.
    // Labels added to the band before these two lines would shift both.
    QRCaptionVolume1 = &QRSubDetail2.Labels[QRSubDetail2.Labels.size() - 20 + 2 * cVolOpen];
    QRCaptionVolume2 = &QRSubDetail2.Labels[QRSubDetail2.Labels.size() - 20 + 2 * cVolClose];
    Deal = DealLabels(QRSubDetail3, Columns());
    QRSubDetail4.Rule(0, 2, QuickRep1.Width());

    QuickRep1.Details = {&QRSubDetail0};
    QRSubDetail0.Child(QRSubDetail1).Child(QRSubDetail2);
    QRSubDetail2.Child(QRSubDetail3);
    QRSubDetail2.Child(QRSubDetail4);

    Legend({QStringLiteral("* Примечание:"), QStringLiteral("     Тип репо: РО - репо открытия, РЗ - репо закрытия."),
            QStringLiteral("Статус сделки: ОК - расчеты завершены; ОТКЛОНЕНА: ОтИнв - инвестором, ОтКон - "
                           "контрагентом, ОтСис - системой; ОТСУТСТВИЕ:  ОтДен - денег, ОтБум - бумаг;"),
            QStringLiteral("ОЖИДАНИЕ: ОжРас - расчетов,  ОжПод - подтверждения, ОжКон - подтверждения "
                           "контрагента; ОжИнв - инвестора."),
            QStringLiteral("          КОА: количество объекта авторепо"),
            QStringLiteral("Предупреждение: Настоящий он-лайн отчет не является документом, однозначно и "
                           "окончательно удостоверяющим факт заключения указанных в нем биржевых сделок и "
                           "возникновения "),
            QStringLiteral(" вытекающих из них обязательств, поскольку статусы таких сделок могут изменяться до "
                           "завершения всех послеторговых и расчетных процедур. Такими удостоверяющими"),
            QStringLiteral(" документами являются только биржевые свидетельства, выдаваемые (передаваемые) "
                           "участникам биржевых торгов по окончании торгового дня.")});

    // Cursor is the index of the next row to take, one ahead of the row in Buffer. The Cur keys
    // start from the first row, so its own keys are no change of group.
    QuickRep1.BeforePrint = [this] {
        TakeRow(0);
        Cursor = 1;
        MoreParticipants = MoreTradeCodes = MoreKinds = true;
        CurParticipant = Buffer[kParticipant];
        CurTradeCode = Buffer[kTradeCode];
        CurKind = Buffer[kKind];
    };
    QRBand1.BeforePrint = [this] {
        QRLOrgName.Text = Q(IsItradUser() ? CurFirmNick() : Buffer[kParticipant]);
        QRLDate.Text = Q(TodayStr());
        QRLTime.Text = Q(CurTimeStr());
        return true;
    };
    // Each outer band reopens the level below it: a new participant has trade codes again, a new
    // trade code has kinds again. An inner flag left false by the former group would otherwise end
    // the new one at once.
    QRSubDetail0.NeedData = [this] {
        QRLOrgName.Text = Q(Buffer[kParticipant]);
        MoreTradeCodes = true;
        return MoreParticipants;
    };
    QRSubDetail1.NeedData = [this] {
        QRLtrade_code.Text = Q(Buffer[kTradeCode]);
        MoreKinds = true;
        return MoreTradeCodes;
    };
    QRSubDetail2.NeedData = [this] {
        QRLvid_repo.Text = Q(Buffer[kKind]);
        const bool close = Buffer[kKind] == "RepoClose";
        QRCaptionVolume1->Text = close ? QStringLiteral("*объем закрытия") : QStringLiteral("*объем открытия");
        QRCaptionVolume2->Text = close ? QStringLiteral("*объем открытия") : QStringLiteral("*объем закрытия");
        return MoreKinds;
    };
    QRSubDetail3.NeedData = [this] { return QRSubDetail3NeedData(); };
}

void TFormAvtRepoDealSign::LoadReport(int32_t rowCount, const incomingfile& image)
{
    CheckReportRowCount(rowCount);
    Table.Rows.clear();
    Computed.clear();
    RowCount = rowCount;
    TakeFile(image);
    std::string missing;
    for (int i = 0; i < rowCount; ++i) {
        TRow row;
        TValues values;
        ReadDeal(i, row, values);
        if (!values.Found)
            missing += (missing.empty() ? "" : ", ") + row[kNumber];
        Table.Rows.push_back(std::move(row));
        Computed.push_back(values);
    }
    Table.ApplyMarker(kParticipant);
    ShowConfirmation(Table.Confirmed, Table.ConfName);
    QRLSubTitle.Text = rowCount == 1 ? QStringLiteral("Он-лайн отчет по отдельной сделке авторепо")
                                     : QStringLiteral("Он-лайн отчет по сделкам авторепо");
    // The sort swaps rows, and this hook repeats the swap in Computed, so that Computed[i] stays
    // with Rows[i]. It has to be set before Sort; otherwise a deal would print with another deal's
    // volumes.
    Table.OnSwap = [this](size_t i, size_t j) { std::swap(Computed[i], Computed[j]); };
    Table.Sort({kParticipant, kTradeCode, kKind, kNumber});
    if (!missing.empty())
        MsgBox("NULL in getReportTRepoDeal: " + missing, "", MB_OK);
}

void TFormAvtRepoDealSign::ReadDeal(int i, TRow& row, TValues& values) const
{
    for (size_t k = 0; k < row.size(); ++k)
        row[k] = File->getLine(15 * i + int(k));
    if (!TryStrToInt(row[kNumber], values.Number))
        throw EConvertError("'" + row[kNumber] + "' is not a valid integer value");
    const double quantity = StrToFloatAny(row[kQuantity]);
    TRepoDeal* deal = RequestedRepoDeal(uint32_t(values.Number), row[kAccount], RowCount);
    values.Found = deal != nullptr;
    if (!deal) {
        // Nothing to work the figures out from: the row says so.
        row[kOpenPrice] = row[kClosePrice] = "-";
        return;
    }
    // The repo dialog's own computation: the report shows what the dialog does.
    std::string texts[6];
    deal->GetCalcValues(texts);
    values.OpenVolume = StrToFloatAny(RemoveChar(texts[0], ' '));
    values.CloseVolume = StrToFloatAny(RemoveChar(texts[1], ' '));
    const bool sale = deal->Direction == 1, close = deal->IsClose();
    // One of the two legs gets a minus. A sale at opening has sale true and close false, so 1000
    // and 1010 become 1000 and -1010; a purchase at opening makes them -1000 and 1010. For a
    // closing deal the two cases change places.
    if (sale == close)
        values.OpenVolume = -values.OpenVolume;
    else
        values.CloseVolume = -values.CloseVolume;
    row[kOpenPrice] = FloatToSpacedStr(deal->ZOpenPrice, 4);
    // The volume may be negative by now, hence fabs: -1010 over a quantity of 10 gives 101. A zero
    // quantity shows a dash instead of being divided by.
    row[kClosePrice] = quantity != 0 ? FloatToSpacedStr(std::fabs(values.CloseVolume / quantity), 4) : "-";
    if (TRepoInfo* info = ObligationOf(values.Number)) {
        row[kOpenPrice] = FloatToSpacedStr(info->ObjOpenPrice, 4);
        row[kClosePrice] = FloatToSpacedStr(info->ObjClosePrice, 4);
    }
}

// An index past the table is normal: after the last deal the row at RowCount is asked for, and a
// blank one comes back. Row and values are taken together, so Buffer and BufferValues describe the
// same deal.
void TFormAvtRepoDealSign::TakeRow(int i)
{
    const bool in = i >= 0 && size_t(i) < Table.Rows.size();
    Buffer = in ? Table.Rows[size_t(i)] : TRow();
    BufferValues = in ? Computed[size_t(i)] : TValues();
}

bool TFormAvtRepoDealSign::QRSubDetail3NeedData()
{
    if (Cursor > RowCount) {
        MoreParticipants = MoreTradeCodes = MoreKinds = false;
        return false;
    }
    // On a change of key nothing is printed and Cursor stays, so the waiting deal becomes the
    // first line of the next group. The keys run from the outermost group to the innermost.
    if (BreakGroups(Buffer.data(),
                    {{kParticipant, CurParticipant, MoreParticipants},
                     {kTradeCode, CurTradeCode, MoreTradeCodes},
                     {kKind, CurKind, MoreKinds}},
                    Cursor <= RowCount))
        return false;
    PrintDeal();
    TakeRow(Cursor);
    ++Cursor;
    return true;
}

void TFormAvtRepoDealSign::PrintDeal()
{
    // The kind comes from the label that QRSubDetail2 filled for this group, so that band's
    // handler has to run before a deal is printed.
    const bool open = QRLvid_repo.Text == QStringLiteral("RepoOpen");
    const double first = open ? BufferValues.OpenVolume : -BufferValues.CloseVolume;
    const double second = open ? BufferValues.CloseVolume : -BufferValues.OpenVolume;
    Deal[cSerial]->Text = Q(Buffer[kNumber]);
    Deal[cSchet]->Text = Q(Buffer[kAccount]);
    Deal[cPriceProc]->Text = Q(Buffer[kPricePercent]);
    Deal[cObject]->Text = Q(Buffer[kObject]);
    const double quantity = StrToFloatAny(Buffer[kQuantity]);
    Deal[cQuantity]->Text = Q(IntToSpacedStr(int(std::trunc(quantity))));
    Deal[cState]->Text = Q(Buffer[kStatus]);
    // A deal that was not found has zero volumes in BufferValues; words stand in their columns so
    // that the zeros are not taken for figures. The columns filled above come from the file and
    // print all the same.
    if (!BufferValues.Found) {
        Deal[cVolOpen]->Text = Deal[cVolClose]->Text = QStringLiteral("нет сделки");
        Deal[cPriceOpen]->Text = Deal[cPriceClose]->Text = QStringLiteral("-");
        return;
    }
    Deal[cVolOpen]->Text = Q(Signed(first));
    Deal[cVolClose]->Text = Q(Signed(second));
    Deal[cPriceOpen]->Text = Q(Buffer[kOpenPrice]);
    Deal[cPriceClose]->Text = Q(Buffer[kClosePrice]);
}
