#include "settings/config.h"

#include "core/texts/texts.h"
#include "platform/atomic_file.h"
#include "platform/exception.h"
#include "platform/host_slot.h"
#include "platform/private_file.h"
#include "settings/placement.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ITrader = 7, Broker = 6;

const char* const userSuffixes[] = {"Desktop", "Desktop_View", "Selected", "FavouriteSelect",
                                    "Tabs"};

bool endsWithSuffix(const std::string& name)
{
    for (const char* s : userSuffixes) {
        std::string tail = std::string("_") + s;
        if (name.size() >= tail.size()
            && IniSameText(name.substr(name.size() - tail.size()), tail))
            return true;
    }
    return false;
}

std::string idText(int32_t id) { return std::to_string(id); }

int leadingNumber(const std::string& key) { return std::atoi(key.c_str()); }

bool readWhole(const std::filesystem::path& p, std::string& out)
{
    FILE* f = std::fopen(p.c_str(), "rb");
    if (!f)
        return false;
    out.clear();
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0)
        out.append(buf, n);
    bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

// A settings file to import: a regular file (a FIFO or a device would block
// or never end) of at most the cap, read through no link.
constexpr off_t ImportSizeCap = 4 * 1024 * 1024;

bool readImport(const std::filesystem::path& p, std::string& out)
{
    const int fd = OpenPrivateFile(p, O_RDONLY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && st.st_size <= ImportSizeCap;
    out.clear();
    char buf[65536];
    ssize_t n = 0;
    while (ok && (n = ::read(fd, buf, sizeof buf)) > 0) {
        out.append(buf, size_t(n));
        ok = off_t(out.size()) <= ImportSizeCap; // it may grow while read
    }
    ::close(fd);
    return ok && n == 0;
}

bool isNumber(const std::string& text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c); });
}

// The settings an imported file may change without asking: where windows
// stand and what they show (placements, open windows, column widths, order
// and visibility, sheets, chosen and favourite instruments), the order
// dialog's place, the log windows' search words, the language, colours,
// sounds and the options menu's display choices.  Every other setting,
// known or not (the connection, the keys and the token, the limits, the
// database profiles, how orders are confirmed and sent, the refresh
// interval, the log's running number), is asked about.
bool isHarmlessSetting(const std::string& section, const std::string& key)
{
    static const char* const system[] = {"OrdDlgTop", "OrdDlgLeft", "SysLogViewWord", "ProtocolViewWord"};
    static const char* const user[] = {"LanguageRus", "ColorsGrig", "ShowMsgs", "ShowBest", "TranMsg",
                                       "Depozit",     "SaveOptions"};
    // Sections of a user's desk: every key in them names a window, a sheet
    // or an instrument.
    static const char* const deskSuffixes[] = {"_Desktop", "_Desktop_View", "_Selected", "_FavouriteSelect", "_Tabs"};
    // A grid window's column layout: "Col", "Pos" or "Vsb" and a number.
    static const char* const columnKeys[] = {"Col", "Pos", "Vsb"};
    static const std::string database = "Database ";
    if (section.size() >= database.size() && IniSameText(section.substr(0, database.size()), database))
        return false;
    if (IniSameText(section, "System"))
        return std::any_of(std::begin(system), std::end(system), [&](const char* k) { return IniSameText(key, k); });
    for (const char* suffix : deskSuffixes) {
        const size_t n = std::strlen(suffix);
        if (section.size() > n && IniSameText(section.substr(section.size() - n), suffix))
            return true;
    }
    if (isNumber(key)) // an instrument of a sheet
        return true;
    for (const char* k : columnKeys)
        if (key.size() > 3 && IniSameText(key.substr(0, 3), k) && isNumber(key.substr(3)))
            return true;
    if (std::any_of(std::begin(user), std::end(user), [&](const char* k) { return IniSameText(key, k); }))
        return true;
    // The sounds: "Snd1".."Snd8" switch them, "SndFile1".."SndFile8" name them.
    for (const char* k : {"SndFile", "Snd"}) {
        const size_t n = std::strlen(k);
        if (key.size() > n && IniSameText(key.substr(0, n), k) && isNumber(key.substr(n)))
            return true;
    }
    return false;
}

