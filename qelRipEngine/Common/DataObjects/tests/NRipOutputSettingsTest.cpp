// The output's setting elements: profiles and working profiles, the ink set
// and the colour engine's elements, refactored against real files in a
// temporary folder.

#include "CapturedLog.h"
#include "NRipBasePtr.h"
#include "NRipChromund.h"
#include "NRipInkset.h"
#include "NRipProfile.h"
#include "NRipWorkingProfiles.h"
#include "RipTestElements.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <cstring>
#include <memory>
#include <string>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string Attr(NRipBaseObject& element, const std::string& key, int32_t index)
{
    NString value;
    if (!element.AttributeForKey(key, value, index))
        return "<none>";
    return value.Data(kUTF8);
}

// GetData hands over a container that the caller must delete, which the unique_ptr does here. A
// null container, meaning that this copy does not exist, is read as an empty string.
std::string Saved(NRipBaseObject& element, int32_t index)
{
    std::unique_ptr<NDataContainer> data(element.GetData(index));
    return data ? data->GetAsString(0) : std::string();
}

// A parent that records the unrefactors it receives.
class TParent : public NRipBaseObject {
public:
    TParent() : NRipBaseObject("Output", nullptr) {}
    int unrefactors = 0;
    // Starts at a value that none of these tests expects, so a 1 read later can only have come
    // from a call.
    uint64_t lastFlags = 99;
    void Unrefactor(uint64_t flags) override
    {
        ++unrefactors;
        lastFlags = flags;
    }
};

// Answers the resolved path with a malloc'ed replacement, or refuses.
int32_t Replace(const char*, const char*, char** resolved, void* data)
{
    // The last constructor argument of the profile comes back here as data, so it must point at a
    // std::string that is still alive when Refactor runs.
    auto* target = static_cast<std::string*>(data);
    if (target->empty())
        return -1;
    *resolved = strdup(target->c_str());
    return 1;
}

} // namespace

TEST(NRipProfile, ResolvesRelativeVariableAndBuiltInNames)
{
    qeltest::TempDir dir;
    dir.write("out.icc", "x");
    const NPath folder(dir.path().string(), kUTF8);
    riptest::TVariableSet variables;
    variables.values = {{"name", "out"}, {"none", ""}};
    NRipBasePtrArray providers;
    providers.PushDirect(&variables);

    // The second case expands to out.icc before the folder is put in front. A variable with an
    // empty value stays empty instead of turning into the bare folder path, and /profiles/@sRGB
    // loses its folder because a last part that starts with @ names a built-in profile, not a
    // file.
    struct Case {
        const char* filename;
        std::string refactored;
    } cases[] = {
        {"out.icc", dir / "out.icc"},
        {"${Variables.name}.icc", dir / "out.icc"},
        {"${Variables.none}", ""},
        {"/profiles/@sRGB", "@sRGB"},
        {"", ""},
    };
    for (const Case& c : cases) {
        auto xml = riptest::Xml(std::string("<Profile Space=\"RGB\" Filename=\"") + c.filename + "\"/>");
        NRipProfile profile(xml.get(), folder, nullptr, nullptr, nullptr);
        ASSERT_EQ(profile.Refactor(0, &providers), 0) << c.filename;
        EXPECT_EQ(Attr(profile, "Filename", 1), c.refactored) << c.filename;
        EXPECT_EQ(Attr(profile, "Filename", 0), *c.filename ? c.filename : "") << c.filename;
        if (c.refactored.empty() || c.refactored[0] == '@') {
            // Nothing to copy: the export leaves no folder behind.
            NPath exportFolder(dir.path().string() + "/export", kUTF8);
            NString name("job");
            EXPECT_EQ(profile.Export(exportFolder, name, 0, nullptr), 0) << c.filename;
            EXPECT_FALSE(std::filesystem::exists(dir / "export"));
        }
    }
}

