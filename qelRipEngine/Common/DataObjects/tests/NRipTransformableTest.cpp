// The transformable element: its two managers, the refactor of its lists
// with the failure texts of each list, the matrices and the cached image.

#include "NRipTransformable.h"
#include "NRipBasePtr.h"
#include "NRipJob.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "RipJobTestSupport.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

using namespace riptest;

namespace {

// A transform whose refactor fails; copies keep failing.
class TFailingTransform : public NRipTransform {
    NDECLARE_DYNAMIC(TFailingTransform)
public:
    TFailingTransform() : NRipTransform("Failing", nullptr, nullptr) {}
    // The refactor fails with -1 whatever the flags and providers are, so the text a test sees
    // depends only on the list the transform was put in.
    int32_t Refactor(uint64_t, NRipBasePtrArray*) override { return -1; }
};
NIMPLEMENT_DYNAMIC(TFailingTransform, NRipTransform)

// A transform that refactors; it can be copied by its class.
class TPlainTransform : public NRipTransform {
    NDECLARE_DYNAMIC(TPlainTransform)
public:
    TPlainTransform() : NRipTransform("Plain", nullptr, nullptr) {}
};
NIMPLEMENT_DYNAMIC(TPlainTransform, NRipTransform)

NRipTransform* Plain()
{
    auto* t = new TPlainTransform;
    auto xml = Xml("<Plain/>");
    // This is an EXPECT because the function returns a value, and a fatal ASSERT compiles only in
    // a function returning void. A failed load is still reported, and the transform is returned
    // anyway.
    EXPECT_EQ(t->SetData(xml.get()), 0);
    return t;
}

// The six matrix entries are compared with ==, without a tolerance. That suits a copied matrix,
// which has to hold the same bits. A matrix computed again could differ in its last digits and
// would fail here.
bool Same(const QelVTransform& x, const QelVTransform& y)
{
    const TMatriu& a = x.matrix();
    const TMatriu& b = y.matrix();
    return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

std::unique_ptr<NRipTransformable> Element(NBaseObject* parent = nullptr)
{
    // The document is destroyed when this function returns, while the tests go on using the
    // element, so nothing in a test may reach back to it. The attribute holds a variable for the
    // provider test to replace; the other tests ignore it.
    auto xml = Xml("<Thing a=\"${v}\"/>");
    return std::make_unique<NRipTransformable>("Thing", xml.get(), parent);
}

} // namespace

TEST(NRipTransformable, ManagersResetAsLoadedAndRefactoredCopies)
{
    auto element = Element();
    // Index 0 asks for the manager as loaded and 1 for the refactored one. Without an index the
    // refactored manager is returned if there is one, else the loaded one, as the checks further
    // down show. A new element has neither.
    EXPECT_EQ(element->GetTransformationManager(0), nullptr);
    EXPECT_EQ(element->GetTransformationManager(), nullptr);
    // Without a loaded manager the refactored one stays absent.
    element->ResetTransformationManager(1);
    EXPECT_EQ(element->GetTransformationManager(1), nullptr);
    EXPECT_EQ(element->Refactor(0, nullptr), 0);
    EXPECT_EQ(element->GetTransformationManager(1), nullptr);
    // Undoes the refactor made without a manager, so that the next one starts from an unrefactored
    // element that now has a loaded manager to copy.
    element->Unrefactor(0);

    element->ResetTransformationManager(0);
    NRipTransformManager* loaded = element->GetTransformationManager(0);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetParent(), element.get());
    loaded->AddTransform(Plain(), -1);
    EXPECT_EQ(element->GetTransformationManager(), loaded);
    // An index other than 0 and 1 gives null, even while a loaded manager exists.
    EXPECT_EQ(element->GetTransformationManager(2), nullptr);

    ASSERT_EQ(element->Refactor(0, nullptr), 0);
    NRipTransformManager* refactored = element->GetTransformationManager(1);
    ASSERT_NE(refactored, nullptr);
    // The refactored manager is an object of its own, under the same element and with its own list
    // of one transform. The loaded manager stays as it was, so a later Unrefactor and Refactor can
    // start from it again.
    EXPECT_NE(refactored, loaded);
    EXPECT_EQ(refactored->GetParent(), element.get());
    EXPECT_EQ(refactored->GetTransformationsPtr()->size(), 1u);
    EXPECT_EQ(element->GetTransformationManager(), refactored);
    // Refactoring again without Unrefactor leaves the refactored manager.
    ASSERT_EQ(element->Refactor(0, nullptr), 0);
    EXPECT_EQ(element->GetTransformationManager(1), refactored);
}

TEST(NRipTransformable, AFailingTransformFailsTheRefactorWithItsListsText)
{
    struct TCase {
        int list; // 0 main, 1 pre, 2 post
        const char* text;
    };
    const TCase cases[] = {{0, "Can't refactor transformations"},
                           {1, "Can't refactor pre transformations"},
                           {2, "Can't refactor post transformations"}};
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        auto element = Element();
        element->ResetTransformationManager(0);
        NRipTransformManager* manager = element->GetTransformationManager(0);
        // The main list has a working transform in all three cases. In the pre and post cases it
        // refactors without trouble, so the one captured text can only come from the list with the
        // failing transform.
        manager->AddTransform(Plain(), -1);
        if (c.list == 0)
            manager->AddTransform(new TFailingTransform, -1);
        else if (c.list == 1)
            manager->AddPreTransform(new TFailingTransform, -1);
        else
            manager->AddPostTransform(new TFailingTransform, -1);
        // Capturing starts after the set-up, so the count of one below covers the refactor alone.
        TCapturedErrors errors;
        EXPECT_EQ(element->Refactor(0, nullptr), -1);
        ASSERT_EQ(errors.texts.size(), 1u);
        EXPECT_EQ(errors.texts[0], c.text);
        // A failed refactor leaves no refactored copy: the next one tries again.
        EXPECT_TRUE(element->Empty(1));
        // Had the failed call left a refactored manager behind, this call could take the element
        // as done and answer 0, as a repeated refactor does in the test above.
        EXPECT_EQ(element->Refactor(0, nullptr), -1);
    }
}

