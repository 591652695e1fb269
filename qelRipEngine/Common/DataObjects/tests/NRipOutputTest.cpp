// The Output element: its value tables and members as a ticket gives them,
// the save order, the validators, the keyed look-ups, the engine's changes
// (output profile, RipCMM, bit depth), the output scheme, Merge, and the
// transforms it hands to the pages of its job.

#include "NRipOutput.h"
#include "NOutputRipNSCmm.h"
#include "NRipJob.h"
#include "NRipPage.h"
#include "NRipTransform.h"
#include "NRipTransformManager.h"
#include "QelRipEngineExceptions.h"
#include "RipCMMModuleTest.h"
#include "RipJobTestSupport.h"
#include "TOutputChanges.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace riptest;

namespace {

constexpr int32_t kUTF8 = NString::kEncodingUTF8;

NString Text(const std::string& text)
{
    return NString(text, kUTF8);
}

// Loads the text through SetData and compares its result with expected. A mismatch fails the test
// without ending it, and the Output is returned in either case, so a test can look at what a
// failed load left behind.
std::unique_ptr<NRipOutput> Output(const std::string& text, int32_t expected = 0,
                                   NBaseObject* parent = nullptr)
{
    auto xml = Xml(text);
    auto output = std::make_unique<NRipOutput>(NPath(), parent);
    EXPECT_EQ(output->SetData(xml.get()), expected) << text;
    return output;
}

std::string Value(NRipOutput& output, const std::string& key, int32_t index = 0)
{
    NString value;
    return output.ValueForKey(key, value, index) ? value.Data(kUTF8) : "<none>";
}

std::string Attribute(NRipBaseObject& element, const std::string& key, int32_t index = 0)
{
    NString value;
    return element.ChildAttributeForKey(key, value, index) ? value.Data(kUTF8) : "<none>";
}

std::vector<std::string> Names(NRipTransformManager& manager)
{
    std::vector<std::string> names;
    for (NRipTransform* transform : *manager.GetTransformationsPtr())
        names.push_back(transform->MainKey());
    return names;
}

// A device profile of that colour space, without tables: enough for its
// space and channel count.
std::string WriteProfile(const qeltest::TempDir& dir, const std::string& name, cmsColorSpaceSignature space)
{
    // The placeholder holds just the header fields set here; a space such as cmsSigCmykData is
    // what tells a reader how many channels there are. It must be closed after saving, as lcms
    // keeps it allocated until then.
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, space);
    cmsSetPCS(profile, cmsSigLabData);
    const std::string path = dir / name;
    EXPECT_TRUE(cmsSaveProfileToFile(profile, path.c_str()));
    cmsCloseProfile(profile);
    return path;
}

// Stands in for the job's resolution callback: refuses every path.
int32_t Refuse(const char*, const char*, char**, void*)
{
    return -1;
}

} // namespace

TEST(NRipOutput, ValuesMembersAndTheSaveOrder)
{
    auto output =
        Output("<Output mode=\"m\"><Space>cmyk</Space><Copies collate=\"yes\">2</Copies>"
               "<InkSet NumChannels=\"1\"><Ink ShortName=\"K\"/></InkSet>"
               "<Transformations><Invert/></Transformations>"
               "<OutputEncodingOptions><CompressionType>lzw</CompressionType></OutputEncodingOptions>"
               "<OutputFormat>tif</OutputFormat><Split>yes</Split></Output>");
    // Five values: Space, Copies, collate, OutputFormat and Split. The collate attribute of Copies
    // counts as a value, while InkSet, Transformations and OutputEncodingOptions are members and
    // do not.
    EXPECT_EQ(output->Size(), 5u);
    EXPECT_EQ(Value(*output, "space"), "cmyk");
    EXPECT_EQ(Value(*output, "Copies"), "2");
    EXPECT_EQ(Value(*output, "collate"), "yes");
    EXPECT_EQ(Value(*output, "OutputFormat"), "tif");
    EXPECT_EQ(output->InksetAddr()->Size(), 1u);
    ASSERT_NE(output->TransformManager(), nullptr);
    EXPECT_EQ(Names(*output->TransformManager()), std::vector<std::string>{"Invert"});
    // The loaded copy keeps only the root and its attributes.
    EXPECT_EQ(SavedText(output->NRipBaseObject::GetData(0)), "<Output mode=\"m\"/>");

    // Members are written before the values and in an order of their own: InkSet stands ahead of
    // Transformations in the input and behind OutputEncodingOptions here. collate leaves Copies
    // and becomes an element beside it.
    const std::string saved = SavedText(output->GetData(0));
    EXPECT_EQ(saved, "<Output mode=\"m\"><Transformations><Invert/></Transformations>"
                     "<OutputEncodingOptions><CompressionType>lzw</CompressionType></OutputEncodingOptions>"
                     "<InkSet NumChannels=\"1\"><Ink ShortName=\"K\"/></InkSet>"
                     "<Space>cmyk</Space><Copies>2</Copies><collate>yes</collate>"
                     "<OutputFormat>tif</OutputFormat><Split>yes</Split></Output>");
    // The reload reads "collate" back as a value of its own.
    auto reloaded = Output(saved);
    EXPECT_EQ(Value(*reloaded, "collate"), "yes");
    EXPECT_EQ(Value(*reloaded, "Copies"), "2");
    EXPECT_EQ(SavedText(reloaded->GetData(0)), saved);

    // The refactored copy never writes the transform list.
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    EXPECT_EQ(SavedText(output->GetData(1)).find("Transformations"), std::string::npos);
    EXPECT_EQ(Value(*output, "Space", 1), "cmyk");
}