// A value that is a password is never shown, not even in a question (the
// system log keeps every question).
bool isSecretSetting(const std::string& key)
{
    std::string lower = key;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return lower.find("password") != std::string::npos;
}

// A file this program exported: it reads as a settings store (sections,
// entries, comments and blank lines, no zero byte) and holds the system
// section.
bool isSettingsFile(const std::string& bytes)
{
    if (bytes.find('\0') != std::string::npos)
        return false;
    bool inSection = false, system = false;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find('\n', pos);
        std::string line = bytes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
        pos = end == std::string::npos ? bytes.size() : end + 1;
        const size_t b = line.find_first_not_of(" \t\r");
        if (b == std::string::npos || line[b] == ';')
            continue;
        const size_t e = line.find_last_not_of(" \t\r");
        if (line[b] == '[' && line[e] == ']') {
            inSection = true;
            system = system || IniSameText(line.substr(b + 1, e - b - 1), "System");
        } else if (!inSection || line.find('=') == std::string::npos) {
            return false;
        }
    }
    return system;
}

THostSlot<TConfigHost> configHost;

} // namespace

TConfigHost* SetConfigHost(TConfigHost* host) { return configHost.Install(host); }
TConfigHost* ConfigHost() { return configHost.Get(); }

std::string UserSectionName(const std::string& user)
{
    bool clash = IniSameText(user, "System") || (!user.empty() && user.front() == '~')
        || endsWithSuffix(user);
    return clash ? "~" + user + "~" : user;
}

std::string SheetSectionName(const std::string& user, const std::string& sheet)
{
    bool clash = !sheet.empty() && sheet.front() == '~';
    for (const char* s : userSuffixes)
        clash = clash || IniSameText(sheet, s);
    return UserSectionName(user) + "_" + (clash ? "~" + sheet : sheet);
}

TConfig::TConfig(const std::filesystem::path& dataFolder) : Ini(dataFolder / "VELT.ini")
{
    Ini.SetWriteObserver(&SaveNotice);
    {
        // A kill between writing a new copy and renaming it over the file
        // leaves the copy beside it; no other writer is busy while we hold
        // the lock, so whatever is left is such a leftover.
        TFileLock lock(Ini.FileName(), std::chrono::seconds(1));
        if (lock.Locked())
            SweepTemporaryFiles(Ini.FileName());
    }
    // The settings name the server and the user: the user's alone.
    const int fd = OpenPrivateFile(Ini.FileName(), O_RDONLY | O_CREAT);
    if (fd >= 0) {
        struct stat st {};
        if (::fstat(fd, &st) == 0 && (st.st_mode & 077) != 0)
            ::fchmod(fd, st.st_mode & 0700);
        ::close(fd);
    }
    setSections();
}

void TConfig::setSections()
{
    UserSection = UserSectionName(CurUser);
    DesktopSection = UserSection + "_Desktop";
    ViewSection = UserSection + "_Desktop_View";
    SelectedSection = UserSection + "_Selected";
    FavouritesSection = UserSection + "_FavouriteSelect";
    TabsSection = UserSection + "_Tabs";
}

void TConfig::LoadUser(const std::string& nameGiven)
{
    const int type = userType();
    const std::string nick = userNick();
    if (type == 0 || (nameGiven.empty() && nick.empty()))
        return;
    const bool restore = nameGiven.empty();
    const std::string name = restore ? nick : nameGiven;
    if (!restore && name == LastUser)
        return;
    LastUser = name;
    CurUser = name;
    setSections();

    if (!name.empty())
        UserVars.LoadAll(UserSection);
    if (!Ini.SectionExists(UserSection)) {
        TIniBatch batch(Ini);
        UserVars.SaveAll(UserSection);
        const char* sheets[] = {"Equities", "Forex", "Futures", "Repo", "TBills"};
        for (int i = 0; i < 5; ++i)
            SaveTab(sheets[i], i);
        std::vector<int> desktop = type == ITrader ? std::vector<int>{14, 23, 4, 8, 33}
            : type == Broker                        ? std::vector<int>{14, 15, 23, 29, 30, 4, 33}
                                                    : std::vector<int>{14, 15, 29, 30, 4, 33};
        for (int w : desktop)
            Ini.WriteString(ViewSection, std::to_string(w), "1");
        FirstTime = true;
    }
    TConfigHost* host = ConfigHost();
    if (restore) {
        RestoreDesktop();
        if (FirstTime) {
            FirstTime = false;
            if ((type == ITrader || type == Broker) && host)
                host->WindowWanted(23);
        }
    }
    if ((type == ITrader || type == Broker) && host)
        host->TransitUserSettingsLoaded();
}

