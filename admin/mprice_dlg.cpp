#include "admin/mprice_dlg.h"

#include "core/log/msgbox.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "core/wire/letter.h"
#include "ui/common/radio_group.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

constexpr uint8_t kSectorsType = 2;
constexpr uint8_t kInstrGroupsType = 3;
constexpr uint32_t kMpriceGID = 11;

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

std::vector<TItem*> Records(uint8_t wndType)
{
    std::vector<TItem*> items;
    if (TWndInfo* list = TWndInfo::Get(wndType, false))
        for (int i = 0; i < list->Count(); ++i)
            items.push_back(list->Item(i));
    return items;
}

} // namespace

TMpriceDlg::TMpriceDlg(QWidget* owner)
    : TDlg(owner),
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
    if (!dynamic_cast<TMprice*>(FProto))
        throw Exception("Wrong Item Type in MpriceDlg constructor");
    FProto->SetGID(kMpriceGID);
    setObjectName("MpriceDlg");
    setWindowTitle(Text("Параметры группы"));

    Nway->setTitle(Text("Использовать:"));
    for (const char* way : {"Доходность", "Коэффициенты", "Средневзв. курс", "Ручную оценку"})
        Nway->AddItem(Text(way));
    auto* form = new QFormLayout(Panel2);
    form->addRow(Text("Сектор"), SListBox);
    form->addRow(Text("Группа"), GListBox);
    form->addRow(Text("Номер группы"), NGroup);
    form->addRow(Text("дней до погашения"), Ndays);
    form->addRow(Text("Резерв дней"), Rdays);
    form->addRow(Nway);
    form->addRow(Text("Доходность"), Nyield);
    form->addRow(Text("a"), KoefA);
    form->addRow(Text("b"), KoefB);
    form->addRow(Text("Дисконт до 30 дней, %"), Ndiskont1);
    form->addRow(Text("Дисконт от 30 до 60 дней, %"), Ndiskont2);
    form->addRow(Text("Дисконт от 60 до 90 дней, %"), Ndiskont3);
    connect(SListBox, &QComboBox::currentIndexChanged, this, &TMpriceDlg::SListBoxChange);

    TMpriceControls& c = MpriceControls();
    c.NGroup = NGroup;
    c.Ndays = Ndays;
    c.Nyield = Nyield;
    c.Ndiskont1 = Ndiskont1;
    c.Rdays = Rdays;
    c.Nway = Nway;
    c.KoefA = KoefA;
    c.KoefB = KoefB;
    c.Ndiskont2 = Ndiskont2;
    c.Ndiskont3 = Ndiskont3;
}

void TMpriceDlg::EditMprice(TMprice* row)
{
    if (!row) {
        // Nothing of the last row entered carries over into a new one.
        FProto->Clear();
        FProto->ToControls();
    }
    ShowModal(row);
}

void TMpriceDlg::FillGroups()
{
    const TMpriceControls& c = MpriceControls();
    const QSignalBlocker blocker(GListBox);
    GListBox->clear();
    FGroups.clear();
    int chosen = -1;
    for (TItem* group : Records(kInstrGroupsType)) {
        TItem* sector = group->FindOwner(kSectorsType);
        if (!sector || sector->ID() != c.SectorID)
            continue;
        if (group->ID() == c.GroupID)
            chosen = int(FGroups.size());
        FGroups.push_back(group);
        GListBox->addItem(codepage::FromCp1251(group->Name()));
    }
    GListBox->setCurrentIndex(chosen);
}

void TMpriceDlg::SListBoxChange(int index)
{
    if (index < 0 || size_t(index) >= FSectors.size())
        return;
    MpriceControls().SectorID = FSectors[size_t(index)]->ID();
    FillGroups();
}

int TMpriceDlg::ShowModal(TMprice* row)
{
    Item = row;
    TMpriceControls& c = MpriceControls();
    {
        const QSignalBlocker blocker(SListBox);
        SListBox->clear();
        FSectors = Records(kSectorsType);
        int chosen = -1;
        for (size_t i = 0; i < FSectors.size(); ++i) {
            SListBox->addItem(codepage::FromCp1251(FSectors[i]->Name()));
            if (FSectors[i]->ID() == c.SectorID)
                chosen = int(i);
        }
        SListBox->setCurrentIndex(chosen);
    }
    FillGroups();

    int result;
    for (;;) {
        result = exec();
        if (result != 1)
            return result;
        if (SListBox->currentIndex() >= 0)
            break;
        MsgBox("Select a sector, please!", "", MB_OK);
        SListBox->setFocus();
    }
    c.SectorID = FSectors[size_t(SListBox->currentIndex())]->ID();
    const int group = GListBox->currentIndex();
    c.GroupID = group >= 0 ? FGroups[size_t(group)]->ID() : 0;
    FProto->FromControls();
    if (!row) {
        TLetter().ProcCrtAction(FProto, false, false, 0);
    } else {
        std::unique_ptr<TItem> changed = row->Copy();
        changed->FromControls();
        if (row->DiffersFrom(*changed))
            TLetter().ProcChgAction(row, changed.get(), false, 0, false, false);
    }
    return result;
}
