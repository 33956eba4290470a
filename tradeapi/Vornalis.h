/*
 * Vornalis: the trading API library shared by the workstation and outside
 * programs.  Plain C interface, usable from C11 and C++.
 *
 * Records are little-endian, packed, with 64-bit IEEE doubles; texts are
 * fixed-width Windows-1251 byte fields, zero-padded and without a terminating
 * zero when full.  Dates are packed as year << 16 | month << 8 | day, times as
 * hours << 16 | minutes << 8 | seconds, 0 meaning none.  Only copies cross
 * the interface: no function hands out a pointer into a table.
 *
 * Results:
 *   - put... functions return one byte: 0 stored, 1 not stored (table full,
 *     or the table could not be locked or opened);
 *   - get... functions that fill a buffer return that buffer and fill it with
 *     zeros when they find nothing;
 *   - status queries return 0 (no such request), 1 (placed), 2 (taken by the
 *     workstation) or the answer code; reading an answer frees the request.
 *     A key of 0 never matches an answer or a query.
 *
 * The tables are opened on the first call into the library.  When they
 * cannot be opened, every call returns its "nothing found" or "not stored"
 * result.  Each table is guarded by a lock shared between processes; a call
 * that cannot get the lock within a few seconds (its holder hangs) returns
 * the same result.  A lock left by a process that died is taken over.
 *
 * Calling convention: the platform's C convention (stdcall on 32-bit x86).
 * Records are passed by value as C structs.
 */
#ifndef VORNALIS_H
#define VORNALIS_H

#include <stddef.h>
#include <stdint.h>

#if defined(__i386__)
#define VORNALIS_CALL __attribute__((stdcall))
#else
#define VORNALIS_CALL
#endif

#if defined(VORNALIS_BUILD)
#define VORNALIS_API __attribute__((visibility("default")))
#else
#define VORNALIS_API
#endif

