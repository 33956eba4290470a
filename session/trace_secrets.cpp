/*
 * Steps through the tagged values of a frame body alongside the record's option list and returns
 * the offsets of secret values, which Sent and walk turn into flags. walk keeps an unfinished
 * received frame in FPending and parses it again from its start as each chunk adds to it. Creates
 * seen on the way leave their lists in FCreated, where changedList looks first for later changes,
 * so received chunks must come in order, through Follow when no flags are wanted. TraceBytes
 * prints the bytes by the flags.
 */
#include "session/trace_secrets.h"

#include "core/model/item.h"
#include "core/model/item_group.h"
#include "core/options/op_list.h"
#include "core/wire/packet.h"

#include <bit>
#include <cstdio>
#include <cstring>

namespace {

constexpr uint8_t kUpdate = 4;       // received: an object update
constexpr uint8_t kChangeAction = 11; // sent: a change request

bool hasSecret(const TOpList* list)
{
    if (!list)
        return false;
    for (int i = 0; i < list->Count(); ++i)
        if (list->Option(i)->Secret())
            return true;
    return false;
}

// A cursor over tagged values of a body that may end early.
class TValues {
public:
    explicit TValues(std::string_view body) : FBody(body) {}

    int Pos() const { return FPos; }
    // The size of the value at the cursor with its tag; 0 when unknown yet.
    int Size() const
    {
        if (FPos >= int(FBody.size()))
            return 0;
        const uint8_t tag = uint8_t(FBody[FPos]);
        switch (tag) {
        case TagLong: return 5;
        case TagChar: return 2;
        case TagWord: return 3;
        case TagDouble: return 9;
        case TagMask: {
            if (FPos + 3 > int(FBody.size()))
                return 0;
            uint16_t presence;
            std::memcpy(&presence, FBody.data() + FPos + 1, 2);
            // The tag, two presence bytes and one byte for each set bit: presence 0xA000 gives 3 +
            // 2 = 5.
            return 3 + std::popcount(presence);
        }
        default: return tag - 3;
        }
    }
    bool Skip()
    {
        const int n = Size();
        if (n == 0)
            return false;
        // FPos may pass the end when the value is cut short; Size then gives 0 and the next Skip
        // fails.
        FPos += n;
        return true;
    }
    // A complete number value of the expected tag.
    template <class T>
    bool Read(uint8_t tag, T& value)
    {
        // The size is tested first, as the tag may not be read past the end of the body.
        if (FPos + 1 + int(sizeof(T)) > int(FBody.size()) || uint8_t(FBody[FPos]) != tag)
            return false;
        std::memcpy(&value, FBody.data() + FPos + 1, sizeof(T));
        FPos += 1 + int(sizeof(T));
        return true;
    }
    // A complete field mask: field i is bit 0x80 >> (i % 8) of byte i / 8.
    bool ReadMask(uint8_t (&bits)[16])
    {
        const int n = Size();
        if (n == 0 || uint8_t(FBody[FPos]) != TagMask || FPos + n > int(FBody.size()))
            return false;
        uint16_t presence;
        std::memcpy(&presence, FBody.data() + FPos + 1, 2);
        const char* from = FBody.data() + FPos + 3;
        // The top bit of presence stands for byte 0, and absent bytes are zero: 0xA000 followed by
        // 0x80 and 0x01 fills bits[0] and bits[2], which names fields 0 and 23.
        for (int i = 0; i < 16; ++i)
            bits[i] = (presence & (0x8000 >> i)) ? uint8_t(*from++) : 0;
        FPos += n;
        return true;
    }

private:
    std::string_view FBody;
    int FPos = 0;
};

// Walks the values of the options that are present; the value of a secret
// option is one range.
template <class Present>
void walkFields(TValues& values, const TOpList* list, Present present,
                std::vector<std::pair<int, int>>& out)
{
    for (int i = 0; i < list->Count(); ++i) {
        if (!present(i))
            continue;
        const int start = values.Pos();
        // Noted before Skip, so a value cut short is still marked: in a body of 30 bytes a value
        // at 27 gives [28, 32), and the callers clip it.
        if (list->Option(i)->Secret())
            out.emplace_back(start + 1, start + 5); // the four bytes of a long
        if (!values.Skip())
            return;
    }
}

} // namespace

void TTraceSecrets::Reset()
{
    FPending.clear();
    FCreated.clear();
}

const TOpList* TTraceSecrets::changedList(uint32_t gid, uint32_t id) const
{
    // A change may arrive before its create is handled, when the item can't be found in its group
    // yet. Null means the record is unknown, and hasSecret takes that as no secrets.
    if (auto it = FCreated.find({gid, id}); it != FCreated.end())
        return it->second;
    TItemGroup* group = TItemGroup::Find(gid);
    TItem* item = group ? group->FindItem(id) : nullptr;
    return item ? item->OpList() : nullptr;
}

