// The record parts of create and change requests: the values are the
// record's fields, written by its option list.
#include "core/wire/letter.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "platform/exception.h"

void TLetter::WriteCrtFields(TItem* item) { WriteCrtFields(item, TBinding::Dialog); }

void TLetter::WriteCrtFields(TItem* item, TBinding binding)
{
    FPacket << item->ObjType();
    int32_t start = FMask.GetPos();
    item->Mask(FMask, ofCreate, binding);
    FMask.SetPos(start);
    item->WriteTo(*this, binding);
}

void TLetter::WriteChgFields(TItem* item, TItem* changed)
{
    FPacket << static_cast<int32_t>(item->ID());
    int32_t start = FMask.GetPos();
    item->ChgMask(FMask, *changed);
    if (FMask.IsEmpty())
        throw Exception("Empty mask in TLetter::ProcChgAction()");
    FMask.SetPos(start);
    FPacket << FMask;
    changed->WriteTo(*this, TBinding::Dialog);
}
