#include "session/command_line.h"

#include <algorithm>
#include <cstring>

TCommandLine& CmdLine()
{
    static TCommandLine commandLine;
    return commandLine;
}



namespace {

// Where the switch "<lead><letter>" first starts a word of the command line.
// Only a word's start counts: on this platform values are paths full of "/"
// and "-" ("/L/home/me/run.log" names no host).
size_t switchAt(char lead, char letter)
{
    const char key[3] = {lead, letter, 0};
    for (size_t at = CmdLine().CommandLine.find(key); at != std::string::npos; at = CmdLine().CommandLine.find(key, at + 1))
        if (at == 0 || CmdLine().CommandLine[at - 1] == ' ')
            return at;
    return std::string::npos;
}

// The value of the switch "<lead><letter>" at its first occurrence, or empty.
std::string valueOf(char lead, char letter)
{
    const size_t at = switchAt(lead, letter);
    if (at == std::string::npos)
        return {};
    size_t start = at + 2;
    if (start < CmdLine().CommandLine.size() && CmdLine().CommandLine[start] == ':')
        ++start;
    const size_t end = CmdLine().CommandLine.find(' ', start);
    return CmdLine().CommandLine.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

} // namespace

bool GetSwitch(const char* letters, char* buffer, int maxLength)
{
    for (const char* letter = letters; *letter; ++letter) {
        std::string value = valueOf('/', *letter);
        if (value.empty() && switchAt('/', *letter) == std::string::npos)
            value = valueOf('-', *letter);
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
