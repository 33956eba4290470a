#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

class TItem;
class TShortText;

// Sort kinds of the grid: how a column's cells are ordered.
enum : uint8_t {
    ckUnsigned = 0,
    ckText = 1,
    ckSigned = 2,
    ckDecimal = 3,
    ckCode = 4, // code letters and linked texts
    ckDate = 5,
    ckFlag = 6,
};

// Cell alignment codes; the grid leaves a cell as it is for any other value.
enum : int {
    caLeft = 0,
    caRight = 2,
    caCenter = 6,
};

// Visibility mask bits beyond the user types: windows over all groups of their
// type, and windows that show one group.  They coincide with the bits of user
// types 4 and 5.
constexpr uint32_t cmAllGroups = 8;
constexpr uint32_t cmOneGroup = 16;

// The set a grid asks a column's visibility with: the bit of the user type
// (bit t - 1 for type t; none for a type outside 1 to 32) joined with the
// window's scope bit.
uint32_t ColumnViewSet(int userType, bool oneGroupWindow);

// One grid column of a record class.  A column reads the fields of the record
// it is asked about: it was made with the addresses of a record's fields, and
// once shared (Share) by the records of a class it takes those inside that
// record as places relative to it, so one column serves every record of the
// class.  Addresses outside the record (a constant text) stay as they are.  A
// column never shared reads the addresses it was given.  A plain TColumn1 (a
// class prototype's copy) carries only id, mask, kind and width and has no
// contents.
class TColumn1 {
public:
    TColumn1(uint8_t columnId, int32_t width, uint8_t kind, uint32_t mask);
    // Copies id, mask, kind and width only.
    TColumn1(const TColumn1& other);
    TColumn1& operator=(const TColumn1&) = delete;

    // The display text of the record's cell; a plain column raises.
    virtual std::string Contents(TItem* record) const;
    virtual int Align(TItem* record) const;
    // The plain text of a grid's text export.
    virtual std::string Text(TItem* record) const;
    // -1, 0 or 1 against the column of the same id in another record: the
    // display texts as byte strings.
    virtual int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const;
    virtual ~TColumn1();

    // From now on the addresses inside the record, which starts at `start`
    // and takes `size` bytes, are read relative to the record asked about.
    void Share(const TItem* record, const void* start, size_t size);

    uint8_t ColID() const { return FID; }
    uint32_t Mask() const { return FMask; }
    // True when every bit of the asked set is in the mask.
    bool Visible(uint32_t set) const { return (set & ~FMask) == 0; }
    int32_t Width() const { return FWidth; }
    uint8_t Kind() const { return FKind; }

protected:
    // -1, 0 or 1 of two ordered values; 0 also for unordered ones.
    template <class T>
    static int Order(T a, T b)
    {
        return a < b ? -1 : (b < a ? 1 : 0);
    }
    // The address of a field of the record the column was made on, in the
    // record asked about.
    template <class T>
    T* At(T* field, const TItem* record) const
    {
        const auto address = reinterpret_cast<uintptr_t>(field);
        if (!record || address - FStart >= FSize)
            return field;
        return reinterpret_cast<T*>(address - FBase + reinterpret_cast<uintptr_t>(record));
    }

private:
    friend class TItem;

    // Packed: every link column of every record carries these.
    uint8_t FID;
    uint8_t FKind;
    uint32_t FMask;
    int32_t FWidth;
    // The record the column was shared from: its size, its TItem's address
    // and its first byte; nothing while the column is not shared.
    uint32_t FSize = 0;
    uintptr_t FBase = 0;
    uintptr_t FStart = 0;
};

// A column of one record: what the grids, the sorts and every reader of a
// cell hold.  Empty when the record has no such column.
class TColumnRef {
public:
    TColumnRef() = default;
    TColumnRef(const TColumn1* column, TItem* record) : FColumn(column), FRecord(record) {}

    explicit operator bool() const { return FColumn != nullptr; }
    const TColumnRef* operator->() const { return this; }

