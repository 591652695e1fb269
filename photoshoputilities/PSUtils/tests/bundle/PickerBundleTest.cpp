// End to end: a test bundle in the host picks an 8-bit RGB colour through
// the picker's entry point with the host's picker, which the stand-in
// answers in Lab; the colour comes back converted into the bundle's own
// space. A cancelled pick leaves the bundle's colour as it was.
#include "CStConvertColor.h"
#include "HostFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace qelhost::testing {
namespace {

class PickerBundle : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        host().loadPlugins();
    }
    // The bundle's pick of 10, 20, 30 in RGB through the host's picker.
    std::optional<Descriptor> pick()
    {
        std::optional<Descriptor> reply;
        EXPECT_EQ(play("QelProbePicker_UniqueString",
                       Desc()
                           .s("Pref", (dir().path() / "prefs.xml").string())
                           .i("Type", 1)
                           .i("Spce", 0)
                           .i("Rd  ", 10)
                           .i("Grn ", 20)
                           .i("Bl  ", 30),
                       1, &reply),
                  0);
        return reply;
    }
    std::array<int, 3> rgb(const Descriptor& d)
    {
        return {*d.integer(code("Rd  ")), *d.integer(code("Grn ")), *d.integer(code("Bl  "))};
    }
};

TEST_F(PickerBundle, AColourPickedInLabComesBackInTheBundlesOwnSpace)
{
    ASSERT_TRUE(host().bundle("probe_picker"));
    host().responders().pickedColor = std::array<uint8_t, 3>{128, 138, 108};
    host().responders().pickedSpace = 3;
    std::optional<Descriptor> reply = pick();
    ASSERT_TRUE(reply);
    EXPECT_EQ(*reply->integer(code("Rslt")), 0);
    EXPECT_EQ(*reply->integer(code("Spce")), 0);
    // The same Lab colour through the converter's formulas.
    CStConvertColor converter;
    unsigned char expected[4] = {128, 138, 108, 0};
    ASSERT_TRUE(CStConvertColor::ConvertColor(expected, 3, 0, nullptr, nullptr, 0, -1, nullptr, -1, -1, false,
                                              -1, nullptr));
    EXPECT_EQ(rgb(*reply), (std::array<int, 3>{expected[0], expected[1], expected[2]}));

    host().responders().pickedColor.reset();
    reply = pick();
    ASSERT_TRUE(reply);
    EXPECT_NE(*reply->integer(code("Rslt")), 0);
    EXPECT_EQ(rgb(*reply), (std::array<int, 3>{10, 20, 30}));
    EXPECT_EQ(*reply->integer(code("Spce")), 0);
}

} // namespace
} // namespace qelhost::testing