void TConfig::SaveUserVars()
{
    if (userNick().empty() || CurUser == "0" || CurUser.empty())
        return;
    TIniBatch batch(Ini);
    UserVars.SaveAll(UserSection);
    SaveDesktop();
    SaveSelected();
    SaveFavourites();
}

void TConfig::SaveDesktop()
{
    TIniBatch batch(Ini);
    Ini.EraseSection(ViewSection);
    TConfigHost* host = ConfigHost();
    if (!host)
        return;
    std::vector<TConfigChild*> children = host->Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        SaveChild(*it);
}

void TConfig::SaveChild(TConfigChild* window)
{
    window->SaveLayout();
    SavePlacement(window, window->SettingsKey());
}

bool TConfig::LoadChild(TConfigChild* window) { return LoadPlacement(window, window->SettingsKey()); }

void TConfig::SavePlacement(TConfigChild* window, const std::string& key)
{
    if (key == "25" || window->Type() == 34)
        return;
    TIniBatch batch(Ini);
    Ini.WriteString(DesktopSection, key, PlacementToHex(window->Placement()));
    Ini.WriteString(ViewSection, key, "1");
}

bool TConfig::LoadPlacement(TConfigChild* window, const std::string& key)
{
    if (Ini.SectionExists(DesktopSection)) {
        std::string value = Ini.ReadString(DesktopSection, key, "0");
        TWindowPlacement wp{};
        // A value that is no placement is passed over like a missing one.
        if (value != "0" && PlacementFromHex(value, wp)
            && window->SetPlacement(wp))
            return true;
    }
    defaultTiling(window, key);
    return false;
}

void TConfig::defaultTiling(TConfigChild* window, const std::string& key)
{
    TConfigHost* host = ConfigHost();
    if (!host)
        return;
    const int type = userType();
    const bool itrader = type == ITrader, broker = type == Broker;
    const QSize area = host->DesktopSize();
    const int W = area.width(), H = area.height();
    const int N = broker ? 5 : 4;
    const int R = H / N;
    const TWindowPlacement now = window->Placement();
    auto place = [&](int left, int width, int top, int height) {
        window->SetGeometry(left, top, width, height);
    };
    if (key == "4")
        place(0, W / 2 - 5, 0, R - 5);
    else if (key == "15")
        place(0, itrader ? W - 10 : W / 2 - 5, (N - 2) * R, R - 5);
    else if (key == "14")
        place(0, W - 10, (N - 1) * R, H - (N - 1) * R - 5);
    else if (key.compare(0, 2, "13") == 0)
        place(now.left, 400, now.top, 300);
    else if (key == "9")
        place(0, W - 10, 0, H - 5);
    else if (key == "8" && (itrader || broker))
        place(0, W - 10, 2 * R, R - 5);
    else if (key == "23" && (itrader || broker))
        place(0, W - 10, (N - 3) * R, R - 5);
    else if (key == "29" && !itrader)
        place(W / 2, W / 2 - 10, R, R - 5);
    else if (key == "30" && !itrader)
        place(W / 2, W / 2 - 10, (N - 2) * R, R - 5);
    else if (key == "33")
        place(W / 2, W / 2 - 10, 0, R - 5);
}

