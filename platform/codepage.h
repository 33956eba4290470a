#pragma once
#include <QString>
#include <string>
#include <string_view>

// The one place where the program's Windows-1251 (and DOS 866) bytes meet
// Unicode.  Every other unit holds texts as Windows-1251 bytes.
namespace codepage {

std::string Utf8ToCp1251(std::string_view utf8);
std::string Cp1251ToUtf8(std::string_view cp1251);
std::string Utf8ToCp866(std::string_view utf8);
std::string Cp866ToUtf8(std::string_view cp866);

QString FromCp1251(std::string_view cp1251);
std::string ToCp1251(const QString& text);
QString FromCp866(std::string_view cp866);
std::string ToCp866(const QString& text);

} // namespace codepage

// Russian literals in sources are UTF-8; W1251("...") gives their bytes.
inline std::string W1251(std::string_view utf8) { return codepage::Utf8ToCp1251(utf8); }
