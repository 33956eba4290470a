#include "admin/curr_dlg.h"

#include "admin/admin_lists.h"
#include "core/model/cur_user.h"
#include "platform/exception.h"
#include "records/accounts/acc_dlg_rules.h"
#include "ui/common/qt_controls.h"

#include <QLineEdit>

using namespace admin;

namespace {
constexpr int16_t kCurrType = 50;
constexpr uint32_t kCurrGID = 8;
} // namespace

TCurrDlg::TCurrDlg(QWidget* owner)
    : TRecordDlg(owner),
      Name(new QLineEdit(Panel2)),
      FullNameRus(new QLineEdit(Panel2)),
      FullNameEng(new QLineEdit(Panel2)),
      UstKurs(new QLineEdit(Panel2)),
      FProto(TItemReg::FindProto(kCurrType))
{
    if (!dynamic_cast<TCurr*>(FProto))
        throw Exception("NULL pCurr in TCurrDlg constructor");
    setObjectName("CurrDlg");
    Name->setObjectName("Name");
    FullNameRus->setObjectName("FullNameRus");
    FullNameEng->setObjectName("FullNameEng");
    UstKurs->setObjectName("UstKurs");
    Name->setMaxLength(10);
    FullNameRus->setMaxLength(60);
    FullNameEng->setMaxLength(60);
    FullNameRus->setMinimumWidth(300);
    AddRows({
        {StrQ(195), {Name}, &TCurr::Code},
        {StrQ(447), {FullNameRus}, &TCurr::FullNameRus},
        {StrQ(448), {FullNameEng}, &TCurr::FullNameEng},
        {Text("Устанавленный курс:"), {UstKurs}, &TCurr::UstKurs},
    });

}

TCurrDlg::~TCurrDlg() = default;

void TCurrDlg::ShowRecord(const TItem&)
{
    Name->setFocus();
    Name->setEnabled(!Item);
    FullNameRus->setEnabled(IsRootOrOperUser());
    FullNameEng->setEnabled(IsRootOrOperUser());
    UstKurs->setEnabled(true);
    setWindowTitle(StrQ(446));
    SetRowCaption(Name, StrQ(195));
    SetRowCaption(FullNameRus, StrQ(447));
    SetRowCaption(FullNameEng, StrQ(448));
}

TRecordDlg::TFault TCurrDlg::Validate(const TItem&)
{
    const std::string rate = codepage::ToCp1251(UstKurs->text());
    if (!ReadNumberText(rate, 4, false))
        return {UstKurs, NumberTextFault(rate, 4)};
    return {};
}

int TCurrDlg::ShowModal(TCurr* currency)
{
    if (currency)
        return EditRecord(currency);
    // Nothing of the last currency entered carries over into a new one.
    FProto->Clear();
    FProto->SetGID(kCurrGID);
    return CreateRecord(FProto);
}
