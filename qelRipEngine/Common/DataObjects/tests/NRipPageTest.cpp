#include "NRipPage.h"
#include "NRipCMMProofingTransform.h"
#include "NRipConditional.h"
#include "NRipJob.h"
#include "NRipTransformManager.h"
#include "RipJobTestSupport.h"
#include "TProofingInfo.h"

#include <gtest/gtest.h>

using namespace riptest;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The page of a ticket: objects in any case, an element that is no object, a
// second repeat record, transformations of the whole page and a comment.
const std::string kPage =
    "<Page Id=\"3\" width=\"210mm\" title=\"Front\">"
    "<Comment text=\"kept\"/>"
    "<RapportInfo direction=\"H\" width=\"10\" default=\"no\"/>"
    "<Objects><object Id=\"1\" SourceID=\"1\" left=\"0\"/><Text/><Conditional if=\"x\"/>"
    "<Repetition count=\"2\"/></Objects>"
    "<Transformations><Flip direction=\"h\"/><Invert/></Transformations>"
    "<RapportInfo direction=\"V\"/>"
    "</Page>";

// The XML holder goes out of scope on return, so the tests work on a page whose source tree is
// gone. A failed load is reported with EXPECT, since ASSERT cannot be used in a function that
// returns a value. The parent matters to the tests that call AddObservers.
std::unique_ptr<NRipPage> Page(const std::string& text, NBaseObject* parent = nullptr)
{
    auto xml = Xml(text);
    auto page = std::make_unique<NRipPage>(nullptr, parent);
    EXPECT_EQ(page->SetData(xml.get()), 0) << text;
    return page;
}

std::string Str(const NString& s)
{
    return s.Data(kUTF8);
}

bool IsIdentity(const QelVTransform& t)
{
    return t.qelIsIdentity();
}

} // namespace

TEST(NRipPage, LoadsTheTicketsPageAndSavesItInOrder)
{
    auto page = Page(kPage);
    // Four elements stand in the group, but Text is no page element and is dropped.
    ASSERT_EQ(page->Size(), 3u);
    EXPECT_NE(dynamic_cast<NRipObject*>((*page)[0]), nullptr);
    EXPECT_NE(dynamic_cast<NRipConditional*>((*page)[1]), nullptr);
    EXPECT_EQ((*page)[2]->MainKey(), "Repetition");
    // An index past the end gives null.
    EXPECT_EQ((*page)[3], nullptr);
    EXPECT_EQ((*page)[0]->Parent(), page.get());
    NRipTransformManager* manager = page->GetTransformationManager(0);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetTransformationsPtr()->size(), 2u);
    EXPECT_EQ(page->GetTransformationManager(1), nullptr);
    // The first repeat record wins; the later one with direction V is ignored, here and in the
    // saved text.
    EXPECT_EQ(Text(page->RapportInfoAddr()->GetData(0)),
              "<RapportInfo direction=\"H\" width=\"10\" default=\"no\"/>");
    // Saving has its own order: the repeat record stood before the objects in the ticket and is
    // written last. The lower-case "object" keeps its spelling.
    EXPECT_EQ(Text(page->GetData(0)),
              "<Page Id=\"3\" width=\"210mm\" title=\"Front\"><Comment text=\"kept\"/>"
              "<Objects><object Id=\"1\" SourceID=\"1\" left=\"0\"/><Conditional if=\"x\"/><Repetition "
              "count=\"2\"/></Objects>"
              "<Transformations><Flip direction=\"h\"/><Invert/></Transformations>"
              "<RapportInfo direction=\"H\" width=\"10\" default=\"no\"/></Page>");
    EXPECT_EQ(page->GetData(1), nullptr);

    std::vector<NRipObject*> objects;
    EXPECT_EQ(page->ObjectsAddr(&objects, 0), 0);
    ASSERT_EQ(objects.size(), 1u);
    EXPECT_EQ(page->ObjectAddr(0, 0), objects[0]);
    // The position counts objects, not elements: element 1 exists, but it is the conditional.
    EXPECT_EQ(page->ObjectAddr(1, 0), nullptr);
    EXPECT_EQ(page->ObjectAddr(-1, 0), nullptr);
}

TEST(NRipPage, PlainPagesWriteNoGroups)
{
    // An empty group is read without error and not written back.
    auto page = Page("<Page><Transformations/></Page>");
    EXPECT_EQ(Text(page->GetData(0)), "<Page/>");
    EXPECT_TRUE(page->Empty(0));
    auto full = Page(kPage);
    full->Clear();
    EXPECT_TRUE(full->Empty(0));
    EXPECT_EQ(full->Size(), 0u);
}

