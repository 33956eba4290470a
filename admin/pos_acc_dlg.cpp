/*
 * Edits a position account, or creates one under a trade account. ShowModal sets up the run's
 * trade account and preset, ShowRecord works out the instrument and fills the form, Validate
 * checks the input and FillRecord writes the instrument code of a new account. FTrdAcc and
 * FInstrument must be set before FillInst, which picks the instruments to offer by them. Only the
 * incoming position is bound to a record field by the rows.
 */
#include "admin/pos_acc_dlg.h"

#include "admin/admin_lists.h"
#include "admin/number_edits.h"
#include "core/model/cur_user.h"
#include "core/values/fix.h"
#include "platform/exception.h"
#include "records/accounts/acc_dlg_rules.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"
#include "ui/common/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {
constexpr uint8_t kInstrumentsWndType = 4;

// Gives 0 for a null item, for one that is not an instrument and for an instrument without a
// market, so callers need no checks of their own.
int MarketKind(TItem* instrument)
{
    auto* in = dynamic_cast<TInstrument*>(instrument);
    auto* market = in ? dynamic_cast<TMarket*>(in->Market()) : nullptr;
    return market ? market->MarketType() : 0;
}

} // namespace

TPosAccDlg::TPosAccDlg(QWidget* owner)
    : TRecordDlg(owner),
      Instrument(new QComboBox(Panel2)),
      TrdAcc(new QLineEdit(Panel2)),
      Instr(new QLineEdit(Panel2)),
      InPos(new QLineEdit(Panel2)),
      L_InPos(new QLabel(Panel2)),
      InPosKurs(new QLineEdit(Panel2)),
      UseLimits(new QCheckBox(Panel2)),
      SellLimit(new QLineEdit(Panel2)),
      UseLimitsBuy(new QCheckBox(Panel2)),
      BuyLimit(new QLineEdit(Panel2)),
      OpenLimit(new QLineEdit(Panel2)),
      IBAN(new QLineEdit(Panel2)),
      FreeRestPos(new QLineEdit(Panel2)),
      FProto(TItemReg::FindProto(TPosAcc::kObjType))
{
    if (!dynamic_cast<TPosAcc*>(FProto))
        throw Exception("NULL pAcc in TPosAccDlg constructor");
    setObjectName("PosAccDlg");
    // Pairs each control with its object name in one table; a control added to the form needs its
    // entry here too.
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Instrument, "Instrument"}, {TrdAcc, "TrdAcc"}, {Instr, "Instr"}, {InPos, "InPos"},
             {L_InPos, "L_InPos"}, {InPosKurs, "InPosKurs"}, {UseLimits, "UseLimits"}, {SellLimit, "SellLimit"},
             {UseLimitsBuy, "UseLimitsBuy"}, {BuyLimit, "BuyLimit"}, {OpenLimit, "OpenLimit"}, {IBAN, "IBAN"},
             {FreeRestPos, "FreeRestPos"}})
        widget->setObjectName(name);
    Instrument->setMinimumWidth(260);
    L_InPos->setMinimumWidth(130);
    for (QLineEdit* shown : {TrdAcc, IBAN, FreeRestPos})
        shown->setReadOnly(true);
    // The code that is sent is the dialog's own choice, not the user's.
    Instr->setVisible(false);
    Instr->setMaxLength(12);
    // Nothing in this dialog enables the open limit again; UseLimitsClick handles only the sell
    // and buy limits.
    OpenLimit->setEnabled(false);
    AddRows({
        {StrQ(51), {Instrument}},
        {StrQ(65), {TrdAcc}},
        {Text("Входящая позиция"), {InPos}, &TPosAcc::InPos, {L_InPos}},
        {Text("Курс входящей позиции"), {InPosKurs}},
        {{}, {UseLimits}},
        {StrQ(543), {SellLimit}},
        {{}, {UseLimitsBuy}},
        {StrQ(436), {BuyLimit}},
        {StrQ(614), {OpenLimit}},
        {Text("IBAN (ИИК)"), {IBAN}},
        {Text("Нераспределенный остаток"), {FreeRestPos}},
    });
    EchoAmount(InPos, L_InPos, 2);
    // Qt sends toggled for changes made by code as well as by the user, so setChecked in
    // ShowRecord can also get here.
    for (QCheckBox* box : {UseLimits, UseLimitsBuy})
        connect(box, &QCheckBox::toggled, this, [this] { UseLimitsClick(); });

}

