/*
 * Turns a direct order into a fixed-layout binary record and writes that record as a file of its
 * own. The writer builds the record first and takes the file name from its date and time, so name
 * and content agree.
 */
#include "trading/direct_order_file.h"

#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "records/orders/order.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// At most `limit` characters, the rest of the field zero.
template <size_t N> void CopyText(char (&field)[N], const std::string& text, size_t limit)
{
    std::memcpy(field, text.data(), std::min({text.size(), limit, N}));
}

} // namespace

TDllOrder DirectOrderFileRecord(TDirOrder& order)
{
    // Value-initialised, so fields not assigned below stay zero, including the instrument and
    // account fields when the order has none, and the tail of each copied text.
    TDllOrder r{};
    if (TInstrument* instrument = order.Instr()) {
        r.instrId = int32_t(instrument->ID());
        CopyText(r.instrName, instrument->NameText(), 15);
    }
    r.serial = int32_t(order.Number);
    CopyText(r.orderNum, order.NumberText(), 10);
    r.ownOrderNum = order.Ord;
    r.kind = 3;
    // Stored one higher than the order holds it: direction 0 becomes 1, and 1 becomes 2.
    r.direction = uint8_t(order.Direction + 1);
    r.price = double(order.FPrice);
    r.quantity = int32_t(order.Volume());
    r.volume = double(order.VolContr);
    r.regDate = Session().ServerDate;
    r.regTime = int32_t(Session().ServerTime);
    if (TItem* account = order.TrdAcc())
        CopyText(r.trdAcc, account->Name(), 15);
    r.payDate = order.PayDate;
    return r;
}

void WriteDirectOrderFile(TDirOrder& order)
{
    const TDllOrder record = DirectOrderFileRecord(order);
    char name[48];
    std::snprintf(name, sizeof name, "%ld_%ld", long(record.regDate), long(record.regTime));
    const std::string path = Folders().OrderFilesFolder + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (file)
        file.write(reinterpret_cast<const char*>(&record), sizeof record);
    // Tested after the write, so a failed open and a write that sets the stream's error state
    // raise the same exception.
    if (!file)
        throw Exception("Cannot create file " + path);
}
