#pragma once
#include "core/columns/column.h"
#include "core/model/id_map.h"

#include <vector>

class TItem;

// What linked columns ask of the units around them.  The base class is the
// workstation's own: the window-type lists and the main window's notices.
class TLinkServices {
public:
    virtual ~TLinkServices() = default;
    // The record of a window type with that ID, or none: the window-type
    // lists (FindItem of core/model/wnd_info.h).
    virtual TItem* FindItem(uint8_t wndType, uint32_t id);
    // Redraws the owner's row in every open grid window: the main window's
    // change notice (action 1) for the owner and its group.
    virtual void RowChanged(TItem* owner);
};
// Installs other services (tests; none restores the base); the caller keeps
// them alive.  Returns the services installed before.
TLinkServices* SetLinkServices(TLinkServices* services);
TLinkServices& LinkServices();

// What a rights column reads of the right that owns it.  The right record
// class implements it next to TItem.
class TRtObjSource {
public:
    // The window type of the right's object, 0 while not set.
    virtual uint8_t ObjWndType() = 0;
    // The record the right applies to, or none.
    virtual TItem* Object() = 0;
    // The object type of the right's owner (6 operator, 7 trader...).
    virtual int OwnerType() = 0;

protected:
    ~TRtObjSource() = default;
};

class TLinkColumn;

// One link of one record: its place in the program-wide index and the window
// type it looks in.  It holds no record: the column finds the linked record
// when it is asked, so a link shows the record's current value and never one
// that is gone.  A record keeps one for each link column of its table, side
// by side (TLinkValues); the column itself is shared by the records of a
// layout and reads the value of the record it is asked about.
class TLinkValue {
public:
    TLinkValue() = default;
    TLinkValue(const TLinkValue&) = delete;
    TLinkValue& operator=(const TLinkValue&) = delete;
    // Unfiles the value.
    ~TLinkValue();

    // The record the value belongs to, kept once for all of its values.
    TItem* Owner() const;

private:
    friend class TLinkColumn;
    friend class TRtObjColumn;
    friend class TLinkValues;
    friend class TFastList;
    // The ID the index would file it under now: its column's primary
    // reference in its record.
    uint32_t CurrentKey() const;

    // Its neighbours in the index's ring of the values of its key; both
    // none while not filed.
    TLinkValue* FPrev = nullptr;
    TLinkValue* FNext = nullptr;
    // The ID it is filed under.
    uint32_t FKey = 0;
    // The window type the link looks in: the column's, or what a right's
    // column learns of its record.
    uint8_t FWndType = 0;
    // Its place among its record's values, and whether it is the last.
    uint8_t FPlace = 0;
    uint16_t FLast : 1 = 0;
    // In the first value of a block in its record's own allocation (which
    // frees it): the bytes from the record to the block; 0 for a block of
    // its own, which starts with the owner.
    uint16_t FOwnerOffset : 15 = 0;
};

// Room for the link values of a record in the record's own allocation, after
// the record: a block of Capacity values at Start, none when Capacity is 0.
// The record reaches its values through its pointer to them and a value
// finds its record by their distance, so the room holds nothing else.
struct TLinkRoom {
    void* Start = nullptr;
    size_t Capacity = 0;
};

// The link values of one record, in the order of its table's link columns:
// one block, in the record's room or else allocated with the owner first,
// since a record of a known layout makes all of them at once.
class TLinkValues {
public:
    TLinkValues() = default;
    TLinkValues(const TLinkValues&) = delete;
    TLinkValues& operator=(const TLinkValues&) = delete;
    ~TLinkValues() { Reset(); }

    size_t Count() const;
    TLinkValue& operator[](size_t place) const { return FValues[place]; }
    // Count values of the owner, none filed yet: in the room when they fit.
    void Make(TItem* owner, size_t count, TLinkRoom room = {});
    // The bytes of room for count values in a record's allocation.
    static size_t RoomBytes(size_t count) { return count * sizeof(TLinkValue); }
    // One more value at the end; those before keep their places in the index.
    TLinkValue& Add(TItem* owner);
    void Reset();

private:
    // A block of count values, none filed yet, made in the room given or
    // else allocated after the owner.
    static TLinkValue* NewBlock(TItem* owner, size_t count, void* room = nullptr);
    static size_t BlockBytes(size_t count) { return sizeof(TItem*) + count * sizeof(TLinkValue); }
    static void* BlockOf(TLinkValue* values) { return reinterpret_cast<TItem**>(values) - 1; }

    TLinkValue* FValues = nullptr;
};

