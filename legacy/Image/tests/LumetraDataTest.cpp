/*
 * Exercises CLumetraData, the container of panels, through its geometry rules, its binary stream
 * and the XLD wrapper that UXldLumetra puts around that stream. The fixture supplies a 1000 by 800
 * model at 100 ppi, and Fill adds two named panels. Save turns a container into bytes, so tests
 * can compare whole states before and after a load. A refused load has to leave those bytes equal.
 */
#include "CDummyBuffer.h"
#include "CFGridSelection.h"
#include "CLumetraData.h"
#include "CLumetraPanel.h"
#include "CNewDataController.h"
#include "TempDir.h"
#include "UXldLumetra.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;
using qelTypes::VPoint;
using qelTypes::VRect;

Bytes Save(CLumetraData& data)
{
    // The 0x55 filler makes a byte that SaveToStream skips differ from an expected 0, 1 or 2.
    Bytes bytes(data.GetStreamSize(), '\x55');
    EXPECT_EQ(data.SaveToStream(bytes.data()), 0);
    return bytes;
}

VRect Rect(CFGridSelection* grid)
{
    VRect r{};
    grid->RectGrid(&r);
    return r;
}

class LumetraData : public ::testing::Test {
protected:
    // Declared before data, which keeps its address in use: members are built in this order and
    // destroyed in reverse.
    CNewDataController memory;
    CLumetraData data{&memory, 1000, 800, 100.0};

    void Fill()
    {
        data.NewItem(VRect{0, 0, 100, 200})->SetName("One");
        data.NewItem(VRect{10, 10, 50, 50})->SetName("Two");
    }
};

TEST_F(LumetraData, FieldsRulesAndRates)
{
    EXPECT_EQ(data.GetOriginalRate(), 1.0);
    EXPECT_EQ(data.GetMaxOriginalRate(), 1.0);
    VPoint a{}, b{};
    // Both ends have v = 10, and such a segment is not reported; the next one, from v = 10 to v =
    // 40, is.
    data.SetRuleSegment(VPoint{10, 20}, VPoint{10, 80});
    EXPECT_FALSE(data.GetRuleSegment(&a, &b));
    data.SetRuleSegment(VPoint{10, 20}, VPoint{40, 80});
    ASSERT_TRUE(data.GetRuleSegment(&a, &b));
    EXPECT_EQ(a.v, 10);
    EXPECT_EQ(b.h, 80);

    Fill();
    // Doubling the resolution with true rescales the panels: right goes from 200 to 400 and bottom
    // from 100 to 200.
    data.SetResolution(200.0, true);
    EXPECT_EQ(data.PanelAt(0)->GetRect().right, 400);
    // The two axes scale separately: 500/1000 halves right from 400 to 200, while 1600/800 doubles
    // bottom from 200 to 400.
    data.SetOriginalSize(500, 1600, true);
    EXPECT_EQ(data.PanelAt(0)->GetRect().right, 200);
    EXPECT_EQ(data.PanelAt(0)->GetRect().bottom, 400);
    data.ApplyOffset(3, 4);
    EXPECT_EQ(data.PanelAt(0)->GetRect().left, 3);
    EXPECT_EQ(data.PanelAt(0)->GetRect().top, 4);
    data.SetVisibleMode(2);
    EXPECT_EQ(data.PanelAt(1)->GetVisibleMode(), 2);
    data.DisposeItem(data.PanelAt(1));
    // A null panel is accepted and removes nothing, so one of the two panels remains.
    data.DisposeItem(nullptr);
    EXPECT_EQ(data.CountItems(), 1);
}

TEST_F(LumetraData, DefaultPanelTakesThePhysicalSizeOfItsModelArea)
{
    CLumetraData half(&memory, 100, 100, 200.0);
    // The cast selects the NewItem overload that takes a panel; a bare nullptr would also fit the
    // one that takes a grid.
    CLumetraPanel* panel = half.NewItem(static_cast<CLumetraPanel*>(nullptr));
    ASSERT_NE(panel, nullptr);
    // Model 100 pixels at 200 ppi, texture at 200 ppi: proportion 1.
    EXPECT_EQ(Rect(panel->GetImageAreaGrid()).right, 100);
    // With true, the texture area follows the rate: 100 pixels times 2.0 gives 200.
    half.SetOriginalRate(2.0, true);
    EXPECT_EQ(Rect(panel->GetImageAreaGrid()).right, 200);
    EXPECT_EQ(half.GetOriginalRate(), 2.0);
    EXPECT_GT(half.GetMaxOriginalRate(), 1.0);
}

