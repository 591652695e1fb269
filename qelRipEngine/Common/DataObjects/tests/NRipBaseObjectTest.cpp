/*
 * Exercises NRipBaseObject, the class of the elements in the job tree: splitting keys, look-ups in
 * an element and its ancestors, copying, loading, refactoring, messages and iteration. Most
 * accessors take an index: 0 addresses the copy loaded by SetData, 1 the refactored copy, which is
 * there after Refactor and is dropped by a new load. The helper Element builds an element with
 * copy 0, Refactored one that has copy 1 as well. Parents are passed as raw pointers while the
 * test owns them, so a parent is declared before its children and outlives them.
 */
#include "NRipBaseObject.h"
#include "QelVImage.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

using riptest::Element;
using riptest::Refactored;
using riptest::Xml;

TEST(NRipBaseObjectKeys, DecomposeKeySplitsOneLevel)
{
    struct TCase {
        const char* key;
        const char* element;
        int32_t n;
        const char* rest;
    } cases[] = {
        {"Page@2.Object@0.Transformation@1", "Page", 2, "Object@0.Transformation@1"},
        {"name", "name", -1, ""},
        {"Element.attribute", "Element", -1, "attribute"},
        {"Outer.Inner.attribute", "Outer", -1, "Inner.attribute"},
        {"a@x.b", "a", 0, "b"},
        {"Ink@12", "Ink", 12, ""},
    };
    for (const TCase& c : cases) {
        std::string element, rest;
        // 99 is not an expected result of any row, so a DecomposeKey that left n alone would be
        // noticed in each of them.
        int32_t n = 99;
        NRipBaseObject::DecomposeKey(c.key, element, rest, n);
        EXPECT_EQ(element, c.element) << c.key;
        EXPECT_EQ(n, c.n) << c.key;
        EXPECT_EQ(rest, c.rest) << c.key;
    }
}

TEST(NRipBaseObjectKeys, OwnParentAndChildLookUps)
{
    // Direction stands on both the job and the page with different values, so the answer tells
    // which element gave it.
    auto job = Element(R"(<Job Output.Split="yes" Direction="left" width="12.5" count="7"/>)");
    auto page = Element(R"(<Page Direction="right"/>)", job.get());
    auto offset = Element(R"(<SourceOffset>3.25</SourceOffset>)", page.get());

    NString text;
    // Names compare without regard to case; the key is taken literally.
    EXPECT_TRUE(job->AttributeForKey("direction", text, 0));
    EXPECT_EQ(text.Data(), "left");
    EXPECT_TRUE(job->AttributeForKey("Output.Split", text, 0));
    // The plain look-up stays on the element itself, although the parent has the key; the next
    // line climbs.
    EXPECT_FALSE(page->AttributeForKey("Output.Split", text, 0));
    EXPECT_TRUE(page->ParentAttributeForKey("Output.Split", text, 0));
    EXPECT_EQ(text.Data(), "yes");
    // The nearest element that knows the key answers.
    EXPECT_TRUE(offset->ParentAttributeForKey("Direction", text, 0));
    EXPECT_EQ(text.Data(), "right");
    double width = 0;
    int32_t count = 0;
    // Neither the offset nor the page has a width, so the search goes two levels up and converts
    // the job's text to the type of the variable.
    EXPECT_TRUE(offset->ParentAttributeForKey("width", &width, 0));
    EXPECT_TRUE(offset->ParentAttributeForKey("count", &count, 0));
    EXPECT_EQ(width, 12.5);
    EXPECT_EQ(count, 7);
    // The base's child look-up is its own.
    EXPECT_TRUE(job->ChildAttributeForKey("DIRECTION", text, 0));
    // Unlike the parent look-up, this one does not climb to the job's width.
    EXPECT_FALSE(page->ChildAttributeForKey("width", text, 0));

    // The text only under the element's own name.
    float value = 0;
    EXPECT_TRUE(offset->ValueForKey("sourceoffset", &value, 0));
    // 3.25 has an exact binary form, so comparing floats for equality is sound here.
    EXPECT_EQ(value, 3.25f);
    EXPECT_FALSE(offset->ValueForKey("x", text, 0));
    EXPECT_TRUE(offset->ChildValueForKey("SourceOffset", text, 0));
    EXPECT_TRUE(offset->ParentValueForKey("Job", text, 0)); // the job answers its empty text
    EXPECT_EQ(text.Data(), "");
}

