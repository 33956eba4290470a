/*
 * Moves record fields in and out of a letter's packet under the control of a bit mask. For a
 * request, the item first fills the mask, the mask is rewound, and the item then writes its values
 * through the Write methods here. Each Write or Read call takes one mask bit, and the packet holds
 * a value only where that bit is set. Writer and reader must therefore go through the fields in
 * the same order, or every later value is misread.
 */
#include "session/letter.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "session/debug_log.h"
#include "core/options/op_list.h"
#include "session/action.h"

TLetter::TLetter() : FPacket(&FFrame)
{
    static int outgoing = 0;
    // Counted whether or not the log is open, so the first number logged need not be 1.
    ++outgoing;
    if (DebugOn(2) && IsDebugLogOpen())
        DebugWrite("\nOutgoing Letter " + std::to_string(outgoing));
    MakeActList(); // the first letter of the run makes the pending-action list
}

// The packet works directly on the caller's frame, which must outlive the letter; FFrame stays
// unused.
TLetter::TLetter(TData* received, NoDispatchTag) : FPacket(received), FLetDir(Incoming) {}

void TLetter::WriteCrtFields(TItem* item, TBinding binding)
{
    FPacket << item->ObjType();
    int32_t start = FMask.GetPos();
    item->Mask(FMask, ofCreate, binding);
    // Filling the mask moved its position. WriteTo must start again from the same bit, or its
    // values would be gated by the wrong ones.
    FMask.SetPos(start);
    item->WriteTo(*this, binding);
}

void TLetter::WriteChgFields(TItem* item, TItem* changed)
{
    FPacket << static_cast<int32_t>(item->ID());
    int32_t start = FMask.GetPos();
    item->ChgMask(FMask, *changed);
    // The ID is already in the packet by now, so a letter that raised this must not be sent.
    // ProcChgAction keeps to that: the exception leaves it before QueueAction.
    if (FMask.IsEmpty())
        throw Exception("Empty mask in TLetter::ProcChgAction()");
    FMask.SetPos(start);
    FPacket << FMask;
    // The values come from the changed copy, while the ID and the comparison came from the item.
    changed->WriteTo(*this, TBinding::Dialog);
}

void TLetter::WriteChar(uint8_t value)
{
    if (FMask.Get(0))
        FPacket << value;
}

bool TLetter::ReadChar(uint8_t& value)
{
    // A clear bit leaves the caller's value as it was, here and in the other readers.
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
    // Fixed-point values travel as doubles and are converted back on reading.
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
    // One bit covers the pair: price and quantity are both sent or both left out.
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
    // The bit is taken once, before the loop, so the eight bytes go together.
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
