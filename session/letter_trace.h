#pragma once
#include <string>

#include <string_view>
#include <type_traits>

// The letter trace of the debug log (category 2): pieces are gathered and a
// "\n" in them ends a line.  Nothing is kept while no debug log is open.
void LetterTrace(std::string_view text);
bool LetterTraceOn();

namespace letter_trace_detail {
inline const std::string& Piece(const std::string& text) { return text; }
inline std::string Piece(const char* text) { return text; }
template <class T>
    requires std::is_integral_v<T>
std::string Piece(T number)
{
    return std::to_string(number);
}
} // namespace letter_trace_detail

// The pieces (texts and numbers) joined into one trace text; nothing is
// built while the trace is off, as it is for every record of a load.
template <class... Parts>
void LetterTraceOf(const Parts&... parts)
{
    if (!LetterTraceOn())
        return;
    std::string text;
    ((text += letter_trace_detail::Piece(parts)), ...);
    LetterTrace(text);
}
