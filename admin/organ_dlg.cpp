/*
 * Edits an organisation record on top of TRecordDlg. Most fields are tied to their controls once,
 * in the constructor's rows; the custodian firm is carried by hand. ShowRecord fills the firm list
 * together with FFirms, and FillRecord turns the chosen index back into a firm ID. ShowModal edits
 * the given organisation or creates one from the registry's prototype.
 */
#include "admin/organ_dlg.h"

#include "admin/admin_lists.h"
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "ui/common/qt_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {
constexpr int16_t kOrganType = 44;
constexpr uint32_t kOrgansGID = 3;
constexpr uint32_t kOrganDlgFirmsGID = 4;
} // namespace

TOrganDlg::TOrganDlg(QWidget* owner)
    : TRecordDlg(owner),
      Name(new QLineEdit(Panel2)),
      Address(new QLineEdit(Panel2)),
      BankAcc(new QLineEdit(Panel2)),
      RNN(new QLineEdit(Panel2)),
      OpAcc(new QLineEdit(Panel2)),
      Internet(new QCheckBox(Text("Кастодиан"), Panel2)),
      IFirm(new QComboBox(Panel2)),
      DepoAcc(new QLineEdit(Panel2)),
      Brok2(new QLineEdit(Panel2)),
      AccessDeny(new QCheckBox(Panel2)),
      FProto(TItemReg::FindProto(kOrganType))
{
    // The cast serves only as a test: a null prototype or one of another class both end here.
    if (!dynamic_cast<TOrgan*>(FProto))
        throw Exception("Wrong Item Type in OrganDlg constructor");
    FProto->SetGID(kOrgansGID);
    setObjectName("OrganDlg");
    Name->setObjectName("Name");
    Address->setObjectName("Address");
    BankAcc->setObjectName("BankAcc");
    RNN->setObjectName("RNN");
    OpAcc->setObjectName("OpAcc");
    Internet->setObjectName("Internet");
    IFirm->setObjectName("IFirm");
    DepoAcc->setObjectName("DepoAcc");
    Brok2->setObjectName("Brok2");
    AccessDeny->setObjectName("AccessDeny");
    Brok2->setMaxLength(2);
    Name->setMinimumWidth(320);
    // A row with a member pointer ties its control to that field. IFirm has none, which is why
    // ShowRecord and FillRecord deal with it.
    AddRows({
        {StrQ(195), {Name}, &TOrgan::OrgName},
        {StrQ(198), {Address}, &TOrgan::Address},
        {StrQ(199), {BankAcc}, &TOrgan::BankAcc},
        {Text("PHH"), {RNN}, &TOrgan::RNN},
        {Text("Расч. счет:"), {OpAcc}, &TOrgan::OpAcc},
        {{}, {Internet}, &TOrgan::Custodian},
        {{}, {IFirm}},
        {StrQ(200), {DepoAcc}, &TOrgan::DepoAcc},
        {Text("Код фирм:"), {Brok2}, &TOrgan::Brok2},
        {{}, {AccessDeny}, &TOrgan::AccessDeny},
    });

}

TOrganDlg::~TOrganDlg() = default;

void TOrganDlg::ShowRecord(const TItem& record)
{
    const auto& organ = static_cast<const TOrgan&>(record);
    Name->setFocus();
    Name->selectAll();
    setWindowTitle(StrQ(58));
    // The captions are read from the text table at each showing, not just when the dialog is made.
    SetRowCaption(Name, StrQ(195));
    SetRowCaption(Address, StrQ(198));
    SetRowCaption(BankAcc, StrQ(199));
    SetRowCaption(DepoAcc, StrQ(200));
    AccessDeny->setText(StrQ(201));
    Internet->setEnabled(IsRootOrOperUser());

    // Keeps the refill from sending index changes while the list and FFirms are being rebuilt.
    const QSignalBlocker blocker(IFirm);
    IFirm->clear();
    FFirms.clear();
    int chosen = -1;
    for (TItem* firm : GroupRecords(kOrganDlgFirmsGID)) {
        const std::string name = ColText(firm, 2);
        // A firm without a name is left out of both the list and FFirms, so that an index means
        // the same firm in each.
        if (name.empty())
            continue;
        // The size before the push is the index the firm is about to get: with two firms already
        // listed, the third gets 2.
        if (firm->ID() == organ.CustodianFirm)
            chosen = int(FFirms.size());
        FFirms.push_back(firm);
        IFirm->addItem(Q(name));
    }
    IFirm->setCurrentIndex(chosen);
}

void TOrganDlg::FillRecord(TItem& copy)
{
    const int firm = IFirm->currentIndex();
    // No choice (index -1) is stored as firm ID 0.
    static_cast<TOrgan&>(copy).CustodianFirm = firm >= 0 ? FFirms[size_t(firm)]->ID() : 0;
}

int TOrganDlg::ShowModal(TOrgan* organ)
{
    if (organ)
        return EditRecord(organ);
    // Nothing of the last organisation entered carries over into a new one.
    FProto->Clear();
    return CreateRecord(FProto);
}
