#pragma once
// The rules of the account, firm and organisation dialogs, apart from their
// widgets: the values behind the trade account's classifier lists, the
// names a chosen firm or organisation suggests, the key filter of the
// percent edits, the reading of number edits, the firm-code prefix and the
// type-ahead of the lists.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The lists of the trade account dialog, each a fixed set of entries whose
// entry index stands for a value the account carries.
enum class TAccList { AccKind, HoldType, AccType, Seco, MarketType };

// How many entries the list has and the text-table number of entry i.
int AccListCount(TAccList list);
int AccListText(TAccList list, int index);
// The value an entry index gives (-1: none chosen): account kind, account
// type and sector of the economy give 0 without a choice, holder type and
// market type -1.
int32_t AccListValue(TAccList list, int index);
// The entry an account's value shows; -1 when no entry stands for it.
int AccListIndex(TAccList list, int32_t value);

// The name a new money account takes from its firm's organisation, and a
// new trade account from its organisation: on the stock market (1) its depo
// account, otherwise its registration number, each between "_".
std::string CashAccName(const std::string& regNumber);
std::string TrdAccName(uint32_t marketType, const std::string& depoAcc, const std::string& regNumber);

// The key filter of the percent edits: what a typed character becomes in
// an edit holding `text` ("," becomes "."), or 0 when it is dropped (all but
// digits, backspace and one ".").
char PercentKey(const std::string& text, char typed);

// Reads a number edit's whole text (Windows-1251): blanks around, digits
// with a "." as the point (none when `decimals` is 0, then within 32 bits),
// a leading "-" only where `negative` allows; the option kinds read the
// same text.  An empty text is 0.  None when the text is no such number.
std::optional<double> ReadNumberText(const std::string& text, int decimals, bool negative);
// The message for a text ReadNumberText refused, as the program's number
// conversions word it.
std::string NumberTextFault(const std::string& text, int decimals);

// A broker's new firm must begin with its organisations' firm code: true
// when the short name does not (an empty prefix asks for nothing).
bool FirmPrefixFault(const std::string& prefix, const std::string& nick);

// The instrument code a new position account sends: "500" for a money
// account, "501" for a client-money account, else the instrument's code.
std::string PosInstrCode(bool money, bool clientMoney, const std::string& extCode);

// The order of the instrument list: entry indices sorted by their texts in
// ascending byte order, equal texts in their order.
std::vector<size_t> ByteOrder(const std::vector<std::string>& texts);

// The type-ahead of a list: the typed characters gather into a search text
// (emptied when the list takes or loses the focus), and the first entry
// whose text contains it is chosen.  Letters are compared without case
// (Windows-1251), so "d" finds "Demo" and "D" finds "demo".
class TTypeAhead {
public:
    void Reset() { FSearch.clear(); }
    // The entry to choose after the character, -1 when none matches.
    int Type(char typed, const std::vector<std::string>& texts);
    const std::string& Search() const { return FSearch; }

private:
    std::string FSearch;
};
