/*
 * Normalises, measures and cuts a message's text, and searches it for one fixed phrase.
 */
#include "records/messages/msg_text.h"

#include "platform/codepage.h"

bool MsgTextTooLong(const std::string& text) { return text.size() > kMsgTextMax; }

std::vector<std::string> SplitMsgText(const std::string& text)
{
    std::vector<std::string> parts;
    // A text of 450 characters gives 200, 200 and 50; the part limit ends the loop at 1600 and
    // drops the rest.
    for (size_t at = 0; at < text.size() && parts.size() < kMsgParts; at += kMsgPartLength)
        parts.push_back(text.substr(at, kMsgPartLength));
    return parts;
}

std::string CrLfLines(const std::string& text)
{
    std::string lines;
    lines.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' && text[i] != '\n') {
            lines += text[i];
            continue;
        }
        // A pair counts as one break, but a line feed followed by a carriage return gives two.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        lines += "\r\n";
    }
    return lines;
}

bool AnnouncesPasswordChange(const std::string& text)
{
    static const std::string phrase = W1251("Текущая сессия: TCP");
    return text.find(phrase) != std::string::npos;
}
