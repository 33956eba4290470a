#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

// The settings of the database export: the main and archive schemas and the
// database server's alias.  The export reads the edits after OK.
class TBDForm : public QDialog {
    Q_OBJECT
public:
    explicit TBDForm(QWidget* parent = nullptr);
    // Cancel in the workstation's language of the moment.
    int exec() override;

    QLineEdit* Ts;
    QLineEdit* Arcts;
    QLineEdit* Alias;
    QPushButton* Button1;
    QPushButton* Button2;
};
