/*
 * Edits and creates trade accounts on the TRecordDlg form. Fields tied to TTrdAcc members in
 * AddRows and BindOption are bound through the base class; ShowRecord fills the organisation,
 * market type and classification lists itself and decides what the current user may change. Item
 * tells the two uses apart: while it is null an account is being created, and only then do
 * FillRecord and Validate have work to do. FOrgans runs parallel to the Organ list, and a change
 * of organisation or market type writes a new account name.
 */
#include "admin/trd_acc_dlg.h"

#include "admin/admin_lists.h"
#include "admin/number_edits.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "records/firm/firm.h"
#include "ui/common/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {
constexpr uint32_t kTrdAccDlgFirmsGID = 4, kTrdAccDlgOrgansGID = 3;

QString RusEng(const char* rus, const char* eng)
{
    return TextSettings().LanguageRus == 1 ? QString::fromUtf8(rus) : QString::fromUtf8(eng);
}

} // namespace

TTrdAccDlg::TTrdAccDlg(QWidget* owner)
    : TRecordDlg(owner),
      Organ(new QComboBox(Panel2)),
      CashAcc(new QComboBox(Panel2)),
      Name(new QLineEdit(Panel2)),
      MarktType(new QComboBox(Panel2)),
      ReqConfirm(new QCheckBox(Text("Требует подтверждения"), Panel2)),
      ChkObj(new QCheckBox(Text("Проверка объекта авторепо"), Panel2)),
      Avtomat(new QCheckBox(Text("Автомат"), Panel2)),
      Blocked(new QCheckBox(Text("Заблокирован"), Panel2)),
      ChkLim(new QCheckBox(Text("Проверка лимитов"), Panel2)),
      ShowPos(new QCheckBox(Text("Показывать позиции"), Panel2)),
      Own(new QCheckBox(Text("Собственный"), Panel2)),
      ChkPos(new QCheckBox(Text("Проверка позиций"), Panel2)),
      MngPos(new QCheckBox(Text("Управляемая позиция"), Panel2)),
      KomissionContract(new QCheckBox(Text("Договор комиссии"), Panel2)),
      IRS(new QCheckBox(Panel2)),
      ACCKIND(new QComboBox(Panel2)),
      HOLDTYPE(new QComboBox(Panel2)),
      ACCTYPE(new QComboBox(Panel2)),
      SECO(new QComboBox(Panel2)),
      FProto(TItemReg::FindProto(TTrdAcc::kObjType))
{
    // New accounts are made from this registered prototype, so one that is missing or of another
    // class stops the construction here. The cast gives null in both cases.
    if (!dynamic_cast<TTrdAcc*>(FProto))
        throw Exception("NULL pAcc in TTrdAccDlg constructor");
    setObjectName("TrdAccDlg");
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Organ, "Organ"}, {CashAcc, "CashAcc"}, {Name, "Name"}, {MarktType, "MarktType"},
             {ReqConfirm, "ReqConfirm"}, {ChkObj, "ChkObj"}, {Avtomat, "Avtomat"}, {Blocked, "Blocked"},
             {ChkLim, "ChkLim"}, {ShowPos, "ShowPos"}, {Own, "Own"}, {ChkPos, "ChkPos"}, {MngPos, "MngPos"},
             {KomissionContract, "KomissionContract"}, {IRS, "IRS"}, {ACCKIND, "ACCKIND"},
             {HOLDTYPE, "HOLDTYPE"}, {ACCTYPE, "ACCTYPE"}, {SECO, "SECO"}})
        widget->setObjectName(name);
    Name->setMaxLength(15);
    Organ->setMinimumWidth(360);
    SECO->setMinimumContentsLength(30);
    // Sizes the box by the 30 characters set above instead of its longest entry, so long sector
    // names do not widen the dialog.
    SECO->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // A row without a member pointer is not bound to the record, and the widgets in the last
    // braces only share the row. KomissionContract stays unbound because it shows the reverse of
    // Blocked, and IRS because FillRecord reads it as Resident.
    AddRows({
        {StrQ(58), {Organ}},
        {StrQ(64), {CashAcc}},
        {Text("ID:"), {Name}, &TTrdAcc::AccName},
        {StrQ(516), {MarktType}},
        {{}, {ReqConfirm}, &TTrdAcc::ReqConfirm, {ShowPos}},
        {{}, {ChkObj}, &TTrdAcc::ChkObj, {Own}},
        {{}, {Avtomat}, &TTrdAcc::Avtomat, {ChkPos}},
        {{}, {Blocked}, &TTrdAcc::Blocked, {MngPos}},
        {{}, {ChkLim}, &TTrdAcc::ChkLim, {KomissionContract}},
        {{}, {IRS}},
        {Text("Вид счета"), {ACCKIND}},
        {Text("Тип держателя"), {HOLDTYPE}},
        {Text("Тип счета"), {ACCTYPE}},
        {Text("Сектор экономики"), {SECO}},
    });
    // The check boxes beside the first ones show options of their own.
    BindOption(&TTrdAcc::ShowPos, {ShowPos});
    BindOption(&TTrdAcc::Own, {Own});
    BindOption(&TTrdAcc::ChkPos, {ChkPos});
    BindOption(&TTrdAcc::MngPos, {MngPos});
    connect(Organ, &QComboBox::currentIndexChanged, this, &TTrdAccDlg::OrganChange);
    connect(MarktType, &QComboBox::currentIndexChanged, this, &TTrdAccDlg::OrganChange);
    connect(KomissionContract, &QCheckBox::toggled, this, &TTrdAccDlg::KomissionContractClick);
    Organ->installEventFilter(this);
    CashAcc->installEventFilter(this);

}

