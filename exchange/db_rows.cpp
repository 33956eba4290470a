/*
 * Converts an order or deal into the list of Qt values for its table row, matched to the columns
 * by position alone. Each builder writes the values common to its records, then those of the
 * pass's own type; orders end with three removal values. Adding, dropping or moving a value
 * therefore needs the same change in the column lists of exchange/db_tables.cpp.
 */
#include "exchange/db_rows.h"

#include "platform/codepage.h"
#include "records/deals/deal.h"
#include "records/orders/order.h"

#include <cmath>
#include <string>

namespace {

// Unsigned IDs keep their bit pattern as a 32-bit integer.
QVariant I32(uint32_t v) { return QVariant(qint32(int32_t(v))); }
QVariant I32(int32_t v) { return QVariant(qint32(v)); }
// Widening from unsigned keeps large quantities positive: 3000000000 stays itself here, while I32
// would make it -1294967296.
QVariant I64(uint32_t v) { return QVariant(qint64(v)); }
QVariant F(double v) { return QVariant(v); }
// Plain ASCII needs no code page: most codes and names are.
QString Unicode(std::string_view v)
{
    for (char c : v)
        if (static_cast<unsigned char>(c) >= 0x80)
            return codepage::FromCp1251(v);
    return QString::fromLatin1(v.data(), qsizetype(v.size()));
}
QVariant Text(const std::string& v) { return QVariant(Unicode(v)); }
// Byte 0 is left unset; the pass's fix-ups give it its value.
QVariant Flag(uint8_t v)
{
    // A typed null, which is distinct from an empty string.
    if (v == 0)
        return QVariant(QMetaType(QMetaType::QString));
    const char c = char(v);
    return QVariant(Unicode(std::string_view(&c, 1)));
}
QVariant Flag(int8_t v) { return Flag(uint8_t(v)); }
QVariant Unset() { return QVariant(QMetaType(QMetaType::Int)); }

void Common(TOrder& o, std::vector<QVariant>& v)
{
    // Twenty values in the order of CommonOrderColumns. Some names differ from their columns:
    // AverPrice goes to ACCINT and OpeningYield to DOHOD.
    v.insert(v.end(), {I32(o.ID()), I32(o.GID()), I32(o.Number), I32(o.UserID), Text(o.ExtraText),
                       I32(o.TrdAccID), Flag(o.Direction), F(o.FPrice), I64(o.Volume()),
                       I64(o.VolRest()), I32(o.Status()), I32(o.Time()), I32(o.Date()), I32(o.Fiz),
                       I32(o.Ord), F(o.AverPrice), F(o.VolContr), I32(o.Tran), Flag(o.Razdel),
                       F(o.OpeningYield)});
}

template <class TDel>
void Removal(TOrder& o, std::vector<QVariant>& v)
{
    // A live order must still add three nulls, or its row would be shorter than the table's column
    // list.
    if (auto* d = dynamic_cast<TDel*>(&o))
        v.insert(v.end(), {I32(d->FRemovedTime), I32(d->FRemovedDate), I32(d->RemovedByID)});
    else
        v.insert(v.end(), {Unset(), Unset(), Unset()});
}

} // namespace

qint64 DealVolume(double price, uint32_t quantity)
{
    // 101.5 times 3 is 304.5 and gives 304. The range check precedes the cast because converting a
    // double that qint64 cannot hold is undefined; NaN and infinity are refused too.
    const double volume = std::trunc(price * double(quantity));
    // 2^63: the first value a 64-bit integer cannot hold.
    if (!std::isfinite(volume) || std::fabs(volume) >= 9223372036854775808.0)
        throw TDbRowRefused("VOLUME out of range");
    return qint64(volume);
}

