// A transform's copies, validation, refactoring, switch, messages and links.
#include "NRipBasePtr.h"
#include "NRipFlipTransform.h"
#include "NRipTransformRegistry.h"
#include "NRipTransformable.h"
#include "NRipVariableProvider.h"
#include "NRipVariables.h"
#include "TransformTestSupport.h"

#include <map>

using namespace transformtest;

namespace {

class TValues : public NRipVariableProvider {
public:
    TValues() : NRipVariableProvider("Variables", nullptr) {}
    std::map<std::string, std::string> values;
    int32_t ReplaceValue(const std::string& name, NString& value, int32_t, uint64_t flags) override
    {
        auto found = values.find(name);
        if (found != values.end()) {
            value.Assign(found->second, NString::kEncodingUTF8);
            return 0;
        }
        if (flags & kReplaceFailIfUnknown)
            throw QelRuntimeException("Unknown variable " + name);
        return 1;
    }
};

std::string Attribute(NRipTransform& t, const char* name, int32_t index)
{
    NString value;
    if (!t.AttributeForKey(name, value, index))
        return "<absent>";
    return value.Data(NString::kEncodingUTF8);
}

} // namespace

TEST(Transform, CopiesZeroAndOneAndLinksOnlyWhenRefactored)
{
    TInvertTestTransform t;
    EXPECT_EQ(t.SetData(nullptr), -1);
    auto xml = Xml("<InvertTest mode=\"a\"/>");
    ASSERT_EQ(t.SetData(xml.get()), 0);
    std::unique_ptr<NDataContainer> loaded(t.GetData(0));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->GetMainKey(), "InvertTest");
    EXPECT_EQ(t.GetData(1), nullptr);
    EXPECT_EQ(t.GetData(2), nullptr);
    EXPECT_EQ(t.GetData(-1), nullptr);

    // Never refactored: the parameters cannot be read, so every link fails
    // (the bare marker stays inside Link).
    const QelVImage input = Rgb(3, 2);
    QelVImage output;
    int32_t result = 0;
    EXPECT_NO_THROW(result = t.Link(input, output));
    EXPECT_EQ(result, 1);
    EXPECT_FALSE(output.isValid());
    ASSERT_NE(t.GetPreImage(), nullptr);
    EXPECT_EQ(t.GetPostImage(), nullptr);

    ASSERT_EQ(t.Refactor(0, nullptr), 0);
    std::unique_ptr<NDataContainer> refactored(t.GetData(1));
    ASSERT_TRUE(refactored);
    ASSERT_EQ(t.Link(input, output), 0);
    EXPECT_EQ(Bytes(output), Inverted(Bytes(input)));
    ASSERT_NE(t.GetPostImage(), nullptr);
    EXPECT_EQ(Bytes(*t.GetPostImage()), Bytes(output));
    EXPECT_EQ(Bytes(*t.GetPreImage()), Bytes(input));

    // An invalid input leaves no pre-image; the failed link keeps the last
    // post-image.
    EXPECT_EQ(t.Link(QelVImage(), output), 1);
    EXPECT_EQ(t.GetPreImage(), nullptr);
    ASSERT_NE(t.GetPostImage(), nullptr);
    EXPECT_EQ(Bytes(*t.GetPostImage()), Inverted(Bytes(input)));

    // A copy takes both data copies, not the images.
    TInvertTestTransform copy;
    copy = t;
    EXPECT_EQ(Attribute(copy, "mode", 1), "a");
    EXPECT_EQ(copy.GetPostImage(), nullptr);
}

