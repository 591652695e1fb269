/*
 * Converts between the document's separate planes and the engine's interleaved pixels, in which
 * all bands of one pixel lie side by side. Writing merges the layers, appends the extra channels
 * and fills one buffer; reading gives each band a plane of its own, except for packed Lab, whose
 * first four bytes become three planes. 16-bit Lab passes through a pair of scaling helpers that
 * must stay each other's inverse, up to rounding. Unsupported kinds throw before any pixel is
 * touched.
 */
#include "EnginePixels.h"

#include "HostError.h"

#include "qelCMM.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

namespace qelhost {

namespace {

// The colour framework's codes of the host's 8-bit Lab and the engine's packed Lab.
constexpr int kLabPS = 26;
constexpr int kLabQ = 28;

// Empties the engine's buffer as well, so a later failure does not report this text again.
std::string engineError()
{
    std::string e = vips_error_buffer();
    vips_error_clear();
    return e;
}

// Rounds before clamping, so 65535.6 becomes 65536 and then 65535 instead of wrapping to 0.
uint16_t clamp16(double v)
{
    return uint16_t(std::clamp(std::lround(v), 0L, 65535L));
}

// 16-bit Lab planes to the engine's signed samples and back: band 0 is the
// lightness, 1 and 2 are a and b, the others extra channels.
int16_t toLabS(size_t band, uint32_t v)
{
    // Lightness uses the non-negative half alone: 65535 becomes 32767.
    if (band == 0)
        return int16_t(std::lround(v * 32767.0 / 65535.0));
    // The neutral value 32896 (128 * 257) scales to 32768 and lands on 0; the top, 65535, gives
    // 32512.
    if (band < 3)
        return int16_t(std::lround(v * 256.0 / 257.0) - 32768);
    // Extra channels are shifted, not scaled, so they come back exactly: 0 becomes -32768 and
    // 65535 becomes 32767.
    return int16_t(int32_t(v) - 32768);
}

uint16_t fromLabS(size_t band, int16_t s)
{
    // Negative lightness is taken as 0.
    if (band == 0)
        return clamp16(std::max<int>(s, 0) * 65535.0 / 32767.0);
    // 0 returns to 32896; samples above 32512 would pass 65535 and are clamped.
    if (band < 3)
        return clamp16((s + 32768.0) * 257.0 / 256.0);
    return uint16_t(int32_t(s) + 32768);
}

} // namespace

EngineBands engineBandsOf(const Document& doc)
{
    const bool gray = doc.mode == ImageMode::Gray, cmyk = doc.mode == ImageMode::CMYK,
               lab = doc.mode == ImageMode::Lab;
    // A multichannel document of 8 bits is written as its channels alone.
    const bool multi = doc.mode == ImageMode::Multichannel && doc.depth == 8 && !doc.alphas.empty();
    // A multichannel document of 16 bits, or one without extra channels, leaves `multi` false and
    // is refused here too.
    if ((!gray && !cmyk && !lab && !multi && doc.mode != ImageMode::RGB) || (doc.depth != 8 && doc.depth != 16))
        throw HostError(kErrNotAvailable,
                        "the engine's files take gray, RGB, CMYK and Lab documents of 8 or 16 bits here");
    // Colour planes go first and extra channels after them; toLabS tells them apart by that
    // position.
    std::vector<PlanePtr> planes = multi ? std::vector<PlanePtr>() : doc.merged();
    for (const AlphaChannel& a : doc.alphas)
        planes.push_back(a.plane);
    if (planes.size() > 56)
        throw HostError(kErrNotAvailable, "too many channels for the file");
    const bool eight = doc.depth == 8;
    EngineBands e;
    e.bands = int(planes.size());
    const size_t n = planes.size(), bytes = eight ? 1 : 2;
    // 16-bit Lab is the one signed format, matching what toLabS returns.
    e.format = eight ? VIPS_FORMAT_UCHAR : lab ? VIPS_FORMAT_SHORT : VIPS_FORMAT_USHORT;
    if (multi)
        e.type = VIPS_INTERPRETATION_MULTIBAND;
    else if (gray)
        e.type = eight ? VIPS_INTERPRETATION_B_W : VIPS_INTERPRETATION_GREY16;
    else if (cmyk)
        e.type = VIPS_INTERPRETATION_CMYK;
    else if (lab)
        e.type = eight ? VIPS_INTERPRETATION_LAB : VIPS_INTERPRETATION_LABS;
    else
        e.type = eight ? VIPS_INTERPRETATION_sRGB : VIPS_INTERPRETATION_RGB16;
    // Apart from multichannel, which gets here with 8 bits alone, each mode has one number per
    // depth, such as 3 and 11 for RGB.
    e.modeWord = int16_t(multi  ? 7
                         : gray ? (eight ? 1 : 10)
                         : cmyk ? (eight ? 4 : 13)
                         : lab  ? (eight ? 9 : 12)
                                : (eight ? 3 : 11));
    // One bit per colour band from the lowest up: 0xF for CMYK's four, 7 for three, 1 for gray,
    // none for multichannel.
    e.colourMask = multi ? 0 : cmyk ? 0xF : gray ? 1 : 7;
    e.pixels.resize(size_t(doc.width) * size_t(doc.height) * n * bytes);
    for (int32_t y = 0; y < doc.height; ++y)
        for (int32_t x = 0; x < doc.width; ++x)
            for (size_t b = 0; b < n; ++b) {
                const uint32_t v = planes[b]->sample(x, y);
                // Pixel index times bands, plus the band, times the sample size: x 1, y 2, band 1
                // in a 4-wide, 3-band, 16-bit image is ((8 + 1) * 3 + 1) * 2 = byte 56.
                uint8_t* at = e.pixels.data() + ((size_t(y) * size_t(doc.width) + size_t(x)) * n + b) * bytes;
                if (eight) {
                    *at = uint8_t(v);
                } else if (lab) {
                    const int16_t s = toLabS(b, v);
                    // Copied in the machine's own byte order, with no demand on the buffer's
                    // alignment.
                    std::memcpy(at, &s, 2);
                } else {
                    const uint16_t s = uint16_t(v);
                    std::memcpy(at, &s, 2);
                }
            }
    return e;
}

DecodedBands decodeEngineImage(VipsImage* im)
{
    const VipsInterpretation t = im->Type;
    const bool gray = t == VIPS_INTERPRETATION_B_W || t == VIPS_INTERPRETATION_GREY16;
    const bool rgb =
        t == VIPS_INTERPRETATION_sRGB || t == VIPS_INTERPRETATION_RGB16 || t == VIPS_INTERPRETATION_RGB;
    const bool cmyk = t == VIPS_INTERPRETATION_CMYK;
    // Packed Lab also has byte bands, so the coding is what separates it from 8-bit Lab, whose
    // bytes are used as they are.
    const bool packedLab =
        im->Coding == VIPS_CODING_LABQ && im->BandFmt == VIPS_FORMAT_UCHAR && im->Bands >= 4;
    const bool lab8 =
        im->Coding == VIPS_CODING_NONE && t == VIPS_INTERPRETATION_LAB && im->BandFmt == VIPS_FORMAT_UCHAR;
    const bool labS =
        im->Coding == VIPS_CODING_NONE && t == VIPS_INTERPRETATION_LABS && im->BandFmt == VIPS_FORMAT_SHORT;
    const bool eight = im->BandFmt == VIPS_FORMAT_UCHAR, sixteen = im->BandFmt == VIPS_FORMAT_USHORT;
    DecodedBands d;
    d.modeChannels = gray ? 1 : cmyk ? 4 : 3;
    const bool plain = im->Coding == VIPS_CODING_NONE && (gray || rgb || cmyk) && (eight || sixteen);
    // The band count is checked as well, since a CMYK image with three bands would lack a colour
    // plane.
    if (!(plain || packedLab || lab8 || labS) || im->Bands < d.modeChannels)
        throw HostError(kErrNotAvailable,
                        "the host opens gray, RGB, CMYK and Lab files of 8 or 16 bits from the engine");
    d.mode = gray ? ImageMode::Gray : rgb ? ImageMode::RGB : cmyk ? ImageMode::CMYK : ImageMode::Lab;
    // Packed Lab counts as 8 bits, because its conversion below writes bytes.
    d.depth = sixteen || labS ? 16 : 8;
    size_t size = 0;
    void* memory = vips_image_write_to_memory(im, &size);
    if (!memory)
        throw HostError(kErrParam, "the engine cannot deliver the pixels: " + engineError());
    // Frees the engine's buffer on every way out, the throws below included.
    std::unique_ptr<void, void (*)(void*)> owned(memory, g_free);
    const int32_t w = im->Xsize, h = im->Ysize;
    const size_t n = size_t(im->Bands), bytes = d.depth / 8;
    // The loops read by these dimensions, so a shorter buffer must be refused first.
    if (size < size_t(w) * size_t(h) * n * bytes)
        throw HostError(kErrParam, "short image from the engine");
    // A packed pixel holds the three colour channels in its first four bytes.
    const size_t planes = packedLab ? n - 1 : n;
    // Five packed bands make four planes: three of colour and one extra.
    for (size_t b = 0; b < planes; ++b)
        d.planes.push_back(std::make_shared<Plane>(w, h, d.depth, 0));
    const auto* base = static_cast<const uint8_t*>(memory);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const uint8_t* pixel = base + (size_t(y) * size_t(w) + size_t(x)) * n * bytes;
            if (packedLab) {
                uint8_t lab[3];
                if (qelCMM_ConvertLab2Lab(pixel, kLabQ, lab, kLabPS, 1) != 0)
                    throw HostError(kErrParam, "the engine's packed Lab does not convert");
                for (size_t c = 0; c < 3; ++c)
                    d.planes[c]->setSample(x, y, lab[c]);
                // Extra bands start at byte 4 and move down by one, so band 4 fills plane 3.
                for (size_t b = 4; b < n; ++b)
                    d.planes[b - 1]->setSample(x, y, pixel[b]);
                continue;
            }
            for (size_t b = 0; b < n; ++b) {
                const uint8_t* at = pixel + b * bytes;
                if (bytes == 1) {
                    d.planes[b]->setSample(x, y, *at);
                } else if (labS) {
                    int16_t s;
                    std::memcpy(&s, at, 2);
                    // The band number picks the scaling, so lightness, a and b, and extra channels
                    // are each undone in their own way.
                    d.planes[b]->setSample(x, y, fromLabS(b, s));
                } else {
                    uint16_t s;
                    std::memcpy(&s, at, 2);
                    d.planes[b]->setSample(x, y, s);
                }
            }
        }
    return d;
}

} // namespace qelhost
