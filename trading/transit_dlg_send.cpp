/*
 * Checks a finished transit entry, asks the user about doubtful prices, and fills, signs and sends
 * the record. CheckEntry stops at the first fault and returns the control concerned, so the
 * questions come up only after the direction, price, account and expiry have passed. Its last step
 * rewrites the edits as plain numbers for the bound options. FillRecord then relies on the list
 * choices checked there, and SendCreate passes the record on.
 */
#include "trading/transit_dlg.h"

#include "core/log/msgbox.h"
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/fix.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"
#include "records/orders/transit.h"
#include "records/valuation/mprice.h"
#include "session/request.h"
#include "settings/vars.h"
#include "trading/conf_ord_dlg.h"
#include "trading/logic/transit_calc.h"
#include "trading/transit_dlg_text.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace transit_text;

namespace {

// Digits and blanks only; empty passes.
bool IsBadQuantityText(const std::string& text) { return IsBadNumberText(text.c_str(), false, false); }

// Counts the characters after the point: "12.345" has size 6 and its point at 2, so 6 - 2 - 1 = 3.
// A text without a point has 0.
int TransitDlgSendDecimals(const std::string& text)
{
    const size_t point = text.find('.');
    return point == std::string::npos ? 0 : int(text.size() - point - 1);
}

// The text with the value as a plain real for its "%s".
std::string Format(int text, double value)
{
    std::string s = Str(text);
    const size_t at = s.find("%s");
    // A text without the placeholder is returned as it stands.
    if (at != std::string::npos)
        s.replace(at, 2, FloatToShortStr(&value, true));
    return s;
}

} // namespace

// ---- validation and sending -------------------------------------------------------

TRecordDlg::TFault TTransitDlg::CheckExpiry()
{
    if (!ExpDay->isVisibleTo(this))
        return {};
    // Three empty edits mean no expiry date, which is allowed; one or two mean an unfinished date.
    const int empty = int(ExpDay->text().isEmpty()) + int(ExpMonth->text().isEmpty()) + int(ExpYear->text().isEmpty());
    if (empty == 3)
        return {};
    if (empty > 0)
        return {ExpDay, W1251("Введите дату истечения")};
    int year = TextToInt(Text(ExpYear));
    // A two-digit year belongs to this century, so 25 becomes 2025; only 99 becomes 1999. The full
    // year goes back into the edit, because the bound option reads it from there.
    if (year < 100) {
        year = year == 99 ? 1999 : year + 2000;
        ExpYear->setText(QString::number(year));
    }
    if (IsBadDateInput(Text(ExpYear), Text(ExpMonth), Text(ExpDay)))
        return {ExpDay, {}};
    const int32_t expiry = (year << 16) | (TextToInt(Text(ExpMonth)) << 8) | TextToInt(Text(ExpDay));
    // With the year in the high bits, comparing the packed numbers compares the dates: 31 January
    // (287 below the year) comes before 1 February (513). An expiry on the trade date itself
    // passes.
    if (expiry < Session().PackedTradeDate)
        return {nullptr, Str(720)};
    return {};
}

