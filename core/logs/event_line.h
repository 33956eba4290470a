#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The lines of the events protocol.  A plain line is
//   hundredths, server seconds, minutes, hours, day, month, year % 100 (two
//   digits each), the system-log number, the coded record, "#" + CRC-32 of
//   everything before the "#" ("%08X")
// and is scrambled in place before it is stored.

struct TEventStamp {
    int Hundredths = 0;   // of the local clock
    int32_t ServerDate = 0; // packed TDate1; 0 while not known
    int32_t ServerTime = 0; // packed TPackedTime; 0 while not known
    int Number = 0;       // the system-log line the record printed
};

// The stamped plain line.  Bytes below 32 in the coded text become blanks, so
// that the stored line stays one line of text.
std::string EventPlainLine(const TEventStamp& stamp, const std::string& coded);

// Scrambles (mode 0) or unscrambles (mode 1) a line in place.  The key bytes
// come from a CRC-32 register that starts with the line's length and is fed
// the plain bytes, so one routine serves both ways.  A plain line without
// bytes below 32 scrambles to a line without them.
void Scramble(std::string& line, int mode);

// Checks and removes the "#%08X" stamp of an unscrambled line.  A line that
// fails keeps the text before the "#" when the "#" stood in its place, or
// stays whole.
bool CheckStamp(std::string& line);

// The viewer's lines of one day ("dd/mm/yy" date text) of the events file's
// stored lines: "hh:mm:ss nnnn " + the record's display text, or
// "CRC ERROR: " + that prefix + the coded text of a line whose stamp fails.
std::vector<std::string> ProtocolLines(const std::vector<std::string>& stored,
                                       const std::string& dateText);
