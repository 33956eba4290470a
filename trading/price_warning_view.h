#pragma once
#include "trading/logic/price_warnings.h"

#include <string>

class QAbstractButton;
class QLabel;
class TInstrument;

// The controls of a dialog that show the price-deviation warnings.  Any may
// be none.
struct TWarningControls {
    QLabel* Attention = nullptr;   // l_attention: the heading
    QLabel* AttTxt = nullptr;      // l_att_txt: the short text
    QLabel* MinMax = nullptr;      // l_min_max: the band
    QLabel* WaitingRange = nullptr; // l_frankfurt: the waiting range of an auction
    QAbstractButton* Ok = nullptr; // the dialog's OK
};

// Shows the outcome of the price check in the dialog's labels: green for
// the soft warnings, red for the hard ones, which also disable the dialog's
// OK when orders are not confirmed in a box (setting "ConfOrd" off).  It
// keeps the long text and whether a confirmation box's OK may be pressed.
class TPriceWarningView {
public:
    explicit TPriceWarningView(const TWarningControls& controls);

    // Checks the price against the instrument and shows the outcome.
    const TWarningResult& Check(const TInstrument& instrument, double price, int direction);
    // Shows an outcome checked elsewhere.
    void Show(const TWarningResult& result);

    const TWarningResult& Last() const { return FLast; }
    // The confirmation box's text (t_error): the long text, empty without
    // a warning.
    const std::string& ErrorText() const { return FErrorText; }
    // The confirmation box's OK: off for a hard warning.
    bool BoxOkEnabled() const { return FBoxOk; }
    // Hides the heading and the short text (the dialog does so when it opens).
    void HideNotice();

private:
    TWarningControls FControls;
    TWarningResult FLast;
    std::string FErrorText;
    bool FBoxOk = true;
};
