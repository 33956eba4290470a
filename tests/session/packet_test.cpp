/*
 * Pins the bytes that TPacket produces for each kind of value in a TData body, the faults it
 * raises, and the bit and cursor rules of TMask. A value opens with a tag: 0 long, 1 char, 2 word,
 * 3 double, 4 mask, and 5 plus the length for texts and chunks. Tests either write into a frame
 * and compare its bytes, or read a body laid out by hand. TPacket is given a raw frame pointer, so
 * each test keeps the frame alive for as long as the packet is used.
 */
#include "core/wire/packet.h"

#include "core/values/exceptions.h"
#include "platform/codepage.h"
#include "support/letter_bytes.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <typeinfo>
#include <vector>

namespace packet_test {
namespace {

namespace {

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Expects exactly class E (not a subclass) with the given message.
template <class E>
void expectFault(const std::function<void()>& action, const std::string& message)
{
    try {
        action();
        ADD_FAILURE() << "nothing raised, expected " << message;
    } catch (const E& e) {
        // The handler also catches classes derived from E, so the typeid comparison is what
        // rejects them. This matters for expectFault<Exception>, which would otherwise accept the
        // more specific packet faults.
        EXPECT_EQ(typeid(e), typeid(E)) << e.Message;
        EXPECT_EQ(e.Message, message);
    } catch (const std::exception& e) {
        ADD_FAILURE() << "wrong fault: " << e.what();
    }
}

// Writes chunks until exactly `bytes` body bytes are used.
void fill(TPacket& p, int32_t bytes)
{
    static const char junk[250] = {};
    while (bytes > 0) {
        // A chunk costs its tag plus its data, so 250 data bytes use 251. For 300 bytes the loop
        // writes chunks of 250 and 48 (251 + 49); a remainder of 1 becomes an empty chunk, which
        // is a tag alone.
        const int32_t take = std::min(bytes, 251);
        p.PutChunk(junk, size_t(take - 1));
        bytes -= take;
    }
}

TMask maskWith(std::initializer_list<int> fields)
{
    TMask m;
    for (int f : fields) {
        // Set(0) also advances the cursor, so every field is addressed afresh by SetPos. The list
        // may therefore come in any order.
        m.SetPos(f);
        m.Set(0);
    }
    m.SetPos(0);
    return m;
}

} // namespace

TEST(Packet, EachValueKindHasItsHandWrittenLayout)
{
    struct Case {
        const char* what;
        std::function<void(TPacket&)> write;
        Bytes wire;
    };
    // Signed and unsigned values share a tag, and numbers go low byte first. A text ends with a
    // zero byte that its tag does not count, while a chunk has none. A mask sends a two-byte head,
    // then only its non-zero bytes: fields 0, 1, 9 and 127 fill bytes 0, 1 and 15, the head word
    // is 0xC001 with its top bit standing for byte 0, and C0, 40, 01 follow.
    const std::vector<Case> cases = {
        {"char", [](TPacket& p) { p << 'A'; }, {0x01, 0x41}},
        {"byte", [](TPacket& p) { p << uint8_t(0xC4); }, {0x01, 0xC4}},
        {"word", [](TPacket& p) { p << short(-2); }, {0x02, 0xFE, 0xFF}},
        {"unsigned word", [](TPacket& p) { p << uint16_t(0xABCD); }, {0x02, 0xCD, 0xAB}},
        {"long", [](TPacket& p) { p << int32_t(0x12345678); }, {0x00, 0x78, 0x56, 0x34, 0x12}},
        {"negative long", [](TPacket& p) { p << int32_t(-2); }, {0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        {"unsigned long", [](TPacket& p) { p << uint32_t(0xFFFFFFF0u); }, {0x00, 0xF0, 0xFF, 0xFF, 0xFF}},
        {"double", [](TPacket& p) { p << 1.5; },
         {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF8, 0x3F}},
        {"double -0.1", [](TPacket& p) { p << -0.1; },
         {0x03, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF}},
        {"empty text", [](TPacket& p) { p << std::string(); }, {0x05, 0x00}},
        {"text", [](TPacket& p) { p << "ab"; }, {0x07, 0x61, 0x62, 0x00}},
        {"Windows-1251 text is sent as it is", [](TPacket& p) { p << W1251("Да"); },
         {0x07, 0xC4, 0xE0, 0x00}},
        {"chunk", [](TPacket& p) { p.PutChunk("xyz", 3); }, {0x08, 0x78, 0x79, 0x7A}},
        {"empty mask", [](TPacket& p) { p << TMask(); }, {0x04, 0x00, 0x00}},
        {"mask field 0", [](TPacket& p) { p << maskWith({0}); }, {0x04, 0x00, 0x80, 0x80}},
        {"mask field 127", [](TPacket& p) { p << maskWith({127}); }, {0x04, 0x01, 0x00, 0x01}},
        {"mask fields 0 1 9 127", [](TPacket& p) { p << maskWith({0, 1, 9, 127}); },
         {0x04, 0x01, 0xC0, 0xC0, 0x40, 0x01}},
        {"chained", [](TPacket& p) { p << char(3) << int32_t(7) << "x"; },
         {0x01, 0x03, 0x00, 0x07, 0x00, 0x00, 0x00, 0x06, 0x78, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = std::make_unique<TData>();
        TPacket p(frame.get());
        c.write(p);
        EXPECT_EQ(Written(*frame), c.wire);
        // Room counts the whole wire size, tags and closing zeros included, not just the data.
        EXPECT_EQ(p.Room(), TData::BodySize - int32_t(c.wire.size()));
    }
}

TEST(Packet, ReadsHandWrittenValuesInOrder)
{
    // The same word and long bytes appear twice so that both the signed and the unsigned overload
    // read them: FE FF gives -2 and then 0xFFFE.
    auto frame = FrameOf({0x01, 0xC4,                                            // char
                          0x02, 0xFE, 0xFF,                                      // word -2
                          0x02, 0xFE, 0xFF,                                      // same as unsigned
                          0x00, 0xFE, 0xFF, 0xFF, 0xFF,                          // long -2
                          0x00, 0xFE, 0xFF, 0xFF, 0xFF,                          // same as unsigned
                          0x03, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0xBF,  // -0.1
                          0x07, 0xC4, 0xE0, 0x00,                                // text
                          0x04, 0x01, 0xC0, 0xC0, 0x40, 0x01,                    // mask
                          0x05, 0x00});                                          // empty text
    TPacket p(frame.get());
    char c = 0;
    short w = 0;
    uint16_t uw = 0;
    int32_t l = 0;
    uint32_t ul = 0;
    double d = 0;
    // Starting from "old" shows that an empty text replaces what the string held instead of
    // leaving it.
    std::string text, empty = "old";
    TMask mask;
    // A position other than 0 is needed here, or a read that reset the cursor would go unnoticed.
    mask.SetPos(5);
    p >> c >> w >> uw >> l >> ul >> d >> text >> mask >> empty;
    EXPECT_EQ(uint8_t(c), 0xC4);
    EXPECT_EQ(w, -2);
    EXPECT_EQ(uw, 0xFFFE);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ul, 0xFFFFFFFEu);
    EXPECT_EQ(d, -0.1);
    EXPECT_EQ(text, W1251("Да"));
    EXPECT_EQ(empty, "");
    EXPECT_EQ(mask.GetPos(), 5) << "the cursor never travels";
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(mask.Byte(i), (Bytes{0xC0, 0x40, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x01}[size_t(i)]));
    EXPECT_EQ(p.Rest(), 0);
    EXPECT_EQ(frame->Length, 39) << "reads never change the length";
}

// A mask read replaces every bit of the destination, whichever of the 16
// bytes travel.
// Texts of the lengths the reader copies in different ways, each read over
// a text shorter, as long or longer (on the heap) than itself, whole or cut
// by a zero inside.
TEST(Packet, TextsOfAnyLengthReadOverAnyHeldText)
{
    for (const size_t n : {0, 1, 2, 3, 4, 7, 8, 9, 15, 16, 17, 31, 32, 33, 250}) {
        std::string sent;
        for (size_t i = 0; i < n; ++i)
            sent.push_back(char('a' + i % 26));
        // A zeroAt equal to n means no zero is planted. Otherwise the zero goes into the middle or
        // onto the last character.
        for (const size_t zeroAt : {n, n / 2, n ? n - 1 : 0}) {
            for (const size_t held : {size_t(0), n / 2, n, n + 1, size_t(300)}) {
                auto frame = std::make_unique<TData>();
                TPacket(frame.get()) << sent << char('Z');
                // Body[0] is the tag, so character i sits at index 1 + i. With n = 16 and zeroAt =
                // 8, Body[9] is cleared and the read must yield the first 8 letters.
                if (zeroAt < n)
                    frame->Body[1 + zeroAt] = 0;
                std::string text(held, 'x');
                char after = 0;
                // A second TPacket on the same frame starts reading at the beginning of the body,
                // up to the length the writer left in the frame.
                TPacket p(frame.get());
                p >> text >> after;
                EXPECT_EQ(text, sent.substr(0, zeroAt)) << n << " bytes, zero at " << zeroAt << ", held " << held;
                // The cursor must move by the length in the tag and not stop at the planted zero;
                // otherwise the next read would begin inside the text and miss the char.
                EXPECT_EQ(after, 'Z');
            }
        }
    }
}

TEST(Packet, MasksRoundTripOverEarlierBits)
{
    const std::vector<std::vector<int>> cases = {
        {},                                                 // no byte travels
        {0},                                                // the first bit
        {127},                                              // the last bit
        {3, 17, 40, 41, 66, 90, 101, 120},                  // scattered bytes
        {0, 9, 18, 27, 36, 45, 54, 63, 72, 81, 90, 99, 108, 117, 126, 127},  // every byte
    };
    for (const auto& fields : cases) {
        TMask sent;
        for (int f : fields) {
            sent.SetPos(f);
            sent.Set(0);
        }
        auto frame = std::make_unique<TData>();
        TPacket(frame.get()) << sent << int32_t(7);
        // The destination starts with bits in bytes 0, 6, 8 and 15. When the empty mask is read
        // only its head arrives, so the read itself has to clear these bytes.
        TMask read = maskWith({1, 50, 64, 127});
        int32_t after = 0;
        TPacket p(frame.get());
        p >> read >> after;
        for (int i = 0; i < TMask::Bytes; ++i)
            EXPECT_EQ(read.Byte(i), sent.Byte(i)) << "byte " << i << " of " << fields.size() << " fields";
        EXPECT_EQ(after, 7) << "the mask takes exactly its bytes";
    }
}

TEST(Packet, TextLimitsAndTextReading)
{
    auto frame = std::make_unique<TData>();
    TPacket p(frame.get());
    // 250 is the longest text, since its tag 5 + 250 = 255 is the largest value a byte holds. With
    // the tag and the closing zero it takes 252 bytes.
    p << std::string(250, 'q');
    Bytes expected{0xFF};
    expected.insert(expected.end(), 250, 'q');
    expected.push_back(0);
    EXPECT_EQ(Written(*frame), expected);
    // The frame still has plenty of room, so it is the length limit that refuses these writes.
    // PutChunk has the same limit, and neither attempt may change the frame's length.
    expectFault<EPacketTextVeryLong>([&] { p << std::string(251, 'q'); },
                                     "Text very long in class TPacket");
    expectFault<EPacketTextVeryLong>([&] { p.PutChunk(std::string(251, 'q').data(), 251); },
                                     "Text very long in class TPacket");
    EXPECT_EQ(frame->Length, 252);

    // The byte after the text is not examined, and a zero inside ends it.
    auto in = FrameOf({0x07, 0x61, 0x62, 0x58, 0x08, 0x61, 0x00, 0x62, 0x00, 0x01, 0x41});
    // Tag 07 takes two characters and passes over 58 where the zero would be. Tag 08 takes 61 00
    // 62, which is cut to "a", yet the cursor still moves past all three characters and the final
    // zero to reach the char.
    TPacket r(in.get());
    std::string a, b;
    char c = 0;
    r >> a >> b >> c;
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "a");
    EXPECT_EQ(c, 'A');
}

TEST(Packet, BlobIsALongAndChunksOf250)
{
    std::string data(600, '\0');
    // The pattern contains zero bytes, at 0, 256 and 512, so a blob handled as zero-terminated
    // text would come back short. It also differs from chunk to chunk, which exposes chunks that
    // are swapped or repeated.
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = char(i * 7);
    auto frame = std::make_unique<TData>();
    TPacket p(frame.get());
    p.PutBlob(data.data(), 600);

    // 600 is 0x0258, sent as 58 02 00 00 after the long's tag. The data splits into 250 + 250 +
    // 100, so the last tag is 105, and the total is 5 + 251 + 251 + 101 = 608.
    Bytes head{0x00, 0x58, 0x02, 0x00, 0x00};
    Bytes c1{0xFF}, c2{0xFF}, c3{105};
    c1.insert(c1.end(), data.begin(), data.begin() + 250);
    c2.insert(c2.end(), data.begin() + 250, data.begin() + 500);
    c3.insert(c3.end(), data.begin() + 500, data.end());
    EXPECT_EQ(Written(*frame), concat({head, c1, c2, c3}));
    EXPECT_EQ(frame->Length, 608);

    TPacket r(frame.get());
    int32_t length = 0;
    // PutBlob writes the length itself, but GetBlob does not read it back: the caller takes the
    // long first, makes the buffer and then passes the length in.
    r >> length;
    std::string back(size_t(length), '\0');
    r.GetBlob(back.data(), length);
    EXPECT_EQ(back, data);
    EXPECT_EQ(r.Rest(), 0);

    auto empty = std::make_unique<TData>();
    TPacket e(empty.get());
    // With length 0 only the long is written and no chunk follows, so a null source is accepted.
    e.PutBlob(nullptr, 0);
    EXPECT_EQ(Written(*empty), (Bytes{0x00, 0x00, 0x00, 0x00, 0x00}));

    // A multiple of 250 ends with a full chunk.
    auto even = std::make_unique<TData>();
    TPacket q(even.get());
    q.PutBlob(data.data(), 500);
    EXPECT_EQ(even->Length, 5 + 251 + 251);
    // Index 256 holds the second chunk's tag, after 5 bytes of length and 251 of the first chunk.
    EXPECT_EQ(uint8_t(even->Body[5 + 251]), 0xFF);
}

TEST(Packet, BlobSpaceFaults)
{
    const std::string data(300, 'z');
    auto frame = std::make_unique<TData>();
    TPacket p(frame.get());
    // This leaves 299 free bytes, one fewer than the data alone, so PutBlob refuses before it
    // writes even the length.
    fill(p, TData::BodySize - 299);
    const uint16_t before = frame->Length;
    expectFault<EPacketOutOfSpace>([&] { p.PutBlob(data.data(), 300); }, "Out of space in class TPacket");
    EXPECT_EQ(frame->Length, before) << "a blob longer than the room writes nothing";

    // The length alone fits, the long and chunk tags do not: the parts
    // written before the chunk that did not fit stay.
    auto tight = std::make_unique<TData>();
    TPacket t(tight.get());
    // With 300 bytes free the first check passes. The long leaves 295 and the first chunk 44, but
    // the remaining 50 data bytes need 51 with their tag.
    fill(t, TData::BodySize - 300);
    const int32_t start = tight->Length;
    expectFault<EPacketOutOfSpace>([&] { t.PutBlob(data.data(), 300); }, "Out of space in class TPacket");
    // A failed PutBlob can therefore leave a partial blob of 256 bytes in the frame. A caller that
    // catches this fault must not take the frame as unchanged.
    EXPECT_EQ(tight->Length, start + 5 + 251);

    // Reading: a length beyond the room, or chunks past the body.
    auto in = FrameOf({0x00, 0x03, 0x00, 0x00, 0x00, 0x08, 0x61, 0x62});
    TPacket r(in.get());
    int32_t length = 0;
    r >> length;
    char dest[4] = {};
    // dest has only four bytes, so this length has to be refused before anything is copied into
    // it.
    expectFault<EPacketOutOfSpace>([&] { r.GetBlob(dest, TData::BodySize); }, "Out of space in class TPacket");
    // Three bytes remain after the long, which equals the length, but a chunk of three needs four
    // with its tag.
    expectFault<EPacketOutOfSpace>([&] { r.GetBlob(dest, length); }, "Out of space in class TPacket");
}

TEST(Packet, EveryWriterNeedsRoomForItsWholeValue)
{
    struct Case {
        const char* what;
        // Bytes the value takes on the wire, tag included. For the over-long text it is the size
        // it would take if it were allowed: 1 + 251 + 1.
        int32_t size;
        std::function<void(TPacket&)> write;
    };
    // The mask takes 5 bytes because fields 3 and 100 lie in different mask bytes, 0 and 12: tag,
    // two head bytes and those two. In the last case the text breaks both limits, and the expected
    // fault shows that room is checked before length.
    const std::vector<Case> cases = {
        {"char", 2, [](TPacket& p) { p << 'c'; }},
        {"word", 3, [](TPacket& p) { p << short(1); }},
        {"long", 5, [](TPacket& p) { p << int32_t(1); }},
        {"double", 9, [](TPacket& p) { p << 1.0; }},
        {"mask", 5, [](TPacket& p) { p << maskWith({3, 100}); }},
        {"text", 12, [](TPacket& p) { p << "0123456789"; }},
        {"chunk", 11, [](TPacket& p) { p.PutChunk("0123456789", 10); }},
        {"too long a text that does not fit", 253, [](TPacket& p) { p << std::string(251, 'x'); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = std::make_unique<TData>();
        TPacket p(frame.get());
        // Leaves exactly one byte too few, the tightest case that must fail.
        fill(p, TData::BodySize - (c.size - 1));
        EXPECT_EQ(p.Room(), c.size - 1);
        const uint16_t before = frame->Length;
        expectFault<EPacketOutOfSpace>([&] { c.write(p); }, "Out of space in class TPacket");
        // An unchanged length means that nothing of the value, not even its tag, counts as
        // written.
        EXPECT_EQ(frame->Length, before);
        EXPECT_EQ(p.Room(), c.size - 1);
    }
    // With exactly the room a char fills the frame.
    auto frame = std::make_unique<TData>();
    TPacket p(frame.get());
    fill(p, TData::BodySize - 2);
    p << 'c';
    // 32498 is the full body size, so a value may end exactly at the end of the buffer.
    EXPECT_EQ(frame->Length, 32498);
    EXPECT_EQ(p.Room(), 0);
}

TEST(Packet, ReaderFaults)
{
    struct Case {
        const char* what;
        Bytes body;
        std::function<void(TPacket&)> read;
        std::function<void(const std::function<void()>&)> expect;
    };
    // Builds a check for a fault of exactly class Exception, which the char reader raises when
    // fewer than two bytes are left.
    auto plain = [](const char* message) {
        return [message](const std::function<void()>& f) { expectFault<Exception>(f, message); };
    };
    // The tag argument only carries a type: decltype turns the sample exception into E, because a
    // lambda with an auto parameter is not called with an explicit template argument.
    auto bad = [](auto tag, const char* message) {
        using E = decltype(tag);
        return [message](const std::function<void()>& f) { expectFault<E>(f, message); };
    };
    auto readChar = [](TPacket& p) { char v; p >> v; };
    auto readWord = [](TPacket& p) { short v; p >> v; };
    auto readLong = [](TPacket& p) { int32_t v; p >> v; };
    auto readDouble = [](TPacket& p) { double v; p >> v; };
    auto readMask = [](TPacket& p) { TMask v; p >> v; };
    auto readText = [](TPacket& p) { std::string v; p >> v; };
    const char* badChar = "Bad char in class TPacket";
    const char* badWord = "Bad word in class TPacket";
    const char* badLong = "Bad long in class TPacket";
    const char* badDouble = "Bad double in class TPacket";
    const char* badMask = "Bad mask in class TPacket";
    const char* badText = "Bad text in class TPacket";
    // Only the char reader tells an empty body, a lone tag and a wrong tag apart by message; the
    // other readers raise one fault for both cut and mistagged values. In the mask case with bytes
    // past the body, head 01 80 is the word 0x8001, which promises bytes 0 and 15, but only one
    // byte follows. Text 07 61 62 has both its characters and still fails for lack of the closing
    // byte.
    const std::vector<Case> cases = {
        {"char, nothing left", {}, readChar, plain("No more bytes in the packet! (char expected)")},
        {"char, one byte left", {0x01}, readChar, plain("Not enough bytes for reading char")},
        {"char, wrong tag", {0x02, 0x41, 0x00}, readChar, bad(EPacketBadChar(""), badChar)},
        {"word, cut", {0x02, 0x01}, readWord, bad(EPacketBadWord(""), badWord)},
        {"word, wrong tag", {0x00, 0x01, 0x00}, readWord, bad(EPacketBadWord(""), badWord)},
        {"long, cut", {0x00, 0x01, 0x02, 0x03}, readLong, bad(EPacketBadLong(""), badLong)},
        {"long, wrong tag", {0x03, 0, 0, 0, 0}, readLong, bad(EPacketBadLong(""), badLong)},
        {"long, empty", {}, readLong, bad(EPacketBadLong(""), badLong)},
        {"double, cut", {0x03, 0, 0, 0, 0, 0, 0, 0}, readDouble, bad(EPacketBadDouble(""), badDouble)},
        {"double, wrong tag", {0x00, 0, 0, 0, 0, 0, 0, 0, 0}, readDouble, bad(EPacketBadDouble(""), badDouble)},
        {"mask, cut head", {0x04, 0x00}, readMask, bad(EPacketBadMask(""), badMask)},
        {"mask, wrong tag", {0x05, 0x00, 0x00}, readMask, bad(EPacketBadMask(""), badMask)},
        {"mask, present bytes past the body", {0x04, 0x01, 0x80, 0xFF}, readMask, bad(EPacketBadMask(""), badMask)},
        {"text, empty", {}, readText, bad(EPacketBadText(""), badText)},
        {"text, tag below 5", {0x04, 0x00, 0x00}, readText, bad(EPacketBadText(""), badText)},
        {"text, zero byte missing", {0x07, 0x61, 0x62}, readText, bad(EPacketBadText(""), badText)},
        {"text, longest cut", {0xFF, 0x61, 0x62, 0x00}, readText, bad(EPacketBadText(""), badText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto frame = FrameOf(c.body);
        TPacket p(frame.get());
        c.expect([&] { c.read(p); });
    }
}

TEST(Packet, FailedTextReadLeavesTheDestinationEmpty)
{
    // Tag 9 promises four characters and a closing zero, but only one byte follows. The old
    // content must not survive the fault, so callers cannot rely on the string keeping its value.
    auto frame = FrameOf({0x09, 0x61});
    TPacket p(frame.get());
    std::string text = "previous";
    EXPECT_THROW(p >> text, EPacketBadText);
    EXPECT_EQ(text, "");
}

TEST(Packet, NextTagChecksTheWholeValueAndKeepsTheCursor)
{
    struct Case {
        Bytes body;
        int tag;             // expected tag, or -1 for a fault
        const char* fault;   // the fault's message
    };
    // A body of fewer than two bytes counts as no data, even when it holds a tag. Three bytes are
    // enough for a mask: head 01 80 names two mask bytes that are absent, and NextTag still
    // returns 4, although reading such a mask would raise a fault.
    const std::vector<Case> cases = {
        {{}, -1, "No more data in class TPacket"},
        {{0x01}, -1, "No more data in class TPacket"},
        {{0x01, 0x41}, 1, nullptr},
        {{0x00, 1, 2, 3}, -1, "Bad long in class TPacket"},
        {{0x00, 1, 2, 3, 4}, 0, nullptr},
        {{0x02, 1}, -1, "Bad word in class TPacket"},
        {{0x02, 1, 2}, 2, nullptr},
        {{0x03, 1, 2, 3, 4, 5, 6, 7}, -1, "Bad double in class TPacket"},
        {{0x03, 1, 2, 3, 4, 5, 6, 7, 8}, 3, nullptr},
        {{0x04, 0x01}, -1, "Bad mask in class TPacket"},
        {{0x04, 0x01, 0x80}, 4, nullptr},  // only the head is checked
        {{0x07, 0x61, 0x62}, -1, "Bad text in class TPacket"},
        {{0x07, 0x61, 0x62, 0x00}, 7, nullptr},
        {{0x05, 0x00}, 5, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.body));
        auto frame = FrameOf(c.body);
        TPacket p(frame.get());
        if (c.tag >= 0) {
            EXPECT_EQ(p.NextTag(), c.tag);
            // Rest still equals the whole body, so a caller can look at the tag and then read the
            // value with the matching operator.
            EXPECT_EQ(p.Rest(), int32_t(c.body.size()));
        } else {
            try {
                p.NextTag();
                ADD_FAILURE() << "nothing raised";
            } catch (const EPacket& e) {
                EXPECT_EQ(e.Message, c.fault);
            }
        }
    }
    // The loop catches the base EPacket and compares messages only, so the fault classes are
    // checked here for a cut long and for an empty body.
    auto frame = FrameOf({0x00, 1, 2, 3});
    EXPECT_THROW(TPacket(frame.get()).NextTag(), EPacketBadLong);
    auto empty = FrameOf({});
    EXPECT_THROW(TPacket(empty.get()).NextTag(), EPacketEmpty);
}

TEST(Packet, NoFrameAndALengthPastTheBuffer)
{
    expectFault<EPacketBadBody>([] { TPacket p(nullptr); }, "Bad body in class TPacket");

    // A length word claiming more than the buffer holds is read only as far
    // as the buffer goes.
    auto frame = std::make_unique<TData>();
    // 0xFFFF is 65535, well above the 32498 bytes of the body, so Rest has to be capped at the
    // body size.
    frame->Length = 0xFFFF;
    TPacket p(frame.get());
    EXPECT_EQ(p.Rest(), TData::BodySize);
}

TEST(Mask, FieldBitsAndCursor)
{
    TMask m;
    EXPECT_TRUE(m.IsEmpty());
    // The argument is an offset from the cursor, and the call returns the new cursor, one past the
    // bit it touched. From 1, Set(8) reaches field 9 and returns 10.
    EXPECT_EQ(m.Set(0), 1);
    EXPECT_EQ(m.Set(8), 10);    // field 9
    EXPECT_EQ(m.Reset(0), 11);  // field 10, already clear
    m.SetPos(127);
    EXPECT_EQ(m.Set(0), 128);
    EXPECT_EQ(m.Byte(0), 0x80);
    // Field 9 is the second bit of byte 1. Bits are numbered from the top of each byte, which
    // gives 0x40.
    EXPECT_EQ(m.Byte(1), 0x40);
    EXPECT_EQ(m.Byte(15), 0x01);

    m.SetPos(0);
    EXPECT_TRUE(m.Get(0));
    // Field 1 is clear, yet reading it still moves the cursor to 2, and this is why Get(7) on the
    // next line lands on field 9.
    EXPECT_FALSE(m.Get(0));
    EXPECT_TRUE(m.Get(7));  // field 9
    EXPECT_EQ(m.GetPos(), 10);
    m.SetPos(9);
    EXPECT_EQ(m.Reset(0), 10);
    EXPECT_EQ(m.Byte(1), 0x00);

    m.Clear();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetPos(), 10) << "Clear keeps the cursor";
}

TEST(Mask, PositionFaults)
{
    TMask m;
    // 128 is a legal position, since the cursor rests there after field 127 is used. Only touching
    // a bit from there fails, and SetPos itself refuses anything outside 0 to 128.
    m.SetPos(128);
    EXPECT_EQ(m.GetPos(), 128);
    expectFault<EMaskWrongBit>([&] { m.Get(0); }, "Error in data packet!");
    // Set and Reset raise a plain Exception where Get raises EMaskWrongBit, so a handler for the
    // latter does not catch a failed Set.
    expectFault<Exception>([&] { m.Set(0); }, "Bit out of mask in TMask::Set()");
    expectFault<Exception>([&] { m.Reset(0); }, "Bit out of mask in TMask::Reset()");
    expectFault<Exception>([&] { m.SetPos(129); }, "Wrong Pos n TMask::SetPos()");
    expectFault<Exception>([&] { m.SetPos(-1); }, "Wrong Pos n TMask::SetPos()");
    m.SetPos(120);
    // 120 + 8 is 128, the first position past the mask; below, 120 - 121 is -1, so the offset is
    // checked at both ends.
    expectFault<EMaskWrongBit>([&] { m.Get(8); }, "Error in data packet!");
    EXPECT_EQ(m.GetPos(), 120) << "a refused position does not move the cursor";
    expectFault<EMaskWrongBit>([&] { m.Get(-121); }, "Error in data packet!");
    // The refused Set calls must not have left a bit behind in the mask.
    EXPECT_TRUE(m.IsEmpty());
}

}  // namespace
}  // namespace packet_test
