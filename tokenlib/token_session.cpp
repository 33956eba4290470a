/*
 * Runs one login session on a PKCS #11 token and keeps numbered files as data objects on it. Open
 * loads the module, initialises it, picks a token, locks it against other programs and opens a
 * session; Login builds on that, and the file calls refuse to work without a login. The methods
 * share the function list, the session handle, the kind of login and the lock file. Close undoes
 * everything but the loading of the module. No method here takes the mutex, so callers must hold
 * Token().Mutex, as the exported calls do.
 */
#include "tokenlib/token_session.h"

#include "platform/data_folder.h"
#include "platform/ini_file.h"
#include "platform/private_file.h"
#include "tokenlib/Idll.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace idll {

TokenSession& Token()
{
    // Built on first use and shared by the whole process, so one login serves all callers.
    static TokenSession token;
    return token;
}

std::string ModulePath()
{
    const std::filesystem::path folder = UserDataFolder();
    if (!folder.empty()) {
        // No data folder, no key, an empty value and an exception all end at the default module.
        try {
            TIniFile ini(folder / "VELT.ini");
            std::string path = ini.ReadString("System", "TokenModule", "");
            if (!path.empty())
                return path;
        } catch (...) {
            // An unreadable settings file names no module.
        }
    }
    return IDLL_DEFAULT_MODULE;
}

int32_t TokenSession::result(CK_RV rv)
{
    if (rv == CKR_OK)
        return IDLL_OK;
    // Kept on failure only: a later success does not clear it, so the code of the last refusal can
    // still be asked for afterwards.
    lastError = rv;
    switch (rv) {
    case CKR_PIN_INCORRECT:
    case CKR_PIN_LEN_RANGE:
    case CKR_PIN_INVALID:
        return IDLL_WRONG_PASSWORD;
    case CKR_PIN_LOCKED:
        return IDLL_PASSWORD_LOCKED;
    case CKR_TOKEN_NOT_PRESENT:
    case CKR_DEVICE_REMOVED:
    case CKR_SLOT_ID_INVALID:
        return IDLL_NO_TOKEN;
    case CKR_USER_ANOTHER_ALREADY_LOGGED_IN:
    case CKR_USER_TOO_MANY_TYPES:
    // A token refuses an administrator login while a read-only session exists. Open makes
    // read-write sessions only, so such a session belongs to other code in the process.
    case CKR_SESSION_READ_ONLY_EXISTS:
        return IDLL_IN_USE;
    case CKR_USER_NOT_LOGGED_IN:
        return IDLL_NOT_LOGGED_IN;
    default:
        return IDLL_FAILED;
    }
}

int32_t TokenSession::loadModule()
{
    // Only a module file the settings name is loaded, never one searched
    // for by a bare name in the library path; a changed setting takes
    // effect at the next login.
    const std::string path = ModulePath();
    if (p11 && path == modulePath)
        return IDLL_OK;
    // Open comes here only without a session, when Close has already finalised what this class
    // initialised. The function list lies inside the module, so its pointer must go with it.
    if (module) {
        dlclose(module);
        module = nullptr;
        p11 = nullptr;
    }
    // The default passes this test too, so it has to be an absolute path as well.
    if (path.empty() || path.front() != '/')
        return IDLL_NO_MODULE;
    // RTLD_NOW makes a module with unresolved symbols fail here and not in the middle of a later
    // call; RTLD_LOCAL keeps its symbols out of other libraries' lookups.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return IDLL_NO_MODULE;
    auto getList = reinterpret_cast<CK_C_GetFunctionList>(dlsym(handle, "C_GetFunctionList"));
    CK_FUNCTION_LIST_PTR list = nullptr;
    if (!getList || getList(&list) != CKR_OK || !list) {
        dlclose(handle);
        return IDLL_NO_MODULE;
    }
    // The members are set only after every check has passed. After a failed load p11 is null, so
    // the next call tries again even with the same path.
    module = handle;
    p11 = list;
    modulePath = path;
    return IDLL_OK;
}

int32_t TokenSession::findToken(CK_SLOT_ID& slot, std::string& serial)
{
    CK_ULONG count = 0;
    // The first call asks for the number of slots that hold a token, the second fills the list.
    CK_RV rv = p11->C_GetSlotList(CK_TRUE, nullptr, &count);
    if (rv != CKR_OK)
        return result(rv);
    std::vector<CK_SLOT_ID> slots(count);
    rv = p11->C_GetSlotList(CK_TRUE, slots.data(), &count);
    if (rv != CKR_OK)
        return result(rv);
    // The second call may report fewer slots than the first if a token was pulled out in between.
    slots.resize(count);
    for (CK_SLOT_ID s : slots) {
        CK_TOKEN_INFO info{};
        // A slot that cannot be queried is passed over, so one bad reader does not hide a usable
        // token in another.
        if (p11->C_GetTokenInfo(s, &info) != CKR_OK || !(info.flags & CKF_TOKEN_INITIALIZED))
            continue;
        slot = s;
        // The field has a fixed width, is padded with blanks and has no closing zero, so its
        // length must be given.
        serial.assign(reinterpret_cast<const char*>(info.serialNumber), sizeof info.serialNumber);
        return IDLL_OK;
    }
    return IDLL_NO_TOKEN;
}

