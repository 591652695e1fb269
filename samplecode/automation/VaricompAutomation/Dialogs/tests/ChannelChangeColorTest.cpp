// The separation colour change: the unchanged test per space and profile,
// the conversion into the separation's space with one 16122, the picker's
// live colours and cancel, and the spectrophotometer with Option.
#include "ChannelChangeColor.h"

#include "CListener.h"
#include "CNewDataController.h"
#include "CSeparation.h"
#include "CSeparationItem.h"
#include "CStConvertColor.h"
#include "CStSpectrometer.h"
#include "ColorPixel.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using Colour = std::array<uint8_t, 4>;

// Keeps each message with its data pointer in order of arrival, so a test can count the
// announcements and compare the item they carry.
class Recorder : public CListener {
public:
    explicit Recorder(CMemoryController* mc) : CListener(mc) {}
    std::vector<std::pair<int32_t, void*>> heard;
    void ListenToMessage(int32_t message, void* data) override { heard.emplace_back(message, data); }
};

// Stands in for the picker and the device's dialogs.
class TestChange : public ChannelChangeColor {
public:
    using ChannelChangeColor::ChannelChangeColor;
    // Has to be set before PickColor gets as far as RunPicker, because calling an empty
    // std::function throws.
    std::function<int16_t(uint8_t*, int16_t*, char*)> picker;
    int16_t calibration = 0;
    bool calibrated = false;
    Colour measured{};
    // Stays at -1 until a measurement runs, then holds the count that RunMeasureSpot was given.
    int32_t readings = -1;

protected:
    int16_t RunPicker(uint8_t* colour, int16_t* space, char* profile) override
    {
        return picker(colour, space, profile);
    }
    int16_t RunCalibration(SPPluginRef) override
    {
        calibrated = true;
        return calibration;
    }
    int16_t RunMeasureSpot(SPPluginRef, uint8_t* colour, int32_t count) override
    {
        readings = count;
        std::memcpy(colour, measured.data(), 4);
        return 0;
    }
};

// A device that answers option 4 with 3 and refuses other options; the measuring test expects that
// 3 back as its read count.
class Device : public CStSpectrometer {
public:
    Device() : CStSpectrometer(true) {}
    bool calibrated = false;
    int16_t CustomGetStatus() override { return 1; }
    bool CustomIsCalibrated(int16_t, void*) override { return calibrated; }
    int16_t CustomGetOption(int32_t index, int32_t* value) const override
    {
        if (index != 4)
            return -1;
        *value = 3;
        return 0;
    }
};

class ChangeColour : public ::testing::Test {
protected:
    void SetUp() override
    {
        set.SetColorInfo(0, "");
        item = set.NewItem(nullptr);
        // The tests start from RGB 10, 20, 30 with no profile, and the cancel and failed
        // calibration checks expect exactly this colour back.
        const uint8_t c[4] = {10, 20, 30, 0};
        item->SetColorBase(c, 0);
    }
    Colour base() const
    {
        Colour c{};
        item->GetColorBase(c.data());
        return c;
    }
    static TPixel pixel(const Colour& c, int16_t space, const char* profile = "")
    {
        // The pixel holds a bare pointer, so the colour needs storage that outlives the call. Each
        // call overwrites it, so only the latest pixel may be used.
        static Colour held;
        held = c;
        TPixel p{};
        p.version = 4;
        p.colour = held.data();
        p.space = space;
        p.depth = 8;
        // The record was zeroed and one byte is held back, so a profile cut to length still ends
        // in a null.
        std::strncpy(p.profile, profile, sizeof p.profile - 1);
        return p;
    }
    CStConvertColor converter;
    // Declared before the set and the recorder, which take its address; members are destroyed in
    // reverse, so both are gone before it.
    CNewDataController mc;
    CSeparation set{&mc};
    CSeparationItem* item = nullptr;
    Recorder heard{&mc};
};

TEST_F(ChangeColour, UnchangedTestBySpaceAndProfile)
{
    TestChange c(item, &mc);
    c.AddListener(&heard);
    // The rows differ in bytes that must not count as well as in those that must: RGB ignores the
    // fourth byte (0 against 99), and grey ignores the last three (20, 30, 40 against 99 each).
    struct TCase {
        const char* what;
        int16_t itemSpace;
        Colour itemColour;
        const char* setProfile;
        Colour colour;
        int16_t space;
        const char* profile;
        bool changes;
    } cases[] = {
        {"the same RGB", 0, {10, 20, 30, 0}, "", {10, 20, 30, 99}, 0, "", false},
        {"another RGB", 0, {10, 20, 30, 0}, "", {10, 20, 31, 0}, 0, "", true},
        {"CMYK compares four", 2, {10, 20, 30, 40}, "", {10, 20, 30, 41}, 2, "", true},
        {"grey compares one", 4, {10, 20, 30, 40}, "", {10, 99, 99, 99}, 4, "", false},
        {"an empty profile against the separation's", 0, {10, 20, 30, 0}, "Display", {10, 20, 30, 0}, 0, "",
         true},
        {"the separation's profile", 0, {10, 20, 30, 0}, "Display", {10, 20, 30, 0}, 0, "Display", false},
    };
    for (const TCase& k : cases) {
        SCOPED_TRACE(k.what);
        // Each row sets space, profile and colour again, so a change made by the row before does
        // not leak in. The recorder is cleared after that, so it counts ChangeChannelColor's
        // messages alone.
        set.SetColorInfo(k.itemSpace, k.setProfile);
        item->SetColorBase(k.itemColour.data(), k.itemSpace);
        heard.heard.clear();
        c.ChangeChannelColor(k.colour.data(), k.space, k.profile);
        EXPECT_EQ(heard.heard.size(), k.changes ? 1u : 0u);
        if (k.changes) {
            EXPECT_EQ(heard.heard[0].first, 16122);
            EXPECT_EQ(heard.heard[0].second, item);
        }
    }
}

