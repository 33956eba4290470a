#include "admin/cash_acc_dlg.h"

#include "admin/admin_lists.h"
#include "admin/number_edits.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "records/accounts/acc_dlg_rules.h"
#include "records/firm/firm.h"
#include "ui/common/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {
constexpr uint32_t kFirmsGID = 4;
} // namespace

TCashAccDlg::TCashAccDlg(QWidget* owner)
    : TRecordDlg(owner),
      Firm(new QComboBox(Panel2)),
      Name(new QLineEdit(Panel2)),
      MarktType(new QComboBox(Panel2)),
      InPos(new QLineEdit(Panel2)),
      L_InPos(new QLabel(Panel2)),
      UseBuyLimit(new QCheckBox(Panel2)),
      BuyLimit(new QLineEdit(Panel2)),
      L_BuyLim(new QLabel(Panel2)),
      UseOPLimit(new QCheckBox(Panel2)),
      OPLimit(new QLineEdit(Panel2)),
      L_OPLim(new QLabel(Panel2)),
      ProvPoz(new QCheckBox(Text("Проверка позиции"), Panel2)),
      l_surmlim(new QCheckBox(Panel2)),
      SurmLim(new QLineEdit(Panel2)),
      l_surmlim_val(new QLabel(Panel2)),
      l_insurmlim(new QCheckBox(Panel2)),
      InsurmLim(new QLineEdit(Panel2)),
      l_insurmlim_val(new QLabel(Panel2)),
      FProto(TItemReg::FindProto(TCashAcc::kObjType))
{
    if (!dynamic_cast<TCashAcc*>(FProto))
        throw Exception("NULL pAcc in TCashAccDlg constructor");
    setObjectName("CashAccDlg");
    for (auto [widget, name] : std::initializer_list<std::pair<QWidget*, const char*>>{
             {Firm, "Firm"}, {Name, "Name"}, {MarktType, "MarktType"}, {InPos, "InPos"}, {L_InPos, "L_InPos"},
             {UseBuyLimit, "UseBuyLimit"}, {BuyLimit, "BuyLimit"}, {L_BuyLim, "L_BuyLim"},
             {UseOPLimit, "UseOPLimit"}, {OPLimit, "OPLimit"}, {L_OPLim, "L_OPLim"}, {ProvPoz, "ProvPoz"},
             {l_surmlim, "l_surmlim"}, {SurmLim, "SurmLim"}, {l_surmlim_val, "l_surmlim_val"},
             {l_insurmlim, "l_insurmlim"}, {InsurmLim, "InsurmLim"}, {l_insurmlim_val, "l_insurmlim_val"}})
        widget->setObjectName(name);
    Name->setMaxLength(15);
    Firm->setMinimumWidth(220);
    for (QLabel* echo : {L_InPos, L_BuyLim, L_OPLim, l_surmlim_val, l_insurmlim_val})
        echo->setMinimumWidth(130);
    AddRows({
        {StrQ(57), {Firm}},
        {StrQ(195), {Name}, &TCashAcc::AccName},
        {StrQ(516), {MarktType}},
        {Text("Входящая позиция"), {InPos}, &TCashAcc::InPos, {L_InPos}},
        {{}, {UseBuyLimit}, &TCashAcc::UseBuyLimit},
        {{}, {BuyLimit}, &TCashAcc::BuyLimit, {L_BuyLim}},
        {{}, {UseOPLimit}, &TCashAcc::UseOPLimit},
        {{}, {OPLimit}, &TCashAcc::OPLimit, {L_OPLim}},
        {{}, {ProvPoz}},
        {{}, {l_surmlim}, &TCashAcc::UseSurmLim},
        {{}, {SurmLim}, &TCashAcc::SurmLim, {l_surmlim_val}},
        {{}, {l_insurmlim}, &TCashAcc::UseInsurmLim},
        {{}, {InsurmLim}, &TCashAcc::InsurmLim, {l_insurmlim_val}},
    });
    connect(Firm, &QComboBox::currentIndexChanged, this, &TCashAccDlg::FirmChange);
    for (QCheckBox* box : {UseBuyLimit, UseOPLimit, l_surmlim, l_insurmlim})
        connect(box, &QCheckBox::toggled, this, &TCashAccDlg::UseBuyLimitClick);
    EchoAmount(InPos, L_InPos, 2);
    EchoAmount(BuyLimit, L_BuyLim, 2);
    EchoAmount(OPLimit, L_OPLim, 0);
    EchoPercent(SurmLim, l_surmlim_val);
    EchoPercent(InsurmLim, l_insurmlim_val);
    SurmLim->installEventFilter(this);
    InsurmLim->installEventFilter(this);

}

