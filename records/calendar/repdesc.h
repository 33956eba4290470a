#pragma once
#include "core/model/item.h"

#include <string>

class TRepdesc;

// What the administrator asks of a report description: its properties, or
// a new description (none); the description dialog answers with its modal
// result.  Without it nothing opens.
class TRepdescEvents {
public:
    virtual int DescriptionWanted(TRepdesc* description) = 0;

protected:
    ~TRepdescEvents() = default;
};
TRepdescEvents* SetRepdescEvents(TRepdescEvents* events);
TRepdescEvents* RepdescEvents();

// A report description: a short code and its text, looked up by the reports.
class TRepdesc : public TItem {
public:
    static constexpr int16_t kObjType = 93;
    static constexpr uint8_t kWndType = 28;
    static constexpr uint32_t kGID = 14;

    explicit TRepdesc(TOpList* opList) : TItem(opList) {}
    TRepdesc(uint32_t id, TItemGroup* group) : TItem(id, group) {}

    uint32_t Color() override { return 0; }
    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    bool InGroup(uint32_t gid) override { return gid == kGID; }
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;

    std::string Code;
    std::string Desc;
};

void RegisterRepdescClass();
