#pragma once
// A workstation logged on to the local trading server with the security
// layer's share installed: the crypto and SSL libraries, the file letters
// (certificates among them) and the real signers.  The server answers every
// certificate request (sub-operation 10) with the certificate `served`.
#include "support/fake_file_server.h"
#include "support/served_main_form.h"
#include "support/test_pki.h"

#include "core/model/item.h"
#include "core/model/session_values.h"
#include "platform/host_slot.h"
#include "records/record_classes.h"
#include "records/users/user.h"
#include "security/file_letters.h"
#include "security/openssl_binding.h"
#include "security/signer.h"
#include "security/ui/security_dialogs.h"

#include <QDate>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <mutex>

inline const TestPki& Pki()
{
    static const TestPki pki;
    return pki;
}

// The record classes, with the signature form bound before their options.
inline void Classes()
{
    static TSecurityDialogs* dialogs = [] {
        RegisterRecordClasses();
        auto* d = new TSecurityDialogs(nullptr);
        TItemReg::SetupAllOptions();
        return d;
    }();
    (void)dialogs;
}

struct TSignerUser : TItradUser {
    TSignerUser(uint32_t id, TItemGroup* group, const std::string& nick, const std::string& name, uint32_t firm)
        : TItradUser(id, group)
    {
        FNick = nick;
        FUserName = name;
        FFirmID = firm;
    }
};

struct TOperator : TOperUser {
    TOperator(uint32_t id, TItemGroup* group) : TOperUser(id, group) { FNick = "demo"; }
};

class SignaturesServed : public ::testing::Test, protected ServedMainForm {
protected:
    void SetUp() override
    {
        Classes();
        Serve(7);
        AnswerLogins();
        session->OnFileOperation([this](FakeFrameReader& r) { return certificateAnswer(r); });
    }
    void TearDown() override
    {
        CloseForm();
        Session() = TSessionValues();
    }
    void LogOn()
    {
        ASSERT_NO_FATAL_FAILURE(ServedMainForm::LogOn());
        Session().ca_cert_filename = "ca.pem";
        Session().ts_cert_filename = "exchange.crt";
        Session().ServerDate = 2026 << 16 | 3 << 8 | 2;
        Session().ServerTime = 10 << 16;
        write(Folders().ProtocolFolder + "trusted/ca.pem", Pki().CaCert);
    }
    // The exchange signs today: its test certificates are valid from yesterday.
    static std::string Today()
    {
        const QDate d = QDate::currentDate();
        Session().ServerDate = d.year() << 16 | d.month() << 8 | d.day();
        return d.toString("dd.MM.yyyy").toStdString() + "-10:00:00";
    }
    static void write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // Sub-operation 10: the certificate served at the moment, named after the nick.
    std::vector<FakeFrame> certificateAnswer(FakeFrameReader& r)
    {
        if (r.Char() != 10)
            return {};
        std::lock_guard lock(mutex);
        const std::string nick = r.Text();
        asked.push_back(nick + " " + r.Text());
        return {FakeCertificateLetter("signer.crt", served)};
    }

    // The security layer's share: the crypto and SSL libraries, the
    // certificate letter and the signers.
    struct TSigning {
        TSigning()
        {
            LibEay32().Load();
            LibSsl32().Load();
        }
        TFileLetters Letters;
        THostInstall<TFileLetterHost> LettersInstall{SetFileLetterHost, &Letters};
        TSignerHosts Signers;
    } signing;
    std::mutex mutex;
    std::string served;              // the certificate the server sends
    std::vector<std::string> asked;  // nick and time of each request
};
