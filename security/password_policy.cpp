/*
 * Counts the characters of a password by kind and names the first rule that fails; CheckPassword
 * skips this on a test system and otherwise shows the fault in a message box.
 */
#include "security/password_policy.h"

#include "core/log/msgbox.h"
#include "core/model/session_values.h"

std::string PasswordPolicyFault(const std::string& password)
{
    if (password.size() < 8)
        return "Entered password is too short";
    int digits = 0, capitals = 0, smalls = 0, others = 0;
    for (const char ch : password) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c >= 'A' && c <= 'Z')
            ++capitals;
        else if (c >= 'a' && c <= 'z')
            ++smalls;
        else
            ++others; // punctuation, controls, and every letter beyond Latin (Cyrillic among them)
    }
    // A digit is not required: "ABcdefg!" passes all four rules through its "!".
    if (digits == 0 && others == 0)
        return "Password must content at least one non-alphabetical symbol";
    // Only Latin capitals count here; a Cyrillic one went to others.
    if (capitals < 2)
        return "Password must content at least two symbols in upper case";
    if (smalls < 2)
        return "Password must content at least two symbols in lower case";
    return {};
}

bool CheckPassword(const std::string& password)
{
    if (Session().IsTestSystem)
        return false;
    const std::string fault = PasswordPolicyFault(password);
    if (fault.empty())
        return false;
    MsgBox(fault, "", MB_OK);
    return true;
}
