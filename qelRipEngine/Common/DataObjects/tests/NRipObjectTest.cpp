// The Object element: load and save around its members and transform list,
// its validators, typed queries, member look-ups, bounds against a source
// image and the transform accessors.

#include "NRipObject.h"
#include "NRipVariable.h"
#include "NRipVariables.h"
#include "NRipBasePtr.h"
#include "NRipJob.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "RipJobTestSupport.h"
#include "RipTestElements.h"
#include "SanitizerAllocator.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

using namespace riptest;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string Str(const NString& s)
{
    return s.Data(kUTF8);
}

// The job above the objects that are refactored: its output answers the
// resolution and space that the geometry resolution asks.
NBaseObject* Standalone()
{
    // Made on the first call and kept to the end of the program, so the tests here share one job
    // and should not change it. Its refactor must come first, as the objects ask the output's
    // refactored copy.
    static std::unique_ptr<NRipJob> job = [] {
        auto made = riptest::Job("<Job><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
                                 "<ResolutionUnits>dpi</ResolutionUnits><Space>RGB</Space></Output></Job>");
        EXPECT_EQ(made->Refactor(0, nullptr), 0);
        return made;
    }();
    return job.get();
}

// Loads through SetData and not through the constructor that takes the element, so that the result
// of the load can be checked. The parsed text is freed on return; the object must not need it
// afterwards.
std::unique_ptr<NRipObject> Object(const std::string& text, NBaseObject* parent = Standalone(),
                                   int32_t expected = 0)
{
    auto xml = Xml(text);
    auto object = std::make_unique<NRipObject>(parent);
    EXPECT_EQ(object->SetData(xml.get()), expected) << text;
    return object;
}

// The object has both copies afterwards: index 0 as loaded, index 1 as refactored.
std::unique_ptr<NRipObject> RefactoredObject(const std::string& text)
{
    auto object = Object(text);
    EXPECT_EQ(object->Refactor(0, nullptr), 0) << text;
    return object;
}

// A job whose source image is made in memory: 200 x 100 pixels at 300 x 150
// dots per inch.
class TSourceJob : public NRipJob {
public:
    TSourceJob() : NRipJob("Job", nullptr) {}
    // Records each id asked for, so that a test can tell whether, and how often, an object went to
    // its source. An id other than 7 fails and leaves `image` untouched.
    int32_t SourceImagebyID(const NString& id, QelVImage& image, NRipBasePtrArray*) override
    {
        asked.push_back(Str(id));
        if (Str(id) != "7")
            return -1;
        // Resolutions are passed in pixels per millimetre. They differ between the axes, as the
        // sides do, so a length taken along the wrong axis gives a wrong number.
        image = QelVImage().qelWhiteRgb(200, 100, 3, 300 / 25.4, 150 / 25.4, 8);
        return 0;
    }
    std::vector<std::string> asked;
};

} // namespace

