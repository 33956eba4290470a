/*
 * Runs one reusable dialog that creates or edits a user, with the controls shown depending on the
 * user's kind. ShowModal picks a prototype and enters the base dialog; ShowRecord then loads the
 * fields and Setup fills the lists and applies the kind's rules through UserTypeClick. On the way
 * out, Validate and FillRecord read the controls, and SendCreate sends the prototype of the kind
 * chosen last. FEdited tells the two modes apart throughout: null means a new user. After a
 * successful create, key generation may follow and lead into the password dialog.
 */
#include "admin/user_dlg.h"

#include "admin/new_user_keys.h"
#include "admin/set_pwd_dlg.h"
#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/model/cur_user.h"
#include "core/model/item_group.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/convert_error.h"
#include "core/values/date_time.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "records/firm/firm.h"
#include "records/users/user.h"
#include "records/users/user_lookup.h"
#include "security/key_state.h"
#include "ui/common/option_binding.h"
#include "ui/common/qt_controls.h"
#include "ui/common/radio_group.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace {

constexpr uint32_t kUsersGID = 5;
constexpr uint32_t kUserDlgFirmsGID = 4;
constexpr uint32_t kUserDlgOrgansGID = 3;


// The entries of UserType and the object types of their kinds.
enum { kTrader, kOperator, kConfirmative, kITrader, kBroker };
// Indexed by the entries above, so both orders must match the radio buttons: kITrader is 3 and
// gives object type 87.
constexpr int16_t kEntryObjType[] = {7, 6, 9, 87, 88};
constexpr int kPasswordValidDays = 120;

QString UserDlgQ(const std::string& cp1251) { return codepage::FromCp1251(cp1251); }
QString UserDlgS(int id) { return UserDlgQ(Str(id)); }

int EntryOfUserType(uint8_t userType)
{
    // Types 1 and 2 share the operator entry, so the entry alone cannot tell them apart; ShowModal
    // corrects the prototype for type 1. An unlisted type throws before the dialog opens.
    switch (userType) {
    case 1: case 2: return kOperator;
    case 3: return kTrader;
    case 4: return kConfirmative;
    case 6: return kBroker;
    case 7: return kITrader;
    default: throw Exception("Wrong User Type in TUserDlg::ShowModal()");
    }
}

// The label QFormLayout made for the row that holds the widget.
QLabel* RowLabel(QFormLayout* form, QWidget* widget)
{
    for (int row = 0; row < form->rowCount(); ++row) {
        // A row's field is either the widget itself or a layout holding several, as with PDay,
        // PMonth and PYear; both forms are searched, so any widget of the row finds its label.
        QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
        QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
        if (field && label
            && (field->widget() == widget || (field->layout() && field->layout()->indexOf(widget) >= 0)))
            return qobject_cast<QLabel*>(label->widget());
    }
    return nullptr;
}

std::vector<TItem*> Records(uint32_t gid)
{
    // A group that is not there yields an empty list, so callers loop without a check of their
    // own.
    std::vector<TItem*> items;
    if (TItemGroup* group = TItemGroup::Find(gid))
        for (int i = 0; i < group->GetCount(); ++i)
            items.push_back(group->Item(i));
    return items;
}

void Report(const std::string& english, const std::string& russian)
{
    MsgBox(TextSettings().LanguageRus ? W1251(russian) : english, "", MB_OK | MB_ICONWARNING);
}

} // namespace

