#pragma once
#include "core/values/date_time.h"

#include <cstdint>
#include <string>

class TDeal;

// The deals named in the latest signed deal report request, from index 1.
inline constexpr int MaxReportDeals = 100;

// The values of the running session: written by the letter handlers and the
// main window, read everywhere; 0 or empty means not known.  One object for
// the whole run (Session()).
struct TSessionValues {
    bool IsLoggedOn = false;               // a user is logged on
    uint32_t CurUserID = 0;                // the user's id; written into every action header
    int32_t PackedTradeDate = 0;           // the trading day: year << 16 | month << 8 | day
    uint8_t InitialPasswordChanged = 1;    // 0 while the exchange's initial password is in use
    uint32_t LastUpdateNumber = 0;         // the change number the next super update asks from
    bool SuperUpdatePending = false;       // a super update is out
    bool IsTestSystem = false;             // the server is a test system
    uint8_t isBeginKeysInfo = 99;          // from the key information; 99 until received
    bool DuplicateLoginPause = false;      // the "already logged in" notice is shown
    std::string CurUserNick;               // the nick of the last login request
    // 0 plain TCP, 10 SSL asked for and the certificate awaited, 1 SSL
    // session, 2 SSL session of a new client whose keys must still be made.
    // The main window sets it; the login request and the login answer read it.
    int SessionKind = 0;

    // Of the login answer; 0 before login and after logout.
    uint8_t CurUserType = 0;     // 1 root, 2 operator, 3 trader, 4 confirming user, 6 broker, 7 i-trader
    uint32_t CurUserFirmID = 0;  // the user's firm (types 3, 6 and 7)
    uint32_t CurUserOrganID = 0; // the user's organisation (type 4)

    // The server's clock from the time answers, ticking with the main
    // window's clock.
    int32_t ServerDate = 0;
    TPackedTime ServerTime;

    std::string ServerName; // from the server's greeting
    std::string KeyFolder;  // where the user's key files are read and written
    // Key generation and password change.
    std::string sNewKeysOwnerNick;
    std::string NewKeysPassword;
    std::string PendingPassword;
    std::string NewClientPassword;
    // File names of the CA certificate and of the trading server's signing
    // certificate, from the key information at login.
    std::string ca_cert_filename;
    std::string ts_cert_filename;

    // 1 while documents asked for by the trading API library are being
    // fetched; the file-operation letters set and clear it, the main window
    // hands it to the library every poll.
    uint8_t AskedFilesStatus = 0;
    // Set around checks of a request from the trading API library; the date
    // checks read and clear it, so their errors go to the library.
    bool LibraryRequestCheck = false;

    // The deals of the latest signed deal report request, from index 1; the
    // deals window's report commands fill them.
    TDeal* ReportDeals[MaxReportDeals + 1] = {};
};

TSessionValues& Session();

// The trading day as a platform date; EConvertError while it is not a valid
// date (before the login answer).
double CurTradeDate();

// Milliseconds since the process started: the time request sends it and the
// time answer echoes it back.
double ProcessClockMs();

// The server's date and time as "dd.mm.yyyy hh:nn:ss".
std::string ServerNowStr();
// Days from the packed date to the server's date.
int DaysSince(int32_t packedDate);
// The packed date n days before the server's date.
int32_t DateDaysBefore(int n);

// Whether the trading day's calendar year, or the twelve months from the
// trading day, have 366 days; true when the trading day is not a valid date.
bool IsLeapYear();
bool LeapYearAhead();

// Checks of typed times and dates (the edits' texts); a bad entry is
// reported to the user, or to the trading API library during a check of its
// request, and gives true.
bool IsBadTimeInput(const std::string& hour, const std::string& minute);
bool IsBadDateInput(const std::string& year, const std::string& month, const std::string& day);
