#pragma once
#include "core/wire/letter.h"

#include <cstdint>

class TItemGroup;

// A letter received from the trading server.  Made over a received frame, it
// reads nothing until Dispatch, which the connection calls (and tests that
// play the server's part).
class TIncomingLetter : public TLetter {
public:
    explicit TIncomingLetter(TData* received) : TLetter(received) {}

    // Reads the operation code and handles the letter: its handlers update
    // records and groups, tell the session's observers and send the requests
    // the letter asks for (letter_dispatch.cpp).
    void Dispatch();

private:
    // Handlers (letter_dispatch.cpp, letter_update.cpp).
    void ProcInPassword();
    void ProcInLogin();
    void ProcInUpdate();
    void ProcInRefresh();
    void ProcInDelete();
    void ProcInRefreshEnd();
    void ProcInFin32();
    void ProcInError();
    void ProcInAnswer();
    void ProcInGetTime();
    void ProcInDebugQuestion();
    void ProcInDisconnect();
    void ProcInGreeting();
    void ProcInSuperUpdate();
    void ProcInSimpleMessage();
    void ProcInGetActPassword();
    // File operations (operation 23): one handler, letter_files.cpp.
    void ProcInFileOperation();
    // The group a refresh answer names, when its refresh number is current.
    TItemGroup* RefreshGroup(const char* where);

    uint8_t FOperCode = 0;   // 1 to 31
    uint8_t FErrorFlag = 0;  // bit 7 of the received code
    uint8_t FUpdateCode = 0; // of an update while it is handled
};