TEST(Transform, EnableSwitchAndTheValidatorsWords)
{
    struct Row {
        const char* enable;
        bool enabled;
        bool accepted;
    };
    // The validators accept "enable" and "disable", but only the words of
    // the switch itself disable: "disable" leaves the transform enabled.
    const Row rows[] = {
        {nullptr, true, true},  {"Off", false, true},   {"n", false, true},        {"NO", false, true},
        {"false", false, true}, {"0", false, true},     {"disabled", false, true}, {"yes", true, true},
        {"true", true, true},   {"enable", true, true}, {"disable", true, true},   {"enabled", true, true},
        {"ON", true, true},     {"1", true, true},      {"y", true, true},         {"", true, false},
        {"maybe", true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.enable ? row.enable : "(absent)");
        const std::string attribute = row.enable ? std::string(" enable=\"") + row.enable + "\"" : "";
        auto xml = Xml("<Checked" + attribute + "/>");
        TCapturedErrors errors;
        TCheckedTestTransform t;
        EXPECT_EQ(t.SetData(xml.get()) == 0, row.accepted);
        EXPECT_EQ(errors.texts.empty(), row.accepted);
        if (!row.accepted)
            continue;
        // Not refactored yet: enabled whatever the element says.
        EXPECT_TRUE(t.IsEnabled());
        ASSERT_EQ(t.Refactor(0, nullptr), 0);
        EXPECT_EQ(t.IsEnabled(), row.enabled);
    }
    int n = 0;
    while (NRipTransform::kSwitchWords[n])
        ++n;
    EXPECT_EQ(n, 14);
}

TEST(Transform, ValidationReportsSkipsAbsentChildrenAndReadsTheFirstChild)
{
    struct Row {
        const char* xml;
        int32_t result;
        const char* report;
    };
    const Row rows[] = {
        {"<Checked angle=\"90\"/>", 0, nullptr},
        {"<Checked angle=\"360.5\"/>", -1, "Rotate transformation error: Checked angle: 360.5 ["},
        {"<Checked angle=\"-0.5\"/>", -1, "Rotate transformation error: Checked angle: -0.5 ["},
        {"<Checked angle=\"ninety\"/>", -1, "Numeric data expected"},
        // No "Ink" child: its validator is skipped.
        {"<Checked><Other/></Checked>", 0, nullptr},
        {"<Checked><ink name=\"Cyan\"/><Ink name=\"black\"/></Checked>", 0, nullptr},
        {"<Checked><Ink/></Checked>", -1, "Argument required: name"},
        {"<Checked><Ink name=\"black\"/></Checked>", -1,
         "Rotate transformation error: Checked.Ink name: black [cyan, magenta]"},
        // A variable reference is not checked at load.
        {"<Checked angle=\"${angle} and more\"/>", 0, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.xml);
        auto xml = Xml(row.xml);
        TCapturedErrors errors;
        TCheckedTestTransform t;
        EXPECT_EQ(t.SetData(xml.get()), row.result);
        if (row.report) {
            ASSERT_EQ(errors.texts.size(), 1u);
            EXPECT_NE(errors.texts[0].find(row.report), std::string::npos) << errors.texts[0];
        } else {
            EXPECT_TRUE(errors.texts.empty());
        }
    }
    std::vector<NRipValidator*> validators;
    TCheckedTestTransform t;
    EXPECT_EQ(t.GetValidations(validators), 0);
    EXPECT_EQ(validators.size(), 3u);
    EXPECT_EQ(validators[2]->Key(), "Checked.Ink");
}

