// The resource controller's colorations: the collection from the 'XCM '
// text, the older collection and per-coloration blocks, and its serialised
// form brought in line with a document's channels.

#include "../../colour/tests/LegacyBytes.h"
#include "RsrcTestSupport.h"
#include "qelColor.h"
#include "qelTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using legacytest::ColorationRecord;
using legacytest::ItemRecord;
using legacytest::TColoration;
using legacytest::TItem;

using rsrctest::Controlled;

std::string Attribute(void* object, const char* key)
{
    uint64_t size = 0;
    if (qelColor_GetAttribute(object, key, nullptr, &size) != 0)
        return "<none>";
    std::string text(size, '\0');
    qelColor_GetAttribute(object, key, text.data(), &size);
    return text.c_str();
}

// The count starts at 0, so a query that writes nothing yields an empty list. The colorations
// reached by address still belong to the collection and must not be deleted here.
std::vector<std::string> Names(void* colorations)
{
    int32_t count = 0;
    qelColor_GetColorationsInformation(colorations, 0, &count, sizeof count);
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i)
        names.push_back(Attribute(qelColor_GetColorationAddr(colorations, i), "Name"));
    return names;
}

// A collection "Set" of colorations with these names, as XML text.
std::string XcmText(const std::vector<std::string>& names)
{
    void* set = qelColor_CreateColorations("Set", 0);
    for (const std::string& name : names) {
        void* coloration = qelColor_CreateColoration(name.c_str(), 0);
        qelColor_AppendColoration(set, &coloration);
        // Each coloration is deleted right after it is appended, while the set is saved only
        // later, so the set must not depend on this handle.
        qelColor_DeleteColoration(&coloration);
    }
    uint64_t size = 0;
    // Called once without a buffer for the size and once more to write the text.
    qelColor_SaveColorationsToStream(set, nullptr, &size, ~uint64_t(0));
    std::string text(size, '\0');
    qelColor_SaveColorationsToStream(set, text.data(), &size, ~uint64_t(0));
    qelColor_DeleteColorations(&set);
    return text.c_str();
}

// One coloration with a single default item, in the older binary form.
std::string OlderColoration(const std::string& name)
{
    TColoration record;
    record.name = name;
    record.items = {ItemRecord(TItem())};
    return ColorationRecord(record).str();
}

TEST(RsrcColorations, IndexesCountOnFromTheTextIntoTheOlderBlocks)
{
    Controlled c;
    c.add(QelFourCC("XCM "), XcmText({"A", "B"}));
    for (const char* name : {"Old1", "Old2", "Old3"})
        c.add(QelFourCC("Colo"), OlderColoration(name));
    struct Case {
        // Index -1 asks for all colorations. Otherwise the text's colorations come first and the
        // older blocks continue the count: A and B are 0 and 1, Old1 is 2, so index 3 is Old2.
        short index;
        int result;
        std::vector<std::string> names;
    } cases[] = {
        {-1, 0, {"A", "B", "Old1", "Old2", "Old3"}},
        {1, 0, {"B"}},
        {3, 0, {"Old2"}},
        // No coloration there: a failure, not a made-up coloration.
        {9, -1, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.index);
        void* colorations = nullptr;
        ASSERT_EQ(qel_RsrcCtrl_GetColorationsHndl(c.handle, k.index, &colorations, "unused", 0), k.result);
        // Even the failing index 9 hands back a collection, empty but named, so the caller has to
        // delete it in every case.
        ASSERT_NE(colorations, nullptr);
        EXPECT_EQ(Names(colorations), k.names);
        // The text brings its own name, so the name passed to the call is not used.
        EXPECT_EQ(Attribute(colorations, "Name"), "Set");
        qelColor_DeleteColorations(&colorations);
    }
}

