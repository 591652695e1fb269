// What the colour transforms rely on besides the array forms: the
// two-profile transform with a null input standing for sRGB (HSB and HSL
// values), and the hooks that let callers' tests count the profile
// references they leave open and see what the engine was asked with.
#include "CmmTestSupport.h"
#include "qelCMMTesting.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(CmmCallerHooks, TwoProfilesWithANullInputConvertHsbAndHslAsTheRgbTheyEncode)
{
    cmmtest::Profile press(qelCMM_LoadProfileFromFile("@EuroscaleCoated"));
    cmmtest::Profile srgb(qelCMM_LoadProfileFromFile("@sRGB"));
    ASSERT_TRUE(press && srgb);
    const long open = qelCMMTest_OpenProfileHandles();
    qelCMM_Transform fromRgb = qelCMM_CreateProfileColorTrans(srgb.get(), press.get(), 2, 1);
    qelCMM_Transform fromNull = qelCMM_CreateProfileColorTrans(nullptr, press.get(), 2, 1);
    ASSERT_NE(fromRgb, nullptr);
    ASSERT_NE(fromNull, nullptr);
    EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open); // the stand-in sRGB is given back

    // Pure red, as RGB, as HSB (hue 0, full saturation and brightness) and as HSL.
    const float rgb[3] = {1.0f, 0.0f, 0.0f};
    const float hsb[3] = {0.0f, 1.0f, 1.0f};
    const float hsl[3] = {0.0f, 1.0f, 0.5f};
    float expected[4] = {}, viaHsb[4] = {}, viaHsl[4] = {};
    ASSERT_EQ(qelCMM_ConvertColors(fromRgb, rgb, qelCMM_RGBFloat, expected, qelCMM_CMYKFloat, 1, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertColors(fromNull, hsb, qelCMM_HSBFloat, viaHsb, qelCMM_CMYKFloat, 1, nullptr), 0);
    ASSERT_EQ(qelCMM_ConvertColors(fromNull, hsl, qelCMM_HSLFloat, viaHsl, qelCMM_CMYKFloat, 1, nullptr), 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(viaHsb[i], expected[i], 1e-3) << i;
        EXPECT_NEAR(viaHsl[i], expected[i], 1e-3) << i;
    }
    EXPECT_EQ(qelCMM_CreateProfileColorTrans(srgb.get(), nullptr, 2, 1), nullptr);
    qelCMM_CloseTransform(&fromRgb, nullptr);
    qelCMM_CloseTransform(&fromNull, nullptr);
}

TEST(CmmCallerHooks, OpenReferencesCountWhatCallersHoldAndTheSpySeesTheEngineQuestion)
{
    const long open = qelCMMTest_OpenProfileHandles();
    qelCMM_Profile a = qelCMM_LoadProfileFromFile("@sRGB");
    qelCMM_Profile b = qelCMM_GetProfileFromCache(qelCMM_ChecksumProfile(a));
    qelCMM_Profile c = qelCMM_RetainProfile(a);
    EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open + 3);
    qelCMM_CloseProfile(&a);
    qelCMM_CloseProfile(&b);
    EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open + 1);
    qelCMM_CloseProfile(&c);
    qelCMM_CloseProfile(&c); // a cleared handle counts nothing
    EXPECT_EQ(qelCMMTest_OpenProfileHandles(), open);

    qelCMMTest_ResetMatchEngineSpy();
    EXPECT_EQ(qelCMMTest_MatchEngineCalls(), 0);
    EXPECT_EQ(qelCMMTest_MatchEngineCode(), -1);
    qelCMM_MatchEngine(3, 0xC1);
    EXPECT_EQ(qelCMMTest_MatchEngineCalls(), 1);
    EXPECT_EQ(qelCMMTest_MatchEngineCode(), 3);
    EXPECT_EQ(qelCMMTest_MatchEngineFlags(), 0xC1u);

    EXPECT_EQ(qelCMM_IsEngineAvailable(0), 1);
    qelCMMTest_RefuseEngines(1);
    EXPECT_EQ(qelCMM_IsEngineAvailable(0), 0);
    qelCMMTest_RefuseEngines(0);
    EXPECT_EQ(qelCMM_IsEngineAvailable(0), 1);
}
