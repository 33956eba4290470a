// Option kinds shown in edits and memos: numbers, times, dates, amounts,
// prices and texts.
#include "core/options/option_kinds.h"

#include "core/model/item.h"
#include "core/options/option_text.h"
#include "platform/codepage.h"
#include "core/wire/letter.h"

namespace {

// Longest memo, in bytes, that Fill stores and WriteTo sends. Both cut, because a record's text
// can also come from elsewhere than an edit. Windows-1251 has one byte per character, so a cut at
// any byte leaves whole characters.
constexpr size_t kMaxMemo = 250;


} // namespace

// ---- TCharIntOption, TUCHAROption ---------------------------------------------

TCharIntOption::TCharIntOption(TRecordField<int8_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

// An unbound option still makes its write call, with 0, rather than skipping it: the list writes
// every option in order and leaves it to the letter's mask to pick what goes. The other kinds here
// follow the same pattern with their own empty value.
void TCharIntOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // The cast keeps the bit pattern: a field of -1 goes out as 255.
    letter.WriteChar(Writes(binding) ? static_cast<uint8_t>(Field(item)) : 0);
}

bool TCharIntOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

TUCHAROption::TUCHAROption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TUCHAROption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? Field(item) : 0);
}

bool TUCHAROption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TIntOption, TUINTOption --------------------------------------------------

TIntOption::TIntOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TIntOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field(item) : 0);
}

bool TIntOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

TUINTOption::TUINTOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TUINTOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // The letter's long is signed, so the 32 bits are passed on as they are: 4294967295 is written
    // as -1, and a cast back to unsigned restores it.
    letter.WriteLong(Writes(binding) ? static_cast<int32_t>(Field(item)) : 0);
}

bool TUINTOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TTimeOption --------------------------------------------------------------

TTimeOption::TTimeOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried)
    : TIntOption(std::move(field), flags, carried)
{
}

void TTimeOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field(item) : 0);
}

bool TTimeOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }
// No time is -1, since 0 is a real value here: hour 0, minute 0. Show turns -1 into empty edits
// and Fill turns two empty edits back into -1.
void TTimeOption::Clear(TItem* item) { Field(item) = -1; }

// ---- TDateOption --------------------------------------------------------------

TDateOption::TDateOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried)
    : TIntOption(std::move(field), flags, carried)
{
}

void TDateOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? Field(item) : 0);
}

bool TDateOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TFix2Option, TFix4Option, TFix4DispOption ---------------------------------

TFix2Option::TFix2Option(TRecordField<TFix2> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TFix2Option::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteFix2(Writes(binding) ? Field(item) : TFix2(0.0));
}

// An unbound amount reports no difference, whatever the two records hold, so it puts no bit of its
// own in a change mask. Bound, the two values are compared through SameFix2 and not with !=.
bool TFix2Option::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && !SameFix2(&Field(original).Value, Field(changed).Value);
}

TFix4Option::TFix4Option(TRecordField<TFix4> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TFix4Option::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteFix4(Writes(binding) ? Field(item) : TFix4(0.0));
}

bool TFix4Option::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && !SameFix4(&Field(original).Value, Field(changed).Value);
}

// The original is compared as its own text reads back, not as stored. A field filled from an edit
// holds the number parsed from the text, so digits that Fix4Text drops would otherwise make an
// untouched price look changed. If the text of 1.23456 were 1.2346, a changed record holding
// 1.2346 would count as the same.
bool TFix4DispOption::Differs(const TItem& original, const TItem& changed) const
{
    if (!FBound)
        return false;
    // This has to go through the same Fix4Text and LenientFloat as TFix4Option's Show and Fill;
    // another format here would report differences nobody typed.
    double shown = LenientFloat(Fix4Text(&Field(original)));
    return !SameFix4(&shown, Field(changed).Value);
}

// ---- TVPOption ----------------------------------------------------------------

TVPOption::TVPOption(TRecordField<TVP> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

// Price and quantity are one option and share one write call, so they go together or are both
// zero.
void TVPOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    const TVP& vp = Field(item);
    const bool writes = Writes(binding);
    letter.WriteVP(writes ? vp.Price : TFix4(0.0), writes ? vp.Qty : 0);
}

