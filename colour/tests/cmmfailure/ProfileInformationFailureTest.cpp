// The profile queries of the exported information functions when the
// colour-management framework fails on a valid profile: this program runs the
// colour framework over the tests' build of qelCMM, whose hook makes the
// framework's information call fail after writing over the caller's buffer.
#include "qelCMM.h"
#include "qelCMMTesting.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class FailingFramework : public ::testing::Test {
protected:
    void TearDown() override { qelCMMTest_FailProfileInformation(0); }
};

TEST_F(FailingFramework, TheProcessHoldsOnlyTheTestsFramework)
{
    Dl_info where{};
    ASSERT_NE(dladdr(reinterpret_cast<void*>(&qelCMM_GetProfileInformation), &where), 0);
    ASSERT_NE(where.dli_fname, nullptr);
    EXPECT_NE(std::string(where.dli_fname).find(QEL_CMM_TESTING_LIBRARY_NAME), std::string::npos)
        << where.dli_fname;
    EXPECT_EQ(dlopen(QEL_CMM_SHIPPING_LIBRARY, RTLD_NOW | RTLD_NOLOAD), nullptr)
        << "the shipping qelCMM is loaded beside the tests' one";
}

TEST_F(FailingFramework, ProfileQueriesAnswerMinusOneWithTheOutputCleared)
{
    void* coloration = qelColor_CreateColoration("C", 0);
    ASSERT_NE(coloration, nullptr);
    std::vector<char> text(256, '\x5A');
    ASSERT_EQ(qelColor_GetColorationInformation(coloration, 7, text.data(), text.size()), 0);
    ASSERT_STREQ(text.data(), "sRGB IEC61966-2.1") << "a valid profile answers while the framework works";

    qelCMMTest_FailProfileInformation(1);
    struct Case {
        int32_t type;
        uint64_t size;
    };
    for (const Case c : {Case{5, 8}, Case{6, 8}, Case{7, 256}, Case{17, 256}, Case{7, 300}}) {
        std::vector<char> out(c.size, '\x5A');
        EXPECT_EQ(qelColor_GetColorationInformation(coloration, c.type, out.data(), c.size), -1) << c.type;
        EXPECT_EQ(out, std::vector<char>(c.size, 0))
            << "type " << c.type << ": nothing of the failed answer stays";
    }

    qelCMMTest_FailProfileInformation(0);
    uint64_t dataSize = 0;
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 5, &dataSize, 8), 0);
    EXPECT_GT(dataSize, 128u) << "the same profile answers again once the framework works";
    qelColor_DeleteColoration(&coloration);
}

} // namespace