TEST(NRipObject, LoadMovesTheMembersOutAndSaveAppendsThemAfterTheRest)
{
    auto object = Object("<Object Id=\"1\" SourceID=\"2\" left=\"5\">"
                         "<RapportInfo direction=\"H\"/>"
                         "<Transformations><Flip direction=\"h\"/><Invert/></Transformations>"
                         "<Note text=\"kept\"/>"
                         "<SourceOffset x=\"1\" y=\"2\"/><SourceSize h=\"3\" v=\"4\"/>"
                         "</Object>");
    // The base class's GetData shows what is left in the element once the members and the
    // transform list have been moved out; an unknown child such as Note stays.
    EXPECT_EQ(Text(object->NRipBaseObject::GetData(0)),
              "<Object Id=\"1\" SourceID=\"2\" left=\"5\"><Note text=\"kept\"/></Object>");
    NString value;
    EXPECT_TRUE(object->SourceSizeAddr()->AttributeForKey("v", value, 0));
    EXPECT_EQ(Str(value), "4");
    EXPECT_EQ(object->SourceOffsetAddr()->Parent(), object.get());
    EXPECT_EQ(object->GetTransformationManager(0)->GetTransformationsPtr()->size(), 2u);
    // The saved order is fixed and does not follow the loaded one: the remaining children, then
    // Transformations, SourceSize, SourceOffset and RapportInfo.
    EXPECT_EQ(Text(object->GetData(0)), "<Object Id=\"1\" SourceID=\"2\" left=\"5\"><Note text=\"kept\"/>"
                                        "<Transformations><Flip direction=\"h\"/><Invert/></Transformations>"
                                        "<SourceSize h=\"3\" v=\"4\"/><SourceOffset x=\"1\" y=\"2\"/>"
                                        "<RapportInfo direction=\"H\"/></Object>");
    // Saving the refactored copy writes the refactored members (of an
    // object that is not switched off for want of its source).
    ASSERT_EQ(object->Refactor(0, nullptr), 0);
    // The job has no source 2, so the refactor switches the object off and still returns 0; "left"
    // keeps its text "5" and is not resolved to points.
    EXPECT_EQ(Text(object->NRipBaseObject::GetData(1)),
              "<Object Id=\"1\" SourceID=\"2\" left=\"5\" enable=\"no\"><Note text=\"kept\"/></Object>");
    // Without a SourceID the object stays enabled and its refactor runs through: direction "H"
    // becomes 1, the two missing fractions become 1, and default="yes" records that they were
    // filled in.
    auto resolved = Object("<Object Id=\"1\" left=\"5\"><RapportInfo direction=\"H\"/></Object>");
    ASSERT_EQ(resolved->Refactor(0, nullptr), 0);
    const std::string refactored = Text(resolved->GetData(1));
    // Only the repeat record is looked for, because the refactored element also holds the lengths
    // that the refactor worked out.
    EXPECT_NE(refactored.find(
                  "<RapportInfo direction=\"1\" fraction_high=\"1\" fraction_low=\"1\" default=\"yes\"/>"),
              std::string::npos)
        << refactored;

    // Loading again replaces the members: none of the old ones is kept.
    auto again = Xml("<Object Id=\"2\"><SourceOffset x=\"9\"/></Object>");
    ASSERT_EQ(object->SetData(again.get()), 0);
    // The size, the repeat record and the transforms of the first load must be gone, not merged
    // with the new offset.
    EXPECT_EQ(Text(object->GetData(0)), "<Object Id=\"2\"><SourceOffset x=\"9\"/></Object>");

    // Nothing to move: nothing is added.
    auto plain = Object("<Object Id=\"1\"/>");
    EXPECT_EQ(Text(plain->GetData(0)), "<Object Id=\"1\"/>");
    // A null element is refused with -1.
    EXPECT_EQ(plain->SetData(nullptr), -1);
}

