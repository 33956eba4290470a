#pragma once
#include "platform/exception.h"

#include <string>

// Fault kinds that callers catch by class.  Classes with a fixed message are
// built without arguments; the others take their message.

// An incoming letter whose operation code the dispatch does not handle.
class EInLetterWrongOperCode : public Exception {
public:
    EInLetterWrongOperCode();
};

// Faults of the frame and value codec.
class EPacket : public Exception {
public:
    using Exception::Exception;
};
class EPacketBadBody : public EPacket {
public:
    using EPacket::EPacket;
};
class EPacketTextVeryLong : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadText : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadMask : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadDouble : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadLong : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadWord : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketBadChar : public EPacketBadBody {
public:
    using EPacketBadBody::EPacketBadBody;
};
class EPacketOutOfSpace : public EPacket {
public:
    using EPacket::EPacket;
};
class EPacketEmpty : public EPacket {
public:
    using EPacket::EPacket;
};

// Reading the field mask past its last bit.
class EMaskWrongBit : public Exception {
public:
    using Exception::Exception;
};

// Grid window and window-type list faults.
class EMDIChildWrongCol : public Exception {
public:
    EMDIChildWrongCol();
};
class EWndInfoWrongItem : public Exception {
public:
    EWndInfoWrongItem();
};
class EWndInfoWrongIndex : public Exception {
public:
    EWndInfoWrongIndex();
};
// A column id outside the catalogue.
class EColumnUnknown : public Exception {
public:
    EColumnUnknown();
};

// Faults of the security and file layer.  Each can raise a fresh exception of
// its own class with the same message (Reraise), and names its class (ClassText).
// The implicit copy constructor copies message and help context only, so an
// exception copied while it is raised logs nothing.
class ZEQ_Exception : public Exception {
public:
    explicit ZEQ_Exception(std::string message) : Exception(std::move(message)) {}

    [[noreturn]] virtual void Reraise() const = 0;
    virtual std::string ClassText() const = 0;
    const std::string& Text() const { return Message; }

protected:
    // The system-log line of the logging classes: "<class>: <message>".
    void LogConstruction() const;
};

class SignException : public ZEQ_Exception {
public:
    explicit SignException(std::string message) : ZEQ_Exception(std::move(message)) {}
    [[noreturn]] void Reraise() const override;
    std::string ClassText() const override { return "SignException"; }
};

class IOFileException : public ZEQ_Exception {
public:
    explicit IOFileException(std::string message);
    [[noreturn]] void Reraise() const override;
    std::string ClassText() const override { return "IOFileException"; }
};

class SSLException : public ZEQ_Exception {
public:
    explicit SSLException(std::string message);
    [[noreturn]] void Reraise() const override;
    std::string ClassText() const override { return "SSLException"; }

protected:
    struct Unlogged {};
    // For subclasses that write their own log line under their own class name.
    SSLException(std::string message, Unlogged) : ZEQ_Exception(std::move(message)) {}
};

// A token fault also restores the default cursor and logs out of the token;
// a failure of either is dropped.
class USBException : public SSLException {
public:
    explicit USBException(std::string message);
    [[noreturn]] void Reraise() const override;
    std::string ClassText() const override { return "USBException"; }
};

class PDFException : public ZEQ_Exception {
public:
    explicit PDFException(std::string message) : ZEQ_Exception(std::move(message)) {}
    [[noreturn]] void Reraise() const override;
    std::string ClassText() const override { return "PDFException"; }
};

// The token logout a USBException calls.  The token binding installs it;
// until then there is no token session and nothing to log out of.
class TUsbLogoutHandler {
public:
    virtual ~TUsbLogoutHandler() = default;
    virtual void Logout() = 0;
};
// Installs the handler (none removes it); the caller keeps it alive.
// Returns the handler installed before.
TUsbLogoutHandler* SetUSBLogoutHandler(TUsbLogoutHandler* handler);
