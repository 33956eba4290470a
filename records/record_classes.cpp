#include "records/record_classes.h"

#include "core/model/item.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/repo/repo_info.h"
#include "records/repo/repo_kp.h"
#include "records/valuation/mprice.h"

void RegisterRecordClasses()
{
    RegisterItemClass<TCurInstr>();
    RegisterItemClass<TFirm>();
    RegisterItemClass<TOrgan>();
    RegisterItemClass<TRepoInfo>();
    RegisterItemClass<TRepoKP>();
    RegisterItemClass<TMprice>();
    RegisterItemClass<TMtable>();
}
