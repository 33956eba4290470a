// The main window's side of the trading API library: the control block it
// keeps current.
#include "ui/main/main_form.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "exchange/vornalis_dll.h"

void TMainForm::PutControlBlock()
{
    if (!VornalisBound() || !CurUserDll())
        return;
    VornalisDLL().putTime(int32_t(Session().ServerTime));
    VornalisDLL().putDate(int32_t(Session().ServerDate));
    VornalisDLL().putLoadStatus(TItemGroup::InFirstUpdate() ? 1 : 2);
}
