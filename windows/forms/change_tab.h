#pragma once
#include <QDialog>

#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the name of a favourites sheet.
class TChangeTab : public QDialog {
    Q_OBJECT
public:
    explicit TChangeTab(QWidget* parent = nullptr);
    // The name entered as typed, or "0" when cancelled or left empty.
    std::string ShowDlg(const std::string& name);

    QLabel* Label1;
    QLineEdit* tab_name;
    QPushButton* OK;
    QPushButton* Cancel;
};
