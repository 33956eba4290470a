#pragma once
// What the user reads when a letter or a command fails in a way that ends
// the session: what happened, in the user's language, without the
// technical text (which goes to the system log).
#include <string>

class ZEQ_Exception;

// The box's text (Windows-1251).
std::string SessionFailureText(const ZEQ_Exception& e, bool russian);
