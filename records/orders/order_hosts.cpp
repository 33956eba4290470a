/*
 * Three replaceable hosts stand between the order records and the rest of the program: one for
 * user events, one for data sources and one for signing. Each slot starts on a base object defined
 * here, a Set function installs another host, and the matching accessor returns the host for the
 * call being made. Callers therefore go through the accessor each time and need no test for an
 * absent host. The base methods below read the user and firm records, pass changes to quote lines,
 * write log messages and refuse to sign.
 */
#include "records/orders/order_hosts.h"

#include "platform/host_slot.h"

#include "core/logs/log_msg.h"
#include "core/model/cur_user.h"
#include "core/model/session_values.h"
#include "core/values/exceptions.h"
#include "records/firm/firm.h"
#include "records/instrument/record_cast.h"
#include "records/orders/order.h"
#include "records/quote/quot.h"
#include "records/users/user.h"

namespace {
// Each base stands before the slot that refers to it, because objects at this level are
// constructed in the order they are declared.
TOrderEvents orderHostsNoDialogs;
THostSlot<TOrderEvents> orderHostsDialogs{orderHostsNoDialogs};
TOrderSources baseSources;
THostSlot<TOrderSources> sources{baseSources};
TOrderSigner noSigner;
THostSlot<TOrderSigner> signer{noSigner};
} // namespace

TOrderEvents* SetOrderEvents(TOrderEvents* h) { return orderHostsDialogs.Install(h); }
TOrderEvents& OrderEvents() { return orderHostsDialogs(); }
TOrderSources* SetOrderSources(TOrderSources* s) { return sources.Install(s); }
TOrderSources& OrderSources() { return sources(); }
TOrderSigner* SetOrderSigner(TOrderSigner* s) { return signer.Install(s); }
TOrderSigner& OrderSigner() { return signer(); }

TSignBlock TOrderSigner::SignText(const std::string&)
{
    throw SignException("no user signer: the text cannot be signed");
}

std::optional<uint32_t> TOrderSources::CurUserRecordFirm()
{
    // No user record gives an empty optional rather than firm 0, so callers can tell "not known
    // yet" from a real firm number.
    const TUser* user = CurUser();
    if (!user)
        return std::nullopt;
    return user->FirmID();
}

void TOrderSources::QuotChange(TItem& line, uint32_t a, uint32_t b, TOrder& order)
{
    // Every limit order of a load reaches its line here: a cast by the class
    // once known.
    if (auto* quote = RecordCast<TQuot>(&line))
        quote->Change(a, b, order.ConfOk());
}

// The leading :: reaches the free function; without it the name would find this method. A record
// of another class arrives there as a null pointer.
std::string TOrderSources::FirmNick(TItem& firm) { return ::FirmNick(dynamic_cast<TFirm*>(&firm)); }

void TOrderSources::WriteLog(const TOrderLogRecord& r)
{
    const auto direction = int8_t(r.Direction);
    // Each kind has its own message class and passes just the fields that message takes: creations
    // carry no serial, and CrtTrd no price either. A kind outside the enum writes nothing.
    switch (r.What) {
    case TOrderLogRecord::CrtLim: {
        TCrtLimOrdLogMsg m;
        m.Set(direction, r.Instrument, r.Account, r.Quantity, r.Price);
        m.Write();
        break;
    }
    case TOrderLogRecord::CrtTrd: {
        TCrtTrdOrdLogMsg m;
        m.Set(direction, r.Instrument, r.Account, r.Quantity);
        m.Write();
        break;
    }
    case TOrderLogRecord::RmvLim: {
        TRmvLimOrdLogMsg m;
        m.Set(r.Serial, direction, r.Instrument, r.Account, r.Quantity, r.Price);
        m.Write();
        break;
    }
    case TOrderLogRecord::RmvDir: {
        TRmvDirOrdLogMsg m;
        m.Set(r.Serial, direction, r.Instrument, r.Account, r.Quantity, r.Price, r.Firm, r.User);
        m.Write();
        break;
    }
    // Declines leave out the account, which the removals do pass.
    case TOrderLogRecord::DclnDir: {
        TDclnDirOrdLogMsg m;
        m.Set(r.Serial, direction, r.Instrument, r.Quantity, r.Price, r.Firm, r.User);
        m.Write();
        break;
    }
    case TOrderLogRecord::RmvRep: {
        TRmvRepOrdLogMsg m;
        m.Set(r.Serial, direction, r.Instrument, r.Account, r.Quantity, r.Price, r.Firm, r.User,
              TDate1(r.CloseDate), r.ClosePrice);
        m.Write();
        break;
    }
    case TOrderLogRecord::DclnRep: {
        TDclnRepOrdLogMsg m;
        m.Set(r.Serial, direction, r.Instrument, r.Quantity, r.Price, r.Firm, r.User, TDate1(r.CloseDate),
              r.ClosePrice);
        m.Write();
        break;
    }
    }
}
