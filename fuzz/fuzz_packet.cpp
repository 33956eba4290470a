// Feeds arbitrary frames (the length word, then the body) to every reader of
// the codec, NextTag and GetBlob, and uses the body bytes as writer input.
// The frame's bytes past its length are poisoned, so reading beyond the
// received body is caught even though it lies inside the buffer.
#include "core/values/exceptions.h"
#include "core/wire/packet.h"

#include <sanitizer/asan_interface.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// Reads one kind of value over and over until the codec refuses.
template <class T>
void readAll(TData* frame)
{
    TPacket p(frame);
    try {
        for (;;) {
            const int32_t rest = p.Rest();
            T value{};
            p >> value;
            check(p.Rest() < rest);
        }
    } catch (const Exception&) {
    }
}

// Walks the frame by NextTag, re-encodes every value into a second frame and
// checks that it reads back the same.
void walkByTag(TData* frame)
{
    static TData* out = new TData;
    out->Length = 0;
    TPacket in(frame);
    TPacket w(out);
    TPacket back(out);
    try {
        for (;;) {
            const uint8_t tag = in.NextTag();
            switch (tag) {
            case TagLong: {
                int32_t v, r;
                in >> v;
                w << v;
                back >> r;
                check(v == r);
                break;
            }
            case TagChar: {
                char v, r;
                in >> v;
                w << v;
                back >> r;
                check(v == r);
                break;
            }
            case TagWord: {
                short v, r;
                in >> v;
                w << v;
                back >> r;
                check(v == r);
                break;
            }
            case TagDouble: {
                double v, r;
                in >> v;
                w << v;
                back >> r;
                check(std::memcmp(&v, &r, sizeof v) == 0);
                break;
            }
            case TagMask: {
                TMask v, r;
                in >> v;
                w << v;
                back >> r;
                for (int i = 0; i < TMask::Bytes; ++i)
                    check(v.Byte(i) == r.Byte(i));
                break;
            }
            default: {
                std::string v, r;
                in >> v;
                check(v.size() <= size_t(tag - TagText));
                w << v;
                back >> r;
                check(v == r);
                break;
            }
            }
        }
    } catch (const EPacketOutOfSpace&) {
        std::abort();  // a value read from a frame always fits another frame
    } catch (const Exception&) {
    }
}

// Reads longs as blob lengths and the chunks that follow them.
void readBlobs(TData* frame)
{
    TPacket p(frame);
    try {
        for (;;) {
            int32_t length;
            p >> length;
            if (length < 0 || length > TData::BodySize) {
                char small[1];
                p.GetBlob(small, length);
                check(length <= 0);  // longer than the room must be refused
                continue;
            }
            std::vector<char> dest(static_cast<size_t>(length));  // exact, so an overrun is caught
            p.GetBlob(dest.data(), length);
        }
    } catch (const Exception&) {
    }
}

// Uses the body as writer input: each byte picks a value kind and a size.
void writeFrom(const uint8_t* data, size_t size)
{
    static TData* out = new TData;
    out->Length = 0;
    TPacket w(out);
    size_t i = 0;
    while (i < size) {
        const uint8_t op = data[i++];
        const size_t n = std::min<size_t>(size - i, op % 4 == 2 ? size_t(op) * 128 : op);
        const int32_t before = w.Room();
        try {
            switch (op % 4) {
            case 0: w << std::string_view(reinterpret_cast<const char*>(data + i), n); break;
            case 1: w.PutChunk(data + i, n); break;
            case 2: w.PutBlob(data + i, int32_t(n)); break;
            default: w << int32_t(op) << short(op) << double(op) << char(op); break;
            }
            check(w.Room() < before);
        } catch (const EPacketTextVeryLong&) {
            check(n > size_t(TPacket::MaxText) && w.Room() == before);
        } catch (const EPacketOutOfSpace&) {
            check(out->Length == TData::BodySize - w.Room());
            break;
        }
        check(out->Length == TData::BodySize - w.Room());
        i += n;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    static TData* frame = new TData;
    const size_t given = std::min<size_t>(size - 2, TData::BodySize);
    std::memcpy(&frame->Length, data, 2);
    std::memcpy(frame->Body, data + 2, given);
    const size_t body = std::min<size_t>(frame->Length, TData::BodySize);
    if (body > given)  // a length word claiming more than was given
        std::memset(frame->Body + given, 0, body - given);
    ASAN_POISON_MEMORY_REGION(frame->Body + body, TData::BodySize - body);

    readAll<char>(frame);
    readAll<uint8_t>(frame);
    readAll<short>(frame);
    readAll<uint16_t>(frame);
    readAll<int32_t>(frame);
    readAll<uint32_t>(frame);
    readAll<double>(frame);
    readAll<std::string>(frame);
    readAll<TMask>(frame);
    walkByTag(frame);
    readBlobs(frame);

    ASAN_UNPOISON_MEMORY_REGION(frame->Body, TData::BodySize);
    writeFrom(data + 2, given);
    return 0;
}
