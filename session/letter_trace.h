#pragma once
#include <string>

// The letter trace of the debug log (category 2): pieces are gathered and a
// "\n" in them ends a line.
void LetterTrace(const std::string& text);
