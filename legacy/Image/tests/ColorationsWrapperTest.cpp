/*
 * Exercises the qel_ functions that load colorations from a path or from memory into a
 * WColorations and report them by count and index. The fixture builds a small collection, saves it
 * as .xcm or .xcl and loads it back through the wrapper. When a script is passed,
 * recordingCallback notes each message in it and takes its answers and replacement values from it.
 * The tests compare that record, the result codes and the loaded gradients. WColorations remembers
 * the last path, so the order of loads within a test matters.
 */
#include "CColoration.h"
#include "CColorationItem.h"
#include "CColorations.h"
#include "CDummyBuffer.h"
#include "CNewDataController.h"
#include "CStPrefColorSettings.h"
#include "TempDir.h"
#include "UColorGradient.h"
#include "UXclColoration.h"
#include "UXcmColoration.h"
#include "WColorations.h"

#include "ColorationTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using colorationtest::pascal;
using colorationtest::TCountingConverter;

// What a callback saw, one entry per message.
struct TSeen {
    int message = 0;
    // This field and those after it are filled for stop messages; other messages leave the
    // defaults.
    std::string name;
    int32_t kind = 0;
    float components[4] = {};
    float position = 0;
};

// The state shared between a test and its callback, passed through the load call as an untyped
// pointer. One script used for several loads keeps collecting messages and keeps counting through
// its answers.
struct TScript {
    std::vector<TSeen> seen;
    // Answers for the messages in order (0 once they run out).
    std::vector<int> answers;
    // Offered as the new colour of each stop. The tests expect these values to arrive in the
    // gradient as the bytes 10, 20 and 30.
    float newColour[4] = {-10, -20, -30, 0};
    std::string replacementPath;
};

// Copies the value out, since an offset into a byte record guarantees no alignment for T.
template <class T> T at(const uint8_t* record, size_t offset)
{
    T value;
    std::memcpy(&value, record + offset, sizeof value);
    return value;
}

// Reads the record at the offsets WColorations publishes and writes its answers back into the same
// record, so what it writes is input for the loader once it returns.
int recordingCallback(int message, void* record, void* data)
{
    auto* script = static_cast<TScript*>(data);
    auto* bytes = static_cast<uint8_t*>(record);
    TSeen seen;
    seen.message = message;
    // Stop messages get a new colour. Other messages get the replacement path, and only if the
    // script has one; otherwise their record stays untouched.
    if (message == WColorations::kMessageStop) {
        // The name sits at the very start of the record and ends with a zero, unlike the
        // length-prefixed names used elsewhere here.
        seen.name = reinterpret_cast<const char*>(bytes);
        seen.kind = at<int32_t>(bytes, WColorations::kKindOffset);
        for (int k = 0; k < 4; ++k) {
            seen.components[k] = at<float>(bytes, WColorations::kComponentsOffset + 4 * k);
            std::memcpy(bytes + WColorations::kNewColourOffset + 4 * k, &script->newColour[k], 4);
        }
        seen.position = at<float>(bytes, WColorations::kPositionOffset);
    } else if (!script->replacementPath.empty()) {
        std::strcpy(reinterpret_cast<char*>(bytes + WColorations::kReplacementPathOffset),
                    script->replacementPath.c_str());
    }
    // Taken before the message is added, so the first message gets answers[0].
    const size_t index = script->seen.size();
    script->seen.push_back(seen);
    return index < script->answers.size() ? script->answers[index] : 0;
}

class ColorationsWrapper : public ::testing::Test {
protected:
    qeltest::TempDir dir;
    TCountingConverter converter;
    CNewDataController heap;

    // The working profile is global and therefore set for each test. A coloration stored without a
    // profile name ends up with this one.
    void SetUp() override { CStPrefColorSettings::SetRGBWorkingProfile("Generic sRGB Profile"); }

