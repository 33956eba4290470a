/*
 * Matches entries of trade account code, instrument name and value to the workstation's records,
 * and carries each one through to a request and its answer. AddRow binds a row to a position
 * account, or to the trade account when there is no position yet. SendRow then asks for a change
 * or a creation through the sender it is given, and PosAccChanged brings the answer back into the
 * row, turning a creation row into an ordinary one. Row texts are more than display: the new
 * position is read back from its text, and the status text decides whether a row is sent.
 */
#include "exchange/xml_pos_model.h"

#include "core/model/item_group.h"
#include "core/model/main_board.h"
#include "core/model/wnd_info.h"
#include "platform/codepage.h"
#include "records/accounts/pos_acc.h"
#include "records/accounts/trd_acc.h"
#include "records/instrument/instrument.h"
#include "records/market/market.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr uint8_t kInstrumentList = 4;
constexpr uint8_t kTrdAccList = 7;
constexpr uint8_t kMarketType = 1;

// Takes the first account whose name matches exactly. An empty code finds nothing, even if some
// account has no name.
TTrdAcc* FindTrdAcc(const std::string& code)
{
    TWndInfo* list = TWndInfo::Get(kTrdAccList, false);
    if (code.empty() || !list)
        return nullptr;
    for (int i = 0; i < list->Count(); ++i)
        if (auto* acc = dynamic_cast<TTrdAcc*>(list->Item(i)); acc && acc->AccName == code)
            return acc;
    return nullptr;
}

// Gives 0 when the instrument has no market among its owners; AddRow compares the result with the
// trade account's market type.
int MarketTypeOf(TInstrument& instrument)
{
    auto* market = dynamic_cast<TMarket*>(instrument.FindOwner(kMarketType));
    return market ? market->MarketType() : 0;
}

std::string PosText(double value) { return FloatToSpacedStr(value, 2); }

} // namespace

// A null pointer is fine here: the cast yields null and the name comes out empty.
std::string InstrumentName(TItem* instrument)
{
    auto* owner = dynamic_cast<TInstrOwner*>(instrument);
    return owner ? owner->NameText() : std::string();
}

// The scan goes on after a match, because a second instrument of the same name turns the result
// into none.
TInstrument* FindXmlPosInstrument(const std::string& name, bool* ambiguous)
{
    if (ambiguous)
        *ambiguous = false;
    TWndInfo* list = TWndInfo::Get(kInstrumentList, false);
    if (name.empty() || !list)
        return nullptr;
    TInstrument* found = nullptr;
    for (int i = 0; i < list->Count(); ++i) {
        auto* instrument = dynamic_cast<TInstrument*>(list->Item(i));
        if (!instrument || instrument->NameText() != name)
            continue;
        if (found) {
            if (ambiguous)
                *ambiguous = true;
            return nullptr;
        }
        found = instrument;
    }
    return found;
}

// The instrument is checked before the account, so an entry with both wrong reports the
// instrument. A refused entry adds no row.
std::string TXmlPosModel::AddRow(const std::string& code, const std::string& name, TFix2 value)
{
    // These two names stand for money positions, which are found through the trade account and not
    // in the instrument list.
    const bool money = name == "KZT" || name == "KZT_CLNT";
    TInstrument* instrument = nullptr;
    if (!money) {
        bool ambiguous = false;
        instrument = FindXmlPosInstrument(name, &ambiguous);
        if (ambiguous)
            return W1251("Инструмент ") + name + W1251(" указан неоднозначно");
        if (!instrument)
            return W1251("Инструмент ") + name + W1251(" не найден");
    }
    const std::string refused = W1251("Торговый счет ") + code +
                                W1251(" не найден, \nлибо не соответствует типу рынка для инструмента ") + name;
    TTrdAcc* trdAcc = FindTrdAcc(code);
    if (!trdAcc)
        return refused;
    TItem* record = nullptr;
    // A record left null here, by a missing money account or by differing market types, ends in
    // the same refusal as an unknown trade account.
    if (money) {
        record = name == "KZT" ? trdAcc->MoneyPosAcc() : trdAcc->ClientMoneyPosAcc();
    } else if (MarketTypeOf(*instrument) == int(trdAcc->MarketType)) {
        // The trade account is the fallback; the loop replaces it if the group holds a position
        // account of this instrument.
        record = trdAcc;
        TItemGroup* group = TItemGroup::Find(trdAcc->PosGID);
        for (int i = 0; group && i < group->GetCount(); ++i) {
            auto* acc = dynamic_cast<TPosAcc*>(group->Item(i));
            if (acc && !acc->IsAnyMoney() && acc->Instrument() == instrument) {
                record = acc;
                break;
            }
        }
    }
    if (!record)
        return refused;
    TXmlPosRow row;
    row.Number = int(Rows.size()) + 1;
    row.GID = record->GID();
    row.ID = record->ID();
    // The imported value is stored in the account itself, since Show takes the new position from
    // there. The row is added before FillRow, which finds it by index.
    if (auto* acc = dynamic_cast<TPosAcc*>(record)) {
        acc->ImportPos = value;
        Rows.push_back(row);
        FillRow(Rows.size() - 1);
    } else {
        // With no position account to read from, the texts come from the file entry; PosAccChanged
        // later matches the answer by this code and name.
        row.TradeAccount = true;
        row.Status = "N";
        row.Code = code;
        row.Name = name;
        row.InPos = "0";
        row.NewInPos = PosText(value);
        Rows.push_back(row);
    }
    return {};
}

