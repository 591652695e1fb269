// The output print scheme and the map LUT over a temporary folder.

#include "NRipOutputPrintScheme.h"
#include "NRipOutputMaplut.h"
#include "NRipSourceUtils.h"
#include "RipTestElements.h"
#include "TempDir.h"
#include "Utf8Path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

using riptest::Xml;

std::string Text(NDataContainer* container)
{
    return riptest::SavedText(container);
}

std::string Attr(NRipBaseObject& element, const std::string& key, int32_t index)
{
    NString value;
    if (!element.AttributeForKey(key, value, index))
        return "<none>";
    return value.Data(NString::kEncodingUTF8);
}

class OutputSchemes : public ::testing::Test {
protected:
    // The base path is canonical and ends in a slash because the tests build expected paths by
    // appending a relative name and comparing the text. Both LUT files have to exist before
    // Refactor runs, since a missing one makes it return -1.
    void SetUp() override
    {
        _base = fs::weakly_canonical(_dir.path()).string() + "/";
        _dir.write("luts/a.lut", "a");
        _dir.write("b.lut", "b");
    }
    // The local handle on the parsed XML ends with this function, so the returned object must not
    // rely on it.
    std::unique_ptr<NRipOutputMaplut> Lut(const std::string& xml)
    {
        auto data = Xml(xml);
        return std::make_unique<NRipOutputMaplut>(data.get(), NPath(qeltest::Utf8(_base)), nullptr);
    }
    qeltest::TempDir _dir;
    std::string _base;
};

TEST_F(OutputSchemes, MapLutResolvesLutsAndCopiesInkLimits)
{
    // One LUT path is relative and the other absolute, with an unknown Note between known
    // children, so resolving and filtering are checked in one pass.
    auto lut = Lut("<MapLut><Lut>luts/a.lut</Lut><Note>x</Note><InkLimit totalLimit=\"240\" "
                   "lockedChannelIndex=\"2\" extra=\"e\"/><Lut>" +
                   _base + "b.lut</Lut></MapLut>");
    ASSERT_EQ(lut->Refactor(0, nullptr), 0);
    // Copy 1 has the relative path resolved against the base, the absolute path unchanged and Note
    // dropped. The order of the remaining children holds, and InkLimit keeps even the extra
    // attribute.
    EXPECT_EQ(Text(lut->GetData(1)), "<MapLut><Lut>" + _base + "luts/a.lut</Lut><InkLimit totalLimit=\"240\" "
                                     "lockedChannelIndex=\"2\" extra=\"e\"/><Lut>" + _base + "b.lut</Lut></MapLut>");
    EXPECT_EQ(Text(lut->GetData(0)).find("<Note>x</Note>") != std::string::npos, true);

    // Only other children: the refactored copy is the loaded one.
    auto other = Lut("<MapLut><Note>x</Note></MapLut>");
    ASSERT_EQ(other->Refactor(0, nullptr), 0);
    EXPECT_EQ(Text(other->GetData(1)), "<MapLut><Note>x</Note></MapLut>");
}

TEST_F(OutputSchemes, AMissingLutFailsTheRefactor)
{
    // The capture has to be in place before Refactor runs, because the error text is read from it
    // afterwards.
    riptest::TCapturedErrors errors;
    auto lut = Lut("<MapLut><Lut>gone.lut</Lut></MapLut>");
    EXPECT_EQ(lut->Refactor(0, nullptr), -1);
    ASSERT_EQ(errors.texts.size(), 1u);
    // The reported text is the resolved path, not the "gone.lut" written in the XML.
    EXPECT_EQ(errors.texts[0], _base + "gone.lut");
    EXPECT_TRUE(lut->Empty(1));
}

TEST_F(OutputSchemes, ExportPairsLutsByNameNotByPosition)
{
    // An unknown child before the LUTs would shift positional pairs.
    auto lut = Lut("<MapLut><Note>x</Note><Lut>luts/a.lut</Lut><InkLimit totalLimit=\"1\"/><Lut>b.lut</Lut>"
                   "</MapLut>");
    // Refactoring drops Note, so position 1 holds the first Lut in the loaded copy but InkLimit in
    // the refactored one.
    ASSERT_EQ(lut->Refactor(0, nullptr), 0);
    NPath to(qeltest::Utf8(_base + "export/"));
    NString name("job");
    ASSERT_EQ(lut->Export(to, name, NRipSourceUtils::kExportRelink, nullptr), 0);
    // The relative folder is kept below the target: luts/a.lut lands in export/luts/a.lut. The
    // fixture never creates export itself.
    EXPECT_TRUE(fs::exists(_dir.path() / "export" / "luts" / "a.lut"));
    EXPECT_TRUE(fs::exists(_dir.path() / "export" / "b.lut"));
    // The loaded copy keeps the paths as written.
    EXPECT_NE(Text(lut->GetData(0)).find("<Lut>luts/a.lut</Lut>"), std::string::npos);
}

