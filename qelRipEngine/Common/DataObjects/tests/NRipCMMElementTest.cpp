// The "RipCMM" element against our rip-CMM module stand-in: what the refactor
// writes into the output, the transformation tree and its order, Active, the
// record read with bounds, and the refactor without a module.

#include "CapturedLog.h"
#include "NOutputRipNSCmm.h"
#include "NRipCMM.h"
#include "NRipOutput.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "NumericLocale.h"
#include "RipCMMModuleTest.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "qelRCMM.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

std::string Settings(int space, bool transformations = true)
{
    // Color is an index into the table of display colours; 99 lies past its end and comes out as
    // white.
    return "<RipCmmSettings><Resolution X=\"720\" Y=\"360.5\"/><Space>" + std::to_string(space) +
           "</Space><BitsPerComponent>16</BitsPerComponent><Profile>printer.icc</Profile>"
           "<Channels><Channel Color=\"0\" Name=\"Cyan\"/><Channel Color=\"99\" Name=\"Spot\"/></Channels>"
           "<Inkset><Ink ShortName=\"C\"/><Ink ShortName=\"S\"/></Inkset>" +
           std::string(transformations ? "<PreOutputTransformations><Invert/></PreOutputTransformations>"
                                         "<OutputTransformations><BitsPerComponent>8</BitsPerComponent>"
                                         "</OutputTransformations>"
                                       : "") +
           "</RipCmmSettings>";
}

// Runs a RipCMM element under a refactored output and reads back what it wrote; dir comes from the
// base fixture.
class RipCMM : public riptest::RipCMMModuleTest {
protected:
    // Members are destroyed in reverse order, so cmm goes before the output it has as its parent.
    // Moving a TRun moves the unique_ptrs and not the objects, so that raw parent pointer stays
    // valid.
    struct TRun {
        std::unique_ptr<NXML> ticket;
        std::unique_ptr<NRipOutput> output;
        std::unique_ptr<NRipCMM> cmm;
        int32_t result = 0;
    };

    // attributes goes into the tag as it stands. elementFlags is set on the object through
    // SetFlags and is something other than a "flags" attribute in the tag.
    TRun Run(const std::string& attributes, uint64_t elementFlags = 0)
    {
        TRun run;
        run.ticket = riptest::Xml("<Output><Space>CMYK</Space><BitsPerComponent>8</BitsPerComponent>"
                                  "<InkSet NumChannels=\"4\"/></Output>");
        run.output = std::make_unique<NRipOutput>();
        run.output->SetData(run.ticket.get());
        // The output needs its copy 1 before the element refactors, because that is where the
        // element writes. EXPECT is used since ASSERT cannot stand in a function that returns a
        // value.
        EXPECT_EQ(run.output->Refactor(0, nullptr), 0);
        auto element = riptest::Xml("<RipCMM " + attributes + "/>");
        run.cmm = std::make_unique<NRipCMM>(element.get(), run.output.get());
        run.cmm->SetFlags(elementFlags);
        run.result = run.cmm->Refactor(0, nullptr);
        return run;
    }

    static std::string Value(NRipOutput& output, const std::string& name)
    {
        NString value;
        return output.ValueForKey(name, value, 1) ? value.Data(kUTF8) : "<none>";
    }

    static std::string Tree(NRipCMM& cmm)
    {
        NXML tree;
        // An element that stayed a plain clone has no Transformations child in copy 1.
        if (!cmm.ObjectForKey("RipCMM.Transformations", tree, 1))
            return "<none>";
        std::string text = tree.GetAsString(0);
        // Drops the line ends after the last tag, so that tests can compare the whole text.
        while (!text.empty() && text.back() == '\n')
            text.pop_back();
        return text;
    }
};

} // namespace

