#pragma once
#include <string>

struct TCommandLine {
    // The command line as the program received it, without the program's
    // name: its arguments joined with single blanks, one that holds a blank
    // in double quotes (SetCommandLine).
    std::string CommandLine;

    // The switch buffers, each empty when its switch is absent: H host (at
    // most 40 characters), P port (10), T refresh interval in seconds (10),
    // I information path (128), L debug log file (127).
    char HostSwitch[41] = {};
    char PortSwitch[11] = {};
    char IntervalSwitch[11] = {};
    char InfoSwitch[129] = {};
    char LogSwitch[128] = {};
};
TCommandLine& CmdLine();

// Sets CommandLine from the program's arguments (argv[0], the program, left
// out), so that a value holding a blank, a path say, stays one word.
void SetCommandLine(int argc, const char* const* argv);

// Looks for a switch given by its upper- and lower-case letter ("Hh"): "/"
// or "-" and the letter starting a word of CommandLine, an optional ":",
// and the rest of the word as the value, cut to maxLength characters.
// Words are separated by blanks outside double quotes; the quotes
// themselves are no part of the word.  The upper-case
// letter is tried first, and for each letter "/" before "-"; the first
// occurrence wins; an empty value counts as absent.  Fills buffer (emptied
// when absent) and answers whether the switch has a value.
bool GetSwitch(const char* letters, char* buffer, int maxLength);

// Reads H, P, T, I and L, in that order, into their buffers.
void ReadSwitches();
