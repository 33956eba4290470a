// The file image's road to and from the USB token.
#include "core/log/user_dialogs.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "security/file_image.h"
#include "security/ikey_dll.h"
#include "security/usb_token.h"

namespace {
// Turns an unbound library into a USBException, so callers can use the reference without a null
// check.
IKeyDLL& Binding()
{
    if (IKeyDLL* b = IKey())
        return *b;
    throw USBException("IKeyDLL: the token library is not bound");
}
} // namespace

incomingfile::incomingfile(uint16_t id, int32_t length, const std::string& name)
{
    if (length < 0 || length > BufSize)
        throw IOFileException("incomingfile: token file too long: " + std::to_string(id));
    filename = name;
    UserDialogs().SetWaitCursor();
    USBLogin();
    USBCheckResult(Binding().MReadFile(id, 0, length, buf.data()), "ReadFile");
    USBLogout();
    // Set only once the read has been checked.
    len = length;
    UserDialogs().RestoreCursor();
}

void incomingfile::saveToUSB(uint16_t id)
{
    UserDialogs().SetWaitCursor();
    // Has to precede MCreateFile, because it changes len and the token file is created with that
    // size. The names "ca.cer" and "a.txt" put 6 + 1 + 5 bytes and a line feed, 13 in all, before
    // existing text.
    setDescription(Session().ca_cert_filename, filename);
    USBLogin();
    IKeyDLL& key = Binding();
    USBCheckResult(key.MCreateFile(len, id), "CreateFile");
    USBCheckResult(key.MWriteFile(id, 0, len, buf.data()), "WriteFile");
    USBLogout();
    UserDialogs().RestoreCursor();
}