TUserDlg::TUserDlg(TSetPwdDlg& setPwd, QWidget* owner)
    : TRecordDlg(owner),
      UserType(new TRadioGroup(Panel2)),
      NickName(new QLineEdit(Panel2)),
      L_Firm(new QLabel(Panel2)),
      Firm(new QComboBox(Panel2)),
      L_Organ(new QLabel(Panel2)),
      Organ(new QComboBox(Panel2)),
      L_UserName(new QLabel(Panel2)),
      UserName(new QLineEdit(Panel2)),
      PDay(new QLineEdit(Panel2)),
      PMonth(new QLineEdit(Panel2)),
      PYear(new QLineEdit(Panel2)),
      DaysToChange(new QLineEdit(Panel2)),
      CheckBoxSSLOnly(new QCheckBox(Panel2)),
      CheckBoxGenerateKeys(new QCheckBox(Panel2)),
      SertSn(new QLineEdit(Panel2)),
      Reserve2(new QLineEdit(Panel2)),
      KDay(new QLineEdit(Panel2)),
      KMonth(new QLineEdit(Panel2)),
      KYear(new QLineEdit(Panel2)),
      Dll(new QCheckBox(Panel2)),
      ChgLim(new QCheckBox(Panel2)),
      Admin(new QCheckBox(QStringLiteral("Admin"), Panel2)),
      FSetPwd(setPwd)
{
    // Each prototype must exist and be a TUser, since ShowModal and UserTypeClick later
    // dereference them unchecked. A missing one fails the cast as well and throws here, at
    // start-up.
    for (int16_t type : {5, 6, 7, 9, 87, 88}) {
        TItem* proto = TItemReg::FindProto(type);
        if (!dynamic_cast<TUser*>(proto))
            throw Exception("Wrong Item Type in UserDlg constructor");
        proto->SetGID(kUsersGID);
    }
    setObjectName(QStringLiteral("UserDlg"));
    setWindowTitle(QStringLiteral("User Properties"));
    for (int i = 0; i < 5; ++i)
        UserType->AddItem({});
    NickName->setMaxLength(10);
    UserName->setMaxLength(60);
    Reserve2->setMaxLength(30);
    SertSn->setReadOnly(true);
    DaysToChange->setReadOnly(true);
    for (QLineEdit* edit : {PDay, PMonth, KDay, KMonth})
        edit->setMaximumWidth(40);
    for (QLineEdit* edit : {PYear, KYear, DaysToChange})
        edit->setMaximumWidth(60);
    Firm->setMinimumContentsLength(20);
    Organ->setMinimumContentsLength(20);

    // "ID:", "Cert. SN:", "Reserve:" and "Admin" are the form's own captions:
    // the exchange names them in one language only, and they read the same
    // in both.
    AddRows({
        {{}, {UserType}},
        {QStringLiteral("ID:"), {NickName}, &TUser::FNick},
        {{}, {L_Firm, Firm}},
        {{}, {L_Organ, Organ}},
        {{}, {L_UserName, UserName}},
        {QStringLiteral("-"), {PDay, PMonth, PYear}, &TUser::FPwdDate},
        {QStringLiteral("-"), {DaysToChange}},
        {{}, {CheckBoxSSLOnly}, &TUser::FSSLOnly},
        {{}, {CheckBoxGenerateKeys}},
        {QStringLiteral("Cert. SN:"), {SertSn}, &TUser::FCertSerial},
        {QStringLiteral("Reserve:"), {Reserve2}, &TUser::FReserve2},
        {QStringLiteral("-"), {KDay, KMonth, KYear}, &TUser::FQualifDate},
        {{}, {Dll}, &TUser::FDll},
        {{}, {ChgLim}, &TUser::FSurLim},
        {{}, {Admin}},
    });
    // The rows must exist by now, because the labels are looked up in the finished layout. The "-"
    // captions are placeholders that give SetCaptions a label to write to.
    auto* form = qobject_cast<QFormLayout*>(Panel2->layout());
    L_NickName = RowLabel(form, NickName);
    L_PasswordSetupDate = RowLabel(form, PDay);
    L_DaysToChangePassword = RowLabel(form, DaysToChange);
    KLabel = RowLabel(form, KDay);
    // A change of choice toggles two buttons, one off and one on; only the one going on counts.
    // FSetupDone keeps the choices Setup makes itself from running the handler while lists and
    // fields are half filled.
    connect(UserType->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on && FSetupDone)
            UserTypeClick();
    });
    const std::pair<QWidget*, const char*> names[] = {
        {UserType, "UserType"}, {NickName, "NickName"}, {Firm, "Firm"}, {Organ, "Organ"},
        {UserName, "UserName"}, {CheckBoxSSLOnly, "CheckBoxSSLOnly"},
        {CheckBoxGenerateKeys, "CheckBoxGenerateKeys"}, {Reserve2, "Reserve2"}, {KDay, "KDay"},
        {KMonth, "KMonth"}, {KYear, "KYear"}, {Dll, "Dll"}, {ChgLim, "ChgLim"}, {Admin, "Admin"},
        {DaysToChange, "DaysToChange"}};
    for (auto [widget, name] : names)
        widget->setObjectName(QString::fromLatin1(name));

}

