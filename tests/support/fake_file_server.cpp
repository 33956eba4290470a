/*
 * Answers the file-operation frames that reach the fake trading server, from tables a test fills
 * beforehand, and keeps what the client sent. The constructor hooks a responder onto the server;
 * it decodes each request with a tag-checking reader, logs an event and appends its answer to the
 * outgoing bytes. The tables, callbacks and logs sit in one state object under one mutex, shared
 * by the responder and the public methods. An event is logged before its request is finished, but
 * under the lock, so a waiter wakes to the finished result.
 */
#include "support/fake_file_server.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace {

// Reads the tagged values of a body, blobs included.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> b) : body(b) {}
    uint8_t Char() { return fixed(1, 1)[0]; }
    int32_t Long()
    {
        int32_t v = 0;
        // Copied out because the four bytes may lie at an unaligned place in the body; they are
        // taken in the host's byte order.
        std::memcpy(&v, fixed(0, 4), 4);
        return v;
    }
    // The tag is 5 plus the length, and one more byte follows the characters and is skipped. For
    // "abc" the tag is 8, n is 3 and the position moves on by 5.
    std::string Text()
    {
        need(1);
        const uint8_t tag = body[pos];
        if (tag < 5)
            throw std::runtime_error("fake file server: no text");
        const size_t n = tag - 5u;
        need(n + 2);
        std::string s(reinterpret_cast<const char*>(&body[pos + 1]), n);
        pos += n + 2;
        return s;
    }
    // Joins chunks until the announced length is reached. Chunks have no closing byte as texts do,
    // so each moves the position by k + 1.
    FakeBytes Blob()
    {
        const int32_t n = Long();
        if (n < 0)
            throw std::runtime_error("fake file server: negative blob");
        FakeBytes out;
        while (int32_t(out.size()) < n) {
            need(1);
            const size_t k = body[pos] - 5u;
            need(k + 1);
            out.insert(out.end(), &body[pos + 1], &body[pos + 1 + k]);
            pos += k + 1;
        }
        return out;
    }

private:
    void need(size_t n) const
    {
        if (pos + n > body.size())
            throw std::runtime_error("fake file server: short body");
    }
    // Checks length and tag before moving on, so a failed read leaves the position where it was.
    // The pointer leads into the body and lives no longer than it.
    const uint8_t* fixed(uint8_t tag, size_t n)
    {
        need(n + 1);
        if (body[pos] != tag)
            throw std::runtime_error("fake file server: wrong tag");
        const uint8_t* p = &body[pos + 1];
        pos += n + 1;
        return p;
    }
    std::span<const uint8_t> body;
    size_t pos = 0;
};

// "docs/a.pdf" gives "a.pdf", and a path without a slash comes back whole. Receipts and signatures
// name a document without its folder.
std::string afterSlash(const std::string& path)
{
    const size_t at = path.rfind('/');
    return at == std::string::npos ? path : path.substr(at + 1);
}

} // namespace

struct FakeFileServer::State {
    struct File {
        FakeBytes Bytes;
        std::vector<std::pair<std::string, FakeBytes>> Signs;
    };
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, std::vector<std::string>> folders;  // folder -> full paths
    std::map<std::string, File> files;                        // full path -> file
    int32_t sectionSize = 10000;
    // Both callbacks run with the mutex held, so they must not call the file server's own locking
    // methods: the mutex cannot be taken twice by one thread.
    SectionOverride override_;
    ImageAnswer imageAnswer;
    std::vector<std::string> events;
    std::map<std::string, FakeBytes> uploads;
    std::vector<FakeSentImage> images;

    // The caller must hold the mutex.
    void event(const std::string& line)
    {
        events.push_back(line);
        changed.notify_all();
    }
    void answer(std::span<const uint8_t> body, FakeBytes& out);
};

// A chunk stops at 250 bytes because its tag, 5 + 250 = 255, must fit in one byte. 600 bytes go
// out as 250, 250 and 100 with tags 255, 255 and 105; an empty blob is just its zero length.
void FakeBlob(FakeFrame& frame, const FakeBytes& bytes)
{
    frame.Long(uint32_t(bytes.size()));
    for (size_t done = 0; done < bytes.size();) {
        const size_t k = std::min<size_t>(250, bytes.size() - done);
        // Sized first: GCC 12 takes an insert after a push_back for a copy
        // out of bounds.
        FakeBytes chunk(k + 1);
        chunk[0] = uint8_t(5 + k);
        std::copy(bytes.begin() + long(done), bytes.begin() + long(done + k), chunk.begin() + 1);
        frame.Raw(chunk);
        done += k;
    }
}