TEST(NRipProfile, AMissingFileLogsBothNamesAndRetriesOnTheNextRefactor)
{
    qeltest::TempDir dir;
    const NPath folder(dir.path().string(), kUTF8);
    qeltest::CapturedLog log("Profile");
    riptest::TCapturedErrors errors;
    auto xml = riptest::Xml(R"(<Profile Filename="missing.icc"/>)");
    NRipProfile profile(xml.get(), folder, nullptr, nullptr, nullptr);
    EXPECT_EQ(profile.Refactor(0, nullptr), -39);
    // The message holds the path that was tried and, in brackets, the name as written. The literal
    // has to match the logged text letter for letter.
    EXPECT_NE(log.text().find("Souce file '" + (dir / "missing.icc") + " (missing.icc)' not found."),
              std::string::npos)
        << log.text();
    EXPECT_EQ(errors.texts.size(), 1u);
    // Nothing half-resolved passes for resolved: the retry fails again.
    EXPECT_TRUE(profile.Empty(1));
    EXPECT_EQ(profile.Refactor(0, nullptr), -39);

    // The callback may refuse, or answer another file that it allocated.
    dir.write("other.icc", "x");
    std::string answer;
    // answer is still empty at this point, so Replace returns -1 and the profile ends with the
    // same -39 as without a callback.
    NRipProfile refused(xml.get(), folder, nullptr, &Replace, &answer);
    EXPECT_EQ(refused.Refactor(0, nullptr), -39);
    // Profile and callback share the string by address, so assigning to it changes what Replace
    // answers from here on.
    answer = dir / "other.icc";
    NRipProfile replaced(xml.get(), folder, nullptr, &Replace, &answer);
    EXPECT_EQ(replaced.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(replaced, "Filename", 1), answer);
}

TEST(NRipProfile, OutputProfileUnrefactorsItsOutput)
{
    TParent output;
    auto xml = riptest::Xml(R"(<OutputProfile Filename="@sRGB"/>)");
    NRipOutputProfile profile(xml.get(), NPath(), &output, nullptr, nullptr);
    profile.Unrefactor(1);
    EXPECT_EQ(output.unrefactors, 0); // never refactored: nothing to drop
    ASSERT_EQ(profile.Refactor(0, nullptr), 0);
    // The caller passes 3 but the output receives 1: the profile does not forward the flags as
    // they came. The parent is reached because this time there is refactored state to drop.
    profile.Unrefactor(3);
    EXPECT_EQ(output.unrefactors, 1);
    EXPECT_EQ(output.lastFlags, 1u);
    EXPECT_TRUE(profile.Empty(1));
}

