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
    kParticipant = 2, kMarket = 3, kNumber = 4, kInstrument = 5, kAccount = 6, kOperation = 7, kType = 8,
    kOpenPrice = 9, kClosePrice = 10, kQuantity = 11, kOpenVolume = 12, kCloseVolume = 13, kYield = 14,
    kRisk = 15, kPaidSeller = 16, kPaidBuyer = 17, kPercentSeller = 18, kPercentBuyer = 19
};

const std::vector<TReportColumn>& Columns()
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
        double x = 0;
        for (TReportColumn& column : c) {
            column.X = x;
            x += column.Width + 1;
        }
        return c;
    }();
    return columns;
}
enum {
    cSerial, cInstr, cDepo, cOper, cKontra, cStatus, cPriceOpen, cPriceClose, cQuantity, cVolOpen, cVolClose,
    cProfit, cRisk, cPaidB, cPaidS, cPrcB, cPrcS
};

TRepoInfo* ObligationOf(int32_t number)
{
    for (TRepoInfo* info : TRepoInfo::List())
        if (info->OpenDeal == number || info->CloseDeal == number)
            return info;
    return nullptr;
}

// The line's figure again with the decimals, or the line marked as no number.
std::string Figure(const std::string& line, int decimals)
{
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
    Headings(QRSubDetail3, Columns(), 20, 6);
    Deal = DealLabels(QRSubDetail1, Columns());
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
        CurParticipant = Buffer[kParticipant];
        CurInstrument = Buffer[kInstrument];
    };
    QRSubDetail3.NeedData = [this] {
        QRLOrgName.Text = Q(Buffer[kParticipant]);
        MoreInstruments = true;
        return MoreParticipants;
    };
    QRSubDetail2.NeedData = [this] { return MoreInstruments; };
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
    Table.ApplyMarker(kParticipant);
    ShowConfirmation(Table.Confirmed, Table.ConfName);
    QRLSubTitle.Text = rowCount == 1 ? QStringLiteral("Он-лайн отчет по отдельной сделке репо")
                                     : QStringLiteral("Он-лайн отчет по сделкам репо");
    Table.Sort({kParticipant, kInstrument, kNumber, kOperation});
    Table.WriteSortFile(File->getFolder() + "_repo_sort");
    QRLDate.Text = Q(TodayStr());
    QRLTime.Text = Q(CurTimeStr());
    const std::string market = MarketName(uint32_t(marketId));
    for (TRow& row : Table.Rows)
        row[kMarket] = market;
    QRLMarket.Text = Q(market);

    std::string missing;
    for (const TRow& row : Table.Rows) {
        int number = 0;
        if (!TryStrToInt(row[kNumber], number) || !RequestedRepoDeal(uint32_t(number), row[kAccount], RowCount))
            missing += (missing.empty() ? "" : ", ") + row[kNumber];
    }
    if (!missing.empty())
        MsgBox("NULL in getReportTRepoDeal: " + missing, "", MB_OK);
}

void TFormRepoDealSign::TakeRow(int i)
{
    Buffer = i >= 0 && size_t(i) < Table.Rows.size() ? Table.Rows[size_t(i)] : TRow();
    Sale = Buffer[kOperation] == W1251("Продажа");
    BufferKontragent.assign(1, '-');
    int number = 0;
    TRepoDeal* deal = TryStrToInt(Buffer[kNumber], number)
                          ? RequestedRepoDeal(uint32_t(number), Buffer[kAccount], RowCount)
                          : nullptr;
    if (!deal)
        return;
    // Worked out now, from the deal and obligation as they are now, by the
    // repo dialog's own computation.
    Sale = deal->Direction == 1;
    std::string v[6];
    deal->GetCalcValues(v);
    Buffer[kOpenVolume] = v[0];
    Buffer[kCloseVolume] = v[1];
    Buffer[kOpenPrice] = v[2];
    Buffer[kClosePrice] = v[3];
    Buffer[kQuantity] = v[4];
    Buffer[kYield] = v[5];
    if (TFirm* firm = deal->PartFirmID ? FindFirm(deal->PartFirmID) : nullptr)
        BufferKontragent = FirmNick(firm);
    if (TRepoInfo* info = ObligationOf(number)) {
        Buffer[kRisk] = FloatToStdStr(info->RiskLevel);
        Buffer[kPaidSeller] = FloatToStdStr(info->SellerKPPaid);
        Buffer[kPaidBuyer] = FloatToStdStr(info->BuyerKPPaid);
        Buffer[kPercentSeller] = FloatToStdStr(info->SellerKPPercent());
        Buffer[kPercentBuyer] = FloatToStdStr(info->BuyerKPPercent());
    }
}

bool TFormRepoDealSign::QRSubDetail1NeedData()
{
    if (Cursor > RowCount)
        return false;
    if (BreakGroups(Buffer.data(),
                    {{kParticipant, CurParticipant, MoreParticipants}, {kInstrument, CurInstrument, MoreInstruments}},
                    Cursor <= RowCount))
        return false;
    PrintDeal();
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
    Deal[cSerial]->Text = Q(Buffer[kNumber]);
    Deal[cInstr]->Text = Q(Buffer[kInstrument]);
    Deal[cDepo]->Text = Q(Buffer[kAccount]);
    Deal[cOper]->Text = Buffer[kOperation] == W1251("Продажа") ? QStringLiteral("S") : QStringLiteral("B");
    Deal[cKontra]->Text = Q(BufferKontragent);
    Deal[cStatus]->Text = Q(Buffer[kType]);
    Deal[cProfit]->Text = Q(Buffer[kYield]);
    Deal[cPriceOpen]->Text = Q(Figure(Buffer[kOpenPrice], 4));
    Deal[cPriceClose]->Text = Q(Figure(Buffer[kClosePrice], 4));
    int quantity = 0;
    Deal[cQuantity]->Text = Q(TryStrToInt(RemoveChar(Buffer[kQuantity], ' '), quantity)
                                  ? IntToSpacedStr(quantity)
                                  : W1251("ошибка: ") + Buffer[kQuantity]);
    std::string open = Figure(Buffer[kOpenVolume], 2), close = Figure(Buffer[kCloseVolume], 2);
    const bool opening = Buffer[kType].compare(0, 2, W1251("РО")) == 0;
    if (Sale == opening)
        close.insert(0, 1, '-');
    else
        open.insert(0, 1, '-');
    Deal[cVolOpen]->Text = Q(open);
    Deal[cVolClose]->Text = Q(close);
    Deal[cRisk]->Text = Q(Figure(Buffer[kRisk], 2));
    Deal[cPaidS]->Text = Q(Figure(Buffer[kPaidSeller], 2));
    Deal[cPaidB]->Text = Q(Figure(Buffer[kPaidBuyer], 2));
    Deal[cPrcS]->Text = Q(Figure(Buffer[kPercentSeller], 2));
    Deal[cPrcB]->Text = Q(Figure(Buffer[kPercentBuyer], 2));
}
