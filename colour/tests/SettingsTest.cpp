/*
 * Takes ink settings, processing options and whole job settings from XML text to objects and back,
 * checking lookup, equality and checksum on the way. Option lists are filled through
 * SetValueForKey or a load and mostly judged by the element they save, which shows order, spelling
 * and replaced values together. The job tests build on this: a job takes its options and working
 * paths out of one element, keeps the rest, and writes its parts back after what it kept.
 */
#include "ColourCases.h"
#include "NInkSetting.h"
#include "NJobSettings.h"
#include "NProcessingOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using colourtest::ChecksumOf;
using colourtest::ChecksumOfText;
using colourtest::ExpectComparisons;
using colourtest::ObjectOf;
using colourtest::RootName;
using colourtest::XmlOf;

namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// A refused name fails the calling test but does not stop the loop, so the remaining options are
// still set, in the order given.
NProcessingOptions optionsOf(const Options& options)
{
    NProcessingOptions out;
    for (const auto& [name, value] : options)
        EXPECT_TRUE(out.SetValueForKey(name, NString(value))) << name;
    return out;
}

// The options of the saved element: each child's name and text, in order.
Options savedOptions(NProcessingOptions& options)
{
    Options out;
    NXML saved = options.Data();
    NDataContainerArray children;
    // Asking for the root's own name yields its children. Kept children that are not options would
    // be listed too, since this reads the saved element and not the object.
    saved.GetObjectsForKey("ProcessingOptions", children);
    for (NDataContainer* child : children)
        out.emplace_back(child->GetMainKey(), child->GetMainValue());
    return out;
}

// Notes stands between the two parts on purpose: saving moves it in front of both, so a save
// cannot pass by merely echoing the input.
const char* const kJob = R"(<JobSettings Owner="studio">)"
                         R"(<ProcessingOptions><Speed>fast</Speed><Dither>yes</Dither></ProcessingOptions>)"
                         R"(<Notes>keep</Notes>)"
                         R"(<WorkingPaths><Path var="In" URL="/in"/></WorkingPaths>)"
                         R"(</JobSettings>)";

TEST(InkSetting, EnabledByANameAndComparedWithoutCase)
{
    EXPECT_FALSE(NInkSetting().IsEnable());
    EXPECT_FALSE(ObjectOf<NInkSetting>(R"(<InkSettings Name=""/>)").IsEnable());
    EXPECT_TRUE(ObjectOf<NInkSetting>(R"(<InkSettings Name="Press A"/>)").IsEnable());

    // Only Name takes part: a missing one equals an empty one, and Other is ignored.
    ExpectComparisons<NInkSetting>({
        {R"(<InkSettings Name="Press A"/>)", R"(<InkSettings Name="press a"/>)", true},
        {R"(<InkSettings Name="Press A"/>)", R"(<InkSettings Name="Press B"/>)", false},
        {R"(<InkSettings Name=""/>)", R"(<InkSettings/>)", true},
        {R"(<InkSettings Name="x" Other="1"/>)", R"(<InkSettings Name="X"/>)", true},
    });
}

TEST(ProcessingOptions, LaterChildrenReplaceEarlierOnesOfTheSameNameInAnyCase)
{
    NProcessingOptions options = ObjectOf<NProcessingOptions>(
        R"(<ProcessingOptions><Speed>Y</Speed><speed>N</speed></ProcessingOptions>)");
    // The later child replaces the value only; the spelling "Speed" and its place come from the
    // first.
    EXPECT_EQ(savedOptions(options), (Options{{"Speed", "N"}}));

    bool value = true;
    EXPECT_TRUE(options.ValueForKey("SPEED", &value));
    EXPECT_FALSE(value);

    // A failed lookup leaves the output argument as it was, so a caller can set a fallback before
    // asking.
    NString text("untouched");
    value = true;
    EXPECT_FALSE(options.ValueForKey("Missing", text));
    EXPECT_FALSE(options.ValueForKey("Missing", &value));
    EXPECT_EQ(text.Data(), "untouched");
    EXPECT_TRUE(value);
}

