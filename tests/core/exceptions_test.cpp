/*
 * Checks the message texts, catch relations and side effects of the exception classes. Some of
 * them act in their constructors, by writing a system-log line or by running the installed logout
 * handler, so several tests build exception objects without throwing them and then look at the
 * captured lines and call counts. A LogCapture has to exist before the first exception whose line
 * is counted. A TokenLogout occupies the global handler slot until its destructor gives the slot
 * back to the previous holder.
 */
#include "core/values/exceptions.h"
#include "support/syslog_capture.h"

#include "core/log/syslog.h"

#include "support/test_dialogs.h"
#include <functional>
#include <gtest/gtest.h>
#include <typeinfo>
#include <vector>

namespace exceptions_test {
namespace {

namespace {

// Collects system-log lines for the life of a test.
using LogCapture = SysLogCapture;

// Installs a token logout for the life of a test.
class TokenLogout : public TUsbLogoutHandler {
public:
    // SetUSBLogoutHandler returns the handler it replaces, which old_ keeps for the destructor to
    // put back. Members are initialised in declaration order, so logout_ is already stored when
    // this object becomes reachable as the handler; swapping the two fields would break that.
    explicit TokenLogout(std::function<void()> logout)
        : logout_(std::move(logout)), old_(SetUSBLogoutHandler(this)) {}
    ~TokenLogout() override { SetUSBLogoutHandler(old_); }
    void Logout() override { logout_(); }

private:
    std::function<void()> logout_;
    TUsbLogoutHandler* old_;
};

} // namespace

TEST(Exceptions, FixedMessages)
{
    EXPECT_EQ(EInLetterWrongOperCode().Message, "Wrong OperCode in Incoming Letter");
    EXPECT_EQ(EMDIChildWrongCol().Message, "Column is absend in ColList");
    EXPECT_EQ(EWndInfoWrongItem().Message, "Wrong item for this window");
    EXPECT_EQ(EWndInfoWrongIndex().Message, "Wrong item index in TWndInfo");
    EXPECT_EQ(EColumnUnknown().Message, "Unknown column index");
}

TEST(Exceptions, CodecFaultFamilies)
{
    struct Case {
        std::function<void()> raise;
        // True when an EPacketBadBody handler must catch the class, false when only the wider
        // EPacket handler may.
        bool badBody;
    };
    const std::vector<Case> codec = {
        {[] { throw EPacketBadBody("m"); }, true},
        {[] { throw EPacketTextVeryLong("m"); }, true},
        {[] { throw EPacketBadText("m"); }, true},
        {[] { throw EPacketBadMask("m"); }, true},
        {[] { throw EPacketBadDouble("m"); }, true},
        {[] { throw EPacketBadLong("m"); }, true},
        {[] { throw EPacketBadWord("m"); }, true},
        {[] { throw EPacketBadChar("m"); }, true},
        {[] { throw EPacketOutOfSpace("m"); }, false},
        {[] { throw EPacketEmpty("m"); }, false},
        {[] { throw EPacket("m"); }, false},
    };
    for (size_t i = 0; i < codec.size(); ++i) {
        SCOPED_TRACE(i);
        bool caughtAsBadBody = false;
        try {
            try {
                // An exception that is no EPacketBadBody passes the inner handler and ends in the
                // outer one with the flag still false. One outside the EPacket family would leave
                // both and fail the test.
                codec[i].raise();
            } catch (const EPacketBadBody&) {
                caughtAsBadBody = true;
            }
        } catch (const EPacket&) {
        }
        EXPECT_EQ(caughtAsBadBody, codec[i].badBody);
    }
    // The mask fault has to get past an EPacket handler, although its text speaks of a data
    // packet. Code that catches EPacket alone does not stop it.
    EXPECT_THROW(
        try { throw EMaskWrongBit("Error in data packet!"); } catch (const EPacket&) {},
        EMaskWrongBit);
}

TEST(Exceptions, LoggingClassesWriteOneLineAndAgainWhenReraised)
{
    LogCapture log;
    // Building the object is enough to write the line; nothing is thrown here.
    SSLException ssl("SSL_connect: failed");
    EXPECT_EQ(log.lines, std::vector<std::string>{"SSLException: SSL_connect: failed"});

    const SSLException copy(ssl);
    EXPECT_EQ(copy.Message, ssl.Message);
    EXPECT_EQ(log.lines.size(), 1u) << "a copy logs nothing";

    try {
        // Called through the base type, Reraise still has to throw an SSLException. The throw
        // writes the same line again, which takes the count from 1 to 2.
        static_cast<const ZEQ_Exception&>(ssl).Reraise();
    } catch (const ZEQ_Exception& e) {
        EXPECT_EQ(typeid(e), typeid(SSLException));
        EXPECT_EQ(e.Text(), "SSL_connect: failed");
    }
    EXPECT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1], "SSLException: SSL_connect: failed");

    IOFileException io("iofile.saveF: Can't store file: x");
    EXPECT_EQ(log.lines.back(), "IOFileException: iofile.saveF: Can't store file: x");
    SignException sign("sign.from_file: can't open. filename = a");
    PDFException pdf("pdf: failed");
    // Two SSL lines and one IOFileException line make the 3.
    EXPECT_EQ(log.lines.size(), 3u) << "signing and PDF faults write no line";
}

TEST(Exceptions, ReraiseKeepsTheClass)
{
    LogCapture log;
    struct Case {
        std::function<void()> raise;
        const char* classText;
        // A reference is enough, because type_info objects live until the program ends.
        const std::type_info& type;
    };
    const std::vector<Case> cases = {
        {[] { throw SignException("m"); }, "SignException", typeid(SignException)},
        {[] { throw IOFileException("m"); }, "IOFileException", typeid(IOFileException)},
        {[] { throw SSLException("m"); }, "SSLException", typeid(SSLException)},
        {[] { throw USBException("m"); }, "USBException", typeid(USBException)},
        {[] { throw PDFException("m"); }, "PDFException", typeid(PDFException)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.classText);
        try {
            try {
                c.raise();
            } catch (const ZEQ_Exception& e) {
                EXPECT_EQ(e.ClassText(), c.classText);
                // The new exception leaves the inner handler and is taken by the outer try. There
                // typeid looks at the object's real class, so a Reraise that threw a sliced
                // ZEQ_Exception would be noticed.
                e.Reraise();
            }
        } catch (const ZEQ_Exception& again) {
            EXPECT_EQ(typeid(again), c.type);
            EXPECT_EQ(again.Text(), "m");
        }
    }
}

TEST(Exceptions, TokenFaultRestoresTheCursorAndLogsOut)
{
    LogCapture log;
    int logoutCalls = 0;
    // The handler throws a token fault while the constructor of e is still running it. If that
    // nested fault started a logout too, the calls would recurse and the count would pass 1.
    TokenLogout logout([&] { ++logoutCalls; throw USBException("nested"); });
    TestDialogs().SetWaitCursor();

    USBException e("USBLogin: no token");
    EXPECT_FALSE(TestDialogs().WaitCursor);
    // The failing logout raised a token fault of its own: that one is logged
    // and dropped, and does not log out again.
    EXPECT_EQ(logoutCalls, 1);
    EXPECT_EQ(e.Message, "USBLogin: no token");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"USBException: USBLogin: no token",
                                                   "USBException: nested"}));

    // A later fault logs out again, so whatever holds back the nested logout must be released even
    // when the handler has thrown.
    USBException again("USBLogin: still no token");
    EXPECT_EQ(logoutCalls, 2);
}

}  // namespace
}  // namespace exceptions_test
