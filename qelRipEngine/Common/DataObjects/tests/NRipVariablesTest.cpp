/*
 * Exercises the replacement of ${name} references in strings, in XML containers and in a
 * refactored element. TTableProvider answers from a map and records the names it was asked, so the
 * tests can compare the new text, the result code and the order of the questions. Inner references
 * are replaced before the name that holds them, and an inserted value is not expanded again.
 * Without flags, a reference the provider does not know stays in the text.
 */
#include "NRipBaseObject.h"
#include "NRipBasePtr.h"
#include "RipTestElements.h"

#include <gtest/gtest.h>

using riptest::TTableProvider;

namespace {

struct TCase {
    const char* what;
    std::string text;
    std::map<std::string, std::string> values;
    // With kReplaceFailIfUnknown the work stops at the first unknown name: ${x}${u}${x} ends as
    // 1${u}${x}, its last x untouched.
    uint64_t flags;
    // When set, a value is XML-escaped as it goes in, even inside a name: with n as a&b the outer
    // lookup asks for V.a&amp;b, so the table needs that escaped key.
    bool encode;
    std::string expected;
    int32_t result;
};

} // namespace

TEST(NRipVariables, ReplaceStringVariablesTable)
{
    // The result depends on order as well as on success: with x known and u unknown, ${u}${x}
    // gives 0 but ${x}${u} gives 1. A prefix without its end gives -1, yet replacements made
    // before it stay, so ${x}-${y becomes 1-${y.
    const TCase cases[] = {
        {"lone prefix", "plain ${ text", {}, 0, false, "plain ${ text", -1},
        {"nothing to do", "plain text", {}, 0, false, "plain text", 0},
        {"one name", "${Job.name}", {{"Job.name", "J"}}, 0, false, "J", 0},
        {"two among text", "a${x}b${y}c", {{"x", "1"}, {"y", "2"}}, 0, false, "a1b2c", 0},
        {"empty then adjacent", "${x}${y}", {{"x", ""}, {"y", "Y"}}, 0, false, "Y", 0},
        {"one-character values", "${x}${y}-", {{"x", "1"}, {"y", "2"}}, 0, false, "12-", 0},
        {"nested name",
         "${Variables.${Page.index}}",
         {{"Page.index", "3"}, {"Variables.3", "three"}},
         0,
         false,
         "three",
         0},
        {"escaped with encode", "<${v}>", {{"v", "a&b"}}, 0, true, "<a&amp;b>", 0},
        {"not escaped without", "<${v}>", {{"v", "a&b"}}, 0, false, "<a&b>", 0},
        {"nested escaped once", "${V.${n}}", {{"n", "a&b"}, {"V.a&amp;b", "ok"}}, 0, true, "ok", 0},
        {"nested not escaped", "${V.${n}}", {{"n", "a&b"}, {"V.a&b", "ok"}}, 0, false, "ok", 0},
        {"unterminated keeps earlier", "${x}-${y", {{"x", "1"}}, 0, false, "1-${y", -1},
        {"first fails, last resolves", "${u}${x}", {{"x", "1"}}, 0, false, "${u}1", 0},
        {"first resolves, last fails", "${x}${u}", {{"x", "1"}}, 0, false, "1${u}", 1},
        {"a nested success counts", "${V.${n}}${u}", {{"n", "1"}}, 0, false, "${V.1}${u}", 0},
        {"unknown is empty", "a${u}b", {}, NRipBaseObject::kReplaceEmptyIfUnknown, false, "ab", 0},
        {"unknown fails",
         "${x}${u}${x}",
         {{"x", "1"}},
         NRipBaseObject::kReplaceFailIfUnknown,
         false,
         "1${u}${x}",
         -1},
        {"own reference ends", "${x}!", {{"x", "ab${x}"}}, 0, false, "ab${x}!", 0},
        {"values are not expanded again", "${x}", {{"x", "${y}"}, {"y", "no"}}, 0, false, "${y}", 0},
    };
    for (const TCase& c : cases) {
        riptest::TCapturedErrors errors;
        TTableProvider provider;
        provider.values = c.values;
        std::string text = c.text;
        EXPECT_EQ(provider.ReplaceStringVariables(text, -1, c.flags, c.encode), c.result) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
        // Only the provider's exception reaches the error handler.
        EXPECT_EQ(errors.texts.size(), c.flags == NRipBaseObject::kReplaceFailIfUnknown ? 1u : 0u) << c.what;
    }
}