TEST_F(OutputSchemes, IntentByProfileSpaceAndTheColourEngineByVersion)
{
    // Both rows carry the same two intents, so only the profile decides: @CIELAB takes LabIntent,
    // @sRGB takes Intent.
    const struct {
        const char* profile;
        const char* intent;
    } cases[] = {{"@CIELAB", "lab"}, {"@sRGB", "plain"}};
    for (const auto& c : cases) {
        auto data = Xml(std::string("<OutputPrintScheme><OutputProfile Filename=\"") + c.profile +
                        "\" Intent=\"plain\" LabIntent=\"lab\"/></OutputPrintScheme>");
        NRipOutputPrintScheme scheme(data.get(), NPath(qeltest::Utf8(_base)), nullptr);
        // Index 0 is read without a Refactor call, so the intent is already chosen during
        // construction.
        EXPECT_EQ(Attr(*scheme.OutputProfileAddr(), "intent", 0), c.intent) << c.profile;
        EXPECT_TRUE(scheme.OutputProfileAddr()->Empty(1)) << "the profile is unrefactored again";
    }

    auto first = Xml("<OutputPrintScheme><Chromund Version=\"1\" BaseConfig=\"c\"/></OutputPrintScheme>");
    NRipOutputPrintScheme engine(first.get(), NPath(qeltest::Utf8(_base)), nullptr);
    EXPECT_FALSE(engine.ChromundAddr()->Empty(0));
    EXPECT_TRUE(engine.ChromundCMMAddr()->Empty(0));

    auto second = Xml("<OutputPrintScheme><Chromund Version=\"2\" Configuration=\"s.cfg\"/></OutputPrintScheme>");
    NRipOutputPrintScheme cmm(second.get(), NPath(qeltest::Utf8(_base)), nullptr);
    EXPECT_TRUE(cmm.ChromundAddr()->Empty(0));
    // Version 2 fills the other member under new names: Configuration becomes ChromundCMMSettings,
    // and the absent variables are written as an empty attribute.
    EXPECT_EQ(Text(cmm.ChromundCMMAddr()->GetData(0)),
              "<ChromundCMM ChromundCMMSettings=\"s.cfg\" ChromundCMMVariables=\"\"/>");
    // The loaded copy is saved back as read.
    EXPECT_EQ(Text(cmm.GetData(0)), "<OutputPrintScheme><Chromund Version=\"2\" Configuration=\"s.cfg\"/>"
                                    "</OutputPrintScheme>");
}

TEST_F(OutputSchemes, RefactorRunsTheMembersAndCopiesTakeThem)
{
    auto data = Xml("<OutputPrintScheme><InkSet><Ink Name=\"Cyan\"/></InkSet><MapLut><Lut>b.lut</Lut></MapLut>"
                    "</OutputPrintScheme>");
    NRipOutputPrintScheme scheme(data.get(), NPath(qeltest::Utf8(_base)), nullptr);
    ASSERT_EQ(scheme.Refactor(0, nullptr), 0);
    // Refactoring the scheme reaches its map LUT too, so b.lut appears with its full path in that
    // member's copy 1.
    EXPECT_NE(Text(scheme.OutputMaplutAddr()->GetData(1)).find(_base + "b.lut"), std::string::npos);
    NRipOutputPrintScheme copy(scheme, nullptr);
    EXPECT_FALSE(copy.InksetAddr()->Empty(0));
    // The copied ink set must point to the new scheme; a parent pointer taken over from the source
    // would tie it to another object's lifetime.
    EXPECT_EQ(copy.InksetAddr()->Parent(), &copy);
    EXPECT_TRUE(copy.ParentURL().Empty());
    scheme.Clear();
    EXPECT_TRUE(scheme.Empty(0));

    auto missing = Xml("<OutputPrintScheme><MapLut><Lut>none.lut</Lut></MapLut></OutputPrintScheme>");
    riptest::TCapturedErrors errors;
    NRipOutputPrintScheme failing(missing.get(), NPath(qeltest::Utf8(_base)), nullptr);
    // The missing LUT's failure in the member becomes the result of the whole scheme.
    EXPECT_EQ(failing.Refactor(0, nullptr), -1);
}

} // namespace