TItem& TUserDlg::Prototype(int16_t objType) const { return *TItemReg::FindProto(objType); }

int TUserDlg::ShowModal(TUser* user)
{
    FEdited = user;
    // The dialog is reused, so the flag is still true from the last run and must be dropped before
    // Setup selects an entry.
    FSetupDone = false;
    int result = 2;
    if (user) {
        if (IsItradUser() && FindUserByNick(Session().CurUserNick) != user)
            return 1; // an i-trader sees only himself
        FCurrent = &Prototype(kEntryObjType[EntryOfUserType(user->UserType())]);
        // For user type 1 the entry is kOperator, whose object type is 6; this replaces it with
        // prototype 5.
        if (user->UserType() == 1)
            FCurrent = &Prototype(5);
        result = EditRecord(user);
    } else {
        // A new user starts as object type 7, the kTrader entry that Setup preselects.
        // UserTypeClick moves FCurrent when another kind is chosen, and SendCreate deals with the
        // difference.
        FCurrent = &Prototype(7);
        FCurrent->Assign(nullptr);
        result = CreateRecord(FCurrent);
    }
    const std::string nick = codepage::ToCp1251(NickName->text());
    EmptyLists();
    FEdited = nullptr;
    // Keys are made only for a new user and only after OK. The tick is the one UserTypeClick left,
    // as the box itself stays disabled.
    if (result == 1 && !user && CheckBoxGenerateKeys->isChecked())
        GenerateUserKeys(nick);
    return result;
}

void TUserDlg::ShowRecord(const TItem& record)
{
    // Set before Setup, because UserTypeClick derives the editing rights from it. It stays 0 for a
    // new user.
    FFirmValue = 0;
    if (FEdited)
        FFirmValue = FEdited->FirmID();
    // A kind without the name or the admin flag shows them empty.
    UserName->clear();
    Admin->setChecked(false);
    // Must come before Setup, which clears the name again for an operator.
    KindBinding(record).ToControls(record);
    Setup();
    if (FEdited && FEdited->PwdDate() != 0) {
        try {
            // A password set 30 days ago shows 90; after more than 120 days the number is
            // negative. A date that cannot be converted, or none at all, shows "?".
            DaysToChange->setText(QString::number(kPasswordValidDays - DaysSince(FEdited->PwdDate())));
        } catch (const EConvertError&) {
            DaysToChange->setText(QStringLiteral("?"));
        }
    } else {
        DaysToChange->setText(QStringLiteral("?"));
    }
    // An edited user's nick is disabled, so the focus goes to the name if the rights allow
    // changing it, and otherwise to the kind.
    if ((FEdited || UserType->ItemIndex() == kBroker) && NickName->isEnabled())
        NickName->setFocus();
    else if ((FEdited || UserType->ItemIndex() == kBroker) && UserName->isEnabled())
        UserName->setFocus();
    else
        UserType->setFocus();
}

