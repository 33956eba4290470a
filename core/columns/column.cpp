#include "core/columns/column.h"

#include "core/columns/column_link.h"
#include "platform/exception.h"
#include "core/texts/texts.h"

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
    : FID(columnId), FMask(mask), FKind(kind), FWidth(width)
{
}

TColumn1::TColumn1(const TColumn1& other)
    : FID(other.FID), FMask(other.FMask), FKind(other.FKind), FWidth(other.FWidth)
{
}

TColumn1::~TColumn1()
{
    while (FViewers)
        FViewers->ForgetShown();
}

// A column keeps the list of the link columns that cache it, so that they can
// forget it when it is destroyed together with its record.
void TLinkColumn::Cache(TItem* linked, TColumn1* shown) const
{
    if (FShown != shown) {
        if (FShown) {
            if (FPrevViewer)
                FPrevViewer->FNextViewer = FNextViewer;
            else
                FShown->FViewers = FNextViewer;
            if (FNextViewer)
                FNextViewer->FPrevViewer = FPrevViewer;
            FPrevViewer = FNextViewer = nullptr;
        }
        if (shown) {
            FNextViewer = shown->FViewers;
            if (FNextViewer)
                FNextViewer->FPrevViewer = this;
            shown->FViewers = this;
        }
        FShown = shown;
    }
    // A record is cached only together with its shown column, so that its
    // lifetime is watched.
    FLinked = shown ? linked : nullptr;
}

void TLinkColumn::ForgetShown() const { Cache(nullptr, nullptr); }

std::string TColumn1::Contents() const { throw Exception("TColumn1 can't have contents"); }

int TColumn1::Align() const { return caLeft; }

std::string TColumn1::Text() const { return Contents(); }

int TColumn1::CompareTo(const TColumn1* other) const
{
    const int c = Contents().compare(other->Contents());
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

std::string TStrColumn::Contents() const { return FField ? *FField : std::string(); }

int TStrColumn::Align() const { return ColID() == 9 ? caCenter : caLeft; }

TCharColumn::TCharColumn(uint8_t columnId, uint32_t mask, const int8_t* field, std::string letters)
    : TColumn1(columnId, 3, ckCode, mask), FField(field), FLetters(std::move(letters))
{
}

std::string TCharColumn::Contents() const
{
    if (FLetters.empty())
        return std::string();
    const int code = *FField;
    if (code < 0 || code >= int(FLetters.size()))
        return std::string(1, FLetters.back());
    return std::string(1, FLetters[code]);
}

TBoolColumn::TBoolColumn(uint8_t columnId, uint32_t mask, const uint8_t* field, std::string letters)
    : TColumn1(columnId, 3, ckFlag, mask), FField(field), FLetters(std::move(letters))
{
}

std::string TBoolColumn::Contents() const
{
    const size_t at = *FField == 0 ? 0 : 1;
    return at < FLetters.size() ? std::string(1, FLetters[at]) : std::string();
}

TRusEngColumn::TRusEngColumn(uint8_t columnId, uint32_t mask, const std::string* russian,
                             const std::string* english, int32_t width)
    : TColumn1(columnId, width, ckText, mask), FRussian(russian), FEnglish(english)
{
}

// Any flag but 0 picks the Russian field, although the text table takes only
// 1 for Russian.
std::string TRusEngColumn::Contents() const { return TextSettings().LanguageRus != 0 ? *FRussian : *FEnglish; }

TCharIntColumn::TCharIntColumn(uint8_t columnId, uint32_t mask, const int8_t* field)
    : TColumn1(columnId, 4, ckText, mask), FField(field)
{
}

std::string TCharIntColumn::Contents() const { return std::to_string(int(*FField)); }

TRt2Column::TRt2Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits)
    : TColumn1(columnId, 5, ckCode, mask), FRights(rights), FBits(bits)
{
}

std::string TRt2Column::Contents() const { return (*FRights & FBits) ? "+" : ""; }

TRt3Column::TRt3Column(uint8_t columnId, uint32_t mask, const uint8_t* rights, uint8_t bits)
    : TColumn1(columnId, 5, ckCode, mask), FRights(rights), FBits(bits)
{
}

std::string TRt3Column::Contents() const
{
    const uint8_t set = *FRights & FBits;
    if (set & 0x05)
        return "Y";
    if (set & 0x0A)
        return "N";
    return "";
}
