// The table of output spaces x source kinds that the engine's test and
// qelRipTicket's test both render: the sources (grey, RGB, CMYK, CMYK with a
// spot channel and six-channel TIFFs, an RGB PSD, a PDF and a PostScript
// page), written small into a job folder with the profiles the jobs name,
// the ticket of each case, and what its page must be: the size, channels and
// kind of the written TIFF and its pixels, computed with Little CMS from the
// same profiles where the page converts and taken from the source's own
// samples where it does not; or the refusal's exact text.
#pragma once

#include "PdfFixtures.h"
#include "RipTiffFacts.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace spacecases {

namespace fs = std::filesystem;

// The sources are 16 x 12 pixels at 72 dpi, placed at (4, 4) points on a
// page of 24 x 20 points at 72 dpi: one pixel a point.
constexpr int kWidth = 16, kHeight = 12, kLeft = 4, kTop = 4, kPageWidth = 24, kPageHeight = 20;

// A sample of a raster source: what its file stores at (x, y) in channel c.
inline uint8_t Stored(int x, int y, int c)
{
    return uint8_t((x * 13 + y * 7 + c * 50 + 20) % 256);
}

// The PDF and PostScript pages: the left half one RGB colour, the right
// half another.
constexpr std::array<uint8_t, 3> kLeftColour{51, 128, 204}, kRightColour{230, 77, 26};

enum class TKind { kGrey, kRgb, kCmyk, kSpot, kInks, kPage };

struct TSource {
    const char* file;
    TKind kind;
    int channels; // of the file (a page: its RGB)
};

inline const std::vector<TSource>& Sources()
{
    static const std::vector<TSource> sources = {
        {"grey.tif", TKind::kGrey, 1}, {"rgb.tif", TKind::kRgb, 3},   {"rgb.psd", TKind::kRgb, 3},
        {"cmyk.tif", TKind::kCmyk, 4}, {"spot.tif", TKind::kSpot, 5}, {"inks.tif", TKind::kInks, 6},
        {"page.pdf", TKind::kPage, 3}, {"page.ps", TKind::kPage, 3},
    };
    return sources;
}

inline void WriteTiff(const fs::path& path, int channels, uint16_t photometric, bool spot, bool inkSet)
{
    const riptest::TTiffLayout layout{uint32_t(kWidth), uint32_t(kHeight),      uint16_t(channels),
                                      photometric,      uint16_t(spot ? 1 : 0), inkSet};
    ASSERT_TRUE(riptest::WriteEightBitTiff(path, layout, [](uint32_t x, uint32_t y, uint16_t c) {
        return Stored(int(x), int(y), int(c));
    })) << path;
}

// An RGB PSD of planar raw channels, nothing else in it.
inline void WritePsd(const fs::path& path)
{
    std::string out = "8BPS";
    auto be16 = [&](unsigned v) { out += char(v >> 8), out += char(v & 255); };
    auto be32 = [&](unsigned v) { be16(v >> 16), be16(v & 0xffff); };
    be16(1);
    out.append(6, '\0');
    be16(3), be32(kHeight), be32(kWidth), be16(8), be16(3);
    be32(0), be32(0), be32(0); // colour data, resources, layers
    be16(0);                   // raw
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                out += char(Stored(x, y, c));
    std::ofstream(path, std::ios::binary) << out;
}

inline std::string PdfPage()
{
    auto colour = [](const std::array<uint8_t, 3>& c) {
        std::string text;
        for (uint8_t v : c)
            text += std::to_string(v / 255.0) + " ";
        return text;
    };
    return pdffixture::Build({"<< /Type /Catalog /Pages 2 0 R >>",
                              "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                              "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 16 12] /Contents 4 0 R >>",
                              pdffixture::Stream("", colour(kLeftColour) + "rg 0 0 8 12 re f " +
                                                         colour(kRightColour) + "rg 8 0 8 12 re f")});
}

