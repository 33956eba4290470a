/*
 * Checks the columns that turn a status or state code into words, in English and in Russian. A
 * test keeps one code variable, builds columns on its address, then writes a code, switches the
 * global language setting and reads the text again, so one column serves a whole table of cases.
 * Codes without a text must give "Illegal state" in either language. Because the language is
 * global, the fixture saves and restores it around each test; the last test checks that such
 * columns sort by their words.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/columns/column_state.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace column_state_test {
namespace {

namespace {

// Keeps a language change inside the test that makes it; TearDown runs even when an expectation
// has failed, so later tests still start from the setting found here.
class StateColumnTest : public ::testing::Test {
protected:
    void SetUp() override { saved = TextSettings().LanguageRus; }
    void TearDown() override { TextSettings().LanguageRus = saved; }
    uint8_t saved = 1;
};

// The status words that have a text; every other word is an illegal state.
const std::set<int> kKnownStatuses = {
    0,   1,   2,   3,   8,   9,   10,  11,  16,  17,  18,  19,  32,  33,  35,  64,  65,  66,
    67,  72,  73,  74,  75,  80,  81,  82,  83,  96,  97,  99,  136, 137, 138, 139, 200, 201,
    202, 203, 257, 258, 265, 266, 273, 274, 393, 394, 513, 514, 521, 522, 529, 530, 649, 650,
};

TEST_F(StateColumnTest, OrderStatusTexts)
{
    // The column reads this variable at each call, so assigning to it is all that is needed to
    // show another status.
    int32_t status = 0;
    TOrderStateColumn column(&status, 0xFFFFFFFF);
    EXPECT_EQ(column.ColID(), 57);
    EXPECT_EQ(column.Kind(), ckText);
    EXPECT_EQ(column.Width(), 20);
    EXPECT_EQ(column.Align(nullptr), caLeft);

    struct Case {
        int32_t status;
        const char* english;
        const char* russian;
    };
    // The status word is a sum of bits, and a text belongs to a whole combination: 35 is 32 + 2 +
    // 1 and has one, 34 is 32 + 2 and has none. 521 is 512 + 8 + 1, and 649 adds 128 to it yet
    // reads the same. 0x10003 loses its high half and reads as 3, while -1 becomes 0xFFFF, which
    // has no text.
    const Case cases[] = {
        {0, "Active", "Активная"},
        {3, "osLimit+ osTrade", "Лимитированная*"},
        {35, "osSysRemoved + osLimit+ osTrade", "Удалена торговой системой"},
        {258, "osWaitsConf + osUserRemoved + osTrade", "Ожидает подтверждения"},
        {521, "osRejectedConf + osOperatorRemoved + osLimit",
         "Отвергнута пользователем системы подтверждения и удалена пользователем"},
        {649, "osRejectedConf + osOperatorRemoved + osLimit",
         "Отвергнута пользователем системы подтверждения и удалена пользователем"},
        {530, "osRejectedConf + osOperatorRemoved + osTrade",
         "Отвергнута пользователем системы подтверждения и удалена оператором"},
        // Only the low 16 bits count.
        {0x10003, "osLimit+ osTrade", "Лимитированная*"},
        {4, "Illegal state", "Illegal state"},
        {34, "Illegal state", "Illegal state"},
        {98, "Illegal state", "Illegal state"},
        {0xFFFF, "Illegal state", "Illegal state"},
        {-1, "Illegal state", "Illegal state"},
    };
    for (const Case& c : cases) {
        status = c.status;
        // The language is switched after the column was made, so the text has to be looked up at
        // each call and not kept from construction.
        TextSettings().LanguageRus = 0;
        EXPECT_EQ(column.Contents(nullptr), c.english) << c.status;
        EXPECT_EQ(column.Text(nullptr), c.english) << c.status;
        TextSettings().LanguageRus = 1;
        // The Russian literals are converted to the code page the column answers in; the English
        // ones are plain ASCII and compare directly. "Illegal state" passes through the conversion
        // unchanged.
        EXPECT_EQ(column.Contents(nullptr), W1251(c.russian)) << c.status;
    }

    TextSettings().LanguageRus = 0;
    // The loop counter is the very variable the column reads, so each step shows the next status.
    // The sweep checks both directions: a word in the set must have a text, and a word outside it
    // must not. A new status text below 1024 therefore needs its number added to kKnownStatuses.
    for (status = 0; status < 1024; ++status)
        EXPECT_EQ(column.Contents(nullptr) != "Illegal state", kKnownStatuses.count(status) == 1) << status;
}

// Told the order's rest, a filled order reads filled; one with a rest, or
// removed, keeps the status word's text.
TEST_F(StateColumnTest, AnOrderWithNothingLeftReadsFilled)
{
    int32_t status = 0;
    uint32_t rest = 0;
    // The optional third argument points at the order's remaining quantity; without it, as in the
    // test above, the status word alone chooses the text.
    TOrderStateColumn column(&status, 0xFFFFFFFF, &rest);
    // A rest of 0 is not enough by itself. 65 with 0 left reads filled, but 73, which is 65 + 8,
    // stays partly filled and removed, and status 1 with 0 left keeps its own text.
    const struct {
        int32_t status;
        uint32_t rest;
        const char* english;
        const char* russian;
    } cases[] = {
        {65, 0, "Filled", "Удовлетворена"},
        {66, 0, "Filled", "Удовлетворена"},
        {65, 5, "osDeal + osLimit", "Удовлетворена частично"},
        {96, 0, "osDeal + osSysRemoved", "Удовлетворена частично и удалена торговой системой"},
        {73, 0, "osDeal + osUserRemoved + osLimit", "Удовлетворена частично и удалена пользователем"},
        {1, 0, "osLimit", "Лимитированная"},
    };
    for (const auto& c : cases) {
        // Both variables are set before either language is read, since the text depends on the
        // pair.
        status = c.status;
        rest = c.rest;
        TextSettings().LanguageRus = 0;
        EXPECT_EQ(column.Contents(nullptr), c.english) << c.status << " " << c.rest;
        TextSettings().LanguageRus = 1;
        EXPECT_EQ(column.Contents(nullptr), W1251(c.russian)) << c.status << " " << c.rest;
    }
}

TEST_F(StateColumnTest, SmallStateTexts)
{
    // All five columns below read this one variable, so a case sets it and then looks only at its
    // own column.
    int8_t state = 0;
    struct Case {
        std::shared_ptr<TColumn1> column;
        int8_t state;
        const char* english;
        const char* russian;
    };
    auto cd = std::make_shared<TCDOrderStateColumn>(&state, 27);
    auto deal = std::make_shared<TDealStateColumn>(&state, 27);
    auto transit = std::make_shared<TTransitStateColumn>(&state, 27);
    auto kp = std::make_shared<TRepoKPStateColumn>(&state, 27);
    auto action = std::make_shared<TActionColumn>(&state, 27);
    // The last valid code and the one after it mark where each table of texts ends. The deal
    // states also have a hole at 14, between 13 and 15, so a range check alone would not find the
    // illegal ones. Several action codes share an English text, and 24 and 32 differ only in
    // Russian.
    const Case cases[] = {
        {cd, 0, "Waits for CD", "Ожидание"},
        {cd, 1, "Sent to CD", "Идет проверка"},
        {cd, 2, "Done", "Проверено"},
        {cd, 3, "Rejected by CD", "Отвергнуто"},
        {cd, 4, "No need", "Не требуется"},
        // A state the server adds later shows as illegal instead of failing
        // the row.
        {cd, 5, "Illegal state", "Illegal state"},
        {cd, -1, "Illegal state", "Illegal state"},
        {deal, 0, "Done", "Done"},
        {deal, 13, "Waits for agreement", "Waits for agreement"},
        {deal, 14, "Illegal state", "Illegal state"},
        {deal, 15, "Rejected by CD(cash problem)", "Rejected by CD(cash problem)"},
        {deal, 26, "Waits for settlements", "Waits for settlements"},
        {deal, 27, "Illegal state", "Illegal state"},
        {deal, -1, "Illegal state", "Illegal state"},
        {transit, 0, "Waits for Broker", "Waits for Broker"},
        {transit, 13, "Deal(Chg)", "Deal(Chg)"},
        {transit, 14, "Illegal state", "Illegal state"},
        {kp, 5, "Rejected by CD (cash problem)", "Rejected by CD (cash problem)"},
        {kp, 8, "Not need", "Not need"},
        {kp, 9, "Illegal state", "Illegal state"},
        {action, 1, "Close session", "Закрыть сессию"},
        {action, 18, "Auction", "Закрытое размещение"},
        {action, 19, "Auction", "Закрытое размещение"},
        {action, 20, "Auction", "Закрытое размещение"},
        {action, 25, "Auction", "Закрытое размещение"},
        {action, 26, "Auction", "Закрытое размещение"},
        {action, 21, "Break auction", "Приостановить размещение"},
        {action, 22, "Break auction", "Приостановить размещение"},
        {action, 23, "Break auction", "Приостановить размещение"},
        {action, 24, "Prior orders", "Открыть прием предв. заявок"},
        {action, 32, "Prior orders", "Открыть франкфурт закрытия"},
        {action, 47, "Resume auction", "Продолжить размещение"},
    };
    for (const Case& c : cases) {
        state = c.state;
        TextSettings().LanguageRus = 0;
        // The casts make the ID and the state print as numbers; an int8_t sent to a stream prints
        // as a character.
        EXPECT_EQ(c.column->Contents(nullptr), c.english) << int(c.column->ColID()) << " " << int(c.state);
        EXPECT_EQ(c.column->Text(nullptr), c.english);
        TextSettings().LanguageRus = 1;
        EXPECT_EQ(c.column->Contents(nullptr), W1251(c.russian)) << int(c.column->ColID()) << " " << int(c.state);
    }

    // Action codes without an action show as illegal too.
    for (int code : {0, 2, 4, 8, 9, 11, 12, 14, 28, 34, 48, 127, -1, -128}) {
        // The list covers gaps between actions, codes past the last one and both ends of the
        // int8_t range, so a negative code must not be used as an index.
        state = int8_t(code);
        EXPECT_EQ(action->Contents(nullptr), "Illegal state") << code;
    }

    // The casts give the list a single element type; the five pointers have different classes, and
    // the loop could not deduce one from them.
    for (const TColumn1* column : {static_cast<TColumn1*>(cd.get()), static_cast<TColumn1*>(deal.get()),
                                    static_cast<TColumn1*>(transit.get()), static_cast<TColumn1*>(kp.get()),
                                    static_cast<TColumn1*>(action.get())}) {
        EXPECT_EQ(column->Kind(), ckText);
        EXPECT_EQ(column->Width(), 20);
        EXPECT_EQ(column->Align(nullptr), caLeft);
        // The mask comes back as it was given to the constructors above.
        EXPECT_EQ(column->Mask(), 27u);
    }
    // The constructors take no column ID, so it comes from the class. It does not identify the
    // class, though: deal states share 57 with the order status and the depository answer.
    EXPECT_EQ(cd->ColID(), 223);
    EXPECT_EQ(deal->ColID(), 57);
    EXPECT_EQ(action->ColID(), 106);
}

TEST_F(StateColumnTest, DepositoryAnswerCodes)
{
    // Codes such as 157 and 999 do not fit the int8_t used by the small states.
    int16_t code = 0;
    TDepoErrorColumn column(&code, 0xFFFFFFFF);
    EXPECT_EQ(column.ColID(), 57);
    EXPECT_EQ(column.Width(), 12);
    EXPECT_EQ(column.Align(nullptr), caCenter);

    struct Case {
        int16_t code;
        const char* text;
    };
    // -1 has a text of its own here, unlike in the small states, while -2 is illegal. The codes
    // have holes: 31 has a text and 32 does not. 999 stands apart from the rest.
    const Case cases[] = {
        {-1, "..."},
        {0, "Ok"},
        {999, "No money"},
        {1, "Неверный формат сообщения"},
        {31, "Отвергнуто УИВУ или банком-кастодианом"},
        {73, "Неверный счёт депо"},
        {157, "Субсчёт открыт"},
        {32, "Illegal state"},
        {77, "Illegal state"},
        {158, "Illegal state"},
        {-2, "Illegal state"},
    };
    // The expected text is the same for both settings: some answers are English and others
    // Russian, whatever the language.
    for (uint8_t language : {0, 1}) {
        TextSettings().LanguageRus = language;
        for (const Case& c : cases) {
            code = c.code;
            EXPECT_EQ(column.Contents(nullptr), W1251(c.text)) << c.code;
            EXPECT_EQ(column.Text(nullptr), W1251(c.text)) << c.code;
        }
    }
}

TEST_F(StateColumnTest, ComparedAsTexts)
{
    TextSettings().LanguageRus = 0;
    // Each column needs its own variable here, because two columns on one address would show the
    // same state.
    int8_t a = 0;
    int8_t b = 4;
    TDealStateColumn done(&a, 0xFFFFFFFF);
    TDealStateColumn waits(&b, 0xFFFFFFFF);
    // "Done" < "Waits for Confirm"
    EXPECT_EQ(done.CompareTo(nullptr, &waits, nullptr), -1);
    EXPECT_EQ(waits.CompareTo(nullptr, &done, nullptr), 1);
    // Changing the variable changes what waits shows; both now read "Done" from different
    // addresses and compare equal.
    b = 0;
    EXPECT_EQ(done.CompareTo(nullptr, &waits, nullptr), 0);
}

} // namespace

}  // namespace
}  // namespace column_state_test