TEST(NRipBaseObjectKeys, MissingCopiesAndBadIndexesLeaveTheVariableUntouched)
{
    auto element = Element(R"(<Page flag="y" n="4">text</Page>)");
    // The element was loaded but not refactored: 1 names the copy that is not there yet, while 2
    // and -1 name no copy at all.
    for (int32_t index : {1, 2, -1}) {
        // The starting values differ from what the element holds (n is 4, flag reads as true), so
        // a write by a failing look-up would show.
        NString text("unchanged");
        double d = -5;
        float f = -5;
        int32_t i = -5;
        bool b = false;
        EXPECT_FALSE(element->AttributeForKey("n", text, index));
        EXPECT_FALSE(element->AttributeForKey("n", &d, index));
        EXPECT_FALSE(element->AttributeForKey("n", &f, index));
        EXPECT_FALSE(element->AttributeForKey("n", &i, index));
        EXPECT_FALSE(element->AttributeForKey("flag", &b, index));
        EXPECT_FALSE(element->ValueForKey("Page", text, index));
        EXPECT_FALSE(element->ParentValueForKey("Page", &i, index));
        EXPECT_EQ(text.Data(), "unchanged");
        EXPECT_EQ(d, -5);
        EXPECT_EQ(f, -5);
        EXPECT_EQ(i, -5);
        EXPECT_FALSE(b);
        // Setting on a missing copy is refused and does not create it, which the two checks below
        // confirm.
        EXPECT_FALSE(element->SetAttributeForKey("n", 3, index));
        EXPECT_EQ(element->GetData(index), nullptr);
        EXPECT_TRUE(element->Empty(index));
    }
}

TEST(NRipBaseObjectKeys, TheTwoWordListsDiffer)
{
    // The same words read by the look-ups and by the output-setting queries.
    struct TCase {
        const char* word;
        int lookUp; // 1 true, 0 false, -1 not found
        bool setting;
    } cases[] = {
        {"on", -1, true}, {"On", -1, true},   {"enabled", -1, true}, {"y", 1, true},  {"Y", 1, true},
        {"yes", 1, true}, {"TRUE", 1, true},  {"1", 1, true},        {"n", 0, false}, {"no", 0, false},
        {"0", 0, false},  {"off", -1, false}, {"maybe", -1, false},
    };
    for (const TCase& c : cases) {
        auto element = Refactored(std::string("<Output Output.Split=\"") + c.word + "\"/>");
        // Starts as true, so a false result for "n" or "0" must have been written by the look-up,
        // and a word that is not found must leave it true.
        bool value = true;
        const bool found = element->AttributeForKey("Output.Split", &value, 1);
        EXPECT_EQ(found ? (value ? 1 : 0) : -1, c.lookUp) << c.word;
        if (!found) {
            EXPECT_TRUE(value) << c.word; // untouched
        }
        // The query has no "not found": an unknown word such as "maybe" counts as false. It also
        // accepts "on" and "enabled", which the look-up does not find.
        EXPECT_EQ(element->OutputSplit(), c.setting) << c.word;
    }
}

TEST(NRipBaseObjectCopies, CopyTakesCopiesModeAndFlagsButNeverNameOrParent)
{
    auto parent = Element("<Job/>");
    auto source = Element(R"(<Source Id="a"/>)", parent.get());
    source->SetReplaceMode(NRipBaseObject::kReplaceEmptyIfUnknown);
    source->SetFlags(0x5);
    // Creates copy 1, so that the next line can give the copies different values: Id is "a" in
    // copy 0 and "b" in copy 1.
    ASSERT_EQ(source->Refactor(0, nullptr), 0);
    ASSERT_TRUE(source->SetAttributeForKey("Id", "b", 1));

    NRipBaseObject target("Target", nullptr);
    target = *source;
    // Assignment fills an element that already has its place in a tree, so its name and parent
    // must survive it.
    EXPECT_EQ(target.MainKey(), "Target");
    EXPECT_EQ(target.Parent(), nullptr);
    EXPECT_EQ(target.ReplaceMode(), 1);
    EXPECT_EQ(target.Flags(), 0x5u);
    NString id;
    EXPECT_TRUE(target.AttributeForKey("Id", id, 0));
    EXPECT_EQ(id.Data(), "a");
    EXPECT_TRUE(target.AttributeForKey("Id", id, 1));
    EXPECT_EQ(id.Data(), "b");

    // The copies are the target's own.
    ASSERT_TRUE(source->SetAttributeForKey("Id", "c", 0));
    EXPECT_TRUE(target.AttributeForKey("Id", id, 0));
    EXPECT_EQ(id.Data(), "a");

    // Construction has no earlier name to keep and takes the source's. The parent is the one
    // passed in, here null, although the source stands under a job.
    NRipBaseObject copied(*source, nullptr);
    EXPECT_EQ(copied.MainKey(), "Source");
    EXPECT_EQ(copied.Parent(), nullptr);
}

