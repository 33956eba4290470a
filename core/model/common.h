#pragma once
#include <fstream>
#include <string>

// The common services every part of the workstation calls.
#include "core/model/asked_files.h"
#include "core/texts/code_tables.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/log/msgbox.h"
#include "core/model/report_deals.h"
#include "core/log/syslog.h"

// Program-wide objects, in the order they are built (common.cpp).

extern const std::string OKText;          // "ОК" in Cyrillic letters
extern const std::string CyrillicLetters; // А..Я and а..я with Ё and ё: 66 letters

extern std::string ServerName; // from the server's greeting
extern std::string KeyFolder;  // where the user's key files are read and written

// Document stores on the server, for file-operation letters.
inline constexpr char PdfActualStore[] = "docs_pdf/actual/";
inline constexpr char PdfArhiveStore[] = "docs_pdf/arhive/";
inline constexpr char PdfCommonStore[] = "docs_pdf/common/";
inline constexpr char PdfDistStore[] = "docs_pdf/dist/";
inline constexpr char PdfInvoiceStore[] = "docs_pdf/invoice/";
inline constexpr char DisketteFolder[] = "a:/"; // the key diskette
inline constexpr char ServerSignNick[] = "VELT"; // signer nick of the exchange's own signatures

// Key generation and password change.
extern std::string sNewKeysOwnerNick;
extern std::string NewKeysPassword;
extern std::string PendingPassword;
extern std::string NewClientPassword;

// File names of the CA certificate and of the trading server's signing
// certificate, from the key information at login.
extern std::string ca_cert_filename;
extern std::string ts_cert_filename;

// The debug log; opened at start-up when the debug-log switch is given.
extern std::ofstream DebugLog;

// True when the text holds any letter of CyrillicLetters.
bool HasCyrillic(const std::string& text);

// A copy of the text with every a replaced by b.
std::string ReplaceChar(const std::string& text, char a, char b);

// The text with blanks appended up to the length.
std::string PadRight(const std::string& text, size_t length);

// The dated sub-folder of a fetched document: characters 11 to 16 of its name
// read as ddmmyy give "dd-mm-20yy".
std::string PdfDateFolder(const std::string& fileName);


