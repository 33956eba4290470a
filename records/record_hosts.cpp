#include "records/record_hosts.h"

#include "records/deals/deal_info.h"
#include "records/firm/firm.h"
#include "records/valuation/mprice.h"

TRecordHosts::TRecordHosts()
{
    // Program-wide sources with no state of their own.
    InstallFirmSource();
    InstallDealSources();
    InstallMpriceRows();
}
