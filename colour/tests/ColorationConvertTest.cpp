// Colorations converted to a profile or an ink scheme, working profiles
// passed on to colours without a named profile, retained transforms, and
// colour substitution through the caller's callback.
#include "ChromundDouble.h"
#include "ColourCases.h"
#include "NColorations.h"
#include "NInkScheme.h"
#include "USubstitutionRecord.h"
#include "Utf8Marked.h"
#include "qelCMM.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using colourtest::TProfile;
using colourtest::XmlOf;

namespace {

const char* const kRed = R"(<Gradient Space="RGB" MaxIndex="255">255,0,0@0.00;255,255,255@255.00</Gradient>)";

std::string Item(const std::string& attributes, const std::string& children = kRed)
{
    return "<ColorationItem " + attributes + ">" + children + "</ColorationItem>";
}

NColoration ColorationOf(const std::string& items)
{
    NXML xml = XmlOf("<Coloration>" + items + "</Coloration>");
    return NColoration(xml, nullptr, nullptr, 0, nullptr);
}

const char* const kScheme = R"(<PrintScheme Name="Press"><InkSet>)"
                            R"(<Ink ID="1" RGB="0,255,255" ChromundPosition="0"/>)"
                            R"(<Ink ID="2" RGB="255,0,255" ChromundPosition="1"/></InkSet>)"
                            R"(<OutputProfile Filename="@EuroscaleCoated"/>)"
                            R"(<Chromund BaseConfig="base" ExtraParams="extra"/></PrintScheme>)";

NInkScheme Scheme()
{
    return NInkScheme(kScheme, static_cast<unsigned>(std::strlen(kScheme)));
}

// What a substitution callback was called with.
struct TCall {
    int code;
    bool record;
    std::string name;
    float weight;
};

struct TAnswers {
    std::vector<TCall> calls;
    int profileAnswer = 1; // answer to code 100
    std::string path;      // answered path
    int itemAnswer = -1;   // answer to the coloration's code 103
    int options = 0;       // set at offset 1034
    int gradientCalls = 0; // the gradient's own records
};

int Record(int code, void* record, void* user)
{
    auto& answers = *static_cast<TAnswers*>(user);
    auto* bytes = static_cast<unsigned char*>(record);
    if (code == NColoration::TSubstitution::kItem && bytes && bytes[514] != 0) {
        // A gradient's record (it names its colour model at 514): keep the plain conversion.
        ++answers.gradientCalls;
        return 1;
    }
    TCall call{code, record != nullptr, {}, 0};
    if (code == NColoration::TSubstitution::kItem) {
        call.name.assign(reinterpret_cast<char*>(bytes), strnlen(reinterpret_cast<char*>(bytes), 256));
        std::memcpy(&call.weight, bytes + 774, 4);
        std::memcpy(bytes + 1034, &answers.options, 4);
        answers.calls.push_back(call);
        return answers.itemAnswer;
    }
    if (code == NColoration::TSubstitution::kProfile && answers.profileAnswer == 0) {
        std::memcpy(bytes + 17549, answers.path.c_str(), answers.path.size() + 1);
        const int depth = 16;
        std::memcpy(bytes + 8, &depth, 4);
    }
    answers.calls.push_back(call);
    return code == NColoration::TSubstitution::kProfile ? answers.profileAnswer : 0;
}

std::vector<int> Codes(const TAnswers& answers)
{
    std::vector<int> codes;
    for (const TCall& call : answers.calls)
        codes.push_back(call.code);
    return codes;
}

bool ValidUTF8(const std::string& text)
{
    return NString(text, NString::kEncodingUTF8).Convert(NString::kEncodingUTF16);
}

} // namespace

TEST(ColorationConvert, ConvertsEveryItemAndReportsTheFirstFailure)
{
    NColoration coloration =
        ColorationOf(Item(R"(ChannelName="Multi")", R"(<Gradient Space="NCHA5">0,0,0,0,0@0.00</Gradient>)") +
                     Item(R"(ChannelName="Red")",
                          std::string(kRed) + R"(<InkLevels><Head ID="1" Level="9"/></InkLevels>)"));
    coloration.InkSettingAddr()->SetAttributeForKey("Name", "Press");
    NProfile lab(unsigned(NColor::kSpaceLab), 0, nullptr);

    EXPECT_NE(coloration.ConvertColoration(&lab, false, 0, nullptr, true), 0);
    EXPECT_EQ(coloration.GetAt(1)->GradientAddr()->Space(), NColor::kSpaceLab) << "the walk went on";
    EXPECT_TRUE(coloration.GetAt(1)->InkLevelsAddr()->Empty());
    EXPECT_EQ(coloration.ProfileAddr()->Space(), NColor::kSpaceLab);
    EXPECT_EQ(coloration.ProfileAddr()->MainKey(), "ProfileInfo");
    EXPECT_FALSE(coloration.InkSettingAddr()->IsEnable());
    bool enabled = true;
    coloration.InkSettingAddr()->AttributeForKey("Enable", &enabled);
    EXPECT_FALSE(enabled);

    NColoration fine = ColorationOf(Item(R"(ChannelName="Red")"));
    EXPECT_EQ(fine.ConvertColoration(&lab, false, 0, nullptr, false), 0);
}

