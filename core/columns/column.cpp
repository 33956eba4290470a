/*
 * Turns fields of a record into the text, alignment and sort order of grid cells. The base class
 * builds its export text and its comparison on the virtual Contents, so a new column kind has to
 * supply little more than that. Field addresses pass through At, which moves them into the record
 * asked about once Share has noted where the original record lies. The two plain text kinds add a
 * faster comparison that reads the fields directly and fall back to the base one when the other
 * column is of a different class.
 */
#include "core/columns/column.h"

#include "core/columns/column_link.h"
#include "platform/exception.h"
#include "core/texts/texts.h"
#include "core/values/short_text.h"

#include <typeinfo>

// For user type 3 in a window over all groups this gives 8 | 4 = 12, and a column shows there if
// its mask holds both bits. Type 4 in such a window gives just 8, as the two bits coincide. The
// shift is done unsigned so that type 32 can reach bit 31.
uint32_t ColumnViewSet(int userType, bool oneGroupWindow)
{
    uint32_t set = oneGroupWindow ? cmOneGroup : cmAllGroups;
    if (userType >= 1 && userType <= 32)
        set |= uint32_t(1) << (userType - 1);
    return set;
}

// ---- what the record base asks of its columns ---------------------------------


// ---- TColumn1 ---------------------------------------------------------------

TColumn1::TColumn1(uint8_t columnId, int32_t width, uint8_t kind, uint32_t mask)
    : FID(columnId), FKind(kind), FMask(mask), FWidth(width)
{
}

// The sharing fields keep their zero defaults, so a copy starts out unshared even when its source
// was shared.
TColumn1::TColumn1(const TColumn1& other)
    : FID(other.FID), FKind(other.FKind), FMask(other.FMask), FWidth(other.FWidth)
{
}

TColumn1::~TColumn1() = default;

// The record's TItem part and its first byte are stored separately because they can differ. With
// the first byte at 1000, TItem at 1016 and a field at 1040, offset 40 is tested against the size;
// for another record whose TItem is at 5016, At then gives 1040 - 1016 + 5016 = 5040.
void TColumn1::Share(const TItem* record, const void* start, size_t size)
{
    FBase = reinterpret_cast<uintptr_t>(record);
    FStart = reinterpret_cast<uintptr_t>(start);
    // FSize has 32 bits, and a cut-off size would make At treat inner fields as outside addresses.
    if (size > UINT32_MAX)
        throw Exception("A record too large to share its columns");
    FSize = uint32_t(size);
}

std::string TColumn1::Contents(TItem*) const { throw Exception("TColumn1 can't have contents"); }

int TColumn1::Align(TItem*) const { return caLeft; }

std::string TColumn1::Text(TItem* record) const { return Contents(record); }

// compare may return any negative or positive number, so it is reduced to -1 or 1 here. Contents
// is virtual, so the two columns may be of different classes.
int TColumn1::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    const int c = Contents(record).compare(other->Contents(otherRecord));
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// ---- text and code columns ----------------------------------------------------

TStrColumn::TStrColumn(uint8_t columnId, uint32_t mask, const std::string* field, int32_t width)
    : TColumn1(columnId, width, ckText, mask), FField(field)
{
}

TStrColumn::TStrColumn(uint8_t columnId, uint32_t mask, int32_t width)
    : TColumn1(columnId, width, ckText, mask), FField(nullptr)
{
}

std::string TStrColumn::Contents(TItem* record) const { return FField ? *At(FField, record) : std::string(); }

int TStrColumn::Align(TItem*) const { return ColID() == 9 ? caCenter : caLeft; }

TShortStrColumn::TShortStrColumn(uint8_t columnId, uint32_t mask, const TShortText* field, int32_t width)
    : TStrColumn(columnId, mask, width), FShort(field)
{
}

std::string TShortStrColumn::Contents(TItem* record) const { return At(FShort, record)->Str(); }

int TShortStrColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    if (typeid(*other) != typeid(TShortStrColumn))
        return TColumn1::CompareTo(record, other, otherRecord);
    // The exact type test above makes this cast valid.
    const auto* theirs = static_cast<const TShortStrColumn*>(other);
    // Each side resolves its field through its own column, since the two may have been shared from
    // different records.
    return Order(At(FShort, record)->View().compare(theirs->At(theirs->FShort, otherRecord)->View()), 0);
}