TPosAccDlg::~TPosAccDlg() = default;

void TPosAccDlg::ShowRecord(const TItem& record)
{
    // The record is only shown here: no field is assigned through the cast.
    auto& account = const_cast<TPosAcc&>(static_cast<const TPosAcc&>(record));
    const bool money = account.IsAnyMoney();
    // An existing account leads to its trade account through the owner of its group. A new one has
    // no such path, so ShowModal has set FTrdAcc beforehand.
    if (Item) {
        TItemGroup* group = Item->Group();
        if (!group)
            throw Exception("NULL pGrp in TPosDlg::Setup()");
        FInstrument = account.Instrument();
        // Money accounts may lack an instrument; for other accounts it is an error.
        if (!FInstrument && !money)
            throw Exception("NULL pInstrument in TPosDlg::Setup()");
        FTrdAcc = dynamic_cast<TTrdAcc*>(group->Owner());
        if (!FTrdAcc)
            throw Exception("NULL pTrdAcc in TPosDlg::Setup()");
        // Checked before the form is filled, since column 2 supplies the trade account's text
        // below.
        if (!FTrdAcc->FindCol(2))
            throw Exception("NULL pCol in TPosDlg::Setup()");
    } else {
        if (!FTrdAcc)
            throw Exception("NULL TrdAccount in TPosDlg::Setup()");
        if (!FTrdAcc->FindCol(2))
            throw Exception("NULL pCol in TPosDlg::Setup() '1");
        // Without a preset the instrument is reset to none, so that the choice of an earlier run
        // does not come back.
        FInstrument = FPreset ? FPreset->Instrument : nullptr;
        if (FPreset)
            InPos->setText(Q(Fix2Text(&FPreset->InPos)));
    }
    TrdAcc->setText(Q(ColText(FTrdAcc, 2)));
    // The instrument can be chosen only while creating; FillRecord likewise leaves it alone for an
    // existing account.
    Instrument->setEnabled(!Item);
    SetRowVisible(IBAN, Item && money);
    IBAN->setText(Q(account.IBAN));
    FreeRestPos->setText(Q(Fix2Text(&account.FreeRest)));
    SetRowVisible(FreeRestPos, account.IsClientMoney());
    // Set in both directions because the box keeps its state between runs: ticked for a broker's
    // new account, cleared otherwise.
    UseLimits->setChecked(IsBrokUser() && !Item);
    FillInst(account);
    // Called directly because toggled is not sent when setChecked leaves the box as it was, and
    // the rows must still match the user's role.
    UseLimitsClick();

    setWindowTitle(StrQ(66));
    SetRowCaption(Instrument, StrQ(51));
    SetRowCaption(TrdAcc, StrQ(65));
    UseLimits->setText(StrQ(541));
    UseLimitsBuy->setText(StrQ(542));
    SetRowCaption(BuyLimit, StrQ(436));
    SetRowCaption(SellLimit, StrQ(543));
    SetRowCaption(OpenLimit, StrQ(614));
    SetRowEnabled(InPos, true);
    SetRowEnabled(InPosKurs, true);
}