TEST(NRipOutput, AMemberInOtherLetterCaseIsLoadedAndStaysAValue)
{
    auto output =
        Output("<Output><workingprofile><Profile Space=\"RGB\" Filename=\"@sRGB\"/></workingprofile>"
               "</Output>");
    EXPECT_EQ(output->WorkingProfilesAddr()->Size(), 1u);
    EXPECT_EQ(Value(*output, "workingprofile"), "");
    EXPECT_EQ(SavedText(output->GetData(0)),
              "<Output><workingprofile><Profile Space=\"RGB\" Filename=\"@sRGB\"/></workingprofile>"
              "<workingprofile/></Output>");
}

TEST(NRipOutput, ValidatorsCheckTheLoadedValuesAsWritten)
{
    // The resolution cases sit on both sides of the limits: 0 and 99999999.99 pass, -1 and
    // 100000000 fail. ${Space} fails because the text is checked with no variable replaced.
    struct TCase {
        const char* values;
        bool passes;
        const char* report;
    } cases[] = {
        {"<Space>cmyk</Space><ResolutionUnits>pixel/cm</ResolutionUnits><BitsPerComponent>16</"
         "BitsPerComponent>",
         true, ""},
        {"<ResolutionX>99999999.99</ResolutionX><ResolutionY>0</ResolutionY>", true, ""},
        {"<Space>${Space}</Space>", false, "Output.Space: ${Space} [sRGB, RGB, CMY, CMYK"},
        {"<Space>Bogus</Space>", false, "Output.Space: Bogus ["},
        {"<ResolutionUnits>inch</ResolutionUnits>", false, "Output.ResolutionUnits: inch [dpi, pixel/cm]"},
        {"<BitsPerComponent>4</BitsPerComponent>", false, "Output.BitsPerComponent: 4 [1, 2, 8, 16]"},
        {"<ResolutionX>100000000</ResolutionX>", false, "Output.ResolutionX: 100000000 ["},
        {"<ResolutionY>-1</ResolutionY>", false, "Output.ResolutionY: -1 ["},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.values);
        // Set up inside the loop and before SetData, so each case starts at zero errors and
        // catches the one its own load raises.
        TCapturedErrors errors;
        auto xml = Xml(std::string("<Output>") + c.values + "</Output>");
        NRipOutput output;
        const int32_t result = output.SetData(xml.get());
        EXPECT_EQ(result == 0, c.passes);
        if (!c.passes) {
            ASSERT_EQ(errors.texts.size(), 1u);
            // Searching backwards from position 0 can match at the start alone, so this tests for
            // a prefix and leaves the rest of the message open.
            EXPECT_EQ(errors.texts[0].rfind(c.report, 0), 0u) << errors.texts[0];
            // The values stay loaded.
            EXPECT_GT(output.Size(), 0u);
        }
    }

    // Refactoring validates the loaded table: what a member writes into the
    // refactored one is not checked.
    auto output = Output("<Output><Space>RGB</Space></Output>");
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    // This is not a permitted space, so Validate would fail below if it looked at copy 1.
    output->SetValueForKey("Space", Text("written by a member"), 1);
    EXPECT_EQ(output->Validate(1), 0);
}