TEST(NRipWorkingProfiles, LoadSaveLookUpBySpaceAndVarAndCopy)
{
    qeltest::TempDir dir;
    dir.write("rgb.icc", "x");
    const NPath folder(dir.path().string(), kUTF8);
    // The first and third var differ in letter case alone, which the walk with _next below depends
    // on. The third profile has no Filename, and the list must still refactor.
    auto xml = riptest::Xml(R"(<WorkingProfile CMM="lcms"><Profile Space="RGB" var="a" Filename="rgb.icc"/>)"
                            R"(<Profile Space="CMYK" var="b" Filename="@cmyk"/><Profile Space="Lab" var="A"/>)"
                            R"(</WorkingProfile>)");
    NRipWorkingProfiles list(xml.get(), folder, nullptr, nullptr, nullptr);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(list[3], nullptr);
    EXPECT_EQ(list[0]->Parent(), &list);
    EXPECT_EQ(Saved(list, 0), xml->GetAsString(0));
    EXPECT_FALSE(list.Empty(0));

    EXPECT_EQ(list.ProfileBySpace("rgb", 0), list[0]);
    EXPECT_EQ(list.ProfileBySpace("Gray", 0), nullptr);
    NString value;
    // The list answers for its own attributes such as CMM, not for those of the profiles inside
    // it.
    EXPECT_FALSE(list.ChildAttributeForKey("Profile.Filename", value, 0));
    EXPECT_TRUE(list.ChildAttributeForKey("CMM", value, 0));

    EXPECT_EQ(list._next("a", -2), -1); // "var" is read in the refactored copy
    ASSERT_EQ(list.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(*list.ProfileBySpace("RGB", 1), "Filename", 1), dir / "rgb.icc");
    // The second argument is the position to search after, with -2 as the start. For "a" the walk
    // goes from -2 to 0, then from 0 to 2, passing over "b" and matching "A", then from 2 to -1.
    // Feeding that -1 back gives -1 again, so a finished walk does not start over.
    EXPECT_EQ(list._next("a", -2), 0);
    EXPECT_EQ(list._next("a", 0), 2);
    EXPECT_EQ(list._next("a", 2), -1);
    EXPECT_EQ(list._next("a", -1), -1);

    // The copy gets new profiles that point back at it, and it takes the refactored state along:
    // index 1 answers without a Refactor of its own.
    NRipWorkingProfiles copy(list, nullptr);
    ASSERT_EQ(copy.Size(), 3u);
    EXPECT_NE(copy[0], list[0]);
    EXPECT_EQ(copy[0]->Parent(), &copy);
    EXPECT_EQ(Attr(*copy[1], "Filename", 1), "@cmyk");

    // Null data is refused and the three loaded profiles survive.
    EXPECT_EQ(list.SetData(nullptr), -1);
    EXPECT_EQ(list.Size(), 3u);
    auto failing = riptest::Xml(R"(<WorkingProfile><Profile Space="RGB" Filename="none.icc"/></WorkingProfile>)");
    NRipWorkingProfiles broken(failing.get(), folder, nullptr, nullptr, nullptr);
    qeltest::CapturedLog log("WorkingProfiles");
    riptest::TCapturedErrors errors;
    // A single failing profile fails the list. The list reports -1, not the -39 that a profile
    // returns for a missing file.
    EXPECT_EQ(broken.Refactor(0, nullptr), -1);
}

TEST(NRipInkset, LoadsInksOfAnyCaseKeepsOtherChildrenAndSavesThemBack)
{
    auto xml = riptest::Xml(R"(<InkSet NumChannels="2"><Ink ShortName="C"/><ink ShortName="M"/><Other/></InkSet>)");
    NRipInkset set(xml.get(), nullptr);
    ASSERT_EQ(set.Size(), 2u);
    EXPECT_EQ(set[2], nullptr);
    EXPECT_EQ(Attr(*set[1], "ShortName", 0), "M");
    // Saving writes the other children first and the inks after them, so Other moves to the front.
    // Each ink keeps the letter case of its tag.
    EXPECT_EQ(Saved(set, 0), R"(<InkSet NumChannels="2"><Other/><Ink ShortName="C"/><ink ShortName="M"/></InkSet>)");

    auto bare = riptest::Xml(R"(<InkSet NumChannels="0"/>)");
    NRipInkset none(bare.get(), nullptr);
    EXPECT_EQ(none.Size(), 0u);
    EXPECT_EQ(Saved(none, 0), R"(<InkSet NumChannels="0"/>)");
    EXPECT_EQ(none.SetData(nullptr), -1);

    NRipInkset copy(set, nullptr);
    ASSERT_EQ(copy.Size(), 2u);
    EXPECT_EQ(copy[0]->Parent(), &copy);
    EXPECT_EQ(Attr(*copy[0], "ShortName", 0), "C");
}

