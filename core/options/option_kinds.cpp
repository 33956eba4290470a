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

// Tells the list to read the reserved position's char itself. Left at monostate, the position
// would count as one that reads in its own way, through ReadFrom.
TNoOption::TNoOption() { FPlainRead = TPlaceholderRead{}; }

// The position has no field in the record, so there is no value to speak of.
bool TNoOption::HasValue() const { return false; }

// The char has to be taken off the letter although no field receives it. It lands in a static byte
// shared by all placeholders, and the item is not touched.
void TNoOption::ReadFrom(TLetter& letter, TItem*, uint32_t) { letter.ReadChar(Placeholder); }

void TNoOption::WriteTo(TLetter& letter, const TItem&, TBinding) const { letter.WriteChar(Placeholder); }

// Reporting no difference keeps a reserved position out of change masks.
bool TNoOption::Differs(const TItem&, const TItem&) const { return false; }

// ---- TIDOption ----------------------------------------------------------------

TIDOption::TIDOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried)
    : TFieldKind(std::move(field), flags, carried == kSent)
{
}

// For derived kinds that settle their flags themselves: the extra true makes the base keep them as
// given even when unbound. TGIDOption uses it after cutting its flags down to the update bits, so
// its declared flags hold no create or change bit either.
TIDOption::TIDOption(TRecordField<uint32_t> field, uint32_t flags, TCarried carried, KeepFlagsTag)
    : TFieldKind(std::move(field), flags, carried == kSent, true)
{
}

void TIDOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    int32_t value;
    // The local has no value until ReadLong reports one, so the field is assigned just on success
    // and otherwise keeps its ID. The cast turns the signed long back into the unsigned ID, bit
    // for bit.
    if (letter.ReadLong(value))
        Field(item) = static_cast<uint32_t>(value);
}

void TIDOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteLong(Writes(binding) ? static_cast<int32_t>(Field(item)) : 0);
}

bool TIDOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TGIDOption ---------------------------------------------------------------

TGIDOption::TGIDOption(TRecordField<uint32_t> field, uint32_t flags, uint8_t wndType, TRecordField<TItemGroup*> groupField)
    : TIDOption(std::move(field), flags & ofUnbound, kKept, KeepFlags),
      FWndType(wndType),
      FGroup(std::move(groupField))
{
}

int TGIDOption::Kind() const { return 1; }

// Reads the group's ID and, the first time, builds the child group that goes with it. The order
// matters: the group is constructed from the ID field, so the field must be read before.
void TGIDOption::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    TIDOption::ReadFrom(letter, item, flag);
    TItemGroup*& group = FGroup.In(*item);
    // One group per record: a later read updates the ID field and leaves the existing group in
    // place.
    if (group)
        return;
    try {
        // The group field is set after construction succeeds. If the constructor throws, the field
        // stays null and the next read tries again.
        TItemGroup* child = new TItemGroup(Field(item), FWndType, item); // the item owns it
        group = child;
        item->AddChildGroup(child);
    } catch (const Exception& e) {
        // A failure is logged and not passed on, so the reading of the record's other fields goes
        // on. The system log gets both this line and the exception's message; the debug trace gets
        // the line alone, and just when its flag is on.
        const char* line = "TGIDOption::ReadFrom() can't create a new ItemGroup";
        SysLog(line);
        SysLog(e.Message);
        if (DebugOn(128))
            DebugWrite(line);
    }
}

void TGIDOption::AfterCreate(TItem* item)
{
    TItemGroup* group = FGroup.In(*item);
    // Null when no group was built, for example after a failure in ReadFrom; the host is then not
    // told.
    if (group)
        GroupHost().ChildGroupMade(group);
}

// ---- TRtOption ----------------------------------------------------------------

TRtOption::TRtOption(TRecordField<uint8_t> field, uint32_t flags, TRightsEditor* dialog,
                     TRightOwnerType ownerType)
    : TFieldKind(std::move(field), flags, dialog != nullptr, true), FDialog(dialog), FOwnerType(ownerType)
{
}