TEST(NRipOutput, ResolutionOutOfRangeIsReportedAsItsException)
{
    // A handler that notes the type of the exception reported to it. It installs itself on
    // construction and puts the previous handler back on destruction, so it has to be the
    // innermost one when it goes out of scope.
    class TKinds : public NErrorHandler {
    public:
        TKinds() : _previous(NErrorHandler::set(this)) {}
        ~TKinds() override { NErrorHandler::set(_previous); }
        void exception(const NException& exc) override
        {
            outOfRange = dynamic_cast<const QelOutOfRangeException*>(&exc) != nullptr;
        }
        void exception(const std::exception&) override {}
        void exception() override {}
        bool outOfRange = false;

    private:
        NErrorHandler* _previous;
    } kinds;
    // The load answers -1 and the exception does not escape SetData; it goes to the handler, which
    // is where the test can see its type.
    Output("<Output><ResolutionX>100000000</ResolutionX></Output>", -1);
    EXPECT_TRUE(kinds.outOfRange);
}

TEST(NRipOutput, ChildAttributeLookUps)
{
    qeltest::TempDir dir;
    const std::string lut = dir.write("a.lut", "lut");
    auto output = Output("<Output><OutputFormat>png</OutputFormat>"
                         "<OutputProfile Filename=\"@sRGB\" intent=\"perceptual\"/>"
                         "<RenderPdfSettings><Text>yes</Text></RenderPdfSettings>"
                         "<MapLut><Lut>" +
                         lut + "</Lut></MapLut><RipCMM engine=\"lcms\"/></Output>");
    // The Output's own name may prefix a key, letter case aside. A bare key is also sought in
    // members: intent is found in OutputProfile and engine in RipCMM. MapLut is not reached by
    // either form, and a prefix that fits nothing is a miss even when the rest, as in
    // Nothing.OutputFormat, names a value.
    struct TCase {
        const char* key;
        const char* value;
    } cases[] = {
        {"OutputFormat", "png"},
        {"Output.OutputFormat", "png"},
        {"output.outputformat", "png"},
        {"OutputProfile.Filename", "@sRGB"},
        {"intent", "perceptual"},
        {"RenderPdfSettings.Text", "yes"},
        {"engine", "lcms"},
        {"MapLut.Lut", "<none>"},
        {"Lut", "<none>"},
        {"Output.Absent", "<none>"},
        {"Nothing.OutputFormat", "<none>"},
    };
    for (const TCase& c : cases)
        EXPECT_EQ(Attribute(*output, c.key), c.value) << c.key;
    // Copy 1 answers only once it exists.
    EXPECT_EQ(Attribute(*output, "OutputFormat", 1), "<none>");
    EXPECT_EQ(Attribute(*output, "RenderPdfSettings.Text", 1), "<none>");
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    EXPECT_EQ(Attribute(*output, "OutputFormat", 1), "png");
    EXPECT_EQ(Attribute(*output, "OutputFormat", 2), "<none>");
}