TEST_F(LumetraData, StreamRoundTrip)
{
    Bytes empty = Save(data);
    // A container without panels saves just its header of 1032 bytes. The version starts at byte
    // 0, and the panel count ends at byte 1031.
    ASSERT_EQ(empty.size(), 1032u);
    EXPECT_EQ(empty[1], 1);
    Fill();
    const Bytes b = Save(data);
    EXPECT_EQ(b.size(), 1032 + data.PanelAt(0)->GetStreamSize() + data.PanelAt(1)->GetStreamSize());
    EXPECT_EQ(b[1031], 2);
    CLumetraData loaded(&memory, 1, 1, 100.0);
    // This panel must be gone after the load: the count is 2, not 3, because loading replaces the
    // contents.
    loaded.NewItem(static_cast<CLumetraPanel*>(nullptr));
    ASSERT_EQ(loaded.LoadFromStream(b.data(), long(b.size())), 0);
    ASSERT_EQ(loaded.CountItems(), 2);
    EXPECT_EQ(loaded.PanelAt(1)->Name().Data(), "Two");
    EXPECT_EQ(loaded.PanelAt(1)->GetOwner(), &loaded);
    EXPECT_EQ(Save(loaded), b);
}

// An unknown container version is answered with 0 and damaged data with -1, so a return of 0 alone
// does not prove that panels were loaded.
TEST_F(LumetraData, RefusedStreamsLeaveThePanels)
{
    Fill();
    const Bytes good = Save(data);
    CLumetraData target(&memory, 1, 1, 100.0);
    target.NewItem(VRect{0, 0, 5, 5})->SetName("Kept");
    const Bytes before = Save(target);

    Bytes other = good;
    other[1] = 2; // version 0x00020000
    Bytes counted = good;
    // Sets the top byte of the big-endian count at 1028 to 1031, turning 2 into 0x10000002 panels,
    // far more than the bytes can hold.
    counted[1028] = 0x10;
    struct Case {
        const char* what;
        Bytes bytes;
        int16_t code;
    } cases[] = {
        {"another version", other, 0},
        {"count past the bytes", counted, -1},
        {"cut in a panel", Bytes(good.begin(), good.end() - 10), -1},
        {"cut in the header", Bytes(good.begin(), good.begin() + 500), -1},
    };
    // The same target serves all four cases, so its saved bytes are compared after each refusal.
    for (const Case& c : cases) {
        EXPECT_EQ(target.LoadFromStream(c.bytes.data(), long(c.bytes.size())), c.code) << c.what;
        EXPECT_EQ(Save(target), before) << c.what;
    }
}

// A panel version the reader does not know is no error: the load returns 0 and the new panel stays
// as constructed.
TEST_F(LumetraData, UnknownPanelVersionKeepsItsDefaults)
{
    Bytes b(1032, 0);
    b[1] = 1;
    b[1031] = 1;
    CLumetraPanel model(&memory, 100.0);
    // Zeros in the length of a current panel; if they were read as fields, the shadows name would
    // no longer be the default.
    Bytes panel(model.GetStreamSize(), 0);
    panel[0] = 42;
    b.insert(b.end(), panel.begin(), panel.end());
    ASSERT_EQ(data.LoadFromStream(b.data(), long(b.size())), 0);
    ASSERT_EQ(data.CountItems(), 1);
    EXPECT_EQ(data.PanelAt(0)->Shadows().Data(), "ShadowsImage");
}

