/*
 * Converts text between QString or UTF-8 and the single-byte pages Windows-1251 and 866.
 * Windows-1251 is encoded by Qt's converter and decoded through a table taken from it on first
 * use, while 866 goes both ways by the table held here. The UTF-8 functions pass through QString
 * and reuse the same conversions. No function reports a failure: a character the target page lacks
 * is replaced, so a round trip can lose text.
 */
#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <unordered_map>

namespace codepage {
namespace {

// Characters Windows-1251 cannot hold become the converter's substitute byte.
std::string encode(const QString& text, const char* name)
{
    QStringEncoder enc(name, QStringConverter::Flag::Default);
    QByteArray bytes = enc.encode(text);
    return std::string(bytes.constData(), size_t(bytes.size()));
}

QString decode(std::string_view bytes, const char* name)
{
    QStringDecoder dec(name, QStringConverter::Flag::Default);
    return dec.decode(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

// The DOS Cyrillic page, bytes 0x80..0xFF; the lower half is ASCII.  It is
// held here because the converter's "IBM866" is IBM's variant, which swaps
// the bytes 0x1A, 0x1C and 0x7F.
const char16_t cp866High[128] = {
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417,
    0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D, 0x041E, 0x041F,
    0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427,
    0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F,
    0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x0440, 0x0441, 0x0442, 0x0443, 0x0444, 0x0445, 0x0446, 0x0447,
    0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
    0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

// Each byte gives exactly one UTF-16 unit, so the string is sized once and filled completely. Byte
// 0xE0 takes entry 0x60 of the table, U+0440.
QString decode866(std::string_view bytes)
{
    QString text(qsizetype(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // The bytes are read as unsigned: as signed chars, those from 0x80 up would be negative and
    // pass for ASCII.
    for (unsigned char c : bytes)
        *out++ = QChar(c < 0x80 ? char16_t(c) : cp866High[c - 0x80]);
    return text;
}

// A character the page cannot hold becomes '?'.
std::string encode866(const QString& text)
{
    // The table reversed, built on the first call and shared by later ones: U+2116 is entry 124,
    // so it maps to byte 0xFC.
    static const auto bytesOf = [] {
        std::unordered_map<char16_t, char> map;
        for (int i = 0; i < 128; ++i)
            map.emplace(cp866High[i], char(0x80 + i));
        return map;
    }();
    std::string bytes;
    bytes.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u < 0x80) {
            bytes += char(u);
            continue;
        }
        // Steps over the low half, so that a surrogate pair gives one '?' and not two; u still
        // holds the high half, which the map does not have. A lone surrogate also ends as '?'.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;  // one character outside the page
        const auto found = bytesOf.find(u);
        bytes += found != bytesOf.end() ? found->second : '?';
    }
    return bytes;
}

std::string toUtf8(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

QString FromCp1251(std::string_view b)
{
    // A single-byte page: the converter's own mapping of the upper half, taken
    // once, then a table lookup per byte (grids convert every cell they draw).
    static const std::u16string high = [] {
        std::string bytes;
        for (int c = 0x80; c <= 0xFF; ++c)
            bytes += char(c);
        const QString text = decode(bytes, "windows-1251");
        // The lookup relies on one unit per byte; any other length leaves the table empty, and
        // each call then goes through the converter.
        return text.size() == 128 ? text.toStdU16String() : std::u16string();
    }();
    if (high.empty())
        return decode(b, "windows-1251");
    QString text(qsizetype(b.size()), Qt::Uninitialized);
    QChar* out = text.data();
    // Byte 0xC0 takes high[0x40], which is U+0410.
    for (unsigned char c : b)
        *out++ = QChar(c < 0x80 ? char16_t(c) : high[c - 0x80]);
    return text;
}
std::string ToCp1251(const QString& t) { return encode(t, "windows-1251"); }
QString FromCp866(std::string_view b) { return decode866(b); }
std::string ToCp866(const QString& t) { return encode866(t); }

std::string Utf8ToCp1251(std::string_view u)
{
    return ToCp1251(QString::fromUtf8(u.data(), qsizetype(u.size())));
}
std::string Cp1251ToUtf8(std::string_view b) { return toUtf8(FromCp1251(b)); }
// Malformed UTF-8 becomes U+FFFD in the QString, which page 866 lacks, so it comes out as '?'.
std::string Utf8ToCp866(std::string_view u)
{
    return ToCp866(QString::fromUtf8(u.data(), qsizetype(u.size())));
}
std::string Cp866ToUtf8(std::string_view b) { return toUtf8(FromCp866(b)); }

} // namespace codepage