TEST(NRipBaseObjectCopies, LoadSaveClearAndEmpty)
{
    NRipBaseObject element("Layout", nullptr);
    EXPECT_TRUE(element.Empty(0));
    EXPECT_EQ(element.SetData(nullptr), -1);
    auto xml = Xml(R"(<Layout mode="tile"><Page/></Layout>)");
    // Refactoring succeeds even with nothing loaded; it comes first so that the load has a
    // refactored state to drop.
    ASSERT_EQ(element.Refactor(0, nullptr), 0);
    ASSERT_EQ(element.SetData(xml.get()), 0);
    EXPECT_TRUE(element.Empty(1)); // a load drops the refactored copy
    EXPECT_FALSE(element.Empty(0));
    // The container belongs to the caller, who must delete it; the element keeps its own data and
    // is used further below.
    std::unique_ptr<NDataContainer> saved(element.GetData(0));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->GetAsString(0), xml->GetAsString(0));
    EXPECT_NE(element.GetAsString(0, 0).find("mode=\"tile\""), std::string::npos);

    NXML page;
    // The first part of the key names the element itself, the second its child, which arrives as a
    // document of its own with "Page" as the main key.
    EXPECT_TRUE(element.ObjectForKey("Layout.Page", page, 0));
    EXPECT_EQ(page.GetMainKey(), "Page");
    auto replacement = Xml(R"(<Page n="2"/>)");
    EXPECT_TRUE(element.SetObjectForKey("Layout.Page", *replacement, 0));
    EXPECT_TRUE(element.ObjectForKey("Layout.Page", page, 0));
    std::string n;
    EXPECT_TRUE(page.GetMainAttributeByName("n", n));
    EXPECT_EQ(n, "2");
    // Nothing was refactored since the load, so copy 1 is still missing.
    EXPECT_FALSE(element.ObjectForKey("Layout.Page", page, 1));

    element.Clear();
    EXPECT_TRUE(element.Empty(0));
    // The first argument is the index of the copy; a missing one gives an empty text.
    EXPECT_EQ(element.GetAsString(1, 0), "");
}

namespace {

// Follows the refactor pattern; its own step fails while `fail` is set and
// counts how often it runs.
class TResolving : public NRipBaseObject {
public:
    TResolving() : NRipBaseObject("Object", nullptr) {}
    bool fail = false;
    int runs = 0;
    int32_t Refactor(uint64_t flags, NRipBasePtrArray* providers) override
    {
        // _refactorOnce decides whether _refactor runs. It skips the step after an earlier success
        // and turns an exception from it into a result of -1.
        return _refactorOnce(flags, providers);
    }

protected:
    int32_t _refactor(uint64_t, NRipBasePtrArray*) override
    {
        ++runs;
        // Written before the possible throw, so a failing run has already touched copy 1 and the
        // test can see that it is thrown away.
        SetAttributeForKey("resolved", "yes", 1);
        if (fail)
            throw QelRuntimeException("cannot resolve");
        return 0;
    }
};

} // namespace