TEST(NRipVariables, NestedNamesResolveInnermostFirst)
{
    struct TNested {
        const char* what;
        std::string text;
        std::map<std::string, std::string> values;
        std::string expected;
        int32_t result;
        // The names in the order the provider was asked, failed ones included; the final text
        // alone would not prove that order.
        std::vector<std::string> asked;
    };
    // Three deep runs like this: c gives C, leaving ${a${bC}}; bC gives B, leaving ${aB}; aB gives
    // A. An inner reference that fails stays in the outer name as plain text, so the provider is
    // then asked for a${bC}. When the outer end is absent, the inner names are still replaced, but
    // aB is not asked.
    const TNested cases[] = {
        {"one deep", "${a}", {{"a", "A"}}, "A", 0, {"a"}},
        {"two deep", "${a${b}}", {{"b", "B"}, {"aB", "A"}}, "A", 0, {"b", "aB"}},
        {"three deep", "${a${b${c}}}", {{"c", "C"}, {"bC", "B"}, {"aB", "A"}}, "A", 0, {"c", "bC", "aB"}},
        {"four deep",
         "x${a${b${c${d}}}}y",
         {{"d", "D"}, {"cD", "C"}, {"bC", "B"}, {"aB", "A"}},
         "xAy",
         0,
         {"d", "cD", "bC", "aB"}},
        {"two inside one name", "${a${b}.${c}}", {{"b", "B"}, {"c", "C"}, {"aB.C", "A"}}, "A", 0, {"b", "c", "aB.C"}},
        {"nested among others",
         "${x}-${a${b${c}}}-${x}",
         {{"x", "X"}, {"c", "C"}, {"bC", "B"}, {"aB", "A"}},
         "X-A-X",
         0,
         {"x", "c", "bC", "aB", "x"}},
        // What resolved inside a name that does not stays in the text.
        {"a middle name unknown", "${a${b${c}}}", {{"c", "C"}}, "${a${bC}}", 0, {"c", "bC", "a${bC}"}},
        {"the innermost unknown", "${a${b${u}}}", {}, "${a${b${u}}}", 1, {"u", "b${u}", "a${b${u}}"}},
        {"an outer without its end", "${a${b${c}}", {{"c", "C"}, {"bC", "B"}}, "${aB", -1, {"c", "bC"}},
    };
    for (const TNested& c : cases) {
        TTableProvider provider;
        provider.values = c.values;
        std::string text = c.text;
        EXPECT_EQ(provider.ReplaceStringVariables(text, -1, 0, false), c.result) << c.what;
        EXPECT_EQ(text, c.expected) << c.what;
        EXPECT_EQ(provider.asked, c.asked) << c.what;
    }
}

TEST(NRipVariables, AnElementThatIsNoProviderEmptiesEveryName)
{
    // A plain element answers each name with empty text, nested ones too, and the result is still
    // 0.
    NRipBaseObject element("Page", nullptr);
    std::string text = "a${x}b${Job.${y}}c";
    EXPECT_EQ(element.ReplaceStringVariables(text, 0, 0, false), 0);
    EXPECT_EQ(text, "abc");
    // The check looks for the two characters ${ side by side and does not need a closing brace.
    EXPECT_TRUE(NRipBaseObject::NeedStringReplace("x${"));
    EXPECT_FALSE(NRipBaseObject::NeedStringReplace("x$ {"));
}

TEST(NRipVariables, ExpansionAndSizeLimitsAnswerFailure)
{
    riptest::TCapturedErrors errors;
    TTableProvider provider;
    // Five quarters of the limit cannot fit. After three values, a fourth would make four quarters
    // plus the six characters of the last ${big}, which is over the limit, so the text has to stop
    // growing before that.
    provider.values["big"] = std::string(NRipBaseObject::kMaxReplacedText / 4, 'b');
    std::string grows = "${big}${big}${big}${big}${big}";
    EXPECT_EQ(provider.ReplaceStringVariables(grows, -1, 0, false), -1);
    EXPECT_LE(grows.size(), NRipBaseObject::kMaxReplacedText);
    EXPECT_EQ(grows.substr(grows.size() - 6), "${big}");
    EXPECT_EQ(errors.texts.size(), 1u);

    // Names nested beyond the limit stop before the stack does.
    std::string deep;
    for (size_t i = 0; i < 100000; ++i)
        deep += "${";
    deep += "x}";
    const std::string before = deep;
    EXPECT_EQ(provider.ReplaceStringVariables(deep, -1, 0, false), -1);
    EXPECT_EQ(deep, before);
    EXPECT_EQ(errors.texts.size(), 2u);

    // Forty prefixes with one end between them: one reference, unknown, and
    // thirty-nine prefixes that are text; read once each, no limit reached.
    std::string tried;
    for (size_t i = 0; i < 40; ++i)
        tried += "${";
    tried += "unknown}";
    const std::string unresolved = tried;
    EXPECT_EQ(provider.ReplaceStringVariables(tried, -1, 0, false), -1);
    EXPECT_EQ(tried, unresolved);
    EXPECT_EQ(errors.texts.size(), 2u);

    // The nested names read for one text are bounded.
    std::string many = "${a";
    // The <= makes one nested name more than the limit. Since u is unknown the text would not
    // change anyway, so it is the third report that shows the limit was reached.
    for (size_t i = 0; i <= NRipBaseObject::kMaxNestedSteps; ++i)
        many += "${u}";
    many += "}";
    const std::string manyBefore = many;
    EXPECT_EQ(provider.ReplaceStringVariables(many, -1, 0, false), -1);
    EXPECT_EQ(many, manyBefore);
    EXPECT_EQ(errors.texts.size(), 3u);
}

