#include "core/model/session_values.h"
#include "platform/codepage.h"
#include "security/password_policy.h"

#include <gtest/gtest.h>

TEST(PasswordPolicy, TheFirstRuleBrokenNamesTheFault)
{
    const std::string upper = "Password must content at least two symbols in upper case";
    const std::string lower = "Password must content at least two symbols in lower case";
    const std::string symbol = "Password must content at least one non-alphabetical symbol";
    const struct {
        std::string password;
        std::string fault;
    } cases[] = {
        {"Abcdefg1", upper},                          // one capital, six small letters, a digit
        {"ABcdefgh", symbol},                         // Latin letters only
        {"ABcdefg1", ""},                             // two capitals, five small letters, a digit
        {"ABCDEFG1", lower},                          // seven capitals and a digit
        {"AB1cdef", "Entered password is too short"}, // seven characters
        {"", "Entered password is too short"},
        {"ABcdefg!", ""},                             // a sign counts as non-alphabetical
        {W1251("ABcdefgЖ"), ""},                      // so does a Cyrillic letter
        {W1251("ЖЖЖЖЖЖЖЖ"), upper},
        {std::string("ABcdefg\0", 8), ""},            // and code 0
    };
    for (const auto& c : cases)
        EXPECT_EQ(PasswordPolicyFault(c.password), c.fault) << c.password;
}

TEST(PasswordPolicy, ATestSystemLetsEveryPasswordPass)
{
    Session().IsTestSystem = true;
    EXPECT_FALSE(CheckPassword(""));
    EXPECT_FALSE(CheckPassword("abc"));
    Session().IsTestSystem = false;
}