TEST(NRipTransformable, TheRefactorReplacesVariablesThroughEveryProvider)
{
    auto element = Element();
    // The provider is declared before the array that holds its address, so it is still alive when
    // the array is destroyed.
    TTableProvider provider;
    provider.values["v"] = "7";
    NRipBasePtrArray providers;
    providers.PushDirect(&provider);
    ASSERT_EQ(element->Refactor(0, &providers), 0);
    NString value;
    // The 1 asks for the refactored value, where "${v}" has become "7".
    EXPECT_TRUE(element->AttributeForKey("a", value, 1));
    EXPECT_EQ(value.Data(NString::kEncodingUTF8), "7");
}

TEST(NRipTransformable, MatricesAndManagersAreCopiedTheImageIsNot)
{
    auto job = Job("<Job><Output><Space>RGB</Space><ResolutionX>300</ResolutionX>"
                   "<ResolutionY>150</ResolutionY></Output></Job>");
    // The blank image takes its bands and resolution from the job's output, so the output is
    // refactored before the element is asked for an image.
    ASSERT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
    auto element = Element(job.get());
    QelVTransform local, original, global;
    local.qelTranslate(1, 2);
    original.qelScale(2, 2);
    global.qelRotate(90);
    element->SetLocalMatrix(local);
    element->SetOriginalLocalMatrix(original);
    element->SetGlobalMatrix(global);
    element->ResetTransformationManager(0);
    element->GetTransformationManager(0)->AddTransform(Plain(), -1);
    // The image is made here so that the element has one cached at the time of the copy. Otherwise
    // the null image of the copy below would prove nothing.
    ASSERT_NE(element->GetImage(), nullptr);

    NRipTransformable copy("Thing", *element, nullptr);
    EXPECT_TRUE(Same(copy.GetLocalMatrix(), local));
    EXPECT_TRUE(Same(copy.GetOriginalLocalMatrix(), original));
    EXPECT_TRUE(Same(copy.GetGlobalMatrix(), global));
    // Guards the comparisons above: a translation by (1, 2) and a rotation by 90 degrees must
    // differ, or Same would accept anything.
    EXPECT_FALSE(Same(local, global));
    ASSERT_NE(copy.GetTransformationManager(0), nullptr);
    EXPECT_NE(copy.GetTransformationManager(0), element->GetTransformationManager(0));
    EXPECT_EQ(copy.GetTransformationManager(0)->GetParent(), &copy);
    EXPECT_EQ(copy.GetTransformationManager(0)->GetTransformationsPtr()->size(), 1u);
    // The copy has no job above it: no cached image came along, and it cannot make one.
    TCapturedErrors errors;
    EXPECT_EQ(copy.GetImage(), nullptr);
}

TEST(NRipTransformable, TheBlankImageIsCachedUntilDisposed)
{
    auto job = Job("<Job><Output><Space>RGB</Space><ResolutionX>300</ResolutionX>"
                   "<ResolutionY>150</ResolutionY><ResolutionUnits>dpi</"
                   "ResolutionUnits><BitsPerComponent>16</BitsPerComponent></Output></Job>");
    ASSERT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);
    auto element = Element(job.get());
    QelVImage* image = element->GetImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Xsize(), 1);
    EXPECT_EQ(image->Ysize(), 1);
    EXPECT_EQ(image->Bands(), 3);
    // libvips keeps resolution in pixels per millimetre, so 300 dpi is stored as about 11.811, and
    // times 25.4 gives 300 again. The two axes have different values, 300 and 150, so that
    // swapping them would show.
    EXPECT_NEAR(image->Xres() * 25.4, 300, 1e-3);
    EXPECT_NEAR(image->Yres() * 25.4, 150, 1e-3);
    EXPECT_EQ(element->GetImage(), image);
    element->DisposeImage();
    // The new pointer is not compared with the old one, because the allocator may give the same
    // address again after the image was freed.
    QelVImage* again = element->GetImage();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->Xsize(), 1);
}

TEST(NRipTransformable, OutsideAJobThereIsNoImageAndNothingIsDereferenced)
{
    NRipBaseObject notAJob("Page", nullptr);
    // Both ways of lacking a job are tried: no parent at all, and a parent of another class. The
    // casts give the braced list one element type.
    for (NBaseObject* parent : {static_cast<NBaseObject*>(nullptr), static_cast<NBaseObject*>(&notAJob)}) {
        auto element = Element(parent);
        TCapturedErrors errors;
        EXPECT_FALSE(element->CreateImage(static_cast<QelVTransform*>(nullptr)).isValid());
        EXPECT_EQ(element->GetImage(), nullptr);
        // Each call tries again and reports again.
        ASSERT_EQ(errors.texts.size(), 2u);
        // One text comes from CreateImage and one from GetImage. A null parent is reported in the
        // same words as a parent of the wrong class.
        EXPECT_EQ(errors.texts[0], "Parent is not a job");
    }
}
