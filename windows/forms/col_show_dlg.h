#pragma once
#include "ui/common/dlg.h"

#include <vector>

class QLabel;
class QListWidget;
class TMDIChild;

// Lists the hidden columns of a grid window; the ones selected are shown
// again after OK.
class TColShowDlg : public TDlg {
    Q_OBJECT
public:
    explicit TColShowDlg(QWidget* owner = nullptr);
    // Does not open for no window or a window without columns (Cancel).
    int ShowModal(TMDIChild* child);

    QLabel* L_ShowColimns;
    QListWidget* ColNameList;

private:
    std::vector<int> FEntries; // the column-info entry of each list line
};
