// Option kinds shown in edits and memos: numbers, times, dates, amounts,
// prices and texts.
#include "core/options/option_kinds.h"

#include "core/model/item.h"
#include "core/options/option_text.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"

namespace {

constexpr size_t kMaxMemo = 250;


} // namespace

// ---- TCharIntOption, TUCHAROption ---------------------------------------------

TCharIntOption::TCharIntOption(TItem* record, int8_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TCharIntOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? static_cast<uint8_t>(Field<int8_t>(item)) : 0);
}

bool TCharIntOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

TUCHAROption::TUCHAROption(TItem* record, uint8_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TUCHAROption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? Field<uint8_t>(item) : 0);
}

bool TUCHAROption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TIntOption, TUINTOption --------------------------------------------------

TIntOption::TIntOption(TItem* record, int32_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TIntOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field<int32_t>(item) : 0);
}

bool TIntOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

TUINTOption::TUINTOption(TItem* record, uint32_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TUINTOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? static_cast<int32_t>(Field<uint32_t>(item)) : 0);
}

bool TUINTOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TTimeOption --------------------------------------------------------------

TTimeOption::TTimeOption(TItem* record, int32_t* field, uint32_t flags, TCarried carried)
    : TIntOption(record, field, flags, carried)
{
}

void TTimeOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field<int32_t>(item) : 0);
}

bool TTimeOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }
void TTimeOption::Clear(TItem* item) { Field<int32_t>(item) = -1; }

// ---- TDateOption --------------------------------------------------------------

TDateOption::TDateOption(TItem* record, int32_t* field, uint32_t flags, TCarried carried)
    : TIntOption(record, field, flags, carried)
{
}

void TDateOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field<int32_t>(item) : 0);
}

bool TDateOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TFix2Option, TFix4Option, TFix4DispOption ---------------------------------

TFix2Option::TFix2Option(TItem* record, TFix2* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TFix2Option::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteFix2(Writes(binding) ? Field<TFix2>(item) : TFix2(0.0));
}

bool TFix2Option::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && !SameFix2(&Field<TFix2>(original).Value, Field<TFix2>(changed).Value);
}

TFix4Option::TFix4Option(TItem* record, TFix4* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TFix4Option::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteFix4(Writes(binding) ? Field<TFix4>(item) : TFix4(0.0));
}

bool TFix4Option::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && !SameFix4(&Field<TFix4>(original).Value, Field<TFix4>(changed).Value);
}

bool TFix4DispOption::Differs(const TItem& original, const TItem& changed) const
{
    if (!FBound)
        return false;
    double shown = LenientFloat(Fix4Text(&Field<TFix4>(original)));
    return !SameFix4(&shown, Field<TFix4>(changed).Value);
}

// ---- TVPOption ----------------------------------------------------------------

TVPOption::TVPOption(TItem* record, TVP* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TVPOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    const TVP& vp = Field<TVP>(item);
    const bool writes = Writes(binding);
    letter.WriteVP(writes ? vp.Price : TFix4(0.0), writes ? vp.Qty : 0);
}

bool TVPOption::Differs(const TItem& original, const TItem& changed) const
{
    const TVP& a = Field<TVP>(original);
    const TVP& b = Field<TVP>(changed);
    return FBound && (!SameFix4(&a.Price.Value, b.Price.Value) || a.Qty != b.Qty);
}

// ---- TStrOption ---------------------------------------------------------------

TStrOption::TStrOption(TItem* record, std::string* field, uint32_t flags, TCarried carried, uint8_t maxLen)
    : TFieldOption(record, field, flags, carried == kSent, true), FMaxLen(maxLen)
{
}

void TStrOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteStr(Writes(binding) ? Field<std::string>(item) : std::string());
}

bool TStrOption::Differs(const TItem& original, const TItem& changed) const
{
    // Unbound, the request empties the text.
    return (FBound ? Field<std::string>(changed) : std::string()) != Field<std::string>(original);
}
void TStrOption::Clear(TItem* item) { Field<std::string>(item).clear(); }