bool TVPOption::Differs(const TItem& original, const TItem& changed) const
{
    const TVP& a = Field(original);
    const TVP& b = Field(changed);
    // A difference in either half is enough to send the pair. The price goes through SameFix4, the
    // quantity is an integer and is compared exactly.
    return FBound && (!SameFix4(&a.Price.Value, b.Price.Value) || a.Qty != b.Qty);
}

// ---- TStrOption ---------------------------------------------------------------

TStrOption::TStrOption(TRecordField<std::string> field, uint32_t flags, TCarried carried, uint8_t maxLen)
    : TFieldOption(std::move(field), flags, carried == kSent, true), FMaxLen(maxLen)
{
}

void TStrOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteStr(Writes(binding) ? Field(item) : std::string());
}

// Unlike the numeric kinds, an unbound text can differ: with "abc" in the original the result is
// true, as the request would carry an empty text, and with an empty original it is false. The
// changed record's field plays no part then. The constructor fits this by asking the base to keep
// the declared flags.
bool TStrOption::Differs(const TItem& original, const TItem& changed) const
{
    // Unbound, the request empties the text.
    return (FBound ? Field(changed) : std::string()) != Field(original);
}
void TStrOption::Clear(TItem* item) { Field(item).clear(); }

// ---- TShortStrOption ----------------------------------------------------------

TShortStrOption::TShortStrOption(TRecordField<TShortText> field, uint32_t flags, TCarried carried, uint8_t maxLen)
    : TFieldKind(std::move(field), flags, carried == kSent, true), FMaxLen(maxLen)
{
}

// The field is a TShortText, so the letter reads into a local string first. The field is assigned
// just when ReadStr reports a value; otherwise it keeps what it had.
void TShortStrOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    std::string text;
    if (letter.ReadStr(text))
        Field(item) = text;
}

void TShortStrOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteStr(Writes(binding) ? Field(item).Str() : std::string());
}

// Same rule as TStrOption::Differs, but on views, so comparing copies no text.
bool TShortStrOption::Differs(const TItem& original, const TItem& changed) const
{
    // Unbound, the request empties the text.
    return !(Field(original) == (FBound ? Field(changed).View() : std::string_view()));
}

// ---- TMemoOption --------------------------------------------------------------

TMemoOption::TMemoOption(TRecordField<std::string> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent, true)
{
}

void TMemoOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // A text of 300 bytes goes as its first 250, a shorter one whole; substr from position 0
    // accepts an empty text too.
    letter.WriteStr(Writes(binding) ? Field(item).substr(0, kMaxMemo) : std::string());
}

// An unbound memo reports no difference, in contrast to TStrOption, although both keep their
// declared flags. A change request therefore does not empty a memo that the class declares Kept.
bool TMemoOption::Differs(const TItem& original, const TItem& changed) const
{
    return FBound && Field(original) != Field(changed);
}
void TMemoOption::Clear(TItem* item) { Field(item).clear(); }

// ---- what the dialog controls show and hold -----------------------------------

void TCharIntOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    // std::to_string takes the int8_t as an int, so -5 shows as "-5" and not as a character. The
    // span must hold at least Controls() entries, here and in the other Show and Fill methods:
    // indexing a span checks nothing.
    shown[0].Text = std::to_string(Field(item));
}

void TCharIntOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // Numbers outside -128 to 127 wrap in the cast: 200 is stored as -56.
    Field(&item) = static_cast<int8_t>(LenientInt(held[0].Text));
}

void TUCHAROption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field(item));
}

void TUCHAROption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // Keeps the low 8 bits: 300 is stored as 44 and -1 as 255.
    Field(&item) = static_cast<uint8_t>(LenientInt(held[0].Text));
}

void TIntOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field(item));
}

void TIntOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = LenientInt(held[0].Text);
}

void TUINTOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = std::to_string(Field(item));
}

void TUINTOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // Parsed as 64 bits because the upper half of the unsigned range, such as 4000000000, does not
    // fit a signed 32-bit integer.
    Field(&item) = static_cast<uint32_t>(LenientInt64(held[0].Text));
}

void TTimeOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const int32_t value = Field(item);
    // Tested before any arithmetic, since -1 is the mark for no time and not a packed value.
    if (value == -1) {
        shown[0].Text.clear();
        shown[1].Text.clear();
        return;
    }
    // Hours lie from bit 16 up, minutes in bits 8 to 15; the low byte is not shown. 14:30 is 14 *
    // 65536 + 30 * 256 = 925184, and 925184 / 65536 gives 14 back.
    shown[0].Text = std::to_string((value / 65536) % 24);
    // 925184 / 256 is 3614, and its low byte is 30. The remainders bring an out-of-range hour or
    // minute into range for display.
    shown[1].Text = std::to_string(((value / 256) & 255) % 60);
}

void TTimeOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // A time needs both edits: with one of them missing from the dialog the record keeps its whole
    // value.
    if (!held[0].Held || !held[1].Held)
        return;
    const std::string& hours = held[0].Text;
    const std::string& minutes = held[1].Text;
    // Two empty edits mean no time. With just one empty, StrictInt is given the empty text. Typed
    // values wrap, so hour 25 becomes 1 and minute 61 becomes 1, and the low byte comes out as 0.
    Field(&item) = hours.empty() && minutes.empty()
                                ? -1
                                : (StrictInt(hours) % 24) * 65536 + (StrictInt(minutes) % 60) * 256;
}

void TDateOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const int32_t value = Field(item);
    // Zero stands for no date, so all three edits are emptied instead of showing zeros.
    if (value == 0) {
        for (int i = 0; i < 3; ++i)
            shown[i].Text.clear();
        return;
    }
    // Day in the low byte, month in the next, year from bit 16 up: 15 March 2024 is 2024 * 65536 +
    // 3 * 256 + 15 = 132645647.
    shown[0].Text = std::to_string(value & 255);
    shown[1].Text = std::to_string((value / 256) & 255);
    shown[2].Text = std::to_string(value / 65536);
}

void TDateOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // All three parts are needed to build a date, so a dialog lacking one edit leaves the field
    // alone.
    if (!held[0].Held || !held[1].Held || !held[2].Held)
        return;
    // Three empty edits are no date, as Show shows one.
    if (held[0].Text.empty() && held[1].Text.empty() && held[2].Text.empty()) {
        Field(&item) = 0;
        return;
    }
    // With at least one edit filled, an empty one counts as 0 and does not reach StrictInt.
    auto part = [](const std::string& text) { return text.empty() ? 0 : StrictInt(text); };
    // Wraps the day into 1 to 31 for input from 0 up: 1 stays 1, 32 becomes 1, and 0, which an
    // empty edit gives, becomes 31.
    const int32_t day = (part(held[0].Text) + 30) % 31 + 1;
    // The same for months: 13 becomes 1, and 0 or an empty edit becomes 12.
    const int32_t month = (part(held[1].Text) + 11) % 12 + 1;
    // The year is taken as typed, without wrapping.
    Field(&item) = part(held[2].Text) * 65536 + month * 256 + day;
}

void TFix2Option::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Fix2Text(&Field(item));
}

void TFix2Option::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = LenientFloat(held[0].Text);
}

void TFix4Option::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Fix4Text(&Field(item));
}

void TFix4Option::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = LenientFloat(held[0].Text);
}

void TVPOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const TVP& vp = Field(item);
    shown[0].Text = Fix4Text(&vp.Price);
    shown[1].Text = std::to_string(vp.Qty);
}

void TVPOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    TVP& vp = Field(&item);
    // Price and quantity are filled separately, unlike the parts of a date: a dialog with one of
    // the two edits changes that half and leaves the other as the record had it.
    if (held[0].Held)
        vp.Price = LenientFloat(held[0].Text);
    if (held[1].Held)
        vp.Qty = LenientInt(held[1].Text);
}

void TStrOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Field(item);
}

void TStrOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = held[0].Text;
}

void TShortStrOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Text = Field(item).Str();
}

void TShortStrOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = held[0].Text;
}

void TMemoOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    // Shows the whole text, even past kMaxMemo; the cut comes when the edit's text is filled back.
    shown[0].Text = Field(item);
}

void TMemoOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // Cutting here too means Differs compares the text that WriteTo would send, not a longer one.
    Field(&item) = held[0].Text.substr(0, kMaxMemo);
}
