// Card files written by the tests: scopes by balanced brackets, their
// classification, options by first occurrence, quoted values, the scaling
// of the children only, the links by data index, envelopes' layout files by
// relative path, and a failed read that leaves the card as it was.
#include "UCardFile.h"

#include "../../../../legacy/Image/LayerFilters/tests/LayerFiltersTestSupport.h"
#include "CCard.h"
#include "CLayoutFilterRectItem.h"
#include "CList.h"
#include "CNewDataController.h"
#include "CardTestSupport.h"
#include "NFileStream.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using cardtest::FakeMarked;
using cardtest::RecordingFiller;
using cardtest::RecordingLayoutLayer;

// Hands out blocks that cannot be locked, or none at all.
class FailingController : public CNewDataController {
public:
    bool failAlloc = false, failLock = false;
    char* Alloc(int size) override { return failAlloc ? nullptr : CNewDataController::Alloc(size); }
    char* Lock(char* handle, uint8_t flag) override
    {
        return failLock ? nullptr : CNewDataController::Lock(handle, flag);
    }
    int16_t Error() override { return failAlloc ? int16_t(-117) : CNewDataController::Error(); }
};

class CardFile : public layerfilterstest::LayerFiltersTest {
protected:
    void SetUp() override
    {
        LayerFiltersTest::SetUp();
        layer = std::make_unique<RecordingLayoutLayer>(suite(), &controller);
        card = std::make_unique<CCard>(&controller, nullptr);
        bindings.filterData = &filterData;
        bindings.filterIndex = 2;
        bindings.layoutData = &marked;
        bindings.layer = layer.get();
        bindings.filler = &filler;
        bindings.selection = qelTypes::VRect{1, 2, 30, 40};
    }
    void TearDown() override
    {
        card.reset();
        layer.reset();
        LayerFiltersTest::TearDown();
    }
    int16_t read(const std::string& text, double resolution = 72, CMemoryController* with = nullptr)
    {
        const std::string path = dir.write("cards/card.crd", text);
        bindings.resolution = resolution;
        return UCardFile::ReadFile(with ? with : &controller, card.get(), path.c_str(), bindings);
    }
    CLayoutFilterRectItem* rect(size_t i) { return card->GetFilterRects().at(i); }
    CLayoutEnvelopItem* envelop(size_t i)
    {
        return static_cast<CLayoutEnvelopItem*>(card->GetLayouts().at(i));
    }
    std::string title()
    {
        char buffer[256] = {};
        card->GetTitle(buffer, sizeof buffer);
        return NString::RemoveBOMEncoding(buffer);
    }
    static std::vector<CLayoutElement*> links(CLayoutElement* e)
    {
        std::vector<CLayoutElement*> out;
        CList* list = e->GetLinkDataIndexList();
        for (int i = 0; list && i < list->CountItems(); ++i) {
            CLayoutElement* item = nullptr;
            list->GetItem(i, &item);
            out.push_back(item);
        }
        return out;
    }

    qeltest::TempDir dir;
    int filterData = 0;
    FakeMarked colorations{4};
    CLayoutEnvelopItem::TContainer marked{&colorations};
    RecordingFiller filler;
    std::unique_ptr<RecordingLayoutLayer> layer;
    std::unique_ptr<CCard> card;
    UCardFile::TBindings bindings;
};

TEST_F(CardFile, ScopesAreClassifiedByTheFirstOfTitleFilterLfile)
{
    const std::string text =
        "header text outside scopes TITLE=\"no\"\n"
        "<TITLE STRING=\"My card\" WIDTH=\"500\">\n"
        "<FILTER TOP=\"10\" LEFT=\"20\" WIDTH=\"100\" HEIGHT=\"50\" INDEX=\"1\" <nested>>\n"
        "<LFILE TOP=\"100\" LEFT=\"5\" INDEX=\"0\" RATE=\"50\" ARRANGE=\"H\">\n"
        "<FILTER TITLE=\"x\" WIDTH=\"7\">\n"
        "<LFILE FILTER HEIGHT=\"9\">\n"
        "<SOMETHING ELSE WIDTH=\"3\">\n";
    ASSERT_EQ(read(text), 0);
    EXPECT_EQ(title(), "My card");
    // The later title scope reads the card's options again from the whole
    // buffer, the scopes before it blanked: its own width counts now.
    EXPECT_EQ(card->GetWidthPt(1), 7);
    // The scope holding both FILTER and TITLE is a title scope; the one with
    // LFILE and FILTER a filter rectangle.
    ASSERT_EQ(card->GetFilterRects().size(), 2u);
    ASSERT_EQ(card->GetLayouts().size(), 1u);
    EXPECT_EQ(rect(0)->GetTopPt(1), 10);
    EXPECT_EQ(rect(0)->GetLeftPt(1), 20);
    EXPECT_EQ(rect(0)->GetWidthPt(1), 100);
    EXPECT_EQ(rect(0)->GetHeightPt(1), 50);
    EXPECT_EQ(rect(0)->GetDataIndex(), 1);
    EXPECT_EQ(rect(0)->GetDataCTNR(), &filterData);
    EXPECT_EQ(rect(0)->GetFilterIndex(), 2);
    EXPECT_EQ(rect(0)->GetSelectionRect().right, 40);
    EXPECT_EQ(rect(1)->GetHeightPt(1), 9);
    EXPECT_EQ(envelop(0)->GetTopPt(1), 100);
    EXPECT_EQ(envelop(0)->GetDataIndex(), 0);
    EXPECT_DOUBLE_EQ(envelop(0)->GetRate(), 0.5);
    EXPECT_TRUE(envelop(0)->IsHorizontal());
    EXPECT_EQ(envelop(0)->GetContainer(), &marked);
    EXPECT_EQ(envelop(0)->GetLayerLayout(), layer.get());
    EXPECT_EQ(envelop(0)->GetLayoutFiller(), &filler);
}

