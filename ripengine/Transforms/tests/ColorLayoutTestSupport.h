// The files of the colour-layout and layout-special tests: a one-header,
// one-field layout, colorations whose items carry a gradient in the
// coloration's profile space, and a small document image, written below a
// test folder and registered as the job's sources.
#pragma once

#include "ColorTransformTestSupport.h"

#include "NRColorations.h"
#include "NRImage.h"
#include "NRUrl.h"
#include "RipFileSwaps.h"
#include "TempDir.h"

#include <functional>
#include <string>
#include <vector>

namespace colourtest {

inline const char* kCardLayout =
    "<HEADER WIDTH=\"100\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
    "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"100\" HEIGHT=\"30\" <FILTERCOLOR NAME=\"Color\" "
    "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";
inline const char* kRgbProfile = "<ProfileInfo Alias=\"@sRGB\" Space=\"RGB\"/>";
inline const char* kLabProfile = "<ProfileInfo Alias=\"@CIELAB\" Space=\"Lab\"/>";

inline std::string Colorations(const char* profile, int items)
{
    std::string text = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><Colorations "
                                   "Name=\"Set\"><Coloration Name=\"Card\">") +
                       profile;
    for (int i = 0; i < items; ++i)
        text += "<ColorationItem ID=\"" + std::to_string(i + 1) + "\" ChannelNo=\"" + std::to_string(i) +
                "\" ChannelName=\"C" + std::to_string(i) +
                "\" Method=\"Multiply\" Visible=\"Y\"><Gradient Space=\"RGB\" UseProfile=\"N\">200," +
                std::to_string(20 * i) + ",40@0;255,255,255@255</Gradient></ColorationItem>";
    return text + "</Coloration></Colorations>";
}

// The job's sources: "11" the colorations, "12" the layout, "5" the
// document (a 6 x 4 RGB TIFF), "14" a system file, each with its file.
struct TLayoutSources {
    explicit TLayoutSources(TSourceJob& job, const char* profile = kRgbProfile, int items = 3)
    {
        colorationsFile = dir.write("card.xcm", Colorations(profile, items));
        layoutFile = dir.write("card.lyt", kCardLayout);
        documentFile = dir / "design.tif";
        QelVImage design = transformtest::Rgb(6, 4, 10);
        EXPECT_EQ(vips_image_write_to_file(design.image(), documentFile.c_str(), nullptr), 0);
        systemFile = dir.write("system.xml", "<System/>");
        colorations.SetFileName(NPath(colorationsFile, NString::kEncodingUTF8));
        document.SetFileName(NPath(documentFile, NString::kEncodingUTF8));
        layout.SetFileName(NPath(layoutFile, NString::kEncodingUTF8));
        job.urls = {{"11", colorationsFile}, {"12", layoutFile}, {"5", documentFile}, {"14", systemFile}};
        job.objects = {{"11", &colorations}, {"12", &layout}, {"5", &document}};
    }
    qeltest::TempDir dir;
    std::string colorationsFile, layoutFile, documentFile, systemFile;
    NRColorations colorations;
    NRImage document;
    NRUrl layout;
};

// The card's header over a body of another size (300 wide, rows of 60):
// what a dropper puts in the place of the card's layout.
inline const char* kOtherLayout =
    "<HEADER WIDTH=\"300\" HEIGHT=\"20\" <TEXT STRING=\"Card\" TOP=\"2\" LEFT=\"2\" WIDTH=\"60\" "
    "HEIGHT=\"14\" FONT_SIZE=\"10\">><BODY WIDTH=\"300\" HEIGHT=\"60\" <FILTERCOLOR NAME=\"Color\" "
    "TOP=\"5\" LEFT=\"5\" WIDTH=\"40\" HEIGHT=\"20\">>";

// What a dropper does to the sources' files once the job opened them: the
// layout and the colorations each replaced by a link to another file of
// their kind (written below `other`: kOtherLayout, five items) or by a FIFO
// no one writes to.
struct TSourceSwap {
    const char* what;
    std::function<void(TLayoutSources&)> swap;
};
inline std::vector<TSourceSwap> SourceSwaps(qeltest::TempDir& other)
{
    const std::string layout = other.write("other.lyt", kOtherLayout);
    const std::string colorations = other.write("more.xcm", Colorations(kRgbProfile, 5));
    return {
        {"the layout by a link", [=](TLayoutSources& s) { riptest::SwapForLink(s.layoutFile, layout); }},
        {"the layout by a FIFO", [](TLayoutSources& s) { riptest::SwapForFifo(s.layoutFile); }},
        {"the colorations by a link",
         [=](TLayoutSources& s) { riptest::SwapForLink(s.colorationsFile, colorations); }},
        {"the colorations by a FIFO", [](TLayoutSources& s) { riptest::SwapForFifo(s.colorationsFile); }},
    };
}

} // namespace colourtest

namespace colourtest {

// The layout drawing keeps its colour converters in process-wide caches
// made on first use; a test of the handle balance draws each kind of sheet
// once first, so that what it counts is what the transforms leave open.
inline void WarmLayoutCaches()
{
    static bool warmed = false;
    if (warmed)
        return;
    warmed = true;
    for (const char* profile : {kRgbProfile, kLabProfile})
        for (const char* bits : {"8", "16"}) {
            TColorJob fixture("<Colorlayout coloID=\"11\" lytID=\"12\" index=\"0\" bodyDir=\"V\"/>", "",
                              std::string("<BitsPerComponent>") + bits + "</BitsPerComponent>");
            TLayoutSources sources(*fixture.job, profile);
            if (fixture.Load() != 0)
                continue;
            QelVImage sheet;
            if (fixture.First()->Link(transformtest::Rgb(2, 2), sheet) == 0)
                transformtest::Bytes(sheet);
        }
}

} // namespace colourtest
