/*
 * Edits a market maker's obligation and starts a two-sided order from one. Run() notes which
 * instrument and firm belong to the record, ShowRecord() fills the sorted lists and selects by
 * those ids, Validate() demands both choices, and FillRecord() turns the chosen positions back
 * into ids. Each list has a vector of records beside it in the same order, so a combo box index is
 * valid for both.
 */
#include "trading/ntrade_dlg.h"
#include "ui/common/qt_controls.h"

#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/texts/texts.h"
#include "platform/exception.h"
#include "records/instrument/instrument.h"
#include "trading/border_dlg.h"
#include "trading/transit_dlg_text.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <algorithm>

using namespace transit_text;

namespace {

constexpr uint32_t kNtradeDlgFirmsGID = 4;
constexpr int kNoFirm = 695, kBadInstrument = 837;

// The entries sorted by their texts, each keeping its record.
void fill(QComboBox* box, std::vector<TItem*>& records, std::vector<std::pair<std::string, TItem*>> entries,
          uint32_t chosen)
{
    // The sort is stable, so records with equal names keep the order they were collected in.
    std::stable_sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    box->clear();
    records.clear();
    int index = -1;
    for (const auto& [text, record] : entries) {
        // The position is taken before the record is appended, so it equals the index of the entry
        // about to be added. When no record has the chosen id the index stays -1 and nothing is
        // selected.
        if (record->ID() == chosen)
            index = int(records.size());
        records.push_back(record);
        box->addItem(Q(text));
    }
    box->setCurrentIndex(index);
}

QString caption(int n) { return Q(Str(n)); }

} // namespace

TNtradeDlg::TNtradeDlg(QWidget* owner) : TRecordDlg(owner)
{
    // The registered prototype serves as the record for every new obligation, so Run() has to
    // empty it before each use.
    FProto = dynamic_cast<TNtrade*>(TItemReg::FindProto(TNtrade::kObjType));
    if (!FProto)
        throw Exception("Wrong Item Type in NtradeDlg constructor");
    FProto->SetGID(TNtrade::kGID);
    setObjectName(QStringLiteral("NtradeDlg"));
    setWindowTitle(QString::fromUtf8("Обязательная котировка маркет-мейкера"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    QWidget* p = Panel2;
    Instr = new QComboBox(p);
    Firm = new QComboBox(p);
    MinQty = new QLineEdit(p);
    MinVol = new QLineEdit(p);
    SpredPC = new QLineEdit(p);
    SpredYTM = new QLineEdit(p);
    Spred = new QLineEdit(p);
    AddRows({
        {caption(51), {Instr}},
        {caption(57), {Firm}},
        {caption(306), {MinQty}, &TNtrade::MinQty},
        {caption(307), {MinVol}, &TNtrade::MinVol},
        {caption(397), {SpredPC}, &TNtrade::SpredPC},
        {caption(398), {SpredYTM}, &TNtrade::SpredYTM},
        {caption(399), {Spred}, &TNtrade::Spred},
    });
    for (auto [w, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Instr, "Instr"}, {Firm, "Firm"}, {MinQty, "MinQty"}, {MinVol, "MinVol"}, {SpredPC, "SpredPC"},
             {SpredYTM, "SpredYTM"}, {Spred, "Spred"}})
        w->setObjectName(QString::fromLatin1(name));
    // One kind of minimum spread: typing one empties the other two.
    const auto only = [this](QLineEdit* typed, QLineEdit* a, QLineEdit* b) {
        connect(typed, &QLineEdit::textChanged, this, [typed, a, b] {
            // Only the field being typed in may empty the others. Their clear() raises textChanged
            // too, but they lack the focus and stop here, and so does text set by the program
            // while the focus is elsewhere.
            if (!typed->hasFocus())
                return;
            a->clear();
            b->clear();
        });
    };
    only(SpredPC, SpredYTM, Spred);
    only(SpredYTM, SpredPC, Spred);
    only(Spred, SpredYTM, SpredPC);
}

int TNtradeDlg::Run(TNtrade* obligation, uint32_t firmId)
{
    FNew = !obligation;
    if (obligation) {
        // Both ids are noted before the edit starts, because ShowRecord() selects the list entries
        // by them and not by the record it is given.
        FInstrID = obligation->InstrID;
        FFirmID = obligation->FirmID();
        return EditRecord(obligation);
    }
    FFirmID = firmId;
    // Nothing of the last obligation carries over.
    FProto->Assign(nullptr);
    FProto->SetGID(TNtrade::kGID);
    return CreateRecord(FProto);
}

void TNtradeDlg::ShowRecord(const TItem&)
{
    std::vector<std::pair<std::string, TItem*>> instruments, firms;
    for (TInstrument* i : AllInstruments())
        if (i)
            instruments.push_back({i->NameText(), i});
    // A new obligation passes 0 here, so the instrument of the last one shown is not preselected.
    fill(Instr, FInstrs, instruments, FNew ? 0 : FInstrID);
    if (TItemGroup* group = TItemGroup::Find(kNtradeDlgFirmsGID))
        for (int i = 0; i < group->GetCount(); ++i)
            firms.push_back({group->Item(i)->Name(), group->Item(i)});
    fill(Firm, FFirms, firms, FFirmID);
    // A new obligation starts with nothing typed, not with the zeros of an
    // empty record.
    if (FNew)
        for (QLineEdit* e : {MinQty, MinVol, SpredPC, SpredYTM, Spred})
            e->clear();
    const bool staff = IsRootOrOperUser();
    // The firm and the instrument identify the obligation and are fixed once it exists, even for
    // staff.
    Firm->setEnabled(FNew && staff);
    Instr->setEnabled(FNew && staff);
    for (QLineEdit* e : {MinQty, MinVol, Spred, SpredPC, SpredYTM})
        e->setEnabled(staff);
}

void TNtradeDlg::FillRecord(TItem& copy)
{
    auto& obligation = static_cast<TNtrade&>(copy);
    const int instr = Instr->currentIndex(), firm = Firm->currentIndex();
    // With nothing chosen the index is -1 and the copy keeps its id.
    if (instr >= 0)
        obligation.InstrID = FInstrID = FInstrs[size_t(instr)]->ID();
    if (firm >= 0)
        obligation.FFirmID = FFirmID = FFirms[size_t(firm)]->ID();
}

TRecordDlg::TFault TNtradeDlg::Validate(const TItem&)
{
    if (Firm->currentIndex() < 0)
        return {Firm, Str(kNoFirm)};
    if (Instr->currentIndex() < 0)
        return {Instr, Str(kBadInstrument)};
    return {};
}

void TTradingNtradeHost::TwoSidedOrderWanted(TNtrade& obligation)
{
    // The instrument is set and any earlier edited order dropped before the dialog opens, since
    // the dialog is reused from call to call.
    FBOrder.pInstrument = obligation.Instr();
    FBOrder.EditedOrder = nullptr;
    FBOrder.MM->setChecked(true);
    FBOrder.ShowModal(&obligation, 0);
}
