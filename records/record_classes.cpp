#include "records/record_classes.h"

#include "core/model/item.h"
#include "records/instrument/instrument.h"

void RegisterRecordClasses()
{
    RegisterItemClass<TCurInstr>();
}
