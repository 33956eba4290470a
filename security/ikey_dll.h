#pragma once
// The USB token library "Idll" (libIdll.so), bound by name: its 18 slots in
// the order of their lookup.  The library's handle is not kept: it stays
// loaded for the rest of the run.
#include "tokenlib/Idll.h"

#include <string>

class IKeyDLL {
public:
    // Loads the library (a bare name as libNAME.so, searched like the trading
    // API library, the program's own folder too) and binds every slot in
    // order; the first failure raises the Exception of RaiseError.
    explicit IKeyDLL(const std::string& libraryName);
    IKeyDLL(const IKeyDLL&) = delete;
    IKeyDLL& operator=(const IKeyDLL&) = delete;

    // Raises Exception "IKeyDLL: " + code + ": " + text.
    [[noreturn]] static void RaiseError(const std::string& text, int code);

    decltype(&::MVer) MVer = nullptr;
    decltype(&::MCreateFile) MCreateFile = nullptr;
    decltype(&::MWriteFile) MWriteFile = nullptr;
    decltype(&::MReadFile) MReadFile = nullptr;
    decltype(&::MDeleteFile) MDeleteFile = nullptr;
    decltype(&::MLogin) MLogin = nullptr;
    decltype(&::MLoginMaster) MLoginMaster = nullptr;
    decltype(&::MChangeDir) MChangeDir = nullptr;
    decltype(&::MLogout) MLogout = nullptr;
    decltype(&::MSetNewPass) MSetNewPass = nullptr;
    decltype(&::MSetNewPassMaster) MSetNewPassMaster = nullptr;
    decltype(&::MGetLastError) MGetLastError = nullptr;
    decltype(&::MFileLength) MFileLength = nullptr;
    decltype(&::MFindFile) MFindFile = nullptr;
    decltype(&::MUnblockPass) MUnblockPass = nullptr;
    decltype(&::MOpen) MOpen = nullptr;
    decltype(&::MVerify) MVerify = nullptr;
    decltype(&::MFindFile) MFindFile2 = nullptr;
};

// The program's one binding, made at start-up; none before (and in programs
// without the token), when every token operation refuses with USBException.
IKeyDLL* IKey();
// Installs the binding (none removes it); returns the one installed before.
IKeyDLL* SetIKey(IKeyDLL* binding);
