/*
 * Lets the user pick a firm and a sector, or a sector alone, from lists refilled at each
 * ShowModal. FillPickerList writes the box and the vector in the same order, so a row number is
 * also the index of its record, and the selection is turned into a record that way. The vectors
 * only point to the records; nothing here deletes them.
 */
#include "ui/common/firm_sector_dlg.h"

#include "core/log/msgbox.h"
#include "core/model/item.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "platform/exception.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>

namespace {
constexpr int kFirms = 10, kSectors = 2;
} // namespace

// A null record list leaves both outputs empty, which the ShowModal methods report as having
// nothing to choose from. If selected is null or not in the list, no row is made current, and the
// user has to pick one.
void FillPickerList(int wndType, TItem* selected, QListWidget* box, std::vector<TItem*>& list)
{
    box->clear();
    list.clear();
    TWndInfo* records = TWndInfo::Get(wndType, false);
    for (int i = 0; records && i < records->Count(); ++i) {
        TItem* item = records->Item(i);
        list.push_back(item);
        box->addItem(codepage::FromCp1251(item->Name()));
        if (item == selected)
            box->setCurrentRow(i);
    }
}

TFirmSecDlg::TFirmSecDlg(QWidget* owner) : TDlg(owner), FListBox(new QListWidget(Panel2)), SListBox(new QListWidget(Panel2))
{
    setObjectName(QStringLiteral("FirmSecDlg"));
    setWindowTitle(QStringLiteral("Выбор фирмы и сектора"));
    FListBox->setObjectName(QStringLiteral("FListBox"));
    SListBox->setObjectName(QStringLiteral("SListBox"));
    auto* grid = new QGridLayout(Panel2);
    grid->addWidget(new QLabel(QStringLiteral("Фирма:"), Panel2), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Сектор:"), Panel2), 0, 1);
    grid->addWidget(FListBox, 1, 0);
    grid->addWidget(SListBox, 1, 1);
    Button3->hide();
}

// Within this class the method hides the Item field of TDlg, which is then reached as TDlg::Item.
TItem* TFirmSecDlg::Item(const std::vector<TItem*>& list, QListWidget* box) const
{
    const int row = box->currentRow();
    // A current row need not be selected, since the keyboard focus can rest on a row without
    // selecting it. Both are therefore tested.
    if (row < 0 || size_t(row) >= list.size() || !box->currentItem() || !box->currentItem()->isSelected())
        throw Exception("No selected items in TFirmSecDlg::Item()");
    return list[size_t(row)];
}

// The chosen fields are written only on a complete OK. After Cancel or an empty list they keep the
// values of an earlier run.
int TFirmSecDlg::ShowModal(TItem* firm, TItem* sector)
{
    FillPickerList(kFirms, firm, FListBox, Firms);
    FillPickerList(kSectors, sector, SListBox, Sectors);
    if (Firms.empty()) {
        MsgBox("No firms!", "", MB_OK);
        return 2;
    }
    if (Sectors.empty()) {
        MsgBox("No sectors!", "", MB_OK);
        return 2;
    }
    // An incomplete OK shows the dialog again. The lists are not refilled in between, so a firm
    // already selected stays selected while the user goes back for the sector.
    for (;;) {
        const int result = exec();
        if (result != 1)
            return result;
        if (!FListBox->currentItem() || !FListBox->currentItem()->isSelected()) {
            MsgBox("Select a firm, please!", "", MB_OK);
            FListBox->setFocus();
            continue;
        }
        if (!SListBox->currentItem() || !SListBox->currentItem()->isSelected()) {
            MsgBox("Select a sector, please!", "", MB_OK);
            SListBox->setFocus();
            continue;
        }
        // The checks above have ruled out the missing selections for which Item throws.
        ChosenFirm = Item(Firms, FListBox);
        ChosenSector = Item(Sectors, SListBox);
        return result;
    }
}

TSectorDlg::TSectorDlg(QWidget* owner) : TDlg(owner), SListBox(new QListWidget(Panel2))
{
    setObjectName(QStringLiteral("SectorDlg"));
    setWindowTitle(QStringLiteral("Выбор сектора"));
    SListBox->setObjectName(QStringLiteral("SListBox"));
    auto* grid = new QGridLayout(Panel2);
    grid->addWidget(new QLabel(QStringLiteral("Сектор:"), Panel2), 0, 0);
    grid->addWidget(SListBox, 1, 0);
    Button3->hide();
}

// Reads the live selection of the box, whereas ChosenSector holds the outcome of ShowModal.
TItem* TSectorDlg::Sector() const
{
    const int row = SListBox->currentRow();
    if (row < 0 || size_t(row) >= Sectors.size() || !SListBox->currentItem() || !SListBox->currentItem()->isSelected())
        throw Exception("No selected items in TSectorDlg::Sector()");
    return Sectors[size_t(row)];
}

int TSectorDlg::ShowModal(TItem* sector)
{
    // Set before anything can return, so after Cancel or an empty list ChosenSector is the sector
    // passed in, even if null. TFirmSecDlg leaves its fields untouched in those cases.
    ChosenSector = sector;
    FillPickerList(kSectors, sector, SListBox, Sectors);
    if (Sectors.empty()) {
        MsgBox("No sectors!", "", MB_OK);
        return 2;
    }
    for (;;) {
        const int result = exec();
        if (result != 1)
            return result;
        if (!SListBox->currentItem() || !SListBox->currentItem()->isSelected()) {
            MsgBox("Select a sector, please!", "", MB_OK);
            SListBox->setFocus();
            continue;
        }
        ChosenSector = Sector();
        return result;
    }
}
