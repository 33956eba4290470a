#include "core/values/convert_error.h"
#include "core/values/fix.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace fix_test {
namespace {

namespace {

struct RoundCase {
    double x;
    int n;
    double expected;
};

TEST(RoundTo, HalfAwayFromZeroOnTheEightDecimalText)
{
    const RoundCase cases[] = {
        {2.675, 2, 2.68},
        {-2.675, 2, -2.68},
        {99.995, 2, 100},
        {0.5, 0, 1},
        {1.23456, 3, 1.235},
        {0.125, 2, 0.13},          // not to even
        {0.0049999999, 2, 0.01},   // rounded twice: 0.00500000 first
        {9.99999999, 0, 10},       // carry through the point into a new digit
        {999.9999999, 2, 1000},
        {-0.994, 2, -0.99},
        {1.23456789012, 8, 1.23456789},
        {1.23456789012, 9, 1.23456789},
        {1.23456789012, -1, 1.23456789},
        {123.456, 0, 123},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundTo(c.x, c.n), c.expected) << c.x << " at " << c.n;
}

TEST(RoundFix, HalvesUpwardsAtTheSupportedPlaces)
{
    const RoundCase cases[] = {
        {2.675, 2, 2.68},
        {-2.675, 2, -2.67},
        {2.5, 0, 3},
        {-2.5, 0, -2},
        {1.23456, 3, 1.23},        // 1, 3, 5 and anything else round to 2
        {1.23456, 1, 1.23},
        {1.23456, 5, 1.23},
        {1.23456, 7, 1.23},
        {1.23456, -1, 1.23},
        {1.23456, 4, 1.2346},
        {1.2345649, 6, 1.234565},  // within 0.0000001 below a half rounds up
        {0.0049999999, 2, 0.01},
        {99.995, 2, 100},
        {0, 2, 0},
        {0, 6, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoundFix(c.x, c.n), c.expected) << c.x << " at " << c.n;
    EXPECT_EQ(RoundFix(std::numeric_limits<double>::quiet_NaN(), 2), 0);
}

TEST(FloatToSpacedStr, GroupsTheIntegerDigitsCountingTheSign)
{
    const struct {
        double x;
        int decimals;
        const char* text;
    } cases[] = {
        {1234567.891, 2, "1 234 567.89"},
        {999.999, 2, "1 000.00"},
        {1.5, 9, "1.500000"},
        {1234.5, -1, "1 234.500000"},
        {-123.45, 2, "- 123.45"},
        {-1234.5, 1, "-1 234.5"},
        {-123456, 0, "- 123 456"},
        {-1234567, 0, "-1 234 567"},
        {12.3456, 3, "12.350"},
        {123, 0, "123"},
        {1234, 0, "1 234"},
        {999999.5, 0, "1 000 000"},
        {-2.675, 2, "-2.67"},
        {0.0049999999, 2, "0.01"},
        {100, 4, "100.0000"},
        {0, 2, "0.00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatToSpacedStr(c.x, c.decimals), c.text) << c.x << " with " << c.decimals;
}

TEST(FloatToSpacedStr, HugeValuesStayWhole)
{
    const std::string s = FloatToSpacedStr(1e300, 6);
    EXPECT_EQ(s.substr(0, 4), "1 00");
    EXPECT_EQ(s.substr(s.size() - 7), ".000000");
    const std::string most = FloatToSpacedStr(-std::numeric_limits<double>::max(), 2);
    EXPECT_EQ(most.substr(0, 6), "- 179 ");  // 309 digits: 103 groups
    EXPECT_EQ(most.size(), 313 + 103u);
}

TEST(FloatToShortStr, DropsTrailingZerosAndThePoint)
{
    double v[] = {12.34, 100, 0.5, 0, 1e-11, 1.23456789012, -7.25};
    EXPECT_EQ(FloatToShortStr(&v[0], false), "12.34");
    EXPECT_EQ(FloatToShortStr(&v[1], false), "100");
    EXPECT_EQ(FloatToShortStr(&v[2], true), "0.5");
    EXPECT_EQ(FloatToShortStr(&v[3], false), "");
    EXPECT_EQ(FloatToShortStr(&v[3], true), "0");
    EXPECT_EQ(FloatToShortStr(&v[4], false), "");
    EXPECT_EQ(FloatToShortStr(&v[5], false), "1.2345678901");
    EXPECT_EQ(FloatToShortStr(&v[6], false), "-7.25");
}

TEST(IntToSpacedStr, BlankBeforeEveryGroupOfThree)
{
    EXPECT_EQ(IntToSpacedStr(0), "0");
    EXPECT_EQ(IntToSpacedStr(100), "100");
    EXPECT_EQ(IntToSpacedStr(1000), "1 000");
    EXPECT_EQ(IntToSpacedStr(1234567), "1 234 567");
    EXPECT_EQ(IntToSpacedStr(-123), "- 123");
    EXPECT_EQ(IntToSpacedStr(-1234), "-1 234");
    EXPECT_EQ(IntToSpacedStr(INT32_MIN), "-2 147 483 648");
}

TEST(FloatToFixedStr, CutsWithoutRoundingAndPadsLeft)
{
    EXPECT_EQ(FloatToStdStr(3.14159), "3.141590");
    EXPECT_EQ(FloatToFixedStr(3.14159, 8, 2), "    3.14");
    EXPECT_EQ(FloatToFixedStr(2.999, 0, 1), "2.9");
    EXPECT_EQ(FloatToFixedStr(123, 0, 0), "123.");
    EXPECT_EQ(FloatToFixedStr(-1.5, 3, 6), "-1.500000");
    EXPECT_EQ(FloatToFixedStr(1, 10, 10), "  1.000000");  // more decimals than printed
}

TEST(Fix, TextsToleranceAndTotals)
{
    TFix2 a(1234.5);
    TFix4 b(2.675);
    const char* ta = Fix2Text(&a);
    const char* tb = Fix4Text(&b);  // each routine has its own buffer
    EXPECT_STREQ(ta, "1234.50");
    EXPECT_STREQ(tb, "2.6750");

    TFix2 total;
    EXPECT_EQ(double(total), 0);
    total += 1.5;
    total += TFix2(2.25);
    EXPECT_EQ(double(total), 3.75);
    EXPECT_EQ(double(TFix4()), 0);

    const double one = 1.0, p = 1.00001, q = 1.0005, r = 1.0011, s = 1.000009;
    EXPECT_FALSE(SameFix4(&p, one));
    EXPECT_TRUE(DiffersFix4(&p, one));
    EXPECT_TRUE(SameFix4(&s, one));
    EXPECT_FALSE(DiffersFix4(&s, one));
    EXPECT_TRUE(SameFix2(&q, one));
    EXPECT_FALSE(SameFix2(&r, one));
}

TEST(TextToNumber, TolerantReadings)
{
    const struct {
        const char* text;
        int value;
    } ints[] = {{"12 345", 12345}, {"1,5", 1},   {"", 0},       {"5-3", 5},
                {" \t42\r\n", 42}, {"-17", -17}, {"abc", 0},    {"12a3", 12},
                {"--5", 0},        {"99999999999", INT32_MAX}, {"-99999999999", INT32_MIN}};
    for (const auto& c : ints)
        EXPECT_EQ(TextToInt(c.text), c.value) << c.text;

    const struct {
        const char* text;
        double value;
    } floats[] = {{"1 234.56", 1234.56}, {"1,5", 15}, {"1.2.3", 1.23}, {"", 0},
                  {"-0.5", -0.5},        {"abc", 0},  {"1e5", 15},     {"12 345,67", 1234567}};
    for (const auto& c : floats)
        EXPECT_EQ(TextToFloat(c.text), c.value) << c.text;
}

TEST(TextToNumber, StrToFloatAnyNeedsAWholeNumber)
{
    EXPECT_EQ(StrToFloatAny("1.5"), 1.5);
    EXPECT_EQ(StrToFloatAny(" -2.5 "), -2.5);
    EXPECT_EQ(StrToFloatAny("1e3"), 1000);
    for (const char* bad : {"", "abc", "1,5", "1.5x", "0x10", "inf", "nan", "1e999"})
        EXPECT_THROW(StrToFloatAny(bad), EConvertError) << bad;
    try {
        StrToFloatAny("1.2.3");
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'1,2,3' is not a valid floating point value");
    }
}

TEST(NumberChecks, AcceptedCharacters)
{
    EXPECT_TRUE(IsNumChar('-'));
    EXPECT_TRUE(IsNumChar('0'));
    EXPECT_TRUE(IsNumChar('9'));
    EXPECT_FALSE(IsNumChar('.'));
    EXPECT_FALSE(IsNumChar(' '));
    EXPECT_FALSE(IsNumChar('\xB9'));

    const struct {
        const char* text;
        bool bad;
    } numbers[] = {{"", true},     {"123", false}, {"-1.5", false}, {"1.5.", true},
                   {"1 000", true}, {"--", false}, {".", false},    {"1e5", true}};
    for (const auto& c : numbers)
        EXPECT_EQ(IsBadNumber(c.text), c.bad) << c.text;

    const struct {
        const char* text;
        bool dot, minus, bad;
    } entries[] = {
        {"1 000", false, false, false}, {"-5", true, false, true},  {"-5", false, true, false},
        {"5-", false, true, false},     {"--5", true, true, true},  {"1.5.", true, true, true},
        {"1.5", false, true, true},     {"1.5", true, false, false}, {"", false, false, false},
        {"12a", true, true, true},      {"1,5", true, true, true},  {"\xE0", true, true, true},
    };
    for (const auto& c : entries)
        EXPECT_EQ(IsBadNumberText(c.text, c.dot, c.minus), c.bad)
            << c.text << " dot " << c.dot << " minus " << c.minus;
}

// A locale whose decimal point is a comma, built from the system's locale
// sources once: into a folder of this user's that the later tests of the run,
// in this process or another, load again.
std::string commaLocaleFolder()
{
    namespace fs = std::filesystem;
    const fs::path shared = fs::temp_directory_path() / ("velt_locale_ru_" + std::to_string(::getuid()));
    const auto usable = [](const fs::path& dir) {
        struct stat st {};
        return ::lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid() &&
               (st.st_mode & 022) == 0 && fs::exists(dir / "ru_RU.UTF-8" / "LC_NUMERIC");
    };
    if (usable(shared))
        return shared;
    std::string made = shared.string() + ".XXXXXX";
    if (!mkdtemp(made.data()))
        return {};
    const std::string cmd = "localedef -i ru_RU -f UTF-8 " + made + "/ru_RU.UTF-8 >/dev/null 2>&1";
    if (std::system(cmd.c_str()) != 0) {
        fs::remove_all(made);
        return {};
    }
    // Another process of the run may have been first.
    if (std::rename(made.c_str(), shared.c_str()) != 0) {
        fs::remove_all(made);
        return usable(shared) ? shared.string() : std::string();
    }
    return shared;
}

class CommaLocale : public ::testing::Test {
protected:
    static void SetUpTestSuite() { folder_ = commaLocaleFolder(); }

    void SetUp() override
    {
        saved_ = std::setlocale(LC_NUMERIC, nullptr);
        setenv("LOCPATH", folder_.c_str(), 1);
        const bool set = !folder_.empty() && std::setlocale(LC_NUMERIC, "ru_RU.UTF-8") != nullptr;
        unsetenv("LOCPATH");
        if (!set)
            GTEST_SKIP() << "no Russian locale could be built";
        char probe[16];
        std::snprintf(probe, sizeof probe, "%.1f", 2.5);
        ASSERT_STREQ(probe, "2,5");
    }
    void TearDown() override { std::setlocale(LC_NUMERIC, saved_.c_str()); }

    static inline std::string folder_;
    std::string saved_;
};

TEST_F(CommaLocale, TextsKeepThePoint)
{
    EXPECT_EQ(RoundTo(2.675, 2), 2.68);
    EXPECT_EQ(RoundFix(-2.675, 2), -2.67);
    EXPECT_EQ(FloatToSpacedStr(1234567.891, 2), "1 234 567.89");
    const double v = 12.34;
    EXPECT_EQ(FloatToShortStr(&v, false), "12.34");
    EXPECT_EQ(FloatToStdStr(3.14159), "3.141590");
    EXPECT_EQ(FloatToFixedStr(3.14159, 8, 2), "    3.14");
    const TFix2 a(1.5);
    const TFix4 b(1.5);
    EXPECT_STREQ(Fix2Text(&a), "1.50");
    EXPECT_STREQ(Fix4Text(&b), "1.5000");
    EXPECT_EQ(TextToFloat("1 234.56"), 1234.56);
}

TEST_F(CommaLocale, StrToFloatAnyFollowsTheLocaleThenTriesTheComma)
{
    EXPECT_EQ(StrToFloatAny("1,5"), 1.5);
    EXPECT_EQ(StrToFloatAny("1.5"), 1.5);
    EXPECT_THROW(StrToFloatAny("1.2.3"), EConvertError);
}

} // namespace

}  // namespace
}  // namespace fix_test
