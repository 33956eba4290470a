// The favourites window's sheets: which instruments the window shows, the
// strip's renames and deletes, and filing an instrument on a sheet from
// another window.
#include "windows/mdi_child.h"

#include "core/model/item.h"
#include "core/model/item_group.h"
#include "records/instrument/instrument.h"
#include "windows/child_host.h"
#include "windows/sheet_bar.h"

#include <string_view>
#include <vector>

namespace {

// The sheet name of a record filed on none.
const std::string kNoSheet("0");

std::string_view SheetOf(TItem* item)
{
    const auto* instrument = dynamic_cast<const TInstrument*>(item);
    return instrument ? instrument->TabName.View() : std::string_view(kNoSheet);
}

} // namespace

bool TMDIChild::Shows(TItem* item) const
{
    if (!item->Allowed())
        return false;
    if (FGID != FavouritesGID)
        return true;
    const std::string_view sheet = SheetOf(item);
    return sheet != kNoSheet && sheet == FSheet;
}

bool TMDIChild::SheetIgnores(TItem* item) const
{
    if (FGID != FavouritesGID)
        return false;
    const std::string_view sheet = SheetOf(item);
    return sheet == kNoSheet || !tab_panel || tab_panel->count() == 0 || sheet != tab_panel->Current();
}

void TMDIChild::fileOnSheets()
{
    if (FSheet == kNoSheet && tab_panel && tab_panel->count() > 0)
        FSheet = tab_panel->Current();
    if (!FGroup)
        return;
    for (int i = 0; i < FGroup->GetCount(); ++i)
        if (auto* instrument = dynamic_cast<TInstrument*>(FGroup->Item(i)))
            instrument->TabName = FHost.IsTabInstr(int32_t(instrument->ID()));
}

void TMDIChild::tab_panelTabClick(int index)
{
    const std::string name = tab_panel->SheetName(index);
    if (name == FSheet)
        return;
    // Each sheet keeps its own layout: the one leaving saves it, the one
    // coming loads its own.
    SaveLayout();
    FSheet = name;
    Fill(2);
}

void TMDIChild::sheetRenamed(const std::string& oldName, const std::string& newName)
{
    if (FGroup)
        for (int i = 0; i < FGroup->GetCount(); ++i)
            if (auto* instrument = dynamic_cast<TInstrument*>(FGroup->Item(i));
                instrument && instrument->TabName == oldName)
                instrument->TabName = newName;
    FSheet = newName;
}

// The sheet's instruments stop being favourites and its layout goes back to
// the default columns; the strip then removes the tab, and the sheet that
// becomes active is shown.
void TMDIChild::sheetDeleting()
{
    std::vector<TInstrument*> shown;
    ForEachItem([&shown](TItem* item) {
        if (auto* instrument = dynamic_cast<TInstrument*>(item))
            shown.push_back(instrument);
    });
    for (TInstrument* instrument : shown) {
        instrument->SetFavouriteInstr(false);
        instrument->TabName = kNoSheet;
    }
    PM2ByDefaultClick();
    SaveLayout();
}

void TMDIChild::AddToSheet(int index)
{
    std::vector<std::string> names;
    FHost.LoadTabs(names);
    TItem* record = CurItem();
    if (!record || index < 0 || index >= int(names.size()))
        return;
    const std::string& sheet = names[size_t(index)];
    if (auto* instrument = dynamic_cast<TInstrument*>(record))
        instrument->TabName = sheet;
    FHost.SaveIDInstrInTab(sheet, int32_t(record->ID()));
    RunCommand(18);
}
