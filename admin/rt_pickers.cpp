/*
 * Two modal pickers start a new right from opposite ends: TRtSelectDlg is given the object and
 * asks for the owner, TRtObjectDlg is given the owner and asks for the object. Each offers kinds
 * in a radio group, refills its list when the kind changes, and keeps FShown row for row beside
 * the list, so that a row number leads back to a record. Once OK comes with a valid row, the list
 * is emptied and the pair goes to TRightDlg::NewRightOn, whose result is returned. A modal result
 * other than 1 is returned as it is.
 */
#include "admin/rt_pickers.h"

#include "admin/right_dlg.h"
#include "core/columns/column.h"
#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/model/wnd_info.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"
#include "platform/exception.h"
#include "ui/common/radio_group.h"

#include <QButtonGroup>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>
#include <iterator>

namespace {

QString RtPickersS(int id) { return codepage::FromCp1251(Str(id)); }

// The object kinds of the object picker: their object type in the rights
// dialog and the window type of their records (0: the system objects).
struct TObjKind {
    int TextId;       // 0: "Фирмы" in either language
    int16_t ObjType;
    uint8_t WndType;
};
constexpr TObjKind kMarket{48, 17, 1}, kSystem{47, 33, 0}, kSector{49, 15, 2}, kInstrument{51, 48, 4},
    kTradeAccount{65, 23, 7}, kFirms{0, 34, 10};
constexpr TObjKind kKinds[] = {kMarket, kSystem, kSector, kInstrument, kTradeAccount, kFirms};
// Matched by position with the texts 43 to 46 in FillObjList: row 2 shows text 45 and yields ID 4.
// Both lists must keep the same length and order.
constexpr uint32_t kSystemIDs[] = {1, 3, 4, 5};

std::string Caption(TItem& record, int column)
{
    // A record without the column gives an empty caption, so its row still appears and stays in
    // step with FShown.
    const TColumnRef c = record.FindCol(column);
    return c ? c->Contents() : std::string();
}

// No list of the window type yet: no such records have arrived.
std::vector<TItem*> RtPickersRecords(uint8_t wndType)
{
    std::vector<TItem*> items;
    if (TWndInfo* info = TWndInfo::Get(wndType, false))
        for (int i = 0; i < info->Count(); ++i)
            items.push_back(info->Item(i));
    return items;
}

// Looks a kind up by ObjType, which is distinct for each entry of kKinds. Callers use the result
// as an index without a check, so a kind passed here must be in the table.
int KindIndex(const TObjKind& kind)
{
    for (int i = 0; i < int(std::size(kKinds)); ++i)
        if (kKinds[i].ObjType == kind.ObjType)
            return i;
    return -1;
}

QVBoxLayout* PanelLayout(QWidget* panel, QWidget* top, QLabel* label, QListWidget* list)
{
    auto* layout = new QVBoxLayout(panel);
    layout->addWidget(top);
    layout->addWidget(label);
    layout->addWidget(list);
    list->setMinimumSize(280, 220);
    return layout;
}

} // namespace

// ---- TRtSelectDlg -------------------------------------------------------------

TRtSelectDlg::TRtSelectDlg(TRightDlg& rights, QWidget* owner)
    : TDlg(owner),
      RtOwnerType(new TRadioGroup(Panel2)),
      L_List(new QLabel(QStringLiteral("Select Rights Owner:"), Panel2)),
      List(new QListWidget(Panel2)),
      FRights(rights)
{
    setObjectName(QStringLiteral("RtSelectDlg"));
    setWindowTitle(QStringLiteral("Rights Owner"));
    RtOwnerType->setTitle(QStringLiteral("Rights Owner Type:"));
    PanelLayout(Panel2, RtOwnerType, L_List, List);
    // A change of choice toggles two buttons, one off and one on; reacting to the one switched on
    // fills the list once.
    connect(RtOwnerType->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on)
            FillOwnerList();
    });
    RtOwnerType->setObjectName(QStringLiteral("RtOwnerType"));
    List->setObjectName(QStringLiteral("List"));
}

int TRtSelectDlg::ShowModal(TItem& object)
{
    FObject = &object;
    RtOwnerType->Clear();
    RtOwnerType->AddItem(RtPickersS(56));
    RtOwnerType->AddItem(RtPickersS(55));
    // Only an object of window type 1, a market, offers the third entry, which FillOwnerList turns
    // into users of object type 6.
    if (object.WndType() == 1)
        RtOwnerType->AddItem(RtPickersS(53));
    RtOwnerType->SetItemIndex(0);
    // Filled outright, whether or not SetItemIndex caused a toggle; a repeated fill gives the same
    // list because it clears first.
    FillOwnerList();
    int result;
    for (;;) {
        result = exec();
        if (result != 1)
            break;
        // OK without a selected row brings a message and opens the dialog again, so the loop ends
        // with result 1 only when the row is a valid index into FShown.
        const int row = List->currentRow();
        if (row >= 0 && size_t(row) < FShown.size())
            break;
        MsgBox(Str(698), "", MB_OK);
        List->setFocus();
    }
    // Taken before the list and FShown are cleared, since both the current row and the pointers
    // are lost then.
    TItem* chosen = result == 1 ? FShown[size_t(List->currentRow())] : nullptr;
    List->clear();
    FShown.clear();
    if (!chosen)
        return result;
    return FRights.NewRightOn(*chosen, &object, object.ID(), object.WndType());
}