// ---- TMemoOption --------------------------------------------------------------

TMemoOption::TMemoOption(TItem* record, std::string* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent, true)
{
}

void TMemoOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteStr(Writes(binding) ? Field<std::string>(item).substr(0, kMaxMemo) : std::string());
}

bool TMemoOption::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && Field<std::string>(original) != Field<std::string>(changed);
}
void TMemoOption::Clear(TItem* item) { Field<std::string>(item).clear(); }

// ---- what the dialog controls show and hold -----------------------------------

void TCharIntOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field<int8_t>(item));
}

void TCharIntOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<int8_t>(&item) = static_cast<int8_t>(LenientInt(held[0].Text));
}

void TUCHAROption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field<uint8_t>(item));
}

void TUCHAROption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<uint8_t>(&item) = static_cast<uint8_t>(LenientInt(held[0].Text));
}

void TIntOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field<int32_t>(item));
}

void TIntOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<int32_t>(&item) = LenientInt(held[0].Text);
}

void TUINTOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field<uint32_t>(item));
}

void TUINTOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<uint32_t>(&item) = static_cast<uint32_t>(LenientInt64(held[0].Text));
}

void TTimeOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const int32_t value = Field<int32_t>(item);
    if (value == -1) {
        shown[0].Text.clear();
        shown[1].Text.clear();
        return;
    }
    shown[0].Text = std::to_string((value / 65536) % 24);
    shown[1].Text = std::to_string(((value / 256) & 255) % 60);
}

void TTimeOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    if (!held[0].Held || !held[1].Held)
        return;
    const std::string& hours = held[0].Text;
    const std::string& minutes = held[1].Text;
    Field<int32_t>(&item) = hours.empty() && minutes.empty()
                                ? -1
                                : (StrictInt(hours) % 24) * 65536 + (StrictInt(minutes) % 60) * 256;
}

void TDateOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const int32_t value = Field<int32_t>(item);
    if (value == 0) {
        for (int i = 0; i < 3; ++i)
            shown[i].Text.clear();
        return;
    }
    shown[0].Text = std::to_string(value & 255);
    shown[1].Text = std::to_string((value / 256) & 255);
    shown[2].Text = std::to_string(value / 65536);
}

void TDateOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    if (!held[0].Held || !held[1].Held || !held[2].Held)
        return;
    // Three empty edits are no date, as Show shows one.
    if (held[0].Text.empty() && held[1].Text.empty() && held[2].Text.empty()) {
        Field<int32_t>(&item) = 0;
        return;
    }
    auto part = [](const std::string& text) { return text.empty() ? 0 : StrictInt(text); };
    const int32_t day = (part(held[0].Text) + 30) % 31 + 1;
    const int32_t month = (part(held[1].Text) + 11) % 12 + 1;
    Field<int32_t>(&item) = part(held[2].Text) * 65536 + month * 256 + day;
}

void TFix2Option::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Fix2Text(&Field<TFix2>(item));
}

void TFix2Option::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<TFix2>(&item) = LenientFloat(held[0].Text);
}

void TFix4Option::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Fix4Text(&Field<TFix4>(item));
}

void TFix4Option::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<TFix4>(&item) = LenientFloat(held[0].Text);
}

void TVPOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const TVP& vp = Field<TVP>(item);
    shown[0].Text = Fix4Text(&vp.Price);
    shown[1].Text = std::to_string(vp.Qty);
}

void TVPOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    TVP& vp = Field<TVP>(&item);
    if (held[0].Held)
        vp.Price = LenientFloat(held[0].Text);
    if (held[1].Held)
        vp.Qty = LenientInt(held[1].Text);
}

void TStrOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Field<std::string>(item);
}

void TStrOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<std::string>(&item) = held[0].Text;
}

void TMemoOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Field<std::string>(item);
}

void TMemoOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<std::string>(&item) = held[0].Text.substr(0, kMaxMemo);
}