TEST(NRipBaseObjectRefactor, OnceUntilUnrefactorAndAFailureIsNotRemembered)
{
    riptest::TCapturedErrors errors;
    TResolving element;
    element.fail = true;
    EXPECT_EQ(element.Refactor(0, nullptr), -1);
    EXPECT_TRUE(element.Empty(1)); // no half-resolved copy is kept
    EXPECT_EQ(element.Refactor(0, nullptr), -1);
    // Both failing calls ran the step. If a failure were remembered as done, the second call would
    // return without trying again.
    EXPECT_EQ(element.runs, 2);
    // Each failed call reports once, with the text of the exception.
    ASSERT_EQ(errors.texts.size(), 2u);
    EXPECT_EQ(errors.texts[0], "cannot resolve");

    element.fail = false;
    EXPECT_EQ(element.Refactor(0, nullptr), 0);
    // The edit exists in copy 1 alone and so marks it: it survives a Refactor that does nothing
    // and vanishes when the copy is rebuilt from copy 0.
    ASSERT_TRUE(element.SetAttributeForKey("edited", "1", 1));
    EXPECT_EQ(element.Refactor(0, nullptr), 0);
    // Two failures and one success make 3; the second successful call did not run the step.
    EXPECT_EQ(element.runs, 3);
    NString text;
    EXPECT_TRUE(element.AttributeForKey("edited", text, 1));

    // Forgets the success, so the next Refactor starts from copy 0 and runs the step again:
    // "edited" is gone and "resolved" is back.
    element.Unrefactor(0);
    EXPECT_EQ(element.Refactor(0, nullptr), 0);
    EXPECT_FALSE(element.AttributeForKey("edited", text, 1));
    EXPECT_TRUE(element.AttributeForKey("resolved", text, 1));

    // The base alone rebuilds every time.
    auto plain = Refactored("<Page/>");
    ASSERT_TRUE(plain->SetAttributeForKey("edited", "1", 1));
    EXPECT_EQ(plain->Refactor(0, nullptr), 0);
    EXPECT_FALSE(plain->AttributeForKey("edited", text, 1));
}

TEST(NRipBaseObjectMessages, NeedTheRefactoredCopyAndWriteBoth)
{
    auto element = Element(R"(<Transformation angle="0">old</Transformation>)");
    // A refused message must leave the loaded copy alone as well, or the two copies would start to
    // differ.
    EXPECT_EQ(element->SendMessage("Page@0", "value", "new"), -1);
    EXPECT_EQ(element->SendMessage("Page@0", "angle", "90"), -1);
    NString text;
    EXPECT_TRUE(element->ValueForKey("Transformation", text, 0));
    EXPECT_EQ(text.Data(), "old");

    ASSERT_EQ(element->Refactor(0, nullptr), 0);
    // "value", in any case, addresses the element's text, while "angle" sets the attribute of that
    // name.
    EXPECT_EQ(element->SendMessage("", "VALUE", "new"), 0);
    EXPECT_EQ(element->SendMessage("", "angle", "90"), 0);
    // Since copy 0 is written too, the change is still there when copy 1 is rebuilt from it.
    for (int32_t index : {0, 1}) {
        EXPECT_TRUE(element->ValueForKey("Transformation", text, index));
        EXPECT_EQ(text.Data(), "new");
        EXPECT_TRUE(element->AttributeForKey("angle", text, index));
        EXPECT_EQ(text.Data(), "90");
    }
}

TEST(NRipBaseObjectTree, ServicesParentsAndIteration)
{
    auto job = Element("<Job/>");
    auto page = Element("<Page/>", job.get());
    auto object = Element("<Object/>", page.get());
    // The search begins at the parent: the object is itself of this class, yet the page is
    // answered, and the job, having no parent, gets null.
    EXPECT_EQ(object->ParentKindOf(NRipBaseObject::GetThisClass()), page.get());
    EXPECT_EQ(job->ParentKindOf(NRipBaseObject::GetThisClass()), nullptr);
    // Nothing in this tree offers a cache, sources or an image, so these calls answer null, empty
    // or invalid and do not fail.
    EXPECT_EQ(object->CacheCenter(), nullptr);
    EXPECT_EQ(object->GetSourceObjectByID(NString("a")), nullptr);
    EXPECT_TRUE(object->TempCenter().Empty());
    EXPECT_FALSE(object->CreateImage(false).isValid());

    std::vector<NRipBaseObject*> found;
    // The callback adds the visited element to the vector passed as the last argument. Names match
    // without regard to case; asking the object for "Page" adds nothing, since the iteration does
    // not go up to its parent, and still returns 0.
    EXPECT_EQ(object->IterateObjects("object", &NRipBaseObject::_iterateObjects, 0, &found), 0);
    EXPECT_EQ(object->IterateObjects("Page", &NRipBaseObject::_iterateObjects, 0, &found), 0);
    EXPECT_EQ(found, std::vector<NRipBaseObject*>({object.get()}));

    object->AddObservers();
    EXPECT_TRUE(object->ObserversAdded());
    object->RemoveObservers();
    EXPECT_FALSE(object->ObserversAdded());
}