inline std::string PostScriptPage()
{
    auto colour = [](const std::array<uint8_t, 3>& c) {
        std::string text;
        for (uint8_t v : c)
            text += std::to_string(v / 255.0) + " ";
        return text;
    };
    return "%!PS-Adobe-3.0\n%%BoundingBox: 0 0 16 12\n%%Pages: 1\n%%EndComments\n%%Page: 1 1\n" +
           colour(kLeftColour) + "setrgbcolor 0 0 8 12 rectfill " + colour(kRightColour) +
           "setrgbcolor 8 0 8 12 rectfill showpage\n%%EOF\n";
}

// --- Profiles ----------------------------------------------------------------------------------

inline cmsHPROFILE Srgb()
{
    return cmsCreate_sRGBProfile();
}

// The grey of the built-in "@GRAY": gamma 2.2 on D50.
inline cmsHPROFILE Grey()
{
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    cmsHPROFILE h = cmsCreateGrayProfile(cmsD50_xyY(), gamma);
    cmsFreeToneCurve(gamma);
    return h;
}

inline cmsHPROFILE Lab()
{
    return cmsCreateLab4Profile(nullptr);
}

// The CMYK profile the jobs name (Ghostscript's, in packages.txt).
constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

inline cmsHPROFILE Cmyk()
{
    return cmsOpenProfileFromFile(kCmykProfile, "r");
}

// Six inks from Lab: cyan, magenta and yellow from the complement of the
// sRGB colour, black, orange and green from simple sums, and back.
inline int SixFromLab(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    cmsCIELab lab;
    cmsLabEncoded2Float(&lab, in);
    const double l = lab.L / 100.0, a = lab.a / 128.0, b = lab.b / 128.0;
    auto clamp = [](double v) {
        return cmsUInt16Number(std::lround(std::min(1.0, std::max(0.0, v)) * 65535));
    };
    out[0] = clamp(1 - l - a * 0.3 + b * 0.2);
    out[1] = clamp(1 - l + a * 0.6);
    out[2] = clamp(1 - l + b * 0.6);
    out[3] = clamp(0.8 - l);
    out[4] = clamp(a * 0.5 + b * 0.5);
    out[5] = clamp(-a * 0.5);
    return 1;
}

inline int LabFromSix(const cmsUInt16Number in[], cmsUInt16Number out[], void*)
{
    double ink[6];
    for (int i = 0; i < 6; ++i)
        ink[i] = in[i] / 65535.0;
    cmsCIELab lab;
    lab.L = std::max(0.0, 100.0 * (1 - (ink[0] + ink[1] + ink[2]) / 3 - ink[3] * 0.5));
    lab.a = 60 * (ink[1] - ink[0] + ink[4] - ink[5]);
    lab.b = 60 * (ink[2] - ink[0] + ink[4]);
    cmsFloat2LabEncoded(out, &lab);
    return 1;
}

inline cmsHPROFILE Six()
{
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    // Version 2: its 16-bit tables take a pipeline of a grid alone.
    cmsSetProfileVersion(h, 2.1);
    cmsSetDeviceClass(h, cmsSigOutputClass);
    cmsSetColorSpace(h, cmsSig6colorData);
    cmsSetPCS(h, cmsSigLabData);
    cmsWriteTag(h, cmsSigMediaWhitePointTag, cmsD50_XYZ());
    auto table = [](int in, int outs, cmsSAMPLER16 sampler, int points) {
        cmsPipeline* p = cmsPipelineAlloc(nullptr, cmsUInt32Number(in), cmsUInt32Number(outs));
        cmsStage* clut = cmsStageAllocCLut16bit(nullptr, cmsUInt32Number(points), cmsUInt32Number(in),
                                                cmsUInt32Number(outs), nullptr);
        cmsStageSampleCLut16bit(clut, sampler, nullptr, 0);
        cmsPipelineInsertStage(p, cmsAT_END, clut);
        return p;
    };
    cmsPipeline* toLab = table(6, 3, LabFromSix, 5);
    cmsPipeline* fromLab = table(3, 6, SixFromLab, 17);
    cmsWriteTag(h, cmsSigAToB0Tag, toLab);
    cmsWriteTag(h, cmsSigBToA0Tag, fromLab);
    cmsPipelineFree(toLab);
    cmsPipelineFree(fromLab);
    cmsMD5computeID(h);
    return h;
}

inline void SaveProfile(cmsHPROFILE h, const fs::path& path)
{
    ASSERT_TRUE(cmsSaveProfileToFile(h, path.c_str())) << path;
    cmsCloseProfile(h);
}

