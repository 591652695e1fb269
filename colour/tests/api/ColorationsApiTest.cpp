// Coloration collections, colorations and items through the exported
// functions: loading and the save size protocols, working profiles, the
// information table, attributes and user data, XML parts and dotted keys.
#include "TempDir.h"
#include "Utf8Path.h"
#include "qelCMM.h"
#include "qelColor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using TReader = int32_t (*)(void*, void*, const char*, char*, uint64_t*);

// A text handed out by the caller-buffer protocol: the size asked first,
// then the text read into a buffer of exactly that size. "<code>" on failure.
template <typename Read> std::string ReadText(Read read)
{
    uint64_t size = 0;
    if (const int32_t result = read(nullptr, &size); result != 0)
        return "<" + std::to_string(result) + ">";
    if (size == 0)
        return ""; // nothing was answered
    std::string text(size, '\x5A');
    if (const int32_t result = read(text.data(), &size); result != 0)
        return "<" + std::to_string(result) + ">";
    EXPECT_EQ(text.size(), size);
    EXPECT_NE(text.find('\0'), std::string::npos) << "zero-terminated within the size";
    return std::string(text.c_str());
}

std::string Attribute(void* object, const char* key)
{
    return ReadText([&](char* buffer, uint64_t* size) { return qelColor_GetAttribute(object, key, buffer, size); });
}

std::string Part(TReader reader, void* object, void* parent, const char* key)
{
    return ReadText([&](char* buffer, uint64_t* size) { return reader(object, parent, key, buffer, size); });
}

std::string Dotted(void* colorations, const char* key)
{
    return ReadText(
        [&](char* buffer, uint64_t* size) { return qelColor_GetColorationsData(colorations, key, buffer, size); });
}

void Set(void* object, const char* key, const std::string& value)
{
    ASSERT_EQ(qelColor_SetAttribute(object, key, value.data(), value.size()), 0) << key;
}

void SetPart(void* coloration, const char* key, const std::string& text)
{
    ASSERT_EQ(qelColor_SetColorationXMLObject(coloration, key, text.data(), text.size()), 0) << key;
}

void SetItemPart(void* item, const char* key, const std::string& text)
{
    ASSERT_EQ(qelColor_SetColorationItemXMLObject(item, key, text.data(), text.size()), 0) << key;
}

// A collection "Set" of three colorations "C0", "C1", "C2"; the first has
// the items "Cyan" (channel 0) and "Gold" (channel 3, hidden), and "Password".
void* SampleColorations()
{
    void* colorations = qelColor_CreateColorations("Set", 0);
    for (int i = 0; i < 3; ++i) {
        const std::string name = "C" + std::to_string(i);
        void* coloration = qelColor_CreateColoration(name.c_str(), 0);
        if (i == 0) {
            Set(coloration, "Password", "s3cret");
            for (auto [channel, number] : {std::pair{"Cyan", 0}, std::pair{"Gold", 3}}) {
                void* item = qelColor_CreateColorationItem(channel, number, 0);
                if (number == 3)
                    Set(item, "Visible", "N");
                EXPECT_EQ(qelColor_AppendColorationItem(coloration, &item), 0);
                qelColor_DeleteColorationItem(&item);
            }
        }
        EXPECT_EQ(qelColor_AppendColoration(colorations, &coloration), 0);
        qelColor_DeleteColoration(&coloration);
    }
    return colorations;
}

std::string SavedText(void* colorations, int index = -1)
{
    uint64_t size = 0;
    const bool whole = index < 0;
    auto save = [&](char* buffer) {
        return whole ? qelColor_SaveColorationsToStream(colorations, buffer, &size, ~uint64_t(0))
                     : qelColor_SaveColorationToStream(colorations, index, buffer, &size, ~uint64_t(0));
    };
    if (save(nullptr) != 0)
        return "<query failed>";
    std::string bytes(size, '\0');
    if (save(bytes.data()) != 0)
        return "<save failed>";
    return std::string(bytes.c_str());
}

size_t Count(const std::string& text, const std::string& what)
{
    size_t count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

const char kBOM[] = "\xEF\xBB\xBF";

} // namespace

// --- Saving ---------------------------------------------------------------------------------------

