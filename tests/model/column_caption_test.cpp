/*
 * Checks that ColumnCaption turns a one-byte column id into the right Windows-1251 caption, in
 * English or Russian. The language is not an argument: it comes from the shared LanguageRus flag,
 * so a test sets the flag first and calls afterwards. A fixture saves and restores that flag
 * around each test. One test probes ids that have no caption, one walks a table holding both texts
 * of ids 1 to 223, and the last flips the flag between calls. Expected texts with letters outside
 * ASCII pass through W1251, so that bytes are compared with bytes.
 */
#include <gtest/gtest.h>

#include "core/columns/column_caption.h"
#include "core/values/exceptions.h"
#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace column_caption_test {
namespace {

namespace {

// Keeps the language flag from leaking between tests. The flag belongs to settings shared by the
// whole process, so a value left behind here would change the captions seen by whichever test runs
// next. A test that depends on the language still has to set the flag itself, because the fixture
// chooses none.
class ColumnCaptionTest : public ::testing::Test {
protected:
    // Reads the flag before the test body can change it; a later read would save the test's own
    // value.
    void SetUp() override { saved = TextSettings().LanguageRus; }
    // GoogleTest runs TearDown even after a failed ASSERT has ended the test body early, so the
    // flag is restored on that path too.
    void TearDown() override { TextSettings().LanguageRus = saved; }
    // The initial 1 is only a placeholder: SetUp overwrites it before TearDown reads it.
    uint8_t saved = 1;
};

// The language is not set here because the exception text is expected to be the same fixed English
// message whatever the flag holds.
TEST_F(ColumnCaptionTest, IdsOutsideTheCatalogueRaise)
{
    // 0 and 224 are the neighbours of the valid range 1 to 223, and 255 is the largest id a
    // uint8_t can carry. The loop variable is an int so that a failure message prints a number; a
    // uint8_t would be streamed as a character.
    for (int id : {0, 224, 225, 255}) {
        try {
            // The result is dropped on purpose, since only the throw matters. If the call returns,
            // control falls through to the ADD_FAILURE below.
            ColumnCaption(uint8_t(id));
            // Records a failure without leaving the loop, so one accepted id does not hide the
            // result for the ids after it.
            ADD_FAILURE() << "no exception for " << id;
        } catch (const EColumnUnknown& e) {
            // Only EColumnUnknown reaches this check. An exception of an unrelated type passes the
            // handler, ends the loop and is reported by GoogleTest as a failure of the test.
            EXPECT_EQ(e.Message, "Unknown column index") << id;
        }
    }
}

// Every caption in both languages, written out from the catalogue.  Fixed
// captions, shared texts, Latin captions in Russian and the leading blank of
// id 210 are all in here.
TEST_F(ColumnCaptionTest, EveryIdInBothLanguages)
{
    // One row of the expected catalogue. The texts are kept as written in the source and are
    // converted only at the comparison.
    struct Caption {
        // An int for readable failure output; it is narrowed to uint8_t at the call, which loses
        // nothing for values up to 223.
        int id;
        // Not always ASCII: ids 109 to 111, 163, 194 and 195 have Cyrillic text here too, and id
        // 81 contains "№". This is why the English side also goes through W1251.
        const char* english;
        const char* russian;
    };
    // Rows run from 1 to 223 without gaps, and a new id belongs at the end. Equal texts are not
    // copying slips to be merged: 28 and 34 are both "OP Limit" in English but differ in Russian,
    // while 126 and 153 are both "Куплено" in Russian but differ in English.
    const Caption captions[] = {
        {1, "ID", "ID"},
        {2, "Name", "Наименование"},
        {3, "ID", "ID"},
        {4, "Code", "Код"},
        {5, "Number", "Номер"},
        {6, "Market", "Рынок"},
        {7, "Sector", "Сектор"},
        {8, "Group", "Группа"},
        {9, "Instrument", "Инструмент"},
        {10, "Cash Position", "Денежный счет"},
        {11, "Trade Account", "Торговый счет"},
        {12, "Disabled", "Запрещено"},
        {13, "Full Name", "Полное наименование"},
        {14, "Firm", "Контрагент"},
        {15, "Organization", "Организация"},
        {16, "Address", "Адрес"},
        {17, "Registration number", "Регистрационный номер"},
        {18, "Depo account", "Счет-депо"},
        {19, "External Code", "Внешний код"},
        {20, "Currency", "Валюта"},
        {21, "Message text", "Текст сообщения"},
        {22, "From", "От кого"},
        {23, "To", "Кому"},
        {24, "User Name", "Пользователь"},
        {25, "Short Code", "Кор. код"},
        {26, "Reg code", "Рег.№ фирмы"},
        {27, "Object", "Объект"},
        {28, "OP Limit", "Лимит откр. поз."},
        {29, "Buy Limit", "Лимит на покупку"},
        {30, "Sell Limit", "Лимит на продажу"},
        {31, "Bid", "Спрос"},
        {32, "Ask", "Предложение"},
        {33, "Days left", "Дней до пог."},
        {34, "OP Limit", "Лимит ОП"},
        {35, "Max plan OP", "Макс. пл. ОП"},
        {36, "IP address", "IP адрес"},
        {37, "View", "View"},
        {38, "Modf", "Modf"},
        {39, "Apnd", "Apnd"},
        {40, "SpVw", "SpVw"},
        {41, "Mngr", "Mngr"},
        {42, "Close", "Close"},
        {43, "B/S", "B/S"},
        {44, "Price", "Цена"},
        {45, "Quantity", "Количество"},
        {46, "Volume", "Объём"},
        {47, "Buy", "Покупка"},
        {48, "Sell", "Продажа"},
        {49, "Rest Volume", "Объём (остаток)"},
        {50, "Quantity (beg.)", "Количество (нач.)"},
        {51, "Quantity (rest)", "Количество (остаток)"},
        {52, "Volume (beg.)", "Объем (нач.)"},
        {53, "Rest", "Остаток"},
        {54, "Your Volume", "Ваш объём"},
        {55, "Real Volume", "Ист. объём"},
        {56, "Order", "Заявка"},
        {57, "Status", "Сост."},
        {58, "Blocked", "Заблок."},
        {59, "Own", "Собственный"},
        {60, "Show Positions", "Показывать позиции"},
        {61, "Check Positions", "Проверка позиций"},
        {62, "Managed Position", "Управляемая позиция"},
        {63, "Initial", "Входящая"},
        {64, "Current", "Текущая"},
        {65, "Plan increase", "План.увеличение позиции"},
        {66, "Plan decrease", "План.уменьшение позиции"},
        {67, "Plan rest", "Плановый остаток"},
        {68, "Plan", "Плановая"},
        {69, "Type", "Тип"},
        {70, "Date", "Дата"},
        {71, "Time", "Время"},
        {72, "Pre-time", "Время предв."},
        {73, "Opening Time", "Время откр."},
        {74, "Close Time", "Время закр."},
        {75, "Expiration Time", "Время истечения"},
        {76, "Expiration Date", "Дата истечения"},
        {77, "Sent", "Послано"},
        {78, "Received", "Получено"},
        {79, "Orders", "Заявки"},
        {80, "Deals", "Сделки"},
        {81, "SWIFT №", "SWIFT №"},
        {82, "Note", "Прим."},
        {83, "Pay date", "Дата расч."},
        {84, "Settlements", "Расчеты"},
        {85, "Settlements", "Отпр. на расчеты"},
        {86, "Min", "Мин."},
        {87, "Min Qty", "Мин. кол-во"},
        {88, "Min Vol", "Мин. объем"},
        {89, "Max", "Макс."},
        {90, "Max Qty", "Макс. кол-во"},
        {91, "Max Vol", "Макс. объем"},
        {92, "Open", "Открытие"},
        {93, "First", "First"},
        {94, "First Qty", "First Qty"},
        {95, "First Vol", "First Vol"},
        {96, "Last", "Посл."},
        {97, "Last Qty", "Посл. кол-во"},
        {98, "Last Vol", "Посл. объем"},
        {99, "Avg", "Средн."},
        {100, "PrevAvg", "Пред.ср.взв."},
        {101, "TotOP Qty", "TotOP Qty"},
        {102, "TotOP Vol", "TotOP Vol"},
        {103, "Market Price", "Рыночная цена"},
        {104, "Mkt Prc Qty", "Mkt Prc Qty"},
        {105, "Mkt Prc Vol", "Mkt Prc Vol"},
        {106, "Action", "Действие"},
        {107, "Total Qty", "Общее к-во"},
        {108, "Total Vol.", "Общий объём"},
        {109, "Нетто", "Нетто"},
        {110, "Объем нетто", "Объем нетто"},
        {111, "Ср.знач.цены", "Ср.знач.цены"},
        {112, "Firms-orders", "Фирмы-заявки"},
        {113, "Firms-deals", "Фирмы-сделки"},
        {114, "Registered", "Зарегистрирована"},
        {115, "D.Ask", "П.Предл"},
        {116, "D.Bid", "П.Спрос"},
        {117, "RNN", "PHH"},
        {118, "Settled", "Рассчитана"},
        {119, "Clearing Firm", "Фирма - клиринговый член по срочным контрактам"},
        {120, "Removed", "Снята"},
        {121, "Who removed", "Кем снята"},
        {122, "Partner", "Партнер"},
        {123, "Partner firm", "Фирма партнера"},
        {124, "Avg Buy", "Ср. покупки"},
        {125, "Avg Sell", "Ср. продажи"},
        {126, "Bought", "Куплено"},
        {127, "Sold", "Продано"},
        {128, "Buy Volume", "Объем покупки"},
        {129, "Sell Volume", "Объем продажи"},
        {130, "Buy Volume", "Кол-во покупки"},
        {131, "Sell Volume", "Кол-во продажи"},
        {132, "Opening Price", "Цена откр."},
        {133, "Close Price", "Цена закр."},
        {134, "Opening Date", "Дата откр."},
        {135, "Close Date", "Дата закр."},
        {136, "Repo Tax", "Ставка репо"},
        {137, "Support Koefficient", "Коэфф. обеспеч."},
        {138, "Additional risk level", "Доп. ур. риска"},
        {139, "Close Volume (repo)", "Объем закрытия (репо)"},
        {140, "Repo Tax (real)", "Ставка репо(факт.)"},
        {141, "Buyer obligation on compensatory payment", "Об-во покупателя по КП"},
        {142, "Seller obligation on compensatory payment", "Об-во продавца по КП"},
        {143, "Revaluation (%)", "Переоценка (%)"},
        {144, "paid compensatory payment of the buyer", "Оплаченный КП покупателя"},
        {145, "paid compensatory payment of the seller", "Оплаченный КП продавца"},
        {146, "% for payment of the buyer", "% по КП покупателя"},
        {147, "% for payment of the seller", "% по КП продавца"},
        {148, "Opening Deal", "Сделка откр."},
        {149, "Close Deal", "Сделка закр."},
        {150, "Buy Account", "Счет зачисления"},
        {151, "Buy Status", "Сост. пок."},
        {152, "Who Bought", "Купил"},
        {153, "When Bought", "Куплено"},
        {154, "Sell Account", "Счет списания"},
        {155, "Sell Status", "Сост. прод."},
        {156, "Who Solt", "Продал"},
        {157, "When Solt", "Продано"},
        {158, "Buying Firm", "Покупатель"},
        {159, "Selling Firm", "Продавец"},
        {160, "Repo Yield", "Доходность репо"},
        {161, "Yield", "Доходность"},
        {162, "Clearing", "Погашение"},
        {163, "Установленный курс", "Установленный курс"},
        {164, "Cupon", "Купон"},
        {165, "Yield", "Доходность"},
        {166, "CtrVolume", "Объем в тенге"},
        {167, "Limit,%", "Отклонение,%"},
        {168, "Client Account", "Клиентский счет"},
        {169, "Tran", "Tran"},
        {170, "Account", "Расчетный счет"},
        {171, "Diskont 30,%", "Дисконт до 30 дн.,%"},
        {172, "Diskont 30-60,%", "Дисконт 30-60 дн.,%"},
        {173, "Diskont 60-90,%", "Дисконт 60-90 дн.,%"},
        {174, "Deposit", "Объект авторепо"},
        {175, "Deposit quantity", "К-во об.авторепо"},
        {176, "Client sign", "Подпись клиента"},
        {177, "Days from close date", "Дней ОТ погашения"},
        {178, "Market/Aver.", "Рын./Среднвз."},
        {179, "Market price(with diskont)", "Рыночная цена (с дисконтом)"},
        {180, "Deposit price", "Цена об.авторепо"},
        {181, "Deposit open price", "Цена откр.об.авторепо"},
        {182, "Deposit close price", "Цена закр.об.авторепо"},
        {183, "Deposit close volume", "Объем закр.об.авторепо"},
        {184, "Deposit open volume", "Объем открытия (репо)"},
        {185, "Initial rate", "Курс входящей"},
        {186, "Password setup", "Пароль установлен"},
        {187, "SSL", "SSL"},
        {188, "Act. passw", "Акт. пароль"},
        {189, "Price deviation", "Отклонение"},
        {190, "NeedConf", "Треб.подтв."},
        {191, "Avtomat", "Автомат"},
        {192, "ChkLim", "Пров.лим."},
        {193, "CheckObj", "Пров.об.авторепо"},
        {194, "V пок.закр.авторепо", "V пок.закр.авторепо"},
        {195, "V прод.закр.авторепо", "V прод.закр.авторепо"},
        {196, "Current RO+RC", "Текущая RO+RC"},
        {197, "Qualification", "Квалиф.срок"},
        {198, "Spread, %", "Спрэд, %"},
        {199, "Spread, YTM", "Спрэд, YTM"},
        {200, "Spread", "Спрэд"},
        {201, "Min. spread, %", "Мин. спрэд, %"},
        {202, "Min. spread, YTM", "Мин. спрэд, YTM"},
        {203, "Min. spread", "Мин. спрэд"},
        {204, "Sell netto", "Нетто продажа"},
        {205, "Buy netto", "Нетто покупка"},
        {206, "Sell netto, volume", "Нетто продажа, объем"},
        {207, "Buy netto, volume", "Нетто покупка, объем"},
        {208, "Exchange module", "Модуль обмена"},
        {209, "Speed", "Скорость"},
        {210, " Response time", "Время отклика"},
        {211, "duty MM", "обяз.MM"},
        {212, "Opening price", "Курс открытия"},
        {213, "Opening volume", "Объем открытия"},
        {214, "Closing price", "Курс закрытия"},
        {215, "Closing volume", "Объем закрытия"},
        {216, "Is Swap", "По свопу"},
        {217, "Last price", "Посл. цена пр. дня"},
        {218, "Active", "Активная"},
        {219, "Net change", "Изм.к пред.дню"},
        {220, "Last deal date", "Дата посл. сделки"},
        {221, "Current market price", "Текущая рыночная цена"},
        {222, "Reference", "Референс"},
        {223, "CD Check", "Проверка ЦД"},
    };
    // 223 rows match the ids 1 to 223, so a row dropped by accident stops the test here instead of
    // quietly leaving an id unchecked. The size says nothing about which ids are present; that
    // rests on the unbroken numbering of the rows.
    ASSERT_EQ(std::size(captions), 223u);
    for (const Caption& c : captions) {
        // The flag is set again for every row, because the previous row left it at 1.
        TextSettings().LanguageRus = 0;
        // The id is added to the message because all rows share this line, and without it a
        // failure would not tell which row is wrong. EXPECT lets the remaining rows run, so one
        // pass lists every mismatch.
        EXPECT_EQ(ColumnCaption(uint8_t(c.id)), W1251(c.english)) << c.id;
        TextSettings().LanguageRus = 1;
        EXPECT_EQ(ColumnCaption(uint8_t(c.id)), W1251(c.russian)) << c.id;
    }
}

// Guards against a caption being cached in the language of its first use: the same id is asked for
// twice with the flag changed in between, and the second answer has to follow the change.
TEST_F(ColumnCaptionTest, FollowsTheLanguageAtEachCall)
{
    TextSettings().LanguageRus = 1;
    EXPECT_EQ(ColumnCaption(223), W1251("Проверка ЦД"));
    TextSettings().LanguageRus = 0;
    // Plain ASCII has the same bytes in Windows-1251, so this literal needs no conversion.
    EXPECT_EQ(ColumnCaption(223), "CD Check");
    // Only the flag 1 selects Russian captions.
    TextSettings().LanguageRus = 2;
    // With the flag at 2 the English text is expected, so the flag must be compared with 1 and not
    // merely tested for being non-zero. In Russian, id 128 would give "Объем покупки".
    EXPECT_EQ(ColumnCaption(128), "Buy Volume");
    EXPECT_EQ(ColumnCaption(130), "Buy Volume");
    TextSettings().LanguageRus = 1;
    // Ids 128 and 130 share "Buy Volume" in English, but Russian separates them into "Объем
    // покупки" and "Кол-во покупки". A caption therefore cannot serve as a key for finding a
    // column's id.
    EXPECT_NE(ColumnCaption(128), ColumnCaption(130));
    // Bytes as stored: "№" is 0xB9 in Windows-1251.
    EXPECT_EQ(ColumnCaption(81), "SWIFT \xB9");
}

} // namespace

}  // namespace
}  // namespace column_caption_test
