// Price and yield arithmetic of an instrument: bonds with coupons discount
// their remaining cash flows over the coupon schedule, instruments without
// coupons use simple-interest discounting.
#include "core/values/date_time.h"
#include "platform/exception.h"
#include "core/model/main_board.h"
#include "core/values/math_error.h"
#include "records/instrument/coupon_dates.h"
#include "records/instrument/instr_hosts.h"
#include "records/instrument/instrument.h"
#include "core/model/session_values.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace {

// An internal failure of a computation; the operation gives its failure value.
struct TNoResult {};

// The day-count basis of a method: without coupons, and in the coupon walk.
int PlainBasis(int method)
{
    switch (method) {
    case 0: return 365;
    case 1: return 360;
    case 2: return 360;
    case 3: return 364;
    case 4: return 365;
    case 5: return LeapYearAhead() ? 366 : 365;
    default: return 364;
    }
}

int WalkBasis(int method)
{
    switch (method) {
    case 0: case 4: return 365;
    case 1: return 360;
    case 5: return LeapYearAhead() ? 366 : 365;
    default: return 364;
    }
}

// Days from a to b by the method: 30E/360 for method 1, else actual.
int MethodDays(int method, int32_t a, int32_t b)
{
    return method == 1 ? Days30E(a, b) : ActualDays(a, b);
}

// Printed with six decimals, cut after the third and read back.
double CutVolume(double value)
{
    CheckedResult(value, "Invalid volume");
    return std::strtod(FloatToFixedStr(value, 0, 3).c_str(), nullptr);
}

} // namespace

// The walk over the cash-flow dates and the discounted sum of the flows.
class TBondMath {
public:
    struct TSum {
        double Flows = 0;     // sum of the flows
        double Value = 0;     // their present value
        double LastFactor = 0;
        int32_t LastDate = 0; // the date that ended the walk
    };

    explicit TBondMath(const TInstrument& instrument)
        : In(instrument), Method(instrument.Params.CuponYear), DatesBase(instrument.HasDatesBase()),
          Count(DatesBase ? ScheduleCount(instrument.Bond().DatesText) : 0),
          Frequency(double(instrument.Bond().PayCnt) != 0 ? double(instrument.Bond().PayCnt) : 2.0),
          Basis(WalkBasis(Method))
    {
    }

    // The coupon of the first period.
    double Coupon() const { return CheckedDiv(In.Bond().CuponTax, Frequency, "!!!"); }

    // Walks the cash-flow dates after the day; with after set, only dates
    // after it add to the sums.  The walk does not depend on the rate, so
    // one walk serves every pass of the yield search.
    void Walk(int32_t day, int32_t after)
    {
        FFlows.clear();
        bool half = false;
        int index = 0;
        int32_t date = Start(index);
        bool first = true;
        while (date > day) {
            const int days = MethodDays(Method, day, date);
            const double f = PeriodFrequency(date, index, half);
            TFlow flow;
            flow.Frequency = f;
            flow.Periods = f * days / Basis;
            flow.Amount = CheckedDiv(In.Bond().CuponTax, f, "!!!") + (first ? 100 : 0);
            flow.Counted = after == 0 || date > after;
            FFlows.push_back(flow);
            if (Method == 4)
                half = !half;
            first = false;
            date = Next(date, index, half);
        }
        FLastDate = date;
    }

    // The walked flows discounted at the yearly rate r.
    TSum Discount(double r) const
    {
        TSum sum;
        for (const TFlow& flow : FFlows) {
            const double factor = std::pow(CheckedDiv(1, 1 + r / flow.Frequency, "!!!"), flow.Periods);
            // A fault of the power function yields 0, which no sum survives.
            if (!std::isfinite(factor) || factor == 0)
                throw TNoResult();
            if (flow.Counted) {
                sum.Flows += flow.Amount;
                sum.Value += flow.Amount * factor;
            }
            sum.LastFactor = factor;
        }
        sum.LastDate = FLastDate;
        return sum;
    }

    // The nearest coupon no longer belongs to the buyer on the day.
    bool ExCoupon(int32_t day) const
    {
        return In.Bond().NextPayDate != In.Bond().NoAccrualDate && In.Bond().NextPayDate <= day &&
               day <= In.Bond().NoAccrualDate;
    }

private:
    struct TFlow {
        double Frequency; // payments a year in the flow's period
        double Periods;   // periods from the day to the flow
        double Amount;    // coupon, with the nominal at the end
        bool Counted;
    };

    int32_t Entry(int i) const { return ScheduleEntry(In.Bond().DatesText, Count, i); }

    int32_t Start(int& index) const
    {
        if (DatesBase) {
            index = Count - 1;
            return Entry(Count);
        }
        return In.CloseDate;
    }

