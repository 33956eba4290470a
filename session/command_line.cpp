#include "session/command_line.h"

#include <algorithm>
#include <cstring>
#include <vector>

TCommandLine& CmdLine()
{
    static TCommandLine commandLine;
    return commandLine;
}

namespace {

// The command line's words: blanks outside double quotes separate them, and
// the quotes are dropped.
std::vector<std::string> commandWords()
{
    std::vector<std::string> words;
    std::string word;
    bool quoted = false, inWord = false;
    for (const char c : CmdLine().CommandLine) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (c == ' ' && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

// The first word that starts with the switch "<lead><letter>", or none.
// Only a word's start counts: on this platform values are paths full of "/"
// and "-" ("/L/home/me/run.log" names no host).
const std::string* switchWord(const std::vector<std::string>& words, char lead, char letter)
{
    for (const std::string& word : words)
        if (word.size() >= 2 && word[0] == lead && word[1] == letter)
            return &word;
    return nullptr;
}

// The value of the switch "<lead><letter>" at its first occurrence, or empty.
std::string valueOf(const std::string* word)
{
    if (!word)
        return {};
    size_t start = 2;
    if (start < word->size() && (*word)[start] == ':')
        ++start;
    return word->substr(start);
}

} // namespace

void SetCommandLine(int argc, const char* const* argv)
{
    std::string& line = CmdLine().CommandLine;
    line.clear();
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (i > 1)
            line += ' ';
        line += argument.find(' ') == std::string::npos ? argument : '"' + argument + '"';
    }
}

bool GetSwitch(const char* letters, char* buffer, int maxLength)
{
    const std::vector<std::string> words = commandWords();
    for (const char* letter = letters; *letter; ++letter) {
        const std::string* slash = switchWord(words, '/', *letter);
        std::string value = valueOf(slash);
        if (value.empty() && !slash)
            value = valueOf(switchWord(words, '-', *letter));
        if (value.empty())
            continue;
        const size_t n = std::min(value.size(), size_t(maxLength));
        std::memcpy(buffer, value.data(), n);
        buffer[n] = 0;
        return true;
    }
    buffer[0] = 0;
    return false;
}

void ReadSwitches()
{
    GetSwitch("Hh", CmdLine().HostSwitch, 40);
    GetSwitch("Pp", CmdLine().PortSwitch, 10);
    GetSwitch("Tt", CmdLine().IntervalSwitch, 10);
    GetSwitch("Ii", CmdLine().InfoSwitch, 128);
    GetSwitch("Ll", CmdLine().LogSwitch, 127);
}