TEST(NRipOutput, SetOutputProfileTakesTheSpaceFromTheProfile)
{
    qeltest::TempDir dir;
    const std::string cmyk = WriteProfile(dir, "cmyk.icc", cmsSigCmykData);
    const std::string six = WriteProfile(dir, "six.icc", cmsSig6colorData);
    const NString none = Text("");

    // A built-in name goes to the framework as it is.
    auto output = Output("<Output><Space>CMYK</Space></Output>");
    NString space;
    // space goes both ways. Passed in empty, it tells the Output to take the space from the
    // profile and to return it, so the loaded CMYK gives way to RGB. The space ends up both in the
    // Output's values and in the profile's attributes.
    ASSERT_TRUE(output->SetOutputProfile(Text("@sRGB"), Text("lcms"), space, Text("perceptual"), true, false,
                                         true, false, true, Text("high"), false));
    EXPECT_EQ(space.Data(kUTF8), "RGB");
    EXPECT_EQ(Value(*output, "Space"), "RGB");
    NRipOutputProfile* profile = output->OutputProfileAddr();
    EXPECT_EQ(Attribute(*profile, "Filename"), "@sRGB");
    EXPECT_EQ(Attribute(*profile, "Space"), "RGB");
    EXPECT_EQ(Attribute(*profile, "CMM"), "lcms");
    EXPECT_EQ(Attribute(*profile, "intent"), "perceptual");
    EXPECT_EQ(Attribute(*profile, "quality"), "high");
    EXPECT_EQ(Attribute(*profile, "blackPoint"), "true");
    EXPECT_EQ(Attribute(*profile, "whiteProof"), "false");
    EXPECT_EQ(Attribute(*profile, "loResPreCalc"), "true");
    EXPECT_EQ(Attribute(*profile, "GamutCheck"), "false");

    // A file relative to the Output's folder.
    output->SetParentURL(NPath(qeltest::Utf8(dir.path().string() + "/")));
    // The last call left RGB in space. Without this reset it would count as a given space and the
    // profile would not be asked.
    space = none;
    ASSERT_TRUE(output->SetOutputProfile(Text("cmyk.icc"), none, space, none, false, false, false, false,
                                         false, none, false));
    EXPECT_EQ(space.Data(kUTF8), "CMYK");

    // An n-channel profile empties an ink set of another size, and only then.
    auto inks =
        Output("<Output><InkSet NumChannels=\"2\" kept=\"no\"><Ink ShortName=\"C\"/><Ink ShortName=\"M\"/>"
               "</InkSet></Output>");
    space = none;
    // Six channels against two inks: the ink set is rebuilt, not resized. Both inks go,
    // NumChannels becomes 6 and the unrelated attribute is dropped too.
    ASSERT_TRUE(
        inks->SetOutputProfile(Text(six), none, space, none, false, false, false, false, false, none, false));
    EXPECT_EQ(space.Data(kUTF8), "MULTICHANNEL");
    EXPECT_EQ(inks->InksetAddr()->Size(), 0u);
    EXPECT_EQ(Attribute(*inks->InksetAddr(), "NumChannels"), "6");
    EXPECT_EQ(Attribute(*inks->InksetAddr(), "kept"), "<none>");
    auto matching =
        Output("<Output><InkSet NumChannels=\"6\"><Ink/><Ink/><Ink/><Ink/><Ink/><Ink/></InkSet></Output>");
    space = none;
    ASSERT_TRUE(matching->SetOutputProfile(Text(six), none, space, none, false, false, false, false, false,
                                           none, false));
    EXPECT_EQ(matching->InksetAddr()->Size(), 6u);

    // No space to be had: false.
    space = none;
    // Neither a file name nor a space leaves nothing to derive a space from. The next call has a
    // name, but its file does not exist; both report false without throwing.
    EXPECT_FALSE(
        output->SetOutputProfile(none, none, space, none, false, false, false, false, false, none, false));
    EXPECT_FALSE(output->SetOutputProfile(Text(dir / "absent.icc"), none, space, none, false, false, false,
                                          false, false, none, false));
    // A given space is taken as it is.
    space = Text("GRAY");
    EXPECT_TRUE(
        output->SetOutputProfile(none, none, space, none, false, false, false, false, false, none, false));
    EXPECT_EQ(Value(*output, "Space"), "GRAY");
}

TEST(NRipOutput, SetOutputProfileUnrefactorsTheOutputAndItsParent)
{
    auto parent = Refactored("<Job/>");
    auto output = Output("<Output><Space>CMYK</Space></Output>", 0, parent.get());
    // Both levels need a refactored copy first, or the checks at the end would pass without
    // anything having been dropped.
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    NString space = Text("RGB");
    ASSERT_TRUE(output->SetOutputProfile(Text("@sRGB"), Text(""), space, Text(""), false, false, false, false,
                                         false, Text(""), false));
    EXPECT_TRUE(output->Empty(1));
    EXPECT_EQ(Value(*output, "Space", 1), "<none>");
    // A change to the Output has to reach the parent too, or the parent would go on serving a
    // refactored copy made from the old settings.
    EXPECT_EQ(parent->GetData(1), nullptr);
}

TEST(NRipOutput, ARefusedProfilePathRaisesNotFound)
{
    auto xml = Xml("<Output/>");
    // With a callback that refuses, a path that cannot be resolved ends in an exception, whereas
    // without a callback a missing file makes the call return false.
    NRipOutput output(xml.get(), NPath("/profiles/"), nullptr, &Refuse, nullptr);
    NString space;
    EXPECT_THROW(output.SetOutputProfile(Text("printer.icc"), Text(""), space, Text(""), false, false, false,
                                         false, false, Text(""), false),
                 QelNotFoundFileException);
}

