#include "ADMTestSupport.h"
#include "qelNumberValidator.h"

#include <gtest/gtest.h>

#include <climits>
#include <cfloat>

using qeladm::FloatingPointValidator;
using qeladm::IntegerValidator;

TEST(NumberValidators, TextsReadAndWriteNumbers)
{
    FloatingPointValidator f(nullptr, 2);
    struct Read {
        const char* text;
        bool ok;
        double value;
    } reads[] = {{"1,5", true, 1.5}, {"1.5", true, 1.5}, {"1.5x", false, 0}, {"", false, 0}, {"-2", true, -2}};
    for (const Read& r : reads) {
        double v = 0;
        EXPECT_EQ(f.FromString(r.text, v), r.ok) << r.text;
        if (r.ok) {
            EXPECT_EQ(v, r.value) << r.text;
        }
    }
    EXPECT_EQ(f.ToString(1.5), "1.5");
    EXPECT_EQ(f.ToString(2.0), "2");
    {
        qeltest::GermanNumbers german;
        EXPECT_EQ(f.ToString(1.25), "1,25");
    }
    IntegerValidator i;
    long l = 0;
    EXPECT_TRUE(i.FromString("-42", l));
    EXPECT_EQ(l, -42);
    EXPECT_FALSE(i.FromString("4.2", l));
    EXPECT_FALSE(i.FromString("", l));
    EXPECT_EQ(i.ToString(-42), "-42");
}

TEST(NumberValidators, LimitsWithToleranceAndTheirResets)
{
    FloatingPointValidator f(nullptr, 2);
    f.ResetMinMax();
    EXPECT_EQ(f.GetMin(), -3.4028234663852886e38);
    EXPECT_EQ(f.GetMax(), 3.4028234663852886e38);
    EXPECT_FALSE(f.GetRangeCheck());
    EXPECT_TRUE(f.IsInRange(1e300));
    f.SetMin(0);
    f.SetMax(1.0);
    f.SetRangeCheck(true);
    struct Case {
        int precision;
        double value;
        bool in;
    } cases[] = {{2, 1.009, true}, {2, 1.02, false}, {2, -0.009, true}, {2, 0.5, true},
                 {-1, 1.0009, true}, {-1, 1.002, false}, {0, 1.9, true}, {0, 2.0, false}};
    for (const Case& c : cases) {
        f.SetPrecision(c.precision);
        EXPECT_EQ(f.IsInRange(c.value), c.in) << c.precision << " " << c.value;
    }
    IntegerValidator i;
    i.ResetMinMax();
    EXPECT_EQ(i.GetMin(), INT_MIN);
    EXPECT_EQ(i.GetMax(), INT_MAX);
    EXPECT_TRUE(i.IsInRange(LONG_MAX));
    EXPECT_TRUE(i.IsInRange(LONG_MIN));
    i.SetMin(5);
    i.SetMax(10);
    i.SetRangeCheck(true);
    EXPECT_FALSE(i.IsInRange(4));
    EXPECT_TRUE(i.IsInRange(10));
    EXPECT_FALSE(i.IsInRange(11));
}

TEST(NumberValidators, ClonesKeepLimitsAndPrecision)
{
    float value = 0;
    FloatingPointValidator f(&value, 3);
    f.SetMin(1);
    f.SetMax(2);
    f.SetRangeCheck(true);
    std::unique_ptr<FloatingPointValidator> copy(static_cast<FloatingPointValidator*>(f.Clone()));
    EXPECT_EQ(copy->GetPrecision(), 3);
    EXPECT_EQ(copy->GetMin(), 1);
    EXPECT_EQ(copy->GetMax(), 2);
    EXPECT_TRUE(copy->GetRangeCheck());
    // Without a window: transfers of a checking-only validator succeed untouched.
    FloatingPointValidator check(nullptr, 2);
    EXPECT_TRUE(check.TransferFromWindow());
    EXPECT_TRUE(check.TransferToWindow());
    EXPECT_TRUE(check.Validate(nullptr));
    EXPECT_FALSE(f.TransferFromWindow());
}