bool TTransitDlg::BestPriceAgreed(double price, int direction)
{
    // The best prices of the other side's orders on the instrument.
    const TSector& sector = SectorOrRaise();
    // The instrument's own limit comes first and the sector's stands in when it is 0. If both are
    // 0, or there is no best price, nothing is asked; a deviation equal to the limit passes too.
    double limit = direction == 0 ? FInstrument->Params.BuyLim : FInstrument->Params.SellLim;
    if (limit == 0)
        limit = direction == 0 ? sector.Params.BuyLim : sector.Params.SellLim;
    const double best = direction == 0 ? FInstrument->BestBuy : FInstrument->BestSell;
    if (limit == 0 || best == 0 || PriceDeviation(price, best) <= limit)
        return true;
    const std::string text = Str(832) + Format(direction == 0 ? 833 : 834, limit);
    // Cancel is the default button, so pressing Enter by habit does not accept the price.
    return UserDialogs().ShowMessageBox(text, Str(827), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

// Asks the same kind of question against the average price, with one limit for both directions.
bool TTransitDlg::AverageAgreed(double price)
{
    const double average = FInstrument->AverPrice, limit = FInstrument->Settle().Percent;
    if (average == 0 || limit == 0 || PriceDeviation(price, average) <= limit)
        return true;
    const std::string text = Str(831) + Format(830, limit);
    return UserDialogs().ShowMessageBox(text, Str(827), MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2) == IDOK;
}

bool TTransitDlg::Confirmed()
{
    TConfOrdDlg& box = *ConfBox;
    box.l_instr->setText(Instrument->text());
    box.l_sell_buy->setText(Q(Str(Direction->ItemIndex() == 0 ? 234 : 235)));
    // The transit's own instrument gives the precision.
    box.l_price->setText(Q(Str(464) + FInstrument->PriceText(PriceValue())));
    box.l_volume->setText(Q(Str(233) + ": " + Text(VolContr)));
    // Kept so that the user's own text can be put back after the box, whatever the answer.
    const QString typed = Volume->text();
    const std::string spaced = IntToSpacedStr(int(QuantityValue()));
    box.l_quantity->setText(Q(Str(465) + spaced));
    box.t_error->clear();
    // The order dialog may have left OK disabled for its price limit.
    box.OKBtn->setEnabled(true);
    box.OKBtn->setText(Button1->text());
    box.CancelBtn->setText(Button2->text());
    {
        // Only the look of the quantity changes here, so VolumeChange must not run and recompute
        // the volumes.
        const QSignalBlocker quiet(Volume);
        Put(Volume, spaced);
    }

    // The form stays behind the box with what is being confirmed in bold.
    std::vector<QWidget*> shown = {Price, Volume, TrdAcc, OpeningYield, VolContr};
    if (!ExpDay->text().isEmpty())
        shown.insert(shown.end(), {ExpDay, ExpMonth, ExpYear});
    int result;
    {
        const TConfirmedFields bold(shown);
        show();
        result = box.Run(FColor);
    }
    hide();
    {
        const QSignalBlocker quiet(Volume);
        Volume->setText(typed);
    }
    return result == 1;
}

TRecordDlg::TFault TTransitDlg::CheckEntry()
{
    if (Firm->currentIndex() < 0)
        return {Firm, W1251("Не выбрана фирма")};
    const int direction = Direction->ItemIndex();
    if (direction < 0)
        return {Direction, Str(699)};
    const std::string priceText = Text(Price);
    const double price = TextToFloat(priceText);
    // The decimals are counted on the parsed value, not on the typed text: with a precision of 2,
    // 98.125 is refused.
    if (IsBadNumberText(priceText.c_str(), true, false) ||
        TransitDlgSendDecimals(FloatToShortStr(&price, false)) > FInstrument->VisualPrecision())
        return {Price, Str(722), true};
    if (price == 0)
        return {Price, Str(716)};
    if (TrdAcc->currentIndex() < 0)
        return {TrdAcc, Str(713)};
    if (TFault expiry = CheckExpiry(); !expiry.Passes())
        return expiry;
    // Valued again at the moment of sending, since the valuation row may have changed or gone
    // since the last keystroke.
    if (ZalogBox->isVisibleTo(this) && !EvalCollateral())
        return {Nins, W1251("Неверный залоговый инструмент")};
    if (!MtableAllowsOk()) {
        Setup();
        return {Price, {}};
    }
    // Refusing the first warning skips the second. The user has already answered a box, so the
    // fault carries no text.
    if (!BestPriceAgreed(price, direction) || !AverageAgreed(price))
        return {Price, {}};
    // An empty quantity passes this test and is caught by the test for zero that follows.
    if (IsBadQuantityText(Text(Volume)))
        return {Volume, Str(728), true};
    if (QuantityValue() == 0)
        return {Volume, Str(717)};
    if (Options().ConfOrd && !Confirmed())
        return {Price, {}};
    // The edits as the options read them: plain numbers without blanks.
    const QSignalBlocker quietPrice(Price), quietVolume(Volume);
    const double volume = TextToFloat(Text(VolContr));
    Put(VolContr, FloatToShortStr(&volume, false));
    Put(Price, FloatToShortStr(&price, false));
    // With its signal on, this would run VolumeChange and put a grouped number back into VolContr.
    Volume->setText(QString::number(QuantityValue()));
    ZalogCnt->setText(QString::number(TextToInt(NoBlanks(Text(ZalogCnt)))));
    return {};
}

void TTransitDlg::FillRecord(TItem& copy)
{
    auto& transit = static_cast<TTransit&>(copy);
    transit.InstrID = FInstrument->ID();
    // CheckEntry has refused an index of -1 for both lists; should one still arrive, at() throws
    // instead of reading outside the IDs.
    transit.ToFirmID = FFirms.at(size_t(Firm->currentIndex()));
    transit.TrdAccID = FTrdAccs.at(size_t(TrdAcc->currentIndex()));
    transit.AutoRepoInstrID = FAutoRepoInstrID;
    // Signed last: the signed text is made of the fields above.
    transit.Sign();
}

void TTransitDlg::SendCreate(TItem& proto)
{
    TRequest().ProcCrtAction(&proto, false, false, 0);
    // If the transit is refused and the form shown again, Setup would otherwise put the book
    // line's price and quantity over what the user sent.
    FLine = 0;
}
