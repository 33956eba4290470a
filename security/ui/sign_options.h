#pragma once
// The hidden form whose edits carry a transit order's signature fields
// between the user signer and the transit's option list.  It binds them when
// made, before the record classes set up their options, and unbinds them
// when it goes.
#include <QLineEdit>
#include <QWidget>

class TFormSignOptions : public QWidget {
public:
    explicit TFormSignOptions(QWidget* parent = nullptr);
    ~TFormSignOptions() override;
    TFormSignOptions(const TFormSignOptions&) = delete;
    TFormSignOptions& operator=(const TFormSignOptions&) = delete;

    QLineEdit* EditSignTime;
    QLineEdit* EditSignUsernick;
    QLineEdit* EditSignUsername;
    QLineEdit* EditSignUserfirm;
    QLineEdit* EditSignHex1;
    QLineEdit* EditSignHex2;
    QLineEdit* EditSignHex3;
    QLineEdit* EditSignHex4;
    QLineEdit* EditSignRes;
};