    // Two RGB colorations; each has one item whose gradient has stops at 0,
    // 128, 254 and 255, the first item also a colour-library name.
    void fill(CColorations& collection)
    {
        for (int c = 0; c < 2; ++c) {
            CColoration* coloration = collection.NewItem(0, "Generic sRGB Profile");
            coloration->SetName(pascal(c ? "Second" : "First").c_str());
            CColorationItem* item = coloration->NewItem(nullptr);
            item->SetChannelNo(1);
            item->SetChannelName(pascal("Ink").c_str());
            CColorationItem::TGradient gradient{};
            // A value of 255 in stops marks the entry as a stop. The entry number doubles as the
            // red value, so tests can tell from the red alone whether a stop kept its colour.
            for (int j : {0, 128, 254, 255}) {
                gradient.stops[j] = 255;
                const unsigned char colour[4] = {static_cast<unsigned char>(j), 51, 102, 0};
                std::memcpy(gradient.colors[j], colour, 4);
            }
            item->SetChannelGradient(&gradient, 0, "Generic sRGB Profile", 0);
            // The five bytes are the length byte and the four letters of "Navy". The second
            // coloration gets no name, so that tests can see an empty one reported.
            if (c == 0)
                item->SetColorLibFieldData("\x04Navy", 5, pascal("Name").c_str(), 19);
        }
    }
    std::string saveXcm(const std::string& name)
    {
        CColorations collection(&heap, nullptr);
        fill(collection);
        const std::string path = dir / name;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot be
        // used in a function that returns one.
        EXPECT_EQ(UXcmColoration::SaveColorations(&collection, path, ""), 0);
        return path;
    }
    std::string saveXcl(const std::string& name)
    {
        CColorations collection(&heap, nullptr);
        fill(collection);
        const std::string path = dir / name;
        EXPECT_EQ(UXclColoration::SaveColorations(collection, path), 0);
        return path;
    }
    // Without a script both the callback and its data pointer are null, which is how the tests
    // load without any messages.
    static int load(WColorations* w, const std::string& path, TScript* script = nullptr)
    {
        return qel_LoadColorations(w, path.c_str(), nullptr, 0, UXcmColoration::kAllColorations,
                                   script ? recordingCallback : nullptr, script, nullptr, nullptr);
    }
};

// Pairs creation with release, so the handle is released even when an ASSERT leaves the test
// early.
struct TWrapper {
    WColorations* w = qel_InitColorations();
    ~TWrapper() { qel_EndColorations(w); }
};

TEST_F(ColorationsWrapper, ReadsByExtensionAndSetsTheGradientSettings)
{
    const std::string xcm = saveXcm("lower.xcm");
    std::filesystem::copy_file(xcm, dir / "upper.XCM");
    const std::string xcl = saveXcl("binary.xcl");
    // The content is a valid .xcm document, so the refusal with -43 below can only come from the
    // extension.
    std::filesystem::copy_file(xcm, dir / "other.xml");
    struct Case {
        std::string path;
        int result;
        int count;
    } cases[] = {
        {xcm, 0, 2},
        {dir / "upper.XCM", 0, 2},
        {xcl, 0, 2},
        {dir / "other.xml", -43, 0},
        {dir / "missing.xcm", -43, 0},
        {dir / "missing.xcl", -43, 0},
        {dir / "noextension", -43, 0},
    };
    for (const Case& c : cases) {
        // Set to another value first, so that the 4 seen below must come from creating the
        // wrapper.
        UColorGradient::sMethod = 1;
        TWrapper wrapper;
        EXPECT_EQ(UColorGradient::sMethod, 4);
        EXPECT_EQ(UColorGradient::sMode, 1);
        EXPECT_EQ(load(wrapper.w, c.path), c.result) << c.path;
        EXPECT_EQ(qel_ColorationsCount(wrapper.w), c.count) << c.path;
        if (c.count) {
            unsigned char name[256];
            qel_GetColorations(wrapper.w, 1)->GetName(name);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(name + 1), name[0]), "Second");
        }
        // The count is the first index past the end, and for the failed loads it is 0, which
        // covers the empty document too.
        EXPECT_EQ(qel_GetColorations(wrapper.w, c.count), nullptr);
        EXPECT_EQ(qel_GetColorations(wrapper.w, -1), nullptr);
    }
    EXPECT_EQ(qel_EndColorations(nullptr), 0);
}

// The same path is not read twice; any other load in between, failed or
// not, makes the next load of that path read it again.
TEST_F(ColorationsWrapper, RemembersOnlyThePathOfTheDocumentItHolds)
{
    const std::string path = saveXcm("card.xcm");
    TWrapper wrapper;
    TScript script;
    ASSERT_EQ(load(wrapper.w, path, &script), 0);
    // The number of messages serves as proof of reading: a load that skips the file adds none.
    const size_t messages = script.seen.size();
    ASSERT_GT(messages, 0u);
    EXPECT_EQ(load(wrapper.w, path, &script), 0);
    // The second load reports success without sending a message, so the document was kept and not
    // read again.
    EXPECT_EQ(script.seen.size(), messages);
    EXPECT_EQ(wrapper.w->LastPath(), path);

    // A failed load empties the document and forgets the path.
    EXPECT_EQ(load(wrapper.w, dir / "missing.xcm"), -43);
    EXPECT_EQ(qel_ColorationsCount(wrapper.w), 0);
    EXPECT_EQ(wrapper.w->LastPath(), "");
    EXPECT_EQ(load(wrapper.w, path), 0);
    // Had the old path still been remembered, this load would have been skipped and the count
    // would have stayed 0.
    EXPECT_EQ(qel_ColorationsCount(wrapper.w), 2);

    // A load from memory replaces the document: the path is read again.
    const std::string xml = "<Colorations><Coloration Name=\"Only\"/></Colorations>";
    EXPECT_EQ(qel_LoadColorationsFromStream(wrapper.w, xml.c_str(), static_cast<uint32_t>(xml.size()), nullptr, 0,
                                            UXcmColoration::kAllColorations, nullptr, nullptr, nullptr, nullptr),
              0);
    // One coloration instead of two shows that the load from memory replaced the document and did
    // not add to it.
    EXPECT_EQ(qel_ColorationsCount(wrapper.w), 1);
    EXPECT_EQ(load(wrapper.w, path), 0);
    EXPECT_EQ(qel_ColorationsCount(wrapper.w), 2);

    // Paths are compared exactly: another spelling is another file.
    const std::string upper = dir / "CARD.xcm";
    std::filesystem::copy_file(path, upper);
    // A fresh script starts empty, so a single message in it proves that the file was read.
    TScript again;
    EXPECT_EQ(load(wrapper.w, upper, &again), 0);
    EXPECT_FALSE(again.seen.empty());
}

