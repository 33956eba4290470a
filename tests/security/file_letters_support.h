#pragma once
// What the file-letter tests share: a data folder of their own, a letter
// host that keeps the frames the letters send, and received frames written
// out by hand.
#include "core/model/folders.h"
#include "session/incoming_letter.h"
#include "core/model/session_values.h"
#include "platform/exception.h"
#include "platform/host_slot.h"
#include "security/doc_signer.h"
#include "security/file_letters.h"
#include "session/letter_host.h"
#include "core/model/session_link.h"
#include "settings/vars.h"
#include "support/letter_bytes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace std::string_literals;

// Connected; every frame sent is kept.
struct KeptFrames : TConnectionLink {
    bool IsConnected() override { return connected; }
    void Send(const TData& frame) override
    {
        if (connected)
            sent.push_back(Written(frame));
    }
    bool connected = true;
    std::vector<Bytes> sent;
};

inline Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A long as the wire carries it: tag 0, four bytes little-endian.
inline std::string L(int32_t v)
{
    std::string s(1, '\0');
    s.append(reinterpret_cast<const char*>(&v), 4);
    return s;
}
// A text: tag 5 + n, the bytes, a zero byte.
inline std::string T(const std::string& t) { return std::string(1, char(5 + t.size())) + t + '\0'; }
// A char.
inline std::string C(uint8_t c) { return "\x01"s + char(c); }
// A blob: its long length, then chunks of at most 250 bytes.
inline std::string Blob(const std::string& b)
{
    std::string s = L(int32_t(b.size()));
    for (size_t at = 0; at < b.size(); at += 250) {
        const std::string chunk = b.substr(at, 250);
        s += char(5 + chunk.size()) + chunk;
    }
    return s;
}

inline std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteAll(const std::string& path, const std::string& bytes)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

// Every file under the folder, as paths relative to it.
inline std::vector<std::string> FilesUnder(const std::string& folder)
{
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder, ec))
        if (e.is_regular_file())
            out.push_back(std::filesystem::relative(e.path(), folder).string());
    std::sort(out.begin(), out.end());
    return out;
}

// A data folder tree of the test's own, the sent frames kept, the
// transfers idle.
class FileLettersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        data = dir.path().toStdString() + "/data/";
        Folders().IncomingPdfFolder = data + "IncomingPDF/";
        Folders().CommonFilesFolder = data + "CommonFiles/";
        Folders().DistFilesFolder = data + "DistFiles/";
        Folders().OutgoingTmpFolder = data + "OutgoingTmp/";
        Folders().SignedPdfFolder = data + "SignedPDF/";
        std::filesystem::create_directories(Folders().OutgoingTmpFolder);
        before = SetConnectionLink(TestConnection());
        ServerFilesTransfer().reset();
        AskedFilesTransfer().reset();
        DocumentTransfer() = TDocumentTransfer{};
        Session().AskedFilesStatus = 0;
        // The letters of a plain session: no TLS is waited for.
        Options().SSLSession = false;
    }
    void TearDown() override
    {
        SetConnectionLink(before);
        ServerFilesTransfer().reset();
        AskedFilesTransfer().reset();
        Session().AskedFilesStatus = 0;
        Options().SSLSession = true;
    }
    // Where the letters go: kept here unless a test sends them on.
    virtual TConnectionLink* TestConnection() { return &host; }
    // Hands a received body (after the operation code) to the letter dispatch.
    void Receive(const std::string& afterOperation)
    {
        const std::string body = C(23) + afterOperation;
        auto frame = FrameOf(B(body));
        TIncomingLetter(frame.get()).Dispatch();
    }
    QTemporaryDir dir;
    std::string data;
    KeptFrames host;
    TConnectionLink* before = nullptr;
    TFileLetters letters;
    THostInstall<TFileLetterHost> install{SetFileLetterHost, &letters};
};