TEST_F(LumetraData, XldBuffer)
{
    Fill();
    CDummyBuffer buffer;
    ASSERT_EQ(UXldLumetra::SaveLumetraDataToBuffer(&data, &buffer), 0);
    // The 8 extra bytes are the four-character tag and a four-byte big-endian length of the
    // stream.
    ASSERT_EQ(buffer.GetSize(), data.GetStreamSize() + 8);
    EXPECT_EQ(std::string(buffer.GetPtr(), 4), "XLD ");
    CLumetraData loaded(&memory, 1, 1, 100.0);
    EXPECT_TRUE(UXldLumetra::LoadLumetraDataFromBuffer(&loaded, &buffer));
    EXPECT_EQ(loaded.CountItems(), 2);

    // A buffer one byte longer than its stored length: false after the
    // panels are loaded.
    const uint32_t length = data.GetStreamSize();
    CDummyBuffer longer;
    longer.SetSize(length + 9);
    std::memcpy(longer.GetPtr(), buffer.GetPtr(), length + 8);
    CLumetraData again(&memory, 1, 1, 100.0);
    EXPECT_FALSE(UXldLumetra::LoadLumetraDataFromBuffer(&again, &longer));
    EXPECT_EQ(again.CountItems(), 2);

    // A stored length one less than the data cuts the last panel: only those
    // bytes are parsed, and the stream is refused.
    CDummyBuffer shorter;
    shorter.SetSize(length + 8);
    std::memcpy(shorter.GetPtr(), buffer.GetPtr(), length + 8);
    // The length occupies bytes 4 to 7, so its two lowest bytes are at 6 and 7.
    shorter.GetPtr()[7] = char((length - 1) & 0xFF);
    shorter.GetPtr()[6] = char(((length - 1) >> 8) & 0xFF);
    CLumetraData cut(&memory, 1, 1, 100.0);
    EXPECT_FALSE(UXldLumetra::LoadLumetraDataFromBuffer(&cut, &shorter));
    EXPECT_EQ(cut.CountItems(), 0);

    // A stored length past the buffer parses nothing.
    shorter.GetPtr()[4] = 0x7F;
    CLumetraData none(&memory, 1, 1, 100.0);
    EXPECT_FALSE(UXldLumetra::LoadLumetraDataFromBuffer(&none, &shorter));
    EXPECT_EQ(none.CountItems(), 0);
}

// Loading a file answers 1 on success, -19 when the tag is wrong or incomplete, and 0 otherwise.
// Since 0 covers both a file with extra bytes, whose two panels do load, and a truncated one,
// which loads none, the panel count is checked beside the result.
TEST_F(LumetraData, XldFile)
{
    qeltest::TempDir dir;
    Fill();
    const std::string path = dir / "model.xld";
    ASSERT_EQ(UXldLumetra::SaveLumetraData(&data, qeltest::Utf8Marked(path).c_str()), 0);
    CLumetraData loaded(&memory, 1, 1, 100.0);
    EXPECT_EQ(UXldLumetra::LoadLumetraData(&loaded, qeltest::Utf8Marked(path).c_str()), 1);
    EXPECT_EQ(loaded.CountItems(), 2);

    const std::string bytes = qeltest::TempDir::read(path);
    struct Case {
        const char* what;
        std::string file;
        int16_t result;
        int panels;
    } cases[] = {
        {"wrong tag", "XLDX" + bytes.substr(4), -19, 0},
        {"tiny file", "XL", -19, 0},
        {"longer than its length", bytes + "tail", 0, 2},
        {"shorter than its length", bytes.substr(0, bytes.size() - 20), 0, 0},
    };
    for (const Case& c : cases) {
        const std::string p = dir.write(std::string("case-") + c.what, c.file);
        CLumetraData target(&memory, 1, 1, 100.0);
        EXPECT_EQ(UXldLumetra::LoadLumetraData(&target, p.c_str()), c.result) << c.what;
        EXPECT_EQ(target.CountItems(), c.panels) << c.what;
    }
    CLumetraData target(&memory, 1, 1, 100.0);
    // A missing file gives 0 as well, not -19.
    EXPECT_EQ(UXldLumetra::LoadLumetraData(&target, qeltest::Utf8Marked(dir / "missing.xld").c_str()), 0);
}

} // namespace
