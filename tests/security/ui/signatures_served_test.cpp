// Signatures in a workstation logged on to the local trading server: a
// transit order goes out signed by the user and the server checks it with
// the user's certificate; the exchange's signature on a report is checked
// with the certificate the server sends, trusted only under the exchange CA.
#include "support/sign_reference.h"
#include "signatures_served.h"
#include "support/served_main_form.h"
#include "support/syslog_capture.h"
#include "support/test_pki.h"

#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/item.h"
#include "core/options/op_list.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "platform/codepage.h"
#include "records/firm/firm.h"
#include "records/orders/transit.h"
#include "records/record_classes.h"
#include "records/users/user.h"
#include "platform/host_slot.h"
#include "security/cert_letters.h"
#include "security/openssl_binding.h"
#include "security/report_sign.h"
#include "security/signer.h"
#include "security/ui/security_dialogs.h"

#include <QDate>
#include <QLineEdit>
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>

namespace signatures_served_test {
namespace {

namespace {

// Follows one transit order from its fields to the server: it is signed with the user's key, sent
// as a create action, and the strings that arrive are used to rebuild the signed text and verify
// the signature.
TEST_F(SignaturesServed, ASignedTransitReachesTheServerWithItsSignature)
{
    LogOn();
    // The signature block names the signer, so the user list must hold a user with the nick "demo"
    // and a full name, and the firm list the firm with id 11 that both the user and the session
    // point to.
    TItemGroup* users = TItemGroup::Find(5);
    users->Add(new TSignerUser(101, users, "demo", W1251("Иван Петров"), 11));
    auto* firm = static_cast<TFirm*>(TItemReg::NewItem(34, 11, TItemGroup::Find(4)));
    firm->Nick = "OWNFIRM";
    TItemGroup::Find(4)->Add(firm);
    Session().CurUserFirmID = 11;
    // The private key is stored encrypted, and the signer must get the same password, "secret", to
    // open it.
    write(dir.path().toStdString() + "/demo.p8", Pki().UserKeyPkcs8("secret"));
    UserSigner().setup_private_key(dir.path().toStdString() + "/demo.p8", "secret");

    std::vector<std::string> texts;
    session->OnAction([&](const FakeActionRequest& request) {
        FakeFrameReader r = request.Rest();
        // Every field has to be read by its own type to move the reader on. Numbers are dropped
        // and only the strings are kept, in the order they arrive.
        while (!r.AtEnd()) {
            switch (r.NextTag()) {
            case 0: r.Long(); break;
            case 1: r.Char(); break;
            case 2: r.Word(); break;
            case 3: r.Double(); break;
            default: texts.push_back(r.Text()); break;
            }
        }
        return FakeActionReply{};
    });

    auto transit = std::unique_ptr<TTransit>(
        static_cast<TTransit*>(TItemReg::NewItem(TTransit::kObjType, 0, TItemGroup::Find(10))));
    // These values return in the expected text further down: instrument 9, direction 1 as S, price
    // 99.500000, quantity 1000, volume 99.5 × 1000 = 99500.000000, account 41 and receiving firm
    // 31.
    transit->Direction = 1;
    transit->Price = TFix4(99.5);
    transit->Quantity = 1000;
    transit->VolContr = TFix4(99500);
    transit->InstrID = 9;
    transit->TrdAccID = 41;
    transit->ToFirmID = 31;
    // Signing comes after all the fields are set and before the request, since a field changed
    // later would no longer match the signed text.
    transit->Sign();
    EXPECT_EQ(transit->SignNick, "demo");
    ASSERT_TRUE(TRequest().ProcCrtAction(transit.get(), false, false, 0, TBinding::Every));
    // Eight strings are needed: time, nick, full name and firm nick, followed by the signature in
    // four pieces.
    ASSERT_TRUE(WaitFor([&] { return texts.size() >= 8; }));

    // The server's side: the signed text written out, the block rebuilt
    // from the eight strings, the signature checked with the certificate.
    const std::string name866 = "\x88\xA2\xA0\xAD \x8F\xA5\xE2\xE0\xAE\xA2"; // Иван Петров
    // The time is the session's server clock as LogOn set it, 2 March 2026 at 10:00, and not the
    // computer's own.
    EXPECT_EQ(texts[0], "02.03.2026 10:00:00");
    EXPECT_EQ(texts[1], "demo");
    // The name was stored in code page 1251 but travels in 866, so the bytes are compared with the
    // 866 spelling.
    EXPECT_EQ(texts[2], name866);
    EXPECT_EQ(texts[3], CurFirmNick());
    const std::string head =
        "9=S=99.500000=1000=99500.000000=41=31=0=0=0=" + signref::BlockHead(1, texts[0], texts[1], texts[2], texts[3]);
    EXPECT_TRUE(signref::Verify(Pki().UserCert, signref::H(head), texts[4] + texts[5] + texts[6] + texts[7]));
    // One added character must break the signature. This shows that the check above depends on the
    // text and does not accept just anything.
    EXPECT_FALSE(signref::Verify(Pki().UserCert, signref::H(head + "x"), texts[4] + texts[5] + texts[6] + texts[7]));
}

// Here the logged-on nick belongs to an operator record, not a trading user. Signing must show one
// message box, throw SignException and leave the server without an action.
TEST_F(SignaturesServed, AnOperatorGetsTheMessageAndNothingIsSigned)
{
    LogOn();
    TItemGroup* users = TItemGroup::Find(5);
    users->Add(new TOperator(101, users));
    struct TBoxes : TUserDialogs {
        int ShowMessageBox(const std::string& text, const std::string&, int) override
        {
            Texts.push_back(text);
            return 1;
        }
        std::vector<std::string> Texts;
    } boxes;
    // The boxes object is local, so the previous handler is put back below before it goes out of
    // scope.
    TUserDialogs* previous = SetUserDialogs(&boxes);
    int sent = 0;
    session->OnAction([&](const FakeActionRequest&) {
        ++sent;
        return FakeActionReply{};
    });
    EXPECT_THROW(OrderSigner().SignText("1="), SignException);
    SetUserDialogs(previous);
    EXPECT_EQ(boxes.Texts, std::vector<std::string>{"Wrong user type for signing document!"});
    EXPECT_EQ(sent, 0);
}

// A single signed report is checked four times while the server hands out a different certificate
// each time, so any difference in the result comes from the certificate alone.
TEST_F(SignaturesServed, TheExchangesSignatureIsTrustedOnlyUnderTheExchangeCa)
{
    LogOn();
    // Moves the session's date to the current day, which the test certificates cover, and keeps
    // the text for comparison with the time sent in the first certificate request.
    const std::string today = Today();
    const std::string report = dir.path().toStdString() + "/report.txt";
    {
        write(dir.path().toStdString() + "/signer.pem", Pki().SignerKey);
        Sign exchange;
        exchange.setup_private_key(dir.path().toStdString() + "/signer.pem", "");
        exchange.set_user(ServerSignNick, "", "");
        const std::string text = "Deals 02.03.2026\n1 KZTO 1000 99.50";
        exchange.sign_text(text.data(), int(text.size()), 1);
        exchange.to_file(report);
    }
    // A null reason marks the one certificate that must be accepted. The others fail on the
    // issuer, the validity period and the name.
    const struct {
        const char* what;
        std::string cert;
        const char* reason; // in the system log, for a refused certificate
    } cases[] = {
        {"the exchange's certificate", Pki().SignerCert, nullptr},
        {"another CA's", Pki().OtherCaSignerCert, "not valid under the exchange CA"},
        {"an expired one", Pki().ExpiredSignerCert, "certificate has expired"},
        {"another name", Pki().OtherNameSignerCert, "is not the nick \"exchange\""},
    };
    for (const auto& c : cases) {
        {
            // certificateAnswer takes the same lock, so the braces release it before check_sign.
            // If it were still held, the server could not answer the request and the check would
            // get no certificate.
            std::lock_guard lock(mutex);
            served = c.cert;
        }
        // A new capture for each row keeps an earlier refusal from satisfying this row's search.
        SysLogCapture log;
        const bool ok = check_sign(report, 1);
        std::string all;
        for (const std::string& l : log.lines)
            all += l + "\n";
        EXPECT_EQ(ok, c.reason == nullptr) << c.what << "\n" << all;
        auto has = [&](const std::string& part) {
            return std::any_of(log.lines.begin(), log.lines.end(),
                               [&](const std::string& l) { return l.find(part) != std::string::npos; });
        };
        EXPECT_TRUE(has("Check server sign, server nick = exchange")) << c.what;
        EXPECT_TRUE(has(std::string("Check exchange sign of document ") + report + (ok ? ": TRUE." : ": FALSE.")))
            << c.what;
        if (c.reason) {
            EXPECT_TRUE(has("Signer certificate of exchange refused: ") && has(c.reason)) << c.what;
        }
    }
    std::lock_guard lock(mutex);
    // Four checks make four requests, so a certificate accepted in the first row is not reused for
    // the second.
    ASSERT_EQ(asked.size(), 4u);
    EXPECT_EQ(asked[0], "exchange " + today);
}

// Covers the states a report can end in, first with the exchange CA in place and then without it.
// The same four files are used both times, so only the missing CA explains the change.
TEST_F(SignaturesServed, AReportsSignatureIsVerifiedFailedUnverifiableOrNotChecked)
{
    LogOn();
    Today();
    {
        std::lock_guard lock(mutex);
        served = Pki().SignerCert;
    }
    const std::string base = dir.path().toStdString() + "/";
    write(base + "signer.pem", Pki().SignerKey);
    Sign exchange;
    exchange.setup_private_key(base + "signer.pem", "");
    exchange.set_user(ServerSignNick, "", "");
    const std::string text = "Deals 02.03.2026\n1 KZTO 1000 99.50";
    exchange.sign_text(text.data(), int(text.size()), 1);
    exchange.to_file(base + "signed.txt");
    // Binary mode keeps the line ends and signature bytes exactly as written, so the altered copy
    // differs only in the character changed below.
    std::ifstream in(base + "signed.txt", std::ios::binary);
    const std::string signedText((std::istreambuf_iterator<char>(in)), {});
    std::string tampered = signedText;
    // Turns the first "1000" into "9000": the length stays the same and only the content no longer
    // fits the signature.
    tampered[tampered.find("1000")] = '9';
    write(base + "tampered.txt", tampered);
    write(base + "unsigned.txt", text);

    const struct {
        const char* file;
        TSignState state;
    } cases[] = {
        {"signed.txt", TSignState::Verified},
        {"tampered.txt", TSignState::Failed},
        {"unsigned.txt", TSignState::Failed},
        {"missing.txt", TSignState::Unverifiable},
    };
    // A file without a signature counts as Failed, just like an altered one, while a file that
    // cannot be found is Unverifiable.
    for (const auto& c : cases)
        EXPECT_EQ(CheckReportSign(base + c.file), c.state) << c.file;

    // A workstation that never logged on over SSL holds no exchange CA: no
    // certificate can vouch for any signature, so none is asked for and
    // none reads as wrong.
    std::filesystem::remove(Folders().ProtocolFolder + "trusted/ca.pem");
    // The count is taken under the lock inside a lambda, which frees the lock on return, before
    // the checks below run.
    const size_t asks = [&] {
        std::lock_guard lock(mutex);
        return asked.size();
    }();
    // The missing CA outranks every other finding: even the altered file and the absent one report
    // NoExchangeCa.
    for (const auto& c : cases)
        EXPECT_EQ(CheckReportSign(base + c.file), TSignState::NoExchangeCa) << c.file;
    std::lock_guard lock(mutex);
    // An unchanged count shows that no certificate was requested during the second round.
    EXPECT_EQ(asked.size(), asks);
}

} // namespace

}  // namespace
}  // namespace signatures_served_test
