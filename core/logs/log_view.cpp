#include "core/logs/log_view.h"

#include "platform/exception.h"
#include "core/logs/daily_log.h"
#include "core/logs/log_field.h"

#include <fstream>

std::vector<std::string> ReadLines(const std::filesystem::path& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw Exception("Cannot open file \"" + fileName.string() + "\".");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

void CheckSysLog(std::vector<std::string>& lines)
{
    int64_t expected = 1;
    for (std::string& line : lines) {
        const std::string body = line.size() > 10 ? line.substr(0, line.size() - 10) : std::string();
        const std::string stamp = line.size() > 8 ? line.substr(line.size() - 8) : line;
        const int number = body.size() > 9 ? LeadingNumber(std::string_view(body).substr(9)) : 0;
        if (number != expected) {
            line = "WRONG IND! " + line;
            expected = number;
        }
        if (StampedLine(body) != body + " :" + stamp)
            line = "CRC ERROR! " + line;
        ++expected;
    }
}

std::vector<std::string> LoadSysLog(const std::filesystem::path& folder, const std::string& dateText)
{
    if (dateText.size() < 8)
        return {};
    const int day = LeadingNumber(dateText.substr(0, 2));
    const int month = LeadingNumber(dateText.substr(3, 2));
    int year = LeadingNumber(dateText.substr(6, 2)) + 1900;
    if (year < 1980)
        year += 100;
    std::vector<std::string> lines = ReadLines(folder / DailyFileName(year, month, day));
    CheckSysLog(lines);
    return lines;
}
