#pragma once
// The codes the demonstration market's parts share: object types, the
// standard groups that hold the records, order states, the field positions
// of the market tree's records, and the value makers its records are filled
// with.  One table for every part, so that a part cannot disagree with
// another about a record it serves too.
#include "support/fake_trading_session.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace FakeMarketCodes {

enum : uint16_t {
    otRoot = 5, otOperUser = 6, otTradUser = 7, otConfUser = 9, otItradUser = 87, otBroker = 88,
    otSector = 15, otMarket = 17, otCashAcc = 21, otTrdAcc = 23, otPosAcc = 25, otDeal = 27, otQuote = 31,
    otFirm = 34, otRight = 36, otSentMsg = 39, otRcvdMsg = 40, otOrgan = 44, otGroup = 46, otInstrument = 48,
    otCurrency = 50, otLimOrder = 53, otTrdOrder = 54, otDirOrder = 55, otFirmQuot = 73, otBestQuot = 74,
    otAvgQuot = 75, otRepoOrder = 77, otRepoDeal = 79, otRepoInfo = 80, otTransit = 82, otMprice = 84,
    otCalendarDay = 91, otNtrade = 95, otBOrder = 97, otGraf = 99,
};
enum : uint32_t {
    gMarkets = 2, gOrgans = 3, gFirms = 4, gUsers = 5, gMessages = 6, gCurrencies = 8, gMprices = 11,
    gCalendar = 13, gGraf = 16, gTradeAccounts = 19, gCashAccounts = 20, gSectors = 1000, gShareGroups = 1001,
    gShareRepo = 1002, gBondGroups = 1003, gBondRepo = 1004, gShares = 1005, gBonds = 1006, gRepoGroups = 1010,
    gRepoInfos = 1011, gRepoInstruments = 1012, gAutoSectors = 1013, gAutoGroups = 1014, gAutoInfos = 1015,
    gAutoInstruments = 1016, gFirmRights = 2000, gUserRights = 3000,
};
// Order states.
enum : int32_t { osLimit = 1, osUserRemoved = 8, osOperRemoved = 16, osDeal = 64 };

// Field positions of the records served.
namespace F {
enum : int { Child = 2 }; // markets, sectors, groups
enum : int { MktFullRus = 3, MktFullEng = 4, MktName = 5, MktStock = 6, MktCode = 7, MktAcnt = 8, MktKred = 9 };
enum : int { SecRepo = 3, SecFullRus = 4, SecFullEng = 5, SecName = 6, SecBLimOrders = 14 };
enum : int { GrpFullRus = 3, GrpFullEng = 4, GrpName = 5 };
enum : int {
    InDeals = 2, InOrders = 3, InQuotes = 4, InInactive = 5, InDirQuot = 6, InSessions = 7,
    InFullRus = 8, InFullEng = 9, InName = 10, InCode = 11, InStatus = 12, InOpening = 14,
    InCloseDate = 15, InOpenDate = 16, InCirculationEnd = 17, InLastDeal = 19, InLastVol = 20,
    InMinDeal = 21, InMaxDeal = 22, InBestSell = 23, InBestBuy = 24, InTotalQty = 27,
    InTotalVol = 28, InAverPrice = 32, InOrderCount = 35, InDealCount = 36, InCuponTax = 42, InPayCnt = 43,
    InLastPayDate = 44, InNoAccrualDate = 45, InNextPayDate = 46, InAccInt = 47, InKurs = 48, InKorrCnt = 50,
    InKorrPrc = 51, InNominal = 57, InPercent = 62, InMarketPrice = 65, InKredDays = 66, InPrevDayLast = 70,
    InContrCurr = 80, InAtom = 81, InLot = 82, InLimOrders = 92, InTrdOrders = 93, InDirOrders = 94,
    InDirQuotes = 96, InRepoOrders = 97, InPrecision = 106, InPriceStep = 107, InCrossCurr = 120,
    InCuponBox = 121, InCuponYear = 122, InValuationGroup = 126,
};
// Valuation parameters (84).
enum : int { MpGroup = 2, MpDays = 3, MpDiscount1 = 5, MpWay = 7, MpSector = 8, MpDiscount2 = 12, MpDiscount3 = 13 };
enum : int { FirmRights = 2, FirmOrgan = 3, FirmNick = 4, FirmLongCode = 5 };
enum : int { OrgName = 2, OrgAddress = 3 };
enum : int { UsrRights = 2, UsrNick = 3, UsrTradeApi = 15, UsrFirm = 19, UsrName = 20 };
enum : int {
    AccPositions = 2, AccOrgan = 3, AccName = 4, AccReqConfirm = 5, AccMarketKind = 15, AccShowPos = 16,
    AccOwn = 17,
};
enum : int {
    PosInstr = 2, PosIn = 3, PosCur = 4, PosBought = 8, PosBuyVolume = 9, PosSold = 12, PosSellVolume = 13,
    PosMoney = 16,
};
enum : int { QPrice = 2, QSell = 3, QBuy = 4 };
enum : int { DayDate = 2, DayHoliday = 3 };
} // namespace F

inline FakeValue I(int64_t v) { return v; }
inline FakeValue T(const char* s) { return std::string(s); }
inline int64_t hundredths(double price) { return int64_t(std::llround(price * 100.0)); }

} // namespace FakeMarketCodes
