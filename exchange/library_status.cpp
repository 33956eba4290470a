/*
 * Passes request statuses and repo obligations to the library behind one gate. Each method asks
 * CurUserDll() at the moment of the call, so a change of its answer takes effect with the next
 * report. A report that arrives while the answer is no is dropped, not queued, and nothing here
 * sends it later.
 */
#include "exchange/library_status.h"

#include "core/model/cur_user.h"
#include "exchange/vornalis_dll.h"

void TLibraryStatus::putOrderStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putOrderStatus(key, status);
}

void TLibraryStatus::putDelOrderStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putDelOrderStatus(key, status);
}

void TLibraryStatus::putRepoConfirmStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putRepoConfirmStatus(key, status);
}

void TLibraryStatus::putTransitStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putTransitStatus(key, status);
}

void TLibraryStatus::putDealConfirmStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putDealConfirmStatus(key, status);
}

void TLibraryStatus::putTransitConfirmStatus(int32_t key, int32_t status)
{
    if (CurUserDll())
        Dll.putTransitConfirmStatus(key, status);
}

void TLibraryStatus::putRepoInfoARM(const TDllRepoInfo& rec)
{
    if (CurUserDll())
        Dll.putRepoInfoARM(rec);
}