// Every source and profile of the table in `folder`.
inline void WriteSources(const fs::path& folder)
{
    WriteTiff(folder / "grey.tif", 1, PHOTOMETRIC_MINISBLACK, false, false);
    WriteTiff(folder / "rgb.tif", 3, PHOTOMETRIC_RGB, false, false);
    WriteTiff(folder / "cmyk.tif", 4, PHOTOMETRIC_SEPARATED, false, false);
    WriteTiff(folder / "spot.tif", 5, PHOTOMETRIC_SEPARATED, true, false);
    WriteTiff(folder / "inks.tif", 6, PHOTOMETRIC_SEPARATED, false, true);
    WritePsd(folder / "rgb.psd");
    std::ofstream(folder / "page.pdf", std::ios::binary) << PdfPage();
    std::ofstream(folder / "page.ps", std::ios::binary) << PostScriptPage();
    SaveProfile(Srgb(), folder / "srgb.icc");
    SaveProfile(Six(), folder / "six.icc");
}

// --- Cases -------------------------------------------------------------------------------------

// The written page, as a reader of TIFF sees it.
enum class TPageKind { kGrey, kRgb, kLab, kCmyk, kInks };

struct TCase {
    std::string space;
    const char* source;
    std::string output;  // more of the Output: profiles, an ink set
    TPageKind page;      // when it renders
    int channels;        // the page's, when it renders
    std::string refusal; // the exact text when the job fails
};

inline std::string WorkingProfiles()
{
    return std::string(
               "<WorkingProfile><Profile Space=\"RGB\" Filename=\"srgb.icc\"/><Profile Space=\"CMYK\" "
               "Filename=\"") +
           kCmykProfile + "\"/></WorkingProfile>";
}

inline std::string Ticket(const TCase& c)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Job><Sources><Source Id=\"1\" URL=\"" +
           std::string(c.source) +
           "\"/></Sources><Output><ResolutionX>72</ResolutionX><ResolutionY>72</ResolutionY>"
           "<ResolutionUnits>dpi</ResolutionUnits><Space>" +
           c.space + "</Space><BitsPerComponent>8</BitsPerComponent>" + WorkingProfiles() + c.output +
           "<OutputFileName>page</OutputFileName><OutputFormat>tif</OutputFormat></Output>"
           "<Layout ResolutionX=\"72\" ResolutionY=\"72\"><Page Id=\"1\" width=\"" +
           std::to_string(kPageWidth) + "\" height=\"" + std::to_string(kPageHeight) +
           "\"><Objects><Object Id=\"1\" SourceID=\"1\" left=\"" + std::to_string(kLeft) + "\" top=\"" +
           std::to_string(kTop) + "\"/></Objects></Page></Layout></Job>\n";
}

inline std::string CmykProfile()
{
    return std::string("<OutputProfile Filename=\"") + kCmykProfile + "\"/>";
}

inline std::string SixProfile()
{
    return "<OutputProfile Filename=\"six.icc\"/>";
}

inline std::string InksRefusal(const std::string& space, const std::string& tail)
{
    return "The " + space +
           " page cannot take the 6-channel source inks.tif: its channels are inks without a "
           "colour profile, " +
           tail;
}

inline std::string NoColour(const std::string& space)
{
    return InksRefusal(space,
                       "so they have no " + space +
                           " colour; place it on a MULTICHANNEL page or the NCHA6 page, or tag it with a "
                           "profile of its 6 channels (an AssignProfile transform in the object's "
                           "Transformations)");
}

inline std::string NeedsProfile(const std::string& kind, const char* source, const std::string& channels)
{
    return "The NCHA6 page cannot take the " + kind + " source " + source + ": turning its " + channels +
           " into the page's 6 needs an output profile of 6 channels; add <OutputProfile Filename=\"...\"/> "
           "naming one to the ticket's Output";
}

