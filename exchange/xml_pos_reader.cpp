/*
 * Turns an XML positions file into a flat list of entries and user messages. The disk reader
 * collects the bytes under the size limit and hands them to the buffer reader, which picks an
 * encoding, parses the whole document and walks accounts and their instruments in order. A fault
 * in one account or instrument becomes a message in the list and the walk goes on; a file that
 * can't be read or parsed yields a single message instead.
 */
#include "exchange/xml_pos_reader.h"

#include "platform/codepage.h"

#include <pugixml.hpp>

#include <fstream>

namespace {

// The value of an element: the text of its first character-data child.
std::string Value(const pugi::xml_node& element)
{
    for (pugi::xml_node child : element.children())
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata)
            return child.value();
    return {};
}

// An 8-bit file has no byte-order mark and no zero bytes in its first
// characters; anything else is left to the parser's detection.
bool EightBit(const char* data, size_t size)
{
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    if (size >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
        return false;
    if (size >= 2 && ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE)))
        return false;
    // Markup opens with an ASCII character, so UTF-16 and UTF-32 show a zero early: "<" in
    // little-endian UTF-16 is 3C 00.
    for (size_t i = 0; i < size && i < 4; ++i)
        if (b[i] == 0)
            return false;
    return true;
}

TXmlPosFile NotLoaded(const std::string& pathText)
{
    TXmlPosFile f;
    f.Items.push_back({W1251("Не удалось загрузить файл ") + pathText, {}, {}, {}});
    return f;
}

} // namespace

bool IsPositionNumber(const std::string& text)
{
    if (text.empty() || text.size() > MaxPositionTextLength)
        return false;
    // A lone "-" starts the loop past its end, leaving digit false, so it is refused; so is ".",
    // which sets only point.
    size_t i = text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9')
            digit = true;
        else if (c == '.' && !point)
            point = true;
        else
            return false;
    }
    return digit;
}

TXmlPosFile ReadXmlPos(const char* data, size_t size, const std::string& pathText)
{
    if (size > MaxXmlPosFileSize)
        return NotLoaded(pathText);
    // pugixml keeps text as UTF-8 internally, so naming that encoding makes it store the bytes
    // unconverted, and Windows-1251 letters survive.
    const bool eightBit = EightBit(data, size);
    pugi::xml_document doc;
    // The default options: no document type is parsed, so no entity other
    // than the predefined ones and character references is ever expanded.
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data, size, pugi::parse_default, eightBit ? pugi::encoding_utf8 : pugi::encoding_auto);
    if (!parsed)
        return NotLoaded(pathText);
    auto text = [eightBit](const pugi::xml_node& element) {
        const std::string v = Value(element);
        return eightBit ? v : codepage::Utf8ToCp1251(v);
    };
    TXmlPosFile f;
    // Set before the Root check: a well-formed document with another root counts as loaded, with
    // one message.
    f.Loaded = true;
    const pugi::xml_node root = doc.child("Root");
    if (!root) {
        f.Items.push_back({W1251("Неверный формат файла"), {}, {}, {}});
        return f;
    }
    // Entries and messages together stay within the bound: the rest of a
    // longer file is not read, and one message says so.
    auto full = [&f] {
        // Called before each account and instrument. The closing message comes on top of the
        // bound, so Items can reach MaxXmlPosEntries + 1; the caller must return on true, or the
        // next call would add the message again.
        if (f.Items.size() < MaxXmlPosEntries)
            return false;
        f.Items.push_back({W1251("Прочитаны только первые ") + std::to_string(MaxXmlPosEntries) +
                               W1251(" записей файла"),
                           {}, {}, {}});
        return true;
    };
    for (pugi::xml_node account : root.children("Account")) {
        if (full())
            return f;
        const pugi::xml_node codeNode = account.child("Code");
        // Without a code the account's instruments can't be attributed, so all are skipped under
        // one message.
        if (!codeNode) {
            f.Items.push_back({W1251("Неверное описание счета"), {}, {}, {}});
            continue;
        }
        const std::string code = text(codeNode);
        for (pugi::xml_node instrument : account.children("Instrument")) {
            if (full())
                return f;
            const pugi::xml_node nameNode = instrument.child("Name");
            const pugi::xml_node posNode = instrument.child("InPosition");
            // Read before the check so that the message can name an instrument lacking only its
            // position.
            const std::string name = nameNode ? text(nameNode) : std::string();
            if (!nameNode || !posNode) {
                f.Items.push_back({W1251("По торговому счету ") + code + W1251(" неверное описание инструмента ") + name,
                                   {}, {}, {}});
                continue;
            }
            const std::string position = text(posNode);
            if (!IsPositionNumber(position)) {
                f.Items.push_back({W1251("По торговому счету ") + code + W1251(" у инструмента ") + name +
                                       W1251(" неверное значение входящей ") + position,
                                   {}, {}, {}});
                continue;
            }
            f.Items.push_back({{}, code, name, TFix2(TextToFloat(position))});
        }
    }
    return f;
}

TXmlPosFile ReadXmlPosFile(const std::filesystem::path& fileName, const std::string& pathText)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        return NotLoaded(pathText);
    std::string data;
    char chunk[65536];
    // A short last read fails but still delivers bytes: 70000 bytes come as 65536, then 4464 with
    // the stream failed, which gcount catches.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        data.append(chunk, size_t(in.gcount()));
        if (data.size() > MaxXmlPosFileSize)
            return NotLoaded(pathText);
    }
    // Tells a read error from the normal end of file, so a truncated prefix is never parsed.
    if (in.bad())
        return NotLoaded(pathText);
    return ReadXmlPos(data.data(), data.size(), pathText);
}
