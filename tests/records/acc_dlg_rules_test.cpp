// The rules the account, firm and organisation dialogs follow, apart from
// their widgets.
#include "platform/codepage.h"
#include "records/accounts/acc_dlg_rules.h"

#include <gtest/gtest.h>

TEST(AccDlgRules, ClassifierEntriesGiveTheirValuesAndAccountsShowTheirEntries)
{
    // Values are not simply index plus one: HoldType goes from 1 to 3 and from 8 to 10, and
    // AccType from 3 to 5. Index -1 gives 0 for AccKind, AccType and Seco but -1 for HoldType and
    // MarketType; in HoldType 0 is already the value of entry 0.
    const struct {
        TAccList List;
        int Index;
        int32_t Value;
    } forth[] = {
        {TAccList::AccKind, 0, 1},   {TAccList::AccKind, 2, 3},   {TAccList::AccKind, -1, 0},
        {TAccList::HoldType, 0, 0},  {TAccList::HoldType, 1, 1},  {TAccList::HoldType, 2, 3},
        {TAccList::HoldType, 7, 8},  {TAccList::HoldType, 8, 10}, {TAccList::HoldType, 9, 11},
        {TAccList::HoldType, -1, -1},
        {TAccList::AccType, 0, 1},   {TAccList::AccType, 2, 3},   {TAccList::AccType, 3, 5},
        {TAccList::AccType, -1, 0},
        {TAccList::Seco, 0, 1},      {TAccList::Seco, 8, 9},      {TAccList::Seco, -1, 0},
        {TAccList::MarketType, 1, 1}, {TAccList::MarketType, -1, -1},
    };
    for (const auto& c : forth)
        EXPECT_EQ(AccListValue(c.List, c.Index), c.Value) << int(c.List) << " entry " << c.Index;

    // Values no entry gives still show the entry the back formula names;
    // values beyond the list show none.
    const struct {
        TAccList List;
        int32_t Value;
        int Index;
    } back[] = {
        {TAccList::HoldType, 2, 1},  {TAccList::HoldType, 9, 7},  {TAccList::HoldType, 11, 9},
        {TAccList::HoldType, 12, -1}, {TAccList::HoldType, -1, -1}, {TAccList::AccType, 4, 3},
        {TAccList::AccType, 5, 3},   {TAccList::AccType, 0, -1},  {TAccList::AccKind, 0, -1},
        {TAccList::AccKind, 3, 2},   {TAccList::Seco, 9, 8},      {TAccList::Seco, 10, -1},
        {TAccList::MarketType, 2, 2}, {TAccList::MarketType, 3, -1},
    };
    // The way back is not an exact inverse. HoldType 9 shows entry 7, whose own value is 8, and
    // AccType 4 shows entry 3, whose value is 5, so reading the value again from the shown entry
    // changes it.
    for (const auto& c : back)
        EXPECT_EQ(AccListIndex(c.List, c.Value), c.Index) << int(c.List) << " value " << c.Value;
    EXPECT_EQ(AccListText(TAccList::HoldType, 9), 502);
    EXPECT_EQ(AccListText(TAccList::Seco, 0), 507);
}

TEST(AccDlgRules, NewAccountsAreNamedAfterTheirOrganisation)
{
    EXPECT_EQ(CashAccName("77-01"), "_77-01_");
    EXPECT_EQ(CashAccName(""), "__");
    EXPECT_EQ(TrdAccName(1, "DEPO-9", "77-01"), "DEPO-9") << "a stock market account: the depo account";
    // For the kinds 0 and 2 the depo account is ignored and the name is built as for a cash
    // account.
    EXPECT_EQ(TrdAccName(0, "DEPO-9", "77-01"), "_77-01_");
    EXPECT_EQ(TrdAccName(2, "DEPO-9", "77-01"), "_77-01_");
}

TEST(AccDlgRules, ThePercentEditsTakeDigitsAndOnePoint)
{
    // Kept is the character that reaches the edit, 0 when the key is dropped. Once the text holds
    // a point, a second one is refused whether typed as a point or as a comma; backspace passes.
    const struct {
        const char* Text;
        char Typed;
        char Kept;
    } cases[] = {
        {"", ',', '.'},    {"12", ',', '.'},  {"1.5", ',', 0}, {"1.5", '.', 0}, {"", '.', '.'},
        {"1", '7', '7'},   {"1", 'a', 0},     {"1", '-', 0},   {"1", ' ', 0},   {"1.", '\b', '\b'},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PercentKey(c.Text, c.Typed), c.Kept) << "'" << c.Text << "' + '" << c.Typed << "'";
}

