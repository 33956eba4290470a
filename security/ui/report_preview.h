#pragma once
// The modal print preview of a prepared band report, from which the user
// prints it.
class QWidget;
class TBandReport;

void ShowReportPreview(TBandReport& report, QWidget* parent = nullptr);
