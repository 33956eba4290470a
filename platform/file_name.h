#pragma once
#include <string>

// A name that stays inside the folder it is joined to: not empty, not "." or
// "..", and without a separator ("/" or "\"), a drive colon or a zero byte.
bool IsPlainFileName(const std::string& name);