// The members an object's element does not hold read as empty elements of
// their names in every copy, are saved as nothing, and take a write that
// then reads, saves and refactors as any member's; a copy of the object
// writes its own.
TEST(NRipObject, AnEmptyMemberReadsEmptyAndTakesAWrite)
{
    auto object = Object("<Object Id=\"1\" left=\"5\"/>");
    struct TMember {
        NRipBaseObject* member;
        const char* name;
        const char* attribute;
    } const members[] = {{object->SourceSizeAddr(), "SourceSize", "h"},
                         {object->SourceOffsetAddr(), "SourceOffset", "x"},
                         {object->RapportInfoAddr(), "RapportInfo", "direction"}};
    // Refactored first so that the loop can ask both copies, 0 as loaded and 1 as refactored.
    ASSERT_EQ(object->Refactor(0, nullptr), 0);
    for (const TMember& m : members) {
        SCOPED_TRACE(m.name);
        for (int32_t index : {0, 1}) {
            NString value;
            EXPECT_FALSE(m.member->AttributeForKey("h", value, index));
            // ValueForKey also answers to the element's own name, here with an empty text, while
            // AttributeForKey finds nothing. An empty member therefore behaves as an element that
            // is there but holds nothing.
            EXPECT_TRUE(m.member->ValueForKey(m.name, value, index));
            EXPECT_EQ(Str(value), "");
        }
        EXPECT_TRUE(m.member->Empty(0));
        EXPECT_EQ(Text(m.member->GetData(0)), std::string("<") + m.name + "/>");
        EXPECT_EQ(m.member->GetAsString(0, 0), Text(m.member->GetData(0)));
    }
    // The refactor completes only the repeat record.
    EXPECT_TRUE(object->SourceSizeAddr()->Empty(1));
    EXPECT_TRUE(object->SourceOffsetAddr()->Empty(1));
    EXPECT_EQ(Text(object->SourceOffsetAddr()->GetData(1)), "<SourceOffset/>");
    EXPECT_EQ(Text(object->RapportInfoAddr()->GetData(1)),
              "<RapportInfo direction=\"1\" fraction_high=\"1\" fraction_low=\"1\" default=\"yes\"/>");
    // The three members have been read by now, and reading must not create them: the saved object
    // still has no children.
    EXPECT_EQ(Text(object->GetData(0)), "<Object Id=\"1\" left=\"5\"/>");
    {
        // The completed record reads as written, in any copy of the object,
        // and takes a write beside what it holds.
        NString value;
        EXPECT_FALSE(object->RapportInfoAddr()->Empty(1));
        // The name is matched without regard to case: the attribute is written "fraction_low".
        EXPECT_TRUE(object->ChildAttributeForKey("Fraction_Low", value, 1));
        EXPECT_EQ(Str(value), "1");
        NString direction, high, low, x, y;
        // The answer 0 says that the record was defaulted, yet the values are filled in:
        // direction, high and low are 1 each and the two distances stay empty, which joins to
        // "111".
        EXPECT_EQ(object->GetRapportInfo(direction, high, low, x, y), 0);
        EXPECT_EQ(Str(direction) + Str(high) + Str(low) + Str(x) + Str(y), "111");
        // The copy takes over the refactored members too, and from then on a write to it must not
        // reach the original, as the distanceX below shows.
        NRipObject copy(*object, Standalone());
        EXPECT_TRUE(copy.RapportInfoAddr()->AttributeForKey("default", value, 1));
        EXPECT_EQ(Str(value), "yes");
        // Only the repeat record is completed by the refactor; the size beside it must not pick up
        // its "default".
        EXPECT_FALSE(copy.SourceSizeAddr()->AttributeForKey("default", value, 1));
        ASSERT_TRUE(copy.RapportInfoAddr()->SetAttributeForKey("distanceX", "3", 1));
        EXPECT_EQ(Text(copy.RapportInfoAddr()->GetData(1)),
                  "<RapportInfo direction=\"1\" fraction_high=\"1\" fraction_low=\"1\" default=\"yes\" "
                  "distanceX=\"3\"/>");
        EXPECT_FALSE(object->RapportInfoAddr()->AttributeForKey("distanceX", value, 1));
    }
    // Drops the refactored copies of the members along with the object's own, the completed repeat
    // record included.
    object->Unrefactor(0);
    EXPECT_TRUE(object->SourceSizeAddr()->Empty(1));
    EXPECT_TRUE(object->RapportInfoAddr()->Empty(1));

    // Copied while the members are still empty, so that the writes that follow on either side show
    // whether the two share anything.
    NRipObject copy(*object, Standalone());
    EXPECT_TRUE(copy.SourceSizeAddr()->Empty(0));
    ASSERT_TRUE(object->SourceSizeAddr()->SetAttributeForKey("h", "3", 0));
    ASSERT_TRUE(object->RapportInfoAddr()->SetAttributeForKey("direction", "V", 0));
    ASSERT_TRUE(copy.SourceOffsetAddr()->SetAttributeForKey("x", "7", 0));
    NString value;
    EXPECT_TRUE(object->SourceSizeAddr()->AttributeForKey("h", value, 0));
    EXPECT_EQ(Str(value), "3");
    EXPECT_FALSE(object->SourceSizeAddr()->Empty(0));
    EXPECT_TRUE(object->SourceOffsetAddr()->Empty(0));
    EXPECT_TRUE(copy.SourceSizeAddr()->Empty(0));
    // Once written, a member is saved, and in the fixed order: the size before the repeat record.
    // The offset was written only on the copy and does not appear here.
    EXPECT_EQ(Text(object->GetData(0)),
              "<Object Id=\"1\" left=\"5\"><SourceSize h=\"3\"/><RapportInfo direction=\"V\"/></Object>");
    EXPECT_EQ(Text(copy.GetData(0)), "<Object Id=\"1\" left=\"5\"><SourceOffset x=\"7\"/></Object>");
    // The members written after the load go through the refactor like loaded ones: the size keeps
    // its 3 and the direction "V" becomes 0.
    ASSERT_EQ(object->Refactor(0, nullptr), 0);
    EXPECT_TRUE(object->SourceSizeAddr()->AttributeForKey("h", value, 1));
    EXPECT_EQ(Str(value), "3");
    EXPECT_TRUE(object->RapportInfoAddr()->AttributeForKey("direction", value, 1));
    EXPECT_EQ(Str(value), "0");

    // A cleared member is empty again.
    object->Unrefactor(0);
    object->SourceSizeAddr()->Clear();
    EXPECT_TRUE(object->SourceSizeAddr()->Empty(0));
    EXPECT_FALSE(object->SourceSizeAddr()->AttributeForKey("h", value, 0));
    EXPECT_EQ(Text(object->SourceSizeAddr()->GetData(0)), "<SourceSize/>");
}

