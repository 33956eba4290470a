#pragma once
#include "core/columns/column_link.h"
#include "core/model/item.h"
#include "core/options/option_kinds.h"

#include <cstdint>

class TRight;

// What rights need of the user and firm records and of the rights dialogs
// (object selection, then the rights editor).  The base answers for a
// program without them: a user is known by its object type only, with no
// firm; firms have no organisation; no dialog opens.
class TRightsHost : public TRightsEditor {
public:
    virtual ~TRightsHost() = default;
    // The rights editor's owner type, object and its window type.
    int OwnerType() override { return EditOwnerType; }

    virtual bool IsUser(TItem& owner);
    virtual uint32_t UserFirmID(TItem& /*user*/) { return 0; }
    virtual uint32_t FirmOrganID(TItem& /*firm*/) { return 0; }
    // The object selection dialog, which leads to the rights editor for a
    // new right of the owner.
    virtual void NewRight(TItem& /*owner*/) {}
    // The rights editor on an existing right.
    virtual void EditRight(TRight& /*right*/, TItem& /*owner*/, TItem* /*object*/) {}

    int EditOwnerType = 0;
    uint32_t ObjectID = 0;
    uint8_t ObjectWndType = 0;
};
TRightsHost* SetRightsHost(TRightsHost* host); // none restores the base
TRightsHost& RightsHost();

// What one owner (a firm or a user) may do with one object.  The rights byte
// stands in the 32-bit wire value at the place of the owner's kind.
class TRight : public TItem, public TRtObjSource {
public:
    static constexpr int16_t kObjType = 36;
    static constexpr uint8_t kWndType = 12;

    explicit TRight(TOpList* opList) : TItem(opList) {}
    TRight(uint32_t id, TItemGroup* group) : TItem(id, group) {}

    void SetupOptions() override;
    void SetupColumns() override;
    int16_t ObjType() override { return kObjType; }
    void ReadFrom(TLetter& letter, uint32_t flag) override;
    uint8_t WndType() override { return kWndType; }
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    int Compare(TItem* other, int columnId) override;

    // The owner kept when the columns were built, else the group's owner.
    TItem* Owner();
    int OwnerType() override;
    TItem* Object() override;
    uint8_t ObjWndType() override { return ObjectWndType; }

    uint8_t Rights = 0;
    uint32_t ObjectID = 0;
    uint8_t ObjectWndType = 0;

private:
    TItem* FOwner = nullptr;
    TItem* FObject = nullptr;
};

void RegisterRightClass();