TEST(ProcessingOptions, TruthValuesAreWrittenAsYesOrNo)
{
    NProcessingOptions options;
    EXPECT_TRUE(options.SetValueForKey("Dither", true));
    EXPECT_TRUE(options.SetValueForKey("Proof", false));
    EXPECT_TRUE(options.SetValueForKey("Mode", NString("on")));
    EXPECT_EQ(savedOptions(options), (Options{{"Dither", "yes"}, {"Proof", "no"}, {"Mode", "on"}}));

    // "on" is not read as true, yet the lookup of "MODE" succeeds. The return value says that the
    // option exists, not that its text is a truth value.
    const struct {
        const char* name;
        bool value;
    } cases[] = {{"dither", true}, {"Proof", false}, {"MODE", false}};
    for (const auto& c : cases) {
        // Starts as the opposite of the expected value, so the getter has to write it.
        bool value = !c.value;
        EXPECT_TRUE(options.ValueForKey(c.name, &value)) << c.name;
        EXPECT_EQ(value, c.value) << c.name;
    }
}

TEST(ProcessingOptions, EqualityIgnoresTheOrderButNotTheValues)
{
    const NProcessingOptions base = optionsOf({{"A", "1"}, {"B", "2"}});
    EXPECT_EQ(base, optionsOf({{"B", "2"}, {"A", "1"}}));
    EXPECT_EQ(base, optionsOf({{"b", "2"}, {"a", "1"}}));
    EXPECT_NE(base, optionsOf({{"A", "1"}, {"B", "3"}}));
    EXPECT_NE(base, optionsOf({{"A", "1"}}));
    // A list with one option too few and one with an extra option are both tried, because a
    // comparison that only looked up the left side's names would miss the extra one.
    EXPECT_NE(base, optionsOf({{"A", "1"}, {"B", "2"}, {"C", "3"}}));
}

TEST(ProcessingOptions, AttributesAndKeptChildrenComeBeforeTheOptions)
{
    // The dot keeps Speed.Limit from becoming an option. It stays in the element as a kept child
    // and is therefore written before Speed, although it was read after it.
    NProcessingOptions options = ObjectOf<NProcessingOptions>(
        R"(<ProcessingOptions Set="1"><Speed>fast</Speed><Speed.Limit>9</Speed.Limit></ProcessingOptions>)");
    EXPECT_TRUE(options.SetValueForKey("Mode", NString("a<b")));
    NXML saved = options.Data();
    EXPECT_EQ(saved.GetAsString(0), R"(<ProcessingOptions Set="1"><Speed.Limit>9</Speed.Limit>)"
                                    R"(<Speed>fast</Speed><Mode>a&lt;b</Mode></ProcessingOptions>)");

    // Clear drops the options but not the element behind them: Empty() is true while the Set
    // attribute and Speed.Limit are still saved.
    options.Clear();
    EXPECT_TRUE(options.Empty());
    NXML cleared = options.Data();
    EXPECT_EQ(cleared.GetAsString(0),
              R"(<ProcessingOptions Set="1"><Speed.Limit>9</Speed.Limit></ProcessingOptions>)");
    NXML fresh = NProcessingOptions().Data();
    EXPECT_EQ(RootName(fresh), "ProcessingOptions");
}

TEST(ProcessingOptions, NonAsciiValuesComeBackFromASaveAsTheyWere)
{
    // The literal is split because "c" is a hex digit and would otherwise be read as part of the
    // escape before it.
    const std::string text = "<ProcessingOptions><Dossier>Sp\xC3\xA9"
                             "cial</Dossier></ProcessingOptions>";
    NProcessingOptions options(text.c_str(), static_cast<unsigned>(text.size()));
    // Two rounds, since a conversion applied on every save would add up and change the text
    // further each time.
    for (int round = 0; round < 2; ++round) {
        NXML saved = options.Data();
        options = NProcessingOptions(saved);
    }
    EXPECT_EQ(savedOptions(options), (Options{{"Dossier", "Sp\xC3\xA9"
                                                          "cial"}}));
    NString value;
    ASSERT_TRUE(options.ValueForKey("Dossier", value));
    // The same word in another encoding: é is C3 A9 in UTF-8 and 8E in Mac Roman. Equality must
    // look past the bytes.
    EXPECT_EQ(value, NString(std::string("Sp\x8E"
                                         "cial"),
                             NString::kEncodingMacRoman));
}