#if defined(__GLIBC__)
// An object loaded and refactored holds its element's attributes in a few
// dozen bytes, not a document of each copy: a thousand placements of one
// element, loaded and refactored, hold at most 1 200 bytes each on the heap
// (some 900: the object, its members and transform lists), and each still
// reads, saves and takes a write as its documents did, two attributes whose
// names differ only in case and a value with the XML's special characters
// among them. Before, its loaded and its refactored copies were documents of
// about a kilobyte each: 2 950 bytes an object.
TEST(NRipObject, ALoadedAndRefactoredObjectHoldsItsAttributesFlat)
{
    if (qeltest::kSanitizerAllocator)
        GTEST_SKIP() << "a sanitizer's allocator keeps its own counts";
    constexpr int kObjects = 1000;
    // Source 1 is not in the shared job, so the refactor switches these objects off and leaves
    // their lengths as written. That is why the width below reads "2" in both copies and not "2
    // points".
    const auto xml = Xml("<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" width=\"2\" height=\"2\"/>");
    std::vector<std::unique_ptr<NRipObject>> objects;
    // Reserved before the first reading so that the vector's own storage is not counted as part of
    // the objects.
    objects.reserve(kObjects);
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < kObjects; ++i) {
        objects.push_back(std::make_unique<NRipObject>(Standalone()));
        ASSERT_EQ(objects.back()->SetData(xml.get()), 0);
        ASSERT_EQ(objects.back()->Refactor(0, nullptr), 0);
    }
    // uordblks counts the bytes in use at the moment of the call, so what a load or a refactor
    // frees again does not count; what remains is what the objects hold.
    const size_t each = (mallinfo2().uordblks - before) / kObjects;
    EXPECT_LE(each, 1200u) << "bytes an object";
    NString value;
    for (int32_t index : {0, 1}) {
        EXPECT_TRUE(objects.front()->AttributeForKey("WIDTH", value, index));
        EXPECT_EQ(Str(value), "2");
    }
    EXPECT_EQ(Text(objects.front()->GetData(0)),
              "<Object Id=\"1\" SourceID=\"1\" left=\"0\" top=\"0\" width=\"2\" height=\"2\"/>");

    // "a" and "A" are two attributes to XML, but look-ups here ignore case, so the first one
    // written has to win.
    const std::string odd = "<Object Id=\"2\" a=\"x\" A=\"y\" note=\"&lt;&amp;&quot;&gt;\" empty=\"\"/>";
    auto object = RefactoredObject(odd);
    for (int32_t index : {0, 1}) {
        SCOPED_TRACE(index);
        EXPECT_TRUE(object->AttributeForKey("a", value, index));
        EXPECT_EQ(Str(value), "x");
        EXPECT_TRUE(object->AttributeForKey("note", value, index));
        EXPECT_EQ(Str(value), "<&\">");
        EXPECT_TRUE(object->AttributeForKey("empty", value, index));
        EXPECT_EQ(Str(value), "");
        EXPECT_FALSE(object->AttributeForKey("absent", value, index));
        // The element's own name is matched without regard to case as well: the element is
        // "Object".
        EXPECT_TRUE(object->ValueForKey("object", value, index));
        EXPECT_FALSE(object->Empty(index));
    }
    EXPECT_EQ(Text(object->GetData(0)), odd);
    EXPECT_EQ(object->GetAsString(0, 0), odd);
    NRipObject copy(*object, Standalone());
    EXPECT_EQ(Text(copy.GetData(0)), odd);
    // A write picks its attribute as a look-up does: "A" changes the first match, "a", from "x" to
    // "z" and leaves the attribute really named "A" at "y".
    ASSERT_TRUE(object->SetAttributeForKey("A", "z", 0));
    EXPECT_EQ(Text(object->GetData(0)),
              "<Object Id=\"2\" a=\"z\" A=\"y\" note=\"&lt;&amp;&quot;&gt;\" empty=\"\"/>");
    // The copy was made before the write and must not see it.
    EXPECT_EQ(Text(copy.GetData(0)), odd);
}
#endif