// A column that shows a column of another record, found by window type and
// ID whenever it is asked, so a record that arrives later shows from then on
// and one that is gone shows no more.  The record's link value files it in
// the program-wide index under the linked ID, so the removal of a record
// redraws the rows that show it.  The column holds no state of a record: the
// records of a layout share it, each with its own link value at the column's
// place.
class TLinkColumn : public TColumn1 {
public:
    TLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                uint8_t shownColumnId, uint32_t mask);

    std::string Contents(TItem* record) const override;
    int Align(TItem* record) const override;
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

    // Files the record's value in the program-wide index under the linked ID.
    void Attach(TItem* record, TLinkValue& value) const;

    // The record the link shows now, none when it is not found or has no
    // shown column.
    virtual TItem* Linked(TItem* record) const;
    TColumnRef Shown(TItem* record) const;
    uint8_t WndType() const { return FWndType; }
    // The column's place among the link values of a record of its table.
    uint8_t Place() const { return FPlace; }
    // The ID the index files the record's value under.
    uint32_t FiledID(const TItem* record) const { return *At(FLinkedId, record); }

    // Redraws the rows of the values filed under the ID; the group calls it
    // before it removes the record with that ID.
    static void Unlink(uint32_t id);
    // Files again every value whose linked ID changed since it was filed;
    // the main window's timer calls it every minute and after a bulk load.
    static void ReindexAll();

protected:
    // The ID the record's link shows.
    virtual uint32_t SelectedID(const TItem* record) const { return *At(FLinkedId, record); }
    const uint32_t* LinkedId(const TItem* record) const { return At(FLinkedId, record); }
    TLinkValue& Value(TItem* record) const;
    // The record of the type and ID, when it has the shown column.
    TItem* Resolve(uint8_t wndType, uint32_t id) const;

    uint8_t FWndType;
    uint8_t FShownColumnId;

private:
    friend class TColumnTable;
    uint8_t FPlace = 0;
    const uint32_t* FLinkedId;
};

// A link column that shows an alternative ID while a selector is not 0.
class TAltLinkColumn : public TLinkColumn {
public:
    TAltLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                   uint8_t shownColumnId, uint32_t mask, const uint32_t* alternativeId,
                   const uint32_t* selector);

protected:
    uint32_t SelectedID(const TItem* record) const override;

private:
    const uint32_t* FAlternativeId;
    const uint32_t* FSelector;
};

// The link column of a right: the object the right applies to (column 27),
// which for IDs 1 to 5 is a whole class of objects.  The records it is made
// for and asked about must be rights (TRtObjSource).
class TRtObjColumn : public TLinkColumn {
public:
    TRtObjColumn(const uint32_t* objectId, TItem* owner, uint32_t mask);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caLeft; }
    TItem* Linked(TItem* record) const override;
};

// The program-wide index of the link values by the ID they refer to, so that
// the removal of a record finds the links that show it without a search.
// The values of one ID form a ring through the values themselves, in the
// order they were filed; the index keeps only the first of each ring by ID.
// Filing and unfiling take constant time, so a first full update (or a
// logout) of hundreds of thousands of links stays linear overall, even when
// most of them share one ID, and filing allocates nothing but, now and then,
// a larger table of IDs.
class TFastList {
public:
    TFastList() = default;
    TFastList(const TFastList&) = delete;
    TFastList& operator=(const TFastList&) = delete;
    virtual ~TFastList();

    // Files the value under the key, at the end of the key's values.
    void Add(uint32_t key, TLinkValue* value);
    // Unfiles the value; nothing when it is not filed.
    void Remove(TLinkValue* value);
    bool Contains(const TLinkValue* value) const { return value->FNext != nullptr; }
    // The values filed under the ID, in the order they were filed.
    std::vector<TLinkValue*> ValuesOf(uint32_t id) const;
    // Refiles every value whose record no longer holds its key.
    void Reindex();
    int Count() const { return int(FCount); }

    // The program-wide index: present while any link value is filed.
    static TFastList* Index() { return FIndex; }

private:
    friend class TLinkColumn;
    friend class TLinkValue;
    friend class TLinkValues;
    // The value moves to another address, taking its place in its ring.
    void Moved(TLinkValue& from, TLinkValue& to);
    // Files a value, making the index if there is none.
    static void FileValue(uint32_t key, TLinkValue* value);
    // Unfiles a value, destroying the index when it is left empty.
    static void UnfileValue(TLinkValue* value);

    TIdMap<TLinkValue*> FFirst; // the first value of each key's ring
    uint32_t FCount = 0;

    static TFastList* FIndex;
};
