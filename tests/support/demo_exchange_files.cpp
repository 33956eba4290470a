#include "support/demo_exchange_files.h"

#include "support/sign_reference.h"

#include <cstdio>
#include <ctime>

namespace {

// The report's words, in code page 866 as the exchange writes its reports.
constexpr char kOk[] = "\x8E\x8A";                            // ОК
constexpr char kSell[] = "\x8F\xE0\xAE\xA4\xA0\xA6\xA0";       // Продажа
constexpr char kBuy[] = "\x8F\xAE\xAA\xE3\xAF\xAA\xA0";        // Покупка
constexpr char kNo[] = "\xAD\xA5\xE2";                        // нет
constexpr char kRepoOpen[] = "\x90\x8E";                       // РО: a repo's opening leg
constexpr uint8_t kDealReport = 5, kCertificate = 10;

// The moment of a signature as the blocks carry it.
std::string signTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    char text[32];
    std::strftime(text, sizeof text, "%d.%m.%Y %H:%M:%S", &t);
    return text;
}

std::string hundredths(int64_t value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(value) / 100);
    return text;
}

std::string decimals(double value, int places)
{
    char text[48];
    std::snprintf(text, sizeof text, "%.*f", places, value);
    return text;
}

std::string packedTime(uint32_t t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02u:%02u:%02u", t >> 16, t >> 8 & 0xFF, t & 0xFF);
    return text;
}

// The nick of a signature block: its "User nick: " line.
std::string blockNick(const std::string& block)
{
    static const std::string mark = "\nUser nick: ";
    const size_t at = block.find(mark);
    if (at == std::string::npos)
        return {};
    const size_t from = at + mark.size();
    return block.substr(from, block.find('\n', from) - from);
}

// A plain deal: fifteen lines.
std::vector<std::string> DealLines(const FakeMarket::DealFacts& deal)
{
    return {"-", packedTime(deal.Time), deal.Firm, std::to_string(deal.Serial), deal.Instrument, deal.Account,
            hundredths(deal.Price), "0", std::to_string(deal.Quantity), hundredths(deal.Price * deal.Quantity),
            deal.Done ? kOk : "-", "-", deal.Sell ? kSell : kBuy, "-", kNo};
}

// A repo deal outside the auto-repo market: twenty lines, its opening leg's
// terms, the risk level and no compensatory payments yet.
std::vector<std::string> RepoLines(const FakeMarket::DealFacts& deal)
{
    const FakeMarket::RepoFacts& repo = *deal.Repo;
    return {"-", packedTime(deal.Time), deal.Firm, "-", std::to_string(deal.Serial), deal.Instrument, deal.Account,
            deal.Sell ? kSell : kBuy, std::string(kRepoOpen) + " " + (deal.Done ? kOk : "-"),
            decimals(repo.OpenPrice, 4), decimals(repo.ClosePrice, 4), std::to_string(deal.Quantity),
            decimals(repo.OpenVolume, 2), decimals(repo.CloseVolume, 2), decimals(repo.Rate, 4),
            decimals(repo.RiskLevel, 2), "0.00", "0.00", "0.00", "0.00"};
}

// A deal of the auto-repo market: fifteen lines, the firm's code as the
// trade code and the opening leg.
std::vector<std::string> AutoRepoLines(const FakeMarket::DealFacts& deal)
{
    const FakeMarket::RepoFacts& repo = *deal.Repo;
    return {"-", packedTime(deal.Time), deal.Firm, deal.Firm, "RepoOpen", std::to_string(deal.Serial), deal.Account,
            decimals(repo.Rate, 4), decimals(repo.OpenVolume, 2), deal.Instrument, std::to_string(deal.Quantity),
            decimals(repo.CloseVolume, 2), decimals(repo.OpenPrice, 4), decimals(repo.ClosePrice, 4),
            deal.Done ? kOk : "-"};
}

} // namespace

DemoExchangeFiles::DemoExchangeFiles(FakeTradingServer& server, FakeTradingSession& session, FakeMarket& market,
                                     DemoPki pki, uint32_t tradeDate)
    : market(market), pki(std::move(pki)), files(server)
{
    const unsigned year = tradeDate >> 16, month = tradeDate >> 8 & 0xFF, day = tradeDate & 0xFF;
    char folder[64], name[64], shown[32];
    std::snprintf(folder, sizeof folder, "docs_pdf/actual/DEMO_/%02u-%02u-%02u/", year % 100, month, day);
    // Ten characters of the document's kind and firm, then its day.
    std::snprintf(name, sizeof name, "ADEMOACT__%02u%02u%02u.pdf", day, month, year % 100);
    std::snprintf(shown, sizeof shown, "%02u.%02u.%04u", day, month, year);
    documentFolder = folder;
    documentName = name;
    const FakeBytes pdf = FakePdf({"Demonstration exchange", std::string("Statement of the firm DEMO for ") + shown,
                                   "Signed by the exchange; countersign it and send it back."});
    document.assign(pdf.begin(), pdf.end());
    files.AddFile(documentFolder, documentName, pdf);
    const std::string sign = signref::FileBlock(this->pki.SignerKey, document, 1, signTime(), ExchangeNick,
                                                "Demonstration exchange", "VELT");
    files.AddSignature(documentName, "sign_1_" + documentName, FakeBytes(sign.begin(), sign.end()));
    // The user's countersignature (signature 2) is checked under his own
    // certificate.
    files.AnswerImages([this](const FakeSentImage& image) -> std::optional<FakeFrame> {
        if (image.SubOperation != 17 || image.Name != "sign_2_" + documentName)
            return std::nullopt;
        const std::string block(image.Bytes.begin(), image.Bytes.end());
        const std::string nick = blockNick(block);
        const auto cert = this->pki.UserCerts.find(nick);
        const bool valid = cert != this->pki.UserCerts.end() && signref::VerifyFileBlock(cert->second, block, document);
        event("countersigned " + documentName + " by " + nick + (valid ? ": valid" : ": invalid"));
        return std::nullopt;
    });
    session.OnFileOperation([this](FakeFrameReader& r) { return fileOperation(r); });
    market.CheckTransitsWith([this](const std::string& nick, const FakeValues& transit) {
        return transitSigned(nick, transit);
    });
}