TEST(NRipObject, ValidatorsAcceptAndRefuseTheirValues)
{
    struct TCase {
        const char* attribute;
        const char* good;
        const char* bad;
    };
    // The pairs sit at the edges of each rule. top, left and the sizes refuse negative values,
    // while the inside offsets take them; rotation ends at 360 and alpha at 100; lengths accept a
    // decimal comma and a blank before the unit; words match in any case. In a mask one unknown
    // word refuses the whole list.
    const TCase cases[] = {
        {"Id", "2147483647", "abc"},
        {"top", "12mm", "-1"},
        {"left", "0", "-0.5in"},
        {"width", "3 rep", "-2"},
        {"height", "50%", "x"},
        {"SourceID", "0", "abc"},
        {"insideWidth", "10px", "-10"},
        {"insideHeight", "1,5cm", "-1pt"},
        {"insideTop", "-5mm", "five"},
        {"insideLeft", "-1.5", "1 furlong"},
        {"MaintainAspectRatio", "TRUE", "Y"},
        {"fitMode", "Auto", "fit"},
        {"blendMode", "screen", "overlay"},
        {"rotation", "360", "361"},
        {"alpha", "0", "100.5"},
        {"interpolationMethod", "Bicubic", "cubic"},
        {"scale", "clip", "crop"},
        {"repeat", "rapport", "tile"},
        {"autoResizeMethod", "none", "manual"},
        {"autoResizeMask", "left|Width|bottom", "left|middle"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attribute);
        // Id is required, so it is added to each element except when Id is itself the attribute
        // under test; given twice it would not be well-formed XML.
        const std::string id = std::string(c.attribute) == "Id" ? "" : " Id=\"1\"";
        {
            TCapturedErrors errors;
            // The helper already expects the load to return 0; what is left to check is that
            // nothing was reported.
            Object(std::string("<Object") + id + " " + c.attribute + "=\"" + c.good + "\"/>");
            // The text after << is evaluated only when the expectation fails, that is, when there
            // is a first entry to show.
            EXPECT_TRUE(errors.texts.empty()) << errors.texts[0];
        }
        TCapturedErrors errors;
        auto xml = Xml(std::string("<Object") + id + " " + c.attribute + "=\"" + c.bad + "\"/>");
        // The object has no parent here: the checks at load need no job.
        NRipObject object;
        EXPECT_NE(object.SetData(xml.get()), 0);
        // One bad value gives exactly one report.
        EXPECT_EQ(errors.texts.size(), 1u);
    }
    // "Id" is required.
    TCapturedErrors errors;
    auto xml = Xml("<Object SourceID=\"1\"/>");
    NRipObject object;
    EXPECT_NE(object.SetData(xml.get()), 0);
}

TEST(NRipObject, AVariableIsCheckedOnceItIsResolved)
{
    auto object = Object("<Object Id=\"1\" rotation=\"${r}\"/>");
    // The array is given the address of this stack object, so the variables must outlive the
    // refactor.
    NRipVariables variables("Variables", nullptr);
    auto* r = new NRipVariable();
    r->SetAttributeForKey("name", "r", 0);
    r->SetAttributeForKey("value", "400", 0);
    variables.PushBack(r);
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);
    // The value as loaded waits; resolved to 400 it is refused by the
    // refactor's final validation.
    EXPECT_EQ(object->Validate(0), 0);
    TCapturedErrors errors;
    EXPECT_NE(object->Refactor(0, &providers), 0);
    EXPECT_EQ(errors.texts.size(), 1u);
    // The refactor works on its own copy: the loaded one still holds "${r}" and stays valid after
    // the failure.
    EXPECT_EQ(object->Validate(0), 0);
}

TEST(NRipObject, TypedQueriesAnswerDefaultsBeforeARefactor)
{
    // The attributes are set to values other than the defaults expected below, so a query that
    // read the loaded copy would show at once: enable="no", for one, would switch the object off.
    auto object = Object("<Object Id=\"3\" SourceID=\"4\" enable=\"no\" alpha=\"50\" scale=\"clip\" "
                         "rotation=\"90\" interpolationMethod=\"bicubic\" repeat=\"rapport\" "
                         "blendMode=\"multiply\" MaintainAspectRatio=\"yes\" insideLeft=\"1in\"/>");
    EXPECT_TRUE(object->IsEnabled());
    EXPECT_EQ(Str(object->GetId()), "");
    EXPECT_EQ(Str(object->GetSourceId()), "");
    EXPECT_EQ(object->GetAlpha(), 100);
    // -1 stands for no scale mode, because 0 is taken by "before".
    EXPECT_EQ(object->GetScaleMode(), -1);
    EXPECT_EQ(object->GetRotation(), 0);
    EXPECT_EQ(object->GetInterpolationMethod(), 0);
    EXPECT_EQ(object->GetRepeatMode(), 0);
    EXPECT_EQ(object->GetBlendMode(), 0);
    EXPECT_EQ(object->GetAspectRatio(), 0);
    EXPECT_FALSE(object->GetFullRapport());
    EXPECT_EQ(object->GetInsideLeft(), 0);
}

