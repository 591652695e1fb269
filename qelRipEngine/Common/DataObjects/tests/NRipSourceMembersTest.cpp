// The source offset, source size and repeat info elements of a placed object,
// and the repetition cell locator.

#include "NRipBasePtr.h"
#include "NRipLocator.h"
#include "NRipRapportInfo.h"
#include "NRipSourceOffset.h"
#include "NRipSourceSize.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

using namespace riptest;

namespace {

std::string Str(const NString& s)
{
    return s.Data(NString::kEncodingUTF8);
}

// The XML is released on return, so a member is always tested without its source. A parent is
// passed as a bare pointer and must outlive the member.
template <class Member> std::unique_ptr<Member> Make(const std::string& text, NBaseObject* parent = nullptr)
{
    auto xml = Xml(text);
    return std::make_unique<Member>(xml.get(), parent);
}

// A holder that counts how often it is unrefactored.
class THolder : public NRipBaseObject {
public:
    THolder() : NRipBaseObject("Object", nullptr) {}
    void Unrefactor(uint64_t flags) override
    {
        // The call is counted before the base class does its own work, which still has to run.
        ++unrefactored;
        NRipBaseObject::Unrefactor(flags);
    }
    int unrefactored = 0;
};

} // namespace

TEST(NRipSourceMembers, OffsetAndSizeValuesAgainstTheirValidators)
{
    struct TCase {
        const char* xml;
        int32_t result; // of the refactor
    };
    // A value passes if it is absent, still holds a variable, or is a number with a known unit.
    // Offsets may be negative, sizes may not: -5 is fine as x, while -1 as h fails.
    const TCase cases[] = {
        {"<SourceOffset x=\"-5\" y=\"0\"/>", 0},
        {"<SourceOffset x=\"-5mm\" y=\"2in\"/>", 0},
        {"<SourceOffset y=\"3\"/>", 0},            // absent x passes
        {"<SourceOffset x=\"${unknown}\"/>", 0},   // still a variable: passes
        {"<SourceOffset x=\"12 furlongs\"/>", -1}, // unknown unit word
        {"<SourceOffset x=\"abc\"/>", -1},
        {"<SourceSize h=\"10\" v=\"20pt\"/>", 0},
        {"<SourceSize h=\"0\" v=\"50%\"/>", 0},
        {"<SourceSize h=\"2 rep\" v=\"3px\"/>", 0},
        {"<SourceSize/>", 0},
        {"<SourceSize h=\"-1\"/>", -1},
        {"<SourceSize v=\"-0.5cm\"/>", -1},
        {"<SourceSize h=\"1\" v=\"x1\"/>", -1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.xml);
        // The capture is made anew for each case, so the count below belongs to that case alone.
        TCapturedErrors errors;
        // The element's name in the XML decides which class is built, as the two have different
        // validators.
        const bool offset = std::string(c.xml).find("SourceOffset") != std::string::npos;
        std::unique_ptr<NRipBaseObject> member;
        if (offset)
            member = Make<NRipSourceOffset>(c.xml);
        else
            member = Make<NRipSourceSize>(c.xml);
        EXPECT_EQ(member->Refactor(0, nullptr), c.result);
        // A failing case raises exactly one error, and a passing one none, including the case with
        // an unresolved variable.
        EXPECT_EQ(errors.texts.size(), c.result ? 1u : 0u);
        // A failed refactor keeps no refactored copy.
        if (c.result) {
            EXPECT_TRUE(member->Empty(1));
        }
    }
}

TEST(NRipSourceMembers, ARangeFailureNamesTheValueAndTheRange)
{
    auto size = Make<NRipSourceSize>("<SourceSize h=\"-1\"/>");
    TCapturedErrors errors;
    // Validation runs here on the loaded state directly, with no refactor before it.
    EXPECT_NE(size->Validate(0), 0);
    ASSERT_EQ(errors.texts.size(), 1u);
    // Only the value and the opening bracket of the range are checked, so the limits themselves
    // can change without breaking this test.
    EXPECT_NE(errors.texts[0].find("-1 ["), std::string::npos) << errors.texts[0];
}

TEST(NRipSourceMembers, TheLastProviderMustKnowItsNames)
{
    // Neither table knows "c", "a" is known only to the first and "b" only to the last, so a
    // resolved x must come from the first provider.
    TTableProvider first, last;
    first.values["a"] = "4";
    last.values["b"] = "6";
    NRipBasePtrArray providers;
    // The order matters: the provider pushed last is the one that raises an error for an unknown
    // name, after those before it have had their turn.
    providers.PushDirect(&first);
    providers.PushDirect(&last);
    auto offset = Make<NRipSourceOffset>("<SourceOffset x=\"${a}\" y=\"${c}\"/>");
    TCapturedErrors errors;
    // The last provider raises for "c"; the report goes on and the value that
    // still holds the variable passes validation.
    EXPECT_EQ(offset->Refactor(0, &providers), 0);
    EXPECT_FALSE(errors.texts.empty());
    NString x;
    EXPECT_TRUE(offset->AttributeForKey("x", x, 1));
    // x became "4" although y in the same element could not be resolved.
    EXPECT_EQ(Str(x), "4");
}

