// The repo order dialog's computed fields and the handlers that start them.
#include "trading/repo_dlg.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/date_time.h"
#include "core/values/fix.h"
#include "core/values/tdatetime.h"
#include "records/instrument/instrument.h"
#include "records/repo/repo_info.h"
#include "records/valuation/mprice.h"
#include "trading/logic/field_rules.h"
#include "trading/logic/repo_values.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using namespace transit_text;

namespace {

// An edit left for another field of the dialog: its exit check runs.  Not
// when the dialog closes or a button takes the focus: OK checks everything
// itself, Cancel needs nothing.
bool repoDlgValuesLeftForAField(QWidget* dialog)
{
    QWidget* next = QApplication::focusWidget();
    return dialog->isVisible() && next && dialog->isAncestorOf(next) && !qobject_cast<QPushButton*>(next);
}

std::string shortText(double value) { return FloatToShortStr(&value, false); }

// Grouping blanks are stripped before parsing. The clamp at 0 comes before the unsigned
// conversion: without it a typed -1 would turn into 4294967295 and run through the volumes as a
// quantity.
uint32_t quantityOf(const QLineEdit* e) { return uint32_t(std::max(0, TextToInt(NoBlanks(Text(e))))); }

} // namespace

// Packs the three edits as year, month and day from the high bits down: 15.3.2024 gives 2024 << 16
// | 3 << 8 | 15 = 0x07E8030F. Nothing is validated here; the methods that count days pass the
// result to RepoDays and handle its empty answer.
int32_t TRepoDlg::CloseDateValue() const
{
    return (TextToInt(Text(Year)) << 16) | (TextToInt(Text(Month)) << 8) | TextToInt(Text(Day));
}

int32_t TRepoDlg::OpenDate() const
{
    // Only a deal carries an opening date into the opening-date edits; an
    // order's properties (mode 1) would read what the last deal left there,
    // so an order opens on the trading day, its yield too.
    if (Mode != 2)
        return Session().PackedTradeDate;
    return (TextToInt(Text(YearOp)) << 16) | (TextToInt(Text(MonthOp)) << 8) | TextToInt(Text(DayOp));
}

double TRepoDlg::OpeningPrice()
{
    // A deal's terms were fixed at its opening: today's market price would
    // show another deal than the one concluded.
    if (Mode == 2) {
        const double own = TextToFloat(NoBlanks(Text(RepoOpenPrice)));
        if (own != 0)
            return own;
    }
    // The leading :: reaches the free function, since inside the class the bare name is the edit
    // read above. The rounding to four decimals happens here, before the close price and the rate
    // are derived from the result.
    return RoundTo(::RepoOpenPrice(double(pInstrument->Settle().MarketPrice), TextToFloat(Text(SupportKoeff))), 4);
}

double TRepoDlg::CalcMarketPrice()
{
    const double price = double(pInstrument->Settle().MarketPrice);
    Put(MarktPrice, FloatToSpacedStr(price, 4));
    return price;
}

double TRepoDlg::CalcOpnPrice()
{
    CalcMarketPrice();
    const double open = OpeningPrice();
    Put(OpnPrice, pInstrument->PriceText(open));
    Put(OpenPrice, shortText(open));
    CalcOpenVolume(false);
    return open;
}

// Derives the close price from the opening price, the RepoTax rate and the days between the two
// dates. Mode 0 passes the days through AccrualDays, the other modes use them as counted.
// CalcCloseVolume comes last because it reads its price from the ClsPrice text.
double TRepoDlg::CalcClsPrice()
{
    const double open = OpeningPrice();
    const std::optional<int> days = RepoDays(OpenDate(), CloseDateValue());
    if (!days) {
        Put(ClsPrice, "Wrong price");
        return 0;
    }
    const int accrual = Mode == 0 ? AccrualDays(*days) : *days;
    const double close = RepoClosePrice(open, TextToFloat(Text(RepoTax)), accrual, RepoYearLength(IsLeapYear()));
    Put(ClsPrice, pInstrument->PriceText(close));
    Put(ClosePrice, pInstrument->PriceText(close));
    CalcCloseVolume(false);
    return close;
}

// The close price is computed again from the rate instead of read from its edit, so display
// rounding does not reach the result. The rate stays empty, shown as "Wrong tax" and returned as
// 0, when there is no day count or RepoRealRate finds none.
double TRepoDlg::CalcRealRepoTax()
{
    const std::optional<int> days = RepoDays(OpenDate(), CloseDateValue());
    const double open = OpeningPrice();
    const int year = RepoYearLength(IsLeapYear());
    std::optional<double> rate;
    if (days) {
        const int accrual = Mode == 0 ? AccrualDays(*days) : *days;
        rate = RepoRealRate(open, RepoClosePrice(open, TextToFloat(Text(RepoTax)), accrual, year), accrual, year);
    }
    Put(RealRepoTax, rate ? FloatToSpacedStr(*rate, 6) : "Wrong tax");
    return rate.value_or(0);
}

