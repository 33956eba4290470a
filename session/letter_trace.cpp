#include "session/letter_trace.h"

#include "session/debug_log.h"

bool LetterTraceOn() { return DebugOn(2); }

void LetterTrace(const std::string& text)
{
    if (!DebugOn(2))
        return;
    static std::string line;
    line += text;
    for (size_t end; (end = line.find('\n')) != std::string::npos; line.erase(0, end + 1))
        DebugWrite(line.substr(0, end));
}