TEST(NRipPage, ABadAttributeFailsTheLoadWithItsReport)
{
    struct TCase {
        const char* page;
        const char* report;
    };
    const TCase cases[] = {
        {"<Page Id=\"1000000\"/>", "1000000"},
        {"<Page Id=\"x\"/>", "Page Id: x"},
        {"<Page height=\"-2mm\"/>", "-2"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.page);
        auto xml = Xml(c.page);
        NRipPage page;
        // Capture begins after the XML is parsed, so the single report expected comes from the
        // load.
        TCapturedErrors errors;
        EXPECT_NE(page.SetData(xml.get()), 0);
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_NE(errors.texts[0].find(c.report), std::string::npos) << errors.texts[0];
    }
    NRipPage page;
    EXPECT_EQ(page.SetData(nullptr), -1);
}

TEST(NRipPage, RepeatRecordLookUps)
{
    auto page = Page(kPage);
    NString value;
    // A bare key is looked up in the repeat record. A prefix has to name that record, in any case;
    // "Object.left" fails although an object of the page has a left.
    EXPECT_TRUE(page->ChildAttributeForKey("direction", value, 0));
    EXPECT_EQ(Str(value), "H");
    EXPECT_TRUE(page->ChildAttributeForKey("rapportinfo.width", value, 0));
    EXPECT_EQ(Str(value), "10");
    EXPECT_FALSE(page->ChildAttributeForKey("Object.left", value, 0));

    // The repeat record's refactor writes "default": "yes" when it had to
    // complete a value (here the missing fraction_low), else "no".
    struct TCase {
        const char* low; // null: no attribute
        bool reported;
        const char* read;
    };
    // The read text joins direction, high, low, width and height. Without a low the refactor fills
    // in 1, giving 1, 1, 1, 4; with low 2 it gives 1, 1, 2, 4. The record has no height, so that
    // string keeps its initial "kept".
    const TCase cases[] = {{nullptr, false, "1114kept"}, {"2", true, "1124kept"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.low ? c.low : "none");
        std::string attribute = c.low ? std::string(" fraction_low=\"") + c.low + "\"" : "";
        auto p = Page("<Page><RapportInfo direction=\"1\" fraction_high=\"1\" width=\"4\" default=\"Y\"" +
                      attribute + "/></Page>");
        // This refactor replaces the ticket's default="Y", which is why the second case is
        // reported in spite of it.
        ASSERT_EQ(p->RapportInfoAddr()->Refactor(0, nullptr), 0);
        ASSERT_EQ(p->Refactor(0, nullptr), 0);
        NString direction, high, low, width, height("kept", kUTF8);
        // The values are filled in even when the result is false, so a caller has to look at the
        // result to know whether the record counts.
        EXPECT_EQ(p->GetRapportInfo(direction, high, low, width, height), c.reported);
        EXPECT_EQ(Str(direction) + Str(high) + Str(low) + Str(width) + Str(height), c.read);
        const std::string info = Text(p->GetPageInfo(0));
        EXPECT_EQ(info.find("RapportInfo") != std::string::npos, c.reported) << info;
    }
}

TEST(NRipPage, CopiesAreDeepAndOwnTheirObjects)
{
    auto page = Page(kPage);
    NRipPage copy(*page, nullptr);
    const std::string saved = Text(page->GetData(0));
    ASSERT_EQ(copy.Size(), 3u);
    EXPECT_NE(copy[0], (*page)[0]);
    // The copied objects point to the copy as their parent, although the copy itself was made with
    // none.
    EXPECT_EQ(copy[0]->Parent(), &copy);
    // Deleting the original before the comparison shows that the copy shares no objects with it.
    page.reset();
    EXPECT_EQ(Text(copy.GetData(0)), saved);
}

