#pragma once
#include <QObject>
#include <QValidator>

#include <functional>

class QKeyEvent;
class QLineEdit;

// Accepts what the price edit may hold while the user edits it: digits and
// blanks, one point, one minus in front.  The decimals are the key filter's
// (a key after a full set of decimals) and the checks' on leaving: a point
// typed into digits that then stand behind it is taken.
class TPriceValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Accepts digits and blanks: a quantity.
class TQuantityValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// The common behaviour of the order dialogs' field helpers: whether a wrong
// text on leaving gives the focus back (the dialogs do so in mode 0 only).
class TFieldEdit : public QObject {
public:
    // The edit's owner keeps the helper alive (it is the edit's child).
    explicit TFieldEdit(QLineEdit* edit);
    QLineEdit* Edit() const { return FEdit; }
    // Asked on a wrong text whether the focus goes back; without it, always.
    void SetRefocus(std::function<bool()> refocus) { FRefocus = std::move(refocus); }

protected:
    // Str(text) in the message box; the focus back with the text selected
    // when the dialog asks for it.
    void Refuse(int text);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Focus in and out, after the edit has handled them.
    virtual void Entered() {}
    virtual void Left() {}
    // A key press; true consumes it.
    virtual bool Key(QKeyEvent* event) { (void)event; return false; }

    QLineEdit* FEdit;
    std::function<bool()> FRefocus;
};

// The price edit of an order dialog: the key filter, the rewriting on
// entering (plain number) and leaving (display precision, blanks; a wrong
// text gives text 722 "Wrong order price entered") and the hook that checks
// each candidate price against the reference prices.
class TPriceEdit : public TFieldEdit {
public:
    explicit TPriceEdit(QLineEdit* edit, int precision = 2);

    void SetPrecision(int precision);
    int Precision() const { return FPrecision; }
    // -1 none, 0 buy, 1 sell.  Without a chosen direction keys are refused
    // with text 719.  Without the function every key counts as directed.
    void SetDirection(std::function<int()> direction) { FDirection = std::move(direction); }
    // Only the direction rule, none of the character rules (the direct and
    // transit dialogs); on by default.
    void SetCharRules(bool on);
    // Called with the price the edit holds after each key the user typed or
    // pasted (and after a minus was put in front).
    void SetPriceCheck(std::function<void(double)> check) { FCheck = std::move(check); }
    // Runs the check on the current text (a direction or account change).
    void Recheck();
    // Called after entering, before the rewriting (the order dialog's
    // PriceChange).
    void SetOnEnter(std::function<void()> onEnter) { FOnEnter = std::move(onEnter); }

    // The handlers, also for a dialog's own set-up.
    void PriceEnter();
    // False when the text was refused.
    bool PriceExit();

protected:
    void Entered() override { PriceEnter(); }
    void Left() override { PriceExit(); }
    bool Key(QKeyEvent* event) override;

private:
    int FPrecision;
    bool FCharRules = true;
    TPriceValidator* FValidator;
    std::function<int()> FDirection;
    std::function<void(double)> FCheck;
    std::function<void()> FOnEnter;
};

// A quantity edit (volume, hidden quantity): digits and backspace only (and
// no key without a chosen direction, when the function is set); entering
// rewrites a number as the plain integer and empties "0"; leaving writes it
// with blanks, a wrong text gives the refusal text (728 for the volume, 729
// for the hidden quantity).
class TQuantityEdit : public TFieldEdit {
public:
    TQuantityEdit(QLineEdit* edit, int refusalText);
    void SetDirection(std::function<int()> direction) { FDirection = std::move(direction); }

    void QuantityEnter();
    bool QuantityExit();

protected:
    void Entered() override { QuantityEnter(); }
    void Left() override { QuantityExit(); }
    bool Key(QKeyEvent* event) override;

private:
    int FRefusal;
    std::function<int()> FDirection;
};

// A yield edit: leaving with a text that is no number gives text 727.
class TYieldEdit : public TFieldEdit {
public:
    explicit TYieldEdit(QLineEdit* edit);
    bool YieldExit();

protected:
    void Left() override { YieldExit(); }
};
