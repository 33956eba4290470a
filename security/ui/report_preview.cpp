/*
 * Shows a band report in a modal print preview, laid out by the report's own page layout.
 */
#include "security/ui/report_preview.h"

#include "security/ui/band_report.h"
#include "ui/common/preview_print.h"

#include <QPrintPreviewDialog>
#include <QPrinter>

void ShowReportPreview(TBandReport& report, QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.Layout());
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("ReportPreview"));
    // The same handler paints the preview and the printout. Capturing report by reference holds
    // because exec returns only once the dialog is closed.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&report](QPrinter* target) {
                         PaintPreviewPages(*target, [&report](QPrinter& pages) { report.Print(pages); });
                     });
    FitPreviewToScreen(preview);
    preview.exec();
}
