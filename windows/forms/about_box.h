#pragma once
#include <QDialog>

class QLabel;
class QPushButton;

// The version the workstation reports as its own.
inline constexpr int ClientMajorVersion = 1;
inline constexpr int ClientMinorVersion = 10;
inline constexpr int ClientBuild = 1;

// The about box; its texts follow the language each time it shows.
class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);
    void FormCreate();

    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Author;
    QLabel* Contact;
    QPushButton* OKButton;

protected:
    void showEvent(QShowEvent* e) override;
};