TEST(ColorationsApi, SavingTheCollectionAsksTwiceTheSizeAndNeedsExactlyTheText)
{
    void* colorations = SampleColorations();
    uint64_t asked = 0;
    ASSERT_EQ(qelColor_SaveColorationsToStream(colorations, nullptr, &asked, ~uint64_t(0)), 0);
    ASSERT_EQ(asked % 2, 0u);
    const uint64_t needed = asked / 2;
    std::vector<char> buffer(asked, '\x77');

    uint64_t size = needed - 1;
    EXPECT_EQ(qelColor_SaveColorationsToStream(colorations, buffer.data(), &size, ~uint64_t(0)), -108);
    EXPECT_EQ(size, needed - 1);
    EXPECT_EQ(buffer[0], '\x77') << "nothing is written into a short buffer";

    size = needed;
    ASSERT_EQ(qelColor_SaveColorationsToStream(colorations, buffer.data(), &size, ~uint64_t(0)), 0);
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer[needed - 1], '\0');
    EXPECT_EQ(buffer[needed], '\x77') << "not a byte beyond the text and its zero";
    const std::string text(buffer.data());
    EXPECT_EQ(text.size() + 1, needed);
    EXPECT_EQ(text.rfind(kBOM, 0), 0u) << "UTF-8 with its byte-order mark";
    EXPECT_NE(text.find("<?xml"), std::string::npos);
    EXPECT_EQ(Count(text, "<Coloration "), 3u);
    EXPECT_NE(text.find("<Profiles"), std::string::npos) << "bit 0x08 asks for the profiles";

    // Without the flag bits: no declaration, no profiles.
    uint64_t plainSize = 0;
    ASSERT_EQ(qelColor_SaveColorationsToStream(colorations, nullptr, &plainSize, 0), 0);
    std::vector<char> plain(plainSize);
    ASSERT_EQ(qelColor_SaveColorationsToStream(colorations, plain.data(), &plainSize, 0), 0);
    EXPECT_EQ(std::string(plain.data()).find("<?xml"), std::string::npos);
    EXPECT_EQ(std::string(plain.data()).find("<Profiles"), std::string::npos);

    EXPECT_EQ(qelColor_SaveColorationsToStream(colorations, buffer.data(), nullptr, ~uint64_t(0)), -1)
        << "a buffer without a size is refused";
    EXPECT_EQ(qelColor_SaveColorationsToStream(colorations, nullptr, nullptr, ~uint64_t(0)), 0);
    EXPECT_EQ(qelColor_SaveColorationsToStream(nullptr, nullptr, &size, ~uint64_t(0)), -5);
    qelColor_DeleteColorations(&colorations);
}

TEST(ColorationsApi, SavingOneColorationAsksTheSizeAndLeavesItAfterTheCopy)
{
    void* colorations = SampleColorations();
    uint64_t asked = 0;
    ASSERT_EQ(qelColor_SaveColorationToStream(colorations, 1, nullptr, &asked, ~uint64_t(0)), 0);
    std::vector<char> buffer(asked + 10, '\x77');
    uint64_t size = asked - 1;
    EXPECT_EQ(qelColor_SaveColorationToStream(colorations, 1, buffer.data(), &size, ~uint64_t(0)), -108);
    size = asked + 10;
    ASSERT_EQ(qelColor_SaveColorationToStream(colorations, 1, buffer.data(), &size, ~uint64_t(0)), 0);
    EXPECT_EQ(size, asked + 10) << "a copy leaves the size as given";
    const std::string text(buffer.data());
    EXPECT_EQ(text.size() + 1, asked);
    EXPECT_EQ(Count(text, "<Coloration "), 1u);
    EXPECT_NE(text.find("Name=\"C1\""), std::string::npos);

    const std::string beyond = SavedText(colorations, 7);
    EXPECT_EQ(Count(beyond, "<Coloration "), 0u);
    EXPECT_NE(beyond.find("<WorkingProfiles"), std::string::npos);
    EXPECT_NE(beyond.find("Name=\"Set\""), std::string::npos);
    EXPECT_EQ(qelColor_SaveColorationToStream(colorations, 0, buffer.data(), nullptr, 0), -1);
    qelColor_DeleteColorations(&colorations);
}

// --- Loading --------------------------------------------------------------------------------------

TEST(ColorationsApi, FilesLoadByTheirExtensionAndMemoryAsXMLFirst)
{
    qeltest::TempDir folder;
    void* colorations = SampleColorations();
    const std::string text = SavedText(colorations);
    for (const char* name : {"lower.xcm", "UPPER.XCM", "other.xml", "binary.xcl"}) {
        const std::string path = folder.write(name, text);
        void* loaded =
            qelColor_LoadColorationsFromFile(qeltest::Utf8Marked(path).c_str(), -1, nullptr, nullptr, 0);
        const bool xcm = std::string(name).find("xcm") != std::string::npos ||
                         std::string(name).find("XCM") != std::string::npos;
        EXPECT_EQ(loaded != nullptr, xcm) << name;
        if (loaded) {
            int32_t count = 0;
            EXPECT_EQ(qelColor_GetColorationsInformation(loaded, 0, &count, 4), 0);
            EXPECT_EQ(count, 3);
        }
        qelColor_DeleteColorations(&loaded);
    }
    EXPECT_EQ(qelColor_LoadColorationsFromFile(qeltest::Utf8Marked(folder / "missing.xcm").c_str(), -1,
                                               nullptr, nullptr, 0),
              nullptr);
    EXPECT_EQ(qelColor_LoadColorationsFromFile(nullptr, -1, nullptr, nullptr, 0), nullptr);

    // Memory: the XML document (the byte-order mark recognised); index 2 only
    // the third coloration, -2 none.
    for (auto [index, expected] : {std::pair{-1, 3}, std::pair{2, 1}, std::pair{-2, 0}}) {
        void* loaded = qelColor_LoadColorationsFromStream(text.data(), text.size(), index, nullptr, nullptr, 0);
        ASSERT_NE(loaded, nullptr) << index;
        int32_t count = -1;
        qelColor_GetColorationsInformation(loaded, 0, &count, 4);
        EXPECT_EQ(count, expected) << index;
        EXPECT_EQ(Attribute(loaded, "Name"), "Set");
        qelColor_DeleteColorations(&loaded);
    }
    // Bytes that are no XML are read as the binary form, which refuses these.
    const std::string broken = "<Colorations><Coloration>";
    EXPECT_EQ(qelColor_LoadColorationsFromStream(broken.data(), broken.size(), -1, nullptr, nullptr, 0), nullptr);
    EXPECT_EQ(qelColor_LoadColorationsFromStream(nullptr, 12, -1, nullptr, nullptr, 0), nullptr);

    // Resources: with neither buffer an empty collection.
    void* empty = qelColor_LoadColorationsFromRsrc(nullptr, 0, nullptr, 0, 0);
    ASSERT_NE(empty, nullptr);
    int32_t count = -1;
    EXPECT_EQ(qelColor_GetColorationsInformation(empty, 0, &count, 4), 0);
    EXPECT_EQ(count, 0);
    qelColor_DeleteColorations(&empty);
    void* single = qelColor_LoadColorationFromRsrc(nullptr, 0, nullptr, 0, nullptr, nullptr, 0);
    EXPECT_NE(single, nullptr);
    qelColor_DeleteColoration(&single);
    qelColor_DeleteColorations(&colorations);
}

