/*
 * Registers the record classes of this layer in a single pass, so that one call at start-up makes
 * them known to the item registry. Some classes are registered here by type; for the others the
 * module's own function is called, and that function decides what it registers.
 */
#include "records/record_classes.h"

#include "core/model/item.h"
#include "records/accounts/accounts.h"
#include "records/calendar/repdesc.h"
#include "records/calendar/schedule.h"
#include "records/chart/graf.h"
#include "records/deals/deal.h"
#include "records/dirquot/dir_quot.h"
#include "records/firm/firm.h"
#include "records/instrument/instrument.h"
#include "records/market/currency.h"
#include "records/market/depo_msg.h"
#include "records/market/instr_group.h"
#include "records/market/market.h"
#include "records/market/sector.h"
#include "records/messages/mesg.h"
#include "records/ntrade/ntrade.h"
#include "records/orders/order.h"
#include "records/orders/transit.h"
#include "records/quote/quot.h"
#include "records/repo/repo_info.h"
#include "records/repo/repo_kp.h"
#include "records/rights/right.h"
#include "records/schedule/command.h"
#include "records/sessions/sesn.h"
#include "records/users/user.h"
#include "records/valuation/mprice.h"

void RegisterRecordClasses()
{
    RegisterItemClass<TCurInstr>();
    RegisterItemClass<TMarket>();
    RegisterItemClass<TSector>();
    RegisterItemClass<TGroup>();
    RegisterItemClass<TCurr>();
    RegisterItemClass<TDepoMsg>();
    // Calls of this form hide the class names from this list. RegisterQuotClass, for instance,
    // does no more than call RegisterItemClass for TQuot, so look in the module before adding a
    // class here a second time.
    RegisterRightClass();
    RegisterMessageClasses();
    RegisterCommandClasses();
    RegisterSessionClasses();
    RegisterScheduleClass();
    RegisterRepdescClass();
    RegisterOrderClasses();
    RegisterTransitClasses();
    RegisterDealClasses();
    RegisterItemClass<TFirm>();
    RegisterItemClass<TOrgan>();
    RegisterItemClass<TRepoInfo>();
    RegisterItemClass<TRepoKP>();
    RegisterItemClass<TMprice>();
    RegisterItemClass<TMtable>();
    RegisterUserClasses();
    RegisterQuotClass();
    RegisterAccountClasses();
    RegisterGrafClasses();
    RegisterNtradeClass();
    RegisterDirQuotClasses();
}