TEST(NRipObject, TypedQueriesReadTheRefactoredCopy)
{
    // The job has no source 4, so the refactor leaves the lengths as written; it is the queries
    // that turn "1in" into 72 points and "10mm" into about 28.35.
    auto object = RefactoredObject("<Object Id=\"3\" SourceID=\"4\" alpha=\"50.7\" rotation=\"45.9\" "
                                   "repeat=\"Rapport\" blendMode=\"MULTIPLY\" fullRapport=\"on\" "
                                   "MaintainAspectRatio=\"true\" insideLeft=\"1in\" insideTop=\"-2\" "
                                   "insideWidth=\"10mm\" insideHeight=\"3\"/>");
    EXPECT_EQ(Str(object->GetId()), "3");
    EXPECT_EQ(Str(object->GetSourceId()), "4");
    // Fractions are cut off, not rounded: 50.7 reads as 50 and, below, 45.9 as 45.
    EXPECT_EQ(object->GetAlpha(), 50);
    EXPECT_EQ(object->GetRotation(), 45);
    EXPECT_EQ(object->GetRepeatMode(), 1);
    EXPECT_EQ(object->GetBlendMode(), 1);
    EXPECT_TRUE(object->GetFullRapport());
    EXPECT_EQ(object->GetAspectRatio(), 1);
    EXPECT_DOUBLE_EQ(object->GetInsideLeft(), 72);
    EXPECT_DOUBLE_EQ(object->GetInsideTop(), -2);
    EXPECT_NEAR(object->GetInsideWidth(), 10 / 25.4 * 72, 1e-9);
    EXPECT_DOUBLE_EQ(object->GetInsideHeight(), 3);

    // The null entry leaves the attribute out altogether, which reads as -1.
    const std::pair<const char*, int32_t> scales[] = {
        {"after", 1}, {"Before", 0}, {"CLIP", 2}, {nullptr, -1}};
    for (const auto& [word, mode] : scales) {
        SCOPED_TRACE(word ? word : "none");
        auto o = RefactoredObject(std::string("<Object Id=\"1\"") +
                                  (word ? std::string(" scale=\"") + word + "\"" : "") + "/>");
        EXPECT_EQ(o->GetScaleMode(), mode);
        // A word the validator would refuse reads as no mode.
        ASSERT_TRUE(o->SetAttributeForKey("scale", "other", 1));
        EXPECT_EQ(o->GetScaleMode(), -1);
    }
    // A word that is not known, such as "cubic", falls back to 0, the same as "default".
    const std::pair<const char*, int32_t> methods[] = {
        {"default", 0}, {"Nearest", 1}, {"bilinear", 2}, {"BICUBIC", 3}, {"cubic", 0}};
    for (const auto& [word, mode] : methods) {
        EXPECT_EQ(NRipObject::InterpolationMethod(word), mode) << word;
    }
    auto o = RefactoredObject("<Object Id=\"1\" interpolationMethod=\"Bilinear\"/>");
    EXPECT_EQ(o->GetInterpolationMethod(), 2);

    // Only the listed words switch an object off. "disable" is not one of them, though "disabled"
    // is, and a number other than 0 such as "2" leaves it on.
    const std::pair<const char*, bool> enables[] = {{"N", false},  {"n", false},        {"Off", false},
                                                    {"0", false},  {"DISABLED", false}, {"false", false},
                                                    {"yes", true}, {"disable", true},   {"2", true}};
    for (const auto& [word, enabled] : enables) {
        auto e = RefactoredObject(std::string("<Object Id=\"1\" enable=\"") + word + "\"/>");
        EXPECT_EQ(e->IsEnabled(), enabled) << word;
    }
    EXPECT_TRUE(RefactoredObject("<Object Id=\"1\"/>")->IsEnabled());
    EXPECT_EQ(RefactoredObject("<Object Id=\"1\"/>")->GetAlpha(), 100);
}

TEST(NRipObject, ChildLookUpsSearchTheMembersOnly)
{
    // The same names occur in several places on purpose: "h" in the object, the size and the
    // offset, "x" in the offset and the repeat record.
    auto object =
        Object("<Object Id=\"1\" left=\"9\" h=\"own\"><SourceSize h=\"3\"/>"
               "<SourceOffset x=\"1\" h=\"offset\"/><RapportInfo direction=\"V\" x=\"r\"/></Object>");
    NString value;
    // The size is searched before the offset, and the offset before the repeat record, so "h"
    // gives 3 and "x" gives 1. The object's own "h" is never an answer.
    EXPECT_TRUE(object->ChildAttributeForKey("h", value, 0));
    EXPECT_EQ(Str(value), "3");
    EXPECT_TRUE(object->ChildAttributeForKey("x", value, 0));
    EXPECT_EQ(Str(value), "1");
    EXPECT_TRUE(object->ChildAttributeForKey("sourcesize.h", value, 0));
    EXPECT_EQ(Str(value), "3");
    // A name before the point picks the member, here past the size that would otherwise answer
    // first; the "@4" after it does not keep the member from being found.
    EXPECT_TRUE(object->ChildAttributeForKey("SourceOffset@4.h", value, 0));
    EXPECT_EQ(Str(value), "offset");
    EXPECT_TRUE(object->ChildAttributeForKey("RapportInfo.direction", value, 0));
    EXPECT_EQ(Str(value), "V");
    EXPECT_FALSE(object->ChildAttributeForKey("left", value, 0));
    // Naming the object's element does not open its own attributes either.
    EXPECT_FALSE(object->ChildAttributeForKey("Object.left", value, 0));
    // Once a member is named, the search stays in it: no other member is tried.
    EXPECT_FALSE(object->ChildAttributeForKey("SourceSize.v", value, 0));
    // Index 1 finds nothing because the object was not refactored.
    EXPECT_FALSE(object->ChildAttributeForKey("h", value, 1));
}