#ifdef __cplusplus
#define VORNALIS_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
extern "C" {
#else
#define VORNALIS_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
#endif

/* The library's version number, returned by getDllVersion. */
#define VORNALIS_DLL_VERSION 2231

/* Request status values. */
#define VORNALIS_STATUS_NONE 0
#define VORNALIS_STATUS_PLACED 1
#define VORNALIS_STATUS_TAKEN 2

#pragma pack(push, 1)

/* Order record (212 bytes): requested orders and published orders. */
typedef struct TDllOrder {
  int32_t instrId;          /* 0: instrument id; used field of published orders */
  char instrName[25];       /* 4: instrument name */
  uint8_t unused29[3];      /* 29 */
  int32_t serial;           /* 32: trading system's order number; id of published orders */
  char orderNum[10];        /* 36: order number text */
  uint8_t unused46[2];      /* 46 */
  int32_t ownOrderNum;      /* 48: number given by the outside program; request key */
  uint8_t kind;             /* 52: 1 limit, 2 repo, 3 direct, 4 market */
  uint8_t direction;        /* 53: 1 buy, 2 sell */
  uint8_t unused54[2];      /* 54 */
  double price;             /* 56 */
  int32_t quantity;         /* 64 */
  double volume;            /* 68: contract volume */
  int32_t regDate;          /* 76: registration date (packed) */
  int32_t regTime;          /* 80: registration time (packed) */
  char trdAcc[15];          /* 84: trade account code */
  uint8_t unused99;         /* 99 */
  int32_t fiz;              /* 100: natural-person id */
  int32_t status;           /* 104: request status, or the published status word */
  char firm[15];            /* 108: counterparty firm */
  uint8_t currGroup;        /* 123: repo currency group: 0 tenge, 1 trading currency */
  double closePrice;        /* 124: repo close price */
  int32_t closeDate;        /* 132: repo close date */
  int32_t collatInstrId;    /* 136: repo collateral instrument id */
  int32_t collatQty;        /* 140: repo collateral quantity */
  uint8_t marketMaker;      /* 144: market-maker flag of a limit order */
  uint8_t unused145[3];     /* 145 */
  int32_t removeDate;       /* 148 */
  int32_t removeTime;       /* 152 */
  int32_t payDate;          /* 156: pay date of a published direct order */
  double repoRate;          /* 160 */
  double supportCoef;       /* 168 */
  double riskLevel;         /* 176 */
  int32_t expiryDate;       /* 184: limit expiry date; requested direct order: pay date */
  int32_t expiryTime;       /* 188 */
  uint8_t section;          /* 192: depot section: 0 main, 1 primary placement */
  uint8_t periodic;         /* 193: 0 at prices, 1 at yields */
  uint8_t settlement;       /* 194: 0 depository, 1 registrar */
  char user[15];            /* 195: user nick name */
  uint8_t unused210[2];     /* 210 */
} TDllOrder;

/* Order status word bits of published orders. */
#define VORNALIS_OS_LIMIT 1
#define VORNALIS_OS_TRADE 2
#define VORNALIS_OS_USER_REMOVED 8
#define VORNALIS_OS_OPER_REMOVED 16
#define VORNALIS_OS_SYS_REMOVED 32
#define VORNALIS_OS_DEAL 64
#define VORNALIS_OS_BROK_REMOVED 128
#define VORNALIS_OS_WAITS_CONF 256
#define VORNALIS_OS_REJECTED_CONF 512

/* Satisfy request (40 bytes): accept a direct order addressed to the firm. */
typedef struct TDllSatisfy {
  int32_t key;              /* 0: serial number of the direct order */
  uint8_t direction;        /* 4: 1 buy, 2 sell */
  uint8_t unused5[3];       /* 5 */
  double price;             /* 8 */
  int32_t quantity;         /* 16 */
  char trdAcc[15];          /* 20 */
  uint8_t section;          /* 35 */
  int32_t status;           /* 36 */
} TDllSatisfy;

/*
 * Confirmation and withdrawal requests (16 bytes).  A non-zero serial names
 * exactly one order, acted on once; otherwise the own order number (the key)
 * names the orders.  Answers are stored under the key.
 */
typedef struct TDllOrderRequest {
  int32_t instrId;          /* 0 */
  int32_t key;              /* 4: own order number */
  int32_t serial;           /* 8: serial number of the order */
  int32_t status;           /* 12 */
} TDllOrderRequest;

/* Repo, deal and transit confirmation requests (16 bytes). */
typedef struct TDllActionRequest {
  int32_t instrId;          /* 0 */
  int32_t key;              /* 4: opening deal / deal serial / transit number */
  int32_t action;           /* 8 */
  int32_t status;           /* 12 */
} TDllActionRequest;

/* Instrument record (1052 bytes). */
typedef struct TDllInstrument {
  int32_t instrId;          /* 0: id */
  char market[15];          /* 4 */
  char sector[15];          /* 19 */
  char group[15];           /* 34 */
  char code[25];            /* 49: first 15 bytes are the code key; byte 49 marks a live record */
  char fullNameRus[250];    /* 74 */
  uint8_t tradeState;       /* 324 */
  uint8_t session;          /* 325 */
  uint8_t reserved326[2];   /* 326 */
  double openPrice;         /* 328 */
  double offerPrice;        /* 336 */
  double bidPrice;          /* 344 */
  double lastPrice;         /* 352 */
  int32_t lastQty;          /* 360 */
  double avgPrice;          /* 364 */
  double maxPrice;          /* 372 */
  double minPrice;          /* 380 */
  int32_t totalQty;         /* 388 */
  double totalVolume;       /* 392 */
  int32_t orderCount;       /* 400 */
  int32_t dealCount;        /* 404 */
  double currRate;          /* 408 */
  double prevAvgPrice;      /* 416 */
  int32_t tradeCurr;        /* 424 */
  char extCode[15];         /* 428: external code key ("NIN") */
  uint8_t coupon;           /* 443 */
  int32_t nominal;          /* 444 */
  uint8_t dayCount;         /* 448 */
  char couponDates[250];    /* 449 */
  uint8_t reserved699;      /* 699 */
  double couponRate;        /* 700 */
  int32_t payCount;         /* 708 */
  int32_t lastPayDate;      /* 712 */
  int32_t nextPayDate;      /* 716 */
  int32_t stopDate;         /* 720 */
  double accInt;            /* 724 */
  double baseRate;          /* 732 */
  double indexCoef;         /* 740 */
  int32_t daysLeft;         /* 748 */
  int32_t closeDate;        /* 752 */
  int32_t openDate;         /* 756 */
  int32_t lot;              /* 760 */
  double qtyFactor;         /* 764 */
  double priceFactor;       /* 772 */
  int32_t pricePrecision;   /* 780 */
  uint8_t blocked;          /* 784 */
  uint8_t crossWay;         /* 785 */
  uint8_t reserved786[2];   /* 786 */
  int32_t minQty;           /* 788 */
  double lastDealDevPerc;   /* 792 */
  uint8_t yieldFlag;        /* 800 */
  char fullNameEng[250];    /* 801 */
  uint8_t reserved1051;     /* 1051 */
} TDllInstrument;

/* Short quote entry (20 bytes): one quote-book line. */
typedef struct TDllQuot {
  double price;             /* 0 */
  uint32_t buyQty;          /* 8 */
  uint32_t sellQty;         /* 12 */
  uint32_t rest;            /* 16 */
} TDllQuot;

/* Price/yield request (24 bytes). */
typedef struct TDllPriceDohod {
  int32_t instrId;          /* 0 */
  double dohod;             /* 4: yield in percent */
  double price;             /* 12 */
  int32_t taken;            /* 20: 1 in a record handed to its asker */
} TDllPriceDohod;

/* Deal record (236 bytes): trade, direct and repo deals. */
typedef struct TDllDeal {
  int32_t serial;           /* 0: serial number; key of getDealById and getNextDeal */
  char dealNum[10];         /* 4 */
  uint8_t reserved14[2];    /* 14 */
  int32_t instrId;          /* 16: used field */
  char instrCode[25];       /* 20 */
  uint8_t direction;        /* 45: 1 buy, 2 sell */
  uint8_t reserved46[2];    /* 46 */
  double price;             /* 48 */
  double volume;            /* 56 */
  int32_t regDate;          /* 64 */
  int32_t regTime;          /* 68 */
  char trdAcc[15];          /* 72 */
  uint8_t reserved87;       /* 87 */
  int32_t fizId;            /* 88 */
  int32_t orderSerial;      /* 92 */
  char extCode[15];         /* 96 */
  uint8_t reserved111;      /* 111 */
  double accInt;            /* 112 */
  int32_t daysLeft;         /* 120 */
  char firm[15];            /* 124 */
  uint8_t reserved139;      /* 139 */
  double yield;             /* 140 */
  int32_t reserved148;      /* 148 */
  int32_t closeDate;        /* 152 */
  int32_t quantity;         /* 156 */
  double closePrice;        /* 160 */
  int32_t autoRepoObj;      /* 168 */
  int32_t autoRepoQty;      /* 172 */
  int32_t orderId;          /* 176 */
  uint8_t state;            /* 180 */
  uint8_t reserved181[3];   /* 181 */
  int32_t dealId;           /* 184: id for publishing */
  char user[15];            /* 188 */
  uint8_t kind;             /* 203: 1 trade, 2 repo opening, 3 direct, 4 repo closing */
  uint8_t marketMaker;      /* 204 */
  uint8_t reserved205[3];   /* 205 */
  int32_t settlDate;        /* 208 */
  int32_t settledDate;      /* 212 */
  int32_t settledTime;      /* 216 */
  uint8_t section;          /* 220 */
  char objExtCode[15];      /* 221 */
} TDllDeal;

/* Repo information record (108 bytes): one repo obligation. */
typedef struct TDllRepoInfo {
  int32_t closeDate;        /* 0 */
  int32_t instrId;          /* 4 */
  double closePrice;        /* 8 */
  int32_t quantity;         /* 16 */
  char sellerAcc[15];       /* 20 */
  char buyerAcc[15];        /* 35 */
  uint8_t reserved50[2];    /* 50 */
  double openPrice;         /* 52 */
  int32_t openDate;         /* 60 */
  int32_t openDeal;         /* 64: id and used field */
  int32_t closeDeal;        /* 68 */
  uint8_t sellerState;      /* 72 */
  uint8_t buyerState;       /* 73 */
  uint8_t reserved74[2];    /* 74 */
  int32_t autoRepoObj;      /* 76 */
  int32_t autoRepoQty;      /* 80 */
  double objOpenPrice;      /* 84 */
  double objClosePrice;     /* 92 */
  double closeVolume;       /* 100 */
} TDllRepoInfo;

/* Transit record (76 bytes): published and requested transit orders. */
typedef struct TDllTransit {
  int32_t number;           /* 0: transit number; request key */
  int32_t instrId;          /* 4: used field */
  int32_t orderNum;         /* 8: published order number; not read in a request */
  int32_t status;           /* 12: state, or request status */
  uint8_t direction;        /* 16: published 0 buy, 1 sell; requested 1 buy, 2 sell */
  uint8_t reserved17[3];    /* 17 */
  double price;             /* 20 */
  int32_t quantity;         /* 28 */
  double volume;            /* 32 */
  int32_t rest;             /* 40 */
  int32_t regDate;          /* 44 */
  int32_t regTime;          /* 48 */
  char clientAcc[15];       /* 52 */
  uint8_t reserved67;       /* 67 */
  int32_t autoRepoObj;      /* 68 */
  int32_t autoRepoQty;      /* 72 */
} TDllTransit;

#pragma pack(pop)

VORNALIS_STATIC_ASSERT(sizeof(TDllOrder) == 212, "order record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, instrName) == 4, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, serial) == 32, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, orderNum) == 36, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, ownOrderNum) == 48, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, kind) == 52, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, direction) == 53, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, price) == 56, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, quantity) == 64, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, volume) == 68, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, regDate) == 76, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, regTime) == 80, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, trdAcc) == 84, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, fiz) == 100, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, status) == 104, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, firm) == 108, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, currGroup) == 123, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, closePrice) == 124, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, closeDate) == 132, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, collatInstrId) == 136, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, collatQty) == 140, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, marketMaker) == 144, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, removeDate) == 148, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, removeTime) == 152, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, payDate) == 156, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, repoRate) == 160, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, supportCoef) == 168, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, riskLevel) == 176, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, expiryDate) == 184, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, expiryTime) == 188, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, section) == 192, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, periodic) == 193, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, settlement) == 194, "order offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrder, user) == 195, "order offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllSatisfy) == 40, "satisfy record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, direction) == 4, "satisfy offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, price) == 8, "satisfy offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, quantity) == 16, "satisfy offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, trdAcc) == 20, "satisfy offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, section) == 35, "satisfy offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllSatisfy, status) == 36, "satisfy offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllOrderRequest) == 16, "order request size");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrderRequest, key) == 4, "order request offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrderRequest, serial) == 8, "order request offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllOrderRequest, status) == 12, "order request offset");
VORNALIS_STATIC_ASSERT(sizeof(TDllActionRequest) == 16, "action request size");
VORNALIS_STATIC_ASSERT(offsetof(TDllActionRequest, key) == 4, "action request offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllActionRequest, action) == 8, "action request offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllActionRequest, status) == 12, "action request offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllInstrument) == 1052, "instrument record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, market) == 4, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, sector) == 19, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, group) == 34, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, code) == 49, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, fullNameRus) == 74, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, tradeState) == 324, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, session) == 325, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, openPrice) == 328, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, offerPrice) == 336, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, bidPrice) == 344, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, lastPrice) == 352, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, lastQty) == 360, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, avgPrice) == 364, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, maxPrice) == 372, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, minPrice) == 380, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, totalQty) == 388, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, totalVolume) == 392, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, orderCount) == 400, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, dealCount) == 404, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, currRate) == 408, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, prevAvgPrice) == 416, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, tradeCurr) == 424, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, extCode) == 428, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, coupon) == 443, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, nominal) == 444, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, dayCount) == 448, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, couponDates) == 449, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, couponRate) == 700, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, payCount) == 708, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, lastPayDate) == 712, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, nextPayDate) == 716, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, stopDate) == 720, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, accInt) == 724, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, baseRate) == 732, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, indexCoef) == 740, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, daysLeft) == 748, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, closeDate) == 752, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, openDate) == 756, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, lot) == 760, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, qtyFactor) == 764, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, priceFactor) == 772, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, pricePrecision) == 780, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, blocked) == 784, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, crossWay) == 785, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, minQty) == 788, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, lastDealDevPerc) == 792, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, yieldFlag) == 800, "instrument offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllInstrument, fullNameEng) == 801, "instrument offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllQuot) == 20, "short quote entry size");
VORNALIS_STATIC_ASSERT(offsetof(TDllQuot, buyQty) == 8, "short quote offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllQuot, sellQty) == 12, "short quote offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllQuot, rest) == 16, "short quote offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllPriceDohod) == 24, "price/yield record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllPriceDohod, dohod) == 4, "price/yield offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllPriceDohod, price) == 12, "price/yield offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllPriceDohod, taken) == 20, "price/yield offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllDeal) == 236, "deal record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, dealNum) == 4, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, instrId) == 16, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, instrCode) == 20, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, direction) == 45, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, price) == 48, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, volume) == 56, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, regDate) == 64, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, regTime) == 68, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, trdAcc) == 72, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, fizId) == 88, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, orderSerial) == 92, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, extCode) == 96, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, accInt) == 112, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, daysLeft) == 120, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, firm) == 124, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, yield) == 140, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, closeDate) == 152, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, quantity) == 156, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, closePrice) == 160, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, autoRepoObj) == 168, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, autoRepoQty) == 172, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, orderId) == 176, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, state) == 180, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, dealId) == 184, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, user) == 188, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, kind) == 203, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, marketMaker) == 204, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, settlDate) == 208, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, settledDate) == 212, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, settledTime) == 216, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, section) == 220, "deal offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllDeal, objExtCode) == 221, "deal offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllRepoInfo) == 108, "repo information record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, instrId) == 4, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, closePrice) == 8, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, quantity) == 16, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, sellerAcc) == 20, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, buyerAcc) == 35, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, openPrice) == 52, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, openDate) == 60, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, openDeal) == 64, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, closeDeal) == 68, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, sellerState) == 72, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, buyerState) == 73, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, autoRepoObj) == 76, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, autoRepoQty) == 80, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, objOpenPrice) == 84, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, objClosePrice) == 92, "repo information offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllRepoInfo, closeVolume) == 100, "repo information offset");

