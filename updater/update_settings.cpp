/*
 * Turns an INI file into a settings struct that starts out with its defaults. Each line is
 * trimmed, then handled as a comment, a section header or a key with a value, the last just while
 * the current section is the wanted one. A file that cannot be opened yields no lines, so the
 * defaults come back without an error.
 */
#include "updater/update_settings.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <strings.h>

namespace {

std::string trim(const std::string& s)
{
    const char* blanks = " \t\r\n";
    const size_t b = s.find_first_not_of(blanks);
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(blanks) - b + 1);
}

bool same(const std::string& a, const char* b)
{
    return ::strcasecmp(a.c_str(), b) == 0;
}

// A value in matching quotes loses them, as the Windows reader does.
std::string unquote(std::string v)
{
    // A lone quote is both first and last character; the size test leaves it as it is.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

std::optional<int32_t> wholeNumber(const std::string& text)
{
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus but no plus.
    if (first != last && *first == '+')
        ++first;
    int32_t value = 0;
    auto [end, ec] = std::from_chars(first, last, value);
    // "12x" stops short of last and 3000000000 sets ec; both give no value.
    if (ec != std::errc() || end != last || first == last)
        return std::nullopt;
    return value;
}

} // namespace

UpdateSettings ReadUpdateSettings(const std::filesystem::path& file)
{
    UpdateSettings settings;
    std::ifstream in(file, std::ios::binary);
    bool inSection = false, haveMain = false, haveReserve = false, havePort = false, haveMax = false;
    std::string line;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line.front() == ';')
            continue;
        if (line.front() == '[') {
            const size_t close = line.find(']');
            // A header without its closing bracket ends the section too.
            inSection = close != std::string::npos && same(trim(line.substr(1, close - 1)), "Settings");
            continue;
        }
        const size_t eq = line.find('=');
        if (!inSection || eq == std::string::npos)
            continue;
        const std::string key = trim(line.substr(0, eq));
        // Trimming comes first, so blanks inside the quotes survive.
        const std::string value = unquote(trim(line.substr(eq + 1)));
        // The first of a repeated key counts.
        if (same(key, "MainIP") && !haveMain) {
            settings.MainIP = value;
            haveMain = true;
        } else if (same(key, "ReserveIP") && !haveReserve) {
            settings.ReserveIP = value;
            haveReserve = true;
        } else if (same(key, "Port") && !havePort) {
            // 70000 becomes 4464, its low 16 bits.
            settings.Port = uint16_t(uint32_t(wholeNumber(value).value_or(1531)));
            havePort = true;
        } else if (same(key, "MaxUpdateMB") && !haveMax) {
            const int32_t mb = wholeNumber(value).value_or(0);
            if (mb > 0)
                settings.MaxUpdateMB = mb;
            // Set even when the value was unusable, so a later valid line does not count.
            haveMax = true;
        }
    }
    return settings;
}