TItem* TXmlPosModel::Record(size_t row) const
{
    if (row >= Rows.size() || Rows[row].ID == 0)
        return nullptr;
    const TXmlPosRow& r = Rows[row];
    TItemGroup* group = TItemGroup::Find(r.GID);
    TItem* item = group ? group->FindItem(r.ID) : nullptr;
    if (!item)
        return nullptr;
    // The item found must still be of the kind the row was bound to; otherwise the row counts as
    // unbound.
    const bool isTrdAcc = dynamic_cast<TTrdAcc*>(item) != nullptr;
    const bool isPosAcc = dynamic_cast<TPosAcc*>(item) != nullptr;
    return (r.TradeAccount ? isTrdAcc : isPosAcc) ? item : nullptr;
}

// Rows waiting for a creation are left alone, as their texts have no position account behind them.
void TXmlPosModel::FillRow(size_t row)
{
    auto* acc = dynamic_cast<TPosAcc*>(Record(row));
    if (acc && !Rows[row].TradeAccount)
        Show(Rows[row], *acc);
}

void TXmlPosModel::Show(TXmlPosRow& r, TPosAcc& acc)
{
    r.Code = acc.TrdAcc() ? acc.TrdAcc()->AccName : std::string();
    r.Name = acc.IsMoney() ? "KZT" : acc.IsClientMoney() ? W1251("KZT (клиентск.)") : InstrumentName(acc.Instrument());
    r.InPos = PosText(acc.InPos);
    r.NewInPos = PosText(acc.ImportPos);
    // Compares the formatted texts, so a difference the formatting hides still gives "L".
    r.Status = r.NewInPos != r.InPos ? "D" : "L";
    r.Sent = false;
}

TFix2 TXmlPosModel::GetRowValue(size_t row) const
{
    return row < Rows.size() ? TFix2(TextToFloat(Rows[row].NewInPos)) : TFix2();
}

// Changes the row's text alone; the account's ImportPos and the row's Status stay as they are, and
// the next Show overwrites the text from ImportPos.
void TXmlPosModel::SetRowValue(size_t row, TFix2 value)
{
    if (row < Rows.size())
        Rows[row].NewInPos = PosText(value);
}

bool TXmlPosModel::CheckSection(int marketType) const
{
    // The bound accounts' current incoming positions (what column 4 shows);
    // a row without a position account yet adds nothing.
    double sum = 0;
    for (size_t i = 0; i < Rows.size(); ++i) {
        TItem* record = Record(i);
        auto* trdAcc = record ? dynamic_cast<TTrdAcc*>(record->FindOwner(TTrdAcc::kWndType)) : nullptr;
        if (!trdAcc || int(trdAcc->MarketType) != marketType)
            continue;
        // In section 1 the accounts marked Own are left out of the sum; in section 2 they count.
        if (marketType == 1 && trdAcc->Own)
            continue;
        if (auto* posAcc = dynamic_cast<TPosAcc*>(record))
            sum += posAcc->InPos;
    }
    // Uses the first Own account that has a client money account, whatever its market type.
    // Without one the limit stays 0.
    double aggregated = 0;
    if (TItemGroup* accounts = TMainBoard::TrdAccGroup())
        for (int i = 0; i < accounts->GetCount(); ++i) {
            auto* trdAcc = dynamic_cast<TTrdAcc*>(accounts->Item(i));
            TPosAcc* clientMoney = trdAcc && trdAcc->Own ? trdAcc->ClientMoneyPosAcc() : nullptr;
            if (!clientMoney)
                continue;
            aggregated = clientMoney->InPos;
            break;
        }
    // The margin absorbs floating-point error: against 100, a sum of 100.00005 passes and 100.01
    // does not.
    return aggregated >= sum - 0.0001;
}