VORNALIS_STATIC_ASSERT(sizeof(TDllTransit) == 76, "transit record size");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, instrId) == 4, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, orderNum) == 8, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, status) == 12, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, direction) == 16, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, price) == 20, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, quantity) == 28, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, volume) == 32, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, rest) == 40, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, regDate) == 44, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, regTime) == 48, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, clientAcc) == 52, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, autoRepoObj) == 68, "transit offset");
VORNALIS_STATIC_ASSERT(offsetof(TDllTransit, autoRepoQty) == 72, "transit offset");

/* ---- Orders ------------------------------------------------------------ */

/* Places a requested order (key: ownOrderNum); 0 placed, 1 not placed. */
VORNALIS_API uint8_t VORNALIS_CALL putOrder(TDllOrder rec);
/* As putOrder; the caller's record gets status 1 as well. */
VORNALIS_API uint8_t VORNALIS_CALL putOrderPtr(TDllOrder *rec);
VORNALIS_API int32_t VORNALIS_CALL getOrderStatus(int32_t ownOrderNum);
VORNALIS_API void VORNALIS_CALL putOrderStatus(int32_t ownOrderNum, int32_t status);
VORNALIS_API TDllOrder *VORNALIS_CALL getOrder(TDllOrder *buf);
/* Publishes an order, replacing the record with the same serial number. */
VORNALIS_API uint8_t VORNALIS_CALL putOrderARM(TDllOrder rec);
VORNALIS_API int32_t VORNALIS_CALL getOrderCount(void);
/* The n-th (0-based) live published order in table order. */
VORNALIS_API TDllOrder *VORNALIS_CALL getOrderByNum(TDllOrder *buf, int32_t n);
VORNALIS_API TDllOrder *VORNALIS_CALL getOrderById(TDllOrder *buf, int32_t serial);
VORNALIS_API TDllOrder *VORNALIS_CALL getOrderByOrderNum(TDllOrder *buf, int32_t ownOrderNum);
/* The published order with the smallest serial number above `after`. */
VORNALIS_API TDllOrder *VORNALIS_CALL getNextOrder(TDllOrder *buf, int32_t after);
/* Removes the published orders registered before the packed date `limit`. */
VORNALIS_API void VORNALIS_CALL clearOrderList(int32_t limit);

