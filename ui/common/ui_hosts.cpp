#include "ui/common/ui_hosts.h"

#include "ui/common/qt_controls.h"
#include "ui/common/qt_user_dialogs.h"

void InstallUiHosts()
{
    static TQtUserDialogs dialogs;
    static TQtControls controls;
    SetUserDialogs(&dialogs);
    SetControlHost(&controls);
}
