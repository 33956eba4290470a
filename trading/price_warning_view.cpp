/*
 * Turns the result of a price check into label texts, colours and the state of the OK button.
 * Check() computes a result and hands it to Show(), which stores it and updates the controls, the
 * box text and the box's OK flag together, so these describe the same price. Controls that are
 * null are skipped.
 */
#include "trading/price_warning_view.h"

#include "platform/codepage.h"
#include "settings/vars.h"

#include <QAbstractButton>
#include <QLabel>

namespace {

void SetText(QLabel* label, const std::string& text)
{
    if (label)
        label->setText(codepage::FromCp1251(text));
}

void Present(QLabel* label, bool shown)
{
    if (label)
        label->setVisible(shown);
}

// Windows colour values hold blue, green, red from the high byte down, so 0x0000FF is written
// #ff0000 in a style sheet.
void Paint(QLabel* label, bool hard)
{
    // Windows colours: green 0x008000 for a soft warning, red 0x0000FF for a hard one.
    if (label)
        label->setStyleSheet(hard ? "color: #ff0000" : "color: #008000");
}

} // namespace

TPriceWarningView::TPriceWarningView(const TWarningControls& controls) : FControls(controls) {}

// The returned reference is to FLast, so the next Check() or Show() changes what it refers to.
const TWarningResult& TPriceWarningView::Check(const TInstrument& instrument, double price,
                                               int direction)
{
    Show(CheckPriceWarnings(WarningInputs(instrument), price, direction));
    return FLast;
}

void TPriceWarningView::Show(const TWarningResult& result)
{
    FLast = result;
    const TWarningControls& c = FControls;
    // Each result starts from an enabled OK; otherwise a hard warning would outlast the price that
    // caused it.
    if (c.Ok)
        c.Ok->setEnabled(true);
    FBoxOk = true;
    if (result.Cleared) {
        // No warning applies to a price of 0: the texts go, and an OK that
        // an earlier price disabled comes back with them.
        SetText(c.AttTxt, "");
        SetText(c.Attention, "");
        SetText(c.MinMax, "");
        SetText(c.WaitingRange, "");
        FErrorText.clear();
        return;
    }
    if (const TPriceWarning* w = result.Shown()) {
        SetText(c.AttTxt, w->Short);
        SetText(c.Attention, w->Heading);
        SetText(c.MinMax, w->Band);
        for (QLabel* label : {c.AttTxt, c.Attention, c.MinMax})
            Paint(label, w->Hard);
        FErrorText = w->Long;
        if (w->Hard) {
            FBoxOk = false;
            // With ConfOrd on, OK stays usable and only FBoxOk holds the order back.
            if (c.Ok && !Options().ConfOrd)
                c.Ok->setEnabled(false);
        }
    } else {
        FErrorText.clear();
    }
    SetText(c.WaitingRange, result.Waiting);
    Present(c.WaitingRange, !result.Waiting.empty());
    const bool shown = result.Shown() != nullptr;
    for (QLabel* label : {c.AttTxt, c.Attention, c.MinMax})
        Present(label, shown);
}

void TPriceWarningView::HideNotice()
{
    Present(FControls.Attention, false);
    Present(FControls.AttTxt, false);
}
