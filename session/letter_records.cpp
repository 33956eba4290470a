// The record parts of create and change requests: the values come from the
// record's option list.
#include "core/wire/letter.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "platform/exception.h"

void TLetter::WriteCrtFields(TItem* item)
{
    FPacket << item->ObjType();
    int32_t start = FMask.GetPos();
    item->Mask(FMask, ofCreate);
    FMask.SetPos(start);
    item->WriteTo(*this);
}

void TLetter::WriteChgFields(TItem* item)
{
    FPacket << static_cast<int32_t>(item->ID());
    int32_t start = FMask.GetPos();
    item->ChgMask(FMask);
    if (FMask.IsEmpty())
        throw Exception("Empty mask in TLetter::ProcChgAction()");
    FMask.SetPos(start);
    FPacket << FMask;
    item->WriteTo(*this);
}
