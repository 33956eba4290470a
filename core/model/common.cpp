#include "core/model/common.h"

#include "platform/codepage.h"


// Built in this order before main runs, destroyed in the reverse order.  The
// data folder texts live in folders.cpp, the session values in cur_user.cpp.
// Built by their own units where those land: the two signers (after the key
// generation texts) and the binding of the trading API library (after the
// certificate file names), which is loaded at start-up before the first window.

const std::string OKText = W1251("ОК");
const std::string CyrillicLetters =
    W1251("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдеёжзийклмнопрстуфхцчшщъыьэюя");





bool HasCyrillic(const std::string& text)
{
    return text.find_first_of(CyrillicLetters) != std::string::npos;
}

std::string ReplaceChar(const std::string& text, char a, char b)
{
    std::string out = text;
    for (char& c : out)
        if (c == a)
            c = b;
    return out;
}

std::string PadRight(const std::string& text, size_t length)
{
    std::string out = text;
    if (out.size() < length)
        out.resize(length, ' ');
    return out;
}

std::string PdfDateFolder(const std::string& fileName)
{
    std::string d = fileName.size() > 10 ? fileName.substr(10, 6) : std::string();
    auto part = [&](size_t at) { return at < d.size() ? d.substr(at, 2) : std::string(); };
    return part(0) + "-" + part(2) + "-20" + part(4);
}