// A date error goes into RealRepoTax, not into the interval edit. RecomputeRepo must therefore run
// this after RecomputeRate: in the other order CalcRealRepoTax would overwrite "Wrong date" with
// "Wrong tax".
void TRepoDlg::CalcRepoInterval()
{
    const std::optional<int> days = RepoDays(OpenDate(), CloseDateValue());
    if (!days) {
        Put(RealRepoTax, "Wrong date");
        return;
    }
    Put(RepoInterval, std::to_string(Mode == 0 ? AccrualDays(*days) : *days));
}

// Adds the typed number of calendar days to the opening date. Opening on 30.1.2024 with 3 days
// closes on 2.2.2024; going through TDateTime carries the month and year. An impossible opening
// date leaves the closing date as it was.
void TRepoDlg::ApplyRepoInterval()
{
    TDateTime open;
    const int32_t o = OpenDate();
    if (!TryEncodeDate(o >> 16, (o >> 8) & 0xFF, o & 0xFF, open)) {
        Put(RealRepoTax, "Wrong date");
        return;
    }
    const int32_t close = int32_t(PackDate(TDateTime(double(open) + TextToInt(Text(RepoInterval)))));
    Put(Year, std::to_string(close >> 16));
    Put(Month, std::to_string((close >> 8) & 0xFF));
    Put(Day, std::to_string(close & 0xFF));
}

// Shows the opening volume in VolContr. With bKred it is collateral count times price, otherwise
// the instrument values the quantity. fromList is true when the user has just chosen collateral in
// Nins, and then a deal's stored terms no longer take precedence.
void TRepoDlg::CalcOpenVolume(bool fromList)
{
    const uint32_t quantity = quantityOf(Quantity);
    if (bKred) {
        if (Text(ZalogCnt) == "0") {
            Put(VolContr, FloatToSpacedStr(AutoRepoAmount(*pInstrument, quantity), 2));
            return;
        }
        double count = quantityOf(ZalogCnt), price = ZalogPrice;
        // A deal shown keeps the collateral it was concluded with until the
        // user chooses another.
        if (Mode == 2 && !fromList) {
            if (const TRepoInfo* info = ObligationOfDeal(DealID)) {
                count = info->AutoRepoQty;
                price = double(info->ObjOpenPrice);
            } else {
                count = quantityOf(KCnt);
                Put(ZalogCnt, IntToSpacedStr(int(count)));
            }
        }
        Put(VolContr, FloatToSpacedStr(count * price, 2));
        return;
    }
    const double price = TextToFloat(Text(OpnPrice));
    if (price == 0 || quantity == 0)
        return;
    const double volume = CurrGrp->ItemIndex() == 1 ? pInstrument->CalcKursVolume(quantity, price)
                                                    : pInstrument->CalcPriceVolume(quantity, price);
    Put(VolContr, FloatToSpacedStr(volume, 2));
}

// On an auto-repo market the days run from the session's trading date, not from OpenDate(), and
// the OpenPrice text is the rate. Call this after CalcOpenVolume: with a ZalogCnt of "0" it copies
// the VolContr text, which would otherwise still be the previous one.
void TRepoDlg::CalcCloseVolume(bool fromList)
{
    const uint32_t quantity = quantityOf(Quantity);
    if (bKred) {
        const std::optional<int> days = RepoDays(Session().PackedTradeDate, CloseDateValue());
        if (!days) {
            CloseVolume->clear();
            return;
        }
        if (Text(ZalogCnt) == "0") {
            CloseVolume->setText(VolContr->text());
            return;
        }
        uint32_t count = quantityOf(ZalogCnt);
        if (Mode == 2 && !fromList) {
            if (const TRepoInfo* info = ObligationOfDeal(DealID)) {
                Put(CloseVolume, FloatToSpacedStr(double(info->CloseVolume), 2));
                return;
            }
            count = quantityOf(KCnt);
        }
        const double volume =
            AutoRepoCloseVolume(ZalogPrice, TextToFloat(Text(OpenPrice)), AccrualDays(*days), count);
        Put(CloseVolume, FloatToSpacedStr(volume, 2));
        return;
    }
    const double price = TextToFloat(Text(ClsPrice));
    if (price == 0 || quantity == 0)
        return;
    // The closing leg is valued as the opening one: the quantity factor,
    // Atom and the currency choice, at the close price.  The stored
    // correction alone, without its divisor and Atom, would value the close
    // of the same quantity at another scale than its opening.
    const double volume = CurrGrp->ItemIndex() == 1 ? pInstrument->CalcKursVolume(quantity, price)
                                                    : pInstrument->CalcPriceVolume(quantity, price);
    Put(CloseVolume, FloatToSpacedStr(volume, 2));
}