inline std::vector<TCase> Cases()
{
    using P = TPageKind;
    const std::string none;
    std::vector<TCase> cases;
    for (const TSource& s : Sources()) {
        const bool inks = s.kind == TKind::kInks;
        cases.push_back({"GRAY", s.file, none, P::kGrey, 1, inks ? NoColour("GRAY") : ""});
        cases.push_back({"RGB", s.file, none, P::kRgb, 3, inks ? NoColour("RGB") : ""});
        cases.push_back({"LAB", s.file, none, P::kLab, 3, inks ? NoColour("LAB") : ""});
        cases.push_back(
            {"CMYK", s.file, CmykProfile(), P::kCmyk, 4,
             inks ? "The CMYK page cannot take the 6-channel source inks.tif: its channels are inks, "
                    "and the output profile " +
                        std::string(kCmykProfile) +
                        " is no profile of multichannel inks; name one of 6 channels, or none, in the "
                        "Output's OutputProfile Filename"
                  : ""});
        if (inks)
            cases.push_back(
                {"CMYK", s.file, none, P::kCmyk, 4,
                 InksRefusal("CMYK", "which reach the page's 4 plates only one for one; place it on "
                                     "a MULTICHANNEL page or the NCHA6 page (or give the Output's "
                                     "InkSet NumChannels=\"6\"), or tag it with a profile of its 6 "
                                     "channels (an AssignProfile transform in the object's "
                                     "Transformations) and give the Output an OutputProfile of 4 "
                                     "channels")});
        cases.push_back({"MULTICHANNEL", s.file, none, P::kInks, s.channels, ""});
        // An NCHA page takes ink plates of its count as they are, and
        // colour through an output profile of its channels only.
        const bool plates = s.kind == TKind::kInks;
        std::string refusal;
        if (!plates) {
            const std::string kind = s.kind == TKind::kGrey   ? "grey"
                                     : s.kind == TKind::kCmyk ? "CMYK"
                                     : s.kind == TKind::kSpot ? "CMYK and spot"
                                                              : "RGB";
            refusal = NeedsProfile(kind, s.file,
                                   std::to_string(s.channels) + (s.channels == 1 ? " channel" : " channels"));
        }
        cases.push_back({"NCHA6", s.file, none, P::kInks, 6, refusal});
        if (!plates)
            cases.push_back({"NCHA6", s.file, SixProfile(), P::kInks, 6, ""});
    }
    // CMYK with an ink set of six: the design's spot plate stays, and
    // colour is converted to the first four plates.
    const std::string inkSet =
        "<InkSet NumChannels=\"6\"><Ink ShortName=\"Cyan\"/><Ink ShortName=\"Magenta\"/>"
        "<Ink ShortName=\"Yellow\"/><Ink ShortName=\"Black\"/><Ink ShortName=\"Gold\"/>"
        "<Ink ShortName=\"Scarlet\"/></InkSet>";
    cases.push_back({"CMYK", "spot.tif", CmykProfile() + inkSet, P::kCmyk, 6, ""});
    cases.push_back({"CMYK", "rgb.tif", CmykProfile() + inkSet, P::kCmyk, 6, ""});
    cases.push_back({"CMYK", "inks.tif", inkSet, P::kCmyk, 6, ""});
    // The ticket's check takes these words too, but no page is rendered in them.
    for (const char* word : {"sRGB", "CMY", "HSB", "HSV", "HSL", "XYZ", "LCH"})
        cases.push_back(
            {word, "rgb.tif", none, P::kRgb, 3,
             std::string("No page is rendered in the output space ") + word +
                 ": name GRAY, RGB, LAB, CMYK, MULTICHANNEL or NCHA5 to NCHA8 in the Output's Space"});
    return cases;
}

inline std::string Name(const TCase& c)
{
    return c.space + " from " + c.source + (c.output.empty() ? "" : " with " + c.output);
}

inline void PrintTo(const TCase& c, std::ostream* os)
{
    *os << Name(c);
}

// A test's name for the case: its space, source and what the Output adds.
inline std::string TestName(const ::testing::TestParamInfo<TCase>& info)
{
    const TCase& c = info.param;
    std::string name = c.space + "_" + c.source;
    if (c.output.find("InkSet") != std::string::npos)
        name += "_InkSet";
    else if (c.output.find("six.icc") != std::string::npos)
        name += "_SixInkProfile";
    else if (!c.output.empty())
        name += "_CmykProfile";
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return name;
}

// --- The expected page -------------------------------------------------------------------------

