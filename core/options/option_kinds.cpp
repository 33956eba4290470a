// Option kinds no edit shows: IDs, bytes and statuses a dialog or a command
// sets in the record, the rights byte, check boxes and radio groups.
#include "core/options/option_kinds.h"

#include "platform/exception.h"
#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/model/group_host.h"
#include "core/log/debug_log.h"
#include "core/options/option_text.h"
#include "core/log/syslog.h"
#include "core/wire/letter.h"

#include <cstring>

// ---- TNoOption ----------------------------------------------------------------

uint8_t TNoOption::Placeholder = 0;

TNoOption::TNoOption() { FPlainRead = TPlainRead::Placeholder; }

bool TNoOption::HasValue() const { return false; }

void TNoOption::ReadFrom(TLetter& letter, TItem*, uint32_t) { letter.ReadChar(Placeholder); }

void TNoOption::WriteTo(TLetter& letter, const TItem&, TBinding) const { letter.WriteChar(Placeholder); }

bool TNoOption::Differs(const TItem&, const TItem&) const { return false; }

// ---- TIDOption ----------------------------------------------------------------

TIDOption::TIDOption(TItem* record, uint32_t* field, uint32_t flags, TCarried carried)
    : TFieldKind(record, field, flags, carried == kSent)
{
}

TIDOption::TIDOption(TItem* record, uint32_t* field, uint32_t flags, TCarried carried, KeepFlagsTag)
    : TFieldKind(record, field, flags, carried == kSent, true)
{
}

void TIDOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    int32_t value;
    if (letter.ReadLong(value))
        Field<uint32_t>(item) = static_cast<uint32_t>(value);
}

void TIDOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? static_cast<int32_t>(Field<uint32_t>(item)) : 0);
}

bool TIDOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TGIDOption ---------------------------------------------------------------

TGIDOption::TGIDOption(TItem* record, uint32_t* field, uint32_t flags, uint8_t wndType, TItemGroup** groupField)
    : TIDOption(record, field, flags & ofUnbound, kKept, KeepFlags),
      FWndType(wndType),
      FGroupOffset(reinterpret_cast<const char*>(groupField) - reinterpret_cast<const char*>(record))
{
}

int TGIDOption::Kind() const { return 1; }

void TGIDOption::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    TIDOption::ReadFrom(letter, item, flag);
    auto& group = *reinterpret_cast<TItemGroup**>(reinterpret_cast<char*>(item) + FGroupOffset);
    if (group)
        return;
    try {
        TItemGroup* child = new TItemGroup(Field<uint32_t>(item), FWndType, item); // the item owns it
        group = child;
        item->AddChildGroup(child);
    } catch (const Exception& e) {
        const char* line = "TGIDOption::ReadFrom() can't create a new ItemGroup";
        SysLog(line);
        SysLog(e.Message);
        if (DebugOn(128))
            DebugWrite(line);
    }
}

void TGIDOption::AfterCreate(TItem* item)
{
    auto* group = *reinterpret_cast<TItemGroup**>(reinterpret_cast<char*>(item) + FGroupOffset);
    if (group)
        GroupHost().ChildGroupMade(group);
}

// ---- TRtOption ----------------------------------------------------------------

TRtOption::TRtOption(TItem* record, uint8_t* field, uint32_t flags, TRightsEditor* dialog,
                     TRightOwnerType ownerType)
    : TFieldKind(record, field, flags, dialog != nullptr, true), FDialog(dialog), FOwnerType(ownerType)
{
}

int TRtOption::MaskOffset(int ownerType)
{
    switch (ownerType) {
    case 6:
        return 0;
    case 7:
    case 87:
    case 88:
        return 1;
    case 9:
        return 2;
    case 34:
        return 3;
    default:
        throw Exception("Wrong ObjType in TRtOption::MaskOffset()");
    }
}

void TRtOption::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    int offset = MaskOffset(FOwnerType(item));
    int32_t rights;
    if (letter.ReadLong(rights) && (FFlags & flag))
        Field<uint8_t>(item) = static_cast<uint8_t>(static_cast<uint32_t>(rights) >> (8 * offset));
}

void TRtOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    // The byte's place on the wire is the edited owner's: only the rights
    // dialog knows it.
    if (!FDialog) {
        letter.WriteLong(0);
        return;
    }
    int offset = MaskOffset(FDialog->OwnerType());
    letter.WriteLong(static_cast<int32_t>(uint32_t{Field<uint8_t>(item)} << (8 * offset)));
}

bool TRtOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TBoolOption --------------------------------------------------------------

TBoolOption::TBoolOption(TItem* record, uint8_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TBoolOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? Field<uint8_t>(item) : 0);
}