TEST(NRipSourceMembers, RepeatInfoCompletesDirectionAndFractions)
{
    struct TCase {
        const char* attributes;
        const char* direction;
        const char* high;
        const char* low;
        const char* isDefault;
    };
    // A missing direction or fraction is filled in as 1, and "default" becomes "yes" if any of the
    // three was missing. With only fraction_low="3" and direction="0", the high fraction becomes 1
    // and default "yes". When the three are given, default is "no", even over a written "yes", as
    // the last case shows.
    const TCase cases[] = {
        {"direction=\"horizontal\"", "1", "1", "1", "yes"},
        {"direction=\"H\" fraction_high=\"2\" fraction_low=\"3\"", "1", "2", "3", "no"},
        {"direction=\"V\" fraction_high=\"2\" fraction_low=\"3\"", "0", "2", "3", "no"},
        {"direction=\"vertical\" fraction_high=\"2\" fraction_low=\"3\"", "0", "2", "3", "no"},
        // Exact, case-sensitive words: these stay as written.
        {"direction=\"Horizontal\" fraction_high=\"2\" fraction_low=\"3\"", "Horizontal", "2", "3", "no"},
        {"direction=\"h\" fraction_high=\"2\" fraction_low=\"3\"", "h", "2", "3", "no"},
        {"direction=\"VERTICAL\" fraction_high=\"2\" fraction_low=\"3\"", "VERTICAL", "2", "3", "no"},
        {"fraction_high=\"2\" fraction_low=\"3\"", "1", "2", "3", "yes"},
        {"direction=\"0\" fraction_low=\"3\"", "0", "1", "3", "yes"},
        {"direction=\"1\" fraction_high=\"4\" default=\"yes\"", "1", "4", "1", "yes"},
        {"direction=\"1\" fraction_high=\"4\" fraction_low=\"5\" default=\"yes\"", "1", "4", "5", "no"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.attributes);
        // distanceY holds a variable that no provider can resolve, which must not make the
        // refactor fail.
        auto info = Make<NRipRapportInfo>(std::string("<RapportInfo ") + c.attributes +
                                          " distanceX=\"3mm\" distanceY=\"${d}\"/>");
        ASSERT_EQ(info->Refactor(0, nullptr), 0);
        NString value;
        const std::pair<const char*, const char*> expected[] = {{"direction", c.direction},
                                                                {"fraction_high", c.high},
                                                                {"fraction_low", c.low},
                                                                {"default", c.isDefault},
                                                                {"distanceX", "3mm"}};
        for (const auto& [name, text] : expected) {
            EXPECT_TRUE(info->AttributeForKey(name, value, 1)) << name;
            EXPECT_EQ(Str(value), text) << name;
        }
        // The loaded copy is left as written.
        EXPECT_FALSE(info->AttributeForKey("default", value, 0) && Str(value) == "no");
    }
}

TEST(NRipSourceMembers, UnrefactorReachesTheHolderOnlyWhenRefactored)
{
    // The holder is declared before its members so that it is destroyed after them, since they
    // keep a pointer to it as their parent.
    THolder holder;
    auto offset = Make<NRipSourceOffset>("<SourceOffset x=\"1\"/>", &holder);
    auto size = Make<NRipSourceSize>("<SourceSize h=\"1\"/>", &holder);
    auto info = Make<NRipRapportInfo>("<RapportInfo/>", &holder);
    // The list's type is spelled out because three pointers of different classes would not deduce
    // a common one.
    for (NRipBaseObject* member :
         std::initializer_list<NRipBaseObject*>{offset.get(), size.get(), info.get()}) {
        // The counter runs on across the three members, so each pass compares with its own
        // starting value.
        const int before = holder.unrefactored;
        // Nothing has been refactored yet, so the call must stop at the member and leave the
        // holder's state alone.
        member->Unrefactor(0);
        EXPECT_EQ(holder.unrefactored, before) << member->MainKey();
        ASSERT_EQ(member->Refactor(0, nullptr), 0);
        member->Unrefactor(0);
        // One unrefactor reaches the holder exactly once. A member that changes back thereby
        // invalidates what its holder built from it.
        EXPECT_EQ(holder.unrefactored, before + 1) << member->MainKey();
        EXPECT_TRUE(member->Empty(1));
    }
}

TEST(NRipLocator, ValuesStartAtZeroAndTheFirstLocatorOfTheListIsFound)
{
    NRipLocator first;
    EXPECT_EQ(first.x + first.y + first.width + first.height, 0);
    EXPECT_EQ(first.MainKey(), "Locator");
    first.x = 10;
    first.y = 20;
    first.width = 30;
    first.height = 40;
    NRipLocator second;
    second.x = 99;
    TTableProvider provider;
    NRipBasePtrArray providers;
    // A provider that is no locator comes first and must be skipped. Of the two locators the
    // earlier one wins, so x is 10 and not 99.
    providers.PushDirect(&provider);
    providers.PushDirect(&first);
    providers.PushDirect(&second);
    NRipLocator* found = NRipLocator::Find(&providers);
    ASSERT_EQ(found, &first);
    // What is placed writes back its extent through the found locator.
    found->width = 55;
    EXPECT_EQ(first.width, 55);
    // A missing list is allowed and, like a list without a locator, gives null, so callers have to
    // check the result.
    EXPECT_EQ(NRipLocator::Find(nullptr), nullptr);
    NRipBasePtrArray none;
    none.PushDirect(&provider);
    EXPECT_EQ(NRipLocator::Find(&none), nullptr);

    // Copies carry the four values down to the next cell.
    NRipLocator copy(first);
    EXPECT_EQ(copy.x, 10);
    EXPECT_EQ(copy.y, 20);
    EXPECT_EQ(copy.width, 55);
    EXPECT_EQ(copy.height, 40);
    // Clone copies from its argument into the object it is called on: the 99 in second.x is
    // overwritten by 10.
    second.Clone(first);
    EXPECT_EQ(second.x, 10);
    EXPECT_EQ(second.height, 40);
}