TEST(NRipOutput, SetOutputRipCMMOnlyForTarvenaAndSetOutputBPC)
{
    auto output = Output("<Output><RipCMM engine=\"old\"/><BitsPerComponent>8</BitsPerComponent></Output>");
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    // Another engine is turned down and nothing changes: the old engine name and the refactored
    // copy both stay.
    EXPECT_FALSE(output->SetOutputRipCMM(Text("lcms"), Text("/a.xml"), Text(""), 3));
    EXPECT_EQ(Attribute(*output, "RipCMM.engine"), "old");
    EXPECT_FALSE(output->Empty(1));

    // The name is accepted with or without the capital, as the notification test further down uses
    // tarvena. The number 3 is kept as text, and the refactored copy is dropped so that the next
    // Refactor sees the new engine.
    EXPECT_TRUE(output->SetOutputRipCMM(Text("Tarvena"), Text("/a.xml"), Text("/c.lut"), 3));
    EXPECT_EQ(Attribute(*output, "RipCMM.engine"), "Tarvena");
    EXPECT_EQ(Attribute(*output, "RipCMM.filename"), "/a.xml");
    EXPECT_EQ(Attribute(*output, "RipCMM.curve"), "/c.lut");
    EXPECT_EQ(Attribute(*output, "RipCMM.flags"), "3");
    EXPECT_EQ(Value(*output, "BitsPerComponent", 1), "<none>");

    auto bits = Output("<Output><BitsPerComponent>8</BitsPerComponent></Output>");
    ASSERT_EQ(bits->Refactor(0, nullptr), 0);
    // A result other than 0 means success for SetOutputBPC, unlike Refactor and SetData, where 0
    // does.
    EXPECT_NE(bits->SetOutputBPC(16), 0);
    EXPECT_EQ(Value(*bits, "BitsPerComponent"), "16");
    EXPECT_EQ(Value(*bits, "BitsPerComponent", 1), "<none>");
    ASSERT_EQ(bits->Refactor(0, nullptr), 0);
    EXPECT_EQ(Value(*bits, "BitsPerComponent", 1), "16");
}

TEST(NRipOutput, OutputSchemeHoldsTheColourMembersInOrder)
{
    // The members are given in nearly the reverse of the order expected back. The scheme takes
    // OutputProfile, InkSet and Chromund in that order, and leaves MapLut and RipSettings out.
    auto output = Output("<Output><MapLut/><Chromund BaseConfig=\"b\"/><InkSet NumChannels=\"3\"/>"
                         "<OutputProfile Filename=\"@sRGB\"/><RipSettings/></Output>");
    ASSERT_EQ(output->Refactor(0, nullptr), 0);
    std::unique_ptr<NXML> scheme(output->OutputScheme());
    ASSERT_NE(scheme, nullptr);
    EXPECT_EQ(SavedText(scheme.release()),
              "<PrintScheme><OutputProfile Filename=\"@sRGB\"/>"
              "<InkSet NumChannels=\"3\"/><Chromund BaseConfig=\"b\"/></PrintScheme>");
}

TEST(NRipOutput, MergeReplacesThreeMembersAndSetsTheValues)
{
    auto mine = Output("<Output><Space>RGB</Space><OutputFormat>tif</OutputFormat>"
                       "<InkSet NumChannels=\"1\"/><Chromund BaseConfig=\"mine\"/></Output>");
    auto theirs = Output("<Output><outputformat>png</outputformat><Split>yes</Split>"
                         "<InkSet NumChannels=\"4\"/><Chromund BaseConfig=\"theirs\"/>"
                         "<OutputEncodingOptions><ByteOrder>MM</ByteOrder></OutputEncodingOptions></Output>");
    // What the other Output has wins: png replaces tif despite the different letter case of the
    // key, and Split is added. Space, which theirs lacks, stays RGB. Chromund is not among the
    // members that are replaced, so mine keeps its own.
    mine->Merge(*theirs);
    EXPECT_EQ(Value(*mine, "Space"), "RGB");
    EXPECT_EQ(Value(*mine, "OutputFormat"), "png");
    EXPECT_EQ(Value(*mine, "Split"), "yes");
    EXPECT_EQ(Attribute(*mine, "InkSet.NumChannels"), "4");
    EXPECT_EQ(Attribute(*mine, "Chromund.BaseConfig"), "mine");
    EXPECT_EQ(Attribute(*mine, "OutputEncodingOptions.ByteOrder"), "MM");
    // An ink set passes Unrefactor on to its parent, so after the merge that has to be mine and
    // not the Output it came from.
    EXPECT_EQ(mine->InksetAddr()->Parent(), mine.get());
    // An empty Output merges nothing but its values.
    NRipOutput empty;
    mine->Merge(empty);
    EXPECT_EQ(Attribute(*mine, "InkSet.NumChannels"), "4");
}

