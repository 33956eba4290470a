#pragma once
// The rows of the positions import: one per file entry, bound to the
// position account the workstation holds for it, or to the trade account
// when that account has no position for the instrument yet.  The rows keep
// their records by group and ID and look them up on each use, so a record
// the server deletes leaves its row unbound instead of dangling.
#include "core/values/fix.h"

#include <cstdint>
#include <string>
#include <vector>

class TItem;
class TInstrument;
class TPosAcc;
class TTrdAcc;

// How the import's requests leave.  The user-interface layer installs the
// sender; the base is a program without a connection: nothing is sent.
class TPosAccRequests {
public:
    virtual ~TPosAccRequests() = default;
    // A change of the account's incoming position, whose text is the value's
    // shortest decimal text ("100").  Raises Exception when the request
    // cannot be built.
    virtual void SendChange(TPosAcc& /*account*/, const std::string& /*inPos*/) {}
    // A new position account of the instrument under the trade account.
    virtual void SendCreate(TTrdAcc& /*owner*/, TInstrument& /*instrument*/, const std::string& /*inPos*/) {}
};

struct TXmlPosRow {
    // Columns 1 to 5: status "N", "D" or "L", trade account, instrument,
    // incoming position, new incoming position.
    std::string Status, Code, Name, InPos, NewInPos;
    int Number = 0; // column 0: the row's place in the file, kept when rows are sorted
    uint32_t GID = 0, ID = 0; // the bound record; ID 0: none
    bool TradeAccount = false; // the bound record is the trade account ("N")
    // The row's request went out and the server has not answered yet: a
    // second load does not send it again.
    bool Sent = false;
};

class TXmlPosModel {
public:
    std::vector<TXmlPosRow> Rows;

    void Clear() { Rows.clear(); }
    // One file entry; the message to show when it is refused, else empty.
    std::string AddRow(const std::string& code, const std::string& name, TFix2 value);
    // The bound record, looked up anew; none when it is gone.
    TItem* Record(size_t row) const;
    void FillRow(size_t row);
    TFix2 GetRowValue(size_t row) const;
    void SetRowValue(size_t row, TFix2 value);
    // Whether the client positions about to be sent stay within the
    // aggregated account's, in the stock and in the futures section.
    bool CheckStockSection() const;
    bool CheckFuturesSection() const;
    // Sends the row's request unless it is "L", unbound or already sent.
    void SendRow(size_t row, TPosAccRequests& requests);
    // A position account was read: the row showing it, or the "N" row it
    // now answers, is refreshed.  The row's index, or -1.
    int PosAccChanged(TPosAcc& account);
    // Orders the rows by a column (0 to 5), keeping the order of equal
    // rows: the row number and the positions by value, the texts byte by
    // byte.  The loading pass then goes in the new order.
    void Sort(int column, bool ascending);

private:
    static void Show(TXmlPosRow& row, TPosAcc& account);
    bool CheckSection(int marketType) const;
};

// The one instrument of the instrument list with the name; none when there
// is none, the name is empty or more than one instrument has it (Ambiguous
// is then set).
TInstrument* FindXmlPosInstrument(const std::string& name, bool* ambiguous = nullptr);
// The instrument's name, or empty.
std::string InstrumentName(TItem* instrument);