void TRtSelectDlg::FillOwnerList()
{
    List->clear();
    FShown.clear();
    const int entry = RtOwnerType->ItemIndex();
    if (entry == 0) {
        for (TItem* firm : RtPickersRecords(10)) {
            FShown.push_back(firm);
            List->addItem(codepage::FromCp1251(Caption(*firm, 2)));
        }
        return;
    }
    const int16_t kind = entry == 1 ? 7 : 6; // traders, not i-traders or brokers; operators
    for (TItem* user : RtPickersRecords(9)) {
        if (user->ObjType() != kind)
            continue;
        // Added only after the kind check, so a skipped user takes no row in either FShown or
        // List.
        FShown.push_back(user);
        List->addItem(codepage::FromCp1251(Caption(*user, 3)));
    }
}

// ---- TRtObjectDlg -------------------------------------------------------------

TRtObjectDlg::TRtObjectDlg(TRightDlg& rights, QWidget* owner)
    : TDlg(owner),
      ObjType(new TRadioGroup(Panel2)),
      L_ObjList(new QLabel(Panel2)),
      ObjList(new QListWidget(Panel2)),
      FRights(rights)
{
    setObjectName(QStringLiteral("RtObjectDlg"));
    PanelLayout(Panel2, ObjType, L_ObjList, ObjList);
    // A toggle can come before ShowModal has set FKinds; FillObjList would then throw, as no entry
    // index fits an empty vector.
    connect(ObjType->Buttons(), &QButtonGroup::idToggled, this, [this](int, bool on) {
        if (on && !FKinds.empty())
            FillObjList();
    });
    ObjType->setObjectName(QStringLiteral("ObjType"));
    ObjList->setObjectName(QStringLiteral("ObjList"));
    connect(ObjList, &QListWidget::itemDoubleClicked, this, [this] { done(1); });
    rights.ObjectPicker = this;
}

int TRtObjectDlg::ShowModal(TItem& owner)
{
    FOwner = &owner;
    ObjType->setFocus();
    setWindowTitle(RtPickersS(418));
    ObjType->setTitle(RtPickersS(419));
    L_ObjList->setText(RtPickersS(420));
    // FKinds maps a radio position to an index in kKinds. For an owner of type 34 the positions 0,
    // 1 and 2 lead to the indexes 0, 2 and 3: market, sector, instrument. Only type 6 is offered
    // the system objects.
    switch (owner.ObjType()) {
    case 6:
        FKinds = {KindIndex(kMarket), KindIndex(kSystem), KindIndex(kInstrument), KindIndex(kTradeAccount)};
        break;
    case 7: case 9: case 87: case 88:
        FKinds = {KindIndex(kMarket), KindIndex(kSector), KindIndex(kInstrument), KindIndex(kTradeAccount),
                  KindIndex(kFirms)};
        break;
    case 34:
        FKinds = {KindIndex(kMarket), KindIndex(kSector), KindIndex(kInstrument)};
        break;
    default:
        throw Exception("Wrong Owner Type in TRtObjectDlg::SetupDialog()");
    }
    ObjType->Clear();
    for (int kind : FKinds)
        ObjType->AddItem(kKinds[kind].TextId ? RtPickersS(kKinds[kind].TextId) : QString::fromUtf8("Фирмы"));
    ObjType->SetItemIndex(0);
    FillObjList();
    int result;
    for (;;) {
        result = exec();
        if (result != 1)
            break;
        const int row = ObjList->currentRow();
        if (row >= 0 && size_t(row) < FShown.size())
            break;
        MsgBox(Str(698), "", MB_OK);
        ObjList->setFocus();
    }
    const int row = ObjList->currentRow();
    TItem* object = result == 1 ? FShown[size_t(row)] : nullptr;
    // A null entry in an accepted row marks a system object. Such a row has no record, so its
    // number picks the ID from kSystemIDs and the window type passed on is 0.
    const bool system = result == 1 && !object;
    ObjList->clear();
    FShown.clear();
    if (result != 1)
        return result;
    if (system)
        return FRights.NewRightOn(owner, nullptr, kSystemIDs[row], 0);
    return FRights.NewRightOn(owner, object, object->ID(), object->WndType());
}

void TRtObjectDlg::FillObjList()
{
    ObjList->clear();
    FShown.clear();
    const int entry = ObjType->ItemIndex();
    if (entry < 0 || size_t(entry) >= FKinds.size())
        throw Exception("Wrong ObjType->ItemIndex in TRtObjectDlg::FillObjList()");
    const TObjKind& kind = kKinds[FKinds[size_t(entry)]];
    if (kind.WndType == 0) {
        // One null for each text keeps FShown as long as the list; without them ShowModal would
        // refuse these rows as out of range.
        for (int id : {43, 44, 45, 46}) {
            FShown.push_back(nullptr);
            ObjList->addItem(RtPickersS(id));
        }
        return;
    }
    for (TItem* item : RtPickersRecords(kind.WndType)) {
        FShown.push_back(item);
        ObjList->addItem(codepage::FromCp1251(Caption(*item, 2)));
    }
}
