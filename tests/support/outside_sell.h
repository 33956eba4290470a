#pragma once
// An outside program of the user at the workstation: a child process that
// finds the trading API library's tables through the client's folders.
#include "exchange/outside.h"
#include "support/client_process.h"
#include "tradeapi/Vornalis.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

// Runs `body` as an outside program of the client's user.
inline std::vector<int32_t> OutsideOf(const TClientProcess& client,
                                      const std::function<std::vector<int32_t>()>& body)
{
    return Outside([&] {
        setenv("LOCALAPPDATA", client.Data.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", client.Run.c_str(), 1);
        return body();
    });
}

// Places a limit sell of `quantity` at `price` on account DEMO-01 with the
// request key `key` through the library; the library's status for it.
inline int32_t SellFromOutside(const TClientProcess& client, uint32_t instr, double price, int32_t quantity,
                               int32_t key)
{
    const std::vector<int32_t> status = OutsideOf(client, [&] {
        TDllOrder r{};
        r.instrId = int32_t(instr);
        r.ownOrderNum = key;
        r.kind = 1;
        r.direction = 2;
        r.price = price;
        r.quantity = quantity;
        std::memcpy(r.trdAcc, "DEMO-01", 7);
        return std::vector<int32_t>{putOrder(r)};
    });
    return status.size() == 1 ? status[0] : -1;
}