TEST_F(CardFile, OptionsByFirstOccurrenceAndQuotedValues)
{
    struct Case {
        const char* scope;
        double width, height;
    };
    const Case cases[] = {
        // "WIDTH=" first occurs inside "BORDER_WIDTH=".
        {"<FILTER BORDER_WIDTH=\"2\" WIDTH=\"100\" HEIGHT=\"20\">", 2, 20},
        {"<FILTER WIDTH=\"100\" BORDER_WIDTH=\"2\" HEIGHT=\"20\">", 100, 20},
        // Only the first occurrence counts.
        {"<FILTER WIDTH=\"30\" WIDTH=\"40\" HEIGHT=\"20\">", 30, 20},
        // No closing quote: not set (automatic).
        {"<FILTER HEIGHT=\"20\" WIDTH=\"55>", -1, 20},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(read(c.scope), 0) << c.scope;
        ASSERT_EQ(card->GetFilterRects().size(), 1u) << c.scope;
        EXPECT_EQ(rect(0)->GetWidthPt(1), c.width) << c.scope;
        EXPECT_EQ(rect(0)->GetHeightPt(1), c.height) << c.scope;
    }
    // A value runs to the next quote; there are no escapes.
    ASSERT_EQ(read("<TITLE STRING=\"a\\\"b\">"), 0);
    EXPECT_EQ(title(), "a\\");
    // An option the title scope lacks comes from a later scope that has it.
    ASSERT_EQ(read("<TITLE STRING=\"T\"><FILTER WIDTH=\"10\" HEIGHT=\"20\">"), 0);
    EXPECT_EQ(card->GetHeightPt(1), 20);
}

TEST_F(CardFile, ResolutionScalesTheChildrenOnly)
{
    const std::string text = "<TITLE WIDTH=\"300\" HEIGHT=\"200\">"
                             "<FILTER TOP=\"10\" LEFT=\"20\" WIDTH=\"100\" HEIGHT=\"50\">";
    ASSERT_EQ(read(text, 72), 0);
    EXPECT_EQ(rect(0)->GetWidthPt(1), 100);
    ASSERT_EQ(read(text, 144), 0);
    ASSERT_EQ(card->GetFilterRects().size(), 1u);
    EXPECT_EQ(rect(0)->GetTopPt(1), 20);
    EXPECT_EQ(rect(0)->GetLeftPt(1), 40);
    EXPECT_EQ(rect(0)->GetWidthPt(1), 200);
    EXPECT_EQ(rect(0)->GetHeightPt(1), 100);
    EXPECT_EQ(card->GetWidthPt(1), 300);
    EXPECT_EQ(card->GetHeightPt(1), 200);
}

TEST_F(CardFile, ElementsShowingTheSameColorationAreLinkedBothWays)
{
    const std::string text = "<FILTER INDEX=\"1\" WIDTH=\"10\"><FILTER INDEX=\"2\"><FILTER WIDTH=\"5\">"
                             "<LFILE INDEX=\"1\"><LFILE INDEX=\"1\">";
    ASSERT_EQ(read(text), 0);
    ASSERT_EQ(card->GetFilterRects().size(), 3u);
    ASSERT_EQ(card->GetLayouts().size(), 2u);
    CLayoutElement *r0 = rect(0), *r1 = rect(1), *r2 = rect(2), *e0 = envelop(0), *e1 = envelop(1);
    // Envelopes first, then filter rectangles.
    EXPECT_EQ(links(r0), (std::vector<CLayoutElement*>{e0, e1}));
    EXPECT_EQ(links(e0), (std::vector<CLayoutElement*>{e1, r0}));
    EXPECT_EQ(links(e1), (std::vector<CLayoutElement*>{e0, r0}));
    EXPECT_TRUE(links(r1).empty());
    EXPECT_EQ(r2->GetDataIndex(), -1);
    EXPECT_TRUE(links(r2).empty());
}

