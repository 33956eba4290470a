// The text side of Sign: the buffer, appending a block's header lines,
// reading blocks back from the end, the hex lines, and the files.  Nothing
// here calls the crypto library.
#include "security/sign.h"

#include "core/model/session_values.h"
#include "core/texts/code_tables.h"
#include "core/values/exceptions.h"
#include "platform/atomic_file.h"
#include "platform/codepage.h"

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

constexpr int LabelSize = 11;
constexpr char TimeLabel[] = "Sign time: ";
constexpr char NickLabel[] = "User nick: ";
constexpr char NameLabel[] = "User name: ";
constexpr char FirmLabel[] = "User firm: ";
static_assert(sizeof TimeLabel - 1 == LabelSize && sizeof NickLabel - 1 == LabelSize
              && sizeof NameLabel - 1 == LabelSize && sizeof FirmLabel - 1 == LabelSize);
// Lines of a block: the empty line, two headers, four fields, four hex lines.
constexpr int BlockLines = 11;

// The used bytes read as LF-separated lines counted from the end: line 0 is
// what follows the last LF.
class TLinesFromEnd {
public:
    // Records the position of every LF once, so a line is found from its index without scanning
    // again. Only a view is kept: the text must outlive this object and must not change while it
    // is in use.
    explicit TLinesFromEnd(std::string_view text) : text(text)
    {
        for (size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n')
                lfs.push_back(i);
    }
    // A text with k LFs has k + 1 lines, so index k, the first line of the text, still exists.
    bool Exists(long i) const { return i >= 0 && i <= long(lfs.size()); }
    std::string_view Line(long i) const
    {
        // An index outside the text gives an empty line, which lets parse ask for lines of blocks
        // that are not there.
        if (!Exists(i))
            return {};
        const size_t begin = start(i), end = stop(i);
        return text.substr(begin, end - begin);
    }
    // Where line i ends: its LF, or the end of the text.
    size_t stop(long i) const
    {
        const size_t j = lfs.size() - size_t(i);
        return j == lfs.size() ? text.size() : lfs[j];
    }

private:
    size_t start(long i) const
    {
        const size_t j = lfs.size() - size_t(i);
        return j == 0 ? 0 : lfs[j - 1] + 1;
    }
    std::string_view text;
    std::vector<size_t> lfs;
};

// Line k (1 Russian header .. 10 fourth hex line) of the block at distance d
// from the end.
long LineIndex(long d, int k) { return BlockLines * d + 10 - k; }

std::string WithoutLabel(std::string_view line)
{
    // Cuts by length alone, without comparing the label. A line of 11 characters or fewer, such as
    // an empty field, gives "".
    return line.size() > size_t(LabelSize) ? std::string(line.substr(LabelSize)) : std::string();
}

} // namespace

const std::string& Sign::RussianHeader()
{
    static const std::string header =
        Recode(W1251("--- Подписано электронной подписью ("), WinToDosTable);
    return header;
}

const std::string& Sign::EnglishHeader()
{
    static const std::string header = "--- Has been electronically signed (";
    return header;
}

Sign::Sign() { std::memset(buffer, 0, sizeof buffer); }

void Sign::clear()
{
    std::memset(buffer, 0, sizeof buffer);
    length = 0;
    number = 0;
    signedEnd = 0;
}

void Sign::append(std::string_view bytes)
{
    // length never exceeds BufferSize, so the difference cannot be negative. The test comes before
    // the copy, and a piece that exactly fills the buffer is accepted.
    if (bytes.size() > size_t(BufferSize - length))
        throw SignException("sign: the text and its signature exceed " + std::to_string(BufferSize) + " bytes");
    std::memcpy(buffer + length, bytes.data(), bytes.size());
    length += int32_t(bytes.size());
}

void Sign::set_user(const std::string& nick, const std::string& name, const std::string& firm)
{
    ownNick = nick;
    ownName = name;
    ownFirm = firm;
}

void Sign::append_block(int n)
{
    // The time is taken once and kept, so the field and the line written below carry the same
    // value.
    signTime = ServerNowStr();
    userNick = ownNick;
    userName = ownName;
    userFirm = ownFirm;
    const std::string number = std::to_string(n);
    // Each line brings its LF in front. This first one ends the text's last line and the next one
    // leaves the empty line, so nothing follows the firm line until the signature is appended.
    append("\n");
    append("\n" + RussianHeader() + number + ")");
    append("\n" + EnglishHeader() + number + ")");
    append("\n" + std::string(TimeLabel) + signTime);
    append("\n" + std::string(NickLabel) + userNick);
    append("\n" + std::string(NameLabel) + userName);
    append("\n" + std::string(FirmLabel) + userFirm);
}

