/*
 * Looks up interface texts by number in the current language. The entries come from one include
 * file, expanded twice with different macros: once for the main texts and once for the USB
 * variants. Compile-time checks prove the numbering, the first lookup converts everything to
 * Windows-1251, and Str then picks the variant and the language from the settings at each call.
 */
#include "core/texts/texts.h"

#include <array>
#include <cstddef>
#include <iterator>

#include "platform/exception.h"
#include "platform/codepage.h"

TTextSettings& TextSettings()
{
    // A function-local static exists from the first call on, so code running during start-up can
    // already use it.
    static TTextSettings settings;
    return settings;
}


namespace {

constexpr int kTextCount = 928;

struct TextPair {
    int number;
    const char* english; // UTF-8; null for numbers without a text
    const char* russian;
};

constexpr TextPair kTexts[] = {
#define TEXT(n, e, r) {n, e, r},
#define NO_TEXT(n) {n, nullptr, nullptr},
#define USB_TEXT(n, e, r)
#include "core/texts/texts_table.inc"
#undef TEXT
#undef NO_TEXT
#undef USB_TEXT
};

// USB-key variants of the key-store notices; their key-diskette variants
// stand in kTexts.
constexpr TextPair kUsbTexts[] = {
#define TEXT(n, e, r)
#define NO_TEXT(n)
#define USB_TEXT(n, e, r) {n, e, r},
#include "core/texts/texts_table.inc"
#undef TEXT
#undef NO_TEXT
#undef USB_TEXT
};

// Str uses the number as a direct index, so a gap or a swap would return the wrong text. A USB
// entry must have both languages and replace an existing main text; a number outside kTexts also
// stops the build, since constant evaluation rejects the access.
constexpr bool numberedInOrder()
{
    for (int i = 0; i < kTextCount; ++i)
        if (kTexts[i].number != i)
            return false;
    for (const TextPair& t : kUsbTexts)
        if (t.english == nullptr || t.russian == nullptr || kTexts[t.number].english == nullptr)
            return false;
    return true;
}
static_assert(std::size(kTexts) == kTextCount);
static_assert(numberedInOrder(), "text table must hold numbers 0..927 in order");

struct Converted {
    std::string english;
    std::string russian;
    // Separates a number without a text from a text that is merely empty.
    bool known = false;
};

struct Table {
    std::array<Converted, kTextCount> texts;
    std::array<Converted, std::size(kUsbTexts)> usbTexts;
    std::array<int, kTextCount> usbIndex; // into usbTexts; -1: no USB variant
};

Converted convert(const TextPair& t)
{
    if (t.english == nullptr)
        return {};
    return {W1251(t.english), W1251(t.russian), true};
}

// Converted to Windows-1251 once, at the first lookup.
const Table& table()
{
    static const Table t = [] {
        Table r;
        // 0 is a valid index into usbTexts, so "no variant" has to be filled in explicitly.
        r.usbIndex.fill(-1);
        for (int i = 0; i < kTextCount; ++i)
            r.texts[size_t(i)] = convert(kTexts[i]);
        for (size_t i = 0; i < std::size(kUsbTexts); ++i) {
            r.usbTexts[i] = convert(kUsbTexts[i]);
            r.usbIndex[size_t(kUsbTexts[i].number)] = int(i);
        }
        return r;
    }();
    return t;
}

} // namespace

std::string Str(int number)
{
    if (number < 0 || number >= kTextCount)
        throw Exception("Str(): requested string is unknown");
    const bool russian = TextSettings().LanguageRus == 1;
    const Table& t = table();
    const Converted* text = &t.texts[size_t(number)];
    // The main text is the fallback when the number has no USB variant.
    if (TextSettings().KeysStore == 1 && t.usbIndex[size_t(number)] >= 0)
        text = &t.usbTexts[size_t(t.usbIndex[size_t(number)])];
    if (!text->known)
        throw Exception("Str(): requested string is unknown");
    return russian ? text->russian : text->english;
}