TEST(RsrcColorations, WithoutTextOrCollectionBlocks)
{
    // Nothing at all: an empty collection of the given name, answer 1.
    Controlled none;
    void* colorations = nullptr;
    // The answer 1 tells a collection made from nothing apart from one that was read, which
    // answers 0.
    EXPECT_EQ(qel_RsrcCtrl_GetColorationsHndl(none.handle, -1, &colorations, "Fresh", 0), 1);
    ASSERT_NE(colorations, nullptr);
    EXPECT_EQ(Attribute(colorations, "Name"), "Fresh");
    EXPECT_TRUE(Names(colorations).empty());
    qelColor_DeleteColorations(&colorations);

    // Older blocks only: they follow the empty collection, answer 0.
    Controlled older;
    older.add(QelFourCC("Colo"), OlderColoration("Old1"));
    older.add(QelFourCC("Colo"), OlderColoration("Old2"));
    EXPECT_EQ(qel_RsrcCtrl_GetColorationsHndl(older.handle, -1, &colorations, "Fresh", 0), 0);
    EXPECT_EQ(Names(colorations), (std::vector<std::string>{"Old1", "Old2"}));
    qelColor_DeleteColorations(&colorations);

    // An older coloration block that fails has its own code, -2; the text and the collection block
    // share -1.
    struct Case {
        const char* name;
        uint32_t type;
        std::string bytes;
        int result;
    } cases[] = {
        {"text that does not load", QelFourCC("XCM "), "<Colorations><Coloration>", -1},
        {"older block that does not load", QelFourCC("Colo"), "bad", -2},
        {"collection block that does not load", QelFourCC("Cols"), "bad", -1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Controlled c;
        c.add(k.type, k.bytes);
        EXPECT_EQ(qel_RsrcCtrl_GetColorationsHndl(c.handle, -1, &colorations, "Fresh", 0), k.result);
        // Deleted after a failed call as well, because failure can still leave a collection
        // behind.
        qelColor_DeleteColorations(&colorations);
    }
    EXPECT_EQ(qel_RsrcCtrl_GetColorationsHndl(none.handle, -1, nullptr, "Fresh", 0), -1);
}

TEST(RsrcColorations, SerialisedInLineWithTheChannels)
{
    Controlled c;
    // A text block that carries its terminator reads too.
    c.add(QelFourCC("XCM "), XcmText({"A"}) + std::string(1, '\0'));
    c.add(QelFourCC("Colo"), OlderColoration("Old1"));
    // An RGB document with one extra channel "Gold".
    qelTypes::TChannelMap map{};
    // Bits 0 to 2 are the three colour channels and bit 3 is the extra one.
    map.composite = 0x7;
    map.extra = 0x8;
    // Channel names are stored with a leading length byte and no terminator, so "Gold" takes five
    // bytes.
    const std::string names = std::string("\x04") + "Gold";
    unsigned long size = 0;
    // Without a buffer the call only reports the size needed.
    ASSERT_EQ(qel_RsrcCtrl_GetColorations(c.handle, -1, &size, nullptr, sizeof map, &map, names.size(),
                                          const_cast<char*>(names.data()), "unused"),
              0);
    ASSERT_GT(size, 0u);
    std::vector<char> text(size);
    // A size that is too small is refused with -108. It is kept in a variable of its own so that
    // the size found above stays valid for the real call.
    unsigned long small = 10;
    EXPECT_EQ(qel_RsrcCtrl_GetColorations(c.handle, -1, &small, text.data(), sizeof map, &map, names.size(),
                                          const_cast<char*>(names.data()), "unused"),
              -108);
    ASSERT_EQ(qel_RsrcCtrl_GetColorations(c.handle, -1, &size, text.data(), sizeof map, &map, names.size(),
                                          const_cast<char*>(names.data()), "unused"),
              0);
    const std::string xml(text.data(), size);
    EXPECT_NE(xml.find("Name=\"A\""), std::string::npos);
    EXPECT_NE(xml.find("Name=\"Old1\""), std::string::npos);
    // No coloration was built here with the name Gold; it is passed only in the channel names, so
    // finding it shows that the document's channels went into the text.
    EXPECT_NE(xml.find("Gold"), std::string::npos);
    // A collection that does not build answers its code.
    Controlled bad;
    bad.add(QelFourCC("Colo"), "bad");
    size = 0;
    // The code is the same -2 that an unreadable older block gives when the collection is
    // requested as a handle, and it is answered even without a channel map or names.
    EXPECT_EQ(qel_RsrcCtrl_GetColorations(bad.handle, -1, &size, nullptr, 0, nullptr, 0, nullptr, "x"), -2);
}

} // namespace