TEST_F(RipCMM, RefactorWritesTheOutputAndTheTransformationTree)
{
    const std::string file = dir.write("rgb.xml", Settings(3));
    // The curve file exists: the MapLut transform checks its "Filename" when it loads.
    const std::string curve = dir.write("a.lut", "curves");
    // The engine name is matched without regard to case; other tests write it in lower case.
    TRun run = Run("engine=\"TARVENA\" filename=\"" + file + "\" curve=\"" + curve + "\"");
    ASSERT_EQ(run.result, 0);
    // The ticket has no ResolutionUnits, so the value can come from the refactor alone.
    EXPECT_EQ(Value(*run.output, "ResolutionUnits"), "dpi");
    EXPECT_EQ(Value(*run.output, "Space"), "RGB");
    EXPECT_EQ(Value(*run.output, "BitsPerComponent"), "16");
    // The module reports two channels, which replace the 4 of the ticket's InkSet.
    EXPECT_EQ(run.output->GetAsString(1, 0).find("NumChannels=\"2\"") != std::string::npos, true)
        << run.output->GetAsString(1, 0);
    // The module's pre-output transformations come first, then the element's own curve and scale,
    // then the module's output transformations. The resolutions 720 and 360.5 are written with six
    // decimals.
    EXPECT_EQ(Tree(*run.cmm),
              "<Transformations><Invert/><MapLut Filename=\"" + curve + "\" channelMap=\"-1\"/>"
              "<scale ResolutionX=\"720.000000\" ResolutionY=\"360.500000\" interpolationMethod=\"nearest\"/>"
              "<BitsPerComponent>8</BitsPerComponent></Transformations>");
    // The loaded copies stay as the ticket wrote them.
    NString space;
    ASSERT_TRUE(run.output->ValueForKey("Space", space, 0));
    EXPECT_EQ(space.Data(kUTF8), "CMYK");

    // Appended to the output's transforms in the tree's order.
    NRipTransformManager manager(run.output.get(), nullptr);
    // Works from the tree that Refactor wrote, so it has to follow it; without a tree it adds
    // nothing.
    ASSERT_EQ(run.cmm->TransformManagerRefactor(&manager, 0, nullptr), 0);
    std::vector<std::string> names;
    for (NRipTransform* transform : *manager.GetTransformationsPtr())
        names.push_back(transform->MainKey());
    // The tree's "scale" turns into a transform whose main key is "Scale".
    EXPECT_EQ(names, (std::vector<std::string>{"Invert", "MapLut", "Scale", "BitsPerComponent"}));
}

// The module's resolutions go into the tree with their points when the engine
// runs in its user's locale of a decimal comma (the queue monitor takes it
// from the environment).
TEST_F(RipCMM, TheScaleKeepsTheModulesResolutionsInACommaLocale)
{
    const std::string file = dir.write("rgb.xml", Settings(3, false));
    const qeltest::NumericLocale numbers("de_DE.UTF-8");
    // Without this locale the numbers would be written with a point anyway and the test would
    // prove nothing, so it stops here.
    ASSERT_TRUE(numbers.Set()) << "the German locale (locales-all)";
    TRun run = Run("engine=\"TARVENA\" filename=\"" + file + "\"");
    ASSERT_EQ(run.result, 0);
    EXPECT_EQ(Tree(*run.cmm), "<Transformations><scale ResolutionX=\"720.000000\" ResolutionY=\"360.500000\" "
                              "interpolationMethod=\"nearest\"/></Transformations>");
}

