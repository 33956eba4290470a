#include "security/token_password.h"

#include "session/program_end.h"

#include <cstring>

namespace {
std::string userPassword, adminPassword;

// The bytes are zeroed where they lie before the text is emptied, so that no
// copy of the PIN stays behind in the string's storage.
void wipe(std::string& text)
{
    explicit_bzero(text.data(), text.size());
    text.clear();
}
} // namespace

void USBSetPassword(const std::string& password, bool administrator)
{
    // A kept password is wiped also where the program ends without
    // returning from its event loop.
    AtProgramEnd(&USBWipePasswords);
    std::string& kept = administrator ? adminPassword : userPassword;
    wipe(kept);
    kept = password;
}

void USBWipePasswords()
{
    wipe(userPassword);
    wipe(adminPassword);
}

const std::string& USBUserPassword()
{
    return userPassword;
}