void TConfig::RestoreDesktop()
{
    const std::vector<std::string> placed = Ini.ReadSection(DesktopSection);
    const std::vector<std::string> open = Ini.ReadSection(ViewSection);
    TConfigHost* host = ConfigHost();
    if (!host)
        return;
    for (const std::string& k : open) {
        if (k == "25")
            continue;
        if (!placed.empty()
            && std::none_of(placed.begin(), placed.end(),
                            [&](const std::string& p) { return IniSameText(p, k); }))
            continue;
        size_t colon = k.find(':');
        // The window of a record's group is listed under the group's own key
        // (the owner path holds the ':'); a type, ':' and a key is the other form.
        if (colon != std::string::npos) {
            if (!host->GroupWindowWanted(leadingNumber(k), k))
                host->GroupWindowWanted(leadingNumber(k), k.substr(colon + 1));
        } else
            host->WindowWanted(leadingNumber(k));
    }
}

std::vector<std::string> TConfig::OpenWindows() { return Ini.ReadSection(ViewSection); }

bool TConfig::IsWindowOpen(const std::string& key)
{
    for (const std::string& k : Ini.ReadSection(ViewSection))
        if (k == key)
            return true;
    return false;
}

void TConfig::SaveSelected()
{
    if (!hasInstrumentList())
        return;
    TIniBatch batch(Ini);
    Ini.EraseSection(SelectedSection);
    for (const TConfigInstr& i : ConfigHost()->Instruments())
        if (i.Active)
            Ini.WriteString(SelectedSection, idText(i.ID), "1");
}

void TConfig::ClearSelected() { Ini.EraseSection(SelectedSection); }

bool TConfig::InstrSelected(int32_t id) { return Ini.ReadBool(SelectedSection, idText(id), false); }

void TConfig::SaveFavourites()
{
    if (!hasInstrumentList())
        return;
    TIniBatch batch(Ini);
    Ini.EraseSection(FavouritesSection);
    for (const TConfigInstr& i : ConfigHost()->Instruments())
        if (i.Favourite)
            Ini.WriteString(FavouritesSection, idText(i.ID), "1");
}

void TConfig::SaveFavouriteInstr(int32_t id, bool on)
{
    if (!hasInstrumentList())
        return;
    if (on)
        Ini.WriteString(FavouritesSection, idText(id), "1");
    else
        Ini.DeleteKey(FavouritesSection, idText(id));
}

bool TConfig::IsFavouriteInstr(int32_t id)
{
    if (!Ini.ValueExists(FavouritesSection, idText(id)))
        return false;
    if (TabOfInstr(id) == "0") {
        SaveFavouriteInstr(id, false);
        return false;
    }
    return true;
}

