/*
 * Checks how a tree of variables and sets with Ids answers references, saves its XML, copies
 * itself and takes changes. Load parses a text into a fresh tree, so a test can alter its tree
 * without disturbing the next one. References go through ReplaceValue, which gives a result code
 * and fills the caller's text, while reports land in a TCapturedErrors object created before the
 * call. The later tests copy or change a tree and read it back through such references to see
 * whose value wins.
 */
#include "NRipVariables.h"
#include "RipJobTestSupport.h"

#include <gtest/gtest.h>

using namespace riptest;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

// The name size occurs at the top level and in set 2 with different values, so the answer tells
// which one was read. The two rgb children differ in r, so a lookup by position can be told apart
// too.
const std::string kVariables =
    "<Variables><Note text=\"kept\"/>"
    "<Variable name=\"size\" value=\"A4\"/>"
    "<variable name=\"color\" value=\"red\"><rgb r=\"255\" g=\"0\"/><rgb r=\"7\"/></variable>"
    "<Set Id=\"2\"><Variable name=\"size\" value=\"A3\"/></Set>"
    "</Variables>";

std::unique_ptr<NRipVariables> Load(const std::string& text)
{
    // The parsed container is local to this call, so the returned tree may not lean on it.
    auto xml = Xml(text);
    return std::make_unique<NRipVariables>(xml.get(), NPath(), "Variables", nullptr);
}

std::string Str(const NString& s)
{
    return s.Data(kUTF8);
}

} // namespace

TEST(NRipVariableSets, ReferencesResolveByTheirForm)
{
    struct TCase {
        const char* name;
        int32_t index;
        // In the rows below, 1 turns an unknown reference into empty text with result 0, and 2
        // turns an unknown set into -1 with a report.
        uint64_t flags;
        int32_t replaceMode;
        int32_t result;
        std::string value;  // "?" for the caller's text left as it was
        const char* report; // a part of the one report, or null for none
    };
    const TCase cases[] = {
        {"size", -1, 0, 0, 0, "A4", nullptr},
        {"SIZE", -1, 0, 0, 0, "A4", nullptr},
        {"size@2", -1, 0, 0, 0, "A3", nullptr},
        {"size", 2, 0, 0, 0, "A3", nullptr},
        {"Variables.Set@2.size", -1, 0, 0, 0, "A3", nullptr},
        {"Variables.Set.Count", -1, 0, 0, 0, "1", nullptr},
        {"color.rgb.r", -1, 0, 0, 0, "255", nullptr},
        {"color.rgb@1.r", -1, 0, 0, 0, "7", nullptr},
        {"color.value", -1, 0, 0, 0, "red", nullptr},
        {"color.missing", -1, 0, 0, -1, "?", nullptr},
        {"unknown", -1, 0, 0, -1, "?", nullptr},
        {"unknown", -1, 1, 0, 0, "", nullptr},
        {"Variables.size", -1, 0, 1, 0, "", nullptr},
        {"Variables.size", -1, 0, 0, -1, "?", "_provider of var 'Variables.size' not found"},
        {"Variables.Set.size", -1, 0, 0, -1, "?", "_provider of var 'Variables.Set.size' not found"},
        {"Variables.Set@9.size", -1, 0, 0, -1, "?", nullptr},
        {"Variables.Set@9.size", -1, 1, 0, 0, "", nullptr},
        {"Variables.Set@9.size", -1, 2, 0, -1, "?", "_provider set '9' not found"},
        {"size@9", -1, 0, 0, 0, "?", nullptr},
        {"size@9", -1, 1, 0, 0, "", nullptr},
        {"size@9", -1, 2, 0, -1, "?", "_search set '9' not found"},
    };
    auto variables = Load(kVariables);
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " flags " + std::to_string(c.flags));
        // The rows share one tree, so each sets the mode itself and does not depend on the row
        // before.
        variables->SetReplaceMode(c.replaceMode);
        TCapturedErrors errors;
        NString value("?", kUTF8);
        EXPECT_EQ(variables->ReplaceValue(c.name, value, c.index, c.flags), c.result);
        EXPECT_EQ(Str(value), c.value);
        if (c.report) {
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_NE(errors.texts[0].find(c.report), std::string::npos) << errors.texts[0];
        } else {
            EXPECT_TRUE(errors.texts.empty());
        }
    }
}