// The kind of data is told from the bytes, as there is no extension to go by. A null pointer gives
// -50, while bytes that are too short or incomplete give kWrongKind.
TEST_F(ColorationsWrapper, LoadsXmlTextAndBinaryBytesFromMemory)
{
    CColorations collection(&heap, nullptr);
    fill(collection);
    CDummyBuffer buffer;
    ASSERT_EQ(UXclColoration::SaveColorationsToBuffer(collection, buffer), 0);
    std::string text;
    ASSERT_EQ(UXcmColoration::SaveColorationsFromStream(&collection, text, ""), 0);
    // XML text followed by bytes after its NUL, and XML text with no NUL at
    // all inside the length given.
    std::string padded = text + std::string(1, '\0') + "garbage";
    TWrapper wrapper;
    struct Case {
        const char* bytes;
        uint32_t length;
        int result;
        int count;
    } cases[] = {
        {buffer.GetPtr(), buffer.GetSize(), 0, 2},
        {padded.data(), static_cast<uint32_t>(padded.size()), 0, 2},
        {text.data(), static_cast<uint32_t>(text.size()), 0, 2},
        {"XCL", 3, UXclColoration::kWrongKind, 0},
        {"<Colorations", 12, UXclColoration::kWrongKind, 0},
        {"", 0, UXclColoration::kWrongKind, 0},
        {nullptr, 4, -50, 0},
    };
    // One wrapper serves all the cases. The first refused one follows a load of two colorations,
    // so its count of 0 shows that a failure also empties the document.
    for (const Case& c : cases) {
        EXPECT_EQ(qel_LoadColorationsFromStream(wrapper.w, c.bytes, c.length, nullptr, 0,
                                                UXcmColoration::kAllColorations, nullptr, nullptr, nullptr, nullptr),
                  c.result)
            << c.length;
        EXPECT_EQ(qel_ColorationsCount(wrapper.w), c.count);
    }
}

// Message 100 before each coloration, 103 for each stop but the last entry,
// with the item's library name, the kind, the components and the position;
// the colours the callback gives replace the stops.
TEST_F(ColorationsWrapper, CallbackAnnouncesColorationsAndStops)
{
    const std::string path = saveXcm("card.xcm");
    TWrapper wrapper;
    TScript script;
    ASSERT_EQ(load(wrapper.w, path, &script), 0);
    std::vector<int> messages;
    for (const TSeen& s : script.seen)
        messages.push_back(s.message);
    // Each coloration has stops at 0, 128, 254 and 255. Its announcement is followed by three stop
    // messages, as entry 255 is left out.
    EXPECT_EQ(messages, (std::vector<int>{100, 103, 103, 103, 100, 103, 103, 103}));
    const TSeen& first = script.seen[1];
    EXPECT_EQ(first.name, "Navy");
    EXPECT_EQ(first.kind, 3);
    // Positions run against the entry numbers, as 1 - entry / 255: entry 0 gives 1, entry 128
    // gives 127 / 255 and entry 254 gives 1 / 255.
    EXPECT_FLOAT_EQ(first.position, 1.0f);
    EXPECT_FLOAT_EQ(first.components[1], 51 / 255.0f);
    EXPECT_FLOAT_EQ(script.seen[2].position, 1.0f - 128 / 255.0f);
    EXPECT_FLOAT_EQ(script.seen[3].position, 1.0f / 255.0f);
    // Message 5 is the first stop of the second coloration, whose item has no library name. The
    // name of the item before must not linger in the record.
    EXPECT_EQ(script.seen[5].name, "");

    const auto* gradient = qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetChannelGradient();
    for (int j : {0, 128, 254})
        EXPECT_EQ(std::vector<int>(gradient->colors[j], gradient->colors[j] + 3), (std::vector<int>{10, 20, 30}))
            << j;
    // Entry 255 was never announced and keeps its colour.
    EXPECT_EQ(gradient->colors[255][0], 255);
    unsigned length = 0;
    unsigned char type = 0;
    const char* name =
        qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetColorLibFieldDataAddr(pascal("Name").c_str(), &length, &type);
    ASSERT_NE(name, nullptr);
    // In the document the name keeps its length byte; only the callback record has it ending with
    // a zero.
    EXPECT_EQ(std::string(name + 1, static_cast<unsigned char>(name[0])), "Navy");
}

