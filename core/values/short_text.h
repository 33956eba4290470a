#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

// A text field of a record that is mostly short or empty (an order's number,
// its note): up to 15 bytes inside its own 16, a longer text in a block of
// its own.  A std::string takes twice the room in every record of a market's
// hundred thousand orders.  Windows-1251 bytes, as every text inside.
class TShortText {
public:
    TShortText() { SetInline(0); }
    TShortText(std::string_view text) { Take(text); } // implicit: a text field takes any text
    TShortText(const char* text) : TShortText(std::string_view(text)) {}
    TShortText(const TShortText& other) { Take(other.View()); }
    TShortText(TShortText&& other) noexcept
    {
        std::memcpy(FBytes, other.FBytes, sizeof FBytes);
        other.SetInline(0);
    }
    TShortText& operator=(const TShortText& other)
    {
        if (this != &other)
            Assign(other.View());
        return *this;
    }
    TShortText& operator=(TShortText&& other) noexcept
    {
        if (this != &other) {
            Release();
            std::memcpy(FBytes, other.FBytes, sizeof FBytes);
            other.SetInline(0);
        }
        return *this;
    }
    TShortText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    TShortText& operator=(const char* text) { return *this = std::string_view(text); }
    ~TShortText() { Release(); }

    std::string_view View() const
    {
        if (OnHeap()) {
            const char* data;
            uint32_t size;
            std::memcpy(&data, FBytes, sizeof data);
            std::memcpy(&size, FBytes + sizeof data, sizeof size);
            return {data, size};
        }
        return {FBytes, size_t(kInline - uint8_t(FBytes[kInline]))};
    }
    operator std::string_view() const { return View(); }
    operator std::string() const { return std::string(View()); }
    std::string Str() const { return std::string(View()); }
    size_t size() const { return View().size(); }
    bool empty() const { return View().empty(); }
    void clear() { Assign({}); }

    friend bool operator==(const TShortText& a, const TShortText& b) { return a.View() == b.View(); }
    friend bool operator==(const TShortText& a, std::string_view b) { return a.View() == b; }
    friend bool operator==(const TShortText& a, const char* b) { return a.View() == b; }

private:
    // Inline: the bytes, then in the last byte 15 less their count.  On the
    // heap: the block's address and the count, and the last byte kOnHeap.
    static constexpr size_t kInline = 15;
    static constexpr char kOnHeap = char(0xFF);

    bool OnHeap() const { return FBytes[kInline] == kOnHeap; }
    void SetInline(size_t size) { FBytes[kInline] = char(kInline - size); }
    void Release()
    {
        if (OnHeap()) {
            char* data;
            std::memcpy(&data, FBytes, sizeof data);
            delete[] data;
            SetInline(0);
        }
    }
    // Into a text that holds nothing on the heap.
    void Take(std::string_view text)
    {
        if (text.size() <= kInline) {
            if (!text.empty())
                std::memcpy(FBytes, text.data(), text.size());
            SetInline(text.size());
            return;
        }
        if (text.size() > UINT32_MAX)
            throw std::length_error("TShortText");
        char* data = new char[text.size()];
        std::memcpy(data, text.data(), text.size());
        const auto size = uint32_t(text.size());
        std::memcpy(FBytes, &data, sizeof data);
        std::memcpy(FBytes + sizeof data, &size, sizeof size);
        FBytes[kInline] = kOnHeap;
    }
    // The text may lie in this one's own block.
    void Assign(std::string_view text)
    {
        TShortText copy(text);
        *this = std::move(copy);
    }

    alignas(8) char FBytes[kInline + 1];
};

static_assert(sizeof(TShortText) == 16, "a short text takes two words");
