#pragma once
#include "core/values/fix.h"
#include "core/values/short_text.h"
#include "core/options/op_list.h"
#include "core/options/record_field.h"
#include "core/wire/letter.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <type_traits>
#include <utility>

class TItemGroup;


// A price and its quantity, moved as one field.
struct TVP {
    TFix4 Price;
    int32_t Qty = 0;
    friend bool operator==(const TVP&, const TVP&) = default;
};

// The rights dialog as the rights option sees it: the owner type of the
// edited right places the byte on the wire.
class TRightsEditor {
public:
    virtual int OwnerType() = 0;
protected:
    ~TRightsEditor() = default;
};

// Object type of the owner of a right record.
using TRightOwnerType = int (*)(TItem* right);

// A plain field read from a letter as its wire type, as the plain kinds
// read it: their ReadFrom and the option list alike.
inline void ReadPlain(TLetter& letter, uint8_t& value) { letter.ReadChar(value); }
inline void ReadPlain(TLetter& letter, int8_t& value)
{
    uint8_t byte;
    if (letter.ReadChar(byte))
        value = static_cast<int8_t>(byte);
}
inline void ReadPlain(TLetter& letter, int16_t& value) { letter.ReadShort(value); }
inline void ReadPlain(TLetter& letter, int32_t& value) { letter.ReadLong(value); }
inline void ReadPlain(TLetter& letter, uint32_t& value)
{
    int32_t number;
    if (letter.ReadLong(number))
        value = static_cast<uint32_t>(number);
}
inline void ReadPlain(TLetter& letter, TFix2& value) { letter.ReadFix2(value); }
inline void ReadPlain(TLetter& letter, TFix4& value) { letter.ReadFix4(value); }
inline void ReadPlain(TLetter& letter, std::string& value) { letter.ReadStr(value); }
inline void ReadPlain(TLetter& letter, TVP& value) { letter.ReadVP(value.Price, value.Qty); }

// The same fields taken off a run of the letter's packet once their mask
// bits are known to be set: false, nothing moved or stored, where the value
// is not there whole, to be read by ReadPlain, which raises.
inline bool TakePlain(TPacket::TRun& run, uint8_t& value) { return run.Take(value); }
inline bool TakePlain(TPacket::TRun& run, int8_t& value)
{
    uint8_t byte;
    if (!run.Take(byte))
        return false;
    value = static_cast<int8_t>(byte);
    return true;
}
inline bool TakePlain(TPacket::TRun& run, int16_t& value) { return run.Take(value); }
inline bool TakePlain(TPacket::TRun& run, int32_t& value) { return run.Take(value); }
inline bool TakePlain(TPacket::TRun& run, uint32_t& value)
{
    int32_t number;
    if (!run.Take(number))
        return false;
    value = static_cast<uint32_t>(number);
    return true;
}
// Fixed-point fields travel as doubles.
template <class TFix>
    requires std::is_same_v<TFix, TFix2> || std::is_same_v<TFix, TFix4>
inline bool TakePlain(TPacket::TRun& run, TFix& value)
{
    double number;
    if (!run.Take(number))
        return false;
    value = TFix(number);
    return true;
}
inline bool TakePlain(TPacket::TRun& run, std::string& value) { return run.Take(value); }
inline bool TakePlain(TPacket::TRun& run, TVP& value)
{
    double price;
    int32_t quantity;
    if (!run.Take(price, quantity))
        return false;
    value.Price = TFix4(price);
    value.Qty = quantity;
    return true;
}

// An option over one field of its record class, reached through the class's
// members.
template <class F>
class TFieldAt : public TOption {
public:
    const void* FieldIn(const TItem& item) const override { return &FField.In(item); }

protected:
    TFieldAt(TRecordField<F> field, uint32_t flags, bool bound, bool keepFlags = false)
        : TOption(flags, bound, keepFlags), FField(std::move(field))
    {
    }

    F& Field(TItem* item) const { return FField.In(*item); }
    const F& Field(const TItem& item) const { return FField.In(item); }

    TRecordField<F> FField;
};

