#pragma once
#include "tradeapi/Vornalis.h"

class TDirOrder;

// The order file record of a new direct order: the library's order request
// layout with kind 3 and the pay date at offset 156.
TDllOrder DirectOrderFileRecord(TDirOrder& order);
// Writes it as its own file in the order files folder, named by the server's
// date and time; a file that cannot be written raises Exception.
void WriteDirectOrderFile(TDirOrder& order);
