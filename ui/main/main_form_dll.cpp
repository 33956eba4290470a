// The main window's side of the trading API library: its poll timer and the
// control block it keeps current.
#include "ui/main/main_form.h"

#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/dll_poll.h"
#include "exchange/vornalis_dll.h"

#include <exception>

void TMainForm::DllTimerTimer()
{
    // A user without the right to the library switches the poll off for
    // the rest of the run.
    // A refusal of the library (a full table) is shown, and the next tick
    // after the box polls again: the ticks while the box is open (its own
    // loop) would stack a box on a box for a library that keeps refusing.
    if (FDllRefusalShown)
        return;
    try {
        if (DllPoll && !DllPoll->Tick())
            DllTimer.SetEnabled(false);
    } catch (const std::exception& e) {
        FDllRefusalShown = true;
        MsgBox(e.what(), "", MB_OK);
        FDllRefusalShown = false;
    }
}

void TMainForm::PutControlBlock()
{
    if (!VornalisBound() || !CurUserDll())
        return;
    VornalisDLL().putTime(int32_t(Session().ServerTime));
    VornalisDLL().putDate(int32_t(Session().ServerDate));
    VornalisDLL().putLoadStatus(TItemGroup::InFirstUpdate() ? 1 : 2);
}
