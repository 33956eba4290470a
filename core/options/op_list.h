#pragma once
#include "core/wire/mask.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <variant>
#include <vector>

class TItem;
class TLetter;
struct TFix2;
struct TFix4;
struct TVP;

// Which options a request carries: those its record class declares sent,
// as the program's dialogs send them (Dialog), or every option as declared,
// as a dialog that showed all of them would send it (Every: the requests of
// outside programs, built without a dialog).
enum class TBinding { Dialog, Every };

// An option's place in its record class's request profile: the class
// declares each option Sent (a dialog of the program shows the field and
// the requests carry it) or Kept (only updates fill the field: it keeps the
// update bits of its flags, ofUnbound, and requests carry its empty value).
// The declaration is the class's own, whatever dialogs exist.
enum class TCarried : bool { Kept, Sent };
inline constexpr TCarried kKept = TCarried::Kept;
inline constexpr TCarried kSent = TCarried::Sent;

// Option flag bits.
enum : uint32_t {
    ofCreate = 1,    // sent in create requests
    ofCrtUpd = 2,    // carried by create updates
    ofChange = 4,    // sent in change requests when the control differs
    ofChgUpd = 8,    // radio and rights kinds keep a change update's value
    ofSpare = 16,    // no effect
    ofUnbound = ofCrtUpd | ofChgUpd, // what an option without its control keeps
};

// What one dialog control showing an option's field holds, told apart from
// any widget: an edit's or a memo's text (Windows-1251 bytes), a check box's
// tick, a radio group's choice (-1 none).  Held is false where the dialog
// has no such control (a kind with several controls may miss some).
struct TControlValue {
    std::string Text;
    bool On = false;
    int Index = -1;
    bool Held = true;
};

// One field of a record class: where it lies in the record, its flag bits,
// how it travels in letters and how a dialog control shows it.  One option
// serves every record of its class.
//
// A request is written from a record's fields alone (WriteTo, Differs).  An
// option reads and writes its record's field only: it shows the field as
// control values and fills it back from them (Show, Fill), and the dialog
// that binds it to widgets (ui/common/option_binding.h) fills a copy of the
// record and sends the copy.  An option its class declares Kept is unbound:
// it keeps only the update bits (ofUnbound) of its flags and writes its
// empty value, so the requests carry what the program's dialogs send.
class TOption {
public:
    virtual ~TOption() = default;
    TOption(const TOption&) = delete;
    TOption& operator=(const TOption&) = delete;

    virtual int Kind() const;
    virtual bool HasValue() const;
    virtual void ReadFrom(TLetter& letter, TItem* item, uint32_t flag) = 0;
    // The record's field as the request carries it: an unbound option its
    // empty value, unless every option counts as bound.
    virtual void WriteTo(TLetter& letter, const TItem& item, TBinding binding) const = 0;
    // The change request that turns original into changed carries the
    // option: what it would write differs from the original's field.
    virtual bool Differs(const TItem& original, const TItem& changed) const = 0;
    virtual void Clear(TItem* item);
    // How many dialog controls show the field, in the kind's order (a date:
    // day, month, year); 0 for a field no control shows.
    virtual int Controls() const { return 0; }
    // The values the controls show for the record's field (Controls() of them).
    virtual void Show(const TItem& /*item*/, std::span<TControlValue> /*shown*/) const {}
    // The record's field from what the controls hold; raises EConvertError
    // on a text the kind cannot read.
    virtual void Fill(TItem& /*item*/, std::span<const TControlValue> /*held*/) const {}
    virtual void CopyFrom(TItem* item, TItem* other);
    virtual void AfterCreate(TItem* item);
    // A password-equivalent value: the traces never show it.
    virtual bool Secret() const { return false; }
    // The field in the record (of the option's class); none for a reserved
    // position.
    virtual const void* FieldIn(const TItem& item) const;

    // For a kind that reads in its own way: its ReadFrom acts even where
    // the field's mask bit is clear (builds a group, checks the record's
    // owner), so the list asks it on every read.  A kind whose ReadFrom
    // with the bit clear only passes the bit answers false, and the list
    // asks it only when its bit is set.
    virtual bool ReadsWithBitClear() const { return true; }