std::vector<std::string> TConfig::LoadTabs()
{
    std::vector<std::string> names = Ini.ReadSection(TabsSection);
    std::vector<std::pair<int, std::string>> byPos;
    for (const std::string& n : names)
        byPos.emplace_back(Ini.ReadInteger(TabsSection, n, 0), n);
    // Positions that are not 0 to count - 1 each once still give an order:
    // by position, equal positions in file order.
    std::stable_sort(byPos.begin(), byPos.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    names.clear();
    for (auto& p : byPos)
        names.push_back(std::move(p.second));
    return names;
}

void TConfig::CleanTabPos() { Ini.EraseSection(TabsSection); }

void TConfig::SaveTab(const std::string& name, int position)
{
    Ini.WriteInteger(TabsSection, name, position);
}

void TConfig::RemoveTab(const std::string& name)
{
    TIniBatch batch(Ini);
    Ini.EraseSection(SheetSectionName(CurUser, name));
    Ini.DeleteKey(TabsSection, name);
}

void TConfig::RenameTab(const std::string& oldName, const std::string& newName)
{
    TIniBatch batch(Ini);
    const std::string oldSection = SheetSectionName(CurUser, oldName);
    const std::string newSection = SheetSectionName(CurUser, newName);
    // Names that differ only in case share one section: nothing to move.
    const bool sameSection = IniSameText(oldSection, newSection);
    if (!sameSection && Ini.SectionExists(oldSection))
        for (const std::string& k : Ini.ReadSection(oldSection))
            Ini.WriteString(newSection, k, "1");
    if (Ini.ValueExists(TabsSection, oldName)) {
        int pos = Ini.ReadInteger(TabsSection, oldName, 0);
        Ini.DeleteKey(TabsSection, oldName);
        Ini.WriteInteger(TabsSection, newName, pos);
    }
    if (!sameSection)
        Ini.EraseSection(oldSection);
}

void TConfig::SaveIDInstrInTab(const std::string& sheet, int32_t id)
{
    Ini.WriteString(SheetSectionName(CurUser, sheet), idText(id), "1");
}

void TConfig::RemoveIDInstrInTab(int32_t id)
{
    for (const std::string& t : LoadTabs()) {
        const std::string section = SheetSectionName(CurUser, t);
        if (Ini.ReadInteger(section, idText(id), 0) != 0) {
            Ini.DeleteKey(section, idText(id));
            return;
        }
    }
}

std::string TConfig::TabOfInstr(int32_t id)
{
    std::string found = "0";
    for (const std::string& t : LoadTabs())
        if (Ini.ValueExists(SheetSectionName(CurUser, t), idText(id)))
            found = t;
    return found;
}

bool TConfig::Export(const std::filesystem::path& fileName)
{
    if (!ConfigHost() || !ConfigHost()->IsLoggedOn())
        return false;
    SaveUserVars();
    SaveSysVars();
    std::string bytes;
    return readWhole(Ini.FileName(), bytes) && WriteFileAtomically(fileName, bytes, 0600);
}

bool TConfig::PrepareImport(const std::filesystem::path& fileName, TImport& import)
{
    import = TImport();
    return readImport(fileName, import.Bytes) && isSettingsFile(import.Bytes)
        && guardedChanges(import.Bytes, import.Changes);
}

bool TConfig::Import(const TImport& import)
{
    std::string copy;
    TFileLock lock(Ini.FileName());
    const bool written = lock.Locked() && WriteFileAtomically(Ini.FileName(), import.Bytes, 0600);
    if (written)
        TIniFile::FileReplaced();
    return written && readWhole(Ini.FileName(), copy) && copy == import.Bytes;
}

std::string TConfig::ChangeList(const std::vector<TGuardedSetting>& changes)
{
    auto shown = [](const std::optional<std::string>& value, bool secret) {
        if (!value)
            return Str(921);
        return "\"" + (secret ? std::string("********") : *value) + "\"";
    };
    std::string list;
    for (const TGuardedSetting& c : changes)
        list += "[" + c.Section + "] " + c.Key + ": " + shown(c.Old, c.Secret) + " -> " + shown(c.New, c.Secret) + "\n";
    return list;
}

bool TConfig::guardedChanges(const std::string& bytes, std::vector<TGuardedSetting>& changes)
{
    // The imported file is read by the same rules as the settings, from a
    // private copy beside them.
    const std::filesystem::path probe = Ini.FileName().string() + ".import";
    std::error_code ec;
    std::filesystem::remove(probe, ec);
    if (CreateFileDurably(probe, bytes, 0600) != 0)
        return false;
    TIniFile imported(probe);
    // Every entry off the harmless list of either file once, whatever its letter case: the
    // file replaces the settings whole, so an entry it lacks goes.
    std::vector<std::pair<std::string, std::string>> seen;
    auto consider = [&](const std::string& section, const std::string& key) {
        if (isHarmlessSetting(section, key))
            return;
        for (const auto& [s, k] : seen)
            if (IniSameText(s, section) && IniSameText(k, key))
                return;
        seen.emplace_back(section, key);
        TGuardedSetting c;
        c.Section = section;
        c.Key = key;
        if (imported.ValueExists(section, key))
            c.New = imported.ReadString(section, key, "");
        if (Ini.ValueExists(section, key))
            c.Old = Ini.ReadString(section, key, "");
        c.Secret = isSecretSetting(key);
        if (c.Old != c.New)
            changes.push_back(std::move(c));
    };
    for (TIniFile* file : {&imported, &Ini})
        for (const std::string& section : file->ReadSections())
            for (const std::string& key : file->ReadSection(section))
                consider(section, key);
    std::filesystem::remove(probe, ec);
    return true;
}