TTrdAccDlg::~TTrdAccDlg() = default;

bool TTrdAccDlg::eventFilter(QObject* watched, QEvent* event)
{
    auto* list = qobject_cast<QComboBox*>(watched);
    // Each of the two lists has a search state of its own, reset when the focus comes or goes, so
    // letters typed in one visit do not run on into the next.
    TTypeAhead* search = watched == Organ ? &FOrganSearch : watched == CashAcc ? &FCashAccSearch : nullptr;
    if (!list || !search)
        return TRecordDlg::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        search->Reset();
    } else if (event->type() == QEvent::KeyPress) {
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys without text, such as the arrows, and control characters, such as Tab, Enter and
        // Esc, go on to the base class.
        if (typed.size() == 1 && typed[0].unicode() >= 0x20) {
            std::vector<std::string> texts;
            for (int i = 0; i < list->count(); ++i)
                texts.push_back(codepage::ToCp1251(list->itemText(i)));
            const std::string c = codepage::ToCp1251(typed);
            // The search works on Windows-1251 bytes, so the typed character is converted like the
            // list texts; a question mark is used if the conversion yields nothing.
            const int found = search->Type(c.empty() ? '?' : c[0], texts);
            if (found >= 0)
                list->setCurrentIndex(found);
            // The key is consumed even when nothing matches; otherwise the combo box would run its
            // own keyboard search as well.
            return true;
        }
    }
    return TRecordDlg::eventFilter(watched, event);
}