/* ---- Satisfy, confirmation and withdrawal requests --------------------- */

VORNALIS_API uint8_t VORNALIS_CALL putSatisfyOrder(TDllSatisfy rec);
VORNALIS_API uint8_t VORNALIS_CALL putConfOrder(TDllOrderRequest rec);
VORNALIS_API uint8_t VORNALIS_CALL putDelOrder(TDllOrderRequest rec);
VORNALIS_API int32_t VORNALIS_CALL getSatisfyOrderStatus(int32_t key);
VORNALIS_API int32_t VORNALIS_CALL getConfOrderStatus(int32_t key);
VORNALIS_API int32_t VORNALIS_CALL getDelOrderStatus(int32_t key);
VORNALIS_API TDllSatisfy *VORNALIS_CALL getSatisfyOrder(TDllSatisfy *buf);
VORNALIS_API TDllOrderRequest *VORNALIS_CALL getConfOrder(TDllOrderRequest *buf);
VORNALIS_API TDllOrderRequest *VORNALIS_CALL getDelOrder(TDllOrderRequest *buf);
VORNALIS_API void VORNALIS_CALL putSatisfyOrderStatus(int32_t key, int32_t status);
VORNALIS_API void VORNALIS_CALL putConfOrderStatus(int32_t key, int32_t status);
VORNALIS_API void VORNALIS_CALL putDelOrderStatus(int32_t key, int32_t status);

