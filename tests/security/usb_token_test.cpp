// The token binding and the token operations against a SoftHSM2 token the
// test makes in a folder of its own, through the real libIdll.so.
#include "core/model/folders.h"
#include "core/model/session_values.h"
#include "core/texts/texts.h"
#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "core/wire/packet.h"
#include "security/cert_letters.h"
#include "security/file_image.h"
#include "security/key_state.h"
#include "session/session_observer.h"
#include "security/ikey_dll.h"
#include "security/openssl_binding.h"
#include "security/token_logout.h"
#include "security/token_password.h"
#include "security/usb_token.h"
#include "settings/vars.h"
#include "support/softhsm_token.h"
#include "support/syslog_capture.h"
#include "support/test_pki.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace usb_token_test {
namespace {

namespace {

IKeyDLL& Library()
{
    static IKeyDLL binding(IDLL_LIBRARY_PATH);
    return binding;
}

std::string fileOf(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The message of the USBException the call raises, empty when none.
template <class F>
std::string faultOf(F call)
{
    try {
        call();
    } catch (const USBException& e) {
        return e.what();
    }
    return "";
}

class UsbToken : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!LibEay32().Loaded())
            LibEay32().Load();
        TextSettings().KeysStore = 1;
        Session().ca_cert_filename = "ca.pem";
        USBSetPassword("1234", false);
    }
    void TearDown() override
    {
        USBWipePasswords();
        Session().ca_cert_filename.clear();
    }
    // Stores text on the token under id as the workstation stores a file.
    void store(uint16_t id, const std::string& name, const std::string& text)
    {
        const std::string path = dir.path().toStdString() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        incomingfile file(path);
        file.saveToUSB(id);
    }

    TIKeyInstall install{&Library()};
    QTemporaryDir dir;
};

