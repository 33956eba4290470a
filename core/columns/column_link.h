#pragma once
#include "core/columns/column.h"

#include <memory>
#include <unordered_map>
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

// A column that shows a column of another record, found by window type and
// ID.  The found record and its column are cached; the text resolves again at
// every call, so a record that arrives later shows from then on.  A cache is
// cleared when its record is removed (Unlink) and, at the latest, when the
// linked record is destroyed, so no link ever reads a record that is gone.
// A link column belongs to its own record: its cache and index entry are
// that record's.
class TLinkColumn : public TColumn1 {
public:
    // Files the column in the program-wide index under its linked ID and
    // resolves once.
    TLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                uint8_t shownColumnId, TItem* owner, uint32_t mask);
    TLinkColumn(const TLinkColumn&) = delete;
    ~TLinkColumn() override;

    std::string Contents(TItem* record) const override;
    int Align(TItem* record) const override;
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;
    bool PerRecord() const override { return true; }
    std::unique_ptr<TColumn1> Model() const override;
    std::unique_ptr<TColumn1> MakeFor(TItem* record) const override;
    // Resolves the reference into the cache.
    virtual void Relink() const;

    TItem* Owner() const { return FOwner; }
    TItem* Linked() const { return FLinked; }
    TColumnRef Shown() const { return TColumnRef(FShown, FLinked); }
    uint8_t WndType() const { return FWndType; }
    const uint32_t* LinkedIdField() const { return FLinkedId; }

    // Clears the caches of the columns filed under the ID and redraws their
    // rows; the group calls it before it removes the record with that ID.
    static void Unlink(uint32_t id);
    // Files again every column whose linked ID changed since it was filed;
    // the main window's timer calls it every minute and after a bulk load.
    static void ReindexAll();

protected:
    // For a subclass that resolves at the end of its own constructor.
    struct TDeferResolve {};
    TLinkColumn(TDeferResolve, uint8_t columnId, int32_t width, uint8_t wndType,
                const uint32_t* linkedId, uint8_t shownColumnId, TItem* owner, uint32_t mask);
    // A model of a shared table: the reference without cache or index entry.
    struct TModelOf {};
    TLinkColumn(TModelOf, const TLinkColumn& of);

    // The ID the column shows.
    virtual uint32_t SelectedID() const { return *FLinkedId; }
    void Resolve(uint8_t wndType, uint32_t id) const;
    void ClearCache() const;

    mutable uint8_t FWndType;
    uint8_t FShownColumnId;

private:
    // Its entry's place in the program-wide index (TFastList), kept by the
    // index; NoPlace while not filed.
    static constexpr uint32_t NoPlace = uint32_t(-1);
    mutable uint32_t FIndexPlace = NoPlace;
    friend class TItem;
    friend class TFastList;
    void Cache(TItem* linked, const TColumn1* shown) const;
    // The linked record is being destroyed.
    void ForgetShown() const;

    mutable const TColumn1* FShown = nullptr;
    mutable TItem* FLinked = nullptr;
    TItem* FOwner;
    const uint32_t* FLinkedId;
    // Links of the viewers list of the cached record.
    mutable const TLinkColumn* FPrevViewer = nullptr;
    mutable const TLinkColumn* FNextViewer = nullptr;
};

// A link column that shows an alternative ID while a selector is not 0.
class TAltLinkColumn : public TLinkColumn {
public:
    TAltLinkColumn(uint8_t columnId, int32_t width, uint8_t wndType, const uint32_t* linkedId,
                   uint8_t shownColumnId, TItem* owner, uint32_t mask, const uint32_t* alternativeId,
                   const uint32_t* selector);
    std::unique_ptr<TColumn1> Model() const override;
    std::unique_ptr<TColumn1> MakeFor(TItem* record) const override;

protected:
    uint32_t SelectedID() const override;

private:
    TAltLinkColumn(TModelOf, const TAltLinkColumn& of);
    const uint32_t* FAlternativeId;
    const uint32_t* FSelector;
};

// The link column of a right: the object the right applies to (column 27),
// which for IDs 1 to 5 is a whole class of objects.  The owner must be a
// right (a TRtObjSource).
class TRtObjColumn : public TLinkColumn {
public:
    TRtObjColumn(const uint32_t* objectId, TItem* owner, uint32_t mask);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caLeft; }
    void Relink() const override;
    std::unique_ptr<TColumn1> Model() const override;
    std::unique_ptr<TColumn1> MakeFor(TItem* record) const override;

private:
    TRtObjColumn(TModelOf, const TRtObjColumn& of);

    TRtObjSource* FRight;
};

// The program-wide index of the link columns by the ID they refer to, so that
// the removal of a record finds the columns that show it by binary search.
// Entries are found both by key (signed) and by column.
class TFastList {
public:
    TFastList() = default;
    TFastList(const TFastList&) = delete;
    TFastList& operator=(const TFastList&) = delete;
    virtual ~TFastList();

    // Files the column under the current value of its key source.
    void Add(const uint32_t* keySource, TLinkColumn* column);
    // Unfiles the column; nothing when it is not filed.
    void Remove(const TLinkColumn* column);
    bool Contains(const TLinkColumn* column) const;
    // The columns filed under the ID.
    std::vector<TLinkColumn*> ColumnsOf(uint32_t id) const;
    // Refiles every entry whose key source no longer holds its key.
    void Reindex();
    int Count() const { return int(FEntries.size()); }

    // The program-wide index: present while any link column exists.
    static TFastList* Index() { return FIndex; }

private:
    friend class TLinkColumn;
    struct Entry {
        int32_t Key;   // signed, as the IDs were
        uint32_t Slot; // its place among its key's entries
        const uint32_t* KeySource;
        TLinkColumn* Column;
    };
    void File(uint32_t entry);
    void Unfile(uint32_t entry);
    // Constant-time filing and unfiling both ways, so a first full update (or
    // a logout) of hundreds of thousands of columns stays linear overall, even
    // when most of them share one key.  The entries stand side by side, since
    // Reindex reads them all after every bulk load; a leaving entry's place
    // goes to the last one.  Each column holds its own entry's place, so
    // filing a column allocates nothing beyond its key's list.
    std::vector<Entry> FEntries;
    std::unordered_map<int32_t, std::vector<uint32_t>> FByKey; // entry places by key

    static TFastList* FIndex;
};
