#pragma once
#include "core/options/option_kinds.h"
#include "core/values/short_text.h"

// A text in an edit, kept in a one-word field (TShortText): on the wire and
// in the dialogs it is the same as TStrOption, for records that keep many
// mostly empty texts.  Kept, the flags stay and the requests carry an empty
// text.
class TShortStrOption : public TFieldKind<TShortText> {
public:
    TShortStrOption(TRecordField<TShortText> field, uint32_t flags, TCarried carried, uint8_t maxLen);
    uint8_t MaxLen() const { return FMaxLen; }

    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) override;
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const override;
    bool Differs(const TItem& original, const TItem& changed) const override;
    int Controls() const override { return 1; }
    void Show(const TItem& item, std::span<TControlValue> shown) const override;
    void Fill(TItem& item, std::span<const TControlValue> held) const override;

private:
    uint8_t FMaxLen;
};
