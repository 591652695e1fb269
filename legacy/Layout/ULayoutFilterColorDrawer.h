#pragma once

// Presents one colour of a layout's colour items: a swatch (with a gap strip
// when the colour is close to the previous swatch's, and split into the
// item colour and the colour as shown under the target or proofing
// settings), the numeric composition of the colour as text (its components
// in a colour space, or its ink levels), control-point markers and part
// labels of gradient columns, and the pixels of a swatch written straight
// into an image rectangle.
//
// Colour spaces: 0 RGB, 1 HSB, 2 CMYK, 3 Lab, 4 Gray, 5 HSL, 6 XYZ; a
// composition space adds -1 (the colour's own) and -2 (its ink levels).
// 8-bit colours hold CMYK and gray as 255 minus the ink and Lab as L scaled
// to 0..255 with a and b offset by 128; float colours CMYK and gray as 1
// minus the ink and Lab as L 0..100 with signed a and b. Rectangles are
// pixels, right and bottom exclusive. A profile name longer than 255 bytes
// is taken as none. Conversions go through CStConvertColor; a failed
// conversion to RGB for painting leaves the rectangle unpainted.
//
// sGapLastColor, the 8-bit Lab colour of the previous swatch, is shared by
// the whole process without a lock; layouts are drawn on one thread at a
// time.

#include "NDrawerTypes.h"
#include "qelTypes.h"

#include <cstdint>
#include <string>
#include <vector>

class NDrawer;

class ULayoutFilterColorDrawer {
public:
    // Bits of Gap1Color's result.
    static constexpr int kGapLeft = 1;
    static constexpr int kGapTop = 2;

    static unsigned char sGapLastColor[4];
    static const unsigned char whiteGapRGBFilterColor[4];
    static const unsigned char blackGapRGBFilterColor[4];
    static const unsigned char grayGapRGBFilterColor[4];
    static bool sPluginDrawing;

    // The settings a colour is shown under: a target space (-1 none) with its
    // profile, the preserve flag, intent and black-point compensation.
    struct TTarget {
        short space = -1;
        const char* profile = nullptr;
        bool preserve = false;
        short intent = -1;
        char blackPoint = -1;
    };
    // Proofing of a swatch.
    struct TProof {
        bool show = false;
        const char* profile = nullptr;
        short intent = -1;
        char blackPoint = -1;
        bool paperWhite = false;
        bool blackInk = false;
        bool gamutWarning = false;
        const unsigned char* gamutColour = nullptr;
    };
    // How a composition is written.
    struct TComposition {
        short space = -1;
        int arrangement = 2; // 1 horizontal, 2 vertical
        const char* separator = nullptr;
        bool captions = true;
        const char* fontName = nullptr;
        int16_t fontNumber = 0;
        int fontSize = 12;
        int fontStyle = 0;
        RGBColor textColour{0, 0, 0};
        bool inksOn = false;
        const qelTypes::TRipInkLevels* levels = nullptr;
        const qelTypes::TRipInkColors* inks = nullptr;
        bool compact = false;
        bool percent = false;
        int precision = 1;
        int inkStep = 0;
    };

    // One element of a composition text: caption, value with its suffix,
    // the column width, and whether a value is shown (an ink without level
    // in a vertical list shows its caption alone).
    struct TCompositionElement {
        std::string caption;
        std::string value;
        long width = 0;
        bool hasValue = true;
    };
    // The elements a composition draws, in order (the drawer measures the
    // widths). Exactly one of the colours is given: float or 8-bit form.
    // hueNarrowing receives what the vertical arrangement takes off the hue
    // column.
    static std::vector<TCompositionElement> CompositionElements(NDrawer* drawer, const float* colour,
                                                                const unsigned char* bytes, short space,
                                                                const char* profile, const TTarget& target,
                                                                const TComposition& composition,
                                                                long* hueNarrowing);

    static void Draw1Color(NDrawer* drawer, const Rect& rect, const unsigned char* colour, short space,
                           long gapWidth, long gapHeight, int64_t gapDistance, bool innerMark,
                           const char* profile, const TTarget& target, const TProof& proof);
    // A gap strip for a colour close to sGapLastColor: kGapLeft (a left strip
    // of the gap width), kGapTop (a top strip of the gap height, taken when
    // both sizes are set) or 0. The gap colour is black for a light colour
    // (L byte 128 or more), white otherwise, in RGB.
    static int Gap1Color(const qelTypes::VRect& rect, const unsigned char* colour, short space, long gapWidth,
                         long gapHeight, int64_t gapDistance, unsigned char* gapColour, short* gapSpace,
                         qelTypes::VRect* gapRect, const char* profile);
    static void PaintRect(NDrawer* drawer, const NRect<long>& rect, const unsigned char* colour, short space,
                          const char* profile);
    // The first colour over the rectangle, the second over its lower-right
    // triangle.
    static void PaintRect(NDrawer* drawer, const NRect<long>& rect, const unsigned char* colour, short space,
                          const unsigned char* colour2, short space2, const char* profile,
                          const char* profile2);
    static void Draw1Composition(NDrawer* drawer, const Rect& rect, const float* colour, short space,
                                 const char* profile, const TTarget& target, const TComposition& composition);
    // Integer values; the precision of the composition is not used.
    static void Draw1Composition(NDrawer* drawer, const Rect& rect, const unsigned char* colour, short space,
                                 const char* profile, const TTarget& target, const TComposition& composition);
    // 255 black, 0 white, other bytes nothing.
    static void Draw1CtrlPt(NDrawer* drawer, const Rect& rect, unsigned char point);
    static void Draw1Parts(NDrawer* drawer, const Rect& rect, const unsigned char* label, const char* fontName,
                           int16_t fontNumber, int fontSize, int fontStyle, const RGBColor& textColour);
    // Fills the rectangle (moved by the filter origin, clipped to the
    // destination) with the colour converted to the destination's space
    // (by the host image mode) at its sample depth (8 or 16 bits; other
    // depths write nothing). The destination descriptor is trusted to
    // describe its memory.
    static void Filter1Color(qelTypes::TImageRect* destination, int hostMode, const qelTypes::VRect& rect,
                             long originH, long originV, const float* colour, short space, long gapWidth,
                             long gapHeight, int64_t gapDistance, const char* profile, const TTarget& target,
                             const TTarget& destinationSettings);

    // The plug-ins' drawing, switched on by a plug-in for its whole process:
    // the two-colour PaintRect goes through the drawing service
    // (CStDraw::PaintRect with split 0 on the drawer's port), and
    // Filter1Color writes 16-bit RGB, CMYK and Lab in the host's encodings
    // through qelCMM_ConvertPS (Encode16ForPlugin). Off: the framework's own
    // drawing and full-range 16-bit words.
    static void SetPluginDrawing(bool on) { sPluginDrawing = on; }
    static bool PluginDrawing() { return sPluginDrawing; }
    // A float colour of the space as the plug-ins' 16-bit words: RGB, CMYK
    // (kept as 1 minus the ink) and Lab in the host's encodings, HSB, grey
    // and HSL by the plain conversion (UColor32::Color32ToColor16).
    static void Encode16ForPlugin(const float* colour, short space, uint16_t* words);

    // The colour space of a host image mode.
    static short SpaceOfHostMode(int hostMode);
    // A profile name, or none when longer than 255 bytes.
    static const char* ProfileOrNone(const char* name);
};
