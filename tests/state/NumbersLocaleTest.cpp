// Numbers typed by the user or read from files use a decimal point, also on a desktop whose
// locale writes numbers with a decimal comma (the program runs in the desktop's locale).
#include <gtest/gtest.h>

#include "state/Numbers.h"
#include "support/CommaLocale.h"

namespace sw {

TEST(Numbers, DecimalPointWhateverTheLocale) {
    test::CommaDecimalLocale comma;
    if (!comma.Active()) GTEST_SKIP() << "no locale with a decimal comma on this system";
    double d = 0;
    EXPECT_TRUE(ParseDecimal("1.5", d));
    EXPECT_EQ(d, 1.5);
    EXPECT_TRUE(ParseDecimal("-0.25", d));
    EXPECT_EQ(d, -0.25);
    EXPECT_FALSE(ParseDecimal("1,5", d)) << "a comma is not a decimal separator here";
    struct Case {
        const char* text;
        int64_t value;
    } cases[] = {{"1.5", 2}, {"2.5", 2}, {"3.5", 4}, {"0.4", 0}, {"7.", 7}};
    for (const Case& c : cases) {
        int64_t n = -1;
        EXPECT_TRUE(ParseWholeNumber(c.text, 0, 10, n)) << c.text;
        EXPECT_EQ(n, c.value) << c.text;
    }
    size_t read = 0;
    EXPECT_EQ(DecimalToDouble("12.75abc", &read), 12.75);
    EXPECT_EQ(read, 5u);
}

}  // namespace sw
