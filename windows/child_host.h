#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TIniFile;
class TItem;
class TItemGroup;
class TMDIChild;

// What a grid window needs of the main window.  The main window implements it;
// tests give a small one of their own.
class TChildHost {
public:
    virtual ~TChildHost() = default;
    // The settings ini file that keeps the column layouts.
    virtual TIniFile* IniFile() = 0;
    // A full update runs and the loading dialog shows: windows only mark
    // themselves for a reload.
    virtual bool LoadingShown() = 0;
    // The window is the active MDI child.
    virtual bool IsActiveChild(const TMDIChild* child) = 0;
    virtual void SetCurInstr(TItem* instrument) = 0;
    // The window's placement, restored at creation and saved on close.
    virtual void LoadChild(TMDIChild* child) = 0;
    virtual void SaveChild(TMDIChild* child) = 0;
    // A disabled instrument became enabled: the loading dialog is wanted.
    virtual void RequestInstrumentLoad() = 0;
    // The colour gradation of the current row is switched off.
    virtual bool GradationOff() = 0;
    // A numeric-pad key of the grid: '*' buy, '-' sell, '/' two-sided order
    // on the current instrument.  Without a main window nothing happens.
    virtual void TradingKey(char /*key*/) {}
    // Opens the window of a record's child group.  Without a main window
    // nothing opens.
    virtual void ShowGroupWindow(int /*wndType*/, TItemGroup* /*group*/) {}
    // The favourites window's sheets as the settings keep them: names with
    // their positions.  Without settings there are none and nothing is kept.
    virtual void LoadTabs(std::vector<std::string>& /*tabs*/) {}
    virtual void SaveTab(const std::string& /*name*/, int /*position*/) {}
    virtual void RenameTab(const std::string& /*oldName*/, const std::string& /*newName*/) {}
    virtual void RemoveTab(const std::string& /*name*/) {}
    virtual void CleanTabPos() {}
    // The sheet an instrument is filed on ("0" when none), and filing one.
    virtual std::string IsTabInstr(int32_t /*id*/) { return "0"; }
    virtual void SaveIDInstrInTab(const std::string& /*name*/, int32_t /*id*/) {}
};
