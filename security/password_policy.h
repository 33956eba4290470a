#pragma once
// The exchange's password policy: the key-generation form applies it to a
// key password, the password dialog to every password it sends.
#include <string>

// The first rule the password (Windows-1251) breaks, as its English message;
// empty when it passes.  Whether a test system waives the policy is the
// caller's: this always applies it.
std::string PasswordPolicyFault(const std::string& password);

// True when the password breaks the policy; its message has been shown.  On
// a test system every password passes.
bool CheckPassword(const std::string& password);
