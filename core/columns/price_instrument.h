#pragma once
#include <cstdint>

// What the price, yield and rate columns read of the instrument of the
// record that owns them.  The instrument record implements it; a record's
// TItem::Instrument that is not one counts as no instrument.
class TPriceInstrument {
public:
    // Decimals shown for prices, at most 4.
    virtual int PricePrecision() = 0;
    // Prices of the instrument are entered and shown as yields.
    virtual bool PricesAreYields() = 0;
    // Quote lines are ranked the other way.
    virtual bool IsObrat() = 0;
    // The yield in percent of a clean price; 0 when it cannot be computed.
    virtual double DohodFromPrice(double price) = 0;
    // The yield the opening price was set from: meaningful while the opening
    // price is the previous trading's weighted average (PriceCalcWay 1).
    virtual double OpeningYieldField() = 0;
    virtual uint8_t PriceCalcWay() = 0;
    // Standard quantity of the base asset.
    virtual uint32_t Atom() = 0;
    // Repo term of automatic repo, days.
    virtual int32_t RepoTermDays() = 0;
    // The instrument's sector lies in a market of automatic repo.
    virtual bool OnKredMarket() = 0;

protected:
    ~TPriceInstrument() = default;
};