// Which byte of the 32-bit rights value belongs to an owner of this type, from 0 for the lowest to
// 3 for the highest. ReadFrom and WriteTo both shift by 8 times this, so they must share one
// table. Types 7, 87 and 88 share byte 1. Any other type raises, as no byte can be chosen for it.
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
    // Worked out before the letter is read, so a record with an unknown owner type raises even if
    // the letter brings no rights for it.
    int offset = MaskOffset(FOwnerType(item));
    int32_t rights;
    // ReadLong comes first in the condition so that the value is taken off the letter even when
    // the flags say not to keep it. For owner type 9 the offset is 2, so 0x00120000 shifted right
    // by 16 gives 0x12.
    if (letter.ReadLong(rights) && (FFlags & flag))
        Field(item) = static_cast<uint8_t>(static_cast<uint32_t>(rights) >> (8 * offset));
}

void TRtOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    // The byte's place on the wire is the edited owner's: only the rights
    // dialog knows it.
    if (!FDialog) {
        letter.WriteLong(0);
        return;
    }
    // Writing takes the owner type from the dialog, while reading takes it from the record. An
    // owner of type 7 has offset 1, so a field of 0x05 goes out as 0x0500, the other three bytes
    // being zero. The binding is not consulted: without a dialog the value is 0 even for
    // TBinding::Every.
    int offset = MaskOffset(FDialog->OwnerType());
    letter.WriteLong(static_cast<int32_t>(uint32_t{Field(item)} << (8 * offset)));
}

bool TRtOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TBoolOption --------------------------------------------------------------

TBoolOption::TBoolOption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TBoolOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // The byte goes as stored, not reduced to 0 or 1; Fill is what stores one of those two.
    letter.WriteChar(Writes(binding) ? Field(item) : 0);
}

bool TBoolOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TCharOption, TWndTypeOption ----------------------------------------------

TCharOption::TCharOption(TRecordField<uint8_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TCharOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? Field(item) : 0);
}

bool TCharOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

TWndTypeOption::TWndTypeOption(TRecordField<uint8_t> field, TCarried carried)
    : TCharOption(std::move(field), ofCreate | ofCrtUpd, carried)
{
    // Set again after the base constructor, which cuts an unbound option's flags to the update
    // bits. With ofCreate restored, a Kept type still has its place in create requests, where
    // TCharOption::WriteTo sends 0 for it. No change bit is set.
    FFlags = FDeclared = ofCreate | ofCrtUpd;
}

// ---- TShortOption -------------------------------------------------------------

TShortOption::TShortOption(TRecordField<int16_t> field, uint32_t flags, TCarried carried)
    : TFieldOption(std::move(field), flags, carried == kSent)
{
}

void TShortOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // Both arms are int16_t, so the result is too; a bare 0 would turn the expression into an int
    // that narrows again at the call.
    letter.WriteShort(Writes(binding) ? Field(item) : int16_t{0});
}

bool TShortOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- TRadioOption -------------------------------------------------------------

TRadioOption::TRadioOption(TRecordField<int8_t> field, uint32_t flags, TCarried carried)
    : TFieldKind(std::move(field), flags, carried == kSent)
{
}

void TRadioOption::ReadFrom(TLetter& letter, TItem* item, uint32_t flag)
{
    // Starts from the field's present value, so if ReadChar stores nothing the assignment below
    // puts back what was there.
    auto value = static_cast<uint8_t>(Field(item));
    letter.ReadChar(value);
    // The char is read in any case and the flags decide just whether it is kept. A 255 from the
    // wire becomes -1, which is no choice.
    if (FFlags & flag)
        Field(item) = static_cast<int8_t>(value);
}

void TRadioOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    letter.WriteChar(Writes(binding) ? static_cast<uint8_t>(Field(item)) : 0);
}

bool TRadioOption::Differs(const TItem& original, const TItem& changed) const { return FieldDiffers(original, changed); }

// ---- statuses -----------------------------------------------------------------

TLongStatusOption::TLongStatusOption(TRecordField<int32_t> field, uint32_t flags)
    : TFieldOption(std::move(field), flags, true)
{
}