TEST_F(RipCMM, FlagsCurveAndSpaceDecideWhatIsWritten)
{
    const std::string cmyk = dir.write("cmyk.xml", Settings(4, false));
    // The rows share one settings file with Space 4. The attribute flags="1" or "3" gives CMYK and
    // its absence MULTICHANNEL; the element flags in the last row make no difference to the space.
    struct Case {
        std::string attributes;
        uint64_t elementFlags;
        std::string space;
        std::string firstInTree;
        bool outputTransforms;
    } cases[] = {
        {"flags=\"1\"", 0, "CMYK", "<scale", false},
        {"flags=\"3\"", 0, "CMYK", "<scale", false},
        {"", 0, "MULTICHANNEL", "<scale", false},
        {"", 1, "MULTICHANNEL", "<scale", false},
    };
    for (const Case& c : cases) {
        TRun run = Run("engine=\"tarvena\" filename=\"" + cmyk + "\" " + c.attributes, c.elementFlags);
        ASSERT_EQ(run.result, 0) << c.attributes;
        EXPECT_EQ(Value(*run.output, "Space"), c.space) << c.attributes;
        // rfind from position 0 can match at the start alone, which makes this a test for a
        // prefix. The scale leads because these settings have no pre-output transformations.
        EXPECT_EQ(Tree(*run.cmm).rfind("<Transformations>" + c.firstInTree, 0), 0u) << Tree(*run.cmm);
    }

    // The element flags' bit 0 keeps the module's output transformations out.
    const std::string rgb = dir.write("rgb.xml", Settings(3));
    TRun inactive = Run("engine=\"tarvena\" filename=\"" + rgb + "\"", 1);
    // In the tree this name comes from the module's output transformations, so its absence shows
    // that they were left out.
    EXPECT_EQ(Tree(*inactive.cmm).find("BitsPerComponent"), std::string::npos) << Tree(*inactive.cmm);

    // Other engines leave the refactored copy a plain clone.
    for (const char* attributes : {"engine=\"lcms\" filename=\"x\"", "filename=\"x\"", "engine=\"tarvena\""}) {
        // Another engine, no engine, and tarvena without a filename: each means there is nothing
        // to do, which is a success and not an error.
        TRun inert = Run(attributes);
        EXPECT_EQ(inert.result, 0) << attributes;
        EXPECT_EQ(Tree(*inert.cmm), "<none>") << attributes;
        EXPECT_EQ(Value(*inert.output, "Space"), "CMYK") << attributes;
        NRipTransformManager manager;
        EXPECT_EQ(inert.cmm->TransformManagerRefactor(&manager, 0, nullptr), 0);
        EXPECT_TRUE(manager.GetTransformationsPtr()->empty());
    }

    // Without an output above it a tarvena element cannot refactor.
    auto lone = riptest::Xml("<RipCMM engine=\"tarvena\" filename=\"" + rgb + "\"/>");
    NRipCMM alone(lone.get(), nullptr);
    // The results are written into the output, so without one the refactor has to fail.
    EXPECT_EQ(alone.Refactor(0, nullptr), -1);
}

TEST_F(RipCMM, ActiveNeedsATarvenaEngineAFileAndFlagsOtherThanOne)
{
    struct Case {
        const char* attributes;
        bool active;
    } cases[] = {
        {"engine=\"Tarvena\" filename=\"a\"", true},   {"engine=\"tarvena\" filename=\"a\" flags=\"1\"", false},
        {"engine=\"tarvena\" filename=\"a\" flags=\"3\"", true}, {"engine=\"tarvena\"", false},
        {"engine=\"lcms\" filename=\"a\"", false},
    };
    for (const Case& c : cases) {
        auto xml = riptest::Xml(std::string("<RipCMM ") + c.attributes + "/>");
        NRipCMM cmm(xml.get(), nullptr);
        // Active answers from the loaded attributes, with no output above and no refactor before
        // it. The value 1 switches the element off, not the bit: flags "3" stays active.
        EXPECT_EQ(cmm.Active(), c.active) << c.attributes;
    }
}

TEST_F(RipCMM, WithoutAModuleTheRefactorFailsAndLogs)
{
    // The path is changed first; _unload then drops a module that is already loaded, so the next
    // use has to look at the new path.
    setenv("QEL_RCMM_MODULE", (dir / "absent/qelRCMM").c_str(), 1);
    NOutputRipNSCmm::_unload();
    qeltest::CapturedLog log("RipCMM");
    const std::string file = dir.write("rgb.xml", Settings(3));
    TRun run = Run("engine=\"tarvena\" filename=\"" + file + "\"");
    EXPECT_EQ(run.result, -1);
    EXPECT_NE(log.text().find("RipCMM module not available"), std::string::npos) << log.text();
    // The refactor fails before it writes anything: the ticket's 8 bits remain although the
    // settings say 16, and the element keeps no refactored copy of its own.
    EXPECT_EQ(Value(*run.output, "ResolutionUnits"), "<none>");
    EXPECT_EQ(Value(*run.output, "BitsPerComponent"), "8");
    EXPECT_TRUE(run.cmm->Empty(1));
}