int32_t TokenSession::lockToken(const std::string& serial)
{
    // One lock file per user and token: the serial number, letters and
    // digits only, names it in the user's runtime folder.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string folder = runtime && runtime[0] == '/' ? runtime : "/tmp";
    std::string name;
    // Dropping other characters removes the padding and keeps a slash out of the path. Serial
    // "AB-12 34" of user 1000 without a runtime folder gives /tmp/Idll-1000-AB1234.lock.
    for (char c : serial)
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    const std::string path = folder + "/Idll-" + std::to_string(getuid()) + "-" + name + ".lock";
    const int fd = OpenPrivateFile(path, O_RDWR | O_CREAT);
    if (fd < 0)
        return IDLL_FAILED;
    // The lock belongs to the open descriptor, so the system drops it when the process ends, even
    // by a crash; the file that stays behind blocks nobody. LOCK_NB answers at once instead of
    // waiting for the other program.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return IDLL_IN_USE;
    }
    lockFd = fd;
    return IDLL_OK;
}

int32_t TokenSession::Open()
{
    if (HasSession())
        return IDLL_OK;
    if (int32_t r = loadModule())
        return r;
    if (!initialised) {
        CK_C_INITIALIZE_ARGS args{};
        // Calls arrive on whatever thread the caller uses, so the module is told to do its own
        // locking with the system's primitives.
        args.flags = CKF_OS_LOCKING_OK;
        CK_RV rv = p11->C_Initialize(&args);
        if (rv != CKR_OK && rv != CKR_CRYPTOKI_ALREADY_INITIALIZED)
            return result(rv);
        // A module another part of the process initialised stays so.
        initialised = rv == CKR_OK;
    }
    CK_SLOT_ID slot = 0;
    std::string serial;
    int32_t r = findToken(slot, serial);
    // The lock comes before the session, so a token in use by another program is refused without
    // opening a session on it.
    if (r == IDLL_OK)
        r = lockToken(serial);
    if (r == IDLL_OK) {
        r = result(p11->C_OpenSession(slot, CKF_SERIAL_SESSION | CKF_RW_SESSION, nullptr, nullptr, &session));
        if (r != IDLL_OK)
            session = CK_INVALID_HANDLE;
    }
    // Gives back the lock and finalises the module, so the next attempt starts from the beginning
    // and can see a token inserted since.
    if (r != IDLL_OK)
        Close();
    return r;
}

int32_t TokenSession::Login(CK_USER_TYPE who, const char* pin, int32_t length)
{
    if (!pin || length < 0)
        return IDLL_BAD_ARGUMENT;
    if (int32_t r = Open())
        return r;
    // A repeated login of the same kind is answered here without asking the token.
    if (loggedAs == long(who))
        return IDLL_OK;
    // A token holds one kind of login at a time, so the other kind is logged out first. If the new
    // login then fails, the earlier one is not restored: the session stays open with nobody logged
    // in.
    if (loggedAs >= 0) {
        p11->C_Logout(session);
        loggedAs = -1;
    }
    CK_RV rv = p11->C_Login(session, who, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(pin)),
                            CK_ULONG(length));
    // The login state is common to all sessions the process has on the token, so another session
    // may have logged in already.
    if (rv == CKR_USER_ALREADY_LOGGED_IN)
        rv = CKR_OK;
    if (rv == CKR_OK)
        loggedAs = long(who);
    return result(rv);
}

void TokenSession::Close()
{
    // Each step is guarded by its own state, so Close can be called after a partly failed Open or
    // twice in a row.
    if (p11 && HasSession()) {
        if (loggedAs >= 0)
            p11->C_Logout(session);
        p11->C_CloseSession(session);
    }
    session = CK_INVALID_HANDLE;
    loggedAs = -1;
    if (lockFd >= 0) {
        ::close(lockFd);
        lockFd = -1;
    }
    // Finalising lets the next login find a token inserted meanwhile.
    if (p11 && initialised)
        p11->C_Finalize(nullptr);
    // The module itself stays loaded, and loadModule reuses it while the setting is unchanged.
    initialised = false;
}