TEST(NRipObject, BoundsInPointsAndPixels)
{
    auto object = Object("<Object Id=\"1\" left=\"36\" top=\"1in\" width=\"50%\" height=\"2mm\"/>");
    double top = -1, left = -1, width = -1, height = -1;
    // The order is top, left, width, height: the vertical position comes first.
    object->GetBounds(&top, &left, &width, &height, 0);
    EXPECT_DOUBLE_EQ(left, 36);
    EXPECT_DOUBLE_EQ(top, 72);
    EXPECT_DOUBLE_EQ(width, 50); // no source: the bare number
    EXPECT_NEAR(height, 2 / 25.4 * 72, 1e-9);
    int32_t t = 0, l = 0, w = 0, h = 0;
    // This form takes the horizontal and the vertical resolution and gives pixels, rounded to the
    // nearest: left 36/72 x 300 = 150, top 72/72 x 150 = 150, width 50/72 x 300 = 208.3, so 208,
    // and height 5.67/72 x 150 = 11.8, so 12.
    object->GetBounds(&t, &l, &w, &h, 300, 150, 0);
    EXPECT_EQ(l, 150);
    EXPECT_EQ(t, 150);
    EXPECT_EQ(w, 208);
    EXPECT_EQ(h, 12);
    // Lengths beyond a pixel count are held at the largest one.
    auto huge = Object("<Object Id=\"1\" width=\"99999999999999999999\" height=\"99999999999999999999in\"/>");
    huge->GetBounds(&t, &l, &w, &h, 300, 300, 0);
    EXPECT_EQ(w, INT32_MAX);
    EXPECT_EQ(h, INT32_MAX);
    // Absent values are 0; a copy that does not exist gives all 0.
    object->GetBounds(&top, &left, &width, &height, 1);
    EXPECT_EQ(top + left + width + height, 0);
}

TEST(NRipObject, PixelsRepeatsAndPercentAreTakenAgainstTheSourceImage)
{
    TSourceJob job;
    // Each unit needs the source in its own way: px its resolution, rep and % its size as well.
    // The plain "3" needs nothing.
    auto xml = Xml("<Object Id=\"1\" SourceID=\"7\" left=\"60px\" top=\"3\" width=\"2rep\" height=\"50%\"/>");
    NRipObject object(xml.get(), &job);
    ASSERT_EQ(object.Refactor(0, nullptr), 0);
    double top = 0, left = 0, width = 0, height = 0;
    object.GetBounds(&top, &left, &width, &height, 0);
    // 60 pixels at 300 dpi are 14.4 points. The width is two repeats of 200 pixels at 300 dpi, 96
    // points; the height is half of 100 pixels at 150 dpi, 24 points.
    EXPECT_DOUBLE_EQ(left, 60.0 / 300 * 72);
    EXPECT_DOUBLE_EQ(top, 3);
    EXPECT_DOUBLE_EQ(width, 2.0 * 200 / 300 * 72);
    EXPECT_DOUBLE_EQ(height, 0.5 * 100 / 150 * 72);
    // Three lengths need the image, yet the source is asked for once only.
    EXPECT_EQ(job.asked, std::vector<std::string>{"7"});

    // Points only: the source is not asked.
    auto plain = Xml("<Object Id=\"1\" SourceID=\"7\" left=\"6\"/>");
    NRipObject points(plain.get(), &job);
    ASSERT_EQ(points.Refactor(0, nullptr), 0);
    points.GetBounds(&top, &left, &width, &height, 0);
    // Still the one request from the first object: this one has a SourceID too, but no length that
    // needs the image.
    EXPECT_EQ(job.asked.size(), 1u);
    // A source that is not there leaves the bare numbers.
    auto missing = Xml("<Object Id=\"1\" SourceID=\"8\" width=\"2rep\"/>");
    NRipObject other(missing.get(), &job);
    // A source that is missing does not fail the refactor.
    ASSERT_EQ(other.Refactor(0, nullptr), 0);
    other.GetBounds(&top, &left, &width, &height, 0);
    EXPECT_DOUBLE_EQ(width, 2);
}

