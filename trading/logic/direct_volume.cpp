/*
 * Computes the contract volume of a direct order, choosing the formula by the instrument's sector
 * and the pay date, and the gram range for an ounce quantity.
 */
#include "trading/logic/direct_volume.h"

#include "core/model/session_values.h"
#include "records/instrument/instrument.h"
#include "records/market/sector.h"

namespace {
constexpr double kGramsPerOunce = 31.1034807;
} // namespace

// Yields null when the instrument has no sector, so callers must test the result.
TSector* SectorOf(const TInstrument& instrument) { return dynamic_cast<TSector*>(instrument.Sector()); }

bool IsPreciousMetals(const TInstrument& instrument)
{
    const TSector* sector = SectorOf(instrument);
    return sector && sector->NameText() == "Futures_PM";
}

TGramRange GramRange(int quantity)
{
    if (quantity == 0)
        return {};
    // 10 ounces are 311.034807 grams, giving a range of about 309.48 to 312.59.
    const double grams = quantity * kGramsPerOunce;
    return {grams - grams * 0.01 * 0.5, grams + grams * 0.01 * 0.5};
}

double DirectContractVolume(TInstrument& instrument, double price, int quantity, int day, int month, int year)
{
    if (IsPreciousMetals(instrument))
        return quantity * price;
    const TSector* sector = SectorOf(instrument);
    const int32_t trade = Session().PackedTradeDate;
    // The trading date is unpacked as year, month and day from high to low bits; an empty date of
    // zeros therefore counts as another day.
    const bool otherDay = day != (trade & 0xFF) || month != ((trade >> 8) & 0xFF) || year != (trade >> 16);
    if (sector && sector->Params.Tplus && otherDay)
        return instrument.CalcPriceVolume(quantity, price);
    return instrument.CalcVolume(quantity, price);
}