bool TBoolOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TCharOption, TWndTypeOption ----------------------------------------------

TCharOption::TCharOption(TItem* record, uint8_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TCharOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? Field<uint8_t>(item) : 0);
}

bool TCharOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

TWndTypeOption::TWndTypeOption(TItem* record, uint8_t* field, TCarried carried)
    : TCharOption(record, field, ofCreate | ofCrtUpd, carried)
{
    FFlags = FDeclared = ofCreate | ofCrtUpd;
}

// ---- TShortOption -------------------------------------------------------------

TShortOption::TShortOption(TItem* record, int16_t* field, uint32_t flags, TCarried carried)
    : TFieldOption(record, field, flags, carried == kSent)
{
}

void TShortOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteShort(Writes(binding) ? Field<int16_t>(item) : int16_t{0});
}

bool TShortOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TRadioOption -------------------------------------------------------------

TRadioOption::TRadioOption(TItem* record, int8_t* field, uint32_t flags, TCarried carried)
    : TFieldKind(record, field, flags, carried == kSent)
{
}

void TRadioOption::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    auto value = static_cast<uint8_t>(Field<int8_t>(item));
    letter.ReadChar(value);
    if (FFlags & flag)
        Field<int8_t>(item) = static_cast<int8_t>(value);
}

void TRadioOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? static_cast<uint8_t>(Field<int8_t>(item)) : 0);
}

bool TRadioOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- statuses -----------------------------------------------------------------

TLongStatusOption::TLongStatusOption(TItem* record, int32_t* field, uint32_t flags)
    : TFieldOption(record, field, flags, true)
{
}

void TLongStatusOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    letter.WriteLong(Field<int32_t>(item));
}
bool TLongStatusOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

TStatusOption::TStatusOption(TItem* record, uint8_t* field, uint32_t flags)
    : TFieldOption(record, field, flags, true)
{
}

void TStatusOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    letter.WriteChar(Field<uint8_t>(item));
}
bool TStatusOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

// ---- TMultiCharOption ---------------------------------------------------------

TMultiCharOption::TMultiCharOption(TItem* record, uint8_t (*field)[8], uint32_t flags, uint8_t shownBytes)
    : TOption(record, field, flags, shownBytes == 0xFF), FBoundBytes(shownBytes)
{
}

void TMultiCharOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    letter.ReadMultiChar(Field<uint8_t[8]>(item));
}

void TMultiCharOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // A byte without its control goes as zero.
    const auto& field = Field<uint8_t[8]>(item);
    uint8_t bytes[8] = {};
    for (int i = 0; i < 8; ++i)
        if (HasControl(i) || binding == TBinding::Every)
            bytes[i] = field[i];
    letter.WriteMultiChar(bytes);
}

bool TMultiCharOption::Differs(const TItem& original, const TItem& changed) const
{
    const auto& a = Field<uint8_t[8]>(original);
    const auto& b = Field<uint8_t[8]>(changed);
    for (int i = 0; i < 8; ++i)
        if (HasControl(i) && a[i] != b[i])
            return true;
    return false;
}

void TMultiCharOption::Clear(TItem* item) { std::memset(Field<uint8_t[8]>(item), 0, 8); }

void TMultiCharOption::CopyFrom(TItem* item, TItem* other)
{
    std::memcpy(Field<uint8_t[8]>(item), Field<uint8_t[8]>(other), 8);
}

// ---- what the dialog controls show and hold -----------------------------------

void TBoolOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].On = Field<uint8_t>(item) != 0;
}

void TBoolOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<uint8_t>(&item) = held[0].On ? 1 : 0;
}

void TRadioOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].Index = Field<int8_t>(item);
}

void TRadioOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field<int8_t>(&item) = static_cast<int8_t>(held[0].Index);
}

// Bytes 0, 2 and 4 to 7 are check boxes, byte 1 a radio group, byte 3 an edit.
void TMultiCharOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const auto& bytes = Field<uint8_t[8]>(item);
    for (int i = 0; i < 8; ++i)
        shown[i].On = bytes[i] != 0;
    shown[1].Index = static_cast<int8_t>(bytes[1]);
    shown[3].Text = std::to_string(bytes[3]);
}

void TMultiCharOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    auto& bytes = Field<uint8_t[8]>(&item);
    for (int i = 0; i < 8; ++i) {
        if (!held[i].Held)
            continue;
        bytes[i] = i == 1   ? static_cast<uint8_t>(held[i].Index)
                   : i == 3 ? static_cast<uint8_t>(LenientInt(held[i].Text))
                            : (held[i].On ? 1 : 0);
    }
}
