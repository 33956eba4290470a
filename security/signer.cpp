#include "security/signer.h"

#include "core/log/msgbox.h"
#include "core/log/syslog.h"
#include "core/log/user_dialogs.h"
#include "core/model/cur_user.h"
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/code_tables.h"
#include "core/values/exceptions.h"
#include "session/request.h"
#include "platform/file_name.h"
#include "platform/host_slot.h"
#include "records/users/user.h"
#include "security/openssl_binding.h"

#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <utility>

namespace {

TCertWaitHost baseWait;
THostSlot<TCertWaitHost> certWait(baseWait);
QEventLoop* runningWait = nullptr; // the base's wait, while it runs

// The certificate the last answer stored, empty when none came.
std::string& receivedCertificate()
{
    static std::string file;
    return file;
}

// The nick the exchange's signing certificate is asked for under: the part
// of its file name before the first ".".
std::string serverNick()
{
    const std::string& name = Session().ts_cert_filename;
    const size_t dot = name.find('.');
    return dot == std::string::npos ? std::string() : name.substr(0, dot);
}

// The certificate of the signer of the block, asked for afresh: the key of
// an earlier check can never answer for this one.
void waitForCertificate(const std::string& nick, const std::string& signTime)
{
    ServerSigner().clear_public_key();
    receivedCertificate().clear();
    CertWaitHost().WaitForCert(nick, signTime);
}

// Keeps the verifier's key only for a certificate that may verify this
// signature; else the reason goes to the system log, the key goes, and the
// answer is false.  Without a key there is nothing to refuse.
bool trusted(const std::string& nick, const std::string& signTime)
{
    if (!ServerSigner().HasPublicKey())
        return true;
    const std::string fault = SignerCertificateFault(receivedCertificate(), nick, signTime);
    if (fault.empty())
        return true;
    SysLog("Signer certificate of " + nick + " refused: " + fault);
    ServerSigner().clear_public_key();
    return false;
}

// Block n verified with the verifier's key.  Signature lines that are no
// hex are a damaged signature, not a fault of the check; without a key the
// check cannot be made and raises.
bool verifiedBlock(Sign& verifier, int n)
{
    if (!verifier.HasPublicKey())
        return verifier.do_veryfy(n);
    try {
        return verifier.do_veryfy(n);
    } catch (const SignException& e) {
        SysLog(e.Text());
        return false;
    }
}

using TCert = std::unique_ptr<X509, void (*)(X509*)>;

TCert readCertificate(const std::string& file)
{
    return TCert(LibEay32().ReadCertificate(file), [](X509* x) { LibEay32().X509_free(x); });
}

bool signTimeValue(const std::string& text, time_t& value)
{
    std::tm tm{};
    char rest = 0;
    if (std::sscanf(text.c_str(), "%2d.%2d.%4d %2d:%2d:%2d%c", &tm.tm_mday, &tm.tm_mon, &tm.tm_year, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec, &rest)
        != 6)
        return false;
    tm.tm_mon -= 1;
    tm.tm_year -= 1900;
    tm.tm_isdst = -1;
    value = std::mktime(&tm);
    return value != time_t(-1);
}

} // namespace

Sign& UserSigner()
{
    static Sign signer;
    return signer;
}

Sign& ServerSigner()
{
    static Sign signer;
    return signer;
}

bool SetSignUser()
{
    const std::string nick = Session().CurUserNick;
    const TUser* user = CurUser();
    std::string name, firm;
    switch (user ? user->UserType() : 0) {
    case 1:
        name = "root username";
        firm = "root userfirm";
        break;
    case 3:
    case 4:
    case 6:
    case 7:
        name = Recode(user->FullName(), WinToDosTable);
        firm = Recode(CurFirmNick(), WinToDosTable);
        break;
    default:
        // An operator may not sign; neither may a user whose record is not known.
        MsgBox("Wrong user type for signing document!", "", MB_OK);
        return false;
    }
    UserSigner().set_user(nick, name, firm);
    return true;
}

bool ExchangeCaHeld()
{
    const std::string& caName = Session().ca_cert_filename;
    std::error_code ec;
    return !caName.empty() && IsPlainFileName(caName)
        && std::filesystem::exists(Folders().ProtocolFolder + "trusted/" + caName, ec);
}

std::string SignerCertificateFault(const std::string& certFile, const std::string& nick,
                                   const std::string& signTime)
{
    if (!ExchangeCaHeld())
        return "no exchange CA certificate is held";
    const std::string& caName = Session().ca_cert_filename;
    TCert ca = readCertificate(Folders().ProtocolFolder + "trusted/" + caName);
    if (!ca)
        return "the exchange CA certificate " + caName + " cannot be read";
    TCert cert = readCertificate(certFile);
    if (!cert)
        return "no certificate in " + certFile;
    time_t at = 0;
    if (!signTimeValue(signTime, at))
        return "the sign time \"" + signTime + "\" is no date and time";
    const std::string chain = LibEay32().VerifyCertificate(cert.get(), ca.get(), at);
    if (!chain.empty())
        return "not valid under the exchange CA at " + signTime + ": " + chain;
    const std::string name = LibEay32().CommonName(cert.get());
    if (name != nick)
        return "its common name \"" + name + "\" is not the nick \"" + nick + "\"";
    return {};
}

