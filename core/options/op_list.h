#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class TItem;
class TLetter;
class TMask;

// Option flag bits.
enum : uint32_t {
    ofCreate = 1,    // sent in create requests
    ofCrtUpd = 2,    // carried by create updates
    ofChange = 4,    // sent in change requests when the control differs
    ofChgUpd = 8,    // radio and rights kinds keep a change update's value
    ofSpare = 16,    // no effect
    ofUnbound = ofCrtUpd | ofChgUpd, // what an option without its control keeps
};

// One field of a record class: where it lies in the record, its flag bits,
// how it travels in letters and which dialog control shows it.  One option
// serves every record of its class.
class TOption {
public:
    virtual ~TOption() = default;
    TOption(const TOption&) = delete;
    TOption& operator=(const TOption&) = delete;

    virtual int Kind() const;
    virtual void ToControl(TItem* item) = 0;
    virtual bool HasValue() const;
    virtual bool Changed(TItem* item) = 0;
    virtual void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) = 0;
    virtual void WriteTo(TLetter& letter) = 0;
    virtual void Clear(TItem* item);
    virtual void FromControl(TItem* item) = 0;
    virtual void CopyFrom(TItem* item, TItem* other);
    virtual void AfterCreate(TItem* item);
    // A password-equivalent value: the traces never show it.
    virtual bool Secret() const { return false; }

    uint32_t Flags() const { return FFlags; }

protected:
    // field lies inside record (the class prototype); flags as given.
    TOption(TItem* record, const void* field, uint32_t flags);
    TOption(); // the placeholder: no field, flags 0

    template <class F>
    F& Field(TItem* item) const
    {
        return *reinterpret_cast<F*>(reinterpret_cast<char*>(item) + FOffset);
    }

    uint32_t FFlags = 0;
    std::ptrdiff_t FOffset = 0;
};

// The ordered field list of one record class.  The position of an option is
// the field's number on the wire and its bit in the field mask, so a list
// serves at most 128 options.  Owns its options.
class TOpList {
public:
    TOpList() = default;
    ~TOpList();
    TOpList(const TOpList&) = delete;
    TOpList& operator=(const TOpList&) = delete;

    void Add(TOption* option);
    TOption* Option(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }

    void ToControls(TItem* item);
    void FromControls(TItem* item);
    bool Changed(TItem* item);
    void Clear(TItem* item);
    void CopyFrom(TItem* item, TItem* other);
    void AfterCreate(TItem* item);
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag);
    void WriteTo(TLetter& letter);
    void Mask(TMask& mask, uint32_t flags);
    void ChgMask(TMask& mask, TItem* item);

private:
    std::vector<std::unique_ptr<TOption>> FItems;
};
