#pragma once
#include <string>

// The common services every part of the workstation calls.
#include "core/model/asked_files.h"
#include "core/texts/code_tables.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/log/msgbox.h"
#include "core/model/report_deals.h"
#include "core/log/syslog.h"
#include "core/model/session_values.h"

// Program-wide objects, in the order they are built (common.cpp).

extern const std::string OKText;          // "ОК" in Cyrillic letters
extern const std::string CyrillicLetters; // А..Я and а..я with Ё and ё: 66 letters


// Document stores on the server, for file-operation letters.
inline constexpr char PdfActualStore[] = "docs_pdf/actual/";
inline constexpr char PdfArhiveStore[] = "docs_pdf/arhive/";
inline constexpr char PdfCommonStore[] = "docs_pdf/common/";
inline constexpr char PdfDistStore[] = "docs_pdf/dist/";
inline constexpr char PdfInvoiceStore[] = "docs_pdf/invoice/";
inline constexpr char ServerSignNick[] = "VELT"; // signer nick of the exchange's own signatures


// True when the text holds any letter of CyrillicLetters.
bool HasCyrillic(const std::string& text);

// A copy of the text with every a replaced by b.
std::string ReplaceChar(const std::string& text, char a, char b);

// The text with blanks appended up to the length.
std::string PadRight(const std::string& text, size_t length);

// The dated sub-folder of a fetched document: characters 11 to 16 of its name
// read as ddmmyy give "dd-mm-20yy".
std::string PdfDateFolder(const std::string& fileName);


