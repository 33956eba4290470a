#include "golden_world.h"

#include "admin/cash_acc_dlg.h"
#include "admin/curr_dlg.h"
#include "admin/firm_dlg.h"
#include "admin/instr_dlg.h"
#include "admin/mprice_dlg.h"
#include "admin/organ_dlg.h"
#include "admin/pos_acc_dlg.h"
#include "admin/trd_acc_dlg.h"
#include "admin/rep_dlg.h"
#include "admin/sched_dlg.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/options/option_kinds.h"
#include "core/values/exceptions.h"
#include "records/deals/deal_info.h"
#include "records/firm/firm.h"
#include "records/record_classes.h"
#include "records/valuation/mprice.h"
#include "core/wire/letter.h"
#include "trading/border_dlg.h"
#include "trading/cmd_dlg.h"
#include "trading/dir_quot_dlg.h"
#include "trading/direct_dlg.h"
#include "trading/ntrade_dlg.h"
#include "trading/order_dlg.h"
#include "trading/transit_dlg.h"

#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

namespace {

// The dialogs main() builds before the option lists, in its order; they
// live to the end of the run as in the program.
struct TProgramDialogs {
    TProgramDialogs()
    {
        RegisterRecordClasses();
        Sched = std::make_unique<TSchedDlg>();
        Rep = std::make_unique<TRepDlg>();
        Cmd = std::make_unique<TCmdDlg>();
        InstallFirmSource();
        InstallDealSources();
        InstallMpriceRows();
        Mprice = std::make_unique<TMpriceDlg>();
        Instr = std::make_unique<TInstrDlg>();
        Organ = std::make_unique<TOrganDlg>();
        Firm = std::make_unique<TFirmDlg>();
        Curr = std::make_unique<TCurrDlg>();
        CashAcc = std::make_unique<TCashAccDlg>();
        TrdAcc = std::make_unique<TTrdAccDlg>();
        PosAcc = std::make_unique<TPosAccDlg>();
        Direct = std::make_unique<TDirectDlg>();
        Order = std::make_unique<TOrderDlg>();
        Transit = std::make_unique<TTransitDlg>();
        BOrder = std::make_unique<TBOrderDlg>();
        Ntrade = std::make_unique<TNtradeDlg>();
        DirQuot = std::make_unique<TDirQuotDlg>();
        TItemReg::SetupAllOptions();
    }
    std::unique_ptr<TSchedDlg> Sched;
    std::unique_ptr<TRepDlg> Rep;
    std::unique_ptr<TCmdDlg> Cmd;
    std::unique_ptr<TMpriceDlg> Mprice;
    std::unique_ptr<TInstrDlg> Instr;
    std::unique_ptr<TOrganDlg> Organ;
    std::unique_ptr<TFirmDlg> Firm;
    std::unique_ptr<TCurrDlg> Curr;
    std::unique_ptr<TCashAccDlg> CashAcc;
    std::unique_ptr<TTrdAccDlg> TrdAcc;
    std::unique_ptr<TPosAccDlg> PosAcc;
    std::unique_ptr<TDirectDlg> Direct;
    std::unique_ptr<TOrderDlg> Order;
    std::unique_ptr<TTransitDlg> Transit;
    std::unique_ptr<TBOrderDlg> BOrder;
    std::unique_ptr<TNtradeDlg> Ntrade;
    std::unique_ptr<TDirQuotDlg> DirQuot;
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
    TLetter in(frame.get(), TLetter::NoDispatch);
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
    TLetter out;
    out.WriteCrtFields(&record);
    return Written(out);
}

Bytes ChangeBytes(TItem& original, TItem& changed)
{
    TLetter out;
    try {
        out.WriteChgFields(&original, &changed);
    } catch (const Exception&) {
        return {};
    }
    return Written(out);
}