void TUserDlg::Setup()
{
    EmptyLists();
    if (FEdited) {
        const int entry = EntryOfUserType(FEdited->UserType());
        UserType->SetItemIndex(entry);
        if (entry == kOperator)
            UserName->clear();
        if (entry == kTrader || entry == kBroker || entry == kITrader) {
            // An edited user cannot change firm here, so the list holds just the current one, its
            // text taken from the record's column rather than looked up among the firms.
            Firm->addItem(UserDlgQ(FEdited->FindCol(14) ? FEdited->FindCol(14)->Contents() : std::string()));
            FFirmIDs.push_back(FEdited->FirmID());
            Firm->setCurrentIndex(0);
        }
        if (entry == kConfirmative) {
            Organ->addItem(UserDlgQ(FEdited->FindCol(15) ? FEdited->FindCol(15)->Contents() : std::string()));
            // The 0 only keeps the vector parallel to the list; FillRecord returns before reading
            // it for an edited user.
            FOrganIDs.push_back(0);
            Organ->setCurrentIndex(0);
        }
        UserType->setEnabled(false);
    } else {
        UserType->setEnabled(true);
        UserType->SetItemIndex(kTrader);
        FillLists();
    }
    NickName->setEnabled(!FEdited);
    // A broker's user can create i-traders only, so the kind is preselected and locked. This
    // follows the general preset above, which it overrides.
    if (!FEdited && IsBrokUser()) {
        UserType->SetItemIndex(kITrader);
        UserType->setEnabled(false);
    }
    // The flag and the nick's enabled state must both be set before this call, since UserTypeClick
    // works out FExisting from them. The explicit call is needed because the selections above were
    // ignored by the toggle handler.
    FSetupDone = true;
    UserTypeClick();
    SetCaptions();
    Admin->setVisible(UserType->ItemIndex() == kBroker);
    Admin->setEnabled(IsRootOrOperUser());
    for (QLineEdit* edit : {KDay, KMonth, KYear})
        edit->setEnabled(IsRootOrOperUser());
}

void TUserDlg::FillLists()
{
    const bool all = IsRootOrOperUser();
    uint32_t ownOrgan = 0;
    if (!all)
        if (TFirm* own = CurFirm())
            ownOrgan = own->OrganID;
    for (TItem* item : Records(kUserDlgFirmsGID)) {
        auto* firm = dynamic_cast<TFirm*>(item);
        if (!firm || firm->Nick.empty())
            continue;
        // Other than for root and operator users, only fellow firms of the same organisation are
        // listed, without the user's own. With own firm 12 in organisation 3, firm 15 of
        // organisation 3 is listed, while 12 itself and a firm of organisation 4 are not. An
        // unknown own organisation leaves the list empty.
        if (!all && (firm->ID() == Session().CurUserFirmID || ownOrgan == 0 || firm->OrganID != ownOrgan))
            continue;
        Firm->addItem(UserDlgQ(firm->Nick));
        FFirmIDs.push_back(firm->ID());
    }
    for (TItem* item : Records(kUserDlgOrgansGID)) {
        auto* organ = dynamic_cast<TOrgan*>(item);
        if (!organ || organ->OrgName.empty())
            continue;
        Organ->addItem(UserDlgQ(organ->OrgName));
        FOrganIDs.push_back(organ->ID());
    }
    // A combo box selects its first item by itself when filled. Clearing the selection forces a
    // deliberate choice, which Validate checks for.
    Firm->setCurrentIndex(-1);
    Organ->setCurrentIndex(-1);
}

void TUserDlg::EmptyLists()
{
    // Lists and ID vectors are emptied together, because FillRecord uses a list's index directly
    // in its vector.
    Firm->clear();
    Organ->clear();
    FFirmIDs.clear();
    FOrganIDs.clear();
}