TEST(NRipPage, ZoomTestsForOneAtFourDecimalsAndScalesByTheRawFactors)
{
    // The engine is declared first so that it is destroyed last: the page and the job still refer
    // to it.
    TEngineStandIn engine;
    NRipJob job(NPath(), &engine, nullptr, nullptr);
    auto page = Page("<Page/>", &job);
    page->AddObservers();
    std::vector<QelVTransform> posted;
    struct TMatrixObserver : NBaseObject {
        std::vector<QelVTransform>* seen;
        // The pointer goes through NBaseObject because a void pointer has to be cast back to the
        // type it was made from. The matrix is copied, so the list does not depend on the payload
        // after the call.
        static int Record(void* o, void* payload)
        {
            static_cast<TMatrixObserver*>(static_cast<NBaseObject*>(o))
                ->seen->push_back(*static_cast<QelVTransform*>(payload));
            return 0;
        }
    } watcher;
    // Record uses this pointer unchecked, so it is set before the observer is registered.
    watcher.seen = &posted;
    engine.centre.addObserver(&watcher, new NNotification("PageMatrixChanged", nullptr),
                              &TMatrixObserver::Record);

    struct TCase {
        double x, y;
        bool identity;
    };
    // At four decimals 1.00004 and 0.99996 both round to 1.0000 and count as no zoom, while 1.0001
    // stays apart from 1. The rounding serves the test alone; the matrix gets the factors as
    // posted.
    const TCase cases[] = {{1.00004, 0.99996, true}, {1.0001, 1, false}, {1, 1, true}, {2, 0.5, false}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        double factors[2] = {c.x, c.y};
        engine.centre.postNotification(new NNotification("Zoom", &engine), factors);
        const QelVTransform m = page->GetTransformation();
        EXPECT_EQ(IsIdentity(m), c.identity);
        if (!c.identity) {
            double sx = 0, sy = 0;
            m.qelIsScaled(&sx, &sy);
            EXPECT_DOUBLE_EQ(sx, c.x);
            EXPECT_DOUBLE_EQ(sy, c.y);
        }
    }
    // One matrix is posted for each zoom, including those that end in the identity.
    EXPECT_EQ(posted.size(), 4u);
    // The last zoom left 2 x 0.5, so the identity below comes from the restore.
    engine.centre.postNotification(new NNotification("RestoreDefaultMatrix", &engine), nullptr);
    EXPECT_TRUE(IsIdentity(page->GetTransformation()));
    engine.centre.removeObserver(&watcher, "PageMatrixChanged");
    // A deleted page is no longer called.
    page.reset();
    double factors[2] = {2, 2};
    // Nothing is asserted here: a page still registered after its deletion would be called through
    // a dangling pointer.
    engine.centre.postNotification(new NNotification("Zoom", &engine), factors);
}

TEST(NRipPage, ProofingIsObservedByTheTopLevelJobsPagesOnly)
{
    TEngineStandIn engine;
    NRipJob top(NPath(), &engine, nullptr, nullptr);
    // Its parent is the other job instead of the engine, which makes it a nested one.
    NRipJob nested(NPath(), &top, nullptr, nullptr);
    auto topPage = Page("<Page/>", &top);
    auto nestedPage = Page("<Page/>", &nested);
    topPage->AddObservers();
    nestedPage->AddObservers();
    // Gives the page a refactored state, so that its absence after the notification means it was
    // dropped.
    ASSERT_EQ(topPage->Refactor(0, nullptr), 0);

    // The three flags come out in the saved text as blackPoint y, whiteProof n and blackProof y,
    // in that order.
    TProofingInfo info("/p/proof.icc", "lcms", "perceptual", true, false, true, "@sRGB");
    engine.centre.postNotification(new NNotification("ProofingProfile", &engine), &info);

    NRipTransformManager* manager = topPage->GetTransformationManager(0);
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(manager->GetTransformationsPtr()->size(), 1u);
    NRipTransform* proofing = manager->GetTransformationsPtr()->front();
    EXPECT_NE(dynamic_cast<NRipCMMProofingTransform*>(proofing), nullptr);
    EXPECT_EQ(Text(proofing->GetData(0)), "<ProofingProfile CMM=\"lcms\" Filename=\"/p/proof.icc\" "
                                          "OutputProfile=\"@sRGB\" intent=\"perceptual\" "
                                          "blackPoint=\"y\" whiteProof=\"n\" blackProof=\"y\"/>");
    // The page is loaded again, so the next refactor takes the transformation in.
    EXPECT_EQ(topPage->GetData(1), nullptr);
    NRipTransformManager* nestedManager = nestedPage->GetTransformationManager(0);
    // The manager exists even for a page without transformations, so the empty list is what shows
    // that the nested page ignored the profile.
    ASSERT_NE(nestedManager, nullptr);
    EXPECT_TRUE(nestedManager->GetTransformationsPtr()->empty());

    // Removed pages are not called again.
    topPage.reset();
    nestedPage.reset();
    engine.centre.postNotification(new NNotification("ProofingProfile", &engine), &info);
}