TEST(ColorationsApi, WorkingProfilePairsTakeHandlesOrPathsAndIgnoreEmptyOnes)
{
    void* colorations = qelColor_CreateColorations(nullptr, 0);
    const std::string text = SavedText(colorations);
    qelColor_DeleteColorations(&colorations);
    void* cmyk = qelCMM_LoadProfileFromName("@EuroscaleCoated", 0);
    ASSERT_NE(cmyk, nullptr);

    struct {
        const char* what;
        const void* rgb;
        uint64_t rgbIsHandle;
        const void* cmyk;
        uint64_t cmykIsHandle;
        size_t profiles;
        const char* contains;
    } cases[] = {
        {"none", nullptr, 0, nullptr, 0, 0, "<WorkingProfiles"},
        {"empty paths change nothing", "", 0, "", 0, 0, "<WorkingProfiles"},
        {"a path", "@sRGB", 0, nullptr, 0, 1, "Space=\"RGB\""},
        {"a handle", nullptr, 0, cmyk, 1, 1, "Space=\"CMYK\""},
        {"both", "@sRGB", 0, cmyk, 1, 2, "Space=\"CMYK\""},
    };
    for (const auto& c : cases) {
        void* loaded = qelColor_LoadColorationsFromStreamWithWP(text.data(), text.size(), -1, c.rgb, c.rgbIsHandle,
                                                                c.cmyk, c.cmykIsHandle, nullptr, nullptr, 0);
        ASSERT_NE(loaded, nullptr) << c.what;
        uint64_t size = 0;
        ASSERT_EQ(qelColor_SaveColorationsToStream(loaded, nullptr, &size, 0), 0);
        std::vector<char> bytes(size);
        ASSERT_EQ(qelColor_SaveColorationsToStream(loaded, bytes.data(), &size, 0), 0);
        const std::string saved(bytes.data());
        const std::string working = saved.substr(saved.find("<WorkingProfiles"));
        EXPECT_EQ(Count(working, "<Profile "), c.profiles) << c.what << "\n" << saved;
        EXPECT_NE(working.find(c.contains), std::string::npos) << c.what;
        EXPECT_EQ(qelColor_GetColorationsXMLObject(loaded, "WorkingProfiles", nullptr, &size), -1)
            << "the working profiles are not handed out as a part";
        qelColor_DeleteColorations(&loaded);
    }
    qelCMM_CloseProfile(&cmyk);
}

// --- Members --------------------------------------------------------------------------------------

TEST(ColorationsApi, CopiesAndAddressesOfMembers)
{
    void* colorations = SampleColorations();
    void* own = qelColor_CreateColoration("Mine", 0);
    ASSERT_EQ(qelColor_AppendColoration(colorations, &own), 0);
    qelColor_DeleteColoration(&own);
    EXPECT_EQ(own, nullptr);
    void* appended = qelColor_GetColorationAddr(colorations, 3);
    ASSERT_NE(appended, nullptr) << "the appended copy stays";
    EXPECT_EQ(Attribute(appended, "Name"), "Mine");
    EXPECT_EQ(qelColor_GetColorationAddr(colorations, 4), nullptr);
    EXPECT_EQ(qelColor_GetColorationAddr(colorations, -1), nullptr);

    void* copy = qelColor_GetColoration(colorations, 0);
    void* first = qelColor_GetColorationAddr(colorations, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, first);
    EXPECT_EQ(qelColor_ChecksumColoration(copy), qelColor_ChecksumColoration(first));
    Set(copy, "Name", "Changed");
    EXPECT_EQ(Attribute(first, "Name"), "C0") << "the copy is the caller's own";
    void* item = qelColor_GetColorationItem(first, 1);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(Attribute(item, "ChannelName"), "Gold");
    EXPECT_EQ(Attribute(item, "ChannelNo"), "3");
    EXPECT_NE(qelColor_ChecksumColorationItem(item), 0u);
    EXPECT_EQ(qelColor_GetColorationItemAddr(first, 2), nullptr);

    EXPECT_EQ(qelColor_AppendColoration(colorations, nullptr), -5);
    EXPECT_EQ(qelColor_AppendColorationItem(nullptr, &item), -5);
    EXPECT_EQ(qelColor_ChecksumColoration(nullptr), 0u);
    EXPECT_EQ(qelColor_ColorationsColorSubstitution(nullptr, nullptr, nullptr), -1);
    EXPECT_EQ(qelColor_ColorationColorProfile(nullptr, nullptr, 0), -1);
    EXPECT_EQ(qelColor_SetMonitorProfile(nullptr, nullptr), 0);
    EXPECT_EQ(qelColor_PropagateWorkingProfiles(nullptr), -5);
    EXPECT_EQ(qelColor_PropagateWorkingProfiles(colorations), 0);
    qelColor_DeleteColorationItem(&item);
    qelColor_DeleteColoration(&copy);
    qelColor_DeleteColorations(&colorations);
    qelColor_DeleteColorations(&colorations);
}