// The overrides the option kinds of one field type share: the field clears
// to its zero and copies between records.  A kind overrides only what
// differs.
template <class F>
class TFieldKind : public TFieldAt<F> {
public:
    void Clear(TItem* item) override { this->Field(item) = F{}; }
    // The source is only read: a field it never set stays unmade there.
    void CopyFrom(TItem* item, TItem* other) override { this->Field(item) = this->Field(std::as_const(*other)); }

protected:
    using TFieldAt<F>::TFieldAt;

    // Bound and the two records' fields differ.
    bool FieldDiffers(const TItem& original, const TItem& changed) const
    {
        return this->FBound && !(this->Field(original) == this->Field(changed));
    }
};

// A field kind that reads its field from a letter as its wire type and does
// nothing else on reading: the option list reads such fields itself
// (PlainRead) when they are members of the record, so the reading is final.
// A kind that reads otherwise is a TFieldKind.
template <class F>
class TFieldOption : public TFieldKind<F> {
public:
    void ReadFrom(TLetter& letter, TItem* item, uint32_t) final { ReadPlain(letter, this->Field(item)); }
    // A field inside a member is read by ReadFrom, which with the bit clear
    // only passes it.
    bool ReadsWithBitClear() const final { return false; }

protected:
    TFieldOption(TRecordField<F> field, uint32_t flags, bool bound, bool keepFlags = false)
        : TFieldKind<F>(std::move(field), flags, bound, keepFlags)
    {
        if (F TItem::*member = this->FField.Member())
            this->FPlainRead = member;
    }
};

// A reserved position: one char read and kept as the placeholder, sent as
// it is; the option list reads it itself (PlainRead).
class TNoOption final : public TOption {
public:
    TNoOption();
    bool HasValue() const override;
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;

    static uint8_t Placeholder; // shared by every placeholder
};

// An unsigned 32-bit ID that a dialog sets in the record itself (a choice
// of a combo box, the order answered): no control shows it.
class TIDOption : public TFieldKind<uint32_t> {
public:
    struct KeepFlagsTag {};
    static constexpr KeepFlagsTag KeepFlags{};

    // Kept: flags keep only bits 2 and 8.
    TIDOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried);
    // The flags stay as given even when kept.
    TIDOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried, KeepFlagsTag);

    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    bool ReadsWithBitClear() const override { return false; }
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

// The number of a group owned by the record; reading it builds the group.
class TGIDOption : public TIDOption {
public:
    TGIDOption(TRecordField<uint32_t> field, uint32_t flags, uint8_t wndType, TRecordField<TItemGroup*> groupField);

    int Kind() const override;
    // The group is built on every read, the number sent or not.
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    bool ReadsWithBitClear() const override { return true; }
    void AfterCreate(TItem* item) override;

private:
    uint8_t FWndType;
    TRecordField<TItemGroup*> FGroup;
};

// One rights byte of a right record: the owner's kind picks the byte of the
// four-byte long on the wire.
class TRtOption : public TFieldKind<uint8_t> {
public:
    TRtOption(TRecordField<uint8_t> field, uint32_t flags, TRightsEditor* dialog, TRightOwnerType ownerType);

    static int MaskOffset(int ownerType);

    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;

private:
    TRightsEditor* FDialog;
    TRightOwnerType FOwnerType;
};

