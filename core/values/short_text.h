#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A text field of one word for records that keep many texts which are mostly
// empty or a few characters long: empty is a null word, up to six characters
// sit in the word itself, and a longer text lives in one block of its own
// (its length, the characters and a closing zero).  A std::string takes four
// words whatever it holds.  Any byte, zero included, may be part of a text.
class TShortText {
public:
    static constexpr size_t kInline = 6;

    TShortText() = default;
    // Explicit: where a std::string meets a TShortText, the text becomes the
    // std::string.
    explicit TShortText(std::string_view text) { assign(text); }
    explicit TShortText(const std::string& text) : TShortText(std::string_view(text)) {}
    TShortText(const char* text) : TShortText(std::string_view(text)) {}
    TShortText(const TShortText& other) : TShortText(other.View()) {}
    TShortText(TShortText&& other) noexcept : FWord(other.FWord) { other.FWord = 0; }
    ~TShortText() { release(); }

    TShortText& operator=(const TShortText& other);
    TShortText& operator=(TShortText&& other) noexcept;
    TShortText& operator=(std::string_view text);
    TShortText& operator=(const std::string& text) { return *this = std::string_view(text); }
    TShortText& operator=(const char* text) { return *this = std::string_view(text); }

    std::string_view View() const;
    // The characters followed by a zero.
    const char* c_str() const;
    std::string Str() const { return std::string(View()); }
    operator std::string() const { return Str(); }
    size_t size() const { return View().size(); }
    bool empty() const { return FWord == 0; }
    void clear();

    // One for each kind of text, so that none needs a conversion.
    friend bool operator==(const TShortText& a, const TShortText& b) { return a.View() == b.View(); }
    friend bool operator==(const TShortText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TShortText& a, const std::string& b) { return a.View() == b; }
    friend bool operator==(const TShortText& a, const char* b) { return a.View() == b; }
    int compare(const TShortText& other) const { return View().compare(other.View()); }

private:
    // The inline form has the low bit of the word set (a block's address is
    // aligned, so its low bit is clear); the first byte then holds the
    // length above that bit, the next ones the characters and a zero.
    static_assert(std::endian::native == std::endian::little);
    bool isInline() const { return (FWord & 1) != 0; }
    void assign(std::string_view text);
    void release();

    uintptr_t FWord = 0;
};
static_assert(sizeof(TShortText) == sizeof(void*) && sizeof(void*) == 8);