    int32_t Next(int32_t date, int& index, bool half) const
    {
        if (DatesBase)
            return Entry(index--);
        if (Method == 4)
            return DateTimeToPacked(PackedToDateTime(date) - (half ? 182 : 183));
        if (Basis == 360) {
            // A step into a day the month lacks (30 February) is no date.
            const int32_t back = Back30360(date, int(360 / Frequency), LeapYearAhead());
            PackedToDateTime(back);
            return back;
        }
        return DateTimeToPacked(std::floor(PackedToDateTime(date) - Basis / Frequency));
    }

    double PeriodFrequency(int32_t date, int index, bool half) const
    {
        if (DatesBase && Method == 0)
            // The period runs from the previous entry's payment date; the
            // first entry only opens the first period.
            return CheckedDiv(365, ActualDays(Entry(index), date), "!!!");
        if (Method == 4)
            return half ? 365.0 / 182 : 365.0 / 183;
        return Frequency;
    }

    const TInstrument& In;
    int Method;
    bool DatesBase;
    int Count;
    double Frequency;
    int Basis;
    std::vector<TFlow> FFlows;
    int32_t FLastDate = 0;
};

int32_t TInstrument::SettlementDate() const
{
    TItem* sector = Sector();
    if (!sector)
        return Session().PackedTradeDate;
    return TMainBoard::AddWorkDays(Session().PackedTradeDate, MarketFacts().SectorTPlus(sector));
}

std::optional<double> TInstrument::TryPriceFromDohod(double yield)
{
    try {
        DecodeSchedule();
        const int32_t day = SettlementDate();
        if (CirculationEnd != 0 && day >= CirculationEnd)
            return std::nullopt;
        PackedToDateTime(CloseDate);
        if (Params.CuponBox) {
            TBondMath math(*this);
            const double coupon = math.Coupon();
            math.Walk(day, 0);
            TBondMath::TSum sum = math.Discount(yield * 0.01);
            if (math.ExCoupon(day))
                sum.Value -= coupon * sum.LastFactor;
            return CheckedResult(sum.Value, "!!!");
        }
        const int method = Params.CuponYear;
        const int days = MethodDays(method, day, CloseDate);
        const int basis = method == 1 ? 360 : PlainBasis(method);
        return CheckedDiv(100, days * yield / (basis * 100.0) + 1, "!!!");
    } catch (const Exception&) {
    } catch (const TNoResult&) {
    }
    return std::nullopt;
}

std::optional<double> TInstrument::TryDohodFromPrice(double price)
{
    if (IsVolDoh() || IsObrat())
        return price;
    try {
        DecodeSchedule();
        const int32_t day = SettlementDate();
        if (CirculationEnd != 0 && day >= CirculationEnd)
            return std::nullopt;
        PackedToDateTime(CloseDate);
        if (Params.CuponBox) {
            TBondMath math(*this);
            const double coupon = math.Coupon();
            const double target = price + Bond().AccInt;
            double r = 1.0;
            math.Walk(day, 0);
            for (int pass = 1;; ++pass) {
                TBondMath::TSum sum = math.Discount(r);
                if (math.ExCoupon(day)) {
                    sum.Flows -= coupon;
                    sum.Value -= coupon * sum.LastFactor;
                }
                const bool converged = std::fabs(target - sum.Value) <= 0.00001;
                if (sum.Flows == sum.Value) {
                    if (!converged)
                        throw TNoResult(); // the step cannot be formed
                    r = 0;
                } else {
                    r = CheckedResult((sum.Flows - target) * r / (sum.Flows - sum.Value), "!!!");
                }
                // The walk ran past the first schedule entry: nothing earlier
                // can move the sum.
                // A search still closing in at the last pass gives the rate it
                // reached.
                if (converged || sum.LastDate == 0 || pass >= 1000)
                    break;
            }
            return CheckedResult(r * 100, "!!!");
        }
        const int method = Params.CuponYear;
        const int days = MethodDays(method, day, CloseDate);
        const int basis = method == 1 ? 360 : PlainBasis(method);
        return CheckedDiv(CheckedDiv(100 - price, price, "!!!"), days, "!!!") * basis * 100;
    } catch (const Exception&) {
    } catch (const TNoResult&) {
    }
    return std::nullopt;
}

double TInstrument::PriceFromDohod(double yield) { return TryPriceFromDohod(yield).value_or(0); }

double TInstrument::DohodFromPrice(double price) { return TryDohodFromPrice(price).value_or(0); }

double TInstrument::LibraryAnswer(double yield, double price)
{
    if (yield == 0) {
        const std::optional<double> answer = TryDohodFromPrice(price);
        return answer ? *answer : 0;
    }
    const std::optional<double> answer = TryPriceFromDohod(yield);
    return answer ? *answer - double(Bond().AccInt) : 0;
}

const TMpriceRow* TInstrument::FindMprice()
{
    uint32_t group = Params.MarketGroupI;
    if (group == 0)
        group = MarketFacts().GroupMarketGroup(Owner());
    if (group == 0)
        return nullptr;
    const TMpriceRow* choice = nullptr;
    int64_t bound = std::numeric_limits<int64_t>::max();
    for (const TMpriceRow* row : MpriceRows().Rows()) {
        if (row->NGroup != group)
            continue;
        if ((row->Ndays >= DaysToClose && row->Ndays < bound) || row->Nway == 2 || row->Nway == 3) {
            choice = row;
            bound = row->Ndays;
        }
    }
    return choice;
}

