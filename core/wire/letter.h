#pragma once
#include "core/values/fix.h"
#include "core/wire/mask.h"
#include "core/wire/packet.h"

#include <cstdint>
#include <string>

// One protocol message between the workstation and the trading server: its
// own frame, a packet over that frame (or over a received one) and the field
// mask that the record options walk.  Built on the stack and used once.
// Only the codec is here, below the model, as the option lists write and read
// letters: the requests (TRequest, session/request.h) and the dispatch of a
// received letter (TIncomingLetter, session/incoming_letter.h) build on it in
// the session.
class TLetter {
public:
    // An outgoing letter: the packet writes into the letter's own frame.
    TLetter();
    // An incoming letter over a received frame; it reads nothing itself.
    explicit TLetter(TData* received) : FPacket(received) {}

    TLetter(const TLetter&) = delete;
    TLetter& operator=(const TLetter&) = delete;

    TData& Frame() { return FFrame; }
    TPacket& Packet() { return FPacket; }
    TMask& Mask() { return FMask; }

    // Mask-gated field operations: each consumes one mask bit and moves its
    // value only when that bit is set.  The readers answer whether they read;
    // the fixed-size ones are inline, as every field of every record read
    // passes through one.
    void WriteChar(uint8_t value);
    bool ReadChar(uint8_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteShort(int16_t value);
    bool ReadShort(int16_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteLong(int32_t value);
    bool ReadLong(int32_t& value)
    {
        if (!FMask.Get(0))
            return false;
        FPacket >> value;
        return true;
    }
    void WriteFix2(TFix2 value);
    bool ReadFix2(TFix2& value)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d;
        value = TFix2(d);
        return true;
    }
    void WriteFix4(TFix4 value);
    bool ReadFix4(TFix4& value)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d;
        value = TFix4(d);
        return true;
    }
    void WriteStr(const std::string& value);
    bool ReadStr(std::string& value);
    void WriteVP(TFix4 price, int32_t quantity);
    bool ReadVP(TFix4& price, int32_t& quantity)
    {
        if (!FMask.Get(0))
            return false;
        double d;
        FPacket >> d >> quantity;
        price = TFix4(d);
        return true;
    }
    void WriteMultiChar(const uint8_t (&bytes)[8]);
    bool ReadMultiChar(uint8_t (&bytes)[8]);

private:
    TData FFrame;
    TPacket FPacket;
    TMask FMask;
};
