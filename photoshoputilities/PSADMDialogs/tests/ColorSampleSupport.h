#pragma once

// Helpers of the colour dialogs' window tests: a drawing service that paints
// swatches into the cairo port as RGB by the converter's formulas and keeps
// the last call, a converter whose proofing answers a fixed Lab colour (or
// the gamut-warning colour, when the gamut check is on and the colour is
// pure red) and remembers its calls, and settings objects with chosen values.

#include "CProfileInfo.h"
#include "CProofingInfo.h"
#include "CStConvertColor.h"
#include "CStDraw.h"

#include <cairo.h>

#include <cstring>
#include <string>
#include <vector>

namespace colortest {

class RGBDraw : public CStDraw {
public:
    RGBDraw() : CStDraw(true) {}
    using CStDraw::CustomPaintRect;
    void CustomPaintRect(const unsigned char* colour, short type, const Rect& rect, void* port,
                         const char* text) override
    {
        unsigned char c[4];
        std::memcpy(c, colour, 4);
        space = type;
        profile = text ? text : "";
        std::memcpy(painted, colour, 4);
        paintedRect = rect;
        if (type != 0)
            CStConvertColor::ConvertColor(c, type, 0, nullptr, nullptr, -1, -1, nullptr, 0, 0, false, 0,
                                          nullptr);
        auto* cr = static_cast<cairo_t*>(port);
        cairo_save(cr);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
        cairo_set_source_rgb(cr, c[0] / 255.0, c[1] / 255.0, c[2] / 255.0);
        cairo_rectangle(cr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
        cairo_fill(cr);
        cairo_restore(cr);
        ++paints;
    }
    short space = -1;
    std::string profile;
    unsigned char painted[4] = {};
    Rect paintedRect{};
    int paints = 0;
};

struct Call {
    short from, to;
    std::string fromProfile, toProfile, proofProfile;
    short intent;
    int blackPoint;
    bool proofing;
    int showGamut;
};

class ProofConverter : public CStConvertColor {
public:
    std::vector<Call> calls;
    // The Lab colour (8-bit scale) a proofed colour becomes.
    unsigned char proofed[4] = {128, 128, 128, 0};

protected:
    bool CustomConvertColor(unsigned char* c, short from, short to, const char* fp, const char* tp,
                            short intent, char bpc, const char* proof, char pw, char bi, bool proofing,
                            char gamut, const unsigned char* gamutColour) override
    {
        calls.push_back({from, to, fp ? fp : "", tp ? tp : "", proof ? proof : "", intent, int(bpc), proofing,
                         int(gamut)});
        if (proofing) {
            const bool red = from == 0 && c[0] == 255 && c[1] == 0 && c[2] == 0;
            if (red && gamut == 1 && gamutColour) {
                // The warning colour is RGB: shown as its Lab.
                unsigned char g[4] = {gamutColour[0], gamutColour[1], gamutColour[2], 0};
                CStConvertColor::CustomConvertColor(g, 0, 3, nullptr, nullptr, -1, -1, nullptr, 0, 0, false,
                                                    0, nullptr);
                std::memcpy(c, g, 4);
            } else {
                std::memcpy(c, proofed, 4);
            }
            return true;
        }
        return CStConvertColor::CustomConvertColor(c, from, to, fp, tp, intent, bpc, proof, pw, bi, false,
                                                   gamut, gamutColour);
    }
    bool CustomConvertColor(float* c, short from, short to, const char* fp, const char* tp, short intent,
                            char bpc, const char* proof, char pw, char bi, bool proofing, char gamut,
                            const unsigned char* gamutColour) override
    {
        return CStConvertColor::CustomConvertColor(c, from, to, fp, tp, intent, bpc, proof, pw, bi, proofing,
                                                   gamut, gamutColour);
    }
};

// A pixel of an RGB24 surface.
inline std::vector<int> pixel(cairo_surface_t* s, int x, int y)
{
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const uint32_t v = reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s))[x];
    return {int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
}

} // namespace colortest
