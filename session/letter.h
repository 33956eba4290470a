#pragma once
#include "core/fix.h"
#include "session/mask.h"
#include "session/packet.h"

#include <cstdint>
#include <string>

class TItem;

// One protocol message between the workstation and the trading server: its
// own frame, a packet over that frame (or over a received one), the field mask
// that the record options walk, a direction and an operation code.  Built on
// the stack and used once.
class TLetter {
public:
    enum : uint8_t { Outgoing = 0, Incoming = 1 };
    struct NoDispatchTag {};
    static constexpr NoDispatchTag NoDispatch{};

    // An outgoing letter: the packet writes into the letter's own frame.
    TLetter();
    // An incoming letter over a received frame whose values the caller reads
    // itself; the dispatching incoming constructor builds on it.
    TLetter(TData* received, NoDispatchTag);

    TLetter(const TLetter&) = delete;
    TLetter& operator=(const TLetter&) = delete;

    TData& Frame() { return FFrame; }
    TPacket& Packet() { return FPacket; }
    TMask& Mask() { return FMask; }
    uint8_t LetDir() const { return FLetDir; }

    // The record part of a create request: the object type, then the values
    // of every option sent in create requests, in option order, no mask.
    void WriteCrtFields(TItem* item);
    // The record part of a change request: the ID, the mask of the options
    // whose controls differ from the record, then their values.  Raises
    // "Empty mask in TLetter::ProcChgAction()" when nothing changed.
    void WriteChgFields(TItem* item);

    // Mask-gated field operations: each consumes one mask bit and moves its
    // value only when that bit is set.  The readers answer whether they read.
    void WriteChar(uint8_t value);
    bool ReadChar(uint8_t& value);
    void WriteShort(int16_t value);
    bool ReadShort(int16_t& value);
    void WriteLong(int32_t value);
    bool ReadLong(int32_t& value);
    void WriteFix2(TFix2 value);
    bool ReadFix2(TFix2& value);
    void WriteFix4(TFix4 value);
    bool ReadFix4(TFix4& value);
    void WriteStr(const std::string& value);
    bool ReadStr(std::string& value);
    void WriteVP(TFix4 price, int32_t quantity);
    bool ReadVP(TFix4& price, int32_t& quantity);
    void WriteMultiChar(const uint8_t (&bytes)[8]);
    bool ReadMultiChar(uint8_t (&bytes)[8]);

private:
    TData FFrame;
    TPacket FPacket;
    TMask FMask;
    uint8_t FLetDir = Outgoing;
};
