// The positions import: the file reader against files written out by hand.
#include "core/texts/texts.h"
#include "exchange/xml_pos_reader.h"
#include "platform/codepage.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace xml_pos_test {
namespace {

namespace {

std::string U(const std::string& cp1251) { return codepage::Cp1251ToUtf8(cp1251); }

// Parses from memory. The path is never opened; it is only the name that a failure message quotes.
TXmlPosFile Read(const std::string& xml) { return ReadXmlPos(xml.data(), xml.size(), "C:/pos.xml"); }

std::string Doc(const std::string& position)
{
    return "<Root><Account><Code>ACC1</Code><Instrument><Name>ALFA</Name><InPosition>" + position +
           "</InPosition></Instrument></Account></Root>";
}

TEST(XmlPosReader, InPositionFollowsTheStrictDecimalGrammar)
{
    // Accepted is an optional minus, then digits with at most one point, and at least one digit
    // somewhere: ".5" and "5." pass, "-" and "-." do not. Spaces, a plus, a comma and an exponent
    // are refused, and so is the 33-digit number, although its form is right.
    const struct {
        const char* Text;
        bool Accepted;
        double Value;
    } cases[] = {{"", false, 0},   {" 1", false, 0},  {"1 ", false, 0},   {"1,5", false, 0},
                 {"1e3", false, 0}, {"+1", false, 0},  {"-", false, 0},    {".", false, 0},
                 {"--5", false, 0}, {"1-2", false, 0}, {"1.2.3", false, 0}, {"-.", false, 0},
                 {"-5", true, -5},  {"5.", true, 5},   {"007", true, 7},   {".5", true, 0.5},
                 {"100", true, 100}, {"-12.25", true, -12.25},
                 {"123456789012345678901234567890123", false, 0}};
    for (const auto& c : cases) {
        const TXmlPosFile f = Read(Doc(c.Text));
        // A bad number spoils only its own entry: the file still counts as loaded, and the
        // complaint sits in that entry's Message.
        ASSERT_TRUE(f.Loaded) << c.Text;
        ASSERT_EQ(f.Items.size(), 1u) << c.Text;
        if (c.Accepted) {
            EXPECT_TRUE(f.Items[0].Message.empty()) << c.Text;
            EXPECT_DOUBLE_EQ(f.Items[0].Value, c.Value) << c.Text;
        } else {
            // The refused text is quoted exactly as it stood, spaces included; for an empty value
            // the message simply ends after the blank.
            EXPECT_EQ(U(f.Items[0].Message),
                      std::string("По торговому счету ACC1 у инструмента ALFA неверное значение входящей ") + c.Text)
                << c.Text;
        }
    }
}

TEST(XmlPosReader, MessagesAndEntriesComeInDocumentOrder)
{
    // Six entries are expected: an account without a code gives one message in place of its
    // instrument, the account with an empty code gives one position, and the four instruments of
    // ACC1 give one entry each, two of them messages.
    const std::string xml =
        "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<!-- positions -->\n<Root>\n"
        " <Account><Instrument><Name>X</Name><InPosition>1</InPosition></Instrument></Account>\n"
        " <Account><Code></Code><Instrument><Name>KZT</Name><InPosition>2</InPosition></Instrument></Account>\n"
        " <Account attr=\"1\"><Code>ACC1</Code><Code>ignored</Code>\n"
        "  <Instrument><InPosition>3</InPosition></Instrument>\n"
        "  <Instrument><Name>BND</Name></Instrument>\n"
        "  <Instrument><Name><![CDATA[A&B]]></Name><InPosition>4</InPosition><InPosition>9</InPosition></Instrument>\n"
        "  <Instrument><Name>&#x41;&amp;\xC0</Name><InPosition>5</InPosition></Instrument>\n"
        " </Account>\n</Root>\n";
    const TXmlPosFile f = Read(xml);
    ASSERT_TRUE(f.Loaded);
    ASSERT_EQ(f.Items.size(), 6u);
    EXPECT_EQ(U(f.Items[0].Message), "Неверное описание счета");
    // An empty Code element is accepted as an empty code; only an absent one makes the account
    // invalid.
    EXPECT_EQ(f.Items[1].Code, "");
    EXPECT_EQ(f.Items[1].Name, "KZT");
    EXPECT_DOUBLE_EQ(f.Items[1].Value, 2);
    // With no Name the message ends in a blank, as there is nothing to quote. The next instrument
    // has a name but no InPosition, so its name is quoted.
    EXPECT_EQ(U(f.Items[2].Message), "По торговому счету ACC1 неверное описание инструмента ");
    EXPECT_EQ(U(f.Items[3].Message), "По торговому счету ACC1 неверное описание инструмента BND");
    EXPECT_EQ(f.Items[4].Name, "A&B");
    // When an element is repeated the first one counts: 4 and not 9, just as the code stays ACC1
    // and not "ignored".
    EXPECT_DOUBLE_EQ(f.Items[4].Value, 4);
    // An 8-bit file is taken byte for byte: the declared encoding is not applied.
    EXPECT_EQ(f.Items[5].Name, "A&\xC0");
    EXPECT_EQ(f.Items[5].Code, "ACC1");
}

TEST(XmlPosReader, AFileThatCannotBeReadGivesOneMessageWithItsPath)
{
    // A mismatched tag, an empty input, an unclosed root and plain text all end in the same single
    // message, so callers can't tell these causes apart.
    for (const std::string& xml : {std::string("<Root><Account></Acount></Root>"), std::string(""),
                                   std::string("<Root>"), std::string("no xml")}) {
        const TXmlPosFile f = Read(xml);
        EXPECT_FALSE(f.Loaded) << xml;
        ASSERT_EQ(f.Items.size(), 1u) << xml;
        EXPECT_EQ(U(f.Items[0].Message), "Не удалось загрузить файл C:/pos.xml") << xml;
    }
    // This is well-formed XML with the wrong root, so Loaded is true and only the message tells of
    // the problem. Loaded alone does not mean that there are positions.
    const TXmlPosFile other = Read("<Positions><Account/></Positions>");
    ASSERT_EQ(other.Items.size(), 1u);
    EXPECT_TRUE(other.Loaded);
    EXPECT_EQ(U(other.Items[0].Message), "Неверный формат файла");
    const TXmlPosFile missing = ReadXmlPosFile("/nonexistent/pos.xml", "/nonexistent/pos.xml");
    EXPECT_FALSE(missing.Loaded);
}

TEST(XmlPosReader, NoExternalEntityIsReadAndSizesAreBounded)
{
    // The entity points to a local file. The document must still load with its one entry, but none
    // of that file's text may turn up in the code.
    const TXmlPosFile f = Read("<!DOCTYPE Root [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                               "<Root><Account><Code>&x;</Code><Instrument><Name>N</Name>"
                               "<InPosition>1</InPosition></Instrument></Account></Root>");
    ASSERT_TRUE(f.Loaded);
    ASSERT_EQ(f.Items.size(), 1u);
    EXPECT_EQ(f.Items[0].Code.find("root:"), std::string::npos);

    std::string many = "<Root>";
    for (size_t i = 0; i < MaxXmlPosEntries + 10; ++i)
        many += "<Account/>";
    many += "</Root>";
    const TXmlPosFile bounded = Read(many);
    // The limit is 100000, so of 100010 accounts the first 100000 give an entry each and one
    // closing notice follows: 100001 items.
    ASSERT_EQ(bounded.Items.size(), MaxXmlPosEntries + 1);
    EXPECT_EQ(U(bounded.Items.back().Message), "Прочитаны только первые 100000 записей файла");

    const std::string huge(MaxXmlPosFileSize + 1, ' ');
    EXPECT_FALSE(Read(huge).Loaded);
}

TEST(XmlPosReader, AUtf16FileHasItsTextsInWindows1251)
{
    const std::u16string text = u"\uFEFF<Root><Account><Code>\u0421\u0427\u0415\u0422</Code><Instrument>"
                                u"<Name>KZT</Name><InPosition>7</InPosition></Instrument></Account></Root>";
    // The length is in bytes, two for each UTF-16 unit. The units lie in the machine's own byte
    // order, and the mark at the front lets the reader recognise it.
    const TXmlPosFile f = ReadXmlPos(reinterpret_cast<const char*>(text.data()), text.size() * 2, "p");
    ASSERT_TRUE(f.Loaded);
    ASSERT_EQ(f.Items.size(), 1u);
    EXPECT_EQ(U(f.Items[0].Code), "СЧЕТ");
}

} // namespace

}  // namespace
}  // namespace xml_pos_test