void TTrdAccDlg::ShowRecord(const TItem& record)
{
    const auto& account = static_cast<const TTrdAcc&>(record);
    const bool creates = !Item;
    const bool broker = IsBrokUser();
    const bool staff = IsRootOrOperUser();
    FOrganSearch.Reset();
    FCashAccSearch.Reset();
    FillList(MarktType, TAccList::MarketType, AccListIndex(TAccList::MarketType, int32_t(account.MarketType)));
    for (QWidget* w : std::initializer_list<QWidget*>{MarktType, Organ, CashAcc})
        w->setEnabled(creates);
    // A broker may name an account while creating it but not rename an existing one; root and
    // operator users may do both.
    Name->setEnabled(staff || (broker && creates));
    ReqConfirm->setEnabled(staff || broker);
    ChkObj->setEnabled(staff || broker);

    // The organisations: a broker's own and those in its custody.
    uint32_t ownOrgan = 0;
    for (TItem* firm : GroupRecords(kTrdAccDlgFirmsGID))
        if (firm->ID() == Session().CurUserFirmID && firm->Organ())
            ownOrgan = firm->Organ()->ID();
    {
        // Clearing the list and adding its first entry change the current index. Without the
        // blocker OrganChange would run and overwrite the name being shown.
        const QSignalBlocker blocker(Organ);
        Organ->clear();
        FOrgans.clear();
        int chosen = -1;
        for (TItem* item : GroupRecords(kTrdAccDlgOrgansGID)) {
            auto* organ = dynamic_cast<TOrgan*>(item);
            // A broker sees an organisation if it is that of the broker's firm or has that firm as
            // custodian; other users see all organisations of the group.
            if (!organ || (broker && organ->ID() != ownOrgan && organ->CustodianFirmID() != Session().CurUserFirmID))
                continue;
            if (organ->ID() == account.OrganID)
                chosen = int(FOrgans.size());
            FOrgans.push_back(organ);
            Organ->addItem(Q(ColText(organ, 2)));
        }
        Organ->setCurrentIndex(chosen);
    }
    // Kept for Validate, which looks for a name already in use among these accounts.
    FAccounts = GroupRecords(TTrdAcc::kGID);
    if (broker && creates && !FOrgans.empty()) {
        Organ->setCurrentIndex(0);
        // Called directly because setCurrentIndex sends no signal when row 0 was current already,
        // and the name would then not be made.
        OrganChange();
    }

    setWindowTitle(StrQ(65));
    SetRowCaption(Organ, StrQ(58));
    SetRowCaption(CashAcc, StrQ(64));
    SetRowCaption(MarktType, StrQ(516));
    SetRowCaption(ACCKIND, RusEng("Вид счета", "Account kind"));
    SetRowCaption(HOLDTYPE, RusEng("Тип держателя", "Holder type"));
    SetRowCaption(ACCTYPE, RusEng("Тип счета", "Account type"));
    SetRowCaption(SECO, RusEng("Сектор экономики", "Sector of the economy"));
    IRS->setText(StrQ(489));
    IRS->setChecked(account.Resident != 0);

    // A new account passes -1, no list position, in place of the prototype's value; an existing
    // one passes the position of its stored value.
    FillList(ACCKIND, TAccList::AccKind, creates ? -1 : AccListIndex(TAccList::AccKind, int32_t(account.AccKind)));
    FillList(HOLDTYPE, TAccList::HoldType, creates ? -1 : AccListIndex(TAccList::HoldType, int32_t(account.HoldType)));
    FillList(ACCTYPE, TAccList::AccType, creates ? -1 : AccListIndex(TAccList::AccType, int32_t(account.AccType)));
    FillList(SECO, TAccList::Seco, creates ? -1 : AccListIndex(TAccList::Seco, int32_t(account.Seco)));
    for (QWidget* w : std::initializer_list<QWidget*>{IRS, ACCKIND, HOLDTYPE, ACCTYPE, SECO, Own})
        w->setEnabled(creates);
    Avtomat->setEnabled(staff || broker);
    // A firm's users confirm the commission contract of a stock market account.
    KomissionContract->setEnabled(staff || IsConfUser() || (IsFirmUser() && account.MarketType == 1));
    {
        // Ticked when the account is not blocked. The blocker keeps this setting from reaching
        // KomissionContractClick as if the user had clicked.
        const QSignalBlocker blocker(KomissionContract);
        KomissionContract->setChecked(!Blocked->isChecked());
    }
    // Users other than staff cannot click Blocked, yet KomissionContractClick still sets it from
    // code.
    for (QWidget* w : std::initializer_list<QWidget*>{Blocked, ChkPos, MngPos, ShowPos})
        w->setEnabled(staff);
    if (creates)
        ShowPos->setChecked(true);
}

