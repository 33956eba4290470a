/*
 * Edits the valuation parameters of one row, or creates a row from a prototype record. The plain
 * fields are tied to their options by AddRows, while the sector and group lists are filled by
 * ShowRecord and read back by FillRecord through vectors parallel to the combo boxes. Choosing a
 * sector rebuilds the group list, so FSectorID has to be set before FillGroups runs.
 */
#include "admin/mprice_dlg.h"
#include "admin/admin_lists.h"
#include "ui/common/qt_controls.h"

#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>

using namespace admin;

namespace {

constexpr uint8_t kSectorsType = 2;
constexpr uint8_t kInstrGroupsType = 3;
constexpr uint32_t kMpriceGID = 11;

} // namespace

TMpriceDlg::TMpriceDlg(QWidget* owner)
    : TRecordDlg(owner),
      NGroup(new QLineEdit(Panel2)),
      Ndays(new QLineEdit(Panel2)),
      Nyield(new QLineEdit(Panel2)),
      Ndiskont1(new QLineEdit(Panel2)),
      Ndiskont2(new QLineEdit(Panel2)),
      Ndiskont3(new QLineEdit(Panel2)),
      Rdays(new QLineEdit(Panel2)),
      KoefA(new QLineEdit(Panel2)),
      KoefB(new QLineEdit(Panel2)),
      Nway(new TRadioGroup(Panel2)),
      SListBox(new QComboBox(Panel2)),
      GListBox(new QComboBox(Panel2)),
      FProto(TItemReg::FindProto(84))
{
    // ShowModal's static cast of the prototype relies on this check. A missing prototype fails it
    // too, since casting null gives null.
    if (!dynamic_cast<TMprice*>(FProto))
        throw Exception("Wrong Item Type in MpriceDlg constructor");
    FProto->SetGID(kMpriceGID);
    setObjectName("MpriceDlg");
    setWindowTitle(Text("Параметры группы"));

    Nway->setTitle(Text("Использовать:"));
    for (const char* way : {"Доходность", "Коэффициенты", "Средневзв. курс", "Ручную оценку"})
        Nway->AddItem(Text(way));
    AddRows({
        {Text("Сектор"), {SListBox}},
        {Text("Группа"), {GListBox}},
        {Text("Номер группы"), {NGroup}, &TMprice::NGroup},
        {Text("дней до погашения"), {Ndays}, &TMprice::Ndays},
        {Text("Резерв дней"), {Rdays}, &TMprice::Rdays},
        {{}, {Nway}, &TMprice::Nway},
        {Text("Доходность"), {Nyield}, &TMprice::Nyield},
        {Text("a"), {KoefA}, &TMprice::KoefA},
        {Text("b"), {KoefB}, &TMprice::KoefB},
        {Text("Дисконт до 30 дней, %"), {Ndiskont1}, &TMprice::Ndiskont1},
        {Text("Дисконт от 30 до 60 дней, %"), {Ndiskont2}, &TMprice::Ndiskont2},
        {Text("Дисконт от 60 до 90 дней, %"), {Ndiskont3}, &TMprice::Ndiskont3},
    });
    connect(SListBox, &QComboBox::currentIndexChanged, this, &TMpriceDlg::SListBoxChange);

}

// Lists just the groups owned by the sector FSectorID. With groups A, B and C where B belongs to
// another sector, FGroups holds A and C, and combo index 1 means C.
void TMpriceDlg::FillGroups()
{
    const QSignalBlocker blocker(GListBox);
    GListBox->clear();
    FGroups.clear();
    int chosen = -1;
    for (TItem* group : Records(kInstrGroupsType)) {
        TItem* sector = group->FindOwner(kSectorsType);
        if (!sector || sector->ID() != FSectorID)
            continue;
        if (group->ID() == FGroupID)
            chosen = int(FGroups.size());
        FGroups.push_back(group);
        GListBox->addItem(codepage::FromCp1251(group->Name()));
    }
    // Qt selects the first item added to an empty combo box, so -1 has to be set explicitly to
    // leave no group chosen.
    GListBox->setCurrentIndex(chosen);
}

void TMpriceDlg::SListBoxChange(int index)
{
    if (index < 0 || size_t(index) >= FSectors.size())
        return;
    // FGroupID stays as it is, so returning to the record's own sector selects its group again.
    FSectorID = FSectors[size_t(index)]->ID();
    FillGroups();
}

void TMpriceDlg::ShowRecord(const TItem& record)
{
    const auto& row = static_cast<const TMprice&>(record);
    FSectorID = row.SectorID;
    FGroupID = row.GroupID;
    {
        // Without the blocker the first addItem would make index 0 current, and SListBoxChange
        // would overwrite FSectorID before the loop compares it.
        const QSignalBlocker blocker(SListBox);
        SListBox->clear();
        FSectors = Records(kSectorsType);
        int chosen = -1;
        for (size_t i = 0; i < FSectors.size(); ++i) {
            SListBox->addItem(codepage::FromCp1251(FSectors[i]->Name()));
            if (FSectors[i]->ID() == FSectorID)
                chosen = int(i);
        }
        SListBox->setCurrentIndex(chosen);
    }
    // The blocked signal did not fill the groups, so it is done here.
    FillGroups();
}

void TMpriceDlg::FillRecord(TItem& copy)
{
    auto& row = static_cast<TMprice&>(copy);
    const int sector = SListBox->currentIndex();
    if (sector >= 0)
        row.SectorID = FSectors[size_t(sector)]->ID();
    const int group = GListBox->currentIndex();
    // No group chosen is stored as 0, whereas without a sector the row keeps the SectorID it had.
    row.GroupID = group >= 0 ? FGroups[size_t(group)]->ID() : 0;
}

TRecordDlg::TFault TMpriceDlg::Validate(const TItem&)
{
    if (SListBox->currentIndex() < 0)
        return {SListBox, "Select a sector, please!"};
    return {};
}

int TMpriceDlg::ShowModal(TMprice* row)
{
    if (row)
        return EditRecord(row);
    // A new row starts from what the controls hold from the last use: the
    // prototype takes it, as far as it reads, to be shown again.
    TOptionBinding::TFault unread;
    Binding().FromControls(*FProto, unread);
    auto& proto = static_cast<TMprice&>(*FProto);
    // The binding does not cover the two lists, so their IDs are copied by hand.
    proto.SectorID = FSectorID;
    proto.GroupID = FGroupID;
    return CreateRecord(FProto);
}
