/* A library with the trading API library's exported names and nothing
 * behind them; MISSING_<name> leaves that export out. */
#ifndef MISSING_putOrder
void putOrder(void) {}
#endif
#ifndef MISSING_putOrderPtr
/* This name has its own guard, apart from putOrder's: a build with MISSING_putOrderPtr defined
   drops this symbol and still exports putOrder, so a lookup can be made to fail on exactly one
   name. */
void putOrderPtr(void) {}
#endif
#ifndef MISSING_getOrderStatus
/* The void signature is enough because a C symbol carries no parameter types: a lookup by name
   finds the address whatever type the caller casts it to. A call through another type is
   undefined, so these bodies serve lookups, not calls. */
void getOrderStatus(void) {}
#endif
#ifndef MISSING_getOrderCount
void getOrderCount(void) {}
#endif
#ifndef MISSING_getOrderByNum
void getOrderByNum(void) {}
#endif
#ifndef MISSING_getOrderById
void getOrderById(void) {}
#endif
#ifndef MISSING_putOrderStatus
void putOrderStatus(void) {}
#endif
#ifndef MISSING_putOrderARM
/* The part of the macro after MISSING_ has to match the export letter for letter, capitals
   included. A macro such as MISSING_putOrderArm would match no guard, and the build would quietly
   keep this symbol. */
void putOrderARM(void) {}
#endif
#ifndef MISSING_getOrder
void getOrder(void) {}
#endif
#ifndef MISSING_getNextOrder
void getNextOrder(void) {}
#endif
#ifndef MISSING_getOrderByOrderNum
void getOrderByOrderNum(void) {}
#endif
#ifndef MISSING_getInstrumentCount
void getInstrumentCount(void) {}
#endif
#ifndef MISSING_getInstrumentByNum
void getInstrumentByNum(void) {}
#endif
#ifndef MISSING_getInstrumentByName
void getInstrumentByName(void) {}
#endif
#ifndef MISSING_getInstrumentByNamePtr
void getInstrumentByNamePtr(void) {}
#endif
#ifndef MISSING_getInstrumentById
/* The guard asks whether the macro is defined, not what it holds, so MISSING_getInstrumentById=0
   removes the function just as a bare definition does. */
void getInstrumentById(void) {}
#endif
#ifndef MISSING_putInstrument
void putInstrument(void) {}
#endif
#ifndef MISSING_getInstrumentByNin
void getInstrumentByNin(void) {}
#endif
#ifndef MISSING_getPriceFromDohod
void getPriceFromDohod(void) {}
#endif
#ifndef MISSING_getDohodFromPrice
void getDohodFromPrice(void) {}
#endif
#ifndef MISSING_getPriceDohod
void getPriceDohod(void) {}
#endif
#ifndef MISSING_putPriceOrDohod
void putPriceOrDohod(void) {}
#endif
#ifndef MISSING_getQuotList
void getQuotList(void) {}
#endif
#ifndef MISSING_getQuot
void getQuot(void) {}
#endif
#ifndef MISSING_getShortQuotListStatus
void getShortQuotListStatus(void) {}
#endif
#ifndef MISSING_getInstrForList
/* Guards combine: with MISSING_getInstrForList and MISSING_putShortQuot both defined, one build
   lacks both names and keeps the rest. */
void getInstrForList(void) {}
#endif
#ifndef MISSING_putShortQuot
void putShortQuot(void) {}
#endif
#ifndef MISSING_putShortQuotListStatus
void putShortQuotListStatus(void) {}
#endif
#ifndef MISSING_putConfOrder
void putConfOrder(void) {}
#endif
#ifndef MISSING_getConfOrderStatus
void getConfOrderStatus(void) {}
#endif
#ifndef MISSING_getConfOrder
void getConfOrder(void) {}
#endif
#ifndef MISSING_putConfOrderStatus
void putConfOrderStatus(void) {}
#endif
#ifndef MISSING_putSatisfyOrder
void putSatisfyOrder(void) {}
#endif
#ifndef MISSING_getSatisfyOrderStatus
void getSatisfyOrderStatus(void) {}
#endif
#ifndef MISSING_getSatisfyOrder
void getSatisfyOrder(void) {}
#endif
#ifndef MISSING_putSatisfyOrderStatus
void putSatisfyOrderStatus(void) {}
#endif
#ifndef MISSING_putDelOrder
void putDelOrder(void) {}
#endif
#ifndef MISSING_getDelOrderStatus
void getDelOrderStatus(void) {}
#endif
#ifndef MISSING_getDelOrder
void getDelOrder(void) {}
#endif
#ifndef MISSING_putDelOrderStatus
void putDelOrderStatus(void) {}
#endif
#ifndef MISSING_putRepoConfirm
void putRepoConfirm(void) {}
#endif
#ifndef MISSING_getRepoConfirmStatus
void getRepoConfirmStatus(void) {}
#endif
#ifndef MISSING_getRepoConfirm
void getRepoConfirm(void) {}
#endif
#ifndef MISSING_putRepoConfirmStatus
void putRepoConfirmStatus(void) {}
#endif
#ifndef MISSING_getRepoInfoCount
void getRepoInfoCount(void) {}
#endif
#ifndef MISSING_getRepoInfoByNum
/* Lookup by number, by id and by close id are separate symbols with separate guards, so a loader
   that finds one of them has learnt nothing about the others. */
