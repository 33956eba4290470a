#pragma once
#include "platform/host_slot.h"
#include "windows/graf_opt.h"

class QMdiArea;

// The windows' implementations of the records' hosts (the chart windows in
// the main window's client area), installed while this lives.
class TWindowsHosts {
public:
    explicit TWindowsHosts(QMdiArea* area) : Charts(area) {}
    TWindowsHosts(const TWindowsHosts&) = delete;
    TWindowsHosts& operator=(const TWindowsHosts&) = delete;

private:
    TGrafWindows Charts;
    THostInstall<TChartWindows> ChartsInstall{SetChartWindows, &Charts};
};