TEST(ColorationConvert, SeparationIntoAnInkSchemeMixesTheLevelsAndNamesTheScheme)
{
    NInkScheme scheme = Scheme();
    NColoration coloration = ColorationOf(
        Item(R"(ChannelName="Mixed")",
             std::string(kRed) +
                 R"(<InkLevels><Head ID="1" Level="255"/><Head ID="2" Level="0"/></InkLevels>)") +
        Item(R"(ChannelName="Plain")"));
    EXPECT_EQ(coloration.ConvertColoration(&scheme, false, 0), 0);

    NString name, enable;
    coloration.InkSettingAddr()->AttributeForKey("Name", name);
    coloration.InkSettingAddr()->AttributeForKey("Enable", enable);
    EXPECT_EQ(name.Data(), "Press");
    EXPECT_EQ(enable.Data(), "Y");
    EXPECT_EQ(coloration.ProfileAddr()->Space(), NColor::kSpaceCMYK);
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(coloration.GetAt(i)->InkLevelsAddr()->Empty()) << i;
    // The mixed item keeps its gradient (it uses its own profile); the plain one is converted.
    EXPECT_TRUE(coloration.GetAt(0)->GradientAddr()->UseProfile());
    EXPECT_EQ(coloration.GetAt(1)->GradientAddr()->Space(), NColor::kSpaceCMYK);

    EXPECT_EQ(coloration.ConvertColoration(static_cast<NInkScheme*>(nullptr), false, 0), 0);
    EXPECT_FALSE(coloration.InkSettingAddr()->IsEnable());
}

TEST(ColorationConvert, GradientsForAnInkSchemeAreSeparatedByItsEngineOnce)
{
    auto& engine = chromunddouble::Reset();
    engine.channels = 2;
    NInkScheme scheme = Scheme();
    NColoration coloration = ColorationOf(Item(R"(ChannelName="Red" Opacity="255")"));
    NColorationItem* item = coloration.GetAt(0);
    NGradient* separated = item->GradientInkSchemeAddr(&scheme);
    ASSERT_NE(separated, nullptr);
    EXPECT_EQ(separated->Space(), NColor::kSpaceMultichannel);
    EXPECT_EQ(engine.baseConfig, "base");
    EXPECT_EQ(engine.managersMade, 1);
    EXPECT_EQ(item->GradientInkSchemeAddr(&scheme), separated);
    EXPECT_EQ(engine.managersMade, 1) << "the second request comes from the cache";
    EXPECT_EQ(engine.alive, 0);

    NGradient* own = coloration.GradientInkSchemeAddr(item->GradientAddr(), &scheme);
    EXPECT_TRUE(*own == *separated);
    EXPECT_EQ(coloration.GradientCacheAddr()->Size(), 1u);
}

TEST(ColorationConvert, EditsSRGBAndResetOverEveryItem)
{
    NColoration coloration = ColorationOf(Item(R"(ChannelName="A")") + Item(R"(ChannelName="B")"));
    const NGradient before = *coloration.GetAt(1)->GradientAddr();
    EXPECT_EQ(coloration.ChangeHue(120), 0);
    EXPECT_FALSE(*coloration.GetAt(1)->GradientAddr() == before);
    coloration.SetHSB2LCH(false);
    EXPECT_FALSE(coloration.GetAt(0)->GradientAddr()->HSB2LCH());

    coloration.GetAt(0)->GradientAddr()->SetUseProfile(true);
    EXPECT_EQ(coloration.UseEnmbededSRGB(), 0);
    EXPECT_FALSE(coloration.GetAt(0)->GradientAddr()->UseProfile());
    NPath alias;
    coloration.ProfileAddr()->ProfileAlias(alias);
    EXPECT_EQ(alias.Data(), "@sRGB");

    coloration.GetAt(0)->GradientAddr()->SetUseProfile(true);
    EXPECT_EQ(coloration.ResetUseColorProfile(nullptr), 0);
    EXPECT_FALSE(coloration.GetAt(0)->GradientAddr()->UseProfile());
}

