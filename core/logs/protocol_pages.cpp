#include "core/logs/protocol_pages.h"

#include "core/logs/event_line.h"
#include "platform/exception.h"

#include <algorithm>
#include <fstream>

TProtocolPages::TProtocolPages(std::vector<std::filesystem::path> files, std::string dateText)
    : Files(std::move(files)), DateText(std::move(dateText)), File(int(Files.size()) - 1)
{
}

bool TProtocolPages::previousLine(std::string& line)
{
    while (Block.empty()) {
        if (Unread < 0) {
            std::error_code ec;
            const auto size = std::filesystem::file_size(Files[size_t(File)], ec);
            if (ec && size_t(File) + 1 == Files.size())
                throw Exception("Cannot open file \"" + Files[size_t(File)].string() + "\".");
            Unread = ec ? 0 : int64_t(size);
            Carry.clear();
        }
        if (Unread == 0) {
            // What is carried is the file's first line.
            if (Carry.empty())
                return false;
            Block.push_back(std::move(Carry));
            Carry.clear();
            break;
        }
        const int64_t take = std::min<int64_t>(Unread, int64_t(BlockSize));
        std::string bytes(size_t(take), '\0');
        std::ifstream in(Files[size_t(File)], std::ios::binary);
        if (!in || !in.seekg(Unread - take) || !in.read(bytes.data(), take))
            throw Exception("Cannot open file \"" + Files[size_t(File)].string() + "\".");
        Unread -= take;
        bytes += Carry;
        // The text before the block's first line end may be the tail of a
        // line that starts in the block before.
        const size_t first = bytes.find('\n');
        if (first == std::string::npos) {
            Carry = std::move(bytes);
            continue;
        }
        Carry = bytes.substr(0, first);
        size_t from = first + 1;
        while (from < bytes.size()) {
            size_t end = bytes.find('\n', from);
            if (end == std::string::npos)
                end = bytes.size();
            Block.push_back(bytes.substr(from, end - from));
            from = end + 1;
        }
    }
    line = std::move(Block.back());
    Block.pop_back();
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return true;
}

std::vector<std::string> TProtocolPages::Earlier(size_t count)
{
    std::vector<std::string> page;
    std::string line;
    while (File >= 0 && page.size() < count) {
        if (!previousLine(line)) {
            --File;
            Unread = -1;
            continue;
        }
        for (std::string& shown : ProtocolLines({line}, DateText))
            page.push_back(std::move(shown));
    }
    std::reverse(page.begin(), page.end());
    return page;
}