// --- Synchronisation --------------------------------------------------------------------------------

TEST(ColorationsApi, UpdateFollowsTheChannelsAndTheCollectionsCompositeSetting)
{
    struct {
        int16_t mode;
        uint8_t reserved0[6];
        uint64_t composite, transparency, groups[3], extra, further;
        uint8_t reserved[112];
    } map{};
    static_assert(sizeof map == 176);
    map.mode = 3;
    map.composite = 0b111;
    map.extra = 0b11;
    const unsigned char names[] = {4, 'G', 'o', 'l', 'd', 6, 'S', 'i', 'l', 'v', 'e', 'r'};

    for (const char* composite : {"Y", "n"}) {
        void* colorations = SampleColorations(); // C0: Cyan 0, Gold 3
        Set(colorations, "UseCompositeChannels", composite);
        ASSERT_EQ(qelColor_UpdateColorations(colorations, &map, sizeof map, names, sizeof names), 0);
        void* first = qelColor_GetColorationAddr(colorations, 0);
        std::vector<std::string> items;
        for (int i = 0; void* item = qelColor_GetColorationItemAddr(first, i); ++i)
            items.push_back(Attribute(item, "ChannelName") + ":" + Attribute(item, "ChannelNo") + ":" +
                            Attribute(item, "Visible") + ":" + Attribute(item, "ID"));
        if (std::string(composite) == "Y")
            EXPECT_EQ(items, (std::vector<std::string>{"Cyan:0:Y:0", "Gold:3:N:1", ":1:N:2", ":2:N:3",
                                                       "Silver:4:N:4"}));
        else
            EXPECT_EQ(items, (std::vector<std::string>{"Gold:0:N:0", "Silver:1:N:1"}))
                << "Cyan's channel 0 belongs to Gold now";
        qelColor_DeleteColorations(&colorations);
    }
    EXPECT_EQ(qelColor_UpdateColorations(nullptr, &map, sizeof map, names, sizeof names), -5);
    EXPECT_EQ(qelColor_UpdateColoration(nullptr, 1, &map, sizeof map, names, sizeof names), -5);
}

// --- Information --------------------------------------------------------------------------------------

TEST(ColorationsApi, InformationTypesAnswerOnlyAtTheirSizes)
{
    void* colorations = SampleColorations();
    void* coloration = qelColor_GetColorationAddr(colorations, 0);
    void* background = qelColor_CreateColorationItem("Paper", -2, 0);
    qelColor_AppendColorationItem(coloration, &background);
    qelColor_DeleteColorationItem(&background);
    Set(qelColor_GetColorationItemAddr(coloration, 1), "Method", "Disable");

    int32_t number = -7;
    EXPECT_EQ(qelColor_GetColorationsInformation(colorations, 0, &number, 4), 0);
    EXPECT_EQ(number, 3);
    EXPECT_EQ(qelColor_GetColorationsInformation(colorations, 0, &number, 8), -1);
    EXPECT_EQ(qelColor_GetColorationsInformation(colorations, 3, &number, 4), -1);
    char name[16] = {};
    EXPECT_EQ(qelColor_GetColorationsInformation(colorations, 4, name, sizeof name), 0);
    EXPECT_STREQ(name, "Set");
    EXPECT_EQ(qelColor_GetColorationsInformation(colorations, 4, name, 3), -4) << "\"Set\" needs 4 bytes";
    EXPECT_EQ(qelColor_GetColorationsInformation(nullptr, 0, &number, 4), -5);

    // Counts: all, active, without background, active without background.
    for (auto [type, expected] : {std::pair{0, 3}, std::pair{14, 2}, std::pair{15, 2}, std::pair{16, 1}}) {
        number = -7;
        EXPECT_EQ(qelColor_GetColorationInformation(coloration, type, &number, 4), 0) << type;
        EXPECT_EQ(number, expected) << type;
        EXPECT_EQ(qelColor_GetColorationInformation(coloration, type, &number, 8), -1) << type;
    }
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 1, &number, 4), 0);
    EXPECT_EQ(number, 1) << "RGB";

    uint64_t dataSize = 0;
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 5, &dataSize, 8), 0);
    EXPECT_GT(dataSize, 128u);
    const void* data = nullptr;
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 6, &data, 8), 0);
    ASSERT_NE(data, nullptr);
    void* rebuilt = qelCMM_LoadProfileFromBuffer(data, dataSize);
    EXPECT_NE(rebuilt, nullptr) << "the bytes rebuild the profile";
    qelCMM_CloseProfile(&rebuilt);
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 5, &dataSize, 4), -1);

    std::vector<char> text(256, '\x5A');
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 7, text.data(), 255), -1);
    EXPECT_EQ(text[0], '\x5A') << "a wrong size writes nothing";
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 7, text.data(), 256), 0);
    EXPECT_STREQ(text.data(), "sRGB IEC61966-2.1");
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 17, text.data(), 256), 0);
    EXPECT_STREQ(text.data(), "@sRGB");
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 12, text.data(), 256), 0);
    EXPECT_STREQ(text.data(), "") << "no ink setting";
    ASSERT_EQ(qelColor_SetColorationXMLObjectAttr(coloration, "InkSettings", "Name", "Press", 5), 0);
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 12, text.data(), 256), 0);
    EXPECT_STREQ(text.data(), "Press");
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 12, text.data(), 100), -1);
    EXPECT_EQ(qelColor_GetColorationInformation(coloration, 2, &number, 4), -1);

    // A profile that cannot be resolved: the output is cleared and -1 given.
    SetPart(coloration, "ProfileInfo", R"(<ProfileInfo Space="RGB" ProfileName="No Such Profile Anywhere"/>)");
    for (int type : {5, 6, 7, 17}) {
        std::vector<char> out(256, '\x5A');
        EXPECT_EQ(qelColor_GetColorationInformation(coloration, type, out.data(), type == 5 || type == 6 ? 8 : 256),
                  -1)
            << type;
        EXPECT_EQ(out[0], 0) << type;
        EXPECT_EQ(out[7], 0) << type;
    }
    EXPECT_EQ(qelColor_GetColorationInformation(nullptr, 0, &number, 4), -5);
    qelColor_DeleteColorations(&colorations);
}