    // How the option list reads the field itself, without calling ReadFrom:
    // for a kind whose reading is the plain read of its field (no kind of
    // those can read otherwise, their ReadFrom being final), the field as a
    // member of the record, its type giving the wire type; the reserved
    // position's char; nothing (monostate) for a kind that reads in its own
    // way or a field inside a member of the record, which ReadFrom reads.
    struct TPlaceholderRead {};
    using TPlainRead = std::variant<std::monostate, TPlaceholderRead, uint8_t TItem::*, int8_t TItem::*,
                                    int16_t TItem::*, int32_t TItem::*, uint32_t TItem::*, TFix2 TItem::*,
                                    TFix4 TItem::*, std::string TItem::*, TVP TItem::*>;
    const TPlainRead& PlainRead() const { return FPlainRead; }

    uint32_t Flags() const { return FFlags; }
    // The flags as the record class declares them, before unbinding.
    uint32_t DeclaredFlags() const { return FDeclared; }
    bool Bound() const { return FBound; }
    uint32_t FlagsFor(TBinding binding) const { return binding == TBinding::Every ? FDeclared : FFlags; }

protected:
    // Flags as declared.  An unbound option keeps only the update bits,
    // unless keepFlags.
    TOption(uint32_t flags, bool bound, bool keepFlags = false);
    TOption(); // the placeholder: no field, flags 0

    // The option writes its field: bound, or every option counts as bound.
    bool Writes(TBinding binding) const { return FBound || binding == TBinding::Every; }

    uint32_t FFlags = 0;
    uint32_t FDeclared = 0;
    bool FBound = false;
    TPlainRead FPlainRead;
};

// The ordered field list of one record class.  The position of an option is
// the field's number on the wire and its bit in the field mask, so a list
// serves at most 128 options.  Owns its options.
class TOpList {
public:
    TOpList() = default;
    ~TOpList();
    TOpList(const TOpList&) = delete;
    TOpList& operator=(const TOpList&) = delete;

    void Add(TOption* option);
    TOption* Option(int index) const;
    int Count() const { return static_cast<int>(FItems.size()); }

    void Clear(TItem* item);
    void CopyFrom(TItem* item, TItem* other);
    void AfterCreate(TItem* item);
    void ReadFrom(TLetter& letter, TItem* item, uint32_t flag);
    // Every option's field in option order; the letter's mask picks what goes.
    void WriteTo(TLetter& letter, const TItem& item, TBinding binding = TBinding::Dialog);
    void Mask(TMask& mask, uint32_t flags, TBinding binding = TBinding::Dialog);
    // The options sent on change (ofChange) whose value differs.
    void ChgMask(TMask& mask, const TItem& original, const TItem& changed);
    // Any option differs, sent on change or not.
    bool Differs(const TItem& original, const TItem& changed);

private:
    // The lists run once per record read: straight over the entries, an
    // empty one raising as Option() does.
    static TOption& Entry(const std::unique_ptr<TOption>& option)
    {
        if (!option) [[unlikely]]
            RaiseEmpty();
        return *option;
    }
    [[noreturn]] static void RaiseEmpty();
    void MaskEach(TMask& mask, uint32_t flags, TBinding binding) const;
    // The options from from up to (not including) to, each read as the
    // option itself reads it; a fault raises, naming the option.
    void ReadSteps(TLetter& letter, TItem* item, uint32_t flag, int from, int to);
    // Option i read as the option itself reads it; a fault raises.
    void ReadStep(TLetter& letter, TItem* item, uint32_t flag, int i);

    // The options' plain reads side by side, so that a record read runs
    // down them without a call for each plain field.
    std::vector<TOption::TPlainRead> FReadSteps;
    // The options that read in their own way even where their bits are
    // clear (ReadsWithBitClear), as TMask::Word holds them: these are read
    // whether their bits are set or not.
    uint64_t FAlwaysRead[2] = {0, 0};
    // The places of the options, as TMask::Word holds them.
    uint64_t FListed[2] = {0, 0};

    // The mask from the first field last made for these flags.
    struct TMaskMade {
        uint32_t Flags = 0;
        TBinding Binding = TBinding::Dialog;
        bool Valid = false;
        TMask Mask;
    } FMaskMade;

    std::vector<std::unique_ptr<TOption>> FItems;
};
