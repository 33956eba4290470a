#pragma once
#include "platform/ini_file.h"
#include "settings/placement.h"
#include "settings/save_notice.h"
#include "settings/vars.h"

#include <QSize>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A grid window as the settings store sees it.  The grid window implements
// this.
class TConfigChild {
public:
    virtual ~TConfigChild() = default;
    virtual int Type() const = 0;                   // window type, 1 to 34
    virtual std::string SettingsKey() const = 0;    // its group's key, or its type
    virtual void SaveLayout() = 0;                  // column layout into the ini file
    // The placement of the sub-window, kept in the settings file.
    virtual TWindowPlacement Placement() = 0;
    // False (and the window untouched) when the placement is not sound.
    virtual bool SetPlacement(const TWindowPlacement& wp) = 0;
    virtual void SetGeometry(int left, int top, int width, int height) = 0;
};

// An instrument's marks that the store keeps.
struct TConfigInstr {
    int32_t ID;
    bool Active;     // switched on
    bool Favourite;
};

// What the settings store needs of the session, the main window and the
// record lists.  The main window implements it; without one the store
// behaves as before any logon (no user type, no windows, no instrument list).
class TConfigHost {
public:
    virtual ~TConfigHost() = default;
    virtual int CurUserType() const = 0;
    virtual std::string CurUserNick() const = 0;
    virtual bool IsLoggedOn() const = 0;
    // The open grid windows, first to last.
    virtual std::vector<TConfigChild*> Children() const = 0;
    // The desktop being restored holds a window of the type over no group.
    virtual void WindowWanted(int wndType) = 0;
    // The desktop being restored holds a window of the type over the group
    // with that key; false when no group has the key.
    virtual bool GroupWindowWanted(int wndType, const std::string& groupKey) = 0;
    // The settings of a user who enters transit orders were loaded (the
    // main window adds the transit orders' window to a bare desk).
    virtual void TransitUserSettingsLoaded() = 0;
    // The main window's client width, and its client height less the status
    // bar and the tool panel.
    virtual QSize DesktopSize() const = 0;
    // The instruments' window-type list, when it exists.
    virtual bool HasInstrumentList() const = 0;
    virtual std::vector<TConfigInstr> Instruments() const = 0;
};
// Installs the host (none: no host) and returns the one before; the main
// window's hosts install it (ui/main/main_hosts.h).
TConfigHost* SetConfigHost(TConfigHost* host);
// The installed host, none without one.
TConfigHost* ConfigHost();

// The section names of a user.  A user whose name would meet a program
// section ("System", or another user's desktop, selected, favourites or
// tabs section) is kept under "~" + name + "~"; likewise a sheet whose name
// is one of those section words (or starts with "~") gets "~" before it.
// Every other name is used as it is.
std::string UserSectionName(const std::string& user);
std::string SheetSectionName(const std::string& user, const std::string& sheet);

// The workstation's settings store over "VELT.ini" in the data folder.
class TConfig {
public:
    explicit TConfig(const std::filesystem::path& dataFolder);

    TIniFile* IniFile() { return &Ini; }

    void AddSysVar(std::unique_ptr<TVar> var) { SysVars.Add(std::move(var)); }
    void AddUserVar(std::unique_ptr<TVar> var) { UserVars.Add(std::move(var)); }
    void LoadSysVars() { SysVars.LoadAll(SysSection); }
    void SaveSysVars() { SysVars.SaveAll(SysSection); }
    void LoadSysVar(TVar& var) { var.Load(SysSection); }
    void SaveSysVar(TVar& var) { var.Save(SysSection); }

    void LoadUser(const std::string& name);
    void SaveUserVars();

    void SaveDesktop();
    void RestoreDesktop();
    void SaveChild(TConfigChild* window);
    // Both true when the window was given the place the settings keep for
    // it, false when it got its default place (or none).
    bool LoadChild(TConfigChild* window);
    void SavePlacement(TConfigChild* window, const std::string& key);
    bool LoadPlacement(TConfigChild* window, const std::string& key);
    bool IsWindowOpen(const std::string& key);
    // The keys of the windows left open, the bottom one first.
    std::vector<std::string> OpenWindows();

    void SaveSelected();
    void ClearSelected();
    bool InstrSelected(int32_t id);

    void SaveFavourites();
    void SaveFavouriteInstr(int32_t id, bool on);
    bool IsFavouriteInstr(int32_t id);

    std::vector<std::string> LoadTabs();
    void CleanTabPos();
    void SaveTab(const std::string& name, int position);
    void RemoveTab(const std::string& name);
    void RenameTab(const std::string& oldName, const std::string& newName);
    void SaveIDInstrInTab(const std::string& sheet, int32_t id);
    void RemoveIDInstrInTab(int32_t id);
    std::string TabOfInstr(int32_t id);

    bool Export(const std::filesystem::path& fileName);

    // A setting off the list of harmless ones (places, sizes, columns,
    // colours, sounds, language and the like) that an import changes.  No
    // value: the setting is not there.
    struct TGuardedSetting {
        std::string Section, Key;
        std::optional<std::string> Old, New;
        bool Secret = false; // a password: its values are never shown
    };
    // What importing a settings file would do: the file's bytes, which
    // replace the settings file as they are, and the settings off the
    // harmless list that differ from the current ones, in the order of the
    // file.
    struct TImport {
        std::string Bytes;
        std::vector<TGuardedSetting> Changes;
    };
    // Reads a file this program exported (a regular file of at most 4 MiB,
    // read through no link) and lists its guarded changes; asks nobody and
    // changes nothing.  False when the file is not such a file.
    bool PrepareImport(const std::filesystem::path& fileName, TImport& import);
    // Puts the import's bytes in place of the settings file; false, the
    // settings as they were, when they cannot be written whole.
    bool Import(const TImport& import);

    // The changes as the confirmation lists them, one line each:
    // [section] key: "old" -> "new"; a setting that is not there reads as
    // such, a password's values as stars.
    static std::string ChangeList(const std::vector<TGuardedSetting>& changes);

    const std::string& CurrentUser() const { return CurUser; }

    const std::string SysSection = "System";

    std::string UserSection, DesktopSection, ViewSection, SelectedSection,
        FavouritesSection, TabsSection;

private:
    void setSections();
    int userType() const { return ConfigHost() ? ConfigHost()->CurUserType() : 0; }
    std::string userNick() const { return ConfigHost() ? ConfigHost()->CurUserNick() : std::string(); }
    bool hasInstrumentList() const { return ConfigHost() && ConfigHost()->HasInstrumentList(); }
    void defaultTiling(TConfigChild* window, const std::string& key);
    // The settings off the harmless list that the file's bytes would change; false when
    // they cannot be read.
    bool guardedChanges(const std::string& bytes, std::vector<TGuardedSetting>& changes);

    TSettingsSaveNotice SaveNotice;  // hears every write of Ini
    TIniFile Ini;
    TVarList SysVars, UserVars;
    std::string CurUser;
    std::string LastUser;    // the name of the last LoadUser with a name
    bool FirstTime = false;  // the current user was new on this computer
};
