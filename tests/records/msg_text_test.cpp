/*
 * Checks three helpers on message text against tables of inputs and expected results: cutting a
 * text into parts of at most 200 characters, with the length limit tested beforehand, spotting the
 * password notice, and bringing line breaks to one form. The tests need no fixture and share no
 * state.
 */
#include "platform/codepage.h"
#include "records/messages/msg_text.h"

#include <gtest/gtest.h>

TEST(MsgText, PartsOfTwoHundredUpToSixteenHundredALineBreakCountingTwo)
{
    // A break takes two characters, so 1598 + 2 = 1600 still fills eight parts of 200, while 1599
    // + 2 = 1601 is over the limit.
    const struct {
        const char* name;
        std::string text;
        bool tooLong;
        std::vector<size_t> parts;
    } cases[] = {
        {"empty", "", false, {}},
        {"200", std::string(200, 'a'), false, {200}},
        {"201", std::string(201, 'a'), false, {200, 1}},
        {"1600", std::string(1600, 'a'), false, {200, 200, 200, 200, 200, 200, 200, 200}},
        {"1601", std::string(1601, 'a'), true, {}},
        {"1598 and a line break", std::string(1598, 'a') + "\r\n", false, {200, 200, 200, 200, 200, 200, 200, 200}},
        {"1599 and a line break", std::string(1599, 'a') + "\r\n", true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MsgTextTooLong(c.text), c.tooLong);
        // A text over the limit has no expected parts, so it is never split here.
        if (c.tooLong)
            continue;
        std::vector<size_t> sizes;
        std::string joined;
        for (const std::string& part : SplitMsgText(c.text)) {
            sizes.push_back(part.size());
            joined += part;
        }
        EXPECT_EQ(sizes, c.parts);
        EXPECT_EQ(joined, c.text);
    }
}

TEST(MsgText, ThePasswordChangeNotice)
{
    EXPECT_TRUE(AnnouncesPasswordChange(W1251("Пароль изменен. Текущая сессия: TCP будет закрыта")));
    EXPECT_FALSE(AnnouncesPasswordChange(W1251("Текущая сессия: SSL")));
}

TEST(MsgText, LineBreaksTravelAsCarriageReturnAndLineFeed)
{
    // A pair already in place stays one break, and a lone CR or LF becomes a pair:
    // "one\n\r\ntwo\r" holds the breaks LF, CR LF and CR, which gives three pairs.
    const struct {
        std::string text, lines;
    } cases[] = {
        {"", ""},
        {"one", "one"},
        {"one\ntwo", "one\r\ntwo"},
        {"one\r\ntwo", "one\r\ntwo"},
        {"one\rtwo", "one\r\ntwo"},
        {"\n\n", "\r\n\r\n"},
        {"one\n\r\ntwo\r", "one\r\n\r\ntwo\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CrLfLines(c.text), c.lines) << c.text;
}
