#pragma once
#include <string>

class TUser;

// The user of the nick among the users (group 5), or none.
TUser* FindUserByNick(const std::string& nick);
