#pragma once
#include <string>

// A name that stays inside the folder it is joined to: not empty, not "." or
// "..", and without a separator ("/" or "\"), a drive colon, or a control
// byte (below 0x20, or 0x7F): a line end or a zero in a name taken from a
// server would split or cut the lines that name it and the name itself.
bool IsPlainFileName(const std::string& name);