/* ---- Instruments -------------------------------------------------------- */

VORNALIS_API uint8_t VORNALIS_CALL putInstrument(TDllInstrument rec);
VORNALIS_API int32_t VORNALIS_CALL getInstrumentCount(void);
VORNALIS_API TDllInstrument *VORNALIS_CALL getInstrumentByNum(TDllInstrument *buf, int32_t n);
VORNALIS_API TDllInstrument *VORNALIS_CALL getInstrumentById(TDllInstrument *buf, int32_t id);
/* `code` points to 15 bytes, compared whole: pad a shorter code with zeros. */
VORNALIS_API TDllInstrument *VORNALIS_CALL getInstrumentByName(TDllInstrument *buf, const char *code);
VORNALIS_API void VORNALIS_CALL getInstrumentByNamePtr(const char *code, TDllInstrument *buf);
VORNALIS_API TDllInstrument *VORNALIS_CALL getInstrumentByNin(TDllInstrument *buf, const char *extCode);

/* ---- Price and yield conversion ----------------------------------------- */

/*
 * Ask the workstation for the price at a yield, or the yield at a price, and
 * wait for its answer (about ten seconds at most).  -1.0 is the workstation's
 * answer for an instrument it cannot convert.  When there is no answer (table
 * full, no workstation answering, request withdrawn, instrument id 0 or value
 * 0.0) the result is NaN, which no answer can be: test it with isnan().
 */
