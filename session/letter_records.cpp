// The record parts of create and change requests: the values are the
// record's fields, written by its option list.
#include "session/request.h"

#include "core/model/item.h"
#include "core/options/op_list.h"
#include "platform/exception.h"

void TRequest::WriteCrtFields(TItem* item) { WriteCrtFields(item, TBinding::Dialog); }

void TRequest::WriteCrtFields(TItem* item, TBinding binding)
{
    Packet() << item->ObjType();
    int32_t start = Mask().GetPos();
    item->Mask(Mask(), ofCreate, binding);
    Mask().SetPos(start);
    item->WriteTo(*this, binding);
}

void TRequest::WriteChgFields(TItem* item, TItem* changed)
{
    Packet() << static_cast<int32_t>(item->ID());
    int32_t start = Mask().GetPos();
    item->ChgMask(Mask(), *changed);
    if (Mask().IsEmpty())
        throw Exception("Empty mask in TLetter::ProcChgAction()");
    Mask().SetPos(start);
    Packet() << Mask();
    changed->WriteTo(*this, TBinding::Dialog);
}