FakeFrame FakeCertificateLetter(const std::string& fileName, const std::string& pem)
{
    FakeFrame f;
    f.Char(23).Char(10).Long(2).Text("").Text(fileName);
    FakeBlob(f, FakeBytes(pem.begin(), pem.end()));
    return f;
}

FakeBytes FakePdf(const std::vector<std::string>& lines, size_t padding)
{
    std::string content = "BT /F1 14 Tf 72 760 Td 18 TL\n";
    for (const std::string& line : lines) {
        content += "(";
        for (char c : line) {
            // Brackets delimit a PDF string and the backslash escapes, so each needs a backslash
            // before it or the text would end early.
            if (c == '(' || c == ')' || c == '\\')
                content += '\\';
            content += c;
        }
        content += ") Tj T*\n";
    }
    content += "ET\n";
    // Object numbers are the index plus one, and references such as "4 0 R" rely on this order.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // The offset is taken before the object is written, since the cross-reference table must
        // point at its first byte.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    // A comment of the size asked for, in lines of 78 characters.
    for (size_t done = 0; done < padding; done += 80)
        pdf += "%" + std::string(78, 'x') + "\n";
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t at : offsets) {
        char line[24];
        // Ten digits and ten further characters make the 20 bytes a PDF table entry must have.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + std::to_string(xref) + "\n%%EOF\n";
    return FakeBytes(pdf.begin(), pdf.end());
}

FakeFileServer::FakeFileServer(FakeTradingServer& server) : s(std::make_shared<State>())
{
    // The responder holds its own share of the state, so it can still run after this object is
    // destroyed.
    server.OnFrameWrite([state = s](std::span<const uint8_t> body, FakeBytes& out) {
        if (body.size() < 4 || body[0] != 1 || body[1] != 23)
            return;
        state->answer(body, out);
    });
}

FakeFileServer::~FakeFileServer() = default;

// Folder and name are joined as they are, so the folder must end with a slash.
void FakeFileServer::AddFile(const std::string& folder, const std::string& name, FakeBytes bytes)
{
    std::lock_guard lock(s->mutex);
    s->folders[folder].push_back(folder + name);
    s->files[folder + name].Bytes = std::move(bytes);
}

// Attaches to files already added, so it must follow AddFile; without a match the signature is
// dropped. The bytes are copied, as files in several folders may share the name.
void FakeFileServer::AddSignature(const std::string& name, const std::string& signName, FakeBytes bytes)
{
    std::lock_guard lock(s->mutex);
    for (auto& [path, file] : s->files)
        if (afterSlash(path) == name)
            file.Signs.emplace_back(signName, bytes);
}

// The size is a divisor in the section count, so it must be above zero.
void FakeFileServer::SetSectionSize(int32_t size)
{
    std::lock_guard lock(s->mutex);
    s->sectionSize = size;
}

void FakeFileServer::OverrideSections(SectionOverride answer)
{
    std::lock_guard lock(s->mutex);
    s->override_ = std::move(answer);
}

void FakeFileServer::AnswerImages(ImageAnswer answer)
{
    std::lock_guard lock(s->mutex);
    s->imageAnswer = std::move(answer);
}

FakeFrame FakeFileServer::DocsWaiting(uint8_t flag)
{
    FakeFrame f;
    f.Char(23).Char(18).Char(flag);
    return f;
}

FakeFrame FakeFileServer::NewVersion(int32_t version)
{
    FakeFrame f;
    f.Char(23).Char(23).Long(uint32_t(version));
    return f;
}

FakeFrame FakeFileServer::FilesLeft(int32_t count)
{
    FakeFrame f;
    f.Char(23).Char(21).Long(uint32_t(count));
    return f;
}