CK_OBJECT_HANDLE TokenSession::find(uint16_t id)
{
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    const std::string label = std::to_string(id);
    // Matches class, application and label together. The lengths leave out the closing zero, which
    // is not part of the stored text; id 7 looks for the label "7".
    CK_ATTRIBUTE pattern[] = {
        {CKA_CLASS, &dataClass, sizeof dataClass},
        {CKA_APPLICATION, const_cast<char*>(IDLL_APPLICATION), sizeof IDLL_APPLICATION - 1},
        {CKA_LABEL, const_cast<char*>(label.data()), label.size()},
    };
    CK_OBJECT_HANDLE found = CK_INVALID_HANDLE;
    CK_ULONG count = 0;
    if (p11->C_FindObjectsInit(session, pattern, 3) != CKR_OK)
        return CK_INVALID_HANDLE;
    if (p11->C_FindObjects(session, &found, 1, &count) != CKR_OK || count == 0)
        found = CK_INVALID_HANDLE;
    // A session allows one search at a time, so it must be ended before the next can begin.
    p11->C_FindObjectsFinal(session);
    return found;
}

std::vector<uint16_t> TokenSession::Ids()
{
    std::vector<uint16_t> ids;
    if (loggedAs < 0)
        return ids;
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    CK_ATTRIBUTE pattern[] = {
        {CKA_CLASS, &dataClass, sizeof dataClass},
        {CKA_APPLICATION, const_cast<char*>(IDLL_APPLICATION), sizeof IDLL_APPLICATION - 1},
    };
    if (p11->C_FindObjectsInit(session, pattern, 2) != CKR_OK)
        return ids;
    CK_OBJECT_HANDLE objects[64];
    CK_ULONG count = 0;
    std::vector<CK_OBJECT_HANDLE> all;
    // Handles come in batches of up to 64 until a batch is empty; the labels are read after the
    // search has ended.
    while (p11->C_FindObjects(session, objects, 64, &count) == CKR_OK && count > 0)
        all.insert(all.end(), objects, objects + count);
    p11->C_FindObjectsFinal(session);
    for (CK_OBJECT_HANDLE object : all) {
        // Zero-filled and one byte longer than the token may write, so the text is always
        // terminated. A label over 15 characters makes the query fail, and the object is skipped.
        char label[16] = {};
        CK_ATTRIBUTE attribute = {CKA_LABEL, label, sizeof label - 1};
        if (p11->C_GetAttributeValue(session, object, &attribute, 1) != CKR_OK)
            continue;
        char* end = nullptr;
        const unsigned long id = std::strtoul(label, &end, 10);
        // Data objects of this application with another label are not files.
        if (end != label && *end == '\0' && id >= 1 && id <= 0xFFFF)
            ids.push_back(uint16_t(id));
    }
    std::sort(ids.begin(), ids.end());
    // Two objects with the same label count as one file; unique needs the sorted order to find
    // them side by side.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

int32_t TokenSession::Create(uint16_t id, const std::vector<uint8_t>& value)
{
    if (loggedAs < 0)
        return IDLL_NOT_LOGGED_IN;
    // PKCS #11 itself accepts several objects with one label, so this check is what keeps ids
    // unique.
    if (find(id) != CK_INVALID_HANDLE)
        return IDLL_FILE_EXISTS;
    // The token lets only its user own private objects: what the
    // administrator stores (a new client's files) can be read without a PIN.
    CK_OBJECT_HANDLE object = CK_INVALID_HANDLE;
    return createObject(std::to_string(id), loggedAs == long(CKU_USER) ? CK_TRUE : CK_FALSE, value, object);
}

int32_t TokenSession::createObject(const std::string& label, CK_BBOOL isPrivate, const std::vector<uint8_t>& value,
                                   CK_OBJECT_HANDLE& object)
{
    CK_OBJECT_CLASS dataClass = CKO_DATA;
    CK_BBOOL yes = CK_TRUE;
    // CKA_TOKEN makes the object outlive the session, and CKA_MODIFIABLE lets Write change it
    // later. The entries point at locals and arguments, which must live until the call returns;
    // the count passed below must match the array.
    CK_ATTRIBUTE attributes[] = {
        {CKA_CLASS, &dataClass, sizeof dataClass},
        {CKA_TOKEN, &yes, sizeof yes},
        {CKA_PRIVATE, &isPrivate, sizeof isPrivate},
        {CKA_MODIFIABLE, &yes, sizeof yes},
        {CKA_APPLICATION, const_cast<char*>(IDLL_APPLICATION), sizeof IDLL_APPLICATION - 1},
        {CKA_LABEL, const_cast<char*>(label.data()), label.size()},
        {CKA_VALUE, const_cast<uint8_t*>(value.data()), value.size()},
    };
    return result(p11->C_CreateObject(session, attributes, 7, &object));
}

int32_t TokenSession::Read(uint16_t id, std::vector<uint8_t>& value)
{
    if (loggedAs < 0)
        return IDLL_NOT_LOGGED_IN;
    const CK_OBJECT_HANDLE object = find(id);
    if (object == CK_INVALID_HANDLE)
        return IDLL_NO_FILE;
    // With a null pointer the token only reports the length; the second call fetches the bytes
    // into a buffer of that size.
    CK_ATTRIBUTE attribute = {CKA_VALUE, nullptr, 0};
    CK_RV rv = p11->C_GetAttributeValue(session, object, &attribute, 1);
    if (rv != CKR_OK)
        return result(rv);
    value.resize(attribute.ulValueLen);
    attribute.pValue = value.data();
    return result(p11->C_GetAttributeValue(session, object, &attribute, 1));
}

int32_t TokenSession::Write(uint16_t id, const std::vector<uint8_t>& value)
{
    if (loggedAs < 0)
        return IDLL_NOT_LOGGED_IN;
    const CK_OBJECT_HANDLE object = find(id);
    if (object == CK_INVALID_HANDLE)
        return IDLL_NO_FILE;
    CK_ATTRIBUTE attribute = {CKA_VALUE, const_cast<uint8_t*>(value.data()), value.size()};
    // A refusal here is not recorded as the last error, since the replacement below may still
    // succeed.
    if (p11->C_SetAttributeValue(session, object, &attribute, 1) == CKR_OK)
        return IDLL_OK;
    // Tokens that keep a data object's value fixed: the new value goes into
    // a new object under a label no file has, the old one goes, and the new
    // one takes the file's label.
    CK_BBOOL isPrivate = CK_FALSE;
    // The replacement takes over the old object's privacy, so a file the administrator stored
    // stays readable without a PIN.
    CK_ATTRIBUTE privacy = {CKA_PRIVATE, &isPrivate, sizeof isPrivate};
    CK_RV rv = p11->C_GetAttributeValue(session, object, &privacy, 1);
    if (rv != CKR_OK)
        return result(rv);
    CK_OBJECT_HANDLE replacement = CK_INVALID_HANDLE;
    // For id 7 this is "~7", which neither find nor Ids takes for a file.
    const std::string spare = "~" + std::to_string(id);
    // Created before the old object is destroyed, so a token that is full or refuses leaves the
    // file as it was.
    if (int32_t r = createObject(spare, isPrivate, value, replacement))
        return r;
    rv = p11->C_DestroyObject(session, object);
    if (rv != CKR_OK) {
        // Takes the copy away again and reports the first failure, not the outcome of this
        // clean-up.
        p11->C_DestroyObject(session, replacement);
        return result(rv);
    }
    const std::string label = std::to_string(id);
    CK_ATTRIBUTE name = {CKA_LABEL, const_cast<char*>(label.data()), label.size()};
    return result(p11->C_SetAttributeValue(session, replacement, &name, 1));
}

int32_t TokenSession::Remove(uint16_t id)
{
    if (loggedAs < 0)
        return IDLL_NOT_LOGGED_IN;
    const CK_OBJECT_HANDLE object = find(id);
    if (object == CK_INVALID_HANDLE)
        return IDLL_NO_FILE;
    return result(p11->C_DestroyObject(session, object));
}

int32_t TokenSession::SetPin(const char* oldPin, int32_t oldLength, const char* newPin, int32_t newLength)
{
    if (!oldPin || !newPin || oldLength < 0 || newLength < 0)
        return IDLL_BAD_ARGUMENT;
    // A session is enough: the token changes the PIN of whoever is logged in, or the user's if
    // nobody is.
    if (!HasSession())
        return IDLL_NOT_LOGGED_IN;
    return result(p11->C_SetPIN(session, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(oldPin)),
                                CK_ULONG(oldLength),
                                reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(newPin)),
                                CK_ULONG(newLength)));
}

int32_t TokenSession::InitPin(const char* pin, int32_t length)
{
    if (!pin || length < 0)
        return IDLL_BAD_ARGUMENT;
    // Only the administrator's session may set the user's PIN, so a user login gets this answer
    // too. The old user PIN is not needed, which is why this works for a blocked user.
    if (loggedAs != long(CKU_SO))
        return IDLL_NOT_LOGGED_IN;
    return result(p11->C_InitPIN(session, reinterpret_cast<CK_UTF8CHAR_PTR>(const_cast<char*>(pin)),
                                 CK_ULONG(length)));
}

} // namespace idll
