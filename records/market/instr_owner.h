#pragma once
#include "core/model/item.h"
#include "core/values/short_text.h"

#include <cstdint>
#include <memory>
#include <string>

// A level of the market tree (market, sector, group of instruments,
// instrument): the link to the owner one level up, the group of children one
// level down, a full name in two languages and a short code, and the
// activation the user switches: an owner is active while at least one of its
// children is.
class TInstrOwner : public TItem {
public:
    explicit TInstrOwner(TOpList* opList);
    TInstrOwner(uint32_t id, TItemGroup* group);

    bool Ready() override;
    uint32_t Color() override;
    void SetupOptions() override;
    void SetupColumns() override;
    void SetupShared() override;
    void SetGID(uint32_t gid) override;
    void SetGroup(TItemGroup* group) override;
    void Assign(TItem* other) override;
    bool InGroup(uint32_t gid) override;
    void SetActive(uint8_t active) override;
    void OpenChild() override;
    std::string ChildCaption() override;
    void DoCommand(int command) override;
    void AddItem(int64_t windowGID) override;
    void EditDlg() override;
    std::string CmdText(int command) override;

    // The window type of the records of the child group; 0 for none.
    virtual uint8_t ChildWndType() = 0;

    TInstrOwner* Owner() const { return FOwner; }
    TItemGroup* ChildGroup() const { return FChildGroup; }
    const TShortText& NameText() const { return FName; }
    bool HasChildGroup() const;
    int32_t ActiveChildren() const { return FActiveChildren; }
    // The full name in the interface language.
    const TShortText& FullName() const;
    const TShortText& FullNameRus() const { return FFullNameRus; }
    const TShortText& FullNameEng() const { return FFullNameEng; }
    // Switches the leaves below the record; their owners follow.
    void SetActiveTree(uint8_t active);
    void OpenChildWindow();

protected:
    // The owner of the group, when it is a level of the market tree.
    static TInstrOwner* OwnerOf(TItemGroup* group);
    // The command request of markets and sectors: a copy of the record
    // takes the code in its command field, and the change request carries
    // the code alone.
    template <class R>
    void SendCommand(uint8_t R::*command, uint8_t code)
    {
        std::unique_ptr<TItem> changed = Copy();
        static_cast<R&>(*changed).*command = code;
        SendChanged(*changed);
    }

    void SendChanged(TItem& changed);

    TInstrOwner* FOwner = nullptr;
    TItemGroup* FChildGroup = nullptr;
    int32_t FActiveChildren = 0;
    uint32_t FOwnerID = 0;
    uint32_t FChildGID = 0;
    // Short texts: most codes and many names fit in their own 16 bytes, and
    // a market has thousands of instruments.
    TShortText FFullNameRus;
    TShortText FFullNameEng;
    TShortText FName;
};
