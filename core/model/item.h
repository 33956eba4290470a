#pragma once
#include "core/columns/column_link.h"
#include "core/columns/column_table.h"
#include "core/values/fix.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TItemGroup;
class TLetter;
class TMask;
class TOpList;
class TOption;
enum class TBinding;

// The group number a command gets when the user runs it from no grid window.
inline constexpr int64_t kNoGridWindow = -1;

// Base of every record the trading server sends.  A record is identified by
// its ID inside a numbered group and moves its business fields through its
// class's option list; what differs between classes is a virtual operation.
// The virtual operations keep this one order in every class.
class TItem {
public:
    // A class prototype: ID 0, GID 0, no group.
    explicit TItem(TOpList* opList);
    // A record of a group; the registry sets the option list afterwards.
    TItem(uint32_t id, TItemGroup* group);

    TItem(const TItem&) = delete;
    TItem& operator=(const TItem&) = delete;

    // A record made with room for Links link values after it, in its own
    // allocation (TReg::New): the values of a shared layout then need no
    // block of their own.  The record and its room go together.
    struct TWithLinks {
        size_t Links;
    };
    static void* operator new(size_t size) { return ::operator new(size); }
    static void* operator new(size_t size, TWithLinks room)
    {
        return ::operator new(size + TLinkValues::RoomBytes(room.Links));
    }
    static void operator delete(void* record) { ::operator delete(record); }
    static void operator delete(void* record, TWithLinks) { ::operator delete(record); }

    virtual bool Disabled();
    virtual bool Active();
    virtual bool Ready();
    virtual uint32_t Color();              // Windows RGB of the grid row's text
    virtual void SetupOptions();
    virtual void SetupColumns();
    virtual TItem* Firm();
    virtual TItem* Organ();
    virtual bool Allowed();
    virtual ~TItem();
    virtual TFix4 Price2();
    virtual uint8_t Kind();
    virtual TFix4 Price();
    virtual uint8_t Mark();
    virtual void SetGID(uint32_t gid);
    virtual void SetGroup(TItemGroup* group);
    virtual int16_t ObjType();
    virtual void ReadFrom(TLetter& letter, uint32_t flag);
    // The record's own fields, as the options write them.
    virtual void WriteTo(TLetter& letter, TBinding binding);
    // The options a change request that turns this record into `changed` carries.
    virtual void ChgMask(TMask& mask, TItem& changed);
    virtual void Mask(TMask& mask, uint32_t flag, TBinding binding);
    void Mask(TMask& mask, uint32_t flag);
    virtual void Assign(TItem* other);
    virtual void Clear();
    // The server refused to create this record, whose values the request
    // carried: the record reports it to whoever answers (the dialog it was
    // entered in).  It runs while the answer letter is handled, so nothing
    // asks the user here.  The base reports nothing.
    virtual void CreateRefused();
    virtual TItem* Instrument();
    virtual bool InGroup(uint32_t gid);
    virtual std::string Name();
    virtual void Received();
    virtual void SetActive(uint8_t active);
    virtual uint8_t WndType() = 0;
    virtual void OpenChild();
    virtual std::string ChildCaption();    // empty: no open command
    virtual void DoCommand(int command);
    // The add command of the grid window the user runs it in, called on one
    // of the window's records or on the prototype of its type.  windowGID is
    // the window's group number: 0 for a window over all groups of its type,
    // kNoGridWindow when the command comes from no grid window.
    virtual void AddItem(int64_t windowGID);
    virtual void SendDel();
    virtual void EditDlg();
    virtual std::string CmdText(int command); // empty: command not offered
    virtual void RefreshChildren();
    virtual uint32_t CmdMask();
    virtual int Compare(TItem* other, int columnId);
    virtual int CompareText(TItem* other, int columnId);
    // The layout of the record's columns among its class's, where it is
    // known before they are made: records of a known key read its shared
    // table without making columns.  -1 (the default): only SetupColumns
    // tells.
    virtual int LayoutKey();
    // What SetupColumns sets besides its columns, done alone by a record
    // that reads a shared layout without making them.
    virtual void SetupShared();

    uint32_t ID() const { return FID; }
    uint32_t GID() const { return FGID; }
    TItemGroup* Group() const { return FGroup; }
    uint32_t GetTS() const { return FTS; }
    void SetTS(uint32_t ts) { FTS = ts; }
    TOpList* OpList() const { return FOpList; }
    void SetOpList(TOpList* opList) { FOpList = opList; }
    void AddOption(TOption* option);
    // A record of the same class with this one's ID, group and fields, filed
    // in no group: the values of a request, filled and sent while this one
    // stays as the server has it.
    std::unique_ptr<TItem> Copy();
    // Any option's value differs in `changed`, sent on change or not.
    bool DiffersFrom(TItem& changed);

    // The full-update mark: set while a full update has not resent the record.
    bool Marked() const { return FMark; }
    void SetMark() { FMark = true; }
    void ClearMark() { FMark = false; }

    uint8_t Favourite() const { return FFavourite; }
    void SetFavourite(uint8_t favourite);
    void SetDisabled(uint8_t disabled) { FDisabled = disabled != 0; }
    uint8_t ActiveFlag() const { return FActive; }