TEST(NRipVariables, ContainerIsReloadedOnlyOnSuccess)
{
    TTableProvider provider;
    // The < has to be escaped on its way into the XML, or the container could not be parsed again;
    // the attribute then reads back as a<b.
    provider.values = {{"x", "a<b"}};
    auto resolved = riptest::Xml(R"(<Page name="${x}"/>)");
    EXPECT_EQ(provider.ReplaceContainerVariables(resolved.get(), -1, 0), 0);
    std::string name;
    EXPECT_TRUE(resolved->GetMainAttributeByName("name", name));
    EXPECT_EQ(name, "a<b");

    // Here x could be replaced but u could not, so the result is 1 and the container keeps ${x} as
    // it was: it changes as a whole or not at all.
    auto partly = riptest::Xml(R"(<Page name="${x}" other="${u}"/>)");
    EXPECT_EQ(provider.ReplaceContainerVariables(partly.get(), -1, 0), 1);
    EXPECT_TRUE(partly->GetMainAttributeByName("name", name));
    EXPECT_EQ(name, "${x}");
    EXPECT_EQ(provider.ReplaceContainerVariables(nullptr, -1, 0), -1);
    EXPECT_TRUE(NRipBaseObject::NeedContainerReplace(partly.get()));
    EXPECT_FALSE(NRipBaseObject::NeedContainerReplace(resolved.get()));
    EXPECT_FALSE(NRipBaseObject::NeedContainerReplace(nullptr));
}

namespace {

class TPassElement : public NRipBaseObject {
public:
    // Opens _replaceProvidedVariables to the test, so that a single pass can run with a chosen
    // list of providers.
    TPassElement() : NRipBaseObject("SourceOffset", nullptr) {}
    int32_t Pass(NRipBasePtrArray* providers, bool failOnLast)
    {
        return _replaceProvidedVariables(providers, failOnLast);
    }
};

} // namespace

TEST(NRipVariables, RefactorPassAsksProvidersInOrderTheLastOneStrictly)
{
    riptest::TCapturedErrors errors;
    auto xml = riptest::Xml(R"(<SourceOffset x="${a}" y="${b}" z="${c}"/>)");
    TPassElement element;
    ASSERT_EQ(element.SetData(xml.get()), 0);
    EXPECT_EQ(element.Pass(nullptr, false), 0);
    NRipBasePtrArray none;
    EXPECT_EQ(element.Pass(&none, false), -1); // no refactored copy
    ASSERT_EQ(element.Refactor(0, nullptr), 0);

    TTableProvider first, last;
    first.values = {{"a", "A"}};
    last.values = {{"b", "B"}};
    NRipBaseObject notAProvider("Job", nullptr);
    NRipBasePtrArray providers;
    // The array gets addresses of stack objects, so it must not free them.
    providers.PushDirect(&first);
    // A plain element asked directly would empty b, as an earlier test shows, so the pass has to
    // skip this one for b to reach the last provider.
    providers.PushDirect(&notAProvider);
    providers.PushDirect(&last);
    // The result is 0 even though the strict last provider raised an error for c; the names
    // already replaced are kept.
    EXPECT_EQ(element.Pass(&providers, true), 0);
    NString text;
    EXPECT_TRUE(element.AttributeForKey("x", text, 1));
    EXPECT_EQ(text.Data(), "A");
    EXPECT_TRUE(element.AttributeForKey("y", text, 1));
    EXPECT_EQ(text.Data(), "B");
    EXPECT_TRUE(element.AttributeForKey("z", text, 1));
    EXPECT_EQ(text.Data(), "${c}");
    ASSERT_EQ(errors.texts.size(), 1u); // the last provider, strict, did not know c
    EXPECT_EQ(errors.texts[0], "Unknown variable c");
}
