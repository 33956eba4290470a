/*
 * Turns the state numbers and codes held in records into display texts. A column keeps a pointer
 * to its field; Contents reads the given record's value through At and looks it up. Order,
 * depository check and action values lead to a text number passed to Str, deal, transit and
 * payment states index fixed texts through FixedText, and answer codes go through a map built on
 * first use. A value without an entry gives kIllegalState.
 */
#include "core/columns/column_state.h"

#include <algorithm>
#include <iterator>
#include <map>

#include "core/texts/texts.h"
#include "platform/codepage.h"

namespace {

const char* const kIllegalState = "Illegal state";

// Order status words that the trading system produces, with their texts.
struct StatusText {
    int16_t status;
    int16_t text;
};
// Rows must stay in ascending status order for the binary search in TOrderStateColumn::Contents.
// The text number cannot be computed from the row's position: 521 and 649 share text 916, while
// 529, a later row than 521, goes back to 914.
constexpr StatusText kOrderStates[] = {
    {0, 866},   {1, 867},   {2, 868},   {3, 869},   {8, 870},   {9, 871},   {10, 872},  {11, 873},
    {16, 874},  {17, 875},  {18, 876},  {19, 877},  {32, 878},  {33, 879},  {35, 880},  {64, 881},
    {65, 882},  {66, 883},  {67, 884},  {72, 885},  {73, 886},  {74, 887},  {75, 888},  {80, 889},
    {81, 890},  {82, 891},  {83, 892},  {96, 893},  {97, 894},  {99, 895},  {136, 896}, {137, 897},
    {138, 898}, {139, 899}, {200, 900}, {201, 901}, {202, 902}, {203, 903}, {257, 904}, {258, 905},
    {265, 906}, {266, 907}, {273, 908}, {274, 909}, {393, 910}, {394, 911}, {513, 912}, {514, 913},
    {521, 916}, {522, 917}, {529, 914}, {530, 915}, {649, 916}, {650, 917},
};
static_assert(std::size(kOrderStates) == 54);
// Breaks the build when a new row is put out of order. Two rows with equal status would still
// pass, and the search would then find the first.
static_assert(std::is_sorted(std::begin(kOrderStates), std::end(kOrderStates),
                             [](StatusText a, StatusText b) { return a.status < b.status; }));

// Depository check states 0 to 4.
constexpr int16_t kCDStates[] = {678, 681, 679, 682, 680};

// Schedule command actions 0 to 47; 0 marks a code without an action.
constexpr int16_t kActions[48] = {
    0,   587, 0,   589, 0,   593, 594, 599, 0,   0,   583, 0,   //  0-11
    0,   584, 0,   615, 616, 617, 588, 588, 588, 592, 592, 592, // 12-23
    597, 588, 588, 590, 0,   596, 618, 619, 598, 620, 0,   623, // 24-35
    626, 621, 625, 624, 627, 628, 629, 630, 631, 684, 685, 595, // 36-47
};

// The position is the state number, so a new text goes at the end. The null at 14 holds the place
// of a state without a text and keeps 15 on "Rejected by CD(cash problem)".
const char* const kDealStates[] = {
    "Done",
    "Rejected by Investor",
    "Rejected by Partner",
    "Rejected by CD",
    "Waits for Confirm",
    "Waits for Partner",
    "Waits for CD",
    "Waits for Buyer",
    "Paid by Buyer",
    "Unpaid",
    "Note Delivered",
    "Undelivered",
    "Waits for change note",
    "Waits for agreement",
    nullptr,
    "Rejected by CD(cash problem)",
    "Rejected by CD(sec.problem)",
    "Waits for double agreement(cash problem)",
    "Waits for double agreement(sec.problem)",
    "No agreement(cash problem)",
    "No agreement(sec.problem)",
    "No agreement(chg repo)",
    "Deal is rejected (not confirmed in time)",
    "Rejected by Buyer",
    "Rejected by Seller",
    "Rejected by sides",
    "Waits for settlements",
};

// Indexed by state from 0, so inserting or reordering a text would rename the states after it; 11
// is "Active(Chg)".
const char* const kTransitStates[] = {
    "Waits for Broker",
    "Active",
    "Active balance",
    "Deal",
    "Rejected by System",
    "Deleted by Broker",
    "Deleted by Investor",
    "Deleted balance by Broker",
    "Deleted balance by Investor",
    "Deleted by Operator",
    "Deleted balance by Operator",
    "Active(Chg)",
    "Active balance(Chg)",
    "Deal(Chg)",
};

const char* const kRepoKPStates[] = {
    "Waits for User",
    "Paid",
    "Waits for Partner",
    "Waits for Confirm",
    "Waits for CD",
    "Rejected by CD (cash problem)",
    "Rejected by Partner",
    "Rejected by Confirm",
    "Not need",
};

// Depository answer codes; the texts are UTF-8 here and converted once.
struct DepoText {
    int16_t code;
    const char* text;
};
constexpr DepoText kDepoTexts[] = {
    {-1, "..."},
    {0, "Ok"},
    {1, "Неверный формат сообщения"},
    {2, "Формат сообщения не распознан"},
    {3, "Эмиссия ЦБ не зарегистрирована"},
    {4, "Неверный тип ценной бумаги"},
    {5, "Отсутствует встречное сообщение"},
    {6, "Операционный день закрыт"},
    {7, "Недостаточно денег у покупателя"},
    {8, "Недостаточно ЦБ"},
    {9, "Прекращены операции по указанным ЦБ"},
    {10, "Просрочены ЦБ для даты закрытия"},
    {11, "Счет ДЕПО отправителя ЦБ не зарегистрирован"},
    {12, "Счет ДЕПО получателя ЦБ не зарегистрирован"},
    {13, "Нет прав на операции с указанным типом ЦБ"},
    {14, "Нет прав на текущую операцию"},
    {15, "Операция невозможна"},
    {16, "Неверно указан период"},
    {17, "Субсчёт уже открыт"},
    {18, "Субсчёт уже закрыт"},
    {19, "Неверные реквизиты отправителя"},
    {20, "Неверные реквизиты получателя"},
    {21, "Очередь"},
    {22, "Эмиссия уже размещена"},
    {23, "На оплате"},
    {24, "Срок размещения уже прошёл"},
    {25, "Неверная сумма в ответе на платёжное поручение"},
    {26, "Платёжное поручение не зарегистрировано"},
    {27, "Эмиссия уже погашена"},
    {28, "Ожидание денег на погашение"},
    {29, "Открытие РЕПО не зарегистрировано"},
    {30, "Поручение принято к исполнению"},
    {31, "Отвергнуто УИВУ или банком-кастодианом"},
    {70, "Ошибка в формате"},
    {71, "Неожиданное окончание файла"},
    {72, "Неверный субсчет"},
    {73, "Неверный счёт депо"},
    {74, "Незарегистрированная ценная бумага"},
    {75, "Невозможно вставить в БД"},
    {76, "Неизвестный документ"},
    {80, "Доступен"},
    {81, "Субсчёт закрыт"},
    {82, "Сведения отправлены"},
    {83, "Новый"},
    {88, "Сведения в пути"},
    {96, "Подготовка сведений"},
    {97, "Доставлено"},
    {98, "Получено"},
    {99, "Отправлено"},
    {154, "Поставлено в очередь"},
    {155, "Субсчёт заблокирован"},
    {156, "Субсчёт арестован"},
    {157, "Субсчёт открыт"},
    {999, "No money"},
};

const std::map<int16_t, std::string>& DepoTexts()
{
    // Built by the first call and kept until the program ends, so the conversion runs once and the
    // returned reference stays valid between calls.
    static const std::map<int16_t, std::string> texts = [] {
        std::map<int16_t, std::string> m;
        // emplace keeps the first text of a code, so a second row with the same code would be
        // dropped silently.
        for (const DepoText& t : kDepoTexts)
            m.emplace(t.code, W1251(t.text));
        return m;
    }();
    return texts;
}

// The fixed text of a state, "Illegal state" outside the table.
template <size_t N>
std::string FixedText(const char* const (&texts)[N], int state)
{
    // The range tests must come before the indexing, and the null test before the return, because
    // a std::string cannot be made from a null pointer. The cast of N keeps the comparison signed.
    if (state < 0 || state >= int(N) || texts[state] == nullptr)
        return kIllegalState;
    return texts[state];
}

constexpr int32_t kStateWidth = 20;

} // namespace