void TTrdAccDlg::OrganChange()
{
    const int index = Organ->currentIndex();
    if (index < 0 || size_t(index) >= FOrgans.size())
        return;
    const auto& organ = static_cast<const TOrgan&>(*FOrgans[size_t(index)]);
    // Replaces a name typed before. The market type goes in as its position in the list.
    Name->setText(Q(TrdAccName(uint32_t(MarktType->currentIndex()), organ.DepoAcc, organ.BankAcc)));
}

void TTrdAccDlg::KomissionContractClick()
{
    // FInClick stops the second call that setChecked(false) below causes by toggling the same box.
    // A change made while the dialog is hidden, or by a user of another kind, asks nothing and
    // leaves Blocked alone.
    if (FInClick || !isVisible() || !(IsFirmUser() || IsConfUser()))
        return;
    FInClick = true;
    if (KomissionContract->isChecked()) {
        const int answer = MsgBox(W1251("Настоящим подтверждаю наличие Договора комиссии между нашей компанией и "
                                        "нашим клиентом по данному торговому счету."),
                                  Str(750), MB_YESNO | MB_ICONWARNING);
        // Only Yes unblocks the account. After No, Blocked is ticked and the contract box goes
        // back to unticked, so the two stay opposite; unticking the box blocks without a question.
        Blocked->setChecked(answer != IDYES);
        if (answer != IDYES)
            KomissionContract->setChecked(false);
    } else {
        Blocked->setChecked(true);
    }
    FInClick = false;
}

void TTrdAccDlg::FillRecord(TItem& copy)
{
    if (Item)
        return;
    auto& account = static_cast<TTrdAcc&>(copy);
    const int organ = Organ->currentIndex();
    // Without a chosen organisation the ID is 0, a case that Validate refuses.
    account.OrganID = organ >= 0 ? FOrgans[size_t(organ)]->ID() : 0;
    account.Resident = IRS->isChecked() ? 1 : 0;
    // AccListValue turns a list position back into the stored value, the reverse of AccListIndex
    // in ShowRecord.
    account.AccKind = uint32_t(AccListValue(TAccList::AccKind, ACCKIND->currentIndex()));
    account.HoldType = uint32_t(AccListValue(TAccList::HoldType, HOLDTYPE->currentIndex()));
    account.AccType = uint32_t(AccListValue(TAccList::AccType, ACCTYPE->currentIndex()));
    account.Seco = uint32_t(AccListValue(TAccList::Seco, SECO->currentIndex()));
    account.MarketType = uint32_t(AccListValue(TAccList::MarketType, MarktType->currentIndex()));
}

TRecordDlg::TFault TTrdAccDlg::Validate(const TItem& copy)
{
    if (Item)
        return {};
    if (Organ->currentIndex() < 0)
        return {Organ, Str(696)};
    const std::string& name = static_cast<const TTrdAcc&>(copy).AccName;
    if (name.empty())
        return {Name, Str(711)};
    // The root user may create an account under a name already in use; for others the names
    // collected by ShowRecord are compared.
    if (!IsRootUser())
        for (TItem* account : FAccounts)
            if (account->Name() == name) {
                // Shown here with a title and icon of its own, so the fault returned below has an
                // empty text and only points to the field.
                MsgBox(Str(712), Str(767), MB_ICONSTOP);
                return {Name, {}};
            }
    return {};
}

int TTrdAccDlg::ShowModal(TTrdAcc* account)
{
    if (account)
        return EditRecord(account);
    // A new account starts from empty fields, filed under the trade accounts.
    FProto->Clear();
    FProto->SetGID(TTrdAcc::kGID);
    return CreateRecord(FProto);
}
