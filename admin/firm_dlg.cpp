#include "admin/firm_dlg.h"

#include "admin/admin_lists.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "records/accounts/acc_dlg_rules.h"
#include "ui/common/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {
constexpr int16_t kFirmType = 34;
constexpr uint32_t kFirmDlgFirmsGID = 4;
constexpr uint32_t kFirmDlgOrgansGID = 3;
} // namespace

TFirmDlg::TFirmDlg(QWidget* owner)
    : TRecordDlg(owner),
      Organ(new QComboBox(Panel2)),
      NickName(new QLineEdit(Panel2)),
      LongCode(new QLineEdit(Panel2)),
      ClearingFirmEnabled(new QCheckBox(Panel2)),
      ClearingFirm(new QComboBox(Panel2)),
      Fizik(new QCheckBox(Panel2)),
      FProto(TItemReg::FindProto(kFirmType))
{
    if (!dynamic_cast<TFirm*>(FProto))
        throw Exception("Wrong Item Type in FirmDlg constructor");
    FProto->SetGID(kFirmDlgFirmsGID);
    setObjectName("FirmDlg");
    Organ->setObjectName("Organ");
    NickName->setObjectName("NickName");
    LongCode->setObjectName("LongCode");
    ClearingFirmEnabled->setObjectName("ClearingFirmEnabled");
    ClearingFirm->setObjectName("ClearingFirm");
    Fizik->setObjectName("Fizik");
    NickName->setMaxLength(20);
    LongCode->setMaxLength(20);
    Organ->setMinimumWidth(300);
    AddRows({
        {StrQ(58), {Organ}},
        {StrQ(195), {NickName}, &TFirm::Nick},
        {StrQ(214), {LongCode}, &TFirm::LongCode},
        {{}, {ClearingFirmEnabled}},
        {{}, {ClearingFirm}},
        {{}, {Fizik}, &TFirm::Fizik},
    });
    connect(ClearingFirmEnabled, &QCheckBox::clicked, this, &TFirmDlg::ClearingFirmEnabledClick);
    connect(NickName, &QLineEdit::textChanged, this, &TFirmDlg::NickNameChange);

}

TFirmDlg::~TFirmDlg() = default;

bool TFirmDlg::BrokerCreates() const { return IsBrokUser() && Item == nullptr; }

void TFirmDlg::ShowRecord(const TItem& record)
{
    auto& firm = const_cast<TFirm&>(static_cast<const TFirm&>(record));
    const bool broker = IsBrokUser();
    const bool creates = BrokerCreates();
    const uint32_t own = Session().CurUserFirmID;
    FPrefix.clear();
    {
        const QSignalBlocker blocker(Organ);
        Organ->clear();
        FOrgans.clear();
        if (Item) {
            Organ->addItem(Q(firm.OrganName()));
            Organ->setCurrentIndex(0);
        } else {
            for (TItem* item : GroupRecords(kFirmDlgOrgansGID)) {
                auto* organ = dynamic_cast<TOrgan*>(item);
                if (!organ || organ->OrgName.empty() || (broker && organ->CustodianFirmID() != own))
                    continue;
                FOrgans.push_back(organ);
                Organ->addItem(Q(organ->OrgName));
                if (broker)
                    FPrefix = organ->Brok2;
            }
            Organ->setCurrentIndex(broker && !FOrgans.empty() ? 0 : -1);
        }
    }
    NickName->setEnabled(!Item);
    Organ->setEnabled(!Item);
    if (!Item) {
        NickName->setText(Q(FPrefix));
        NickName->setFocus();
        NickName->selectAll();
    }

    {
        const QSignalBlocker blocker(ClearingFirm);
        ClearingFirm->clear();
        FClearingFirms.clear();
        int chosen = -1;
        for (TItem* item : GroupRecords(kFirmDlgFirmsGID)) {
            auto* clearing = dynamic_cast<TFirm*>(item);
            if (!clearing || clearing->Nick.empty() || (broker && clearing->ID() != own))
                continue;
            if (clearing->ID() == (creates ? own : firm.ClearingFirmID))
                chosen = int(FClearingFirms.size());
            FClearingFirms.push_back(clearing);
            ClearingFirm->addItem(Q(clearing->Nick));
        }
        ClearingFirm->setCurrentIndex(chosen);
    }
    LongCode->setEnabled(IsRootOrOperUser());
    ClearingFirmEnabled->setChecked(!creates && firm.ClearingFirmID == 0);
    // A broker's new firm is cleared by the broker's own firm; otherwise the
    // two keep the enabled state the last run left.
    if (creates) {
        ClearingFirmEnabled->setEnabled(false);
        ClearingFirm->setEnabled(false);
    }
    ClearingFirmEnabledClick();

    setWindowTitle(StrQ(57));
    SetRowCaption(NickName, StrQ(195));
    SetRowCaption(Organ, StrQ(58));
    SetRowCaption(LongCode, StrQ(214));
    ClearingFirmEnabled->setText(StrQ(285));
    Fizik->setText(StrQ(216));
    // A broker's firm gets its short name as registration code.
    SetRowVisible(LongCode, !broker);
    Fizik->setVisible(IsRootOrOperUser() || (broker && Item && firm.HasCustodian(own)));
}

void TFirmDlg::ClearingFirmEnabledClick() { ClearingFirm->setVisible(!ClearingFirmEnabled->isChecked()); }

void TFirmDlg::NickNameChange(const QString& text)
{
    if (IsBrokUser())
        LongCode->setText(text);
}

void TFirmDlg::FillRecord(TItem& copy)
{
    auto& firm = static_cast<TFirm&>(copy);
    const int clearing = ClearingFirm->currentIndex();
    if (ClearingFirmEnabled->isChecked())
        firm.ClearingFirmID = 0;
    else if (clearing >= 0)
        firm.ClearingFirmID = FClearingFirms[size_t(clearing)]->ID();
    const int organ = Organ->currentIndex();
    if (!Item && organ >= 0)
        firm.OrganID = FOrgans[size_t(organ)]->ID();
}

TRecordDlg::TFault TFirmDlg::Validate(const TItem& copy)
{
    if (FirmPrefixFault(FPrefix, static_cast<const TFirm&>(copy).Nick))
        return {NickName, Str(748)};
    if (Organ->currentIndex() < 0)
        return {Organ, Str(696)};
    if (!ClearingFirmEnabled->isChecked() && ClearingFirm->currentIndex() < 0)
        return {ClearingFirm, Str(696)};
    return {};
}

int TFirmDlg::ShowModal(TFirm* firm)
{
    if (firm)
        return EditRecord(firm);
    // Nothing of the last firm entered carries over into a new one.
    FProto->Clear();
    return CreateRecord(FProto);
}