// Id 57 is also used by the deal, transit, payment and answer code columns, so one TColumnTable
// can hold just one of them: Add raises on the second.
TOrderStateColumn::TOrderStateColumn(const int32_t* status, uint32_t mask, const uint32_t* rest)
    : TStrColumn(57, mask, kStateWidth), FStatus(status), FRest(rest)
{
}

std::string TOrderStateColumn::Contents(TItem* record) const
{
    // The upper half of the word is dropped before the lookup: 0x00010041 becomes 65, which is
    // text 882.
    const int16_t status = int16_t(*At(FStatus, record) & 0xFFFF);
    // The status word's table names a deal "partly satisfied" whatever is
    // left, which is plainly wrong for an order with nothing left: one that
    // no one removed reads filled.
    constexpr int16_t osDeal = 64, removedOrWaiting = 8 | 16 | 32 | 128 | 256 | 512;
    // Tested before the table, so it overrides the table's text. With nothing left, 65 (64 + 1)
    // reads filled, while 72 (64 + 8) has a bit of removedOrWaiting and keeps text 885. Without a
    // rest field the status alone decides.
    if (FRest && *At(FRest, record) == 0 && (status & osDeal) && !(status & removedOrWaiting))
        return TextSettings().LanguageRus == 1 ? W1251("Удовлетворена") : std::string("Filled");
    const auto* it = std::lower_bound(std::begin(kOrderStates), std::end(kOrderStates), status,
                                      [](StatusText t, int16_t s) { return t.status < s; });
    // lower_bound stops at the first row not below the status, which need not be equal: 4 stops at
    // the row for 8. Above 650 it returns the end, which must be ruled out before the row is read.
    if (it == std::end(kOrderStates) || it->status != status)
        return kIllegalState;
    return Str(it->text);
}