class TBoolOption : public TFieldOption<uint8_t> {
public:
    TBoolOption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// A byte that a dialog or a command sets in the record itself, as for
// TIDOption.
class TCharOption : public TFieldOption<uint8_t> {
public:
    TCharOption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

// The window type of a record: flags always 3.
class TWndTypeOption : public TCharOption {
public:
    TWndTypeOption(TRecordField<uint8_t> field, TCarried carried);
};

// A 16-bit number no control shows.
class TShortOption : public TFieldOption<int16_t> {
public:
    TShortOption(TRecordField<int16_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

// A signed byte shown as a number (-128 to 127).
class TCharIntOption : public TFieldOption<int8_t> {
public:
    TCharIntOption(TRecordField<int8_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// An unsigned byte shown as a number (0 to 255).
class TUCHAROption : public TFieldOption<uint8_t> {
public:
    TUCHAROption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// A radio group's item index; a change update's value is kept only with
// flag 8.
class TRadioOption : public TFieldKind<int8_t> {
public:
    TRadioOption(TRecordField<int8_t> field, uint32_t flags, TCarried carried);
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    bool ReadsWithBitClear() const override { return false; }
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// A 32-bit status, always bound: a command sets it in a changed copy of the
// record and the change request carries it.
class TLongStatusOption : public TFieldOption<int32_t> {
public:
    TLongStatusOption(TRecordField<int32_t> field, uint32_t flags);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

// A byte status, always bound, as TLongStatusOption.
class TStatusOption : public TFieldOption<uint8_t> {
public:
    TStatusOption(TRecordField<uint8_t> field, uint32_t flags);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

// A text in an edit.  Kept, the flags stay and the requests carry an empty
// text.
class TStrOption : public TFieldOption<std::string> {
public:
    TStrOption(TRecordField<std::string> field, uint32_t flags, TCarried carried, uint8_t maxLen);
    uint8_t MaxLen() const { return FMaxLen; }

    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    void Clear(TItem* item) override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;

private:
    uint8_t FMaxLen;
};

// A text in an edit, kept in a short text (TShortText): read, sent and shown
// as TStrOption's.
class TShortStrOption : public TFieldKind<TShortText> {
public:
    TShortStrOption(TRecordField<TShortText> field, uint32_t flags, TCarried carried, uint8_t maxLen);
    uint8_t MaxLen() const { return FMaxLen; }

    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    bool ReadsWithBitClear() const override { return false; }
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;

private:
    uint8_t FMaxLen;
};

// A multi-line text, at most 250 characters on the wire; what the memo holds
// beyond them is cut, never refused.
class TMemoOption : public TFieldOption<std::string> {
public:
    TMemoOption(TRecordField<std::string> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    void Clear(TItem* item) override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

class TIntOption : public TFieldOption<int32_t> {
public:
    TIntOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

class TUINTOption : public TFieldOption<uint32_t> {
public:
    TUINTOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// Packed time hours * 65536 + minutes * 256; -1 is no time.
class TTimeOption : public TIntOption {
public:
    TTimeOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    void Clear(TItem* item) override;
    int Controls() const override { return 2; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// Packed date year * 65536 + month * 256 + day; 0 is no date.
class TDateOption : public TIntOption {
public:
    TDateOption(TRecordField<int32_t> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 3; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

class TFix2Option : public TFieldOption<TFix2> {
public:
    TFix2Option(TRecordField<TFix2> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

class TFix4Option : public TFieldOption<TFix4> {
public:
    TFix4Option(TRecordField<TFix4> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// As TFix4Option, but compares the edit with the field as it is shown.
class TFix4DispOption : public TFix4Option {
public:
    using TFix4Option::TFix4Option;
    bool Differs(const TItem& original, const TItem& changed) const override;
};

class TVPOption : public TFieldOption<TVP> {
public:
    TVPOption(TRecordField<TVP> field, uint32_t flags, TCarried carried);
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 2; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
};

// Eight one-byte sub-fields behind one mask bit: check boxes for bytes 0, 2
// and 4 to 7, a radio group for byte 1, a number edit for byte 3.  Bit i of
// shownBytes: the program's dialogs show byte i and requests carry it; the
// option is bound when they show all eight.
class TMultiCharOption : public TFieldAt<uint8_t[8]> {
public:
    TMultiCharOption(TRecordField<uint8_t[8]> field, uint32_t flags, uint8_t shownBytes);
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    bool ReadsWithBitClear() const override { return false; }
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    void Clear(TItem* item) override;
    int Controls() const override { return 8; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;
    void CopyFrom(TItem* item, TItem* other) override;

private:
    bool HasControl(int i) const { return (FBoundBytes >> i) & 1; }
    uint8_t FBoundBytes = 0; // bit i: the dialog shows byte i
};
