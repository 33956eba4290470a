#pragma once
// The local documents window: the documents of one day (or the common
// files) on this computer; a PDF is shown in the workstation's own viewer,
// as a stamped copy that shows its signatures and their checks when it has
// any, and may then be countersigned by the user (signed and sent, nothing
// waited for; the user is told only why nothing was).  A document that
// cannot be stamped or shown is reported, damaged or over a limit of its
// worker, and never offered for signing.  Made once, shown modally.
#include "core/values/tdatetime.h"
#include "security/pdf.h"

#include <QDialog>
#include <string>

class QCalendarWidget;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class TFCheckSignPDF;
class TFPdfViewer;
class TRadioGroup;

class TFIncomingDocPDF : public QDialog {
public:
    TFIncomingDocPDF(QWidget* owner, TFCheckSignPDF& checkSign);

    // Opens the window for a day: with `fromServer` the day and the kind of
    // the server documents window (given), else today and the kind chosen
    // last.
    int ShowForDate(bool fromServer, TDateTime serverDate = 0, int serverKind = 0);
    // Rebuilds the caption, the folder and the list.
    void FileMonthCalendarClick();
    void ListBoxFilesNamesClick();
    void ListBoxFilesNamesDblClick();
    void BitBtnViewClick();
    void BitBtnCheckSignsClick();

    const std::string& Folder() const { return FFolder; }
    // How long the question whether to countersign waits after the viewer
    // opened (3 s).
    static void SetSignOfferDelay(int ms);

    QGroupBox* MainGroupBox;
    QCalendarWidget* FileMonthCalendar;
    QListWidget* ListBoxFilesNames;
    QPushButton* BitBtnView;
    QLineEdit* EditRepName;
    QPushButton* BitBtnCheckSigns;
    TRadioGroup* RadioGroupType;
    TFPdfViewer* Viewer;

private:
    // The box that tells why the document is not shown.
    void ReportUnshown(const std::string& name, TPdfFault fault);
    void OfferToSign(const std::string& path);
    TFCheckSignPDF& CheckSign; // the signature check window of the listed folder
    std::string FFolder;
};