TEST(NRipObject, RapportInfoIsExplicitUnlessDefaulted)
{
    // The direction and the horizontal distance start with a text to show which of them
    // GetRapportInfo overwrites: a value that is absent leaves its argument as it was.
    NString direction("d", kUTF8), high, low, dx("kept", kUTF8), dy;
    auto given = RefactoredObject("<Object Id=\"1\"><RapportInfo direction=\"V\" fraction_high=\"2\" "
                                  "fraction_low=\"3\" distanceY=\"4mm\"/></Object>");
    EXPECT_EQ(given->GetRapportInfo(direction, high, low, dx, dy), 1);
    // In order: "V" as 0, the fractions 2 and 3, the untouched "kept" for the absent distanceX,
    // and "4mm" as written, with its unit.
    EXPECT_EQ(Str(direction) + Str(high) + Str(low) + Str(dx) + Str(dy), "023kept4mm");
    // A direction alone does not make the record explicit: the missing fractions have to be filled
    // in, so the answer is 0.
    auto defaulted = RefactoredObject("<Object Id=\"1\"><RapportInfo direction=\"V\"/></Object>");
    EXPECT_EQ(defaulted->GetRapportInfo(direction, high, low, dx, dy), 0);
    // Not refactored: the member has no "default" and its values apply.
    auto loaded = Object("<Object Id=\"1\"><RapportInfo default=\"Yes\"/></Object>");
    EXPECT_EQ(loaded->GetRapportInfo(direction, high, low, dx, dy), 1);
}

TEST(NRipObject, TransformAccessorsStayWithinTheList)
{
    auto object = Object("<Object Id=\"1\"><Transformations><Flip direction=\"horizontal\"/><Invert/></Transformations></Object>");
    // The list receives pointers to transforms that the object keeps; they are not deleted here.
    std::vector<NRipTransform*> list;
    ASSERT_EQ(object->TransformsAddr(&list, 0), 0);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(object->TransformAddr(0, 0), list[0]);
    EXPECT_EQ(object->TransformAddr(1, 0), list[1]);
    // An index past the end or below zero answers null instead of reaching outside the list.
    EXPECT_EQ(object->TransformAddr(2, 0), nullptr);
    EXPECT_EQ(object->TransformAddr(-1, 0), nullptr);
    EXPECT_EQ(object->TransformAddr(0, 1), nullptr); // not refactored
    EXPECT_EQ(object->TransformsAddr(nullptr, 0), -1);
    ASSERT_EQ(object->Refactor(0, nullptr), 0);
    EXPECT_NE(object->TransformAddr(1, 1), nullptr);
    // The refactored list holds transforms of its own, not the loaded ones again.
    EXPECT_NE(object->TransformAddr(1, 1), list[1]);

    std::vector<NRipBaseObject*> self;
    // The name is matched without regard to case, and the callback adds each match to the vector
    // passed last.
    EXPECT_EQ(object->IterateObjects("OBJECT", NRipBaseObject::_iterateObjects, 0, &self), 0);
    EXPECT_EQ(self, std::vector<NRipBaseObject*>{object.get()});
    // Finding nothing is not an error: the result is 0 and the vector keeps its one entry.
    EXPECT_EQ(object->IterateObjects("Other", NRipBaseObject::_iterateObjects, 0, &self), 0);
    EXPECT_EQ(self.size(), 1u);
}

TEST(NRipObject, CopiesAndUnrefactorReachTheParent)
{
    auto parent = riptest::Element("<Page/>", Standalone());
    auto xml =
        Xml("<Object Id=\"1\"><SourceSize h=\"3\"/><Transformations><Invert/></Transformations></Object>");
    NRipObject object(xml.get(), parent.get());
    // The parent is refactored as well; otherwise its empty refactored copy below would prove
    // nothing.
    ASSERT_EQ(parent->Refactor(0, nullptr), 0);
    ASSERT_EQ(object.Refactor(0, nullptr), 0);
    // Unrefactoring a member unrefactors the object, and it its parent.
    object.SourceSizeAddr()->Unrefactor(0);
    EXPECT_TRUE(object.Empty(1));
    EXPECT_TRUE(parent->Empty(1));

    // A copy may be made under another parent, or none. Its members must point to the copy, not to
    // the object they were copied from, and its transform managers must be its own.
    NRipObject copy(object, nullptr);
    EXPECT_EQ(Text(copy.GetData(0)), Text(object.GetData(0)));
    EXPECT_EQ(copy.SourceSizeAddr()->Parent(), &copy);
    EXPECT_NE(copy.GetTransformationManager(0), object.GetTransformationManager(0));
    // SourceSize returns the member by value: the result has no parent, and its loaded attributes
    // are still there although the refactored copy is gone.
    NRipSourceSize detached = object.SourceSize();
    EXPECT_EQ(detached.Parent(), nullptr);
    NString h;
    EXPECT_TRUE(detached.AttributeForKey("h", h, 0));
    EXPECT_EQ(Str(h), "3");
}