TEST(Transform, RefactorResolvesOnceAndChecksWhatItResolved)
{
    TValues values;
    NRipBasePtrArray resolvers;
    resolvers.PushDirect(&values);

    values.values["angle"] = "90";
    auto xml = Xml("<Checked angle=\"${angle}\" note=\"plain\"/>");
    TCheckedTestTransform good;
    ASSERT_EQ(good.SetData(xml.get()), 0);
    ASSERT_EQ(good.Refactor(0, &resolvers), 0);
    EXPECT_EQ(Attribute(good, "angle", 1), "90");
    EXPECT_EQ(Attribute(good, "angle", 0), "${angle}");
    // Done once: a second refactor keeps the first result.
    values.values["angle"] = "45";
    EXPECT_EQ(good.Refactor(0, &resolvers), 0);
    EXPECT_EQ(Attribute(good, "angle", 1), "90");

    // A resolved value out of range fails the refactor and leaves no copy 1,
    // so it never runs unchecked.
    values.values["angle"] = "360.5";
    TCheckedTestTransform bad;
    ASSERT_EQ(bad.SetData(xml.get()), 0);
    TCapturedErrors errors;
    EXPECT_EQ(bad.Refactor(0, &resolvers), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    EXPECT_EQ(errors.texts[0].rfind("Rotate transformation error: Checked angle: 360.5 [", 0), 0u) << errors.texts[0];
    EXPECT_EQ(bad.GetData(1), nullptr);
    EXPECT_EQ(bad.Refactor(0, &resolvers), -1);
    // A copy (as the refactored manager makes them) checks the same.
    TCheckedTestTransform copied;
    copied.Clone(bad);
    EXPECT_EQ(copied.Refactor(0, &resolvers), -1);

    // An unknown variable: the last resolver fails it, reported, -1.
    auto unknown = Xml("<Checked angle=\"${nothing}\"/>");
    TCheckedTestTransform missing;
    ASSERT_EQ(missing.SetData(unknown.get()), 0);
    errors.texts.clear();
    EXPECT_EQ(missing.Refactor(0, &resolvers), -1);
    EXPECT_FALSE(errors.texts.empty());

    // Two resolvers, asked in list order, each answering its own names.
    TValues sources;
    sources.values["file"] = "a.tif";
    NRipBasePtrArray both;
    both.PushDirect(&values);
    both.PushDirect(&sources);
    values.values["angle"] = "12";
    auto two = Xml("<Checked angle=\"${angle}\" path=\"${file}\"/>");
    TCheckedTestTransform resolvedTwice;
    ASSERT_EQ(resolvedTwice.SetData(two.get()), 0);
    ASSERT_EQ(resolvedTwice.Refactor(0, &both), 0);
    EXPECT_EQ(Attribute(resolvedTwice, "angle", 1), "12");
    EXPECT_EQ(Attribute(resolvedTwice, "path", 1), "a.tif");

    // Without resolvers the reference stays and is not checked.
    TCheckedTestTransform plain;
    ASSERT_EQ(plain.SetData(xml.get()), 0);
    EXPECT_EQ(plain.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attribute(plain, "angle", 1), "${angle}");
}

TEST(Transform, RefactorAsksEachResolverInItsOwnMode)
{
    NRipVariables variables("Variables", nullptr);
    TValues values;
    values.values["angle"] = "30";
    auto xml = Xml("<Checked angle=\"${angle}\" note=\"${nothing}\"/>");

    // The job's variables last make a name nobody knows empty.
    NRipBasePtrArray variablesLast;
    variablesLast.PushDirect(&values);
    variablesLast.PushDirect(&variables);
    TCheckedTestTransform emptied;
    ASSERT_EQ(emptied.SetData(xml.get()), 0);
    {
        TCapturedErrors errors;
        EXPECT_EQ(emptied.Refactor(0, &variablesLast), 0) << (errors.texts.empty() ? "" : errors.texts.front());
        EXPECT_TRUE(errors.texts.empty());
    }
    EXPECT_EQ(Attribute(emptied, "angle", 1), "30");
    EXPECT_EQ(Attribute(emptied, "note", 1), "");

    // Before the last they leave it to the next, which here fails it.
    NRipBasePtrArray variablesFirst;
    variablesFirst.PushDirect(&variables);
    variablesFirst.PushDirect(&values);
    TCheckedTestTransform failed;
    ASSERT_EQ(failed.SetData(xml.get()), 0);
    TCapturedErrors errors;
    EXPECT_EQ(failed.Refactor(0, &variablesFirst), -1);
    ASSERT_FALSE(errors.texts.empty());
    EXPECT_NE(errors.texts.front().find("nothing"), std::string::npos) << errors.texts.front();
}

TEST(Transform, SendMessageAnswersOnlyInsideATransformablesManager)
{
    auto xml = Xml("<Flip direction=\"h\"/>");
    NRipTransformable owner("Object", nullptr);
    NRipBaseObject stranger("Stranger", nullptr);
    struct Row {
        NRipBaseObject* managerParent;
        bool inManager;
        int32_t result;
    };
    const Row rows[] = {{&owner, true, 0}, {&stranger, true, -1}, {nullptr, true, -1}, {nullptr, false, -1}};
    for (const Row& row : rows) {
        NRipTransformManager manager;
        manager.SetParent(row.managerParent);
        NRipFlipTransform t("Flip", row.inManager ? &manager : nullptr);
        ASSERT_EQ(t.SetData(xml.get()), 0);
        ASSERT_EQ(t.Refactor(0, nullptr), 0);
        EXPECT_EQ(t.SendMessage("", "direction", "v"), row.result);
        // The change is made either way.
        EXPECT_EQ(Attribute(t, "direction", 1), "v");
        EXPECT_EQ(Attribute(t, "direction", 0), "v");
    }
}

TEST(Transform, TheBareFailureMarkerNeverEscapes)
{
    // GetParentJob throws the marker when the manager's owner is not an object.
    NRipTransformable notAnObject("Page", nullptr);
    NRipTransformManager manager;
    manager.SetParent(&notAnObject);
    TJobAskingTestTransform asking("JobAsking", &manager);
    EXPECT_THROW(asking.GetParentJob(), int);
    QelVImage output;
    int32_t result = 0;
    EXPECT_NO_THROW(result = asking.Link(Rgb(2, 2), output));
    EXPECT_EQ(result, 1);

    // Every class of the registry, in such a manager: nothing escapes.
    const QelVImage input = Rgb(2, 2);
    for (int32_t i = 0; i < NRipTransformRegistry::kCount; ++i) {
        SCOPED_TRACE(NRipTransformRegistry::kDefaultFiltersStr[i]);
        std::unique_ptr<NBaseObject> made(NRipTransformRegistry::typeObjectsTable()[i]->CreateObject());
        auto* t = dynamic_cast<NRipTransform*>(made.get());
        ASSERT_NE(t, nullptr);
        t->SetParent(&manager);
        auto xml = Xml("<" + t->MainKey() + "/>");
        TCapturedErrors errors;
        if (transformtest::IsBuilt(NRipTransformRegistry::kDefaultFiltersStr[i])) {
            // A built class checks its own attributes and sources: whatever
            // it answers, nothing leaves it.
            EXPECT_NO_THROW(t->SetData(xml.get()));
            EXPECT_NO_THROW(t->Refactor(0, nullptr));
            EXPECT_NO_THROW(t->SendMessage("", "value", "x"));
            EXPECT_NO_THROW(t->Link(input, output));
            continue;
        }
        EXPECT_NO_THROW(EXPECT_EQ(t->SetData(xml.get()), 0));
        EXPECT_NO_THROW(EXPECT_EQ(t->Refactor(0, nullptr), 0));
        EXPECT_NO_THROW(EXPECT_EQ(t->SendMessage("", "value", "x"), 0));
        EXPECT_NO_THROW(EXPECT_EQ(t->Link(input, output), 1));
    }

    // With an object between the manager and the job, the job is found.
    NRipJob job("Job", nullptr);
    NRipObject object("Object", &job);
    NRipTransformManager objects;
    objects.SetParent(&object);
    TJobAskingTestTransform found("JobAsking", &objects);
    EXPECT_EQ(found.GetParentJob(), &job);
    EXPECT_EQ(TJobAskingTestTransform().GetParentJob(), nullptr);
}
