// The demonstration market's transit orders: an investor's order to the
// demonstration firm, signed by him and taken only when its signature
// verifies for his nick; the record is filed in the transits' group.
#include "support/fake_market.h"
#include "support/fake_market_codes.h"

using namespace FakeMarketCodes;

namespace {

constexpr uint8_t kTransitActive = 0;

} // namespace

void FakeMarket::CheckTransitsWith(TransitCheck check)
{
    // The lock keeps the check from being replaced while other work holds the session. Passing an
    // empty function turns transit orders off, since createTransit refuses without one.
    auto lock = session.Lock();
    transitCheck = std::move(check);
}

// The signature is checked last and the number is taken after it, so refusals use up no numbers.
FakeActionReply FakeMarket::createTransit(const FakeActionRequest& request, Request& log)
{
    namespace T = FakeTransitField;
    const auto refused = [&](const char* why, uint16_t code) {
        log.Outcome = std::string("refused: ") + why;
        return FakeActionReply{code, 0, {}};
    };
    if (!transitCheck)
        return refused("transit orders are disabled", TransitDenied);
    FakeFrameReader reader = request.Rest();
    reader.Word();
    log.Values = FakeReadCreateRequest(FakeLayoutOf(otTransit), reader);
    // The log keeps the order as it was sent, while the market's own fields go into this copy.
    FakeValues values = log.Values;
    if (request.UserType != 7)
        return refused("only an investor sends transit orders", NotAllowed);
    if (FakeInt(values, T::ToFirmID) != TraderFirmId)
        return refused("not addressed to the demonstration firm", NotAllowed);
    if (!positions.count(uint32_t(FakeInt(values, T::TrdAccID))))
        return refused("no such account", WrongAccount);
    if (FakeInt(values, T::Quantity) <= 0 || FakeInt(values, T::Quantity) > MaxQuantity)
        return refused("bad quantity", WrongVolume);
    // Has to run before the fields below are filled in, so that the check sees just the values the
    // investor sent.
    if (!transitCheck(request.UserNick, values))
        return refused("the signature does not verify", NotAllowed);

    const uint32_t id = nextTransit++;
    values[T::Number] = I(id);
    values[T::UserID] = I(request.UserId);
    values[T::FromFirmID] = I(TraderFirmId);
    // Nothing has been executed yet, so the whole quantity remains.
    values[T::RestQuantity] = I(FakeInt(values, T::Quantity));
    values[T::State] = I(kTransitActive);
    values[T::RegTime] = I(options.Time ? options.Time() : 0);
    values[T::RegDate] = I(options.TradeDate);
    values[T::SignResult] = std::string("OK");
    FakeActionReply reply;
    reply.NewId = id;
    // The record is filed under the account the order names, which was found among the positions
    // above.
    created(reply.After, request.Gid, id, otTransit, values, uint32_t(FakeInt(values, T::TrdAccID)));
    log.Outcome = "transit signed";
    return reply;
}