// The colour of a source at a page pixel inside it, as its file gives it
// (for a page: the RGB it draws).
inline std::vector<uint8_t> SourceSamples(const TSource& s, int x, int y)
{
    std::vector<uint8_t> samples;
    if (s.kind == TKind::kPage) {
        const auto& c = x < kWidth / 2 ? kLeftColour : kRightColour;
        return {c[0], c[1], c[2]};
    }
    for (int c = 0; c < s.channels; ++c)
        samples.push_back(Stored(x, y, c));
    return samples;
}

inline const TSource& SourceOf(const TCase& c)
{
    for (const TSource& s : Sources())
        if (std::string(s.file) == c.source)
            return s;
    return Sources().front();
}

// One colour through Little CMS from the source's profile to `to`.
inline std::vector<double> Convert(const TSource& s, const std::vector<uint8_t>& in, cmsHPROFILE to,
                                   cmsUInt32Number outFormat, int outChannels)
{
    cmsHPROFILE from = s.kind == TKind::kGrey                               ? Grey()
                       : (s.kind == TKind::kCmyk || s.kind == TKind::kSpot) ? Cmyk()
                                                                            : Srgb();
    const cmsUInt32Number inFormat = s.kind == TKind::kGrey                               ? TYPE_GRAY_8
                                     : (s.kind == TKind::kCmyk || s.kind == TKind::kSpot) ? TYPE_CMYK_8
                                                                                          : TYPE_RGB_8;
    // The job's conversion: relative, with black-point compensation and
    // the high-resolution precalculation the output profile asks for by default.
    cmsHTRANSFORM t = cmsCreateTransform(from, inFormat, to, outFormat, INTENT_RELATIVE_COLORIMETRIC,
                                         cmsFLAGS_BLACKPOINTCOMPENSATION | cmsFLAGS_HIGHRESPRECALC);
    std::vector<double> out(static_cast<size_t>(outChannels));
    if (outFormat == TYPE_Lab_DBL) {
        cmsCIELab lab;
        cmsDoTransform(t, in.data(), &lab, 1);
        out = {lab.L * 255.0 / 100.0, lab.a, lab.b};
    } else {
        std::vector<uint8_t> bytes(static_cast<size_t>(outChannels));
        cmsDoTransform(t, in.data(), bytes.data(), 1);
        out.assign(bytes.begin(), bytes.end());
    }
    cmsDeleteTransform(t);
    cmsCloseProfile(from);
    cmsCloseProfile(to);
    return out;
}

// What the written TIFF holds at a page pixel inside the object, channel
// by channel, as the TIFF stores it (an ink page's plates in ink, 255 full;
// Lab as CIELAB, L 0 to 255 and a, b signed).
inline std::vector<double> Expected(const TCase& c, int x, int y)
{
    const TSource& s = SourceOf(c);
    const std::vector<uint8_t> in = SourceSamples(s, x, y);
    const bool colourSource = s.kind != TKind::kInks;
    std::vector<double> out;
    switch (c.page) {
    case TPageKind::kGrey:
        out = s.kind == TKind::kGrey ? std::vector<double>{double(in[0])}
                                     : Convert(s, in, Grey(), TYPE_GRAY_8, 1);
        break;
    case TPageKind::kRgb:
        out = s.kind == TKind::kRgb || s.kind == TKind::kPage ? std::vector<double>(in.begin(), in.end())
                                                              : Convert(s, in, Srgb(), TYPE_RGB_8, 3);
        break;
    case TPageKind::kLab:
        out = Convert(s, in, Lab(), TYPE_Lab_DBL, 3);
        break;
    case TPageKind::kCmyk:
        if (s.kind == TKind::kInks) {
            // Its first four plates as CMYK, the others as a CMYK file
            // keeps further plates: 255 for no ink.
            for (size_t i = 0; i < in.size(); ++i)
                out.push_back(i < 4 ? in[i] : 255.0 - in[i]);
        } else if (s.kind == TKind::kCmyk || s.kind == TKind::kSpot)
            out.assign(in.begin(), in.begin() + 4); // the output profile is the source's
        else
            out = Convert(s, in, Cmyk(), TYPE_CMYK_8, 4);
        // A CMYK file's further plates are stored as the source's are, 255
        // for no ink: the spot as it was, white where the source has none.
        for (size_t i = out.size(); i < size_t(c.channels); ++i)
            out.push_back(s.kind == TKind::kSpot && i == 4 ? in[4] : 255.0);
        break;
    case TPageKind::kInks:
        if (c.space == "NCHA6" && colourSource) {
            cmsHPROFILE six = Six();
            out = Convert(s, in, six, TYPE_CMYK6_8, 6);
            break;
        }
        // Plates in order: process plates as stored, extra channels (the
        // spot) stored the other way round, colour as its complement.
        for (size_t i = 0; i < in.size(); ++i) {
            const bool stored =
                s.kind == TKind::kInks || ((s.kind == TKind::kCmyk || s.kind == TKind::kSpot) && i < 4);
            out.push_back(stored ? in[i] : 255.0 - in[i]);
        }
        break;
    }
    return out;
}