TEST(NRipVariableSets, ASetReferenceNestedPastTheCapFailsWithAReport)
{
    // Sets "1" nested deeper than the cap, each holding the next.
    const size_t depth = NRipVariables::kMaxSetDepth + 2;
    // These sets all exist and x sits in the innermost, so the failure below comes from the cap
    // and not from an unknown name.
    std::string text = "<Variables>", name;
    for (size_t i = 0; i < depth; ++i) {
        text += "<Set Id=\"1\">";
        name += "Variables.Set@1.";
    }
    text += "<Variable name=\"x\" value=\"deep\"/>";
    for (size_t i = 0; i < depth; ++i)
        text += "</Set>";
    text += "</Variables>";
    auto variables = Load(text);
    TCapturedErrors errors;
    NString value;
    EXPECT_EQ(variables->ReplaceValue(name + "x", value, -1, 0), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_NE(errors.texts[0].find("nested too deeply"), std::string::npos);
    // Within the cap the same kind of reference resolves.
    std::string shallow;
    for (size_t i = 0; i < 3; ++i)
        shallow += "Variables.Set@1.";
    // Asks the third set down how many sets it holds; the answer is 1, the next set in the chain.
    EXPECT_EQ(
        variables->ReplaceValue(shallow.substr(0, shallow.size() - 1) + ".Variables.Set.Count", value, -1, 0),
        0);
    EXPECT_EQ(Str(value), "1");
}

TEST(NRipVariableSets, SaveWritesTheKeptContentThenVariablesThenSets)
{
    auto variables = Load(kVariables);
    EXPECT_EQ(variables->SizeVar(), 2u);
    EXPECT_EQ(variables->SizeSet(), 1u);
    EXPECT_EQ((*variables)[variables->SizeVar()], nullptr);
    EXPECT_EQ(Text(variables->GetData(0)),
              "<Variables><Note text=\"kept\"/><Variable name=\"size\" value=\"A4\"/>"
              "<variable name=\"color\" value=\"red\"><rgb r=\"255\" g=\"0\"/><rgb r=\"7\"/></variable>"
              "<Set Id=\"2\"><Variable name=\"size\" value=\"A3\"/></Set></Variables>");
    EXPECT_EQ(variables->GetData(1), nullptr);
    EXPECT_FALSE(variables->Empty(0));
    variables->Clear();
    EXPECT_TRUE(variables->Empty(0));
}

TEST(NRipVariableSets, CopyWithOneSetKeepsTheTopLevelValueFirst)
{
    auto variables = Load(kVariables);
    NRipVariables flat(*variables, NString("2", kUTF8), nullptr);
    // Two top-level variables and the one from set 2 make three. The second size is kept as a
    // duplicate, and the lookup takes the first match, so A4 hides A3.
    EXPECT_EQ(flat.SizeVar(), 3u);
    EXPECT_EQ(flat.SizeSet(), 0u);
    NString value;
    EXPECT_EQ(flat.ReplaceValue("size", value, -1, 0), 0);
    EXPECT_EQ(Str(value), "A4");
    NString last;
    ASSERT_NE(flat[2], nullptr);
    flat[2]->AttributeForKey("value", last, 0);
    EXPECT_EQ(Str(last), "A3");
    EXPECT_EQ(flat[2]->Parent(), &flat);

    NRipVariables copy(*variables, nullptr);
    // Destroying the source first shows that the copy does not point into the old tree.
    variables.reset();
    EXPECT_EQ(copy.SetAt(0)->Parent(), &copy);
    EXPECT_EQ(copy.ReplaceValue("size@2", value, -1, 0), 0);
    EXPECT_EQ(Str(value), "A3");
}

TEST(NRipVariableSets, ChangeVariableChangeSetAndMerge)
{
    auto variables = Load(kVariables);
    const NString a3("A5", kUTF8);
    // This writes to the variable inside set 2. An unknown set or name answers false, and the
    // count of 2 further down shows that nothing is added.
    EXPECT_TRUE(variables->ChangeVariable(NString("size@2", kUTF8), a3, 0));
    EXPECT_FALSE(variables->ChangeVariable(NString("size@7", kUTF8), a3, 0));
    EXPECT_FALSE(variables->ChangeVariable(NString("absent", kUTF8), a3, 0));
    NString value;
    EXPECT_TRUE(variables->ValueVariable(NString("size@2", kUTF8), value, 0));
    EXPECT_EQ(Str(value), "A5");
    EXPECT_EQ(variables->SizeVar(), 2u);

    auto values = Load("<Variables><Variable name=\"w\" value=\"1\"/><Set Id=\"x\"/></Variables>");
    EXPECT_TRUE(variables->ChangeSet("2", *values));
    EXPECT_FALSE(variables->ChangeSet("3", *values));
    EXPECT_EQ(variables->ReplaceValue("w@2", value, -1, 0), 0);
    EXPECT_EQ(Str(value), "1");
    EXPECT_EQ(variables->SetAt(0)->SizeSet(), 1u);
    EXPECT_EQ(variables->SetAt(0)->SetAt(0)->MainKey(), "Set");

    auto other = Load("<Variables><Variable name=\"size\" value=\"B1\"/><Variable name=\"new\" value=\"n\"/>"
                      "<Set Id=\"2\"><Variable name=\"w\" value=\"2\"/></Set>"
                      "<Set Id=\"5\"><Variable name=\"z\" value=\"z\"/></Set></Variables>");
    // Merging overwrites by name and adds what is new: size becomes B1, color stays and new joins
    // them, which makes three variables. Set 2 is on both sides, so its w goes from 1 to 2, and
    // set 5 becomes the second set.
    variables->Merge(*other);
    EXPECT_EQ(variables->SizeVar(), 3u);
    EXPECT_EQ(variables->SizeSet(), 2u);
    const std::pair<const char*, const char*> expected[] = {
        {"size", "B1"}, {"new", "n"}, {"w@2", "2"}, {"z@5", "z"}};
    for (const auto& [name, text] : expected) {
        SCOPED_TRACE(name);
        EXPECT_EQ(variables->ReplaceValue(name, value, -1, 0), 0);
        EXPECT_EQ(Str(value), text);
    }
}
