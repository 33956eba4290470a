/*
 * Turns the lines of a received image into a paged report, previews it and sends it to a printer
 * or a file. FillReport has to run before the dialog is shown, because showing it lays out the
 * lines held at that moment. The preview and the print button both draw the same QuickRep1. For
 * the page and the zoom a spin box holds the value, a text field mirrors it and QRPreview1
 * follows, with signals blocked wherever code rather than the user sets a spin box.
 */
#include "security/ui/transit_report.h"

#include "core/log/msgbox.h"
#include "core/texts/texts.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"
#include "security/file_image.h"
#include "security/ui/russian_texts.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

TFormTransitReport::TFormTransitReport(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormTransitReport"));
    setWindowTitle(QStringLiteral("Просмотр/печать отчета по транзитному приказу"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QuickRep1.SetOrientation(QPageLayout::Landscape);

    TReportBand& detail = QuickRep1.NewBand(10);
    MemoLine = &detail.Label(0, 0, QuickRep1.Width(), {}, 8, true);
    MemoLine->Mono = true;
    // One band serves the whole memo: every call puts the next line into MemoLine and answers
    // true, and false once Line has reached the end. A memo of two lines thus answers true, true,
    // false, and an empty memo false at once.
    detail.NeedData = [this] {
        if (Line >= QRMemo1.size())
            return false;
        MemoLine->Text = codepage::FromCp1251(QRMemo1[Line++]);
        return true;
    };
    QuickRep1.Details = {&detail};
    // A full run leaves Line at the end of the memo, so without this rewind a second run would
    // yield no lines.
    QuickRep1.BeforePrint = [this] { Line = 0; };
    TReportBand& footer = QuickRep1.NewBand(16);
    TReportLabel& number = footer.Label(0, 2, QuickRep1.Width(), {}, 10);
    number.PageNumber = true;
    number.Align = Qt::AlignHCenter;
    QuickRep1.PageFooter = &footer;

    auto* Panel1 = new QWidget(this);
    auto* row = new QHBoxLayout(Panel1);
    LabPage = new QLabel(QStringLiteral("Страница:"), Panel1);
    EditPage = new QLineEdit(Panel1);
    EditPage->setObjectName(QStringLiteral("EditPage"));
    EditPage->setFixedWidth(50);
    UpDownPage = new QSpinBox(Panel1);
    UpDownPage->setObjectName(QStringLiteral("UpDownPage"));
    UpDownPage->setMinimum(1);
    LabQtyPage = new QLabel(Panel1);
    LabQtyPage->setStyleSheet(QStringLiteral("font-weight: bold"));
    LabZoom = new QLabel(QStringLiteral("Масштаб:"), Panel1);
    EditZoom = new QLineEdit(Panel1);
    EditZoom->setReadOnly(true);
    EditZoom->setFixedWidth(50);
    UpDownZoom = new QSpinBox(Panel1);
    UpDownZoom->setRange(10, 300);
    UpDownZoom->setSingleStep(10);
    ZoomFit = new QToolButton(Panel1);
    ZoomFit->setText(QStringLiteral("Вся страница"));
    ZoomWidth = new QToolButton(Panel1);
    ZoomWidth->setText(QStringLiteral("По ширине"));
    Exit = new QPushButton(QStringLiteral("Exit"), Panel1);
    Print = new QPushButton(QStringLiteral("Print"), Panel1);
    for (QWidget* w : std::initializer_list<QWidget*>{LabPage, EditPage, UpDownPage, LabQtyPage, LabZoom, EditZoom,
                                                      UpDownZoom, ZoomFit, ZoomWidth})
        row->addWidget(w);
    row->addStretch();
    row->addWidget(Exit);
    row->addWidget(Print);

    QRPreview1 = new QPrintPreviewWidget(this);
    QRPreview1->setObjectName(QStringLiteral("QRPreview1"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(Panel1);
    column->addWidget(QRPreview1, 1);

    connect(QRPreview1, &QPrintPreviewWidget::paintRequested, this, &TFormTransitReport::PaintPreview);
    connect(ZoomFit, &QToolButton::clicked, this, &TFormTransitReport::ZoomFitClick);
    connect(ZoomWidth, &QToolButton::clicked, this, &TFormTransitReport::ZoomWidthClick);
    connect(UpDownPage, &QSpinBox::valueChanged, this, &TFormTransitReport::UpDownPageClick);
    connect(UpDownZoom, &QSpinBox::valueChanged, this, &TFormTransitReport::UpDownZoomClick);
    // textEdited fires for the user's typing but not for setText, so the handlers can rewrite the
    // field without calling themselves again.
    connect(EditPage, &QLineEdit::textEdited, this, &TFormTransitReport::EditPageKeyUp);
    connect(Print, &QPushButton::clicked, this, &TFormTransitReport::PrintClick);
    connect(Exit, &QPushButton::clicked, this, &TFormTransitReport::ExitClick);
}

// Replaces the lines of an earlier call; pages already laid out change only with the next
// FormActivate.
void TFormTransitReport::FillReport(iofile& image)
{
    image.splitLines(false);
    QRMemo1.clear();
    for (int i = 0; i < image.getCount(); ++i) {
        std::string line = image.getLine(i);
        // The line end a text's last line keeps shows as nothing.
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::replace(line.begin(), line.end(), '\r', ' ');
        QRMemo1.push_back(line);
    }
}

// Each show event lays the report out again and returns to page 1 with the whole page in view.
void TFormTransitReport::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    FormActivate();
}

void TFormTransitReport::FormActivate()
{
    setWindowState(windowState() | Qt::WindowMaximized);
    {
        // The block ends the life of russian as soon as the pages are laid out, before the
        // controls are filled.
        TRussianTexts russian;
        QuickRep1.Prepare();
    }
    // Without the blockers the new range and values would run the click handlers while the preview
    // still has its old pages.
    const QSignalBlocker pageBlock(UpDownPage), zoomBlock(UpDownZoom);
    UpDownPage->setMinimum(1);
    // A report without pages still needs a valid range, so the maximum stays at 1 while the label
    // shows [0].
    UpDownPage->setMaximum(std::max(1, QuickRep1.PageCount()));
    UpDownPage->setValue(1);
    UpDownZoom->setValue(100);
    // This raises paintRequested and so PaintPreview; it must follow Prepare and come before a
    // page is selected.
    QRPreview1->updatePreview();
    QRPreview1->setZoomFactor(1.0);
    QRPreview1->setCurrentPage(1);
    EditPage->setText(QString::number(UpDownPage->value()));
    LabQtyPage->setText('[' + QString::number(QuickRep1.PageCount()) + ']');
    EditZoom->setText(QString::number(UpDownZoom->value()));
    // Replaces the 100% set above by the fitted zoom. The nested blocker in there restores the
    // blocked state it found, so the spin box stays silent until this method ends.
    ZoomFitClick();
}

// Adding 0.5 before the cut rounds to the nearest percent: a factor of 0.736 gives 74.1 and so 74,
// while 0.734 gives 73.
int TFormTransitReport::ZoomPercent() const { return int(QRPreview1->zoomFactor() * 100 + 0.5); }

void TFormTransitReport::ZoomFitClick()
{
    QRPreview1->fitInView();
    // An unblocked setValue would run UpDownZoomClick, whose setZoomFactor takes the preview out
    // of its fitting mode.
    const QSignalBlocker block(UpDownZoom);
    UpDownZoom->setValue(ZoomPercent());
    EditZoom->setText(QString::number(ZoomPercent()));
}

void TFormTransitReport::ZoomWidthClick()
{
    QRPreview1->fitToWidth();
    const QSignalBlocker block(UpDownZoom);
    UpDownZoom->setValue(ZoomPercent());
    EditZoom->setText(QString::number(ZoomPercent()));
}

void TFormTransitReport::UpDownPageClick()
{
    EditPage->setText(QString::number(UpDownPage->value()));
    QRPreview1->setCurrentPage(UpDownPage->value());
}

void TFormTransitReport::UpDownZoomClick()
{
    EditZoom->setText(QString::number(UpDownZoom->value()));
    QRPreview1->setZoomFactor(UpDownZoom->value() / 100.0);
}

// Follows the typing: text that is no number, such as a field just emptied, leaves the page as it
// is. A number is forced into the range, so with 5 pages 12 becomes 5 and 0 becomes 1.
void TFormTransitReport::EditPageKeyUp()
{
    bool number = false;
    int page = EditPage->text().toInt(&number);
    if (!number)
        return;
    page = std::max(UpDownPage->minimum(), std::min(page, UpDownPage->maximum()));
    const QSignalBlocker block(UpDownPage);
    UpDownPage->setValue(page);
    EditPage->setText(QString::number(page));
    QRPreview1->setCurrentPage(page);
}

void TFormTransitReport::PaintPreview(QPrinter* printer) { QuickRep1.Print(*printer); }

void TFormTransitReport::PrintClick()
{
    QPrinter printer(QPrinter::HighResolution);
    // Set before the dialog opens, so that the dialog starts from the report's own landscape
    // layout.
    printer.setPageLayout(QuickRep1.Layout());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString chosen = printer.outputFileName();
    // No output file name means that a real printer was chosen, which needs no temporary file.
    if (chosen.isEmpty()) {
        QuickRep1.Print(printer);
        return;
    }
    // A file chosen in the dialog is written like the user's other files:
    // owner-only, never through a link, whole or not at all.
    TAtomicFile out(QFile::encodeName(chosen).toStdString());
    if (out.Ok()) {
        // The pages go to the temporary name, and Commit is tried only if the printer reports no
        // error. A file that could not be opened, a printing error and a failed Commit all end at
        // the message below.
        printer.setOutputFileName(QFile::decodeName(out.TemporaryName().c_str()));
        QuickRep1.Print(printer);
        if (printer.printerState() != QPrinter::Error && out.Commit())
            return;
    }
    MsgBox(TextSettings().LanguageRus == 1 ? W1251("Не удалось записать файл ") + codepage::ToCp1251(chosen) + "."
                 : "Cannot write the file " + codepage::ToCp1251(chosen) + ".",
           "", MB_OK | MB_ICONERROR);
}
