#pragma once
// A stand-in for the records that own other records here (users, firms,
// markets, sectors, instruments): an object type, a window type and a
// name in column 2 (3 for a user's login).
#include "core/columns/column.h"
#include "core/model/item.h"

#include <string>

class TOwnerRecord : public TItem {
public:
    TOwnerRecord(uint32_t id, TItemGroup* group, int16_t objType, uint8_t wndType, std::string name,
                 uint8_t nameColumn = 2)
        : TItem(id, group), Text(std::move(name)), FObjType(objType), FWndType(wndType)
    {
        AddColumn(new TStrColumn(nameColumn, 0xFFFFFFFFu, &Text, 10));
    }
    int16_t ObjType() override { return FObjType; }
    uint8_t WndType() override { return FWndType; }
    std::string Text;

private:
    int16_t FObjType;
    uint8_t FWndType;
};
