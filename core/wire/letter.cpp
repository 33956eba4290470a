#include "core/wire/letter.h"

#include "core/log/debug_log.h"

TLetter::TLetter() : FPacket(&FFrame)
{
    static int outgoing = 0;
    ++outgoing;
    if (DebugOn(2) && IsDebugLogOpen())
        DebugWrite("\nOutgoing Letter " + std::to_string(outgoing));
}

TLetter::TLetter(TData* received, NoDispatchTag) : FPacket(received), FLetDir(Incoming) {}

void TLetter::WriteChar(uint8_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

bool TLetter::ReadChar(uint8_t& value)
{
    if (!FMask.Get(0))
        return false;
    FPacket >> value;
    return true;
}

void TLetter::WriteShort(int16_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

bool TLetter::ReadShort(int16_t& value)
{
    if (!FMask.Get(0))
        return false;
    FPacket >> value;
    return true;
}

void TLetter::WriteLong(int32_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

bool TLetter::ReadLong(int32_t& value)
{
    if (!FMask.Get(0))
        return false;
    FPacket >> value;
    return true;
}

void TLetter::WriteFix2(TFix2 value)
{
    if (FMask.Get(0))
        FPacket << static_cast<double>(value);
}

bool TLetter::ReadFix2(TFix2& value)
{
    if (!FMask.Get(0))
        return false;
    double d;
    FPacket >> d;
    value = TFix2(d);
    return true;
}

void TLetter::WriteFix4(TFix4 value)
{
    if (FMask.Get(0))
        FPacket << static_cast<double>(value);
}

bool TLetter::ReadFix4(TFix4& value)
{
    if (!FMask.Get(0))
        return false;
    double d;
    FPacket >> d;
    value = TFix4(d);
    return true;
}

void TLetter::WriteStr(const std::string& value)
{
    if (FMask.Get(0))
        FPacket << std::string_view(value);
}

bool TLetter::ReadStr(std::string& value)
{
    if (!FMask.Get(0))
        return false;
    FPacket >> value;
    return true;
}

void TLetter::WriteVP(TFix4 price, int32_t quantity)
{
    if (FMask.Get(0))
        FPacket << static_cast<double>(price) << quantity;
}

bool TLetter::ReadVP(TFix4& price, int32_t& quantity)
{
    if (!FMask.Get(0))
        return false;
    double d;
    FPacket >> d >> quantity;
    price = TFix4(d);
    return true;
}

void TLetter::WriteMultiChar(const uint8_t (&bytes)[8])
{
    if (FMask.Get(0))
        for (uint8_t b : bytes)
            FPacket << b;
}

bool TLetter::ReadMultiChar(uint8_t (&bytes)[8])
{
    if (!FMask.Get(0))
        return false;
    for (uint8_t& b : bytes)
        FPacket >> b;
    return true;
}