TEST(NRipInkset, UnrefactorDropsOnlyTheRefactoredStateAndUnrefactorsTheOutput)
{
    TParent output;
    auto xml = riptest::Xml(R"(<InkSet NumChannels="2"><Ink ShortName="C"/><Ink ShortName="M"/></InkSet>)");
    NRipInkset set(xml.get(), &output);
    set.Unrefactor(0);
    EXPECT_EQ(set.Size(), 2u);
    EXPECT_EQ(output.unrefactors, 0);

    ASSERT_EQ(set.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(*set[0], "ShortName", 1), "C");
    set.Unrefactor(1);
    EXPECT_EQ(output.unrefactors, 1);
    EXPECT_EQ(output.lastFlags, 1u);
    EXPECT_EQ(std::unique_ptr<NDataContainer>(set.GetData(1)), nullptr);
    // The next render still has the inks and the channel count.
    ASSERT_EQ(set.Size(), 2u);
    EXPECT_EQ(Attr(set, "NumChannels", 0), "2");
    // Refactoring again has to rebuild copy 1 from the loaded one, which is why Unrefactor may not
    // touch the inks.
    ASSERT_EQ(set.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(set, "NumChannels", 1), "2");
}

TEST(NRipChromundCMM, ResolvesBothFilesWithoutTheBuiltInRule)
{
    qeltest::TempDir dir;
    dir.write("s.cfg", "x");
    // A file whose name starts with @ really exists here. NRipProfile would take such a name as
    // built in; this element must resolve it against the folder like any other.
    dir.write("@v.cfg", "x");
    const NPath folder(dir.path().string(), kUTF8);

    auto none = riptest::Xml(R"(<ChromundCMM/>)");
    NRipChromundCMM empty(none.get(), folder, nullptr, nullptr, nullptr);
    // Both files are optional: with neither named, Refactor succeeds and adds no attribute.
    EXPECT_EQ(empty.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(empty, "ChromundCMMSettings", 1), "<none>");

    auto both = riptest::Xml(R"(<ChromundCMM ChromundCMMSettings="s.cfg" ChromundCMMVariables="@v.cfg"/>)");
    TParent output;
    NRipChromundCMM cmm(both.get(), folder, &output, nullptr, nullptr);
    ASSERT_EQ(cmm.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(cmm, "ChromundCMMSettings", 1), dir / "s.cfg");
    EXPECT_EQ(Attr(cmm, "ChromundCMMVariables", 1), dir / "@v.cfg");

    // Unrefactor keeps the names, so the next refactor resolves them again.
    cmm.Unrefactor(1);
    EXPECT_EQ(output.unrefactors, 1);
    EXPECT_EQ(Attr(cmm, "ChromundCMMSettings", 0), "s.cfg");
    ASSERT_EQ(cmm.Refactor(0, nullptr), 0);
    EXPECT_EQ(Attr(cmm, "ChromundCMMVariables", 1), dir / "@v.cfg");

    NRipChromundCMM copy(cmm, nullptr);
    EXPECT_EQ(Attr(copy, "ChromundCMMSettings", 1), dir / "s.cfg");
}

TEST(NRipChromundCMM, AMissingSettingsFileLogsTheCandidateAndTheVariablesAsWritten)
{
    qeltest::TempDir dir;
    dir.write("v.cfg", "x");
    const NPath folder(dir.path().string(), kUTF8);
    qeltest::CapturedLog log("ChromundCMM");
    riptest::TCapturedErrors errors;
    auto xml = riptest::Xml(R"(<ChromundCMM ChromundCMMSettings="s.cfg" ChromundCMMVariables="v.cfg"/>)");
    NRipChromundCMM cmm(xml.get(), folder, nullptr, nullptr, nullptr);
    EXPECT_EQ(cmm.Refactor(0, nullptr), -39);
    EXPECT_NE(log.text().find("Config files '" + (dir / "s.cfg") + " (v.cfg)' not found."), std::string::npos)
        << log.text();
    EXPECT_EQ(errors.texts.size(), 1u); // the variables file was not examined

    auto chromund = riptest::Xml(R"(<Chromund ExtraParams="x"/>)");
    NRipChromund engine(chromund.get(), nullptr);
    EXPECT_EQ(Attr(engine, "BaseConfig", 0), "<none>");
    EXPECT_EQ(Attr(engine, "ExtraParams", 0), "x");
}
