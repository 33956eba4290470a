#pragma once
#include <QDialog>

#include <string>

class QLabel;

// The notice that the workstation's version is not the one the server
// expects, with a link to the download page.
class TUpdateOpt : public QDialog {
    Q_OBJECT
public:
    explicit TUpdateOpt(QWidget* parent = nullptr);
    void FormActivate();
    // Opens the download page with the system's program for web addresses.
    void l_linkClick();

    // The address the link opens.
    static const std::string DownloadPage;

    QLabel* l_message;
    QLabel* l_link;
    QLabel* AdvOfficeImage1;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
};
