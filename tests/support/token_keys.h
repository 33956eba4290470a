#pragma once
// The user's key file and the exchange's CA certificate put on the token
// as the workstation stores them with the key store "USB" (key file 1, CA
// certificate 257), by the workstation's own token code bound in the test's
// process; the token's user PIN becomes the login password.  The token is
// the one SOFTHSM2_CONF names (a SoftHsmToken of the test).  The token
// code's message boxes are kept, not shown: their texts are handed back.
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "security/file_image.h"
#include "security/ikey_dll.h"
#include "security/openssl_binding.h"
#include "security/token_logout.h"
#include "security/token_password.h"
#include "security/usb_token.h"
#include "platform/host_slot.h"
#include "support/kept_boxes.h"

#include <string>
#include <utility>
#include <vector>

// keyFolder holds <nick>.p8 and ca/<caName>, ending with '/'.
inline std::vector<std::string> StoreKeysOnToken(const char* tokenLibrary, const std::string& keyFolder, const std::string& nick,
                             const std::string& caName, const std::string& pin, const std::string& password)
{
    if (!LibEay32().Loaded())
        LibEay32().Load();
    static IKeyDLL binding(tokenLibrary);
    TIKeyInstall install(&binding);
    TKeptBoxes boxes;
    THostInstall<TUserDialogs> boxesInstall{SetUserDialogs, &boxes};
    const auto storeBefore = TextSettings().KeysStore;
    TextSettings().KeysStore = 1;
    Session().ca_cert_filename = caName;
    USBSetPassword(pin, false);
    USBSetNewUserPass(password, false);
    for (const auto& [id, name] : {std::pair<uint16_t, std::string>{1, nick + ".p8"}, {257, "ca/" + caName}}) {
        incomingfile file(keyFolder + name);
        file.saveToUSB(id);
    }
    USBWipePasswords();
    Session().ca_cert_filename.clear();
    TextSettings().KeysStore = storeBefore;
    return boxes.Texts;
}
