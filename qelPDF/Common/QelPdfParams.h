#pragma once

// The render settings of one PDF renderer and their reader. The settings are
// an XML document (root element "RenderPdfSettings") given as text or as
// the path of a file; names are compared without case. Paths are kept to
// their fields (2047 or 511 bytes), layer names to 255 bytes. A host colour
// library is named by a token the caller registered (QelPdfColorLib.h),
// never by addresses written in the text.

#include <cstdint>
#include <string>
#include <vector>

// Output colour models.
enum : int32_t { kPdfModelRGB = 0, kPdfModelCMYK = 1, kPdfModelMC = 2, kPdfModelLab = 3, kPdfModelGray = 4 };
// Object kinds and their colour-space slots of the per-object settings.
enum : int { kPdfKindImage = 0, kPdfKindFill = 1, kPdfKindStroke = 2, kPdfKindText = 3 };
enum : int { kPdfSlotRGB = 0, kPdfSlotCMYK = 1, kPdfSlotGray = 2, kPdfSlotLab = 4 };

typedef int32_t (*QelColorLibFn)(int32_t request, void* buffer, void* data);

// How objects show the page (element "Placement"): the device pixels the
// part of the page they show spans along the page's x and y, and that part's
// size in points, 0 for the page's whole side; a side of 0 pixels says
// nothing of that side.
struct TPdfPlacement {
    double pixelsX = 0, pixelsY = 0;
    double pointsX = 0, pointsY = 0;
};

struct qelPDF_RENDER_PARAMS {
    int32_t colorModel = kPdfModelRGB;
    int32_t bitsPerComponent = 8;
    int32_t components = 3; // colour channels; one more for alpha once read
    uint8_t alpha = 1;
    uint8_t overprint = 0;
    double dpi = 72;
    int32_t shaderPPI = 0;
    int32_t shaderPPIType[7] = {};
    double shaderConvergence = 0;
    double shaderConvergenceType[7] = {};
    uint8_t antialiasing = 0;
    int32_t bandQuantum = 64;
    std::string etcPath;
    std::string iniFile;
    QelColorLibFn colorLibFn = nullptr;
    void* colorLibData = nullptr;
    std::string outputProfile;
    std::string kindOutputProfile[4];
    std::string inputProfile[4][5];
    int32_t intent[4][5] = {};
    uint8_t bpc[4][5] = {};
    uint8_t blockEmbedded[4][5] = {};
    int32_t maxBandMemory = 100663296;
    uint8_t verticalBands = 0;
    std::string spotColors; // the SpotColor texts joined with "|"
    int32_t spotCount = 0;
    std::vector<std::string> layers;
    uint64_t jobToken = 0; // the job of element "Job" (attribute "token"), 0 for none
    // The objects that show the page, when every one of them says how; the
    // page is then drawn at no more than the resolution they show it at.
    std::vector<TPdfPlacement> placements;
};

// Reads settings given as XML text, or, when the text holds no document, as
// the path of an XML file; a null text or no "RenderPdfSettings" element
// leaves the defaults. A QelColorLib token, and the token of the job the
// renderer belongs to (element "Job", attribute "token": its documents read
// once and its stop, qelPDF.h), are honoured only in settings given as
// text. The alpha channel is not added here.
void ReadRenderSettings(const char* settings, qelPDF_RENDER_PARAMS& params);

// The resolution at which the placements show a page of `width` x `height`
// points: the highest any of them needs along either side, in pixels an
// inch; 0 when none says or a figure is negative or not a number.
double PlacedDpi(const std::vector<TPdfPlacement>& placements, double width, double height);

// One entry of the spot-colour text: its values in the output model and its
// name. Entries whose name part is missing or shorter than two characters
// are left out.
struct TSpotColor {
    std::vector<double> values;
    std::string name;
};
std::vector<TSpotColor> ReadSpotColors(const std::string& joined, int channels);

// Bytes of a row of pixels at a number of bits per pixel.
int64_t RowBytes(int64_t pixels, int bitsPerPixel);