TEST_F(ChangeColour, AnotherSpaceIsConvertedIntoTheSeparations)
{
    TestChange c(item, &mc);
    c.AddListener(&heard);
    const Colour lab{128, 200, 60, 0};
    c.ChangeChannelColor(lab.data(), 3, "");
    Colour expected = lab;
    // The expected bytes come from the same converter with source space 3 and target 0, so the
    // test pins the spaces and arguments used, not the accuracy of the conversion.
    CStConvertColor::ConvertColor(expected.data(), 3, 0, "", "", 2, -1, nullptr, -1, -1, false, -1, nullptr);
    EXPECT_EQ(item->GetColorBaseSpace(), 0);
    EXPECT_EQ(base()[0], expected[0]);
    EXPECT_EQ(base()[1], expected[1]);
    EXPECT_EQ(base()[2], expected[2]);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].first, 16122);
}

TEST_F(ChangeColour, PickerFollowsLiveColoursAndCancelRestores)
{
    TestChange c(item, &mc);
    c.AddListener(&heard);
    // Result 0 accepts and 1 cancels. The picker leaves 70 in its buffer both times, yet the item
    // ends at 70 after the first and at 10 after the second.
    for (int16_t result : {int16_t(0), int16_t(1)}) {
        SCOPED_TRACE(result);
        const uint8_t start[4] = {10, 20, 30, 0};
        item->SetColorBase(start, 0);
        heard.heard.clear();
        c.picker = [&](uint8_t* colour, int16_t* space, char*) {
            EXPECT_EQ(colour[0], 10);
            EXPECT_EQ(*space, 0);
            for (uint8_t v : {uint8_t(50), uint8_t(60)}) {
                TPixel p = pixel({v, v, v, 0}, 0);
                // Sent from inside the picker, so the item has to change while PickColor is still
                // running.
                c.ListenToMessage(18302, &p);
                EXPECT_EQ(base()[0], v) << "the item follows the picker";
            }
            colour[0] = 70;
            return result;
        };
        EXPECT_EQ(c.PickColor(nullptr, 0), result);
        EXPECT_EQ(heard.heard.size(), 3u) << "two live colours and the end";
        EXPECT_EQ(base()[0], result == 0 ? 70 : 10);
    }
}

TEST_F(ChangeColour, OptionMeasuresWithAReadyDevice)
{
    TestChange c(item, &mc);
    c.AddListener(&heard);
    // ADD_FAILURE is used because the ASSERT macros need a function returning void, and this
    // lambda returns a result.
    c.picker = [](uint8_t*, int16_t*, char*) -> int16_t {
        ADD_FAILURE() << "no picker while a device measures";
        return 1;
    };
    {
        // PickColor is not handed the device; its lifetime decides the path. Once this block ends,
        // the same call with 0x80 goes to the picker.
        Device device;
        c.calibration = -9;
        EXPECT_EQ(c.PickColor(nullptr, 0x80), -9) << "the calibration's failure is returned";
        EXPECT_TRUE(c.calibrated);
        EXPECT_EQ(base(), (Colour{10, 20, 30, 0}));
        EXPECT_EQ(heard.heard.size(), 1u) << "restored and told";

        device.calibrated = true;
        c.calibrated = false;
        heard.heard.clear();
        c.measured = {128, 128, 128, 0};
        EXPECT_EQ(c.PickColor(nullptr, 0x80), 0);
        EXPECT_FALSE(c.calibrated);
        EXPECT_EQ(c.readings, 3) << "the device's read count";
        // The measured bytes 128, 128, 128 are read as space 3 and converted to space 0, so the
        // item does not simply receive the raw reading.
        Colour expected = c.measured;
        CStConvertColor::ConvertColor(expected.data(), 3, 0, "", "", 2, -1, nullptr, -1, -1, false, -1, nullptr);
        EXPECT_EQ(base()[1], expected[1]) << "measured in Lab, stored in the separation's space";
        EXPECT_EQ(heard.heard.size(), 1u);
    }
    // Without a device Option goes to the picker.
    bool picked = false;
    c.picker = [&](uint8_t*, int16_t*, char*) -> int16_t {
        picked = true;
        return 1;
    };
    EXPECT_EQ(c.PickColor(nullptr, 0x80), 1);
    EXPECT_TRUE(picked);
}

// The depth decides how the colour pointer is read: 8 copies bytes, 32 scales the float 1.0 to
// 255, and 16 scales 65535 to 255. The middle values 0.5 and 32768 are not checked, so their
// rounding is left open.
TEST(ChangeColourRecord, PickedBytesByDepth)
{
    const uint8_t bytes[4] = {1, 2, 3, 4};
    const float floats[4] = {1.0f, 0.0f, 0.5f, 0.0f};
    const unsigned short shorts[4] = {65535, 0, 32768, 0};
    TPixel p{};
    uint8_t out[4];
    // The record's pointer is not const, hence the cast; the arrays are const objects, so
    // PickedBytes must only read through it.
    p.colour = const_cast<uint8_t*>(bytes);
    p.depth = 8;
    ChannelChangeColor::PickedBytes(p, out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    p.colour = const_cast<float*>(floats);
    p.depth = 32;
    ChannelChangeColor::PickedBytes(p, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
    p.colour = const_cast<unsigned short*>(shorts);
    p.depth = 16;
    ChannelChangeColor::PickedBytes(p, out);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 0);
}

} // namespace
