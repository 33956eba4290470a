/*
 * Keeps a text in one word, FWord: 0 for empty, the characters themselves when short, else the
 * address of a malloc block that the object owns. Reading picks among these three forms, while
 * writing goes through assign(), which builds into a word that owns nothing. Assignment therefore
 * fills a temporary and moves it in, and release() frees the old block.
 */
#include "core/values/short_text.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// The block of a long text: its length, then the characters and a zero.
struct TShortTextHead {
    uint32_t Length;
};

const TShortTextHead* ShortTextHead(uintptr_t word) { return reinterpret_cast<const TShortTextHead*>(word); }
const char* ShortTextChars(uintptr_t word) { return reinterpret_cast<const char*>(ShortTextHead(word) + 1); }

} // namespace

TShortText& TShortText::operator=(const TShortText& other)
{
    if (this != &other)
        *this = other.View();
    return *this;
}

TShortText& TShortText::operator=(TShortText&& other) noexcept
{
    if (this != &other) {
        // release() leaves the freed address in FWord, so the word must be overwritten straight
        // after.
        release();
        FWord = other.FWord;
        other.FWord = 0;
    }
    return *this;
}

TShortText& TShortText::operator=(std::string_view text)
{
    // The new text is made before the old one goes: it may be a part of it.
    TShortText made;
    made.assign(text);
    return *this = std::move(made);
}

std::string_view TShortText::View() const
{
    if (FWord == 0)
        return {};
    if (isInline()) {
        // An inline view points into this object, so it ends with the object or its next change.
        const auto* bytes = reinterpret_cast<const char*>(&FWord);
        return {bytes + 1, size_t(uint8_t(bytes[0]) >> 1)};
    }
    return {ShortTextChars(FWord), ShortTextHead(FWord)->Length};
}

const char* TShortText::c_str() const
{
    if (FWord == 0)
        return "";
    if (isInline())
        return reinterpret_cast<const char*>(&FWord) + 1;
    return ShortTextChars(FWord);
}

void TShortText::clear()
{
    release();
    FWord = 0;
}

// Overwrites FWord without freeing it, so the object must own no block on entry.
void TShortText::assign(std::string_view text)
{
    if (text.empty()) {
        FWord = 0;
    } else if (text.size() <= kInline) {
        char bytes[sizeof(FWord)] = {};
        // The length sits above a set low bit: "abc" stores 3 * 2 + 1 = 7, and View() gets 3 back
        // from 7 >> 1. The zeroed bytes after the text end it for c_str().
        bytes[0] = char((text.size() << 1) | 1);
        std::memcpy(bytes + 1, text.data(), text.size());
        std::memcpy(&FWord, bytes, sizeof(FWord));
    } else {
        // Length has 32 bits, so a longer text would be cut in the header.
        if (text.size() > UINT32_MAX)
            throw std::length_error("TShortText: text too long");
        void* block = std::malloc(sizeof(TShortTextHead) + text.size() + 1);
        if (!block)
            throw std::bad_alloc();
        auto* head = static_cast<TShortTextHead*>(block);
        head->Length = uint32_t(text.size());
        auto* chars = reinterpret_cast<char*>(head + 1);
        std::memcpy(chars, text.data(), text.size());
        chars[text.size()] = '\0';
        FWord = reinterpret_cast<uintptr_t>(block);
    }
}

void TShortText::release()
{
    if (FWord != 0 && !isInline())
        std::free(reinterpret_cast<void*>(FWord));
}