TCashAccDlg::~TCashAccDlg() = default;

bool TCashAccDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (FilterPercentKey(watched, event))
        return true;
    return TRecordDlg::eventFilter(watched, event);
}

void TCashAccDlg::ShowRecord(const TItem& record)
{
    const auto& account = static_cast<const TCashAcc&>(record);
    const bool creates = !Item;
    const bool broker = IsBrokUser();
    const uint32_t own = Session().CurUserFirmID;
    {
        const QSignalBlocker blocker(Firm);
        Firm->clear();
        FFirms.clear();
        int chosen = -1;
        for (TItem* firm : GroupRecords(kFirmsGID)) {
            // A broker opens accounts only for the firms in its custody.
            auto* organ = dynamic_cast<TOrgan*>(firm->Organ());
            if (broker && creates && (!organ || organ->CustodianFirmID() != own))
                continue;
            if (firm->ID() == account.FirmID)
                chosen = int(FFirms.size());
            FFirms.push_back(firm);
            Firm->addItem(Q(ColText(firm, 2)));
        }
        Firm->setCurrentIndex(chosen);
    }
    FillList(MarktType, TAccList::MarketType, AccListIndex(TAccList::MarketType, int32_t(account.MarketKind)));
    Firm->setEnabled(creates);
    Name->setEnabled(creates);
    MarktType->setEnabled(creates);

    setWindowTitle(StrQ(64));
    SetRowCaption(MarktType, StrQ(516));
    SetRowCaption(Firm, StrQ(57));
    SetRowCaption(Name, StrQ(195));
    UseBuyLimit->setText(StrQ(436));
    UseOPLimit->setText(StrQ(437));
    l_surmlim->setText(StrQ(657));
    l_insurmlim->setText(StrQ(658));
    if (broker && creates)
        UseBuyLimit->setChecked(true);
    UseBuyLimitClick();
    // Only the exchange's staff and brokers set positions and the buy and
    // open-position limits; the percent limits are everyone's.
    const bool staff = IsRootOrOperUser() || broker;
    for (QWidget* w : std::initializer_list<QWidget*>{InPos, ProvPoz, BuyLimit, OPLimit, UseBuyLimit, UseOPLimit})
        w->setEnabled(staff);
}

void TCashAccDlg::UseBuyLimitClick()
{
    BuyLimit->setVisible(UseBuyLimit->isChecked());
    L_BuyLim->setVisible(UseBuyLimit->isChecked());
    OPLimit->setVisible(UseOPLimit->isChecked());
    L_OPLim->setVisible(UseOPLimit->isChecked());
    SurmLim->setVisible(l_surmlim->isChecked());
    l_surmlim_val->setVisible(l_surmlim->isChecked());
    InsurmLim->setVisible(l_insurmlim->isChecked());
    l_insurmlim_val->setVisible(l_insurmlim->isChecked());
}

void TCashAccDlg::FirmChange(int index)
{
    if (index < 0 || size_t(index) >= FFirms.size())
        return;
    auto* organ = dynamic_cast<TOrgan*>(FFirms[size_t(index)]->Organ());
    Name->setText(Q(CashAccName(organ ? organ->BankAcc : std::string())));
}

void TCashAccDlg::FillRecord(TItem& copy)
{
    if (Item)
        return;
    auto& account = static_cast<TCashAcc&>(copy);
    const int firm = Firm->currentIndex();
    account.FirmID = firm >= 0 ? FFirms[size_t(firm)]->ID() : 0;
    account.MarketKind = uint32_t(AccListValue(TAccList::MarketType, MarktType->currentIndex()));
}

TRecordDlg::TFault TCashAccDlg::Validate(const TItem&)
{
    if (!Item && Firm->currentIndex() < 0)
        return {Firm, Str(695)};
    if (!Item && Name->text().isEmpty())
        return {Name, Str(711)};
    const TBadNumber bad = BadNumber({{InPos, 2, true}, {BuyLimit, 2, false}, {OPLimit, 0, false},
                                      {SurmLim, 4, false}, {InsurmLim, 4, false}});
    return {bad.Edit, bad.Message};
}

int TCashAccDlg::ShowModal(TCashAcc* account)
{
    if (account)
        return EditRecord(account);
    // A new account starts from empty fields, filed under the money accounts.
    FProto->Clear();
    FProto->SetGID(TCashAcc::kGID);
    return CreateRecord(FProto);
}
