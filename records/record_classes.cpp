#include "records/record_classes.h"

#include "core/model/item.h"
#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "records/instrument/instrument.h"
#include "records/messages/mesg.h"
#include "records/rights/right.h"
#include "records/schedule/command.h"
#include "records/sessions/sesn.h"

void RegisterRecordClasses()
{
    RegisterItemClass<TCurInstr>();
    RegisterRightClass();
    RegisterMessageClasses();
    RegisterCommandClasses();
    RegisterSessionClasses();
    RegisterScheduleClass();
    RegisterRepdescClass();
}
