#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TCommand;
class TInstrument;

// The auction type of an instrument state: 18 Frankfurt (states 18, 21, 25,
// 26), 19 cut-off price (19, 22), 20 declared price (20, 23); 0 for none.
uint8_t AuctionType(uint8_t state);

// The percent of market orders satisfied by the auction command of an
// instrument: among the instrument's commands and its sector's commands of
// the auction type whose time is not later than the server's, the latest
// (the last listed among equal times).  None without one.
std::optional<int32_t> AuctionPercent(const std::vector<TCommand*>& commands, uint32_t instrumentId,
                                      uint32_t sectorId, uint8_t aucType, int32_t serverTime);

// A live order of the instrument as the calculator counts it.  Key names the
// order, so that one listed twice counts once.
struct TAllotOrder {
    const void* Key = nullptr;
    bool Market = false;
    bool ConfOk = true;   // neither waiting for nor rejected by confirmation
    double Price = 0;
    int32_t RestQty = 0;  // the remaining quantity
    double Volume = 0;    // the money volume
};

// What the calculator needs of the instrument's arithmetic.
class TAllotInstr {
public:
    virtual double CalcVolume(double quantity, double price) = 0;
    // The money of one piece at a price: quantity factor x price correction
    // x (price + accrued interest) x indexation x standard quantity.
    virtual double PieceVolume(double price) = 0;
    virtual int Precision() = 0;
    virtual bool IsObrat() = 0;

protected:
    ~TAllotInstr() = default;
};

// The arithmetic of a real instrument.
class TInstrAllot final : public TAllotInstr {
public:
    explicit TInstrAllot(TInstrument& instrument) : FInstrument(instrument) {}
    double CalcVolume(double quantity, double price) override;
    double PieceVolume(double price) override;
    int Precision() override;
    bool IsObrat() override;

private:
    TInstrument& FInstrument;
};

// The dialog fields the calculator writes: none leaves a field as it is, an
// empty text empties it.
struct TAllotFields {
    std::optional<std::string> TVolume, Volume, TQuantity, AverPrice, RealVol, TRealVol, LRealVol;
};

// The order dialog's calculator for closing an auction with a declared
// price: from the total volume V and the cut-off price C, the share of the
// market orders, the limit quantity, the average price and the real volumes.
// A value whose divisor is 0 gives empty fields.
class TAllotCalc {
public:
    explicit TAllotCalc(TAllotInstr& instrument) : FInstr(instrument) {}

    // The sums zeroed, as on entering calculator mode.
    void Setup();
    // The full calculation when the cut-off price is not 0 and the state
    // has an auction command; none when nothing happens.
    std::optional<TAllotFields> Calculate(double volume, double cutPrice, uint8_t state,
                                          uint32_t instrumentId, uint32_t sectorId,
                                          int32_t serverTime, const std::vector<TCommand*>& commands,
                                          const std::vector<TAllotOrder>& orders);
    // The full calculation with the auction command's percent p.
    TAllotFields FullCalc(double volume, double cutPrice, int32_t percent,
                          const std::vector<TAllotOrder>& orders);
    // Again from a typed limit quantity, with the sums of the last full
    // calculation, the cut-off price and the market quantity now in their
    // fields.
    TAllotFields FromQuantity(int32_t quantity, double cutPrice, int32_t marketQuantity);
    // The real volumes after the market quantity changed.
    TAllotFields RealVolumes(int32_t marketQuantity);

    double LimVolSum = 0;
    double RestVol = 0;
    double AvgPrice = 0;
    int32_t LimQtySum = 0;
    int32_t MktQtySum = 0;

private:
    // X / PieceVolume(P) cut to a whole number; none for a zero divisor.
    std::optional<int32_t> Pieces(double price, double money);
    // Steps from the average price on, for the limit part B and market money MV.
    void FromAverage(int32_t limitPart, double marketMoney, TAllotFields& out);

    TAllotInstr& FInstr;
};
