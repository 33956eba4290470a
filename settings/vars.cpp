/*
 * Binds keys of the settings file to program variables and moves values between the two.
 * ConfigSetup makes an object for each setting and hands it to the store's system or user list;
 * the lists later run Load or Save on their objects with a section name from the caller. The
 * objects keep bare pointers into s, Options() and TextSettings(), so these must outlive every
 * load and save.
 */
#include "settings/vars.h"

#include "core/texts/texts.h"
#include "platform/ini_file.h"
#include "settings/config.h"

// A deployment names its server at build time (-DVELT_DEFAULT_HOST=\"...\").
#ifndef VELT_DEFAULT_HOST
#define VELT_DEFAULT_HOST "127.0.0.1"
#endif
const char* const DefaultHost = VELT_DEFAULT_HOST;

TOptions& Options()
{
    // Built on the first call and shared by all callers, so the member addresses ConfigSetup takes
    // stay valid while the program runs.
    static TOptions options;
    return options;
}


void TStringVar::Save(const std::string& section) { Ini->WriteString(section, Key, *Value); }
void TStringVar::Load(const std::string& section) { *Value = Ini->ReadString(section, Key, Default); }
void TBoolVar::Save(const std::string& section)
{
    // The constructor used sets either Value or Flag and leaves the other null. A flag byte of 2
    // is saved as true, and loading true sets it to 1.
    Ini->WriteBool(section, Key, Value ? *Value : *Flag != 0);
}

void TBoolVar::Load(const std::string& section)
{
    bool v = Ini->ReadBool(section, Key, Default);
    if (Value)
        *Value = v;
    else
        *Flag = v ? 1 : 0;
}
void TIntVar::Save(const std::string& section) { Ini->WriteInteger(section, Key, *Value); }
void TIntVar::Load(const std::string& section) { *Value = Ini->ReadInteger(section, Key, Default); }

void TVarList::SaveAll(const std::string& section)
{
    // front() below needs at least one variable.
    if (Vars.empty())
        return;
    // One write of the file for the whole list.
    TIniBatch batch(*Vars.front()->Ini);
    // The batch is open on the first variable's file, so the single write holds only while the
    // whole list shares that file, as ConfigSetup arranges.
    for (auto& v : Vars)
        v->Save(section);
}

void TVarList::LoadAll(const std::string& section)
{
    for (auto& v : Vars)
        v->Load(section);
}

// Only registers: no bound value changes until a list is loaded. A second call on the same config
// would add every variable again.
void ConfigSetup(TConfig& config, TMainSettings& s, const std::string& programFolder)
{
    TIniFile* ini = config.IniFile();
    // The new object passes straight into a unique_ptr, and the store's list owns it from then on.
    auto sys = [&](TVar* v) { config.AddSysVar(std::unique_ptr<TVar>(v)); };
    auto user = [&](TVar* v) { config.AddUserVar(std::unique_ptr<TVar>(v)); };

    sys(new TStringVar(ini, "Host", &s.Host, DefaultHost));
    sys(new TStringVar(ini, "Port", &s.Port, "1531"));
    sys(new TStringVar(ini, "User", &s.User, ""));
    sys(new TStringVar(ini, "InfoPath", &s.InfoPath, ""));
    sys(new TBoolVar(ini, "AutoReconnect", &s.AutoReconnect, true));
    sys(new TBoolVar(ini, "WaitFirstUpd", &s.WaitFirstUpd, true));
    sys(new TBoolVar(ini, "USBPasswdTheSame", &Options().USBPasswdTheSame, true));
    sys(new TBoolVar(ini, "SSLSession", &Options().SSLSession, true));
    sys(new TIntVar(ini, "KeysStore", &TextSettings().KeysStore, 1));
    sys(new TStringVar(ini, "KeysFolder", &Options().KeysFolder, ""));
    sys(new TStringVar(ini, "DefaultKeyPassword", &Options().DefaultKeyPassword, "0"));
    sys(new TStringVar(ini, "IKeyFactoryPassword", &Options().IKeyFactoryPassword, "1234"));
    sys(new TStringVar(ini, "IKeyFactoryAdminPassword", &Options().IKeyFactoryAdminPassword, "factory"));
    sys(new TIntVar(ini, "SSLHandshakeTimeout", &Options().SSLHandshakeTimeout, 30));
    sys(new TIntVar(ini, "MaxDocumentMB", &Options().MaxDocumentMB, 64));
    sys(new TIntVar(ini, "nhost", &s.nhost, 0));
    sys(new TStringVar(ini, "TradingDeptPhones", &Options().TradingDeptPhones, ""));

    user(new TBoolVar(ini, "SaveOptions", &s.SaveOptions, true));
    user(new TBoolVar(ini, "LanguageRus", &TextSettings().LanguageRus, true));
    user(new TBoolVar(ini, "ShowMsgs", &Options().ShowMsgs, true));
    // With the key missing, a load gives the default passed here and not the member's start value:
    // UpdateTime starts at 3 and becomes 5.
    user(new TIntVar(ini, "UpdateTime", &s.UpdateTime, 5));
    user(new TBoolVar(ini, "ShowBest", &Options().ShowBest, true));
    user(new TBoolVar(ini, "ConfOrd", &Options().ConfOrd, true));
    bool* snd[] = {&s.Snd1, &s.Snd2, &s.Snd3, &s.Snd4, &s.Snd5, &s.Snd6, &s.Snd7, &s.Snd8};
    // Keys count from 1 and the array from 0: i = 0 ties "Snd1" to s.Snd1.
    for (int i = 0; i < 8; ++i)
        user(new TBoolVar(ini, "Snd" + std::to_string(i + 1), snd[i], true));
    std::string* files[] = {&s.SndFile1, &s.SndFile2, &s.SndFile3, &s.SndFile4,
                            &s.SndFile5, &s.SndFile6, &s.SndFile7, &s.SndFile8};
    const char* sounds[] = {"buy.mp3",     "sell.mp3",    "frankfurt_start.mp3",
                            "reject.mp3",  "message.mp3", "tamasha.wav",
                            "train.wav",   "mm.wav"};
    const std::string soundFolder = programFolder + "Sounds/";
    // files and sounds must stay in step: i = 2 ties "SndFile3" to s.SndFile3 with
    // "frankfurt_start.mp3" in the sound folder as its default.
    for (int i = 0; i < 8; ++i)
        user(new TStringVar(ini, "SndFile" + std::to_string(i + 1), files[i],
                            soundFolder + sounds[i]));
    user(new TBoolVar(ini, "TranMsg", &Options().TranMsg, false));
    user(new TBoolVar(ini, "Depozit", &Options().Depozit, false));
    user(new TBoolVar(ini, "ColorsGrig", &Options().ColorsGrig, false));
    user(new TBoolVar(ini, "MO", &Options().MO, false));
    user(new TBoolVar(ini, "ORD", &Options().ORD, false));
}
