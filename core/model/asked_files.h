#pragma once
#include <cstdint>
#include <functional>

// 1 while documents asked for by the trading API library are being fetched;
// the file-operation letters set and clear it, the main window hands it to
// the library every poll.
extern uint8_t AskedFilesStatus;

// Asks the server for the document list of a packed date on behalf of the
// trading API library, when the logged-on user may use the library.
void RequestAskedFiles(int32_t packedDate);

// The letter layer's builder of that request (TLetter::ProcAskFiles).  Until
// it is installed nothing is asked and AskedFilesStatus stays 0.
using AskFilesSender = std::function<void(int32_t packedDate)>;
void SetAskFilesSender(AskFilesSender sender);
