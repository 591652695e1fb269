// The colour sampler wrapper over a coloration and its C functions.

#include "CColoration.h"
#include "CColorationItem.h"
#include "CNewDataController.h"
#include "CStConvertColor.h"
#include "WColorSampler.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using qelTypes::TImageRect;
using Bytes = std::vector<uint8_t>;

// The rectangle points into the caller's vector and copies nothing, so the vector must outlive it
// and must not be resized meanwhile. Pixels are interleaved: with 3 planes and a width of 4 a row
// takes 12 bytes, and plane k of a pixel lies k bytes after its plane 0.
TImageRect Block(Bytes& bytes, int width, int height, int planes)
{
    TImageRect block{};
    block.version = 2;
    block.bounds = {5, 7, 5 + height, 7 + width}; // made relative by the wrapper
    block.hiPlane = int16_t(planes - 1);
    block.colBytes = planes;
    block.rowBytes = int64_t(width) * planes;
    block.planeBytes = 1;
    for (int i = 0; i < qelTypes::kMaxPlanes; ++i)
        block.planeMap[i] = int16_t(i);
    block.data = bytes.data();
    return block;
}

// Records the image conversions asked of it and answers as told.
class TImageConverter : public CStConvertColor {
public:
    // The tests do not hand this object to the wrapper; constructing it is enough for the
    // wrapper's conversion to arrive here. Setting `answer` to false plays a conversion that
    // fails.
    bool answer = true;
    int calls = 0;
    // -9 is a value no test expects, so a field that was not recorded cannot pass for one that
    // was.
    short source = -9, destination = -9, intent = -9;
    std::string profile;

protected:
    bool CustomConvertImage(TImageRect*, short sourceSpace, short destinationSpace, const char* sourceProfile,
                            const char* destinationProfile, short renderingIntent, char, const char*, char, char,
                            bool, char, const unsigned char*) override
    {
        ++calls;
        source = sourceSpace;
        destination = destinationSpace;
        intent = renderingIntent;
        profile = sourceProfile ? sourceProfile : "";
        // Checked here rather than recorded, because a std::string cannot tell a null profile from
        // an empty one.
        EXPECT_EQ(destinationProfile, nullptr);
        return answer;
    }
};

class ColorSamplerWrapper : public ::testing::Test {
protected:
    // Declared before the coloration, which takes its address; members are destroyed in reverse
    // order, so the heap outlives it.
    CNewDataController heap;
    CColoration coloration{&heap, nullptr, 0, "Generic sRGB Profile", nullptr};

    // Items join the coloration in the order of the calls, and the wrapper's slots are expected in
    // that same order.
    CColorationItem* Item(int channel, bool ink = false, bool visible = true)
    {
        CColorationItem* item = coloration.NewItem(nullptr);
        item->SetChannelNo(int16_t(channel));
        item->SetVisible(visible ? 1 : 0);
        item->SetInkEnable(ink ? 1 : 0);
        item->SetChannelMethod(2);
        return item;
    }
    std::vector<int> Channels(WColorSampler& wrapper)
    {
        const TColorSamplerData& record = wrapper.Data();
        return std::vector<int>(record.channelNo, record.channelNo + record.channelCount);
    }
};

TEST_F(ColorSamplerWrapper, FillsSlotsFromTheVisibleItems)
{
    // With a map in mode 3, `transparency` moves channels from 3 upwards one place on (3 becomes
    // 4, 5 becomes 6), while 0, 2 and -2 stay. `extra` then decides which spot channels exist: 0xF
    // has bits 0 to 3, so channel 5 is dropped and the list closes up. Without a map neither step
    // applies.
    struct Case {
        const char* what;
        int withInks;
        int16_t mode;
        bool map;
        uint64_t transparency, extra;
        std::vector<int> expected;
    };
    // Items: 0, 2, 3 (ink), invisible 4, -2, 5.
    const Case cases[] = {
        {"every visible item", 1, 3, false, 0, 0, {0, 2, 3, -2, 5}},
        {"inks left out", 0, 3, false, 0, 0, {0, 2, -2, 5}},
        {"a second set shifts spot channels", 1, 3, true, 1, 0xFFFF, {0, 2, 4, -2, 6}},
        {"a channel past the listed ones gives its slot away", 1, 3, true, 0, 0xF, {0, 2, 3, -2}},
    };
    Item(0);
    Item(2);
    Item(3, true);
    Item(4, false, false);
    Item(-2);
    Item(5);
    for (const Case& c : cases) {
        WColorSampler wrapper;
        wrapper.SetColoration(&coloration);
        qelTypes::TChannelMap map{};
        map.transparency = c.transparency;
        map.extra = c.extra;
        int16_t mode = -1;
        // The outputs start at values that cannot be right, so DoParameters has to write them even
        // when it finds no profile.
        void* profile = reinterpret_cast<void*>(1);
        int size = -1;
        ASSERT_EQ(wrapper.DoParameters(c.withInks, c.mode, c.map ? &map : nullptr, &mode, &profile, &size), 0)
            << c.what;
        EXPECT_EQ(Channels(wrapper), c.expected) << c.what;
        EXPECT_EQ(mode, 3) << c.what;
        EXPECT_EQ(wrapper.Data().version, 2);
        EXPECT_EQ(wrapper.Data().textureValue[0], -1);
        EXPECT_NE(wrapper.Data().channelGradient[0], nullptr);
        // Finding a profile or not both pass; what must hold is that null goes with size 0 and a
        // returned profile with another size.
        EXPECT_EQ(profile == nullptr, size == 0) << c.what;
        // The returned profile belongs to the caller and is released with free, which accepts
        // null.
        std::free(profile);
    }
}