// An error answer from the callback never fails the load. It decides which change is skipped and
// whether the next coloration is announced.
TEST_F(ColorationsWrapper, CallbackFailuresOnlySkipSteps)
{
    const std::string path = saveXcm("card.xcm");
    struct Case {
        // Answers are matched to messages by position: in {0, 0, 0, 5} the 5 goes to the fourth
        // message, the third stop of the first coloration.
        std::vector<int> answers;
        std::vector<int> messages;
        int firstRed; // entry 0 of the first coloration afterwards
    } cases[] = {
        // A refused coloration still announces its stops; the last one
        // succeeding lets the next coloration be announced.
        {{7}, {100, 103, 103, 103, 100, 103, 103, 103}, 10},
        // The last stop failing keeps message 100 from the next coloration.
        {{0, 0, 0, 5}, {100, 103, 103, 103, 103, 103, 103}, 10},
        // A refused stop keeps its colour.
        {{0, 9}, {100, 103, 103, 103, 100, 103, 103, 103}, 0},
    };
    for (const Case& c : cases) {
        TWrapper wrapper;
        TScript script;
        script.answers = c.answers;
        ASSERT_EQ(load(wrapper.w, path, &script), 0);
        std::vector<int> messages;
        for (const TSeen& s : script.seen)
            messages.push_back(s.message);
        EXPECT_EQ(messages, c.messages);
        // Red 10 means the callback's colour was taken; red 0 is what the file had for entry 0.
        EXPECT_EQ(qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetChannelGradient()->colors[0][0], c.firstRed);
    }
    // Output floats left at zero give a black stop.
    {
        TWrapper wrapper;
        TScript script;
        // Zero is a colour like any other here and must not be read as "no answer".
        std::memset(script.newColour, 0, sizeof script.newColour);
        ASSERT_EQ(load(wrapper.w, path, &script), 0);
        const auto* gradient = qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetChannelGradient();
        EXPECT_EQ(std::vector<int>(gradient->colors[128], gradient->colors[128] + 3), (std::vector<int>{0, 0, 0}));
    }
    // A replacement path that names no profile leaves the profile alone, and
    // stops whose profile path the list does not hold keep their colours.
    TWrapper wrapper;
    TScript script;
    // Nothing creates this file, so the path leads to no profile.
    script.replacementPath = dir / "nothing.icc";
    ASSERT_EQ(load(wrapper.w, path, &script), 0);
    char profile[256];
    qel_GetColorations(wrapper.w, 0)->GetColorProfileName(profile, sizeof profile);
    EXPECT_STREQ(profile, "Generic sRGB Profile");
    // The callback offered its new colours again, so a red of 128 shows that they were not
    // applied.
    EXPECT_EQ(qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetChannelGradient()->colors[128][0], 128);
}

TEST_F(ColorationsWrapper, WithoutCallbackOnlyTheProfileIsSettled)
{
    CColorations collection(&heap, nullptr);
    fill(collection);
    // Clears the second coloration's profile name, which loading has to fill with the working
    // profile.
    collection.ItemAt(1)->SetColorSpace(0, "", 0, -1, -1);
    // A coloration named for a profile of another space is converted to it.
    CColoration* third = collection.NewItem(0, "Generic CMYK Profile");
    third->SetName(pascal("Third").c_str());
    const std::string path = dir / "plain.xcm";
    ASSERT_EQ(UXcmColoration::SaveColorations(&collection, path, ""), 0);
    TWrapper wrapper;
    ASSERT_EQ(load(wrapper.w, path), 0);
    char profile[256];
    qel_GetColorations(wrapper.w, 1)->GetColorProfileName(profile, sizeof profile);
    EXPECT_STREQ(profile, "Generic sRGB Profile");
    EXPECT_EQ(qel_GetColorations(wrapper.w, 0)->ItemAt(0)->GetChannelGradient()->colors[128][0], 128);
    ASSERT_EQ(qel_ColorationsCount(wrapper.w), 3);
    // It was created with space 0 but a CMYK profile. The profile decides, and the coloration
    // comes back with space 2, while the first one stays at 0.
    EXPECT_EQ(qel_GetColorations(wrapper.w, 2)->GetColorSpace(), 2);
    EXPECT_EQ(qel_GetColorations(wrapper.w, 0)->GetColorSpace(), 0);
}

} // namespace
