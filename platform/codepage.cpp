#include "platform/codepage.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace codepage {
namespace {

// Characters a code page cannot hold become its replacement character.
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

std::string toUtf8(const QString& s)
{
    QByteArray b = s.toUtf8();
    return std::string(b.constData(), size_t(b.size()));
}

} // namespace

QString FromCp1251(std::string_view b) { return decode(b, "windows-1251"); }
std::string ToCp1251(const QString& t) { return encode(t, "windows-1251"); }
QString FromCp866(std::string_view b) { return decode(b, "IBM866"); }
std::string ToCp866(const QString& t) { return encode(t, "IBM866"); }

std::string Utf8ToCp1251(std::string_view u)
{
    return ToCp1251(QString::fromUtf8(u.data(), qsizetype(u.size())));
}
std::string Cp1251ToUtf8(std::string_view b) { return toUtf8(FromCp1251(b)); }
std::string Utf8ToCp866(std::string_view u)
{
    return ToCp866(QString::fromUtf8(u.data(), qsizetype(u.size())));
}
std::string Cp866ToUtf8(std::string_view b) { return toUtf8(FromCp866(b)); }

} // namespace codepage