// With bKred the rate in OpenPrice is itself the yield. Otherwise the yield comes from the opening
// and closing prices over the plain day count, without AccrualDays.
void TRepoDlg::ShowYield()
{
    if (bKred) {
        Put(Yield, FloatToSpacedStr(TextToFloat(Text(OpenPrice)), 4) + " %");
        return;
    }
    const std::optional<int> days = RepoDays(OpenDate(), CloseDateValue());
    if (!days) {
        Yield->clear();
        return;
    }
    const double open = TextToFloat(NoBlanks(Text(Mode == 2 ? RepoOpenPrice : OpenPrice)));
    Put(Yield, YieldText(RepoYield(open, TextToFloat(NoBlanks(Text(ClosePrice))), *days)));
}

// Values the instrument selected in Nins and leaves the outcome for the volume methods. With
// nothing selected the index is -1 and a null row goes to ValueCollateral. An invalid result sets
// count, ID and price to zero, so nothing of an earlier choice survives, and the "0" count
// switches both volumes to their fallback.
bool TRepoDlg::CheckCollateral()
{
    const int index = Nins->currentIndex();
    TMtable* row = index >= 0 && size_t(index) < NinsList.size() ? NinsList[size_t(index)] : nullptr;
    const TCollateralValue v =
        ValueCollateral(*pInstrument, row, quantityOf(Quantity), CloseDateValue(), TDtmTest::YieldMethodOnly);
    Put(MarketPrice, v.PriceText);
    Put(ZalogCnt, v.Valid ? IntToSpacedStr(int(v.Count)) : "0");
    ZalogInstrID = v.Valid ? v.InstrID : 0;
    ZalogPrice = v.Valid ? v.Price : 0;
    return v.Valid;
}

// ---- handlers ----------------------------------------------------------------------

void TRepoDlg::RecomputeRate()
{
    if (bKred || !pInstrument)
        return;
    CalcOpnPrice();
    CalcClsPrice();
    CalcRealRepoTax();
}

void TRepoDlg::RecomputeRepo()
{
    if (bKred || !pInstrument)
        return;
    RecomputeRate();
    CalcRepoInterval();
}

void TRepoDlg::DirectionClick()
{
    const int direction = Direction->ItemIndex();
    // Mirrors the order's side: 0 becomes 1, 1 becomes 0, and -1 stays -1 for no choice.
    MyDirection->SetItemIndex(direction < 0 ? -1 : 1 - direction);
    ZalogBox->setVisible(bKred && (MyDirection->ItemIndex() == 1 || Mode == 2));
    // Color() keeps red in the lowest byte and blue in the third, so 0x0000FF unpacks to red 255,
    // green 0, blue 0. A result of 0 gives an empty style sheet, which takes the colour off again.
    const uint32_t color = Color();
    const QString style = color ? QStringLiteral("color: %1").arg(QColor(int(color & 0xFF), int((color >> 8) & 0xFF),
                                                                         int((color >> 16) & 0xFF))
                                                                      .name())
                                : QString();
    for (QWidget* w : std::initializer_list<QWidget*>{OpenPrice, VolContr, Quantity, Instrument})
        w->setStyleSheet(style);
}

uint32_t TRepoDlg::Color() const
{
    switch (Direction->ItemIndex()) {
    case 0: return 0x008000; // clGreen
    case 1: return 0x0000FF; // clRed
    default: return 0;
    }
}

void TRepoDlg::OpenPriceChange()
{
    if (!pInstrument || FSetting)
        return;
    if (bKred) {
        // OpenPrice holds a rate here, not a price, so the closing edit takes the same text
        // instead of a computed price.
        ClosePrice->setText(OpenPrice->text());
        CalcOpenVolume(false);
        ShowYield();
        return;
    }
    CalcOpenVolume(false);
    CalcClsPrice();
    CalcRealRepoTax();
}

void TRepoDlg::ClosePriceChange()
{
    if (!pInstrument || FSetting)
        return;
    CalcCloseVolume(false);
    ShowYield();
}

void TRepoDlg::QuantityChange()
{
    if (!pInstrument || FSetting)
        return;
    // The collateral goes first: both volume methods read the ZalogCnt and ZalogPrice it sets.
    CheckCollateral();
    CalcOpenVolume(false);
    CalcCloseVolume(false);
}

void TRepoDlg::NinsChange()
{
    if (!pInstrument || FSetting)
        return;
    CheckCollateral();
    CalcOpenVolume(true);
    CalcCloseVolume(true);
}

