#include "core/options/short_text_option.h"

TShortStrOption::TShortStrOption(TRecordField<TShortText> field, uint32_t flags, TCarried carried, uint8_t maxLen)
    : TFieldKind(std::move(field), flags, carried == kSent, true), FMaxLen(maxLen)
{
}

void TShortStrOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    // As a std::string field reads: a text that is not there leaves the
    // field as it was.
    std::string text;
    if (letter.ReadStr(text))
        Field(item) = text;
}

void TShortStrOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteStr(Writes(binding) ? Field(item).Str() : std::string());
}

bool TShortStrOption::Differs(const TItem& original, const TItem& changed) const
{
    // Unbound, the request empties the text.
    return FBound ? !(Field(changed) == Field(original)) : !Field(original).empty();
}

void TShortStrOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Field(item).Str();
}

void TShortStrOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = held[0].Text;
}
