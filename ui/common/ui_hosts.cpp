#include "ui/common/ui_hosts.h"

#include "ui/common/qt_decisions.h"
#include "ui/common/qt_user_dialogs.h"
#include "ui/common/screen_fit.h"

#include <QApplication>

void InstallUiHosts()
{
    static TQtUserDialogs dialogs;
    SetUserDialogs(&dialogs);
    static TQtDecisions decisions;
    SetDecisionHost(&decisions);
    // Every dialog stays on the screen and fits its content.
    qApp->installEventFilter(new TScreenFit(qApp));
}
