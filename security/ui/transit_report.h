#pragma once
// The report of a transit order as the server sends it: a text in code
// page 866, shown in a fixed-width face on landscape pages in a preview with
// page and zoom controls, from which the user prints it.
#include "security/ui/band_report.h"

#include <QDialog>

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;
class QSpinBox;
class QToolButton;
class iofile;

class TFormTransitReport : public QDialog {
    Q_OBJECT
public:
    explicit TFormTransitReport(QWidget* parent = nullptr);

    // The memo's lines from the received image (empty lines kept).
    void FillReport(iofile& image);
    const std::vector<std::string>& MemoLines() const { return QRMemo1; }

    void FormActivate();
    void ZoomFitClick();
    void ZoomWidthClick();
    void UpDownPageClick();
    void UpDownZoomClick();
    void EditPageKeyUp();
    void PrintClick();
    void ExitClick() { close(); }

    TBandReport QuickRep1;
    QPrintPreviewWidget* QRPreview1;
    QLabel *LabPage, *LabQtyPage, *LabZoom;
    QLineEdit *EditPage, *EditZoom;
    QSpinBox *UpDownPage, *UpDownZoom;
    QToolButton *ZoomFit, *ZoomWidth;
    QPushButton *Exit, *Print;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void PaintPreview(QPrinter* printer);
    int ZoomPercent() const;

    std::vector<std::string> QRMemo1;
    size_t Line = 0;
    TReportLabel* MemoLine = nullptr;
};