VORNALIS_API double VORNALIS_CALL getPriceFromDohod(int32_t instrId, double dohod);
VORNALIS_API double VORNALIS_CALL getDohodFromPrice(int32_t instrId, double price);
/* Hands out the answered request for (instrId, value) and frees it; zeros
 * while it is not answered. */
VORNALIS_API TDllPriceDohod *VORNALIS_CALL getPriceDohodID(TDllPriceDohod *buf, int32_t instrId,
                                                           double value);
/* Workstation: the first request still waiting for its answer, or zeros. */
VORNALIS_API TDllPriceDohod *VORNALIS_CALL getPriceDohod(TDllPriceDohod *buf);
/* Workstation: answers the first waiting request of the instrument; 0.0
 * withdraws it. */
VORNALIS_API void VORNALIS_CALL putPriceOrDohod(int32_t instrId, double value);

/* ---- Short quotes -------------------------------------------------------- */

/* Asks for an instrument's quote list and waits (about 15 seconds at most);
 * the number of entries, 0 when there are none or no answer came. */
VORNALIS_API int32_t VORNALIS_CALL getQuotList(int32_t instrId);
/* Entry `index` of the last answer; zeros outside 0..1999. */
VORNALIS_API TDllQuot *VORNALIS_CALL getQuot(TDllQuot *buf, int32_t index);
VORNALIS_API uint8_t VORNALIS_CALL getShortQuotListStatus(void);
VORNALIS_API int32_t VORNALIS_CALL getInstrForList(void);
/* Stores entry `index` (a negative index marks an empty list); 1 when index
 * is 2000 or more. */
