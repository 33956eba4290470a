#include "golden_world.h"

#include "admin/admin_dialogs.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "records/record_classes.h"
#include "records/record_hosts.h"
#include "security/ui/security_dialogs.h"
#include "settings/config.h"
#include "trading/trading_dialogs.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// What main() builds before the option lists, in its order: the records'
// hosts and the administration, trading and security dialogs.  They live to
// the end of the run as in the program; the settings the order dialog keeps
// its place in lie in a folder of their own.
struct TProgramDialogs {
    TProgramDialogs()
    {
        RegisterRecordClasses();
        Hosts = std::make_unique<TRecordHosts>();
        Admin = std::make_unique<TAdminDialogs>(nullptr);
        Trading = std::make_unique<TTradingDialogs>(nullptr, Config);
        Security = std::make_unique<TSecurityDialogs>(nullptr);
        TItemReg::SetupAllOptions();
    }
    QTemporaryDir Folder;
    TConfig Config{std::filesystem::path(Folder.path().toStdString())};
    std::unique_ptr<TRecordHosts> Hosts;
    std::unique_ptr<TAdminDialogs> Admin;
    std::unique_ptr<TTradingDialogs> Trading;
    std::unique_ptr<TSecurityDialogs> Security;
};

// An incoming letter whose every mask bit is set, over what `write` wrote.
template <class W>
void ReadOne(TOption& option, TItem& record, W write)
{
    TLetter out;
    for (int i = 0; i < TMask::Fields; ++i)
        out.Mask().Set(0);
    out.Mask().SetPos(0);
    write(out);
    auto frame = FrameOf(Written(out));
    TLetter in(frame.get());
    for (int i = 0; i < TMask::Fields; ++i)
        in.Mask().Set(0);
    in.Mask().SetPos(0);
    option.ReadFrom(in, &record, 0xFFFFFFFFu);
}

template <class K>
bool Is(TOption* option)
{
    return dynamic_cast<K*>(option) != nullptr;
}

void FillOne(TOption* o, TItem& r, int seed, int pos)
{
    const int v = pos + 10 * seed;
    const uint8_t flip = uint8_t((pos + seed) % 2);
    // The group numbers build groups and the rights need their owner: no
    // request of the program carries them from a field of its own.
    if (o->Kind() == 1 || Is<TRtOption>(o) || Is<TNoOption>(o))
        return;
    if (Is<TBoolOption>(o) || Is<TRadioOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteChar(flip); });
    if (Is<TCharOption>(o) || Is<TCharIntOption>(o) || Is<TUCHAROption>(o) || Is<TStatusOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteChar(uint8_t(v)); });
    if (Is<TShortOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteShort(int16_t(v * 100)); });
    if (Is<TTimeOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong((v % 24) << 16 | (v * 7 % 60) << 8); });
    if (Is<TDateOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong(2026 << 16 | (v % 12 + 1) << 8 | (v % 28 + 1)); });
    if (Is<TIDOption>(o) || Is<TIntOption>(o) || Is<TUINTOption>(o) || Is<TLongStatusOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteLong(v * 1000 + 7); });
    if (Is<TFix2Option>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteFix2(v + 0.25); });
    if (Is<TFix4Option>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteFix4(v + 0.5); });
    if (auto* s = dynamic_cast<TStrOption*>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteStr(("S" + std::to_string(v)).substr(0, s->MaxLen())); });
    if (Is<TMemoOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteStr("M" + std::to_string(v)); });
    if (Is<TVPOption>(o))
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteVP(v + 0.5, v * 10); });
    if (Is<TMultiCharOption>(o)) {
        const uint8_t other = uint8_t(1 - flip);
        const uint8_t bytes[8] = {flip, flip, other, uint8_t(v), flip, other, flip, other};
        return ReadOne(*o, r, [&](TLetter& l) { l.WriteMultiChar(bytes); });
    }
    ADD_FAILURE() << "no value for the option kind " << typeid(*o).name() << " at " << pos;
}

} // namespace

void GoldenWorld() { static TProgramDialogs* dialogs = new TProgramDialogs; (void)dialogs; }

void FillFields(TItem& record, int seed, const std::function<bool(int)>& pick)
{
    TOpList* list = record.OpList();
    for (int i = 0; i < list->Count(); ++i)
        if (!pick || pick(i))
            FillOne(list->Option(i), record, seed, i);
}

Bytes CreateBytes(TItem& record)
{
    TRequest out;
    out.WriteCrtFields(&record);
    return Written(out);
}

Bytes ChangeBytes(TItem& original, TItem& changed)
{
    TRequest out;
    try {
        out.WriteChgFields(&original, &changed);
    } catch (const Exception&) {
        return {};
    }
    return Written(out);
}