// A pasted comma is refused: the typed one is turned into a point.
TEST(AccDlgRules, NumberEditsHoldWholeNumbersOnly)
{
    // Empty text reads as 0 and outer spaces are ignored, but a space between digits is refused.
    // With 0 decimals the text must be an integer within the int range, so 2147483647 reads and
    // 2147483648 does not.
    const struct {
        const char* Text;
        int Decimals;
        bool Negative;
        bool Read;
        double Value;
    } cases[] = {
        {"", 2, false, true, 0},         {" 12.50 ", 2, false, true, 12.5}, {"12,5", 4, false, false, 0},
        {"-3", 2, true, true, -3},       {"-3", 2, false, false, 0},        {"1.2.3", 2, false, false, 0},
        {"12abc", 2, false, false, 0},   {"abc", 2, false, false, 0},       {".", 2, false, false, 0},
        {"1 000", 2, false, false, 0},   {"1.5", 0, false, false, 0},       {"2147483647", 0, false, true, 2147483647},
        {"2147483648", 0, false, false, 0}, {"-", 2, true, false, 0},       {"1e5", 2, false, false, 0},
    };
    for (const auto& c : cases) {
        const std::optional<double> read = ReadNumberText(c.Text, c.Decimals, c.Negative);
        EXPECT_EQ(read.has_value(), c.Read) << "'" << c.Text << "'";
        // Refused rows carry 0 in Value merely to fill the column, so it is compared just when a
        // number was both expected and read.
        if (read && c.Read) {
            EXPECT_DOUBLE_EQ(*read, c.Value) << "'" << c.Text << "'";
        }
    }
    EXPECT_EQ(NumberTextFault("1.2.3", 2), "'1.2.3' is not a valid floating point value");
    EXPECT_EQ(NumberTextFault("x", 0), "'x' is not a valid integer value");
}

TEST(AccDlgRules, ABrokersFirmStartsWithTheFirmCode)
{
    // True means a fault. An empty firm code accepts any name; otherwise the name must begin with
    // the whole code in the same case, so "K" is too short for "KB".
    EXPECT_FALSE(FirmPrefixFault("", "ANY"));
    EXPECT_FALSE(FirmPrefixFault("KB", "KB-CLIENT"));
    EXPECT_TRUE(FirmPrefixFault("KB", "XX-CLIENT"));
    EXPECT_TRUE(FirmPrefixFault("KB", "K"));
    EXPECT_TRUE(FirmPrefixFault("KB", "kb-client"));
}

TEST(AccDlgRules, APositionAccountSendsItsInstrumentCode)
{
    // Either flag replaces the typed code with a fixed one; with both off the typed code goes
    // through unchanged.
    EXPECT_EQ(PosInstrCode(true, false, "DM0001"), "500");
    EXPECT_EQ(PosInstrCode(false, true, "DM0001"), "501");
    EXPECT_EQ(PosInstrCode(false, false, "DM0001"), "DM0001");
}

TEST(AccDlgRules, InstrumentsAreListedInByteOrder)
{
    const std::vector<std::string> texts = {"b", W1251("Я"), "B", "a", "b", "A1"};
    // The result holds positions, not texts: A1, B, a, b, b, Я. The equal texts 0 and 4 keep their
    // order, and the Cyrillic letter comes last only if bytes compare as unsigned, since its code
    // is above 127.
    const std::vector<size_t> want = {5, 2, 3, 0, 4, 1};
    EXPECT_EQ(ByteOrder(texts), want);
}

TEST(AccDlgRules, TheTypeAheadFindsTheFirstEntryHoldingWhatWasTyped)
{
    const std::vector<std::string> organs = {"Alfa Bank", "Demo Broker", W1251("Дельта"), "Partner Demo"};
    // Keys add up until Reset: "r" is first found inside "Demo Broker", then "rt" moves on to
    // "Partner Demo". The match may lie anywhere in an entry, and -1 means that none holds the
    // text.
    TTypeAhead search;
    EXPECT_EQ(search.Type('d', organs), 1);
    EXPECT_EQ(search.Type('E', organs), 1) << "letters match without case";
    EXPECT_EQ(search.Type('x', organs), -1);
    search.Reset();
    EXPECT_EQ(search.Type(W1251("д")[0], organs), 2);
    search.Reset();
    EXPECT_EQ(search.Type('r', organs), 1);
    EXPECT_EQ(search.Type('t', organs), 3);
}
