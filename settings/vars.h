#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TIniFile;
class TConfig;

// A setting bound to a program value: Save writes the value under the key
// into a section, Load sets it from the file (the default standing in for a
// missing key).  The variable keeps its key and default; the bound value
// lives elsewhere and is not touched until the first Load.
class TVar {
public:
    TVar(TIniFile* ini, std::string key) : Ini(ini), Key(std::move(key)) {}
    virtual ~TVar() = default;
    virtual void Save(const std::string& section) = 0;
    virtual void Load(const std::string& section) = 0;

    TIniFile* Ini;
    std::string Key;
};

class TStringVar : public TVar {
public:
    TStringVar(TIniFile* ini, std::string key, std::string* value, std::string def)
        : TVar(ini, std::move(key)), Value(value), Default(std::move(def)) {}
    void Save(const std::string& section) override;
    void Load(const std::string& section) override;

    std::string* Value;
    std::string Default;
};

// Bound to a bool, or to a flag byte holding 1 or 0.
class TBoolVar : public TVar {
public:
    TBoolVar(TIniFile* ini, std::string key, bool* value, bool def)
        : TVar(ini, std::move(key)), Value(value), Default(def) {}
    TBoolVar(TIniFile* ini, std::string key, uint8_t* flag, bool def)
        : TVar(ini, std::move(key)), Flag(flag), Default(def) {}
    void Save(const std::string& section) override;
    void Load(const std::string& section) override;

    bool* Value = nullptr;
    uint8_t* Flag = nullptr;
    bool Default;
};

class TIntVar : public TVar {
public:
    TIntVar(TIniFile* ini, std::string key, int* value, int def)
        : TVar(ini, std::move(key)), Value(value), Default(def) {}
    void Save(const std::string& section) override;
    void Load(const std::string& section) override;

    int* Value;
    int Default;
};

// Owns its variables; saves and loads them in list order.
class TVarList {
public:
    void Add(std::unique_ptr<TVar> var) { Vars.push_back(std::move(var)); }
    void SaveAll(const std::string& section);
    void LoadAll(const std::string& section);

    std::vector<std::unique_ptr<TVar>> Vars;
};

// Program-wide settings (their start values hold until their list is loaded).
struct TOptions {
    bool USBPasswdTheSame = true;
    bool SSLSession = true;
    // The folder that stands for the key diskette (key store 0): the user's
    // key and certificate, and the CA certificate in its "ca/" sub-folder.
    std::string KeysFolder;
    // The key password used when the user leaves it empty.
    std::string DefaultKeyPassword = "0";
    // The USB token maker's factory passwords: the user's (4 bytes) and the
    // administrator's; they reach the token unchanged.
    std::string IKeyFactoryPassword = "1234";
    std::string IKeyFactoryAdminPassword = "factory";
    // Seconds the SSL handshake may take before the connection is dropped.
    int SSLHandshakeTimeout = 30;
    // The most megabytes a file fetched from the server may have.
    int MaxDocumentMB = 64;
    // The telephone numbers of the exchange's trading department, which a
    // canned message asks the participants to call.
    std::string TradingDeptPhones;
    bool ShowMsgs = true;
    bool ShowBest = true;
    bool ConfOrd = false;
    bool TranMsg = false;
    bool Depozit = false;
    bool ColorsGrig = false;
    bool MO = false;
    bool ORD = false;
};
TOptions& Options();

// The main window's settings-bound fields, with their start values.  The
// main window holds one of these and hands it to ConfigSetup.
struct TMainSettings {
    std::string Host;
    std::string Port;
    std::string User;
    std::string InfoPath;
    bool AutoReconnect = true;
    bool WaitFirstUpd = true;
    int nhost = 0;

    bool SaveOptions = true;
    int UpdateTime = 3;
    bool Snd1 = false, Snd2 = false, Snd3 = false, Snd4 = false;
    bool Snd5 = false, Snd6 = false, Snd7 = false, Snd8 = false;
    std::string SndFile1, SndFile2, SndFile3, SndFile4;
    std::string SndFile5, SndFile6, SndFile7, SndFile8;
};

// The server address a fresh installation connects to.
extern const char* const DefaultHost;

// Registers every settings variable with the store: the system list, then
// the user list, each in its fixed order.  The sound files default to the
// "Sounds" folder under programFolder (which ends with a separator).
void ConfigSetup(TConfig& config, TMainSettings& s, const std::string& programFolder);
