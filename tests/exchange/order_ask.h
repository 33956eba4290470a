#pragma once
// An order request as an outside program fills it in: the names are copied
// into their fixed fields, the rest left zero.
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <cstring>

struct TOrderAsk {
    int32_t key;
    uint8_t kind, direction; // kind 1 limit, 4 market; direction 1 buy, 2 sell
    int32_t instrId;
    const char* name; // when instrId is 0
    const char* account;
    double price;
    int32_t quantity, fiz, expDate, expTime;
};

inline TDllOrder DllOrder(const TOrderAsk& a)
{
    TDllOrder r{};
    r.instrId = a.instrId;
    std::memcpy(r.instrName, a.name, std::strlen(a.name));
    r.ownOrderNum = a.key;
    r.kind = a.kind;
    r.direction = a.direction;
    r.price = a.price;
    r.quantity = a.quantity;
    std::memcpy(r.trdAcc, a.account, std::strlen(a.account));
    r.fiz = a.fiz;
    r.expiryDate = a.expDate;
    r.expiryTime = a.expTime;
    return r;
}
