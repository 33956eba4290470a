#pragma once
#include <cstdint>
#include <string>

// Program-wide session values written by the letter handlers; 0 means not
// known.  CurUserType, CurUserFirmID and CurUserOrganID live with the
// current-user lookups (core/cur_user.h), ServerName and the certificate file
// names with the common services (core/common.h).

extern bool IsLoggedOn;               // a user is logged on
extern uint32_t CurUserID;            // the user's id; written into every action header
extern int32_t PackedTradeDate;       // the trading day: year << 16 | month << 8 | day
extern uint8_t InitialPasswordChanged; // 0 while the exchange's initial password is in use
extern uint32_t LastUpdateNumber;     // the change number the next super update asks from
extern bool SuperUpdatePending;       // a super update is out
extern bool IsTestSystem;             // the server is a test system
extern uint8_t isBeginKeysInfo;       // from the key information; 99 until received
extern bool DuplicateLoginPause;      // the "already logged in" notice is shown
extern std::string CurUserNick;       // the nick of the last login request

// 0 plain TCP, 10 SSL asked for and the certificate awaited, 1 SSL session,
// 2 SSL session of a new client whose keys must still be made.  The main
// window sets it; the login request and the login answer read it.
extern int SessionKind;

// The trading day as a platform date; EConvertError while it is not a valid
// date (before the login answer).
double CurTradeDate();

// Milliseconds since the process started: the time request sends it and the
// time answer echoes it back.
double ProcessClockMs();