TEST(ColorationsApi, ItemInformationGivesGradientBuffersAndInkLevels)
{
    void* item = qelColor_CreateColorationItem("Red", 0, 0);
    SetItemPart(item, "Gradient",
                R"(<Gradient MaxIndex="15" Space="RGB" UseProfile="N">255,0,0@0.00;255,255,255@15.00</Gradient>)");
    int32_t space = 0;
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 1, &space, 4), 0);
    EXPECT_EQ(space, 1);
    uint64_t size = 0;
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 8, &size, 8), 0);
    EXPECT_EQ(size, 256u * 3) << "the 256-step, 8-bit buffer of a 16-step gradient";
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 8, &size, 4), -1);
    std::vector<uint8_t> colours(size + 1, 0x5A);
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 9, colours.data(), size - 1), -1);
    ASSERT_EQ(qelColor_GetColorationItemInformation(item, 9, colours.data(), size), 0);
    EXPECT_EQ(std::vector<int>(colours.begin(), colours.begin() + 3), (std::vector<int>{255, 0, 0}));
    EXPECT_EQ(colours[size - 2], 255);
    EXPECT_EQ(colours[size], 0x5A);
    Set(item, "Opacity", "0");
    ASSERT_EQ(qelColor_GetColorationItemInformation(item, 10, colours.data(), size), 0);
    EXPECT_EQ(colours[1], 255) << "at opacity 0 the colour is white";

    struct {
        int16_t count;
        uint8_t ids[32];
        uint8_t levels[32];
    } levels;
    static_assert(sizeof levels == 66);
    std::memset(&levels, 0x5A, sizeof levels);
    SetItemPart(item, "InkLevels",
                R"(<InkLevels><Head ID="1" Level="200"/><Head ID="258" Level="7"/><Head ID="3" Level="0"/></InkLevels>)");
    ASSERT_EQ(qelColor_GetColorationItemInformation(item, 11, &levels, sizeof levels), 0);
    EXPECT_EQ(levels.count, 3);
    EXPECT_EQ(std::vector<int>(levels.ids, levels.ids + 4), (std::vector<int>{1, 2, 3, 0x5A})) << "low bytes";
    EXPECT_EQ(std::vector<int>(levels.levels, levels.levels + 4), (std::vector<int>{200, 7, 0, 0x5A}));
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 11, &levels, 65), -1);

    // The gradient has no profile of its own: the profile queries fail, cleared.
    uint64_t cleared = 0x5A5A;
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 5, &cleared, 8), -1);
    EXPECT_EQ(cleared, 0u);
    EXPECT_EQ(qelColor_GetColorationItemInformation(item, 0, &space, 4), -1);
    EXPECT_EQ(qelColor_GetColorationItemInformation(nullptr, 1, &space, 4), -5);
    qelColor_DeleteColorationItem(&item);
}

// --- Attributes and user data ---------------------------------------------------------------------------

