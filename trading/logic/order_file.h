#pragma once
#include "tradeapi/Vornalis.h"

#include <cstdint>
#include <string>

class TOrder;

// Kinds of an order file's record: the order entry dialog writes limit and
// market orders alike as kind 1.
inline constexpr uint8_t kOrderFileLimit = 1;
inline constexpr uint8_t kOrderFileRepo = 2;
inline constexpr uint8_t kOrderFileDirect = 3;

// The record of an order file with the fields every order kind fills: the
// instrument, serial, number text, key, kind, direction, price, quantity,
// money volume, the server's date and time at writing and the trade account's
// name.  Texts are cut to their widths (instrument and account 15, number 10)
// and every other byte is zero; the writers of repo and direct orders add
// their own fields.
TDllOrder OrderFileRecord(TOrder& order, uint8_t kind, int32_t serverDate, int32_t serverTime);

// Writes the record as a file of its own in the folder (ending with "/"),
// named from its date and time ("%ld_%ld").  An existing file is never
// replaced: a later order of the same second gets "_2", "_3"... after the
// name.  Returns the full name; raises Exception when no file can be made.
std::string WriteOrderFile(const TDllOrder& record, const std::string& folder);