bool TXmlPosModel::CheckStockSection() const { return CheckSection(1); }
bool TXmlPosModel::CheckFuturesSection() const { return CheckSection(2); }

void TXmlPosModel::SendRow(size_t row, TPosAccRequests& requests)
{
    TItem* record = Record(row);
    if (!record || Rows[row].Status == "L" || Rows[row].Sent)
        return;
    const double value = GetRowValue(row);
    const std::string text = FloatToShortStr(&value, true);
    if (auto* acc = dynamic_cast<TPosAcc*>(record)) {
        requests.SendChange(*acc, text);
    } else if (auto* trdAcc = dynamic_cast<TTrdAcc*>(record)) {
        // The instrument is looked up again by name. If it is gone or no longer unique, nothing is
        // sent and the row stays unsent, so a later pass can try again.
        TInstrument* instrument = FindXmlPosInstrument(Rows[row].Name);
        if (!instrument)
            return;
        requests.SendCreate(*trdAcc, *instrument, text);
    }
    // Set last, so an exception from the sender leaves the row open for another try.
    Rows[row].Sent = true;
}

// At most one row is refreshed per call, the first that matches in the current order.
int TXmlPosModel::PosAccChanged(TPosAcc& account)
{
    for (size_t i = 0; i < Rows.size(); ++i) {
        TXmlPosRow& r = Rows[i];
        if (r.ID == 0)
            continue;
        // A created account is read before its group holds it: the row is
        // shown from the account itself, not looked up.
        if (!r.TradeAccount && r.GID == account.GID() && r.ID == account.ID()) {
            Show(r, account);
            return int(i);
        }
        if (r.TradeAccount && account.TrdAcc() && r.Code == account.TrdAcc()->AccName && !account.IsAnyMoney() &&
            !r.Name.empty() && r.Name == InstrumentName(account.Instrument())) {
            // Must come before Show, which rewrites the new position from ImportPos. If 100 was
            // requested and the account arrives with 100, the row becomes "L"; with another
            // incoming position it becomes "D".
            account.ImportPos = GetRowValue(i);
            r.GID = account.GID();
            r.ID = account.ID();
            r.TradeAccount = false;
            Show(r, account);
            return int(i);
        }
    }
    return -1;
}

namespace {

// Below zero when a comes before b in the column, above when after.
int CompareRows(const TXmlPosRow& a, const TXmlPosRow& b, int column)
{
    const auto order = [](auto x, auto y) { return x < y ? -1 : y < x ? 1 : 0; };
    switch (column) {
    case 0: return order(a.Number, b.Number);
    case 1: return a.Status.compare(b.Status);
    case 2: return a.Code.compare(b.Code);
    case 3: return a.Name.compare(b.Name);
    // Positions are compared as numbers because as text "1000" would come before "200".
    case 4: return order(TextToFloat(a.InPos), TextToFloat(b.InPos));
    case 5: return order(TextToFloat(a.NewInPos), TextToFloat(b.NewInPos));
    default: return 0;
    }
}

} // namespace

// Descending order tests for c > 0 instead of reversing the result, so equal rows keep their order
// both ways. Row indexes obtained before a sort no longer point to the same rows.
void TXmlPosModel::Sort(int column, bool ascending)
{
    std::stable_sort(Rows.begin(), Rows.end(), [&](const TXmlPosRow& a, const TXmlPosRow& b) {
        const int c = CompareRows(a, b, column);
        return ascending ? c < 0 : c > 0;
    });
}
