/*
 * Opens the token library at run time and fills one function pointer per export, so the program
 * can start on a machine without it. The constructor loads the library and then looks up the
 * exports in turn, throwing at the first that is absent. SetIKey publishes a finished binding
 * through one file-wide pointer, which IKey hands out.
 */
#include "security/ikey_dll.h"

#include "platform/exception.h"

#include <dlfcn.h>

#include <filesystem>
#include <system_error>

namespace {

// The codes the binding reports: no library file, no such export.
constexpr int kModuleNotFound = 126;
constexpr int kProcNotFound = 127;

IKeyDLL* binding = nullptr;

void* load(const std::string& libraryName)
{
    // "Idll" becomes "libIdll.so"; a name that holds a "/" is taken as a path and gets no second
    // try.
    const std::string name =
        libraryName.find('/') != std::string::npos ? libraryName : "lib" + libraryName + ".so";
    void* handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // dlopen does not look in the program's own folder for a bare name, so that folder is found
    // through /proc/self/exe and tried next.
    if (!handle && name.find('/') == std::string::npos) {
        std::error_code ec;
        const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
        if (!ec)
            handle = dlopen((exe.parent_path() / name).c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    return handle;
}

template <class F>
void bindSlot(void* handle, F& slot, const char* name, const char* shown)
{
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot)
        IKeyDLL::RaiseError(std::string("GetProcAddress _") + shown + " #", kProcNotFound);
}

} // namespace

void IKeyDLL::RaiseError(const std::string& text, int code)
{
    throw Exception("IKeyDLL: " + std::to_string(code) + ": " + text);
}

IKeyDLL::IKeyDLL(const std::string& libraryName)
{
    void* handle = load(libraryName);
    if (!handle)
        RaiseError("LoadLibrary #", kModuleNotFound);
    bindSlot(handle, MVer, "MVer", "MVer");
    bindSlot(handle, MCreateFile, "MCreateFile", "MCreateFile");
    bindSlot(handle, MWriteFile, "MWriteFile", "MWriteFile");
    bindSlot(handle, MReadFile, "MReadFile", "MReadFile");
    bindSlot(handle, MDeleteFile, "MDeleteFile", "MDeleteFile");
    bindSlot(handle, MLogin, "MLogin", "MLogin");
    bindSlot(handle, MLoginMaster, "MLoginMaster", "MLoginMaster");
    bindSlot(handle, MChangeDir, "MChangeDir", "MChangeDir");
    bindSlot(handle, MLogout, "MLogout", "MLogout");
    bindSlot(handle, MSetNewPass, "MSetNewPass", "MSetNewPass");
    bindSlot(handle, MSetNewPassMaster, "MSetNewPassMaster", "MSetNewPassMaster");
    bindSlot(handle, MGetLastError, "MGetLastError", "MGetLastError");
    // The operators know this one's message with the doubled "M".
    bindSlot(handle, MFileLength, "MFileLength", "MMFileLength");
    bindSlot(handle, MFindFile, "MFindFile", "MFindFile");
    bindSlot(handle, MUnblockPass, "MUnblockPass", "MUnblockPass");
    bindSlot(handle, MOpen, "MOpen", "MOpen");
    bindSlot(handle, MVerify, "MVerify", "MVerify");
    // The same export as MFindFile, looked up a second time, so both slots hold the same address.
    bindSlot(handle, MFindFile2, "MFindFile", "MFindFile");
}

IKeyDLL* IKey()
{
    return binding;
}

IKeyDLL* SetIKey(IKeyDLL* b)
{
    // Only the pointer is exchanged; neither binding is deleted here.
    IKeyDLL* before = binding;
    binding = b;
    return before;
}
