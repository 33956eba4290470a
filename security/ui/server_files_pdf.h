#pragma once
// The server documents window: lists the files of one kind of server folder
// (and one day for the kinds of a day) and fetches the chosen one section
// by section.  Made once, shown modally.
#include "core/values/tdatetime.h"

#include <QDialog>
#include <string>

class QCalendarWidget;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTimer;
class RemoteFile;
class TRadioGroup;

class TFServerFilesPDF : public QDialog {
public:
    explicit TFServerFilesPDF(QWidget* owner);

    // Today's list of the kind chosen last, asked for as the window opens.
    int ShowModal();
    void FileMonthCalendarClick();
    void RadioGroupTypeClick() { BitBtnRefreshClick(); }
    void BitBtnRefreshClick();
    // Shows the names of a list reply; the server folder becomes the part
    // of the entries up to their last "/".  Answers the count.
    int ShowFileList(const RemoteFile& transfer);
    void ListBoxFilesNamesClick();
    void ListBoxFilesNamesDblClick();
    bool CanGet() const;
    void BitBtnGetClick();
    // The 50 ms tick of a running download.
    void TFTimer();
    // The download ended: the folder listed again, the bar at 0, the
    // buttons on.
    void DownloadEnded();

    TDateTime ChosenDate() const { return FDate; }
    int Kind() const;
    void SetKind(int kind);

    QGroupBox* MainGroupBox;
    QCalendarWidget* FileMonthCalendar;
    TRadioGroup* RadioGroupType;
    QListWidget* ListBoxFilesNames;
    QLineEdit* EditRepName;
    QPushButton* BitBtnRefresh;
    QPushButton* BitBtnGet;
    QProgressBar* ProgressBarFileRecieved;
    QTimer* TF;

private:
    std::string SelectedName() const;
    TDateTime FDate = 0;
    std::string FServerFolder;
};
