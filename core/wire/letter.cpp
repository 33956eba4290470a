/*
 * Moves field values between a record and the packet under the control of the field mask. Each
 * operation here takes one mask bit through Get(0), which advances the cursor even when the bit is
 * clear and nothing moves. Calls must therefore follow the order of the mask's fields.
 */
#include "core/wire/letter.h"

#include "core/log/debug_log.h"

TLetter::TLetter() : FPacket(&FFrame)
{
    // Shared by all outgoing letters and raised even when logging is off, so logged numbers may
    // have gaps.
    static int outgoing = 0;
    ++outgoing;
    if (DebugOn(2) && IsDebugLogOpen()) {
        DebugWrite("");
        DebugWrite("Outgoing Letter " + std::to_string(outgoing));
    }
}

void TLetter::WriteChar(uint8_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

void TLetter::WriteShort(int16_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

void TLetter::WriteLong(int32_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

void TLetter::WriteFix2(TFix2 value)
{
    if (FMask.Get(0))
        FPacket << static_cast<double>(value);
}

void TLetter::WriteFix4(TFix4 value)
{
    if (FMask.Get(0))
        FPacket << static_cast<double>(value);
}

void TLetter::WriteStr(const std::string& value)
{
    if (FMask.Get(0))
        FPacket << std::string_view(value);
}

bool TLetter::ReadStr(std::string& value)
{
    // On a clear bit the caller's text stays as it was.
    if (!FMask.Get(0))
        return false;
    FPacket >> value;
    return true;
}

void TLetter::WriteVP(TFix4 price, int32_t quantity)
{
    // One bit covers both values, so price and quantity travel together or not at all.
    if (FMask.Get(0))
        FPacket << static_cast<double>(price) << quantity;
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