void getRepoInfoByNum(void) {}
#endif
#ifndef MISSING_getRepoInfoById
void getRepoInfoById(void) {}
#endif
#ifndef MISSING_getRepoInfoByCloseId
void getRepoInfoByCloseId(void) {}
#endif
#ifndef MISSING_putRepoInfoARM
void putRepoInfoARM(void) {}
#endif
#ifndef MISSING_getDealCount
void getDealCount(void) {}
#endif
#ifndef MISSING_getDealByNum
void getDealByNum(void) {}
#endif
#ifndef MISSING_getDealById
void getDealById(void) {}
#endif
#ifndef MISSING_putDealARM
void putDealARM(void) {}
#endif
#ifndef MISSING_getTransitCount
void getTransitCount(void) {}
#endif
#ifndef MISSING_getTransitByNum
void getTransitByNum(void) {}
#endif
#ifndef MISSING_getTransitById
void getTransitById(void) {}
#endif
#ifndef MISSING_putTransitARM
void putTransitARM(void) {}
#endif
#ifndef MISSING_getNextTransit
void getNextTransit(void) {}
#endif
#ifndef MISSING_putTransit
void putTransit(void) {}
#endif
#ifndef MISSING_putTransitPtr
void putTransitPtr(void) {}
#endif
#ifndef MISSING_getTransitStatus
void getTransitStatus(void) {}
#endif
#ifndef MISSING_putTransitStatus
void putTransitStatus(void) {}
#endif
#ifndef MISSING_getTransit
void getTransit(void) {}
#endif
#ifndef MISSING_getClientVersion
void getClientVersion(void) {}
#endif
#ifndef MISSING_putClientVersion
void putClientVersion(void) {}
#endif
#ifndef MISSING_getDllVersion
/* No version comes back: the function returns void, so a caller that treats it as returning a
   value reads something indeterminate. */
void getDllVersion(void) {}
#endif
#ifndef MISSING_getTime
void getTime(void) {}
#endif
#ifndef MISSING_putTime
void putTime(void) {}
#endif
#ifndef MISSING_getDate
void getDate(void) {}
#endif
#ifndef MISSING_putDate
void putDate(void) {}
#endif
#ifndef MISSING_getLoadStatus
/* Unlike getLoadFault at the end, this has no result, so it can't tell a caller whether a load
   went well. It only makes the name resolvable. */
void getLoadStatus(void) {}
#endif
#ifndef MISSING_putLoadStatus
void putLoadStatus(void) {}
#endif
#ifndef MISSING_askFiles
void askFiles(void) {}
#endif
#ifndef MISSING_getAskFiles
void getAskFiles(void) {}
#endif
#ifndef MISSING_getFilesStatus
void getFilesStatus(void) {}
#endif
#ifndef MISSING_putFilesStatus
void putFilesStatus(void) {}
#endif
#ifndef MISSING_clearOrderList
/* There is no list behind this. The library holds no state at all, so the order in which its
   functions are looked up or called changes nothing in it. */
void clearOrderList(void) {}
#endif
#ifndef MISSING_clearTransitList
void clearTransitList(void) {}
#endif
#ifndef MISSING_clearDealList
void clearDealList(void) {}
#endif
#ifndef MISSING_putDealConfirm
void putDealConfirm(void) {}
#endif
#ifndef MISSING_getDealConfirmStatus
void getDealConfirmStatus(void) {}
#endif
#ifndef MISSING_getDealConfirm
void getDealConfirm(void) {}
#endif
#ifndef MISSING_putDealConfirmStatus
void putDealConfirmStatus(void) {}
#endif
#ifndef MISSING_putTransitConfirm
void putTransitConfirm(void) {}
#endif
#ifndef MISSING_getTransitConfirmStatus
void getTransitConfirmStatus(void) {}
#endif
#ifndef MISSING_getTransitConfirm
void getTransitConfirm(void) {}
#endif
#ifndef MISSING_putTransitConfirmStatus
void putTransitConfirmStatus(void) {}
#endif
#ifndef MISSING_setLockWait
void setLockWait(void) {}
#endif
#ifndef MISSING_getLockMisses
/* This doesn't report zero misses; it reports nothing. A test that needs a count must get it from
   elsewhere. */
void getLockMisses(void) {}
#endif
/* Tables open: the load goes on. */
int getLoadFault(char* text, int size)
{
    (void)text;
    (void)size;
    /* Zero means no fault. The function has its full signature because its result is meant to be
       used, and it has no MISSING_ guard, so it is in each build. The text buffer is left
       untouched, not even terminated, so after a zero the caller must not read it as a message. */
    return 0;
}