TEST(IKeyBinding, BindsEverySlotAndNamesWhatIsMissing)
{
    IKeyDLL& key = Library();
    for (void* slot : {(void*)key.MVer, (void*)key.MCreateFile, (void*)key.MWriteFile, (void*)key.MReadFile,
                       (void*)key.MDeleteFile, (void*)key.MLogin, (void*)key.MLoginMaster,
                       (void*)key.MChangeDir, (void*)key.MLogout, (void*)key.MSetNewPass,
                       (void*)key.MSetNewPassMaster, (void*)key.MGetLastError, (void*)key.MFileLength,
                       (void*)key.MFindFile, (void*)key.MUnblockPass, (void*)key.MOpen, (void*)key.MVerify,
                       (void*)key.MFindFile2})
        EXPECT_NE(slot, nullptr);
    EXPECT_EQ(key.MFindFile, key.MFindFile2);

    struct Case {
        std::string library, message;
    } cases[] = {{"/nonexistent/libIdll.so", "IKeyDLL: 126: LoadLibrary #"},
                 {STUB_CRYPTO_PATH, "IKeyDLL: 127: GetProcAddress _MVer #"}};
    for (const Case& c : cases) {
        try {
            IKeyDLL missing(c.library);
            ADD_FAILURE() << c.library;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
}

TEST(TokenPasswordMapping, FactoryPasswordsPassAndOthersBecomeTheirDigest)
{
    if (!LibEay32().Loaded())
        LibEay32().Load();
    EXPECT_EQ(USBMapPassword("1234"), "1234");
    EXPECT_EQ(USBMapPassword("factory"), "factory");
    EXPECT_EQ(USBTokenPassword("factory", true), "factory");
    EXPECT_EQ(USBTokenPassword("anything at all", true), "anything at all");
    EXPECT_EQ(USBTokenPassword("1234", false), "1234");
    // SHA-1 of "pw57": 15 00 7b ea 2d af 1c ae ba 7f 32 d0 ff 90 62 a8 a5 a2
    // c3 4e; its zero byte becomes a blank, and nothing past the digest.
    const std::string mapped = "\x15\x20\x7b\xea\x2d\xaf\x1c\xae\xba\x7f\x32\xd0\xff\x90\x62\xa8\xa5\xa2\xc3\x4e";
    EXPECT_EQ(USBMapPassword("pw57"), mapped);
    EXPECT_EQ(USBTokenPassword("pw57", false), mapped.substr(0, 4));
    // The factory passwords are settings.
    Options().IKeyFactoryPassword = "pw57";
    EXPECT_EQ(USBMapPassword("pw57"), "pw57");
    Options().IKeyFactoryPassword = "1234";
}

TEST_F(UsbToken, LoginsTellWhatWentWrong)
{
    const std::string noAccess = W1251("Нет доступа в iKey!");
    {
        SoftHsmToken token;
        EXPECT_EQ(faultOf(USBLogin), "");
        USBLogout();
        USBSetPassword("factory", true);
        EXPECT_EQ(faultOf(USBLogin), "");
        USBLogout();
        USBSetPassword("4321", false);
        EXPECT_EQ(faultOf(USBLogin), noAccess + W1251("\r\nНеверный пароль!"));
        EXPECT_EQ(faultOf(USBLoginRetry), W1251("Нет доступа к IKey: Неверный пароль: "));
    }
    SoftHsmToken noToken(false);
    USBSetPassword("1234", false);
    EXPECT_EQ(faultOf(USBLogin), noAccess + W1251("\r\nУбедитесь что токен вставлен!"));
}

TEST_F(UsbToken, TheSettingsNameTheTokensModule)
{
    SoftHsmToken token;
    const std::string root = dir.path().toStdString();
    std::filesystem::create_directories(root + "/Ardenvo");
    std::ofstream(root + "/Ardenvo/VELT.ini") << "[System]\r\nTokenModule=" << root << "/none.so\r\n";
    const char* before = std::getenv("LOCALAPPDATA");
    const std::string saved = before ? before : "";
    setenv("LOCALAPPDATA", root.c_str(), 1);
    EXPECT_EQ(faultOf(USBLogin), W1251("Нет доступа в iKey!\r\n0x9"));
    saved.empty() ? unsetenv("LOCALAPPDATA") : setenv("LOCALAPPDATA", saved.c_str(), 1);
    EXPECT_EQ(faultOf(USBLogin), "");
    USBLogout();
}

TEST_F(UsbToken, AnotherProgramsLoginKeepsTheTokenInUse)
{
    SoftHsmToken token;
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program logged in to the same token until told to go.
        const char result = char(Library().MLogin(4, "1234"));
        char go = 0;
        if (write(ready[1], &result, 1) == 1)
            (void)!read(release[0], &go, 1);
        _exit(0);
    }
    char childResult = -1;
    ASSERT_EQ(read(ready[0], &childResult, 1), 1);
    ASSERT_EQ(childResult, 0);
    SysLogCapture log;
    EXPECT_EQ(faultOf(USBLoginRetry), W1251("Нет доступа к IKey: Уже используется: \r\n0x15"));
    EXPECT_EQ(faultOf(USBLogin), W1251("Нет доступа в iKey!\r\n0x15"));
    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        close(fd);
    // Once the other program is gone the token is free.
    EXPECT_EQ(faultOf(USBLoginRetry), "");
    USBLogout();
}

TEST_F(UsbToken, UserPasswordChangesAndIsUnblocked)
{
    SoftHsmToken token;
    SysLogCapture log;
    USBSetNewUserPass("new secret", false);
    EXPECT_EQ(log.lines.front(), "USBSetNewUserPass: changed: ");
    // Later logins of the run use the new password; the old one is refused.
    EXPECT_EQ(faultOf(USBLogin), "");
    USBLogout();
    USBSetPassword("1234", false);
    EXPECT_NE(faultOf(USBLogin), "");

    // Reset by the administrator.
    USBSetPassword("factory", true);
    USBSetNewUserPass("after reset", true);
    USBSetPassword("after reset", false);
    EXPECT_EQ(faultOf(USBLogin), "");
    USBLogout();

    // A refused change (the user's password where the administrator's
    // belongs) is told, never reported done, and changes nothing.
    log.lines.clear();
    USBSetNewUserPass("x", true);
    EXPECT_TRUE(std::find(log.lines.begin(), log.lines.end(), "USBSetNewUserPass: changed: ") == log.lines.end());
    // The box names the failure in the user's language, without the token's own text.
    EXPECT_NE(std::find(log.lines.begin(), log.lines.end(), "MsgBox: " + W1251("Не удалось поменять пароль пользователя IKey")),
              log.lines.end());
    EXPECT_EQ(faultOf(USBLogin), "");
    USBLogout();
}

TEST_F(UsbToken, FilesAreStoredFoundCopiedAndDeleted)
{
    SoftHsmToken token;
    EXPECT_EQ(USBGetNextFileId(true), 1);
    EXPECT_EQ(USBGetNextFileId(false), 257);

    const std::string key = "-----BEGIN ENCRYPTED PRIVATE KEY-----\nMIIB\n-----END ENCRYPTED PRIVATE KEY-----\n";
    const std::string ca = "-----BEGIN CERTIFICATE-----\nMIIC\n\n-----END CERTIFICATE-----\n";
    store(1, "demo.p8", key);
    store(2, "other.p8", key);
    store(300, "ca.pem", ca);
    EXPECT_EQ(USBGetNextFileId(true), 3);
    EXPECT_EQ(USBGetNextFileId(false), 557);

    // Copies are named by the id in hexadecimal and keep their description
    // line; empty lines are gone.
    const std::string folder = dir.path().toStdString() + "/copies/";
    std::filesystem::create_directory(folder);
    USBCopyFilesToFolder(folder);
    EXPECT_EQ(fileOf(folder + "0001"), "ca.pem demo.p8\n" + key);
    EXPECT_EQ(fileOf(folder + "012C"),
              "ca.pem ca.pem\n-----BEGIN CERTIFICATE-----\nMIIC\n-----END CERTIFICATE-----\n");
    EXPECT_TRUE(std::filesystem::exists(folder + "0002"));

    SysLogCapture log;
    USBDeletePKCS8ifNeeded("demo");
    USBDeleteCERTifNeeded("ca.pem");
    EXPECT_EQ(log.lines, (std::vector<std::string>{"USBDeletePKCS8ifNeeded: deleted: demo",
                                                    "USBDeleteCERTifNeeded: deleted: ca.pem"}));
    USBLogin();
    EXPECT_EQ(Library().MFindFile(0), 2);
    EXPECT_EQ(Library().MFindFile(1), 0);
    USBLogout();

    // With the diskette the token is left alone.
    TextSettings().KeysStore = 0;
    EXPECT_EQ(USBGetNextFileId(true), -1);
    EXPECT_EQ(USBGetNextFileId(false), -1);
    TextSettings().KeysStore = 1;
}

TEST_F(UsbToken, FileCallsRefuseWhatTheyCannotDo)
{
    SoftHsmToken token;
    IKeyDLL& lib = Library();
    // Without a login nothing is found or written.
    EXPECT_EQ(lib.MCreateFile(4, 7), IDLL_NOT_LOGGED_IN);
    EXPECT_EQ(lib.MFindFile(0), 0);
    USBLogin();
    EXPECT_EQ(lib.MCreateFile(4, 7), IDLL_OK);
    EXPECT_EQ(lib.MCreateFile(4, 7), IDLL_FILE_EXISTS);
    EXPECT_EQ(lib.MWriteFile(7, 2, 3, "abc"), IDLL_BAD_ARGUMENT);  // past the file's size
    EXPECT_EQ(lib.MWriteFile(7, 1, 3, "abc"), IDLL_OK);
    char buf[4] = {};
    EXPECT_EQ(lib.MReadFile(7, 0, 4, buf), IDLL_OK);
    EXPECT_EQ(std::string(buf, 4), std::string("\0abc", 4));
    EXPECT_EQ(lib.MReadFile(7, 0, 5, buf), IDLL_BAD_ARGUMENT);
    EXPECT_EQ(lib.MReadFile(8, 0, 1, buf), IDLL_NO_FILE);
    EXPECT_EQ(lib.MFileLength(7), 4);
    EXPECT_EQ(lib.MFileLength(8), 0);
    EXPECT_EQ(lib.MDeleteFile(8), IDLL_NO_FILE);
    USBLogout();
    // A failed check names the operation and the code.
    EXPECT_EQ(faultOf([] { incomingfile file(8, 1, "8"); }), "ReadFile\r\n0x3");
}

// The CA certificate that answers a request (sub-operation 8): the image
// written out by hand, stored on the token or in the diskette's folder, the
// key form's protocol told, and the forced first login carried on.
TEST_F(UsbToken, TheCaCertificateIsStoredBesideTheNewKeys)
{
    using namespace std::string_literals;
    struct Protocol : TKeyProtocol {
        void AddToProtocol(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    } protocol;
    struct View : TSessionObserver {
        void LoggedOn() override { ++logons; }
        int logons = 0;
    } host;
    TSessionObserving observing(&host);
    // A certificate: only a CA certificate that is one is trusted and kept.
    static const TestPki pki;
    const std::string& pem = pki.CaCert;
    std::string bytes = "\x05\x00" "\x0B" "ca.pem\0" "\x00"s;
    const uint32_t size = uint32_t(pem.size());
    bytes.append(reinterpret_cast<const char*>(&size), 4);
    for (size_t at = 0; at < pem.size(); at += 250)
        bytes += char(5 + std::min<size_t>(250, pem.size() - at)) + pem.substr(at, 250);
    const TFolders savedFolders = Folders();
    Folders().ProtocolFolder = dir.path().toStdString() + "/Protocol/";
    Folders().TmpFolder = Folders().ProtocolFolder + "tmp/";
    auto handle = [&] {
        TData d{};
        d.Length = uint16_t(bytes.size());
        std::copy(bytes.begin(), bytes.end(), d.Body);
        TPacket p(&d);
        TCertLetters().InCACert(p);
    };
    SoftHsmToken token;
    TKeyGenState& state = KeyGen();
    state.GenerateKeys = &protocol;
    state.KeysForNewClient = false;
    state.KeysFromMenu = true;
    state.NewKeysPassword = "1234";
    USBWipePasswords();
    handle();
    const std::string copies = dir.path().toStdString() + "/";
    EXPECT_EQ(USBCopyFileToFolder(257, copies, "ca"), int(14 + pem.size()));
    EXPECT_EQ(fileOf(copies + "ca"), "ca.pem ca.pem\n" + pem);
    EXPECT_EQ(protocol.lines[0], Str(527));
    EXPECT_EQ(protocol.lines.back(), W1251("Операция завершена, можно закрыть окно протокола."));
    EXPECT_EQ(host.logons, 0);

    // The diskette's folder, and the keys a first SSL login forced.
    TextSettings().KeysStore = 0;
    Options().KeysFolder = copies + "disk";
    state.KeysFromMenu = false;
    Session().SessionKind = 2;
    protocol.lines.clear();
    handle();
    EXPECT_EQ(fileOf(copies + "disk/ca/ca.pem"), pem);
    EXPECT_EQ(protocol.lines.back(), W1251("Идет завершение операции.."));
    EXPECT_EQ(host.logons, 1);
    state.GenerateKeys = nullptr;
    state.WipePasswords();
    Options().KeysFolder.clear();
    TextSettings().KeysStore = 1;
    Session().SessionKind = 0;
    Folders() = savedFolders;
}

} // namespace

}  // namespace
}  // namespace usb_token_test
