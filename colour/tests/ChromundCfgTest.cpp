/*
 * Checks how the settings in a Chromund element are compared, checksummed, read and saved. The
 * version decides which attributes count: 1 takes BaseConfig and ExtraParams, 2 takes
 * Configuration and Variables. Comparison and checksum have to agree on that choice, or settings
 * that compare equal would carry different checksums. Elements are given as XML text, so a case
 * shows what is stored and what is left to the defaults.
 */
#include "ColourCases.h"
#include "NChromundCfg.h"
#include "NColor.h"

#include <gtest/gtest.h>

#include <string>

using colourtest::ChecksumOf;
using colourtest::ChecksumOfText;
using colourtest::ExpectComparisons;
using colourtest::ObjectOf;

namespace {

TEST(ChromundCfg, ComparesTheAttributesOfItsVersionOnly)
{
    // The flag tells whether the two elements must compare equal. A missing Version counts as 1,
    // hence the equal first pair. Version 3 still notices Variables, and InputColorspace takes no
    // part in the comparison.
    ExpectComparisons<NChromundCfg>({
        {R"(<Chromund BaseConfig="a"/>)", R"(<Chromund Version="1" BaseConfig="a"/>)", true},
        {R"(<Chromund BaseConfig="a"/>)", R"(<Chromund Version="2" BaseConfig="a"/>)", false},
        {R"(<Chromund Version="1" BaseConfig="a"/>)", R"(<Chromund Version="2" BaseConfig="a"/>)", false},
        {R"(<Chromund BaseConfig="a" Configuration="x"/>)", R"(<Chromund BaseConfig="a" Configuration="y"/>)",
         true},
        {R"(<Chromund BaseConfig="a" ExtraParams="p"/>)", R"(<Chromund BaseConfig="a" ExtraParams="q"/>)",
         false},
        {R"(<Chromund BaseConfig="a"/>)", R"(<Chromund BaseConfig="A"/>)", false},
        {R"(<Chromund Version="2" Configuration="c.xml" Variables="v.xml" BaseConfig="a"/>)",
         R"(<Chromund Version="2" Configuration="c.xml" Variables="v.xml" BaseConfig="b"/>)", true},
        {R"(<Chromund Version="2" Configuration="c.xml"/>)",
         R"(<Chromund Version="2" Configuration="d.xml"/>)", false},
        {R"(<Chromund Version="3" Variables="v.xml"/>)", R"(<Chromund Version="3"/>)", false},
        {R"(<Chromund/>)", R"(<Chromund InputColorspace="CMYK"/>)", true},
    });
}

TEST(ChromundCfg, ChecksumFeedsTheVersionAndItsAttributes)
{
    // The values are fed without separators, the version first. An absent attribute adds nothing,
    // so version 1 with ExtraParams alone feeds "1extra".
    const struct {
        const char* element;
        const char* fed;
    } cases[] = {
        {R"(<Chromund BaseConfig="base" ExtraParams="extra" Configuration="c"/>)", "1baseextra"},
        {R"(<Chromund Version="1" ExtraParams="extra"/>)", "1extra"},
        {R"(<Chromund Version="2" Configuration="c.xml" Variables="v.xml" BaseConfig="b"/>)", "2c.xmlv.xml"},
        {R"(<Chromund/>)", "1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChecksumOf(ObjectOf<NChromundCfg>(c.element)), ChecksumOfText(c.fed)) << c.element;

    EXPECT_EQ(ChecksumOf(ObjectOf<NChromundCfg>(R"(<Chromund BaseConfig="a" Configuration="x"/>)")),
              ChecksumOf(ObjectOf<NChromundCfg>(R"(<Chromund BaseConfig="a" Configuration="y"/>)")));
}

TEST(ChromundCfg, VersionAndInputSpaceWithTheirDefaults)
{
    // An absent input space means RGB, while an empty one or HSB gives kSpaceNone. Likewise an
    // absent Version is 1, but the text "x" reads as 0.
    const struct {
        const char* element;
        int version;
        unsigned space;
    } cases[] = {
        {R"(<Chromund/>)", 1, NColor::kSpaceRGB},
        {R"(<Chromund Version="2" InputColorspace="cmyk16"/>)", 2, NColor::kSpaceCMYK},
        {R"(<Chromund InputColorspace="Lab"/>)", 1, NColor::kSpaceLab},
        {R"(<Chromund InputColorspace="HSB"/>)", 1, NColor::kSpaceNone},
        {R"(<Chromund Version="x" InputColorspace=""/>)", 0, NColor::kSpaceNone},
    };
    for (const auto& c : cases) {
        const NChromundCfg cfg = ObjectOf<NChromundCfg>(c.element);
        EXPECT_EQ(cfg.Version(), c.version) << c.element;
        EXPECT_EQ(cfg.Space(), c.space) << c.element;
    }
}

TEST(ChromundCfg, TheWholeElementIsWrittenBack)
{
    // Engine and Ramp play no part in the comparisons above, yet they must survive construction
    // from text, the copy and the saving unchanged.
    const std::string text =
        R"(<Chromund Version="2" Configuration="c.xml" Engine="fast"><Ramp/></Chromund>)";
    NChromundCfg cfg(text.c_str(), static_cast<unsigned>(text.size()));
    NChromundCfg copy(cfg);
    NXML saved = copy.Data();
    EXPECT_EQ(saved.GetAsString(0), text);
    EXPECT_EQ(copy, cfg);
}

} // namespace
