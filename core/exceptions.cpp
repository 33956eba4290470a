#include "core/exceptions.h"

#include "core/syslog.h"

#include <QGuiApplication>
#include <QThread>
#include <mutex>

EInLetterWrongOperCode::EInLetterWrongOperCode() : Exception("Wrong OperCode in Incoming Letter") {}
EMDIChildWrongCol::EMDIChildWrongCol() : Exception("Column is absend in ColList") {}
EWndInfoWrongItem::EWndInfoWrongItem() : Exception("Wrong item for this window") {}
EWndInfoWrongIndex::EWndInfoWrongIndex() : Exception("Wrong item index in TWndInfo") {}
EColumnUnknown::EColumnUnknown() : Exception("Unknown column index") {}

namespace {

std::mutex handlerMutex;
UsbFaultHandler restoreCursorHandler;
UsbFaultHandler usbLogoutHandler;

void defaultRestoreCursor()
{
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app || QThread::currentThread() != app->thread())
        return;
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

UsbFaultHandler swapHandler(UsbFaultHandler& slot, UsbFaultHandler handler)
{
    std::lock_guard lock(handlerMutex);
    UsbFaultHandler old = std::move(slot);
    slot = std::move(handler);
    return old;
}

// Runs a handler and drops whatever it raises: a token fault must always be
// constructed, whatever state the cursor or the token is in.
void runQuietly(const UsbFaultHandler& installed, void (*fallback)())
{
    UsbFaultHandler handler;
    {
        std::lock_guard lock(handlerMutex);
        handler = installed;
    }
    try {
        if (handler)
            handler();
        else if (fallback)
            fallback();
    } catch (...) {
    }
}

} // namespace

UsbFaultHandler SetRestoreCursorHandler(UsbFaultHandler handler)
{
    return swapHandler(restoreCursorHandler, std::move(handler));
}

UsbFaultHandler SetUSBLogoutHandler(UsbFaultHandler handler)
{
    return swapHandler(usbLogoutHandler, std::move(handler));
}

void ZEQ_Exception::LogConstruction() const
{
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
    if (inServices)
        return;
    inServices = true;
    runQuietly(restoreCursorHandler, defaultRestoreCursor);
    // No token session exists until the token binding installs its logout.
    runQuietly(usbLogoutHandler, nullptr);
    inServices = false;
}
void USBException::Reraise() const { throw USBException(Text()); }

void PDFException::Reraise() const { throw PDFException(Text()); }