    // Takes the column over into the record's own columns; a second column
    // of the same ID raises.  A link column gets the record's link value
    // for it, filed and resolved.
    void AddColumn(TColumn1* column);
    TColumnRef Col(int index);
    int ColCount() const { return FColumns ? FColumns->Count() : 0; }
    // Empty when the record has no column of the ID.
    TColumnRef FindCol(int columnId);
    // The record reads its columns from the class's table of the same
    // layout, or lends it its own as a new one while the class has fewer
    // than kMaxLayouts; `start` and `size` are the whole record's.
    void ShareColumns(std::vector<std::unique_ptr<TColumnTable>>& layouts, const void* start,
                      size_t size);
    static constexpr size_t kMaxLayouts = 8;
    // Reads the shared table, with a link value made and resolved for each
    // of its link columns, in the room when they fit there.
    void UseLayout(const TColumnTable& layout, TLinkRoom room);
    // The shared table the record reads, none while it has its own.
    const TColumnTable* SharedLayout() const { return FOwnsColumns ? nullptr : FColumns; }
    // The record's link value for the link column at the place of its table.
    TLinkValue& LinkValue(size_t place) const { return FLinks[place]; }
    // The link column at the place among the link columns of its table.
    const TLinkColumn* LinkColumn(size_t place) const { return FColumns->LinkAt(place); }
    uint8_t SortCol() const { return FSortCol; }
    void SetSortCol(int columnId);

    TItemGroup* ChildGroup(int n) const;
    int ChildGroupCount() const;
    void AddChildGroup(TItemGroup* group);

    TItem* FindOwner(uint8_t wndType);
    bool IsWndType(uint8_t wndType) { return WndType() == wndType; }
    int Resort();
    void DetachActions();

protected:
    // Destroys the groups the record owns now, while the whole record is
    // still there for their records to read.
    void DeleteChildGroups();

private:
    // The table the record owns; only while FOwnsColumns.
    TColumnTable& OwnColumns();
    // Packed into the word after the IDs: every order of a market carries them.
    uint32_t FID = 0;
    uint32_t FGID = 0;
    uint32_t FTS = 0;
    uint8_t FActive = 0;
    uint8_t FFavourite = 0;
    uint8_t FSortCol = 0;
    bool FMark : 1 = false;
    bool FDisabled : 1 = false;
    bool FOwnsColumns : 1 = false;
    TItemGroup* FGroup = nullptr;
    TItemGroup* FFirstChild = nullptr;
    TOpList* FOpList = nullptr;
    // The table the record reads its columns from: its own (owned), or its
    // class's.
    const TColumnTable* FColumns = nullptr;
    // The values of the table's link columns, by their places.
    TLinkValues FLinks;
};

// The registry of one record class: its prototype and its option list, filed
// under the class's object type in the program-wide table of 256 entries.
class TItemReg {
public:
    virtual ~TItemReg();
    TItemReg(const TItemReg&) = delete;
    TItemReg& operator=(const TItemReg&) = delete;

    virtual TItem* New(uint32_t id, TItemGroup* group) = 0;
    // A record outside any group with the fields of `of`.
    virtual std::unique_ptr<TItem> NewCopy(TItem& of) = 0;

    TItem* Proto() const { return FProto.get(); }
    TOpList* OpList() const { return FOpList.get(); }

    // Files the registry under its prototype's object type; the table owns it
    // from then on.  On failure the registry is destroyed and the fault raised.
    static void Register(std::unique_ptr<TItemReg> registry);
    static TItemReg* Find(int objType);
    static TItem* FindProto(int objType);
    static TItem* NewItem(int objType, uint32_t id, TItemGroup* group);
    static void SetupColumns(TItem* item);
    // Gives a new record its columns: the shared table of its layout key
    // when the class has one, else those SetupColumns makes, shared when
    // their layout is.  The record starts at `start` and takes `size` bytes,
    // followed by room for `links` link values.
    void GiveColumns(TItem& item, void* start, size_t size, size_t links);
    // Once, after the dialogs exist: every prototype builds its option list.
    static void SetupAllOptions();
    // End of the run: every registry is destroyed, highest object type first.
    static void DestroyAll();

protected:
    TItemReg();
    // The column tables the records of the class share, one for each layout.
    std::vector<std::unique_ptr<TColumnTable>> FLayouts;
    // The layouts found by key, in FLayouts.
    struct TKeyedLayout {
        int Key;
        const TColumnTable* Layout;
    };
    std::vector<TKeyedLayout> FKeyed;
    // The most link values a keyed layout has: the room a new record takes
    // for them.
    size_t FLinkRoom = 0;
    std::unique_ptr<TOpList> FOpList;
    std::unique_ptr<TItem> FProto;
};

// The registry of the concrete record class T, which provides the prototype
// constructor T(TOpList*) and the record constructor T(uint32_t, TItemGroup*).
template <class T>
class TReg : public TItemReg {
public:
    TReg()
    {
        FProto = std::make_unique<T>(FOpList.get());
        SetupColumns(FProto.get());
    }
    TItem* New(uint32_t id, TItemGroup* group) override
    {
        static_assert(sizeof(T) % alignof(TLinkValue) == 0, "the room follows the record without a gap");
        // A record of ID 0 reads no keyed layout (GiveColumns).
        const size_t links = id != 0 ? FLinkRoom : 0;
        std::unique_ptr<T> item(new (TItem::TWithLinks{links}) T(id, group));
        item->SetOpList(FOpList.get());
        GiveColumns(*item, item.get(), sizeof(T), links);
        return item.release(); // the caller files it into its group
    }
    std::unique_ptr<TItem> NewCopy(TItem& of) override
    {
        auto copy = std::make_unique<T>(FOpList.get());
        copy->Assign(&of);
        return copy;
    }
};

// Builds the registry of T and files it.  The start-up calls these in one
// explicit order, so nothing depends on the order of static initialisers.
template <class T>
void RegisterItemClass()
{
    TItemReg::Register(std::make_unique<TReg<T>>());
}