bool Sign::parse(int n, bool check)
{
    const TLinesFromEnd lines(Text());
    const std::string& rus = RussianHeader();
    long count = 0;
    for (;; ++count) {
        const std::string_view header = lines.Line(LineIndex(count, 1));
        if (header.size() < 2 || header.substr(0, header.size() - 2) != rus)
            break;
    }
    number = int32_t(count);
    const long d = count - n;
    signTime = WithoutLabel(lines.Line(LineIndex(d, 3)));
    userNick = WithoutLabel(lines.Line(LineIndex(d, 4)));
    userName = WithoutLabel(lines.Line(LineIndex(d, 5)));
    userFirm = WithoutLabel(lines.Line(LineIndex(d, 6)));
    for (int i = 0; i < 4; ++i)
        hex[i] = std::string(lines.Line(LineIndex(d, 7 + i)));
    const bool found = n >= 1 && d >= 0 && lines.Exists(LineIndex(d, 1));
    // stop does not check its index, so it is asked only for a block that was found.
    signedEnd = found ? int32_t(lines.stop(LineIndex(d, 6))) : 0;
    if (!check)
        return found;
    const std::string numbered = std::to_string(n) + ")";
    // The number written in both headers must match the position counted from the end.
    return found && lines.Line(LineIndex(d, 1)) == rus + numbered
           && lines.Line(LineIndex(d, 2)) == EnglishHeader() + numbered;
}

std::string Sign::field(int n, std::string Sign::*member)
{
    // parse must run first, because it refills the member that is then read.
    return parse(n, true) ? this->*member : std::string();
}

std::string Sign::get_sign_time(int n) { return field(n, &Sign::signTime); }
std::string Sign::get_user_nick(int n) { return field(n, &Sign::userNick); }
std::string Sign::get_user_name(int n) { return field(n, &Sign::userName); }
std::string Sign::get_user_firm(int n) { return field(n, &Sign::userFirm); }
std::string Sign::get_sign_hex1(int n) { return parse(n, true) ? hex[0] : std::string(); }
std::string Sign::get_sign_hex2(int n) { return parse(n, true) ? hex[1] : std::string(); }
std::string Sign::get_sign_hex3(int n) { return parse(n, true) ? hex[2] : std::string(); }
std::string Sign::get_sign_hex4(int n) { return parse(n, true) ? hex[3] : std::string(); }

std::string Sign::read_user_nick()
{
    // The result is not needed: without a block the distance is -1 and the nick comes back empty.
    parse(1, false);
    return userNick;
}

std::string Sign::read_sign_time()
{
    parse(1, false);
    return signTime;
}

std::vector<unsigned char> Sign::fromHex(const std::string& hexText)
{
    std::vector<unsigned char> bytes;
    bytes.reserve(hexText.size() / 2);
    for (size_t i = 0; i + 1 < hexText.size(); i += 2) {
        const char pair[3] = {hexText[i], hexText[i + 1], 0};
        unsigned value = 0;
        // "1F" gives 31, while "G1" converts nothing and raises.
        if (std::sscanf(pair, "%X", &value) != 1)
            throw SignException("sign.fromHex: invalid hex string format. hex = " + hexText);
        bytes.push_back(static_cast<unsigned char>(value));
    }
    return bytes;
}

void Sign::from_file(const std::string& name)
{
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(name.c_str(), "rb"), std::fclose);
    if (!f)
        throw SignException("sign.from_file: can't open. filename = " + name);
    // Cleared only after the file has opened, so a failed open leaves the earlier text in place.
    clear();
    const size_t got = std::fread(buffer, 1, sizeof buffer, f.get());
    // One byte more than the buffer holds means the file does not fit:
    // refused rather than cut.
    char more = 0;
    if (got == sizeof buffer && std::fread(&more, 1, 1, f.get()) == 1) {
        clear();
        throw SignException("sign.from_file: longer than " + std::to_string(BufferSize) + " bytes. filename = "
                            + name);
    }
    // A short read can mean the end of the file or an error; only this tells them apart. length is
    // still 0 here.
    if (std::ferror(f.get())) {
        clear();
        throw SignException("sign.from_file: can't read. filename = " + name);
    }
    length = int32_t(got);
}

void Sign::to_file(const std::string& name) const
{
    if (!WriteFileAtomically(name, std::string(buffer, size_t(length)), 0600))
        throw SignException("sign.to_file: can't store. filename = " + name);
}

std::string getSignFileName(const std::string& file, int n)
{
    // The folder keeps its slash: "a/x.pdf" with 2 gives "a/sign_2_x.pdf". Without a slash the
    // folder is empty.
    const size_t slash = file.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : file.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? file : file.substr(slash + 1);
    return folder + "sign_" + std::to_string(n) + "_" + name;
}
