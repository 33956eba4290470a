/*
 * Joins trace pieces in a static buffer that outlives the call, writing out each line once its
 * newline arrives.
 */
#include "session/letter_trace.h"

#include "core/log/debug_log.h"

bool LetterTraceOn() { return DebugOn(2) && IsDebugLogOpen(); }

void LetterTrace(std::string_view text)
{
    if (!LetterTraceOn())
        return;
    static std::string line;
    line += text;
    for (size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1))
        DebugWrite(line.substr(0, end));
}