void TRepoDlg::DateChange(QLineEdit* edit)
{
    if (!pInstrument || FSetting)
        return;
    ShowYield();
    RecomputeRepo();
    if (Mode != 0 || !edit->hasFocus())
        return;
    // Moves on once no further digit can follow: a day of 4 cannot start a two-digit day, so the
    // focus goes to Month, while 3 waits for 30 or 31. A month of 2 moves on, 1 waits for 10 to
    // 12. The hasFocus() test above keeps dates written by code from moving the focus.
    const int value = TextToInt(Text(edit));
    if (edit == Day && (edit->text().size() >= 2 || value > 3))
        Month->setFocus();
    else if (edit == Month && (edit->text().size() >= 2 || value > 1))
        Year->setFocus();
}

void TRepoDlg::DateExit()
{
    if (pInstrument && !FSetting)
        RecomputeRepo();
}

void TRepoDlg::RepoIntervalChange()
{
    if (pInstrument && !bKred)
        ApplyRepoInterval();
}

void TRepoDlg::CurrGrpClick()
{
    if (!pInstrument)
        return;
    const double price = TextToFloat(Text(OpenPrice));
    const uint32_t quantity = quantityOf(Quantity);
    if (price != 0 && quantity != 0) {
        const double volume = CurrGrp->ItemIndex() == 1 ? pInstrument->CalcKursVolume(quantity, price)
                                                        : pInstrument->CalcPriceVolume(quantity, price);
        Put(VolContr, FloatToSpacedStr(volume, 2));
    }
    OpeningYield->hide();
    L_OpeningYield->hide();
}

void TRepoDlg::SupportKoeffChange()
{
    if (!pInstrument || FSetting)
        return;
    if (IsBadNumberText(Text(SupportKoeff).c_str(), true, true)) {
        MsgBox(Str(725), "", MB_OK);
        if (Mode == 0) {
            SupportKoeff->setFocus();
            SupportKoeff->selectAll();
        }
        return;
    }
    if (!bKred)
        CalcOpnPrice();
}

void TRepoDlg::QuantityExit()
{
    if (!repoDlgValuesLeftForAField(this))
        return;
    if (IsBadNumberText(Text(Quantity).c_str(), false, false)) {
        MsgBox(Str(728), "", MB_OK);
        if (Mode == 0) {
            Quantity->setFocus();
            Quantity->selectAll();
        }
        return;
    }
    if (!Quantity->text().isEmpty())
        Put(Quantity, IntToSpacedStr(int(quantityOf(Quantity))));
}

void TRepoDlg::WatchEntering()
{
    for (QLineEdit* e : {Quantity, OpenPrice, ClosePrice, RepoTax, RiskLevel})
        e->installEventFilter(this);
}

// Puts number edits into plain form when they are entered. The focus event is delivered by hand
// first and the filter then returns true, because a false would let Qt deliver the same event to
// the edit again.
bool TRepoDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* edit = qobject_cast<QLineEdit*>(watched);
    if (!edit || event->type() != QEvent::FocusIn || FSetting || !pInstrument)
        return TDlg::eventFilter(watched, event);
    // Coming back from another window or a menu does not enter the field.
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
        return false;
    // The edit takes the focus (and its own selection) first.
    static_cast<QObject*>(edit)->event(event);
    if (edit == Quantity)
        QuantityEnter();
    else if (edit == OpenPrice) {
        if (bKred)
            NumberEnter(OpenPrice, false);
    } else
        NumberEnter(edit, edit == RepoTax);
    return true;
}

void TRepoDlg::QuantityEnter()
{
    const std::optional<std::string> plain = QuantityEnterText(Text(Quantity));
    if (!plain)
        return;
    Put(Quantity, *plain);
    if (!plain->empty())
        Quantity->selectAll();
}

void TRepoDlg::NumberEnter(QLineEdit* edit, bool minus)
{
    const std::string text = Text(edit);
    if (text.empty() || IsBadNumberText(text.c_str(), true, minus))
        return;
    Put(edit, shortText(TextToFloat(NoBlanks(text))));
    if (edit == RepoTax)
        RecomputeRate();
}

// A good number gets the instrument's price format back when CurrGrp is 0. A bad one is reported,
// and mode 0 alone returns the focus to it. RepoTax reprices after the check, so a refused rate
// starts no recalculation here.
void TRepoDlg::NumberExit(QLineEdit* edit, bool minus)
{
    if (!repoDlgValuesLeftForAField(this) || !pInstrument)
        return;
    if (IsBadNumberText(Text(edit).c_str(), true, minus)) {
        MsgBox(Str(722), "", MB_OK);
        if (Mode == 0) {
            edit->setFocus();
            edit->selectAll();
        }
        return;
    }
    if (CurrGrp->ItemIndex() == 0 && !edit->text().isEmpty())
        Put(edit, pInstrument->PriceText(TextToFloat(Text(edit))));
    if (edit == RepoTax)
        RecomputeRate();
}