TEST(NRipOutput, CopiesAndClearLeaveNothingBehind)
{
    auto output = Output("<Output><Space>RGB</Space><InkSet NumChannels=\"1\"/>"
                         "<Transformations><Invert/></Transformations></Output>");
    NRipOutput copy(*output, nullptr);
    EXPECT_EQ(SavedText(copy.GetData(0)), SavedText(output->GetData(0)));
    EXPECT_EQ(copy.InksetAddr()->Parent(), &copy);
    output->Clear();
    EXPECT_TRUE(output->Empty(0));
    EXPECT_EQ(Value(*output, "Space"), "<none>");
    // Clear removes the transform manager itself, not just its entries, so a caller has to expect
    // null here.
    EXPECT_EQ(output->TransformManager(), nullptr);
    // Values alone make an Output that a job writes.
    EXPECT_FALSE(Output("<Output><Space>RGB</Space></Output>")->Empty(0));
}

// Pages of a job end their transforms with the Output's and then the RipCMM's.
class NRipOutputPages : public RipCMMModuleTest {};

TEST_F(NRipOutputPages, PagesGetTheOutputsAndTheRipCMMsTransformsInOrder)
{
    // The file lists one transform, Invert; the RipCMM adds Scale to it itself, as the expected
    // lists below show.
    const std::string settings = dir.write(
        "rgb.xml", "<RipCmmSettings><Resolution X=\"720\" Y=\"360\"/><Space>3</Space>"
                   "<BitsPerComponent>8</BitsPerComponent><Channels/><Inkset/>"
                   "<PreOutputTransformations><Invert/></PreOutputTransformations></RipCmmSettings>");
    auto job = Job("<Job><Output><Space>RGB</Space>"
                   "<Transformations><BitsPerComponent>16</BitsPerComponent><Invert/></Transformations>"
                   "<RipCMM engine=\"tarvena\" filename=\"" +
                   settings + "\"/></Output></Job>");
    ASSERT_EQ(job->OutputAddr()->Refactor(0, nullptr), 0);

    auto xml = Xml("<Page Id=\"1\"><Transformations><Invert/></Transformations></Page>");
    NRipPage page(xml.get(), job.get());
    ASSERT_EQ(page.Refactor(0, nullptr), 0);
    NRipTransformManager* manager = page.GetTransformationManager(1);
    ASSERT_NE(manager, nullptr);
    // Five entries from three sources: Invert from the page, BitsPerComponent and Invert from the
    // Output, Invert and Scale from the RipCMM. Repeats are kept, since each is a step of its own.
    EXPECT_EQ(Names(*manager),
              (std::vector<std::string>{"Invert", "BitsPerComponent", "Invert", "Invert", "Scale"}));
    // The loaded list is the page's own.
    EXPECT_EQ(Names(*page.GetTransformationManager(0)), std::vector<std::string>{"Invert"});

    // Without a transform list of its own the Output only forwards to the RipCMM.
    auto plain =
        Job("<Job><Output><RipCMM engine=\"tarvena\" filename=\"" + settings + "\"/></Output></Job>");
    ASSERT_EQ(plain->OutputAddr()->Refactor(0, nullptr), 0);
    NRipTransformManager list;
    ASSERT_EQ(plain->OutputAddr()->TransformManagerRefactor(&list, 0, nullptr), 0);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"Invert", "Scale"}));
    EXPECT_EQ(plain->OutputAddr()->TransformManagerRefactor(nullptr, 0, nullptr), -1);
}