TEST_F(RipCMM, TheModuleAnswersInksColoursAndProfile)
{
    const std::string file = dir.write("rgb.xml", Settings(5));
    NOutputRipNSCmm cmm(NPath(file, kUTF8), 0);
    // The settings say 5 and the answer is 3, so the number is not simply passed through.
    EXPECT_EQ(cmm.GetOutputSpace(), 3);
    EXPECT_EQ(cmm.GetOutputChannels(), 2);
    std::list<NString> names;
    ASSERT_TRUE(cmm.GetOutputInkNames(names));
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names.front().Data(kUTF8), "Cyan");
    std::list<_DisplayInfo> colours;
    ASSERT_TRUE(cmm.GetOutputInkColors(colours));
    EXPECT_EQ(colours.front().components[0], 0);
    // Components have 16 bits. Multiplying a byte by 257 repeats it in both halves, so 0xB5
    // becomes 0xB5B5 and 0xFF becomes 65535.
    EXPECT_EQ(colours.front().components[1], 0xB5 * 257);
    EXPECT_EQ(colours.back().components[2], 65535); // index 99 is outside the table
    NString engine, profile, unused;
    bool blackPoint = false, b = false;
    // The same variables take several results at once; their final values mean nothing and are not
    // checked.
    ASSERT_TRUE(cmm.GetOutputProfile(engine, profile, unused, unused, blackPoint, b, b, b, b, unused, b));
    EXPECT_EQ(engine.Data(kUTF8), "Adobe");
    EXPECT_EQ(profile.Data(kUTF8), "printer.icc");
    EXPECT_TRUE(blackPoint);
    NDataContainerArray inks;
    ASSERT_TRUE(cmm.GetOutputInkSet(inks));
    ASSERT_EQ(inks.size(), 2u);
    EXPECT_EQ(inks[1]->GetMainKey(), "Ink");

    // A missing settings file still gives an object that can be asked; it answers 0 or false.
    NOutputRipNSCmm none(NPath(dir / "missing.xml", kUTF8), 0);
    EXPECT_EQ(none.GetOutputResolutionX(), 0);
    NDataContainerArray nothing;
    EXPECT_FALSE(none.GetOutputTransformationsXML(nothing));

    const struct {
        int32_t index;
        uint32_t rgb;
    } table[] = {{0, 0x00B5FF}, {25, 0xFAC864}, {48, 0x00FFFF}, {60, 0xC8C8C8}, {-1, 0xFFFFFF}, {61, 0xFFFFFF}};
    // 60 is the last index with a colour, and -1 and 61 on either side give white. For index 25,
    // 0xFAC864, red is 250 * 257 = 64250 and blue 100 * 257 = 25700.
    for (const auto& t : table) {
        const _DisplayInfo c = NOutputRipNSCmm::DisplayColour(t.index);
        EXPECT_EQ(c.components[0], ((t.rgb >> 16) & 0xff) * 257) << t.index;
        EXPECT_EQ(c.components[2], (t.rgb & 0xff) * 257) << t.index;
    }
}

TEST(TRipCMMOutputInfo, RecordsAreReadWithBounds)
{
    // Filling with 'x' leaves the text fields without a terminating NUL, so a reader that looked
    // for one would run past the field.
    std::vector<unsigned char> record(qelrcmm::kInfoSize, 'x');
    // memcpy, because an offset into a byte buffer need not be aligned for an int32_t.
    auto put = [&](size_t offset, int32_t value) { std::memcpy(record.data() + offset, &value, 4); };
    put(qelrcmm::kSpaceOffset, 3);
    put(qelrcmm::kBitsOffset, 8);
    struct Case {
        int32_t count;
        size_t channels;
    } cases[] = {{1000, 65}, {-5, 0}, {2, 2}};
    // The count in the record is limited before use: 1000 is cut to the 65 entries that are read,
    // -5 gives none, and 2 is taken as it is.
    for (const Case& c : cases) {
        put(qelrcmm::kChannelsOffset, c.count);
        const TRipCMMOutputInfo info = TRipCMMOutputInfo::Read(record.data(), record.size());
        EXPECT_EQ(info.space, 3);
        ASSERT_EQ(info.channels.size(), c.channels) << c.count;
        for (const auto& channel : info.channels)
            EXPECT_EQ(channel.second.size(), qelrcmm::kEntryNameSize); // no NUL: cut at the entry
        EXPECT_EQ(info.profile.size(), qelrcmm::kProfileSize);
    }
    // The count is still 2 from the last case, yet a record one byte short yields no channels.
    EXPECT_TRUE(TRipCMMOutputInfo::Read(record.data(), record.size() - 1).channels.empty());
}