TEST(ColorationConvert, WorkingProfilesReachColoursWithoutANamedProfile)
{
    const std::string bytes = colourtest::RgbProfileBytes("Working RGB", 1.7);
    TProfile working(colourtest::OpenBytes(bytes));
    NColorations collection;
    collection.SetWorkingProfileBySpace(working.get(), NColor::kSpaceRGB);
    auto* coloration = new NColoration(0, nullptr);
    collection.PushBack(coloration, false);
    NXML element = XmlOf(
        "<Coloration>" +
        Item(R"(ChannelName="Own")",
             R"(<Gradient Space="RGB" UseProfile="Y">255,0,0@0.00;255,255,255@255.00</Gradient>)") +
        Item(
            R"(ChannelName="Named")",
            R"(<Gradient Space="RGB" UseProfile="Y" Alias="@ProPhotoRGB">0,0,0@0.00;255,255,255@255.00</Gradient>)") +
        Item(R"(ChannelName="NotOwn")") + "</Coloration>");
    coloration->SetData(element);

    EXPECT_EQ(collection.PropagateWorkingProfiles(), 0);
    const uint32_t checksum = qelCMM_ChecksumProfile(working.get());
    EXPECT_EQ(qelCMM_ChecksumProfile(coloration->ProfileAddr()->ProfileAddr(false)), checksum);
    EXPECT_EQ(qelCMM_ChecksumProfile(coloration->GetAt(0)->GradientAddr()->ProfileAddr(false)), checksum);
    TProfile prophoto(qelCMM_LoadStandardProfile(4));
    EXPECT_EQ(qelCMM_ChecksumProfile(coloration->GetAt(1)->GradientAddr()->ProfileAddr(false)),
              qelCMM_ChecksumProfile(prophoto.get()));

    // Without working profiles the framework's RGB profile is given.
    NColorations bare;
    auto* plain = new NColoration(0, nullptr);
    bare.PushBack(plain, false);
    EXPECT_EQ(bare.PropagateWorkingProfiles(), 0);
    TProfile srgb(qelCMM_GetWorkingProfile(qelCMM_SpaceRGB));
    EXPECT_EQ(qelCMM_ChecksumProfile(plain->ProfileAddr()->ProfileAddr(false)),
              qelCMM_ChecksumProfile(srgb.get()));
}

TEST(ColorationConvert, RetainsOneTransformAChecksum)
{
    TProfile srgb(qelCMM_LoadStandardProfile(2));
    TProfile lab(qelCMM_LoadStandardProfile(0));
    void* profiles[2] = {srgb.get(), lab.get()};
    const int intents[1] = {0};
    void* first = qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
    void* second = qelCMM_CreateProfileColorTrans(profiles, intents, 2, 0, 0, nullptr);
    ASSERT_NE(first, nullptr);
    NColoration coloration;
    coloration.RetainTransform(nullptr);
    coloration.RetainTransform(first);
    coloration.RetainTransform(second);
    EXPECT_EQ(coloration.RetainedTransforms(), 1u);
}

TEST(ColorationConvert, SubstitutionSendsTheProfileQuestionThenOneRecordAnItem)
{
    // A name longer than its field whose cut falls inside a two-byte character.
    TAnswers answers; // outlives the coloration, which tells the callback when it goes
    std::string longName(251, 'a');
    for (int i = 0; i < 10; ++i)
        longName += "\xC3\xA9";
    NColoration coloration = ColorationOf(
        Item(R"(ChannelName="A")", std::string(kRed) + "<ColorLibData>[Name|19|Red 1]</ColorLibData>") +
        Item(R"(ChannelName="Hidden" Visible="N")") + Item(R"(ChannelName="Off" Method="disable")") +
        Item(R"(ChannelName="Long")",
             std::string(kRed) + "<ColorLibData>[Name|19|" + longName + "]</ColorLibData>"));
    const NGradient before = *coloration.GetAt(0)->GradientAddr();

    EXPECT_EQ(coloration.ColorSubstitution(nullptr, nullptr), NColoration::kErrNoSubstitution);
    EXPECT_EQ(coloration.ColorSubstitution(Record, &answers), 0);
    EXPECT_EQ(Codes(answers), (std::vector<int>{100, 103, 103}));
    ASSERT_EQ(answers.calls.size(), 3u);
    EXPECT_EQ(answers.calls[1].name, "\xEF\xBB\xBFRed 1");
    EXPECT_EQ(answers.calls[1].weight, 1.0f);
    const std::string& cut = answers.calls[2].name;
    EXPECT_LE(cut.size(), 255u);
    EXPECT_TRUE(ValidUTF8(cut.substr(3))) << "cut at a character boundary";
    EXPECT_EQ(cut.size(), 254u) << "the character across the end of the field is left out";
    EXPECT_TRUE(*coloration.GetAt(0)->GradientAddr() == before) << "answer -1 leaves the item alone";
    EXPECT_EQ(coloration.SubstitutionCallback(), &Record);

    // Clear tells the callback once, with no record, and forgets it.
    answers.calls.clear();
    coloration.Clear();
    ASSERT_EQ(Codes(answers), (std::vector<int>{104}));
    EXPECT_FALSE(answers.calls[0].record);
    EXPECT_EQ(coloration.SubstitutionCallback(), nullptr);
}

