#pragma once
// The two-sided order's arithmetic and checks apart from its dialog: the
// spread that keeps the sell price above the buy price, and the checks of
// the entry in their fixed order.
#include <cstdint>
#include <optional>
#include <string>

// How the spread is counted: in price, in yield points, in percent of the
// buy price.
enum class TSpreadMode { Price, Yield, Percent };

// The instrument's yield arithmetic the yield spread needs.
class TYieldCurve {
public:
    virtual double PriceFromDohod(double yield) = 0; // accrued interest included
    virtual double DohodFromPrice(double price) = 0;
    virtual double AccInt() = 0;

protected:
    ~TYieldCurve() = default;
};

double SellFromBuy(TSpreadMode mode, double spread, double buy, TYieldCurve& curve);
double BuyFromSell(TSpreadMode mode, double spread, double sell, TYieldCurve& curve);

// The side the spread derives and its new price; none when the spread is 0
// or neither price is set.  A price whose edit has the focus counts as 0,
// so the side being typed is never overwritten.
struct TDerivedPrice {
    bool Sell = false; // the sell price was derived, else the buy price
    double Price = 0;
};
std::optional<TDerivedPrice> ApplySpread(TSpreadMode mode, double spread, double sell, double buy,
                                         TYieldCurve& curve);

// A two-digit expiry year: 99 is 1999, any other n below 100 is 2000 + n.
int ExpiryYear(int year);

// The fields of the entry a fault points at.
enum class TBOrderField {
    None, Price, BPrice, OpeningYield, BOpeningYield, Volume, BVolume, TrdAcc, BTrdAcc, Day
};

// The entry as typed, with what the dialog knows about it.
struct TBOrderEntry {
    std::string Price, BPrice;               // sell and buy price
    std::string OpeningYield, BOpeningYield; // sell and buy yield
    bool YieldsShown = false;
    std::string Volume, BVolume;             // sell and buy quantity
    bool TrdAccShown = true, BTrdAccShown = true;
    bool TrdAccChosen = false, BTrdAccChosen = false;
    bool DateShown = false;                  // daily placement: the date edits show
    std::string Day, Month, Year;
    int Precision = 4;                       // the instrument's display precision
    bool Obrat = false;                      // reverse ranking
    int32_t TradeDate = 0;                   // packed
};

// The first fault of an entry: a numbered text (0 with Text for a literal
// one, -1 when the date check showed its own).
struct TBOrderFault {
    int StrNo = 0;
    std::string Text;
    TBOrderField Focus = TBOrderField::None;
    bool Select = false;
};

// The entry's texts as the checks rewrote them (prices and quantities in
// plain form, the year with its century), kept also when a later check fails.
struct TBOrderRewritten {
    std::optional<std::string> Price, BPrice, Volume, BVolume, Year;
};

std::optional<TBOrderFault> CheckBOrderEntry(const TBOrderEntry& entry, TBOrderRewritten& out);

class TInstrument;

// The instrument's own yield arithmetic.
class TInstrumentCurve : public TYieldCurve {
public:
    explicit TInstrumentCurve(TInstrument& instrument) : FInstrument(instrument) {}
    double PriceFromDohod(double yield) override;
    double DohodFromPrice(double price) override;
    double AccInt() override;

private:
    TInstrument& FInstrument;
};
