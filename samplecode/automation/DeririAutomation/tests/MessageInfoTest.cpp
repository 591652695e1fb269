// The question the user may have answered for good: a stored yes answers at
// once; else the dialog's answer, and a yes with the box ticked is stored.
#include "ColorationsMessageInfo.h"

#include "CStPrefFileXML.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The dialog answered by the test.
class Answered : public ColorationsMessageInfo {
public:
    using ColorationsMessageInfo::ColorationsMessageInfo;
    int button = 1;
    bool tick = false;
    int shown = 0;

protected:
    int Show(const std::string&, const std::string&, bool& ticked) override
    {
        ++shown;
        ticked = tick;
        return button;
    }
};

TEST(MessageInfo, AStoredYesAnswersAtOnceAndATickedYesIsStored)
{
    qeltest::TempDir temp;
    CStPrefFileXML prefs(NPath(temp / "prefs.xprf"));
    const char* key = "Interface.AutoUpdateData";
    Answered info(nullptr, 16012, 16047, 16048, key);
    bool stored = false;

    info.button = 2;
    info.tick = true;
    EXPECT_EQ(info.Run(), 2);
    EXPECT_FALSE(CStPrefFileXML::GetBool(key, &stored));
    info.button = 1;
    info.tick = false;
    EXPECT_EQ(info.Run(), 1);
    EXPECT_FALSE(CStPrefFileXML::GetBool(key, &stored));
    info.button = 7;
    EXPECT_EQ(info.Run(), 2);
    EXPECT_EQ(info.shown, 3);

    info.button = 1;
    info.tick = true;
    EXPECT_EQ(info.Run(), 1);
    ASSERT_TRUE(CStPrefFileXML::GetBool(key, &stored));
    EXPECT_TRUE(stored);
    EXPECT_EQ(info.Run(), 1);
    EXPECT_EQ(info.shown, 4);
}

} // namespace
