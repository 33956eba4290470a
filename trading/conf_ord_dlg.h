#pragma once
#include <QDialog>
#include <QString>

#include <vector>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The order confirmation box, one for the whole run, shared by the order,
// transit and repo order dialogs: it shows only what the calling dialog
// wrote into its lines, its warning memo and its buttons.  Cancel is the
// default button and takes the focus, so Enter refuses the order as Esc
// does; the box has no close button.
class TConfOrdDlg : public QDialog {
public:
    explicit TConfOrdDlg(QWidget* owner = nullptr);

    // The box of the run, made on first use.
    static TConfOrdDlg& Instance();

    // Colours the box and its warning memo (0x00BBGGRR) and runs it
    // modally: 1 OK, 2 Cancel, Enter, Esc.
    int Run(uint32_t color);

    QLabel *l_instr, *l_sell_buy, *l_price, *l_quantity, *l_volume;
    QPlainTextEdit* t_error;
    QPushButton *OKBtn, *CancelBtn;

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* e) override;

private:
    // The caption in the user's language.
    void FormShow();
    // The focus goes to Cancel.
    void FormActivate();
};

// The calling dialog's fields that the box confirms, in bold on the info
// background while the box is up; each keeps its own colour and gets its
// style back when the box is gone.
class TConfirmedFields {
public:
    explicit TConfirmedFields(std::vector<QWidget*> fields);
    ~TConfirmedFields();
    TConfirmedFields(const TConfirmedFields&) = delete;
    TConfirmedFields& operator=(const TConfirmedFields&) = delete;

    // The field's style sheet with the highlight added: to its declarations,
    // or as a rule of its own after its rules.
    static QString Highlighted(const QWidget& field);

private:
    std::vector<QWidget*> FFields;
    std::vector<QString> FSheets;
};