TCDOrderStateColumn::TCDOrderStateColumn(const int8_t* state, uint32_t mask)
    : TStrColumn(223, mask, kStateWidth), FState(state)
{
}

std::string TCDOrderStateColumn::Contents(TItem* record) const
{
    const int state = *At(FState, record);
    // The field is a signed byte, so a stored 0xFF arrives as -1 and needs the lower test as well
    // as the upper one. State 1 passes and gives text 681.
    if (state < 0 || state >= int(std::size(kCDStates)))
        return kIllegalState;
    return Str(kCDStates[state]);
}

TDealStateColumn::TDealStateColumn(const int8_t* state, uint32_t mask)
    : TStrColumn(57, mask, kStateWidth), FState(state)
{
}

std::string TDealStateColumn::Contents(TItem* record) const { return FixedText(kDealStates, *At(FState, record)); }

TTransitStateColumn::TTransitStateColumn(const int8_t* state, uint32_t mask)
    : TStrColumn(57, mask, kStateWidth), FState(state)
{
}

std::string TTransitStateColumn::Contents(TItem* record) const { return FixedText(kTransitStates, *At(FState, record)); }

TRepoKPStateColumn::TRepoKPStateColumn(const int8_t* state, uint32_t mask)
    : TStrColumn(57, mask, kStateWidth), FState(state)
{
}

std::string TRepoKPStateColumn::Contents(TItem* record) const { return FixedText(kRepoKPStates, *At(FState, record)); }

TActionColumn::TActionColumn(const int8_t* action, uint32_t mask)
    : TStrColumn(106, mask, kStateWidth), FAction(action)
{
}

std::string TActionColumn::Contents(TItem* record) const
{
    const int action = *At(FAction, record);
    // The range tests guard the table read that follows them. Action 1 gives text 587, action 2 is
    // a gap and has no text, and 18, 19 and 20 all share 588.
    if (action < 0 || action >= int(std::size(kActions)) || kActions[action] == 0)
        return kIllegalState;
    return Str(kActions[action]);
}

TDepoErrorColumn::TDepoErrorColumn(const int16_t* code, uint32_t mask)
    : TStrColumn(57, mask, 12), FCode(code)
{
}

std::string TDepoErrorColumn::Contents(TItem* record) const
{
    const auto& texts = DepoTexts();
    const auto it = texts.find(*At(FCode, record));
    return it == texts.end() ? std::string(kIllegalState) : it->second;
}
