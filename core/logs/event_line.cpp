/*
 * Turns a coded record into a stamped line and stored lines back into what the viewer shows.
 * Writing takes EventPlainLine, then Scramble with mode 0; ProtocolLines undoes this with mode 1,
 * picks the day, checks the stamp and has TLogMsg read the record. The CRC covers the plain text,
 * so a line must be unscrambled before CheckStamp.
 */
#include "core/logs/event_line.h"

#include "core/values/crc32.h"
#include "core/logs/log_field.h"
#include "core/logs/log_msg.h"

#include <cstdio>

namespace {

std::string hex8(uint32_t value)
{
    char buf[12];
    std::snprintf(buf, sizeof buf, "%08X", value);
    return buf;
}

uint32_t crcOf(const std::string& text)
{
    uint32_t state;
    Crc32Init(&state);
    Crc32Update(&state, text.data(), text.size());
    return Crc32Value(&state);
}

} // namespace

std::string EventPlainLine(const TEventStamp& s, const std::string& coded)
{
    const TDate1 date(s.ServerDate);
    const TPackedTime time(s.ServerTime);
    char head[64];
    // The seven two-digit fields fill offsets 0 to 13, which ProtocolLines reads by position; the
    // number from 14 on has no fixed width.
    std::snprintf(head, sizeof head, "%02d%02d%02d%02d%02d%02d%02d%d", s.Hundredths,
                  time.Second(), time.Minute(), time.Hour(), date.Day(), date.Month(),
                  (date.Year() % 100 + 100) % 100, s.Number);
    std::string line = head + coded;
    // A control byte in a record's text would end the line inside its stamp
    // and let the text forge a record of its own: written as a blank.
    for (char& c : line)
        if (uint8_t(c) < 32)
            c = ' ';
    return line + "#" + hex8(crcOf(line));
}

void Scramble(std::string& line, int mode)
{
    uint32_t state;
    Crc32Init(&state);
    Crc32Long(&state, uint32_t(line.size()));
    for (char& c : line) {
        const uint8_t b = uint8_t(c);
        const uint8_t k = uint8_t(Crc32Value(&state));
        uint8_t e = b ^ k;
        // A result below 32 means that b and k share their top three bits, so mixing only the low
        // five keeps those of b. With b 0x41 and k 0x45 the XOR is 0x04, so 0x44 is stored; on the
        // way back 0x44 ^ 0x45 is 0x01, and 0x44 ^ 0x05 gives 0x41 again.
        if (e < 32)
            e = b ^ (k & 0x1F);
        c = char(e);
        Crc32Byte(&state, mode == 0 ? b : e);
    }
}

bool CheckStamp(std::string& line)
{
    if (line.size() < 9 || line[line.size() - 9] != '#')
        return false;
    const std::string stamp = line.substr(line.size() - 8);
    line.resize(line.size() - 9);
    return stamp == hex8(crcOf(line));
}

std::vector<std::string> ProtocolLines(const std::vector<std::string>& stored,
                                       const std::string& dateText)
{
    auto part = [&](size_t at) { return at < dateText.size() ? dateText.substr(at, 2) : ""; };
    // "05/03/24" gives "050324", the order found at offset 8 of a line; an empty date matches no
    // line.
    const std::string target = part(0) + part(3) + part(6);
    std::vector<std::string> shown;
    for (std::string line : stored) {
        Scramble(line, 1);
        if (line.size() < 14 || line.compare(8, 6, target) != 0)
            continue;
        const size_t colon = line.find(':', 14);
        const size_t restAt = colon == std::string::npos ? line.size() : colon + 1;
        char prefix[64];
        std::snprintf(prefix, sizeof prefix, "%s:%s:%s %04d ", line.substr(6, 2).c_str(),
                      line.substr(4, 2).c_str(), line.substr(2, 2).c_str(),
                      LeadingNumber(std::string_view(line).substr(14, restAt - 14)));
        // Cuts the stamp off the line, so restAt, found before, may now lie past the end; hence
        // the test below.
        const bool passed = CheckStamp(line);
        const std::string rest = restAt < line.size() ? line.substr(restAt) : std::string();
        if (!passed) {
            shown.push_back("CRC ERROR: " + std::string(prefix) + rest);
            continue;
        }
        std::unique_ptr<TLogMsg> msg = TLogMsg::Parse(rest);
        shown.push_back(msg ? prefix + msg->Text() : std::string(prefix));
    }
    return shown;
}
