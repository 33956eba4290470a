// What the user reads when a letter's failure ends the session.
#include "session/session_failure.h"

#include "core/values/exceptions.h"
#include "platform/codepage.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace {

struct Case {
    const char* what;
    // Held by pointer to the base so that one array can carry different exception classes; a
    // ZEQ_Exception held by value would slice off the derived part.
    std::shared_ptr<ZEQ_Exception> fault;
    const char* english;  // how the English text starts
};

TEST(SessionFailureText, SaysWhatHappenedInTheUsersLanguageWithoutTheTechnicalText)
{
    // The first two faults share the class IOFileException yet expect different texts, so the
    // class alone cannot decide what the user reads.
    const Case cases[] = {
        {"a file name the workstation refuses",
         std::make_shared<IOFileException>("ProcInDocSign: refused file name ../../evil.pdf"),
         "The server sent a file whose name the workstation refuses"},
        {"a document over the limit",
         std::make_shared<IOFileException>("RemoteFile.recievedSection: inprocess == false"),
         "A document from the server was not received"},
        {"the secure connection broke", std::make_shared<SSLException>("SSLcheck: <SSL_ERROR_SYSCALL>"),
         "The secure connection to the server broke"},
        {"anything else", std::make_shared<SignException>("sign.from_file: can't open. filename = x"),
         "A message from the server could not be handled"},
    };
    std::set<std::string> english, russian;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string en = SessionFailureText(*c.fault, false);
        const std::string ru = SessionFailureText(*c.fault, true);
        // With start position 0, rfind can match only at the beginning, which makes this a prefix
        // check.
        EXPECT_EQ(en.rfind(c.english, 0), 0u) << en;
        // The part before the first colon stands for the technical text, such as "SSLcheck" in the
        // third case. A fault without a colon would be searched for whole.
        const std::string technical = c.fault->Text().substr(0, c.fault->Text().find(':'));
        EXPECT_EQ(en.find(technical), std::string::npos) << en;
        EXPECT_EQ(ru.find(technical), std::string::npos);
        // The Russian text is in Windows-1251, so it is decoded before being compared with the
        // UTF-8 literal.
        EXPECT_NE(codepage::FromCp1251(ru).indexOf(QString::fromUtf8("Сеанс закрыт")), -1);
        english.insert(en);
        russian.insert(ru);
    }
    // A case added to the array must bring its own text in both languages, or the sets stay
    // smaller than the array.
    EXPECT_EQ(english.size(), std::size(cases));
    EXPECT_EQ(russian.size(), std::size(cases));
}

} // namespace