TEST_F(ColorSamplerWrapper, KeepsAtMostTheRecordsSlotsAndNamesNoMissingProfile)
{
    CColoration many(&heap, nullptr, 0, "No Such Profile", nullptr);
    // 70 items are more than the record holds. The first ones keep their places, so slot 56 still
    // holds channel 56, and the rest are left out.
    for (int i = 0; i < 70; ++i) {
        CColorationItem* item = many.NewItem(nullptr);
        item->SetChannelNo(int16_t(i));
        item->SetVisible(1);
    }
    WColorSampler wrapper;
    wrapper.SetColoration(&many);
    void* profile = reinterpret_cast<void*>(1);
    int size = -1;
    ASSERT_EQ(wrapper.DoParameters(1, 7, nullptr, nullptr, &profile, &size), 0);
    EXPECT_EQ(wrapper.Data().channelCount, TColorSamplerData::kSlots);
    EXPECT_EQ(wrapper.Data().channelNo[56], 56);
    EXPECT_EQ(profile, nullptr);
    EXPECT_EQ(size, 0);

    CColoration hidden(&heap, nullptr, 0, "Generic sRGB Profile", nullptr);
    hidden.NewItem(nullptr)->SetVisible(0);
    // The same wrapper is used again, so its count must drop from full to 0: DoParameters rebuilds
    // the list and does not add to it.
    wrapper.SetColoration(&hidden);
    ASSERT_EQ(wrapper.DoParameters(1, 3, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(wrapper.Data().channelCount, 0);
}

TEST_F(ColorSamplerWrapper, FiltersBlocksOfOneSizeOnly)
{
    Item(0);
    WColorSampler wrapper;
    wrapper.SetColoration(&coloration);
    ASSERT_EQ(wrapper.DoParameters(1, 7, nullptr, nullptr, nullptr, nullptr), 0);
    Bytes src(6, 0), dst(9, 7), wide(12, 7);
    TImageRect s = Block(src, 3, 2, 1), d = Block(dst, 3, 1, 3), w = Block(wide, 4, 1, 3);
    // The bytes hold two rows, but the bounds are cut to one (5 to 6, 7 to 10) to match the 3 by 1
    // destination. The other destination is 4 wide and must be refused before a byte of it is
    // written.
    s.bounds = {5, 7, 6, 10};
    EXPECT_EQ(wrapper.DoFilter(&s, &w), -1);
    EXPECT_EQ(wide, Bytes(12, 7));
    EXPECT_EQ(wrapper.DoFilter(&s, &d), 0);
    EXPECT_NE(dst, Bytes(9, 7));
}

TEST_F(ColorSamplerWrapper, ConvertsOnlyLabProductionAndReportsAFailedConversion)
{
    TImageConverter converter;
    WColorSampler wrapper;
    Bytes dst(3, 0);
    TImageRect d = Block(dst, 1, 1, 3);
    TColorSamplerData& record = wrapper.Data();
    // A conversion needs both colour space 3 and a simulation type other than 0. With one of them
    // missing the call still returns 0 but does not reach the converter, which is why the count
    // stays 0 until both are set.
    record.colorSpace = 3;
    record.simulationType = 0;
    EXPECT_EQ(wrapper.DoConvertRGB2Lab(nullptr, &d), 0);
    record.colorSpace = 0;
    record.simulationType = 1;
    EXPECT_EQ(wrapper.DoConvertRGB2Lab(nullptr, &d), 0);
    EXPECT_EQ(converter.calls, 0);
    record.colorSpace = 3;
    EXPECT_EQ(wrapper.DoConvertRGB2Lab(nullptr, &d), 0);
    EXPECT_EQ(converter.calls, 1);
    EXPECT_EQ(converter.source, 0);
    EXPECT_EQ(converter.destination, 3);
    EXPECT_EQ(converter.intent, 3);
    EXPECT_EQ(converter.profile, "ProPhoto RGB");
    converter.answer = false;
    EXPECT_EQ(wrapper.DoConvertRGB2Lab(nullptr, &d), -108);
}

TEST_F(ColorSamplerWrapper, CFunctionsForwardToTheWrapper)
{
    Item(0);
    void* handle = qel_InitColorSampler();
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(qel_SetColorationColorSampler(handle, &coloration), 0);
    int16_t mode = 0;
    EXPECT_EQ(qel_DoParametersColorSampler(handle, 1, 7, nullptr, &mode, nullptr, nullptr), 0);
    // Mode 7 went in and 3 comes out, so the returned mode is the wrapper's own result and not an
    // echo of the argument.
    EXPECT_EQ(mode, 3);
    EXPECT_EQ(qel_DoPrepareColorSampler(handle), 0);
    Bytes src(1, 0), dst(3, 9), wide(6, 9);
    TImageRect s = Block(src, 1, 1, 1), d = Block(dst, 1, 1, 3), w = Block(wide, 2, 1, 3);
    EXPECT_EQ(qel_DoFilterColorSampler(handle, &s, &w), -1);
    EXPECT_EQ(qel_DoFilterColorSampler(handle, &s, &d), 0);
    EXPECT_EQ(qel_DoConvertRGB2LabColorSampler(handle, &s, &d), 0);
    EXPECT_EQ(qel_DoFinishColorSampler(handle), 0);
    EXPECT_EQ(qel_EndColorSampler(handle), 0);
    EXPECT_EQ(qel_EndColorSampler(nullptr), 0);
}

} // namespace
