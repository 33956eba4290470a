#pragma once
#include <cstdint>

class TInstrument;
class TSector;

// The arithmetic a direct order shares between its dialog and the orders of
// outside programs.

// The instrument's sector, when it has one.
TSector* SectorOf(const TInstrument& instrument);
// The precious-metals sector: quantities in troy ounces, shown with their
// range in grams.
bool IsPreciousMetals(const TInstrument& instrument);

// q troy ounces in grams, less (Low) and plus (High) half a percent.
struct TGramRange {
    double Low = 0.0, High = 0.0;
};
TGramRange GramRange(int quantity);

// The contract volume of a direct order settled on the pay date (day, month
// and year as typed): price times quantity in the precious-metals sector;
// the price volume without accrued interest when the sector settles later
// than the deal day and the date is not the trading day; else the full money
// volume.
double DirectContractVolume(TInstrument& instrument, double price, int quantity, int day, int month, int year);
