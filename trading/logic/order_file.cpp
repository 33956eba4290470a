#include "trading/logic/order_file.h"

#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Copies at most width bytes of the text; the rest of the field stays zero.
template <size_t N>
void putText(char (&field)[N], const std::string& text, size_t width)
{
    std::memcpy(field, text.data(), std::min({text.size(), width, N}));
}

} // namespace

TDllOrder OrderFileRecord(TOrder& order, uint8_t kind, int32_t serverDate, int32_t serverTime)
{
    TDllOrder r;
    std::memset(&r, 0, sizeof r);
    if (TInstrument* instrument = order.Instr()) {
        r.instrId = int32_t(instrument->ID());
        putText(r.instrName, instrument->NameText(), 15);
    }
    r.serial = int32_t(order.Number);
    putText(r.orderNum, order.FNumberText, 10);
    r.ownOrderNum = order.Ord;
    r.kind = kind;
    r.direction = uint8_t(order.Direction + 1);
    r.price = order.FPrice;
    r.quantity = int32_t(order.Quantity);
    r.volume = order.VolContr;
    r.regDate = serverDate;
    r.regTime = serverTime;
    if (TItem* account = order.TrdAcc())
        putText(r.trdAcc, account->Name(), 15);
    return r;
}

std::string WriteOrderFile(const TDllOrder& record, const std::string& folder)
{
    const std::string base = folder + std::to_string(record.regDate) + "_" + std::to_string(record.regTime);
    const std::string bytes(reinterpret_cast<const char*>(&record), sizeof record);
    for (int n = 1;; ++n) {
        const std::string name = n == 1 ? base : base + "_" + std::to_string(n);
        // Written whole under a temporary name and linked into place: a
        // reader never sees a part of it, a kill never leaves an empty one,
        // and no earlier order is replaced.
        const int error = CreateFileDurably(name, bytes, 0600);
        if (error == 0)
            return name;
        if (error != EEXIST || n >= 100000)
            throw Exception("Cannot create file " + name + ": " + std::strerror(error));
    }
}