TEST(ProcessingOptions, NamesThatCannotBeAnElementAreRefused)
{
    // The rule is narrower than XML's own, which allows dots and colons in names; here "a.b" and
    // "ns:x" are refused. A refused name must also leave the list empty.
    const struct {
        std::string name;
        bool accepted;
    } cases[] = {
        {"Speed", true}, {"_x-1", true}, {"Caf\xC3\xA9", true}, {"", false},
        {"a b", false},  {"a.b", false}, {"ns:x", false},       {"1st", false},
        {"-x", false},   {"a<b", false}, {" Speed", false},     {"Caf\xE9", false}, // not UTF-8
    };
    for (const auto& c : cases) {
        NProcessingOptions options;
        EXPECT_EQ(options.SetValueForKey(c.name, NString("v")), c.accepted) << c.name;
        EXPECT_EQ(options.Empty(), !c.accepted) << c.name;
        if (c.accepted) {
            EXPECT_EQ(savedOptions(options), (Options{{c.name, "v"}})) << c.name;
        }
    }
}

TEST(ProcessingOptions, ChecksumFeedsNamesAndValuesInOrder)
{
    // Names and values are joined without separators and in list order. Lists that compare equal
    // in a different order can therefore have different checksums.
    EXPECT_EQ(ChecksumOf(optionsOf({{"Speed", "fast"}, {"Dither", "yes"}})),
              ChecksumOfText("SpeedfastDitheryes"));
}

TEST(JobSettings, LoadsItsPartsAndWritesThemAfterWhatItKept)
{
    NJobSettings job = ObjectOf<NJobSettings>(kJob);
    EXPECT_TRUE(job.Valid());
    EXPECT_FALSE(job.Empty());
    NString speed;
    EXPECT_TRUE(job.ProcessingOptions().ValueForKey("speed", speed));
    EXPECT_EQ(speed.Data(), "fast");
    ASSERT_NE(job.WorkingPathsAddr()->GetVar("in"), nullptr);

    NXML saved = job.Data();
    EXPECT_EQ(saved.GetAsString(0),
              R"(<JobSettings Owner="studio"><Notes>keep</Notes>)"
              R"(<ProcessingOptions><Speed>fast</Speed><Dither>yes</Dither></ProcessingOptions>)"
              R"(<WorkingPaths><Path var="In" URL="/in"/></WorkingPaths></JobSettings>)");

    const NJobSettings copy(job);
    EXPECT_EQ(copy, job);
    NJobSettings assigned;
    assigned = job;
    // Compares the saved text as well, because equality between jobs does not notice a lost Owner
    // attribute.
    NXML copied = assigned.Data();
    EXPECT_EQ(copied.GetAsString(0), saved.GetAsString(0));

    // The Addr form gives access to the job's own options, so this changes the job while the copy
    // keeps "fast".
    job.ProcessingOptionsAddr()->SetValueForKey("Speed", NString("slow"));
    EXPECT_NE(copy, job);
}

TEST(JobSettings, AttributesAloneAreEmpty)
{
    NJobSettings job = ObjectOf<NJobSettings>(R"(<JobSettings Owner="studio"/>)");
    EXPECT_TRUE(job.Empty());
    EXPECT_TRUE(job.Valid());
    // Owner counts neither as content nor in comparison. Valid() is a separate question, answered
    // by the root name: a default job equals this one but is not valid.
    EXPECT_EQ(job, NJobSettings());

    EXPECT_FALSE(NJobSettings().Valid());
    EXPECT_FALSE(ObjectOf<NJobSettings>(R"(<Other/>)").Valid());
}

TEST(JobSettings, ALoadReplacesThePartsOfAnEarlierOne)
{
    NJobSettings job = ObjectOf<NJobSettings>(kJob);
    NXML again = XmlOf(kJob);
    EXPECT_EQ(job.SetData(again), 0);
    // A list of working paths appends on every load, so the job has to empty its own before
    // loading again; otherwise this would be 2.
    EXPECT_EQ(job.WorkingPaths().Size(), 1u);
    EXPECT_EQ(job, ObjectOf<NJobSettings>(kJob));

    NXML bare = XmlOf(R"(<JobSettings/>)");
    EXPECT_EQ(job.SetData(bare), 0);
    EXPECT_TRUE(job.Empty());
}

TEST(JobSettings, ChecksumIsTheOptionsThenThePaths)
{
    // Options give "SpeedfastDitheryes" and the path adds "In/in"; Owner and Notes are not fed.
    EXPECT_EQ(ChecksumOf(ObjectOf<NJobSettings>(kJob)), ChecksumOfText("SpeedfastDitheryesIn/in"));
}

} // namespace