// The text the investor signs: the order's fields, each ended by "=".
bool DemoExchangeFiles::transitSigned(const std::string& nick, const FakeValues& v)
{
    namespace T = FakeTransitField;
    const auto number = [&](int field) { return std::to_string(FakeInt(v, field)) + "="; };
    const auto amount = [&](int field) {
        char text[64];
        std::snprintf(text, sizeof text, "%.6f=", FakeDouble(v, field));
        return std::string(text);
    };
    const std::string text = number(T::InstrID) + (FakeInt(v, T::Direction) != 0 ? "S=" : "B=") + amount(T::Price)
                             + number(T::Quantity) + amount(T::VolContr) + number(T::TrdAccID) + number(T::ToFirmID)
                             + number(T::AutoRepoInstrID) + number(T::ZalogCnt) + number(T::CloseDate);
    std::string hex;
    for (int line = 0; line < 4; ++line)
        hex += FakeText(v, T::SignHex + line);
    const std::string signer = FakeText(v, T::SignNick);
    const auto cert = pki.UserCerts.find(nick);
    const bool valid = signer == nick && cert != pki.UserCerts.end()
                       && signref::VerifyText(cert->second, text, FakeText(v, T::SignTime), signer,
                                              FakeText(v, T::SignName), FakeText(v, T::SignFirm), hex);
    event("transit of " + nick + (valid ? ": valid" : ": invalid"));
    return valid;
}

std::vector<FakeFrame> DemoExchangeFiles::fileOperation(FakeFrameReader& r)
{
    switch (r.Char()) {
    case kCertificate: {
        const std::string nick = r.Text();
        if (nick == DemoPki::SignerNick) {
            event("certificate " + nick);
            return {FakeCertificateLetter(nick + ".cert", pki.SignerCert)};
        }
        if (const auto cert = pki.UserCerts.find(nick); cert != pki.UserCerts.end()) {
            event("certificate " + nick);
            return {FakeCertificateLetter(nick + ".cert", cert->second)};
        }
        event("certificate " + nick + " unknown");
        return {};
    }
    case kDealReport:
        return {dealReport(r)};
    default:
        return {};
    }
}

// The deals named, of the kind asked for, then the exchange's signature
// block.  The workstation picks the report's form by the market (the
// auto-repo market's) and by the file name's "_repo" (other repo deals).
FakeFrame DemoExchangeFiles::dealReport(FakeFrameReader& r)
{
    const uint32_t marketId = r.Long();
    const uint32_t count = r.Long();
    const bool repo = r.Long() != 0;
    // The auto-repo market's reports take all its deals, and all of them are repos.
    const bool autoRepo = marketId == FakeMarket::AutoRepoMarketId;
    std::string text, serials;
    uint32_t rows = 0;
    for (uint32_t i = 0; i < count && !r.AtEnd(); ++i) {
        r.Long();  // the deal's group
        const std::optional<FakeMarket::DealFacts> deal = market.DealOf(r.Long());
        if (!deal || deal->Repo.has_value() != (repo || autoRepo))
            continue;
        const std::vector<std::string> lines = autoRepo ? AutoRepoLines(*deal) : repo ? RepoLines(*deal) : DealLines(*deal);
        for (const std::string& line : lines)
            text += line + "\r\n";
        serials += " " + std::to_string(deal->Serial);
        ++rows;
    }
    const std::string report = signref::SignedText(pki.SignerKey, text, signTime(), ExchangeNick,
                                                   "Demonstration exchange", "VELT");
    event((autoRepo ? "auto-repo deal report" : repo ? "repo deal report" : "deal report") + serials);
    FakeFrame f;
    f.Char(23).Char(kDealReport).Text("reports/")
        .Text(autoRepo ? "deal_report_autorepo" : repo ? "deal_report_repo" : "deal_report");
    FakeBlob(f, FakeBytes(report.begin(), report.end()));
    f.Long(marketId).Long(rows);
    return f;
}

void DemoExchangeFiles::event(const std::string& line)
{
    std::lock_guard lock(mutex);
    events.push_back(line);
}

std::vector<std::string> DemoExchangeFiles::Events() const
{
    std::lock_guard lock(mutex);
    return events;
}