TEST(ColorationsApi, AttributesFollowTheBufferProtocolAndKeepThePassword)
{
    void* coloration = qelColor_CreateColoration("Spring", 0);
    uint64_t size = 0;
    ASSERT_EQ(qelColor_GetAttribute(coloration, "name", nullptr, &size), 0);
    EXPECT_EQ(size, 7u);
    char buffer[8];
    std::memset(buffer, 'x', sizeof buffer);
    uint64_t shortSize = 6;
    EXPECT_EQ(qelColor_GetAttribute(coloration, "Name", buffer, &shortSize), -4);
    EXPECT_EQ(shortSize, 6u);
    EXPECT_EQ(buffer[0], 'x');
    ASSERT_EQ(qelColor_GetAttribute(coloration, "Name", buffer, &size), 0);
    EXPECT_STREQ(buffer, "Spring");
    EXPECT_EQ(qelColor_GetAttribute(coloration, "Name", buffer, nullptr), -1);
    EXPECT_EQ(Attribute(coloration, "MaxInk"), "2295") << "defaults answer";
    EXPECT_EQ(Attribute(coloration, "NoSuchAttribute"), "<-1>");

    // Text with a UTF-8 mark comes back in Mac Roman (é is 0x8E there).
    const std::string accented = std::string(kBOM) + "Caf\xC3\xA9";
    Set(coloration, "Comments", accented);
    EXPECT_EQ(Attribute(coloration, "Comments"), "Caf\x8E");

    Set(coloration, "Password", "s3cret");
    for (const char* key : {"Password", "PASSWORD"})
        EXPECT_EQ(qelColor_GetAttribute(coloration, key, nullptr, &size), -1) << key;
    EXPECT_EQ(qelColor_GetAttribute(nullptr, "Name", nullptr, &size), -5);
    EXPECT_EQ(qelColor_SetAttribute(nullptr, "Name", "x", 1), -5);
    EXPECT_EQ(qelColor_SetAttribute(coloration, nullptr, "x", 1), -1);
    qelColor_DeleteColoration(&coloration);
}

TEST(ColorationsApi, UserDataFallsBackOnTheUserPrefixForColorationsOnly)
{
    void* coloration = qelColor_CreateColoration("Spring", 0);
    void* item = qelColor_CreateColorationItem("Red", 0, 0);
    for (void* object : {coloration, item}) {
        const bool isColoration = object == coloration;
        auto set = isColoration ? qelColor_SetColorationIData : qelColor_SetColorationItemIData;
        auto get = isColoration ? qelColor_GetColorationIData : qelColor_GetColorationItemIData;
        ASSERT_EQ(set(object, "__USR_CLR_Client", "A", 1), 0);
        const std::string client =
            ReadText([&](char* buffer, uint64_t* size) { return get(object, "Client", buffer, size); });
        EXPECT_EQ(client, isColoration ? "A" : "<-1>");
        ASSERT_EQ(set(object, "Client", "B", 1), 0);
        EXPECT_EQ(ReadText([&](char* buffer, uint64_t* size) { return get(object, "client", buffer, size); }), "B")
            << "the key itself wins and keys match in any case";
        char two[2];
        uint64_t size = 1;
        EXPECT_EQ(get(object, "Client", two, &size), -4);
        EXPECT_EQ(get(object, "Missing", nullptr, &size), -1);
        EXPECT_EQ(set(object, "Bad|Key", "x", 1), -1) << "a key that would not read back";
    }
    // The user data travels in the coloration's part "IData".
    EXPECT_NE(Part(qelColor_GetColorationXMLObject, coloration, nullptr, "IData").find("[Client|19|B]"),
              std::string::npos);
    EXPECT_EQ(qelColor_GetColorationIData(nullptr, "Client", nullptr, nullptr), -5);

    void* information = qelColor_LoadIDataFromRsrc(nullptr, 0);
    ASSERT_NE(information, nullptr);
    EXPECT_EQ(qelColor_SetIDataElement(information, "Job", "42", 2), 0);
    EXPECT_EQ(ReadText([&](char* buffer, uint64_t* size) {
                  return qelColor_GetIDataElement(information, "JOB", buffer, size);
              }),
              "42");
    qelColor_DeleteIData(&information);
    EXPECT_EQ(information, nullptr);
    EXPECT_EQ(qelColor_GetIDataElement(nullptr, "Job", nullptr, nullptr), -5);
    qelColor_DeleteColorationItem(&item);
    qelColor_DeleteColoration(&coloration);
}

// --- XML parts ------------------------------------------------------------------------------------------