std::vector<std::pair<int, int>> TTraceSecrets::ranges(std::string_view body, bool sent)
{
    std::vector<std::pair<int, int>> out;
    TValues values(body);
    uint8_t op;
    if (!values.Read(TagChar, op))
        return out;
    uint32_t gid = 0, id = 0;
    if (sent) {
        uint32_t user;
        uint16_t first, own;
        // The reads run in wire order; user, first and own only move the cursor on to gid.
        if (op != kChangeAction || !values.Read(TagLong, user) || !values.Read(TagWord, first)
            || !values.Read(TagWord, own) || !values.Read(TagLong, gid) || !values.Read(TagLong, id))
            return out;
    } else {
        uint32_t ts;
        uint8_t code;
        if (op != kUpdate || !values.Read(TagLong, gid) || !values.Read(TagLong, id)
            || !values.Read(TagLong, ts) || !values.Read(TagChar, code))
            return out;
        if (code == 1) { // create: the fields carried by create updates, no mask
            uint16_t objType;
            if (!values.Read(TagWord, objType))
                return out;
            TItemReg* registry = TItemReg::Find(objType);
            const TOpList* list = registry ? registry->OpList() : nullptr;
            if (!hasSecret(list))
                return out;
            // Noted before the fields have all arrived; a rescan of the same frame writes the same
            // entry.
            FCreated[{gid, id}] = list;
            walkFields(values, list, [&](int i) { return (list->Option(i)->Flags() & ofCrtUpd) != 0; }, out);
            return out;
        }
        if (code != 2)
            return out;
    }
    // A change: the fields the mask names.
    const TOpList* list = changedList(gid, id);
    uint8_t bits[16];
    if (!hasSecret(list) || !values.ReadMask(bits))
        return out;
    // The mask has 16 bytes, so it can't name an option from 128 on, which would index past bits.
    walkFields(values, list, [&](int i) { return i < 128 && (bits[i / 8] & (0x80 >> (i % 8))); }, out);
    return out;
}

std::vector<bool> TTraceSecrets::Sent(const char* frame, int n)
{
    std::vector<bool> secret(size_t(std::max(n, 0)), false);
    if (n <= 2)
        return secret;
    const std::string body(frame + 2, size_t(n - 2));
    // Body offsets lie two below frame offsets: [28, 32) flags bytes 30 to 33.
    for (auto [first, last] : ranges(body, true))
        for (int k = first; k < last && k + 2 < n; ++k)
            secret[size_t(k + 2)] = true;
    return secret;
}

std::vector<bool> TTraceSecrets::Received(const char* chunk, int n)
{
    std::vector<bool> secret(size_t(std::max(n, 0)), false);
    walk(chunk, n, &secret);
    return secret;
}

void TTraceSecrets::Follow(const char* chunk, int n) { walk(chunk, n, nullptr); }

void TTraceSecrets::walk(const char* chunk, int n, std::vector<bool>* secret)
{
    int i = 0;
    while (i < n) {
        // The length bytes are taken singly, as a chunk may end between them.
        if (FPending.size() < 2) {
            FPending += chunk[i++];
            if (FPending.size() == 2 && FPending[0] == 0 && FPending[1] == 0)
                FPending.clear(); // an empty frame
            continue;
        }
        uint16_t length;
        std::memcpy(&length, FPending.data(), 2);
        const int start = int(FPending.size()) - 2; // body offset of chunk[i]
        const int take = std::min(n - i, int(length) - start);
        std::string_view body;
        if (start == 0 && take == int(length)) {
            body = std::string_view(chunk + i, size_t(take)); // the whole body is here
        } else {
            FPending.append(chunk + i, size_t(take));
            // Taken after the append, which may move the buffer.
            body = std::string_view(FPending).substr(2);
        }
        // ranges runs even without flags, for the creates it notes. Body bytes before start belong
        // to earlier chunks: if the first chunk holds the length and 30 body bytes, [28, 32) flags
        // its bytes 30 and 31, and the next chunk, with start 30, has its bytes 0 and 1 flagged.
        for (auto [first, last] : ranges(body, false))
            for (int k = std::max(first, start); secret && k < last && k < start + take; ++k)
                (*secret)[size_t(i + k - start)] = true;
        i += take;
        if (start + take == int(length))
            FPending.clear();
    }
}

std::string TraceBytes(const char* bytes, int n, const std::vector<bool>& secret)
{
    std::string text;
    text.reserve(size_t(n) * 3);
    char hex[4];
    for (int i = 0; i < n; ++i) {
        // Bytes beyond the end of secret print plainly, so an empty vector hides nothing.
        if (size_t(i) < secret.size() && secret[size_t(i)]) {
            text += " xx";
            continue;
        }
        // No leading zero: 5 prints as " 5". The cast keeps a negative char to two digits, which
        // hex has room for.
        std::snprintf(hex, sizeof hex, " %x", (unsigned char)bytes[i]);
        text += hex;
    }
    return text;
}
