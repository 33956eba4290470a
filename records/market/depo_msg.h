#pragma once
#include "core/model/item.h"

#include <string>

// A message of the depository about an instrument: read only.
class TDepoMsg : public TItem {
public:
    using TItem::TItem;
    int16_t ObjType() override { return 70; }
    uint8_t WndType() override { return 20; }
    void SetupOptions() override;
    void SetupColumns() override;
    // By the depository's answer code: black for -1 and 0, red for the
    // refusals (1 to 3, 6 to 15, 999), green otherwise.
    uint32_t Color() override;

    uint32_t InstrID = 0;
    uint32_t Number = 0;
    int32_t SentDate = 0;
    int32_t SentTime = 0;
    int32_t RecvDate = 0;
    int32_t RecvTime = 0;
    int32_t Value = 0;           // read and kept, not shown
    int16_t Code = 0;            // the depository's answer code
    std::string Reference;
};
