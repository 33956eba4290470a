#pragma once
// The server's side of the file-operation letters (operation 23), played
// over a FakeTradingServer: folder lists, documents in sections, the
// documents' signature files, and the files, pieces and signature files the
// workstation sends.  It reads and writes the tagged values itself and shares
// no code with the workstation.
#include "support/fake_trading_server.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// A small PDF document made by hand: one page of A4 that shows each line
// with the standard Helvetica font, then `padding` bytes of a comment so
// that the file may be made as large as a test needs.
FakeBytes FakePdf(const std::vector<std::string>& lines, size_t padding = 0);

// A blob as the wire carries it: a long length, then chunks of at most 250
// bytes, each with its tag 5 + n.
void FakeBlob(FakeFrame& frame, const FakeBytes& bytes);

// The answer to a certificate request (sub-operation 10): the certificate
// (PEM) as the file of that name.
FakeFrame FakeCertificateLetter(const std::string& fileName, const std::string& pem);

// A file image the workstation sent: sub-operation, folder, name, bytes.
struct FakeSentImage {
    uint8_t SubOperation = 0;
    std::string Folder, Name;
    FakeBytes Bytes;
};

class FakeFileServer {
public:
    explicit FakeFileServer(FakeTradingServer& server);
    ~FakeFileServer();
    FakeFileServer(const FakeFileServer&) = delete;
    FakeFileServer& operator=(const FakeFileServer&) = delete;

    // A file of a server folder ("docs_pdf/actual/FIRM_/26-12-15/"); the
    // folder's list names it by its full path.
    void AddFile(const std::string& folder, const std::string& name, FakeBytes bytes);
    // A signature file of the document `name`, sent (sub-operation 16) when
    // the workstation reports the document received.
    void AddSignature(const std::string& name, const std::string& signName, FakeBytes bytes);
    // The most bytes one section carries (10000 at first).
    void SetSectionSize(int32_t size);
    // Answers a section request in place of the served file when it gives a
    // frame (a hostile or broken reply for a test).
    using SectionOverride = std::function<std::optional<FakeFrame>(const std::string& path, int32_t number)>;
    void OverrideSections(SectionOverride answer);
    // Answers a file image the workstation sent (sub-operations 6, 17, 22)
    // when it gives a frame: the CA's answer to a certificate request.
    using ImageAnswer = std::function<std::optional<FakeFrame>(const FakeSentImage& image)>;
    void AnswerImages(ImageAnswer answer);

    // Letters the server sends of its own accord.
    static FakeFrame DocsWaiting(uint8_t flag);
    static FakeFrame NewVersion(int32_t version);
    static FakeFrame FilesLeft(int32_t count);

    // What the workstation did: "list <folder>", "section <path> <cnt> <num>",
    // "received <name>", "piece <name> <total> <n> <size>", "image <subop>
    // <name>".
    std::vector<std::string> Events() const;
    // Waits until an event starting with the text has come.
    bool WaitForEvent(const std::string& start, std::chrono::milliseconds timeout) const;
    // The files put together from the pieces (sub-operation 20), by name.
    std::map<std::string, FakeBytes> Uploads() const;
    // The file images sent (sub-operations 6, 17 and 22), in order.
    std::vector<FakeSentImage> Images() const;

    struct State;

private:
    // Shared with the server's responder, which may outlive this object.
    std::shared_ptr<State> s;
};
