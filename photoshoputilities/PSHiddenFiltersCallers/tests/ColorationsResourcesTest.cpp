/*
 * Writes colorations to a document's resources and reads them back, both as whole collections and
 * one by one. The fixture opens a document for each test, and the tests look at the stored blocks
 * as well as at the objects read from them. They also cover a truncated block, a host that refuses
 * new handles, and the extension records, which use resource types of their own.
 */
#include "HostFixture.h"
#include "ResourceBlocks.h"

#include "PSColorationsResources.h"

#include "CColoration.h"
#include "CColorationEXT.h"
#include "CColorations.h"
#include "CColorationsEXT.h"
#include "CNewDataController.h"

namespace qelhost::testing {
namespace {

std::string NameOf(const CColoration& c)
{
    // The name is a Pascal string: the first byte is its length and the text follows. The zeroed
    // buffer gives an empty name if nothing is written.
    unsigned char name[256] = {};
    c.GetName(name);
    return std::string(reinterpret_cast<char*>(name + 1), name[0]);
}

class ColorationsResources : public HostFixture {
protected:
    void SetUp() override
    {
        HostFixture::SetUp();
        doc = &rgbDocument(8, 8);
    }
    std::vector<std::string> stored(const std::string& type) { return resources(*doc, type); }
    void named(CColoration* c, const std::string& name)
    {
        // Builds the Pascal string SetName takes. The length is one byte, so a name may have at
        // most 255 characters.
        std::string p(1, char(name.size()));
        p += name;
        c->SetName(reinterpret_cast<const unsigned char*>(p.data()));
    }
    CNewDataController memory;
    Document* doc = nullptr;
};

TEST_F(ColorationsResources, ACollectionRoundTripsAndAppends)
{
    CColorations out(&memory, nullptr);
    named(out.NewItem(0, ""), "Day");
    named(out.NewItem(2, ""), "Night");
    ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    ASSERT_EQ(stored("Cols").size(), 1u);
    // The 'Cols' block is the header alone; the two colorations are in 'Colo' blocks of their own.
    EXPECT_EQ(stored("Cols")[0].size(), size_t(CColorations::kHeaderSize));
    ASSERT_EQ(stored("Colo").size(), 2u);

    CColorations in(&memory, nullptr);
    // An item already present shows that reading appends: 1 kept and 2 read make 3, in stored
    // order.
    named(in.NewItem(0, ""), "Kept");
    ASSERT_EQ(ReadColorationsResource(nullptr, &memory, &in), 0);
    ASSERT_EQ(in.CountItems(), 3);
    EXPECT_EQ(NameOf(*in.ItemAt(0)), "Kept");
    EXPECT_EQ(NameOf(*in.ItemAt(1)), "Day");
    EXPECT_EQ(NameOf(*in.ItemAt(2)), "Night");

    // One coloration rewritten goes after the others.
    named(out.ItemAt(0), "Dawn");
    // Rewriting index 0 removes that block and adds the new one at the end: Day, Night becomes
    // Night, Dawn, and the count stays 2.
    ASSERT_EQ(WriteColorationResource(nullptr, out.ItemAt(0), 0), 0);
    CColorations again(&memory, nullptr);
    ASSERT_EQ(ReadColorationsResource(nullptr, &memory, &again), 0);
    ASSERT_EQ(again.CountItems(), 2);
    EXPECT_EQ(NameOf(*again.ItemAt(1)), "Dawn");
    CColoration* single = again.NewItem(0, "");
    // Index 0 is now Night, since Day's old place was closed up.
    ASSERT_EQ(ReadColorationResource(nullptr, single, 0), 0);
    EXPECT_EQ(NameOf(*single), "Night");
}

TEST_F(ColorationsResources, StreamsAreBoundedByTheirResources)
{
    CColorations out(&memory, nullptr);
    named(out.NewItem(0, ""), "Whole");
    ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    // A coloration cut short is refused, not read past its end.
    std::string cut = stored("Colo").at(0);
    cut.resize(cut.size() / 2);
    // The handles lent for the old blocks go before the blocks are replaced, so the reads below
    // get the cut bytes.
    dropResourceHandles(host(), doc->id, 0);
    for (auto& [type, blocks] : doc->resources)
        if (type == __builtin_bswap32(code("Colo")))
            blocks = {cut};
    CColorations in(&memory, nullptr);
    EXPECT_NE(ReadColorationsResource(nullptr, &memory, &in), 0);
    CColoration* single = in.NewItem(0, "");
    EXPECT_NE(ReadColorationResource(nullptr, single, 0), 0);
}

TEST_F(ColorationsResources, ARefusedHandleRemovesNothing)
{
    CColorations out(&memory, nullptr);
    named(out.NewItem(0, ""), "Day");
    ASSERT_EQ(WriteColorationsResource(nullptr, &memory, &out), 0);
    // From here the host gives no new handles. Both writers must fail with -108 before they remove
    // what is stored; otherwise the counts below would fall to 0.
    host().refuseNewHandles = true;
    named(out.NewItem(0, ""), "Second");
    EXPECT_EQ(WriteColorationsResource(nullptr, &memory, &out), -108);
    EXPECT_EQ(WriteColorationResource(nullptr, out.ItemAt(0), 0), -108);
    host().refuseNewHandles = false;
    EXPECT_EQ(stored("Cols").size(), 1u);
    EXPECT_EQ(stored("Colo").size(), 1u);
}

TEST_F(ColorationsResources, ExtensionsRoundTrip)
{
    CColorationsEXT out(&memory, nullptr);
    out.NewItem(0, "");
    // The 3 given here is the color space checked after both kinds of read.
    out.NewItem(3, "");
    ASSERT_EQ(WriteColorationsEXTResource(nullptr, &memory, &out), 0);
    EXPECT_EQ(stored("Clxs").size(), 1u);
    EXPECT_EQ(stored("Clxo").size(), 2u);
    CColorationsEXT in(&memory, nullptr);
    ASSERT_EQ(ReadColorationsEXTResource(nullptr, &memory, &in), 0);
    ASSERT_EQ(in.CountItems(), 2);
    EXPECT_EQ(in.ItemAt(1)->GetColorSpace(), 3);
    CColorationEXT* one = in.NewItem(0, "");
    // Resource indexes count from 0 here, so 1 is the second extension.
    ASSERT_EQ(ReadColorationEXTResource(nullptr, one, 1), 0);
    EXPECT_EQ(one->GetColorSpace(), 3);
}

} // namespace
} // namespace qelhost::testing
