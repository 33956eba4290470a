/*
 * Holds the one key-generation state of the process, wipes its passwords at program end and picks
 * the folder where keys are written.
 */
#include "security/key_state.h"

#include "core/model/folders.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "session/program_end.h"
#include "settings/vars.h"

#include <cstring>

namespace {
void wipe(std::string& text)
{
    // The bytes are overwritten first, since clear() only resets the length.
    explicit_bzero(text.data(), text.size());
    text.clear();
}

void wipeAtEnd()
{
    KeyGen().WipePasswords();
}
} // namespace

void TKeyGenState::WipePasswords()
{
    wipe(NewKeysPassword);
    wipe(PendingPassword);
    wipe(NewClientPassword);
}

TKeyGenState& KeyGen()
{
    static TKeyGenState state;
    // The static initializer registers the wipe once, on the first call.
    static const bool registered = (AtProgramEnd(&wipeAtEnd), true);
    (void)registered;
    return state;
}

std::string KeyStoreFolder()
{
    if (TextSettings().KeysStore == 1)
        return Folders().SslFolder;
    std::string folder = Options().KeysFolder;
    if (folder.empty())
        throw IOFileException("KeyStoreFolder: no key folder chosen");
    if (folder.back() != '/')
        folder += '/';
    return folder;
}