int TStrColumn::CompareTo(TItem* record, const TColumn1* other, TItem* otherRecord) const
{
    // Classes that make their text themselves compare that text.
    if (typeid(*this) != typeid(TStrColumn) || typeid(*other) != typeid(TStrColumn))
        return TColumn1::CompareTo(record, other, otherRecord);
    const auto* theirs = static_cast<const TStrColumn*>(other);
    // The protected constructor leaves FField null, so such a column has no field to compare in
    // place.
    if (!FField || !theirs->FField)
        return TColumn1::CompareTo(record, other, otherRecord);
    return Order(At(FField, record)->compare(*theirs->At(theirs->FField, otherRecord)), 0);
}

TCharColumn::TCharColumn(uint8_t columnId, uint32_t mask, const int8_t* field, std::string letters)
    : TColumn1(columnId, 3, ckCode, mask), FField(field), FLetters(std::move(letters))
{
}

std::string TCharColumn::Contents(TItem* record) const
{
    // Without letters there is no last one to fall back on, and back() on an empty string is
    // undefined.
    if (FLetters.empty())
        return std::string();
    const int code = *At(FField, record);
    // With the letters "BS", code 0 gives "B", code 1 gives "S", and both -1 and 5 also give "S".
    if (code < 0 || code >= int(FLetters.size()))
        return std::string(1, FLetters.back());
    return std::string(1, FLetters[code]);
}

TBoolColumn::TBoolColumn(uint8_t columnId, uint32_t mask, const uint8_t* field, std::string letters)
    : TColumn1(columnId, 3, ckFlag, mask), FField(field), FLetters(std::move(letters))
{
}

std::string TBoolColumn::Contents(TItem* record) const
{
    // Any non-zero byte counts as set, so 2 picks the second letter. With a single letter a set
    // flag shows an empty cell.
    const size_t at = *At(FField, record) == 0 ? 0 : 1;
    return at < FLetters.size() ? std::string(1, FLetters[at]) : std::string();
}

TRusEngColumn::TRusEngColumn(uint8_t columnId, uint32_t mask, const std::string* russian,
                             const std::string* english, int32_t width)
    : TColumn1(columnId, width, ckText, mask), FRussian(russian), FEnglish(english)
{
}

// Any flag but 0 picks the Russian field, although the text table takes only
// 1 for Russian.
std::string TRusEngColumn::Contents(TItem* record) const
{
    return TextSettings().LanguageRus != 0 ? *At(FRussian, record) : *At(FEnglish, record);
}

TShortRusEngColumn::TShortRusEngColumn(uint8_t columnId, uint32_t mask, const TShortText* russian,
                                       const TShortText* english, int32_t width)
    : TColumn1(columnId, width, ckText, mask), FRussian(russian), FEnglish(english)
{
}

std::string TShortRusEngColumn::Contents(TItem* record) const
{
    return (TextSettings().LanguageRus != 0 ? At(FRussian, record) : At(FEnglish, record))->Str();
}

TCharIntColumn::TCharIntColumn(uint8_t columnId, uint32_t mask, const int8_t* field)
    : TColumn1(columnId, 4, ckText, mask), FField(field)
{
}

std::string TCharIntColumn::Contents(TItem* record) const { return std::to_string(int(*At(FField, record))); }

TRt2Column::TRt2Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits)
    : TColumn1(columnId, 5, ckCode, mask), FRights(rights), FBits(bits)
{
}

std::string TRt2Column::Contents(TItem* record) const { return (*At(FRights, record) & FBits) ? "+" : ""; }

TRt3Column::TRt3Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits)
    : TColumn1(columnId, 5, ckCode, mask), FRights(rights), FBits(bits)
{
}

std::string TRt3Column::Contents(TItem* record) const
{
    // The mask picks one pair, and the tests below cover the lower bits (1 and 4) and the upper
    // bits (2 and 8) of both pairs at once. Rights 0x0B with mask 12 leave 8, giving "N"; rights 3
    // with mask 3 leave both bits, and "Y" wins.
    const uint8_t set = *At(FRights, record) & FBits;
    if (set & 0x05)
        return "Y";
    if (set & 0x0A)
        return "N";
    return "";
}
