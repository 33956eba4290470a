// The grid window's stored column layout: one settings section per user,
// window type and owner, with the column widths ("Col"n), the order of the
// columns ("Pos"n) and the hidden columns ("Vsb"id).
#include "windows/mdi_child.h"

#include "core/model/item.h"
#include "core/model/item_group.h"
#include "platform/exception.h"
#include "platform/ini_file.h"
#include "core/model/session_values.h"
#include "windows/child_host.h"
#include "windows/sheet_bar.h"

#include <QHeaderView>

namespace {

// Writes only what differs, so that a reload with an unchanged layout leaves
// the settings file alone.
void put(TIniFile& ini, const std::string& section, const std::string& key, int value)
{
    if (!ini.ValueExists(section, key) || ini.ReadInteger(section, key, value + 1) != value)
        ini.WriteInteger(section, key, value);
}

} // namespace

std::string TMDIChild::LayoutSection() const
{
    std::string section = Session().CurUserNick + std::to_string(Type());
    if (FGroup && FGroup->Owner())
        section += FGroup->Owner()->Name();
    else if (FGID == FavouritesGID)
        section += FSheet; // one layout per sheet
    return section;
}

void TMDIChild::SaveVisibility()
{
    TIniFile& ini = *FHost.IniFile();
    TIniBatch batch(ini); // one write of the file for the save
    const std::string section = LayoutSection();
    for (int c = 0; c < FColumns.Count(); ++c)
        put(ini, section, "Vsb" + std::to_string(FColumns.At(c).ColID), FColumns.At(c).Visible ? 0 : 1);
}

void TMDIChild::LoadVisibility()
{
    TIniFile& ini = *FHost.IniFile();
    const std::string section = LayoutSection();
    const QHeaderView* header = sgList->horizontalHeader();
    int value = 3; // a missing key takes the previous column's value
    for (int visual = 1; visual < Model->columnCount(); ++visual) {
        const int c = header->logicalIndex(visual) - 1;
        value = ini.ReadInteger(section, "Vsb" + std::to_string(FColumns.At(c).ColID), value);
        FColumns.SetVisible(c, value != 1);
    }
    ApplyColumnVisibility();
}

void TMDIChild::ApplyColumnVisibility()
{
    QHeaderView* header = sgList->horizontalHeader();
    for (int c = 0; c < FColumns.Count(); ++c)
        header->setSectionHidden(c + 1, !FColumns.At(c).Visible);
}

void TMDIChild::ShowAllColumns()
{
    QHeaderView* header = sgList->horizontalHeader();
    for (int c = 1; c < Model->columnCount(); ++c)
        header->setSectionHidden(c, false);
}

void TMDIChild::SavePositions()
{
    TIniFile& ini = *FHost.IniFile();
    TIniBatch batch(ini); // one write of the file for the save
    const std::string section = LayoutSection();
    const QHeaderView* header = sgList->horizontalHeader();
    put(ini, section, "Pos0", 0);
    for (int visual = 1; visual < Model->columnCount(); ++visual)
        put(ini, section, "Pos" + std::to_string(visual), header->logicalIndex(visual));
}

void TMDIChild::LoadPositions()
{
    TIniFile& ini = *FHost.IniFile();
    const std::string section = LayoutSection();
    if (!ini.ValueExists(section, "Pos0"))
        return; // the creation order stays
    const int count = Model->columnCount();
    std::vector<int> order(count, 0);
    std::vector<bool> seen(count, false);
    seen[0] = true;
    for (int visual = 1; visual < count; ++visual) {
        const int logical = ini.ReadInteger(section, "Pos" + std::to_string(visual), -1);
        if (logical < 1 || logical >= count || seen[logical])
            throw Exception("Wrong column positions in " + section);
        seen[logical] = true;
        order[visual] = logical;
    }
    QHeaderView* header = sgList->horizontalHeader();
    for (int visual = 1; visual < count; ++visual)
        header->moveSection(header->visualIndex(order[visual]), visual);
}

void TMDIChild::SaveWidths()
{
    TIniFile& ini = *FHost.IniFile();
    TIniBatch batch(ini); // one write of the file for the save
    const std::string section = LayoutSection();
    const QHeaderView* header = sgList->horizontalHeader();
    for (int visual = 0; visual < Model->columnCount(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!header->isSectionHidden(logical))
            put(ini, section, "Col" + std::to_string(visual), header->sectionSize(logical));
    }
}

void TMDIChild::LoadWidths()
{
    TIniFile& ini = *FHost.IniFile();
    const std::string section = LayoutSection();
    QHeaderView* header = sgList->horizontalHeader();
    for (int visual = 1; visual < Model->columnCount(); ++visual) {
        const int width = ini.ReadInteger(section, "Col" + std::to_string(visual), 0);
        if (width > 0)
            header->resizeSection(header->logicalIndex(visual), width);
    }
}

void TMDIChild::SaveLayout()
{
    TIniFile& ini = *FHost.IniFile();
    TIniBatch batch(ini); // one write of the file for the save
    SaveVisibility();
    ShowAllColumns();
    SavePositions();
    SaveWidths();
    if (tab_panel)
        tab_panel->StoreOrder();
    LoadVisibility();
}