// --- The written page ----------------------------------------------------------------------------

struct TWritten {
    uint32_t width = 0, height = 0;
    uint16_t samples = 0, photometric = 0, inkSet = 0;
    std::vector<uint8_t> pixels; // contiguous rows
    double At(int x, int y, int c, bool lab) const
    {
        const uint8_t v = pixels[(size_t(y) * width + size_t(x)) * samples + size_t(c)];
        return lab && c > 0 ? double(int8_t(v)) : double(v);
    }
};

inline TWritten ReadTiff(const fs::path& path)
{
    TWritten t;
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return t;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &t.width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &t.height);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &t.samples);
    TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &t.photometric);
    TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &t.inkSet);
    const size_t line = size_t(TIFFScanlineSize(tif));
    t.pixels.resize(line * t.height);
    for (uint32_t y = 0; y < t.height; ++y)
        if (TIFFReadScanline(tif, t.pixels.data() + line * y, y, 0) != 1)
            break;
    TIFFClose(tif);
    return t;
}

inline uint16_t PhotometricOf(TPageKind kind)
{
    switch (kind) {
    case TPageKind::kGrey:
        return PHOTOMETRIC_MINISBLACK;
    case TPageKind::kRgb:
        return PHOTOMETRIC_RGB;
    case TPageKind::kLab:
        return PHOTOMETRIC_CIELAB;
    default:
        return PHOTOMETRIC_SEPARATED;
    }
}

// The page written for `c` against the table: size, channels, kind, the
// paper outside the object and the pixels inside it within one 8-bit step.
inline void CheckPage(const TCase& c, const fs::path& written)
{
    const TWritten t = ReadTiff(written);
    ASSERT_EQ(t.width, uint32_t(kPageWidth)) << Name(c);
    EXPECT_EQ(t.height, uint32_t(kPageHeight)) << Name(c);
    ASSERT_EQ(t.samples, c.channels) << Name(c);
    EXPECT_EQ(t.photometric, PhotometricOf(c.page)) << Name(c);
    if (c.page == TPageKind::kCmyk || c.page == TPageKind::kInks) {
        EXPECT_EQ(t.inkSet, c.page == TPageKind::kCmyk ? INKSET_CMYK : INKSET_MULTIINK) << Name(c);
    }
    const bool lab = c.page == TPageKind::kLab;
    // The paper: white, no ink.
    for (int ch = 0; ch < c.channels; ++ch) {
        const bool white = c.page == TPageKind::kGrey || c.page == TPageKind::kRgb || (lab && ch == 0) ||
                           (c.page == TPageKind::kCmyk && ch >= 4);
        const double paper = white ? 255 : 0;
        EXPECT_NEAR(t.At(1, 1, ch, lab), paper, 1) << Name(c) << " paper, channel " << ch;
    }
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 1}, {3, 5}, {6, 2}, {12, 9}, {14, 10}}) {
        const std::vector<double> expected = Expected(c, x, y);
        ASSERT_EQ(expected.size(), size_t(c.channels)) << Name(c);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_NEAR(t.At(kLeft + x, kTop + y, ch, lab), expected[size_t(ch)], 1.0)
                << Name(c) << " at (" << x << ", " << y << "), channel " << ch;
    }
}

} // namespace spacecases