double TInstrument::CalcMprice(int32_t afterDate, int term, bool noDiscount)
{
    try {
        DecodeSchedule();
        if (Blocked())
            return 0;
        const TMpriceRow* row = FindMprice();
        if (!row || (DaysToClose <= 0 && row->Nway <= 1))
            return 0;
        const double discount = term <= 30 ? row->Ndiskont1 : term > 60 ? row->Ndiskont3 : row->Ndiskont2;
        const int32_t day = Session().PackedTradeDate;
        const int method = Params.CuponYear;
        int days = 0;
        if (method == 1)
            days = Days30E(day, CloseDate);
        else if (MarketFacts().SectorClearing(Sector()))
            days = ActualDays(day, CloseDate);
        const int basis = PlainBasis(method);

        double value = 0, r = 0;
        switch (row->Nway) {
        case 0: r = row->Nyield * 0.01; break;
        case 1: r = (row->KoefA * (days > 0 ? std::log(double(days)) : 0) + row->KoefB) * 0.01; break;
        case 2: value = AverPrice + Bond().AccInt; break;
        case 3: value = Settle().MarketPrice + Bond().AccInt; break;
        default: break;
        }
        if (row->Nway <= 1 && r != 0) {
            if (Params.CuponBox) {
                TBondMath math(*this);
                const double coupon = math.Coupon();
                math.Walk(day, afterDate);
                const TBondMath::TSum sum = math.Discount(r);
                value = sum.Value - (math.ExCoupon(day) ? coupon * sum.LastFactor : 0);
            } else {
                value = CheckedDiv(100.0 * basis, r * days + basis, "!!!!");
            }
        }
        double w = value * IndexCoeff() * Settle().KorrSwiftPrc;
        if (!noDiscount)
            w -= w * 0.01 * discount;
        return RoundTo(CheckedResult(w, "!!!!"), 4);
    } catch (const Exception&) {
    } catch (const TNoResult&) {
    }
    return 0;
}

double TInstrument::IndexCoeff()
{
    if (double(Bond().koeff0) == 0)
        return Settle().Kurs;
    const double q = CheckedDiv(Settle().Kurs, Bond().koeff0, "Invalid index coefficient");
    return q < 1 && MarketFacts().GroupIndexLess1(Owner()) ? 1 : q;
}

double TInstrument::KorrSwiftCntFactor() const
{
    // A divisor whose whole part is 0 (0 itself, or a fraction) divides by 1.
    const double whole = std::trunc(double(Params.SwiftDiv));
    return Settle().KorrSwiftCnt / (whole != 0 ? whole : 1);
}

double TInstrument::CalcVolume(double quantity, double price)
{
    if (IsVolDoh())
        price = PriceFromDohod(price) - Bond().AccInt;
    const double factor = KorrSwiftCntFactor();
    if (IsRazm())
        return CutVolume(factor * quantity * Params.Atom);
    return CutVolume(factor * (quantity * ((price + Bond().AccInt) * IndexCoeff() * Settle().KorrSwiftPrc)) *
                         Params.Atom + 0.0000001);
}

double TInstrument::CalcPriceVolume(double quantity, double price)
{
    if (IsVolDoh())
        price = PriceFromDohod(price);
    const double factor = KorrSwiftCntFactor();
    if (IsRazm())
        return CutVolume(factor * quantity * Params.Atom);
    return CutVolume(factor * (quantity * price) * Params.Atom);
}

double TInstrument::CalcKursVolume(double quantity, double price)
{
    if (IsVolDoh())
        price = PriceFromDohod(price);
    const double factor = KorrSwiftCntFactor();
    if (IsRazm())
        return CutVolume(factor * quantity * Params.Atom);
    return CutVolume(Settle().Kurs * (Settle().KorrSwiftPrc * price) * quantity * factor * Params.Atom);
}

double TInstrument::CalcRazmVolume(double quantity)
{
    return CutVolume(KorrSwiftCntFactor() * quantity * Params.Atom);
}

std::string TInstrument::EncodeDates(const std::string& typedText)
{
    BondBlock.Make().DatesText = typedText;
    return EncodeScheduleText(typedText, DatesCount());
}

void TInstrument::DecodeSchedule()
{
    // An instrument with no bond terms has no schedule in either form.
    if (BondBlock.Made())
        BondBlock.Make().DatesText = DecodeDates(Bond().Dates1.Str());
}

std::string TInstrument::DecodeDates(const std::string& storedText)
{
    return DecodeScheduleText(storedText);
}

int TInstrument::DatesCount() const { return HasDatesBase() ? ScheduleCount(Bond().DatesText) : 0; }

int32_t TInstrument::DatesEntry(int i) const { return ScheduleEntry(Bond().DatesText, DatesCount(), i); }