void TPosAccDlg::UseLimitsClick()
{
    const bool sets = IsRootOrOperUser() || IsBrokUser();
    UseLimits->setEnabled(sets);
    UseLimitsBuy->setEnabled(sets);
    // A ticked box is not enough: for a user who may not set limits the box is disabled, and its
    // limit stays disabled with it.
    SetRowEnabled(SellLimit, UseLimits->isChecked() && UseLimits->isEnabled());
    SetRowEnabled(BuyLimit, UseLimitsBuy->isChecked() && UseLimitsBuy->isEnabled());
}

void TPosAccDlg::FillInst(const TPosAcc& account)
{
    const QSignalBlocker blocker(Instrument);
    Instrument->clear();
    FInstruments.clear();
    // Money accounts get a single fixed entry. The null kept beside it holds FInstruments parallel
    // to the list, and index 0 satisfies Validate.
    if (account.IsMoney() || account.IsClientMoney()) {
        Instrument->addItem(account.IsMoney() ? Text("KZT") : Text("KZT(клиентск.)"));
        FInstruments.push_back(nullptr);
        Instrument->setCurrentIndex(0);
        return;
    }
    std::vector<TItem*> found;
    std::vector<std::string> texts;
    for (TItem* instrument : Records(kInstrumentsWndType))
        if (MarketKind(instrument) == int(FTrdAcc->MarketType)) {
            found.push_back(instrument);
            texts.push_back(ColText(instrument, 2));
        }
    int chosen = -1;
    // The loop runs over positions in texts, which are also positions in found. With an order of
    // 2, 0, 1, FInstruments becomes found[2], found[0], found[1]; if FInstrument matches found[0],
    // chosen is 1.
    for (size_t i : ByteOrder(texts)) {
        if (FInstrument && found[i]->ID() == FInstrument->ID())
            chosen = int(FInstruments.size());
        FInstruments.push_back(found[i]);
        Instrument->addItem(Q(texts[i]));
    }
    // Stays at -1 when FInstrument is none or not offered, so that Validate makes the user choose.
    Instrument->setCurrentIndex(chosen);
}

void TPosAccDlg::FillRecord(TItem& copy)
{
    if (Item)
        return;
    auto& account = static_cast<TPosAcc&>(copy);
    const int index = Instrument->currentIndex();
    auto* instrument = index >= 0 ? dynamic_cast<TInstrument*>(FInstruments[size_t(index)]) : nullptr;
    // The null entry of a money account gives an empty instrument code here, and the money flags
    // passed along tell PosInstrCode which kind it is.
    account.Instr = PosInstrCode(account.IsMoney(), account.IsClientMoney(), instrument ? instrument->ExtCode : "");
    Instr->setText(Q(account.Instr));
}

TRecordDlg::TFault TPosAccDlg::Validate(const TItem&)
{
    // The missing instrument is reported before a bad number, so only one fault is shown at a
    // time.
    if (Instrument->currentIndex() < 0)
        return {Instrument, Str(837)};
    // Allows two decimals and a minus sign. When the text is a number, Edit comes back null and
    // the message empty, which is the result for no fault.
    const TBadNumber bad = BadNumber({{InPos, 2, true}});
    return {bad.Edit, bad.Message};
}

int TPosAccDlg::ShowModal(TPosAcc* account, TTrdAcc* owner, TPosAccPreset* preset)
{
    int result;
    FPreset = preset;
    if (account) {
        result = EditRecord(account);
    } else {
        // A new account starts from empty fields, filed under the trade
        // account's position accounts.
        FTrdAcc = owner;
        FProto->Clear();
        // The group ID comes after Clear, so that clearing cannot undo it.
        if (owner)
            FProto->SetGID(owner->PosGID);
        result = CreateRecord(FProto);
    }
    // The preset is written back only after OK (result 1); after any other result the caller's
    // value is untouched.
    if (result == 1 && preset)
        preset->InPos = TextToFloat(codepage::ToCp1251(InPos->text()));
    // The preset belongs to the caller, so the pointer is not kept for later runs.
    FPreset = nullptr;
    return result;
}