void TUserDlg::UserTypeClick()
{
    bool rights = IsRootOrOperUser();
    if (IsBrokUser()) {
        rights = true;
        // For an existing user, a broker's user has rights only if the user's firm is known and
        // has the broker's firm as custodian. A new user has firm value 0 and keeps the rights.
        if (FFirmValue != 0) {
            TFirm* firm = FindFirm(FFirmValue);
            rights = firm && firm->HasCustodian(Session().CurUserFirmID);
        }
    }
    // The nick is disabled only for an edited user, so it serves as the sign of one.
    FExisting = !NickName->isEnabled() && FSetupDone;
    CheckBoxSSLOnly->setEnabled(true);
    CheckBoxGenerateKeys->setChecked(false);
    CheckBoxGenerateKeys->setEnabled(false);
    if (!FExisting)
        CheckBoxSSLOnly->setChecked(false);
    for (QWidget* w : std::initializer_list<QWidget*>{L_PasswordSetupDate, PDay, PMonth, PYear,
                                                      L_DaysToChangePassword, DaysToChange})
        if (w)
            w->setVisible(FExisting);

    const int entry = UserType->ItemIndex();
    const bool firm = entry == kTrader || entry == kITrader || entry == kBroker;
    const bool organ = entry == kConfirmative;
    const bool name = entry != kOperator;
    L_Firm->setVisible(firm);
    Firm->setVisible(firm);
    L_Organ->setVisible(organ);
    Organ->setVisible(organ);
    L_UserName->setVisible(name);
    UserName->setVisible(name);
    // Keeps FCurrent in step with the chosen kind, so that SendCreate creates that one. An edited
    // user keeps the prototype ShowModal chose; entry is negative when nothing is selected.
    if (!FExisting && entry >= 0)
        FCurrent = &Prototype(kEntryObjType[entry]);
    // For these two kinds SSL-only can be changed only on a test system, and a new user starts
    // with it ticked. Key generation is ticked by the session alone: kind 1, and not a broker's
    // user.
    if (entry == kITrader || entry == kBroker) {
        CheckBoxSSLOnly->setEnabled(Session().IsTestSystem);
        if (!FExisting) {
            CheckBoxSSLOnly->setChecked(true);
            CheckBoxGenerateKeys->setChecked(Session().SessionKind == 1 && !IsBrokUser());
        }
    }
    for (auto [label, control] :
         std::initializer_list<std::pair<QLabel*, QWidget*>>{{L_Firm, Firm}, {L_Organ, Organ}, {L_UserName, UserName}}) {
        // isVisibleTo asks whether the control would show once the dialog does. Plain isVisible
        // would be false here while the dialog is still closed, and would disable all three pairs.
        label->setEnabled(control->isVisibleTo(this) && rights);
        control->setEnabled(label->isEnabled());
    }
    Admin->setVisible(entry == kBroker);
    Admin->setEnabled(IsRootOrOperUser());
}

void TUserDlg::SetCaptions()
{
    setWindowTitle(UserDlgS(54));
    UserType->setTitle(UserDlgS(549));
    int entry = 0;
    // The text IDs follow the order of the entry enum, not their own: 558 comes last, for kBroker.
    // Texts are fetched at every Setup, so each opening uses the current ones.
    for (int id : {550, 551, 552, 553, 558})
        UserType->SetItemText(entry++, UserDlgS(id));
    L_Firm->setText(UserDlgS(57));
    L_Organ->setText(UserDlgS(58));
    L_UserName->setText(UserDlgS(562));
    L_PasswordSetupDate->setText(UserDlgS(554));
    L_DaysToChangePassword->setText(UserDlgS(555));
    CheckBoxSSLOnly->setText(UserDlgS(556));
    CheckBoxGenerateKeys->setText(UserDlgS(557));
    KLabel->setText(UserDlgS(559));
    Dll->setText(UserDlgS(400));
    ChgLim->setText(UserDlgS(401));
}

TOptionBinding TUserDlg::KindBinding(const TItem& record) const
{
    TOptionBinding binding;
    if (dynamic_cast<const TTradUser*>(&record))
        binding.Bind(&TTradUser::FUserName, {UserName});
    else if (dynamic_cast<const TConfUser*>(&record))
        binding.Bind(&TConfUser::FUserName, {UserName});
    // Tested apart from the chain above, so a record that matches both gets its name and its admin
    // flag bound.
    if (dynamic_cast<const TBrokUser*>(&record))
        binding.Bind(&TBrokUser::FAdmin, {Admin});
    return binding;
}