void SignerCertificateArrived(const std::string& certFile)
{
    receivedCertificate() = certFile;
    try {
        ServerSigner().setup_public_key(certFile);
    } catch (const SignException& e) {
        SysLog(e.Text());
        ServerSigner().clear_public_key();
    }
    CertWaitHost().CertArrived();
}

void SignerCertificateMissing()
{
    receivedCertificate().clear();
    ServerSigner().clear_public_key();
    CertWaitHost().CertArrived();
}

bool check_sign(const std::string& file, int n)
{
    Sign& verifier = ServerSigner();
    verifier.from_file(file);
    // A block n that does not pass its check (none, cut short, damaged
    // headers) is a signature that is not good: false, and no certificate is
    // asked for a signer that is not there.
    const std::string time = verifier.get_sign_time(n);
    if (time.empty()) {
        SysLog("Check sign " + std::to_string(n) + " of document " + file + ": no such block, FALSE.");
        return false;
    }
    std::string nick = verifier.get_user_nick(n);
    if (nick == ServerSignNick) {
        nick = serverNick();
        SysLog("Check server sign, server nick = " + nick);
    }
    waitForCertificate(nick, time);
    const bool ok = trusted(nick, time) && verifiedBlock(verifier, n);
    SysLog("Check " + nick + " sign of document " + file + ": " + (ok ? "TRUE." : "FALSE."));
    return ok;
}

bool check_sign_long(const std::string& file, int n, Sign& signer)
{
    UserDialogs().SetWaitCursor();
    try {
        signer.from_file(getSignFileName(file, n));
        std::string nick = signer.read_user_nick();
        if (nick == ServerSignNick) {
            nick = serverNick();
            SysLog("check_sign_long: Check server sign, server nick = " + nick);
        }
        const std::string time = signer.read_sign_time();
        waitForCertificate(nick, time);
        const bool ok = trusted(nick, time) && ServerSigner().do_verify_file_long(file, n);
        SysLog("check_sign_long: " + nick + " sign of document " + file + ": " + (ok ? "TRUE." : "FALSE."));
        UserDialogs().RestoreCursor();
        return ok;
    } catch (const std::exception& e) {
        // A damaged signature file (a block with no sign time, say) is a
        // signature that cannot be checked, never a fault of the window.
        UserDialogs().RestoreCursor();
        throw SignException(e.what());
    }
}

void TCertWaitHost::WaitForCert(const std::string& nick, const std::string& signTime)
{
    TRequest().GetCert(nick, signTime);
    QEventLoop loop;
    QTimer tick;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        if (++ticks > 5)
            loop.quit();
    });
    tick.start(1000);
    QEventLoop* outer = std::exchange(runningWait, &loop);
    loop.exec();
    runningWait = outer;
}

void TCertWaitHost::CertArrived()
{
    if (runningWait)
        runningWait->quit();
}

TCertWaitHost* SetCertWaitHost(TCertWaitHost* host) { return certWait.Install(host); }
TCertWaitHost& CertWaitHost() { return certWait(); }

TSignerHosts::TSignerHosts()
    : previousTaker(SetUserKeyTaker(&keyTaker)), previousSigner(SetOrderSigner(&transitSigner)),
      previousDocSigner(SetDocSigner(&fileSigner))
{
}

TSignerHosts::~TSignerHosts()
{
    SetDocSigner(previousDocSigner);
    SetOrderSigner(previousSigner);
    SetUserKeyTaker(previousTaker);
    UserSigner().release_keys();
    ServerSigner().release_keys();
}

void TSignerHosts::TKeyTaker::setup_private_key(const std::string& keyFile, const std::string& password)
{
    UserSigner().setup_private_key(keyFile, password);
}

TSignBlock TSignerHosts::TTransitSigner::SignText(const std::string& text)
{
    // Nothing is signed, and so nothing sent, for a user who may not sign.
    if (!SetSignUser())
        throw SignException("Wrong user type for signing document!");
    Sign& signer = UserSigner();
    signer.sign_text(text.data(), int(text.size()), 1);
    TSignBlock block;
    block.Time = signer.get_sign_time(1);
    block.Nick = signer.get_user_nick(1);
    block.Name = signer.get_user_name(1);
    block.Firm = signer.get_user_firm(1);
    block.Hex[0] = signer.get_sign_hex1(1);
    block.Hex[1] = signer.get_sign_hex2(1);
    block.Hex[2] = signer.get_sign_hex3(1);
    block.Hex[3] = signer.get_sign_hex4(1);
    return block;
}

std::string TSignerHosts::TFileSigner::SignFile(const std::string& path, int n)
{
    if (!SetSignUser())
        throw SignException("Wrong user type for signing document!");
    return UserSigner().do_sign_file_long(path, n);
}

bool TSignerHosts::TFileSigner::CheckSign(const std::string& path, int n)
{
    Sign signer;
    return check_sign_long(path, n, signer);
}
