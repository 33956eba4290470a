#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/exception.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace texts_test {
namespace {

namespace {

// Restores the program-wide language and key-store choice after each test.
class TextsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedLanguage = TextSettings().LanguageRus;
        savedKeys = TextSettings().KeysStore;
    }
    void TearDown() override
    {
        TextSettings().LanguageRus = savedLanguage;
        TextSettings().KeysStore = savedKeys;
    }
    std::string utf8(int number) { return codepage::Cp1251ToUtf8(Str(number)); }

    uint8_t savedLanguage = 1;
    int savedKeys = 1;
};

TEST_F(TextsTest, UnknownNumbersRaise)
{
    for (uint8_t language : {1, 0}) {
        TextSettings().LanguageRus = language;
        for (int number : {928, -1, 613, 858, 32767, -32768}) {
            try {
                Str(number);
                ADD_FAILURE() << "no exception for " << number;
            } catch (const Exception& e) {
                EXPECT_EQ(e.Message, "Str(): requested string is unknown") << number;
            }
        }
    }
}

TEST_F(TextsTest, OnlyFlagOneSelectsRussian)
{
    struct Case {
        int number;
        const char* english;
        const char* russian;
    };
    const Case cases[] = {
        {0, "???", "???"},
        {12, "Quotations", "Заявки"},
        {703, "Your version of client program is out of date", "Ваша версия программы-клиента устарела"},
        {917, "osRejectedConf + osOperatorRemoved + osTrade",
         "Отвергнута пользователем системы подтверждения и удалена пользователем"},
    };
    for (const Case& c : cases) {
        TextSettings().LanguageRus = 1;
        EXPECT_EQ(utf8(c.number), c.russian) << c.number;
        for (uint8_t other : {0, 2, 255}) {
            TextSettings().LanguageRus = other;
            EXPECT_EQ(utf8(c.number), c.english) << c.number << " flag " << int(other);
        }
    }
}

TEST_F(TextsTest, KeyNoticesFollowKeyStore)
{
    TextSettings().LanguageRus = 0;
    TextSettings().KeysStore = 0;
    EXPECT_EQ(Str(520), "Be sure that new clients's key disk inserted");
    TextSettings().KeysStore = 1;
    EXPECT_EQ(Str(520), "Be sure that new clients's USB - key inserted");
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(utf8(520), "Убедитесь что USB - ключ НОВОГО КЛИЕНТА вставлен в USB порт.\n"
                         "Он должен быть единственным.");
    TextSettings().KeysStore = 0;
    EXPECT_EQ(utf8(520), "Убедитесь что ключевая дискета НОВОГО КЛИЕНТА находится в дисководе");

    // 520-522 and 525-528 change with the key store; 523 and 524 do not.
    const std::set<int> dependent = {520, 521, 522, 525, 526, 527, 528};
    for (uint8_t language : {1, 0}) {
        TextSettings().LanguageRus = language;
        for (int number = 519; number <= 529; ++number) {
            TextSettings().KeysStore = 0;
            const std::string diskette = Str(number);
            TextSettings().KeysStore = 1;
            const std::string usb = Str(number);
            EXPECT_EQ(diskette != usb, dependent.count(number) == 1) << number;
        }
    }
}

TEST_F(TextsTest, TextsAreWindows1251Bytes)
{
    TextSettings().LanguageRus = 1;
    // "Заявки" written out byte by byte in Windows-1251.
    EXPECT_EQ(Str(12), "\xC7\xE0\xFF\xE2\xEA\xE8");
    // Line breaks and carriage returns are part of the texts.
    TextSettings().LanguageRus = 0;
    EXPECT_EQ(Str(830), "%s or more percent.\r\nOK - confirm order input, Cancel - correct the order.");
    EXPECT_EQ(Str(855), "\nNote the kind of error and inform the developers.");

    for (uint8_t language : {1, 0}) {
        TextSettings().LanguageRus = language;
        for (int number : {1, 12, 30, 56, 67, 520, 703, 745, 866, 906}) {
            const std::string bytes = Str(number);
            EXPECT_EQ(codepage::ToCp1251(codepage::FromCp1251(bytes)), bytes) << number;
            EXPECT_EQ(codepage::Utf8ToCp1251(codepage::Cp1251ToUtf8(bytes)), bytes) << number;
        }
    }
}

// Printf-style conversions of a text, in order.
std::vector<std::string> conversions(const std::string& text)
{
    static const std::regex conversion("%[-+#0]*[0-9]*(\\.[0-9]+)?[diouxXeEfgGcs]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), conversion); it != std::sregex_iterator(); ++it)
        out.push_back(it->str());
    return out;
}

TEST_F(TextsTest, EveryNumberHasBothTexts)
{
    // Texts that are empty by design: 418 in both languages, 446 and 451 in Russian.
    const std::set<int> emptyRussian = {418, 446, 451};
    // Texts that read the same in both languages (marks, Latin names and
    // column captions, texts that are Russian in both); any other equal pair
    // is a missing translation.
    const std::set<int> sameInBoth = {0,   196, 204, 205, 206, 207, 208, 209, 221, 292, 293, 294, 295,
                                      296, 302, 303, 304, 319, 320, 360, 366, 385, 418, 534, 538};
    for (int number = 0; number <= 917; ++number) {
        if (number == 613 || number == 858)
            continue;
        for (int keys : {0, 1}) {
            TextSettings().KeysStore = keys;
            TextSettings().LanguageRus = 0;
            const std::string english = Str(number);
            TextSettings().LanguageRus = 1;
            const std::string russian = Str(number);
            EXPECT_EQ(english.empty(), number == 418) << number;
            EXPECT_EQ(russian.empty(), emptyRussian.count(number) == 1) << number;
            EXPECT_EQ(russian == english, sameInBoth.count(number) == 1) << number;
            // Both texts feed the same formatting call.
            if (!russian.empty()) {
                EXPECT_EQ(conversions(english), conversions(russian)) << number;
            }
        }
    }
}

// The Russian wording the user reads where it is not a translation of the
// English one: the menu, dialog and question texts as the exchange words them.
TEST_F(TextsTest, RussianWordingOfMenusDialogsAndQuestions)
{
    const std::pair<int, const char*> cases[] = {
        {1, "Рабочее место участника торгов"},
        {6, "Избранные финансовые инструменты"},
        {42, "Компенсационные платежи"},
        {154, "Выполнить покупку"},
        {193, "Учет регистра"},
        {474, "Регистрация"},
        {544, "Выбор инструментов:"},
        {581, "Приостановить сессии"},
        {607, "Вы действительно решили подтвердить эту сделку?"},
        {675, "Купить"},
        {693, "Закончить работу программы?"},
        {742, "Необходимо дождаться окончания процесса начальной загрузки"},
        {817, "Инструмент не подключен или заблокирован."},
    };
    TextSettings().LanguageRus = 1;
    for (const auto& [number, russian] : cases)
        EXPECT_EQ(utf8(number), russian) << number;
}

// A price warning is the first text followed by the formatted second one.
TEST_F(TextsTest, PriceWarningsReadAsOneRussianSentence)
{
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(utf8(831) + utf8(830).substr(0, utf8(830).find("\r")),
              "Цена вашей заявки отличается от последнего значения средневзвешенной цены "
              "данного инструмента на %s и более процентов.");
    EXPECT_EQ(utf8(832) + utf8(833).substr(0, utf8(833).find("\r")),
              "Цена вашей заявки отличается от наилучшей цены других заявок "
              "на покупку данного инструмента на %s и более процентов.");
}

} // namespace

}  // namespace
}  // namespace texts_test