TEST(ColorationsApi, PartsGoOutAndComeInAsXMLText)
{
    void* colorations = SampleColorations();
    void* coloration = qelColor_GetColorationAddr(colorations, 0);
    const std::string ink = Part(qelColor_GetColorationXMLObject, coloration, nullptr, "inksettings");
    EXPECT_EQ(ink.rfind("<?xml", 0), 0u) << "with the declaration";
    EXPECT_NE(ink.find("<InkSettings"), std::string::npos);
    EXPECT_EQ(Part(qelColor_GetColorationXMLObject, coloration, nullptr, "NoSuchPart"), "<-1>");
    EXPECT_EQ(qelColor_GetColorationXMLObject(nullptr, nullptr, "Coloration", nullptr, nullptr), -1);

    // Any other key is a child element; what is written reads back.
    const std::string note = "<Note Kind=\"print\">first run</Note>";
    SetPart(coloration, "Note", note);
    EXPECT_NE(Part(qelColor_GetColorationXMLObject, coloration, nullptr, "Note").find("first run"),
              std::string::npos);
    uint64_t size = 0;
    EXPECT_EQ(ReadText([&](char* buffer, uint64_t* s) {
                  return qelColor_GetColorationXMLObjectAttr(coloration, nullptr, "Note", "value", buffer, s);
              }),
              "first run");
    EXPECT_EQ(ReadText([&](char* buffer, uint64_t* s) {
                  return qelColor_GetColorationXMLObjectAttr(coloration, nullptr, "Note", "Kind", buffer, s);
              }),
              "print");
    EXPECT_EQ(qelColor_GetColorationXMLObjectAttr(coloration, nullptr, "Note", "Missing", nullptr, &size), -1);

    // Setting one attribute of a part changes only that attribute.
    SetPart(coloration, "InkSettings", R"(<InkSettings Name="Old" Enable="Y"/>)");
    ASSERT_EQ(qelColor_SetColorationXMLObjectAttr(coloration, "InkSettings", "Name", "Press", 5), 0);
    const std::string changed = Part(qelColor_GetColorationXMLObject, coloration, nullptr, "InkSettings");
    EXPECT_NE(changed.find("Name=\"Press\""), std::string::npos);
    EXPECT_NE(changed.find("Enable=\"Y\""), std::string::npos);
    EXPECT_EQ(qelColor_SetColorationXMLObjectAttr(coloration, "NoSuchPart", "Name", "x", 1), -1);

    // The attributes the coloration answers itself.
    auto attr = [&](const char* key, const char* attribute) {
        return ReadText([&](char* buffer, uint64_t* s) {
            return qelColor_GetColorationXMLObjectAttr(coloration, nullptr, key, attribute, buffer, s);
        });
    };
    EXPECT_EQ(attr("NoSuchPart", "FilterSpace"), "<-1>") << "a part that is not there";
    EXPECT_EQ(attr("InkSettings", "FilterSpace"), "MULTICHANNEL");
    EXPECT_EQ(attr("ProfileInfo", "ProfileName"), "sRGB IEC61966-2.1");
    EXPECT_EQ(attr("ProfileInfo", "Alias"), "@sRGB");
    SetPart(coloration, "InkSettings", R"(<InkSettings Name=""/>)");
    EXPECT_EQ(attr("Coloration", "FilterSpace"), "RGB");
    SetPart(coloration, "ProfileInfo", R"(<ProfileInfo Space="GRAY" Alias="@GRAY"/>)");
    size = 0;
    EXPECT_EQ(qelColor_GetColorationXMLObjectAttr(coloration, nullptr, "Coloration", "FilterSpace", nullptr, &size),
              0);
    EXPECT_EQ(size, 1u) << "a gray coloration prints in no space of the list";

    // The password stays inside, whatever part it is asked from.
    EXPECT_EQ(attr("Coloration", "Password"), "<-1>");
    EXPECT_EQ(attr("Coloration", "password"), "<-1>");

    // Text that does not parse is an empty document for the coloration.
    EXPECT_EQ(qelColor_SetColorationXMLObject(coloration, "Coloration", "<not xml", 8), 0);
    EXPECT_EQ(qelColor_SetColorationXMLObject(nullptr, "Coloration", "<a/>", 4), -1);
    EXPECT_EQ(qelColor_SetColorationsXMLObject(nullptr, "Colorations", "<a/>", 4), 0);

    // A collection part, and the whole document read and appended again.
    const std::string whole = Part(
        [](void* object, void*, const char* key, char* buffer, uint64_t* s) {
            return qelColor_GetColorationsXMLObject(object, key, buffer, s);
        },
        colorations, nullptr, "Colorations");
    EXPECT_EQ(Count(whole, "<Coloration "), 3u);
    ASSERT_EQ(qelColor_SetColorationsXMLObject(colorations, "Colorations", whole.data(), whole.size()), 0);
    int32_t count = 0;
    qelColor_GetColorationsInformation(colorations, 0, &count, 4);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(qelColor_SetColorationsXMLObject(colorations, "WorkingProfiles", "<WorkingProfiles/>", 18), -1);
    qelColor_DeleteColorations(&colorations);
}

