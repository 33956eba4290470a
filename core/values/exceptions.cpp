/*
 * Defines the exception classes' messages, logging and re-raising, plus the token logout tied to
 * USBException. Constructing an IOFileException, SSLException or USBException writes a log line; a
 * USBException then restores the cursor and calls the installed logout handler. Reraise builds a
 * new object, so those effects happen again.
 */
#include "core/values/exceptions.h"

#include "core/log/user_dialogs.h"
#include "core/log/syslog.h"
#include "platform/host_slot.h"

#include <mutex>

EInLetterWrongOperCode::EInLetterWrongOperCode() : Exception("Wrong OperCode in Incoming Letter") {}
EMDIChildWrongCol::EMDIChildWrongCol() : Exception("Column is absend in ColList") {}
EWndInfoWrongItem::EWndInfoWrongItem() : Exception("Wrong item for this window") {}
EWndInfoWrongIndex::EWndInfoWrongIndex() : Exception("Wrong item index in TWndInfo") {}
EColumnUnknown::EColumnUnknown() : Exception("Unknown column index") {}

namespace {

std::mutex logoutMutex;
THostSlot<TUsbLogoutHandler> usbLogout; // empty: no token to log out of

} // namespace

TUsbLogoutHandler* SetUSBLogoutHandler(TUsbLogoutHandler* handler)
{
    std::lock_guard lock(logoutMutex);
    return usbLogout.Install(handler);
}

void ZEQ_Exception::LogConstruction() const
{
    // Called from a constructor, ClassText resolves to the class being constructed, not to a
    // further derived one. That is why USBException uses the Unlogged base constructor and logs
    // for itself.
    SysLog(ClassText() + ": " + Text());
}

void SignException::Reraise() const { throw SignException(Text()); }

IOFileException::IOFileException(std::string message) : ZEQ_Exception(std::move(message))
{
    LogConstruction();
}
void IOFileException::Reraise() const { throw IOFileException(Text()); }

SSLException::SSLException(std::string message) : ZEQ_Exception(std::move(message))
{
    LogConstruction();
}
void SSLException::Reraise() const { throw SSLException(Text()); }

USBException::USBException(std::string message) : SSLException(std::move(message), Unlogged{})
{
    LogConstruction();
    // A failing logout raises a token fault of its own; that one must not log
    // out again, or a token that keeps failing would recurse without end.
    thread_local bool inServices = false;
    // The log line is already written, so a nested fault is still recorded.
    if (inServices)
        return;
    inServices = true;
    try {
        UserDialogs().RestoreCursor();
    } catch (...) {
    }
    TUsbLogoutHandler* logout;
    {
        // The lock covers only the pointer read; a handler that calls SetUSBLogoutHandler would
        // otherwise deadlock.
        std::lock_guard lock(logoutMutex);
        logout = usbLogout.Get();
    }
    try {
        if (logout)
            logout->Logout();
    } catch (...) {
    }
    // Always reached, because both calls above swallow whatever they throw.
    inServices = false;
}
void USBException::Reraise() const { throw USBException(Text()); }

void PDFException::Reraise() const { throw PDFException(Text()); }