VORNALIS_API uint8_t VORNALIS_CALL putShortQuot(double price, int32_t buyQty, int32_t sellQty,
                                                int32_t rest, int32_t index);
/* Completes the pending quote list request; no effect when none is pending. */
VORNALIS_API void VORNALIS_CALL putShortQuotListStatus(void);

/* ---- Deals, repo information, repo confirmations ------------------------ */

VORNALIS_API uint8_t VORNALIS_CALL putDealARM(TDllDeal rec);
VORNALIS_API int32_t VORNALIS_CALL getDealCount(void);
VORNALIS_API TDllDeal *VORNALIS_CALL getDealByNum(TDllDeal *buf, int32_t n);
VORNALIS_API TDllDeal *VORNALIS_CALL getDealById(TDllDeal *buf, int32_t serial);
VORNALIS_API TDllDeal *VORNALIS_CALL getNextDeal(TDllDeal *buf, int32_t after);
VORNALIS_API void VORNALIS_CALL clearDealList(int32_t limit);
VORNALIS_API uint8_t VORNALIS_CALL putRepoInfoARM(TDllRepoInfo rec);
VORNALIS_API int32_t VORNALIS_CALL getRepoInfoCount(void);
VORNALIS_API TDllRepoInfo *VORNALIS_CALL getRepoInfoByNum(TDllRepoInfo *buf, int32_t n);
VORNALIS_API TDllRepoInfo *VORNALIS_CALL getRepoInfoById(TDllRepoInfo *buf, int32_t openDeal);
VORNALIS_API TDllRepoInfo *VORNALIS_CALL getRepoInfoByCloseId(TDllRepoInfo *buf, int32_t closeDeal);
VORNALIS_API uint8_t VORNALIS_CALL putRepoConfirm(TDllActionRequest rec);
VORNALIS_API int32_t VORNALIS_CALL getRepoConfirmStatus(int32_t key);
VORNALIS_API TDllActionRequest *VORNALIS_CALL getRepoConfirm(TDllActionRequest *buf);
VORNALIS_API void VORNALIS_CALL putRepoConfirmStatus(int32_t key, int32_t status);