// Ignores the binding, as the constructor declares each status bound: its field is written as it
// is.
void TLongStatusOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    letter.WriteLong(Field(item));
}
bool TLongStatusOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

TStatusOption::TStatusOption(TRecordField<uint8_t> field, uint32_t flags)
    : TFieldOption(std::move(field), flags, true)
{
}

void TStatusOption::WriteTo(TLetter& letter, const TItem& item, TBinding) const
{
    letter.WriteChar(Field(item));
}
bool TStatusOption::Differs(const TItem& original, const TItem& changed) const
{
    return FieldDiffers(original, changed);
}

// ---- TMultiCharOption ---------------------------------------------------------

TMultiCharOption::TMultiCharOption(TRecordField<uint8_t[8]> field, uint32_t flags, uint8_t shownBytes)
    : TFieldAt(std::move(field), flags, shownBytes == 0xFF), FBoundBytes(shownBytes)
{
}

void TMultiCharOption::ReadFrom(TLetter& letter, TItem* item, uint32_t)
{
    letter.ReadMultiChar(Field(item));
}

// Works byte by byte through HasControl instead of Writes: the constructor counts the option as
// bound just when shownBytes is 0xFF, so one showing some of its bytes is unbound yet must still
// send those.
void TMultiCharOption::WriteTo(TLetter& letter, const TItem& item, TBinding binding) const
{
    // A byte without its control goes as zero.
    const auto& field = Field(item);
    uint8_t bytes[8] = {};
    for (int i = 0; i < 8; ++i)
        if (HasControl(i) || binding == TBinding::Every)
            bytes[i] = field[i];
    letter.WriteMultiChar(bytes);
}

// Bytes without a control are skipped, so a change in them alone does not put the option into a
// change request.
bool TMultiCharOption::Differs(const TItem& original, const TItem& changed) const
{
    const auto& a = Field(original);
    const auto& b = Field(changed);
    for (int i = 0; i < 8; ++i)
        if (HasControl(i) && a[i] != b[i])
            return true;
    return false;
}

void TMultiCharOption::Clear(TItem* item) { std::memset(Field(item), 0, 8); }

// memcpy needs two separate records: item and other must not be the same one.
void TMultiCharOption::CopyFrom(TItem* item, TItem* other)
{
    std::memcpy(Field(item), Field(other), 8);
}

// ---- what the dialog controls show and hold -----------------------------------

void TBoolOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    shown[0].On = Field(item) != 0;
}

void TBoolOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    // Ticks are stored as 1, so a field of 2 shows as ticked and comes back as 1.
    Field(&item) = held[0].On ? 1 : 0;
}

void TRadioOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    // The field is signed, so -1 arrives as index -1 and no button is chosen.
    shown[0].Index = Field(item);
}

void TRadioOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    Field(&item) = static_cast<int8_t>(held[0].Index);
}

// Bytes 0, 2 and 4 to 7 are check boxes, byte 1 a radio group, byte 3 an edit.
void TMultiCharOption::Show(const TItem& item, std::span<TControlValue> shown) const
{
    const auto& bytes = Field(item);
    // On is set for all eight entries, bytes 1 and 3 included; those two are then also given the
    // Index and Text that their own controls use. 255 in byte 1 becomes index -1, no choice.
    for (int i = 0; i < 8; ++i)
        shown[i].On = bytes[i] != 0;
    shown[1].Index = static_cast<int8_t>(bytes[1]);
    shown[3].Text = std::to_string(bytes[3]);
}

void TMultiCharOption::Fill(TItem& item, std::span<const TControlValue> held) const
{
    auto& bytes = Field(&item);
    for (int i = 0; i < 8; ++i) {
        // A byte whose control the dialog lacks keeps the record's value.
        if (!held[i].Held)
            continue;
        // Index -1 is stored as 255, which Show turns back into -1. The edit's number keeps its
        // low 8 bits, so 300 is stored as 44.
        bytes[i] = i == 1   ? static_cast<uint8_t>(held[i].Index)
                   : i == 3 ? static_cast<uint8_t>(LenientInt(held[i].Text))
                            : (held[i].On ? 1 : 0);
    }
}