TEST(ColorationsApi, ItemKeysSplitAtTheHashAndPrintingKeysNeedTheColoration)
{
    void* colorations = SampleColorations();
    void* coloration = qelColor_GetColorationAddr(colorations, 0);
    void* item = qelColor_GetColorationItemAddr(coloration, 0);

    const std::string orange = Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterRGB#FF8000");
    EXPECT_NE(orange.find(">255,128,0@0.00;255,255,255@255.00<"), std::string::npos) << orange;
    const std::string black = Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterRGB");
    EXPECT_NE(black.find(">0,0,0@0.00;"), std::string::npos) << black;
    EXPECT_EQ(Part(qelColor_GetColorationItemXMLObject, item, nullptr, "FilterRGB#FF8000"), "<-1>");
    EXPECT_EQ(Part(qelColor_GetColorationItemXMLObject, item, nullptr, "FilterGradient"), "<-1>");
    EXPECT_NE(Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterGradient").find("<Gradient"),
              std::string::npos);
    EXPECT_NE(Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterGradientWithOpacity")
                  .find("<Gradient"),
              std::string::npos);
    EXPECT_EQ(Part(qelColor_GetColorationItemXMLObject, item, coloration, "Gradient#ignored"),
              Part(qelColor_GetColorationItemXMLObject, item, nullptr, "Gradient"))
        << "the part after # is only an argument";
    EXPECT_NE(Part(qelColor_GetColorationItemXMLObject, item, nullptr, "sRGBGradient").find("<sRGBGradient"),
              std::string::npos);

    // An ink scheme that is not loaded makes the printing keys fail.
    ASSERT_EQ(qelColor_SetColorationXMLObjectAttr(coloration, "InkSettings", "Name", "Not Loaded", 10), 0);
    EXPECT_EQ(Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterGradient"), "<-1>");
    EXPECT_EQ(Part(qelColor_GetColorationItemXMLObject, item, coloration, "FilterRGB#00FF00"), "<-1>");

    // Writing: the item's parts, attributes of a part, read-only keys by name.
    SetItemPart(item, "Texture", R"(<Texture Path="/tex/linen.png" Scale="50"/>)");
    EXPECT_EQ(ReadText([&](char* buffer, uint64_t* s) {
                  return qelColor_GetColorationItemXMLObjectAttr(item, coloration, "Texture", "Scale", buffer, s);
              }),
              "50");
    ASSERT_EQ(qelColor_SetColorationItemXMLObjectAttr(item, "Texture", "Scale", "75", 2), 0);
    EXPECT_EQ(ReadText([&](char* buffer, uint64_t* s) {
                  return qelColor_GetColorationItemXMLObjectAttr(item, nullptr, "Texture", "scale", buffer, s);
              }),
              "75");
    EXPECT_EQ(qelColor_SetColorationItemXMLObjectAttr(item, "FilterRGB", "x", "1", 1), -1)
        << "read without the coloration, a printing key has nothing to set";
    SetItemPart(item, "FilterRGB", "<FilterRGB Kept=\"yes\"/>");
    EXPECT_NE(Part(qelColor_GetColorationItemXMLObject, item, nullptr, "ColorationItem").find("<FilterRGB"),
              std::string::npos)
        << "written by name as a child";
    EXPECT_EQ(qelColor_GetColorationItemXMLObject(nullptr, coloration, "Gradient", nullptr, nullptr), -1);
    qelColor_DeleteColorations(&colorations);
}

// --- Dotted keys ------------------------------------------------------------------------------------------

TEST(ColorationsApi, DottedKeysNameTheCollectionItsColorationsAndItems)
{
    void* colorations = SampleColorations();
    void* first = qelColor_GetColorationAddr(colorations, 0);
    ASSERT_EQ(qelColor_SetColorationIData(first, "Client", "Acme", 4), 0);
    ASSERT_EQ(qelColor_SetColorationXMLObjectAttr(qelColor_GetColorationAddr(colorations, 2), "InkSettings", "Name",
                                                  "Press", 5),
              0);
    const struct {
        const char* key;
        const char* expected;
    } cases[] = {
        {"Colorations.Name", "Set"},
        {"colorations.Name", "Set"},
        {"Colorations.Coloration.count", "3"},
        {"Colorations.x.count", "3"},
        {"Colorations.Coloration@2.Name", "C2"},
        {"Colorations.Coloration@2.index", "2"},
        {"Colorations.Coloration.index", "-1"},
        {"Colorations.index", "<-1>"},
        {"Colorations.Coloration@7.Name", "<-1>"},
        {"Colorations.Coloration@0.ColorationItem.count", "2"},
        {"Colorations.Coloration@0.ColorationItem.countActive", "2"},
        {"Colorations.Coloration@0.ColorationItem@1.count", "2"},
        {"Colorations.Coloration@0.ColorationItem@1.x.count", ""},
        {"Colorations.Coloration@0.ColorationItem@1.ChannelName", "Gold"},
        {"Colorations.Coloration@0.ColorationItem@0.Gradient.Space", "RGB"},
        {"Colorations.Coloration@2.InkSettings.Name", "Press"},
        {"Colorations.Coloration@0.InkSettings.Client", "Acme"},
        {"Colorations.Coloration@0.Client", "<-1>"},
        {"Colorations.Coloration@0.ColorationItem", "<-1>"},
        {"Colorations.ColorationItem@0.Name", ""},
        {"Colorations.Coloration@0.Password", "<-1>"},
        {"Colorations.Coloration@0.Coloration.Password", "<-1>"},
        {"Colorations.Coloration@0.InkSettings.password", "<-1>"},
        {"Other.Name", "<-1>"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Dotted(colorations, c.key), c.expected) << c.key;

    EXPECT_NE(Dotted(colorations, "Colorations.Coloration@0.InkSettings").find("<InkSettings"), std::string::npos)
        << "a part that is no attribute comes as XML text";
    const std::string whole = Dotted(colorations, "Colorations");
    EXPECT_EQ(Count(whole, "<Coloration "), 3u);
    char small[2];
    uint64_t size = sizeof small;
    EXPECT_EQ(qelColor_GetColorationsData(colorations, "Colorations.Coloration.count", small, &size), 0);
    size = 1;
    EXPECT_EQ(qelColor_GetColorationsData(colorations, "Colorations.Coloration.count", small, &size), -4);
    EXPECT_EQ(qelColor_GetColorationsData(nullptr, "Colorations.Name", nullptr, &size), -5);
    qelColor_DeleteColorations(&colorations);
}