void TUserDlg::FillRecord(TItem& copy)
{
    // A text edit and a check box: nothing here the options cannot read.
    TOptionBinding::TFault unread;
    // These options are not among the rows given to AddRows for all kinds, so they are read here,
    // for edited and new users alike.
    KindBinding(copy).FromControls(copy, unread);
    if (FEdited)
        return;
    // A new trader belongs to the chosen firm, a new confirming user to the
    // chosen organisation.
    const int firm = Firm->currentIndex(), organ = Organ->currentIndex();
    // With nothing selected the index is -1 and the ID becomes 0; Validate reports a visible list
    // left without a choice.
    if (auto* trader = dynamic_cast<TTradUser*>(&copy))
        trader->SetFirmID(firm >= 0 && size_t(firm) < FFirmIDs.size() ? FFirmIDs[size_t(firm)] : 0);
    else if (auto* confirming = dynamic_cast<TConfUser*>(&copy))
        confirming->SetOrganID(organ >= 0 && size_t(organ) < FOrganIDs.size() ? FOrganIDs[size_t(organ)] : 0);
}

TRecordDlg::TFault TUserDlg::Validate(const TItem&)
{
    const std::string d = codepage::ToCp1251(KDay->text()), m = codepage::ToCp1251(KMonth->text()),
                      y = codepage::ToCp1251(KYear->text());
    // The date is optional: three empty fields pass, but a single filled one requires a valid
    // whole date.
    if ((!d.empty() || !m.empty() || !y.empty()) && IsBadDateInput(y, m, d))
        return {KDay, {}}; // the check has shown its text
    if (FEdited)
        return {};
    // Only the list the chosen kind shows is required. Visibility is again asked relative to the
    // dialog, as in UserTypeClick.
    if (Firm->isVisibleTo(this) && Firm->currentIndex() < 0)
        return {Firm, Str(695)};
    if (Organ->isVisibleTo(this) && Organ->currentIndex() < 0)
        return {Organ, Str(696)};
    return {};
}

void TUserDlg::SendCreate(TItem& proto)
{
    // The kind chosen last is the one created: the fields typed move onto
    // its prototype.
    TItem& kind = *FCurrent;
    // The base dialog was started with prototype 7. If the user then chose a broker, FCurrent is
    // prototype 88, which has received none of the input yet: the common options are read first,
    // then FillRecord adds the name, admin flag and firm.
    if (&kind != &proto) {
        kind.Assign(nullptr);
        TOptionBinding::TFault unread;
        Binding().FromControls(kind, unread);
        FillRecord(kind);
    }
    TRecordDlg::SendCreate(kind);
}

void TUserDlg::GenerateUserKeys(const std::string& nick)
{
    TKeyGenState& state = KeyGen();
    // CertRequestSent must be reset before the call, or a success left from an earlier run would
    // pass for this one. It is read as soon as KeysWanted returns, so the generation has to be
    // complete by then.
    state.KeysForNewClient = true;
    state.CertRequestSent = false;
    TNewUserKeys* keys = NewUserKeys();
    if (!keys) {
        Report("Keys for " + nick + " were not made: key generation is not part of this program",
               "Ключи для " + nick + " не созданы: генерация ключей недоступна в этой программе");
        return;
    }
    keys->KeysWanted(nick);
    if (!state.CertRequestSent) {
        Report("Key generation for " + nick + " did not finish: the user's password is not set",
               "Генерация ключей для " + nick + " не завершена: пароль пользователя не установлен");
        return;
    }
    // The owner is taken from the generation state, not from the nick argument, so the password
    // goes to the user the keys were made for.
    auto* owner = FindUserByNick(state.sNewKeysOwnerNick);
    if (!owner) {
        Report("The user " + state.sNewKeysOwnerNick + " of the new keys is not known: the password is not set",
               "Пользователь " + state.sNewKeysOwnerNick + " новых ключей не найден: пароль не установлен");
        return;
    }
    std::string password = state.NewClientPassword;
    // The same string goes in as the keys' password and comes back as the output argument. Its
    // characters are then overwritten with zeros before the result is looked at, so this happens
    // on failure too.
    const int result = FSetPwd.ShowModal(owner, true, password, true, password);
    std::fill(password.begin(), password.end(), '\0');
    if (result != 1)
        Report("The password of " + owner->Nick() + " is not set", "Пароль пользователя " + owner->Nick()
                                                                        + " не установлен");
}