/* ---- Transits, deal and transit confirmations --------------------------- */

VORNALIS_API uint8_t VORNALIS_CALL putTransitARM(TDllTransit rec);
VORNALIS_API int32_t VORNALIS_CALL getTransitCount(void);
VORNALIS_API TDllTransit *VORNALIS_CALL getTransitByNum(TDllTransit *buf, int32_t n);
VORNALIS_API TDllTransit *VORNALIS_CALL getTransitById(TDllTransit *buf, int32_t number);
VORNALIS_API TDllTransit *VORNALIS_CALL getNextTransit(TDllTransit *buf, int32_t after);
VORNALIS_API void VORNALIS_CALL clearTransitList(int32_t limit);
VORNALIS_API uint8_t VORNALIS_CALL putTransit(TDllTransit rec);
VORNALIS_API uint8_t VORNALIS_CALL putTransitPtr(TDllTransit *rec);
VORNALIS_API int32_t VORNALIS_CALL getTransitStatus(int32_t key);
VORNALIS_API TDllTransit *VORNALIS_CALL getTransit(TDllTransit *buf);
VORNALIS_API void VORNALIS_CALL putTransitStatus(int32_t key, int32_t status);
VORNALIS_API uint8_t VORNALIS_CALL putDealConfirm(TDllActionRequest rec);
VORNALIS_API int32_t VORNALIS_CALL getDealConfirmStatus(int32_t key);
VORNALIS_API TDllActionRequest *VORNALIS_CALL getDealConfirm(TDllActionRequest *buf);
VORNALIS_API void VORNALIS_CALL putDealConfirmStatus(int32_t key, int32_t status);
VORNALIS_API uint8_t VORNALIS_CALL putTransitConfirm(TDllActionRequest rec);
VORNALIS_API int32_t VORNALIS_CALL getTransitConfirmStatus(int32_t key);
VORNALIS_API TDllActionRequest *VORNALIS_CALL getTransitConfirm(TDllActionRequest *buf);
VORNALIS_API void VORNALIS_CALL putTransitConfirmStatus(int32_t key, int32_t status);

/* ---- Control block ------------------------------------------------------- */

VORNALIS_API int32_t VORNALIS_CALL getClientVersion(void);
VORNALIS_API void VORNALIS_CALL putClientVersion(int32_t version);
/* Always VORNALIS_DLL_VERSION. */
VORNALIS_API int32_t VORNALIS_CALL getDllVersion(void);
VORNALIS_API int32_t VORNALIS_CALL getTime(void);
VORNALIS_API void VORNALIS_CALL putTime(int32_t packedTime);
VORNALIS_API int32_t VORNALIS_CALL getDate(void);
VORNALIS_API void VORNALIS_CALL putDate(int32_t packedDate);
/* 1 while the workstation loads its data after logon, 2 after, 0 before. */
VORNALIS_API int32_t VORNALIS_CALL getLoadStatus(void);
VORNALIS_API void VORNALIS_CALL putLoadStatus(int32_t status);
/* Asks for the document files of a packed date; the files status becomes 1. */
VORNALIS_API void VORNALIS_CALL askFiles(int32_t packedDate);
/* Workstation: takes the pending file request (0 when none). */
VORNALIS_API int32_t VORNALIS_CALL getAskFiles(void);
/* 1 from askFiles until the workstation has fetched the files, then 0. */
VORNALIS_API int32_t VORNALIS_CALL getFilesStatus(void);
VORNALIS_API void VORNALIS_CALL putFilesStatus(int32_t status);

#ifdef __cplusplus
}
#endif

#endif /* VORNALIS_H */