std::vector<QVariant> OrderRowValues(TOrder& o, int pass)
{
    std::vector<QVariant> v;
    // A repo order has the longest row: 20 common, 12 own and 3 removal values make 35.
    v.reserve(36);
    Common(o, v);
    switch (pass) {
    case 0: {
        // The reference cast throws std::bad_cast when the order is not of the pass's kind, so
        // records must be picked by type beforehand.
        auto& l = dynamic_cast<TLimOrder&>(o);
        v.insert(v.end(), {I64(l.Hidden), I64(l.LineQuantity), I32(l.ExpTime), I32(l.ExpDate),
                           Flag(l.MM), Flag(l.ExtraFlag), F(l.TODPrice), F(l.TODVolume),
                           F(l.TomSptPrice), F(l.TomSptVolume), Flag(l.Period)});
        Removal<TDelLimOrder>(o, v);
        break;
    }
    case 1: {
        auto& r = dynamic_cast<TRepoOrder&>(o);
        // The constant 0.0 fills K_OBESP.
        v.insert(v.end(), {I32(r.SenderFirmID), I32(r.CounterpartyFirmID), I32(r.AnsweredOrderID),
                           F(r.ClosePrice), I32(r.CloseDate), Flag(r.CurrencyGroup),
                           I32(r.AutoRepoInstrID), I64(r.ZalogCnt), F(0.0), F(r.RiskLevel),
                           F(r.RepoTax), F(r.CloseVolume)});
        Removal<TDelRepoOrder>(o, v);
        break;
    }
    case 2: {
        auto& d = dynamic_cast<TDirOrder&>(o);
        v.insert(v.end(), {I32(d.SenderFirmID), I32(d.CounterpartyFirmID), I32(d.AnsweredOrderID),
                           I32(d.PayDate), Flag(d.Settlement), Text(d.BillTerm), Text(d.BillPlace),
                           F(d.BillRate), Text(d.BillExtra), Text(d.BillAvalist),
                           Text(d.BillNominal)});
        Removal<TDelDirOrder>(o, v);
        break;
    }
    default: {
        auto& t = dynamic_cast<TTrdOrder&>(o);
        v.insert(v.end(), {Flag(t.TotalVolumeOnly), Flag(t.OnePriceOnly), Flag(t.ClearRest)});
        Removal<TDelTrdOrder>(o, v);
        break;
    }
    }
    return v;
}

std::vector<QVariant> DealRowValues(TDeal& d, int pass)
{
    std::vector<QVariant> v;
    // 35 common values plus the 17 of a repo deal, the longest row.
    v.reserve(52);
    // The constant zeros fill ORDID, USERID and IDPAIR. DealVolume can throw TDbRowRefused here,
    // and then no row is returned.
    v.insert(v.end(),
             {I32(d.ID()), I32(d.GID()), I32(d.TrdAccID), I32(d.Serial), I32(d.OrderSerial), I32(0),
              I32(0), Flag(d.Direction), F(d.FPrice), QVariant(DealVolume(d.FPrice, d.Quantity)),
              Flag(d.State), Text(d.UserNick), F(d.Commission), F(d.Tax), I32(d.Time), I32(d.Date),
              I32(0), I32(d.FizID), I32(d.OrderID), F(d.AccInt), F(d.Dohod), F(d.VolContr),
              I32(d.SettlDate), Flag(d.Razdel), Flag(d.DutyMM), Flag(d.Frankfurt), Flag(d.Swop),
              F(d.OpenPrc), F(d.OpenVlm), F(d.ClosePrc), F(d.CloseVlm), I32(d.CDTime), I32(d.CDDate),
              F(d.AveragePrc), I32(d.TransitID)});
    // Pass 0 adds nothing: a trade deal's row is the common part alone.
    if (pass == 1) {
        auto& x = dynamic_cast<TDirDeal&>(d);
        v.insert(v.end(), {Text(x.PartName), Text(x.PartFirmName), Flag(x.SettlPlace), Text(x.VDate),
                           Text(x.VPlace), F(x.VProc), Text(x.VDop), Text(x.VAval), Text(x.VNom)});
    } else if (pass == 2) {
        auto& r = dynamic_cast<TRepoDeal&>(d);
        v.insert(v.end(), {Text(r.PartnerName), I32(r.OwnFirmID), I32(r.PartFirmID), F(r.Price2()),
                           I32(r.CloseDate), Flag(r.IsCloseFlag), Flag(r.CurrGroup),
                           I32(r.KredInstrID), I64(r.KredCnt), F(r.ZOpenPrice), Flag(r.CanChangeFlag),
                           F(r.RepoOpenPrice), I32(r.RepoOpenDate), F(0.0), F(r.RiskLevel),
                           F(r.RepoTax), F(r.CloseVolume)});
    }
    return v;
}