TEST(ColorationConvert, SubstitutionRunsTheGradientsOwnWhenTheItemIsAccepted)
{
    TAnswers answers, quiet;
    NColoration coloration = ColorationOf(Item(R"(ChannelName="A")"));
    answers.itemAnswer = 0;
    answers.options = 1;
    EXPECT_EQ(coloration.ColorSubstitution(Record, &answers), 0);
    // Option bit 0 puts a stop at every odd step from 1 to 253 first.
    EXPECT_EQ(answers.gradientCalls, 2 + 127);
    EXPECT_EQ(coloration.GetAt(0)->GradientAddr()->End() - coloration.GetAt(0)->GradientAddr()->Begin(), 129);

    NColoration nothingShown = ColorationOf(Item(R"(Visible="N")"));
    EXPECT_EQ(nothingShown.ColorSubstitution(Record, &quiet), 0);
    EXPECT_EQ(Codes(quiet), (std::vector<int>{100}));
}

TEST(ColorationConvert, AnsweredProfileReplacesTheColorationsProfile)
{
    qeltest::TempDir dir;
    const std::string file = dir.write("answer.icc", colourtest::RgbProfileBytes("Answered RGB", 2.0));
    TAnswers answers;
    NColoration coloration = ColorationOf(Item(R"(ChannelName="A")"));
    answers.profileAnswer = 0;
    answers.path = qeltest::Utf8Marked(file);
    EXPECT_EQ(coloration.ColorSubstitution(Record, &answers), 0);
    EXPECT_EQ(colourtest::Info(coloration.ProfileAddr()->ProfileAddr(false), qelCMM_InfoDescription),
              "Answered RGB");

    // Registered, the callback also answers when a profile is set.
    NProfile lab(unsigned(NColor::kSpaceLab), 0, nullptr);
    coloration.SetProfile(lab);
    EXPECT_EQ(coloration.ProfileAddr()->Space(), NColor::kSpaceRGB);
    answers.profileAnswer = 1;
    coloration.SetProfile(lab);
    EXPECT_EQ(coloration.ProfileAddr()->Space(), NColor::kSpaceLab);
}

TEST(SubstitutionRecord, TextsStayInTheirFieldsAndFormatsFollowTheModel)
{
    std::vector<unsigned char> record(16, 0xAA);
    USubstitutionRecord::PutText(record, 4, 6,
                                 NString("\xEF\xBB\xBF"
                                         "ab\xC3\xA9"));
    // BOM (3) + "ab" (2) fit before the zero; the two-byte character does not.
    EXPECT_EQ(std::string(record.begin() + 4, record.begin() + 10), std::string("\xEF\xBB\xBF"
                                                                                "ab\0",
                                                                                6));
    EXPECT_EQ(record[10], 0xAA) << "nothing written past the field";
    USubstitutionRecord::PutText(record, 12, 8, NString("x"));
    EXPECT_EQ(record[12], 0xAA) << "a field past the record's end is not written";
    std::string text;
    EXPECT_FALSE(USubstitutionRecord::GetText(record, 10, 6, text)) << "no zero in the field";
    EXPECT_EQ(text.size(), 6u);
    EXPECT_EQ(USubstitutionRecord::GetInt(record, 14), 0) << "outside the record";

    struct TCase {
        int model, channels, depth, format;
    };
    const TCase cases[] = {{2, 0, 32, 1}, {3, 0, 16, 9},  {4, 0, 8, 11},  {5, 0, 32, 25},
                           {6, 5, 8, 14}, {6, 8, 16, 24}, {6, 9, 32, 43}, {6, 12, 8, 53},
                           {6, 4, 8, 0},  {7, 0, 8, 0},   {3, 0, 12, 0}};
    for (const TCase& c : cases)
        EXPECT_EQ(USubstitutionRecord::Format(c.model, c.channels, c.depth), c.format)
            << c.model << "/" << c.channels << "/" << c.depth;
}
