#include "security/token_password.h"

#include "security/openssl_binding.h"
#include "session/program_end.h"
#include "settings/vars.h"

#include <cstring>

namespace {
std::string storedPassword;
bool storedAdministrator = false;

// The bytes are zeroed where they lie before the text is emptied, so that no
// copy of the PIN stays behind in the string's storage.
void tokenPasswordWipe(std::string& text)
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
    tokenPasswordWipe(storedPassword);
    storedPassword = password;
    storedAdministrator = administrator;
}

void USBWipePasswords()
{
    tokenPasswordWipe(storedPassword);
    storedAdministrator = false;
}

const std::string& USBStoredPassword()
{
    return storedPassword;
}

bool USBStoredIsAdministrator()
{
    return storedAdministrator;
}

std::string USBMapPassword(const std::string& password)
{
    if (password == Options().IKeyFactoryPassword || password == Options().IKeyFactoryAdminPassword)
        return password;
    unsigned char digest[20];
    LibEay32().SHA1(reinterpret_cast<const unsigned char*>(password.data()), password.size(), digest);
    // Exactly the digest's 20 bytes: nothing beyond it is read.
    std::string mapped(reinterpret_cast<const char*>(digest), sizeof digest);
    explicit_bzero(digest, sizeof digest);
    for (char& c : mapped)
        if (c == '\0')
            c = ' ';
    return mapped;
}

std::string USBTokenPassword(const std::string& password, bool administrator)
{
    if (administrator)
        return password;
    std::string mapped = USBMapPassword(password);
    std::string token = mapped.substr(0, 4);
    tokenPasswordWipe(mapped);
    return token;
}
