#pragma once
#include "core/model/item.h"

#include <string>

// A foreign currency with its fixed exchange rate.
class TCurr : public TItem {
public:
    using TItem::TItem;
    int16_t ObjType() override { return 50; }
    uint8_t WndType() override { return 5; }
    void SetupOptions() override;
    void SetupColumns() override;
    std::string Name() override { return Code; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    std::string Code;
    std::string FullNameRus;
    std::string FullNameEng;
    TFix4 UstKurs;               // the fixed exchange rate
};