void FakeFileServer::State::answer(std::span<const uint8_t> body, FakeBytes& out)
{
    std::lock_guard lock(mutex);
    Reader r(body);
    r.Char();  // 23
    const uint8_t sub = r.Char();
    switch (sub) {
    case 13: {
        const std::string folder = r.Text();
        event("list " + folder);
        // An unknown folder gets an answer too: a list of length zero.
        const auto& names = folders[folder];
        FakeFrame f;
        f.Char(23).Char(13).Long(uint32_t(names.size()));
        for (const std::string& n : names)
            f.Text(n);
        f.AppendTo(out);
        return;
    }
    case 14: {
        const std::string path = r.Text();
        const uint8_t type = r.Char();
        const int32_t count = r.Long();
        const int32_t number = r.Long();
        event("section " + path + " " + std::to_string(count) + " " + std::to_string(number));
        // The override is asked first, and an empty result falls through to the stored file.
        if (override_)
            if (std::optional<FakeFrame> f = override_(path, number)) {
                f->AppendTo(out);
                return;
            }
        auto it = files.find(path);
        // An unknown path gets no answer, though its event is logged.
        if (it == files.end())
            return;
        const FakeBytes& bytes = it->second.Bytes;
        // Rounds up: 25000 bytes in sections of 10000 give 3. An empty file still counts one
        // section, so it can be delivered.
        const int32_t total = std::max<int32_t>(1, int32_t((bytes.size() + size_t(sectionSize) - 1) / size_t(sectionSize)));
        // Sections count from 0: number 2 of those 25000 bytes starts at 20000 and carries 5000. A
        // start past the end gives an empty section.
        const size_t from = size_t(number) * size_t(sectionSize);
        const size_t n = from < bytes.size() ? std::min(bytes.size() - from, size_t(sectionSize)) : 0;
        FakeFrame f;
        f.Char(23).Char(15).Long(uint32_t(total)).Long(uint32_t(number)).Long(uint32_t(n)).Char(type).Text(path);
        FakeBlob(f, FakeBytes(bytes.begin() + long(std::min(from, bytes.size())),
                              bytes.begin() + long(std::min(from, bytes.size()) + n)));
        f.AppendTo(out);
        return;
    }
    case 16: {
        const std::string name = r.Text();
        event("received " + name);
        for (const auto& [path, file] : files)
            if (afterSlash(path) == name)
                for (const auto& [signName, sign] : file.Signs) {
                    FakeFrame f;
                    f.Char(23).Char(16).Text("docs/").Text(signName);
                    FakeBlob(f, sign);
                    f.AppendTo(out);
                }
        return;
    }
    case 20: {
        const std::string name = r.Text();
        const int32_t total = r.Long();
        const int32_t n = r.Long();
        const FakeBytes piece = r.Blob();
        event("piece " + name + " " + std::to_string(total) + " " + std::to_string(n) + " "
              + std::to_string(piece.size()));
        // Piece 0 starts the file afresh, so sending a name again does not add to the old bytes.
        // Later pieces are joined in order of arrival.
        FakeBytes& file = uploads[name];
        if (n == 0)
            file.clear();
        file.insert(file.end(), piece.begin(), piece.end());
        return;
    }
    case 6:
    case 17:
    case 22: {
        FakeSentImage image;
        image.SubOperation = sub;
        image.Folder = r.Text();
        image.Name = r.Text();
        image.Bytes = r.Blob();
        event("image " + std::to_string(sub) + " " + image.Name);
        if (imageAnswer)
            if (std::optional<FakeFrame> f = imageAnswer(image))
                f->AppendTo(out);
        // Moved into the list last, since the event and the callback above still read it.
        images.push_back(std::move(image));
        return;
    }
    default: event("file op " + std::to_string(sub)); return;
    }
}

std::vector<std::string> FakeFileServer::Events() const
{
    std::lock_guard lock(s->mutex);
    return s->events;
}

bool FakeFileServer::WaitForEvent(const std::string& start, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(s->mutex);
    // Looks through the whole log, so an event that came before the call satisfies it at once.
    return s->changed.wait_for(lock, timeout, [&] {
        for (const std::string& e : s->events)
            if (e.rfind(start, 0) == 0)
                return true;
        return false;
    });
}

std::map<std::string, FakeBytes> FakeFileServer::Uploads() const
{
    std::lock_guard lock(s->mutex);
    return s->uploads;
}

std::vector<FakeSentImage> FakeFileServer::Images() const
{
    std::lock_guard lock(s->mutex);
    return s->images;
}