TEST(NRipOutput, TheJobTurnsTheEnginesNotificationsIntoOutputChanges)
{
    // Declared before the job and so destroyed after it; the job is given its address and reacts
    // to what its notification centre posts.
    TEngineStandIn engine;
    auto job = Job("<Job><Output><Space>RGB</Space><BitsPerComponent>8</BitsPerComponent></Output></Job>",
                   &engine);
    NRipOutput* output = job->OutputAddr();
    ASSERT_EQ(output->Refactor(0, nullptr), 0);

    int32_t bits = 16;
    // The payload travels as a bare pointer, so its type has to match the notification name: an
    // int32_t for OutputBPC, a TOutputRipCMMChange for OutputRipCMM, a TOutputProfileChange for
    // OutputProfile. The change is done by the time the call returns, which is why a local can be
    // passed.
    engine.centre.postNotification(new NNotification("OutputBPC", &engine), &bits);
    EXPECT_EQ(Value(*output, "BitsPerComponent"), "16");
    EXPECT_TRUE(output->Empty(1));

    TOutputRipCMMChange cmm{Text("tarvena"), Text("/a.xml"), Text(""), 1};
    engine.centre.postNotification(new NNotification("OutputRipCMM", &engine), &cmm);
    EXPECT_EQ(Attribute(*output, "RipCMM.filename"), "/a.xml");

    TOutputProfileChange profile;
    profile.filename = Text("@sRGB");
    engine.centre.postNotification(new NNotification("OutputProfile", &engine), &profile);
    // The space found is written back into the poster's own structure.
    EXPECT_EQ(profile.space.Data(kUTF8), "RGB");
    EXPECT_EQ(Attribute(*output, "OutputProfile.Filename"), "@sRGB");

    // No space to be had: the job raises, and the poster hears it.
    TOutputProfileChange none;
    // The structure holds neither file name nor space, so there is nothing to derive a space from
    // and the exception comes out of postNotification. ADD_FAILURE covers the case in which the
    // call returns normally.
    try {
        engine.centre.postNotification(new NNotification("OutputProfile", &engine), &none);
        ADD_FAILURE() << "no exception";
    } catch (const NException& exc) {
        EXPECT_EQ(exc.message(), "OnOutputProfile runtime exception.");
    }
}

TEST_F(NRipOutputPages, AJobRefactorLaysTheOutputPrintSchemeOverItsOutputFirst)
{
    auto job = Job("<Job><Output><Space>RGB</Space><InkSet NumChannels=\"1\"><Ink ShortName=\"K\"/></InkSet>"
                   "<Chromund BaseConfig=\"mine\"/><OutputProfile Filename=\"@GRAY\"/>"
                   "<Transformations><Invert/></Transformations></Output>"
                   "<OutputPrintScheme><InkSet NumChannels=\"6\"/>"
                   "<Chromund Version=\"1\" BaseConfig=\"theirs\"/></OutputPrintScheme></Job>");
    ASSERT_EQ(job->Refactor(0, nullptr), 0);
    NRipOutput* output = job->OutputAddr();
    EXPECT_EQ(Attribute(*output, "InkSet.NumChannels", 1), "6");
    // The scheme's ink set replaces the Output's as a whole, so ink K goes although the scheme
    // names no ink in its place.
    EXPECT_EQ(output->InksetAddr()->Size(), 0u);
    EXPECT_EQ(Attribute(*output, "Chromund.BaseConfig", 1), "theirs");
    // The loaded space moves from RGB to MULTICHANNEL along with the six-channel ink set.
    EXPECT_EQ(Value(*output, "Space"), "MULTICHANNEL");
    EXPECT_EQ(job->OutputSpace(), 0);
    // An empty member of the scheme leaves the Output's own.
    EXPECT_EQ(Attribute(*output, "OutputProfile.Filename", 1), "@GRAY");
    EXPECT_EQ(output->InksetAddr()->Parent(), output);
    // Once until unrefactored.
    EXPECT_EQ(job->Refactor(0, nullptr), 0);

    auto xml = Xml("<Page Id=\"1\"/>");
    NRipPage page(xml.get(), job.get());
    ASSERT_EQ(page.Refactor(0, nullptr), 0);
    // The page has no transforms of its own, so the one Invert is the Output's. Laying the scheme
    // over the Output must not lose that list.
    EXPECT_EQ(Names(*page.GetTransformationManager(1)), std::vector<std::string>{"Invert"});
}