    std::string Contents() const { return FColumn->Contents(FRecord); }
    int Align() const { return FColumn->Align(FRecord); }
    std::string Text() const { return FColumn->Text(FRecord); }
    int CompareTo(const TColumnRef& other) const
    {
        return FColumn->CompareTo(FRecord, other.FColumn, other.FRecord);
    }
    uint8_t ColID() const { return FColumn->ColID(); }
    uint32_t Mask() const { return FColumn->Mask(); }
    bool Visible(uint32_t set) const { return FColumn->Visible(set); }
    int32_t Width() const { return FColumn->Width(); }
    uint8_t Kind() const { return FColumn->Kind(); }
    const TColumn1* Column() const { return FColumn; }
    TItem* Record() const { return FRecord; }

private:
    const TColumn1* FColumn = nullptr;
    TItem* FRecord = nullptr;
};

// A text field; centred in the instrument column (id 9), else left.
class TStrColumn : public TColumn1 {
public:
    TStrColumn(uint8_t columnId, uint32_t mask, const std::string* field, int32_t width);
    std::string Contents(TItem* record) const override;
    int Align(TItem* record) const override;
    // Two plain text columns compare their fields in place: lists that sort
    // by a name compare it at every step of filing a record.
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

protected:
    // For columns that make their text themselves.
    TStrColumn(uint8_t columnId, uint32_t mask, int32_t width);

private:
    const std::string* FField;
};

// A text field kept in a short text (TShortText), shown as TStrColumn's.
class TShortStrColumn : public TStrColumn {
public:
    TShortStrColumn(uint8_t columnId, uint32_t mask, const TShortText* field, int32_t width);
    std::string Contents(TItem* record) const override;
    // In place as well, against another short text column.
    int CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const override;

private:
    const TShortText* FShort;
};

// A signed code shown as the letter at its position in a string of code
// letters; a code out of range gives the last letter.
class TCharColumn : public TColumn1 {
public:
    TCharColumn(uint8_t columnId, uint32_t mask, const int8_t* field, std::string letters);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const int8_t* FField;
    std::string FLetters;
};

// A flag shown as the first of two letters when 0, else the second.
class TBoolColumn : public TColumn1 {
public:
    TBoolColumn(uint8_t columnId, uint32_t mask, const uint8_t* field, std::string letters);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const uint8_t* FField;
    std::string FLetters;
};

// A pair of texts: the Russian one while the language flag is not 0, else
// the English one.
class TRusEngColumn : public TColumn1 {
public:
    TRusEngColumn(uint8_t columnId, uint32_t mask, const std::string* russian,
                  const std::string* english, int32_t width);
    std::string Contents(TItem* record) const override;

private:
    const std::string* FRussian;
    const std::string* FEnglish;
};

// The same over two short texts (TShortText).
class TShortRusEngColumn : public TColumn1 {
public:
    TShortRusEngColumn(uint8_t columnId, uint32_t mask, const TShortText* russian, const TShortText* english,
                       int32_t width);
    std::string Contents(TItem* record) const override;

private:
    const TShortText* FRussian;
    const TShortText* FEnglish;
};

// A signed byte shown in decimal.
class TCharIntColumn : public TColumn1 {
public:
    TCharIntColumn(uint8_t columnId, uint32_t mask, const int8_t* field);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const int8_t* FField;
};

// "+" when any bit of the mask is set in a byte of rights.
class TRt2Column : public TColumn1 {
public:
    TRt2Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const uint8_t* FRights;
    uint8_t FBits;
};

// A yes/no pair of right bits (mask 3 or 12): "Y" when the lower bit of the
// pair is set, else "N" when the upper one is, else empty.
class TRt3Column : public TColumn1 {
public:
    TRt3Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits);
    std::string Contents(TItem* record) const override;
    int Align(TItem*) const override { return caCenter; }

private:
    const uint8_t* FRights;
    uint8_t FBits;
};