TEST_F(CardFile, EnvelopesReadTheirLayoutFilesByRelativePath)
{
    dir.write("cards/Layouts/legend.lyt", cardtest::kLayoutText);
    ASSERT_EQ(read("<LFILE PATH=\":Layouts:legend.lyt\" INDEX=\"0\"><LFILE PATH=\":Layouts:missing.lyt\">"),
              0);
    ASSERT_EQ(card->GetLayouts().size(), 2u);
    EXPECT_TRUE(envelop(0)->HasHeader());
    EXPECT_TRUE(envelop(0)->HasBody());
    EXPECT_FALSE(envelop(1)->HasBody());
}

TEST_F(CardFile, AFileWithoutScopesEmptiesTheChildrenAndKeepsTheCardsOptions)
{
    card->SetTitle("Kept");
    card->SetWidthPt(123, 1);
    ASSERT_EQ(read("<FILTER WIDTH=\"10\">"), 0);
    ASSERT_EQ(card->GetFilterRects().size(), 1u);
    ASSERT_EQ(read("no scopes at all STRING=\"x\" WIDTH=\"9\""), 0);
    EXPECT_TRUE(card->GetFilterRects().empty());
    EXPECT_EQ(title(), "Kept");
    EXPECT_EQ(card->GetWidthPt(1), 123);
    ASSERT_EQ(read(""), 0);
    EXPECT_TRUE(card->GetLayouts().empty());
}

TEST_F(CardFile, AStrayClosingBracketKeepsTheNextScopeOpen)
{
    ASSERT_EQ(read("<FILTER WIDTH=\"10\">"), 0);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);
    // The stray ">" counts ahead of the openings: the filter's ">" only
    // balances the "<", and no scope closes.
    ASSERT_EQ(read("> <FILTER WIDTH=\"10\">"), 0);
    EXPECT_TRUE(card->GetFilterRects().empty());
    // It closes where the openings catch up: here at the end of the scope
    // inside it, so the two make one filter rectangle.
    ASSERT_EQ(read("> <FILTER WIDTH=\"10\" <LFILE HEIGHT=\"5\">"), 0);
    EXPECT_TRUE(card->GetLayouts().empty());
    ASSERT_EQ(card->GetFilterRects().size(), 1u);
    EXPECT_EQ(rect(0)->GetHeightPt(1), 5);
}

TEST_F(CardFile, AFailedReadLeavesTheCardAsItWas)
{
    ASSERT_EQ(read("<TITLE STRING=\"Before\"><FILTER WIDTH=\"10\"><LFILE INDEX=\"0\">"), 0);
    const std::string path = dir / "cards/card.crd";

    // A file that cannot be opened: its error, the card untouched.
    const std::string missing = dir / "cards/missing.crd";
    EXPECT_NE(UCardFile::ReadFile(&controller, card.get(), missing.c_str(), bindings), 0);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);
    EXPECT_EQ(card->GetLayouts().size(), 1u);

    // No block: the controller's error.
    FailingController failing;
    failing.failAlloc = true;
    EXPECT_EQ(UCardFile::ReadFile(&failing, card.get(), path.c_str(), bindings), -117);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);

    // A block that cannot be locked: -108, not a success with an empty card.
    failing.failAlloc = false;
    failing.failLock = true;
    EXPECT_EQ(UCardFile::ReadFile(&failing, card.get(), path.c_str(), bindings), UCardFile::kNoRoom);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);
    EXPECT_EQ(card->GetLayouts().size(), 1u);
    EXPECT_EQ(title(), "Before");

    // A file that ends after 10 of its bytes under the reader: -36, the card
    // untouched.
    static std::string cut;
    static int32_t left = 0;
    cut = path;
    left = 10;
    NFileStream::SetReadLimitForTests([](const std::string& file, int32_t count) {
        if (file != cut)
            return count;
        const int32_t n = std::min(count, left);
        left -= n;
        return n;
    });
    const int16_t shortRead = UCardFile::ReadFile(&controller, card.get(), path.c_str(), bindings);
    NFileStream::SetReadLimitForTests(nullptr);
    EXPECT_EQ(shortRead, UCardFile::kShortRead);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);
    EXPECT_EQ(card->GetLayouts().size(), 1u);
    EXPECT_EQ(title(), "Before");

    // The path may carry its byte-order mark.
    const std::string marked = "\xEF\xBB\xBF" + path;
    EXPECT_EQ(UCardFile::ReadFile(&controller, card.get(), marked.c_str(), bindings), 0);
    EXPECT_EQ(card->GetFilterRects().size(), 1u);
}

TEST_F(CardFile, StreamLoadBlanksTheScopesItRead)
{
    std::string text = "<TITLE STRING=\"A\"> <FILTER WIDTH=\"4\">";
    ASSERT_EQ(UCardFile::LoadFromStream(card.get(), text.data(), long(text.size()), "", bindings), 0);
    EXPECT_EQ(text, std::string("<") + std::string(16, ' ') + "> <" + std::string(16, ' ') + ">");
}

} // namespace
