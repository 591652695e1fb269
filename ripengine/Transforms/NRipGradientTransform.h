#pragma once

// NRipGradientTransform: the "Gradient" element, at the same time a colour
// ramp (its stops, space and profile, read by the colour data model) and a
// placement. Colour mode ("composition" empty) pastes a strip of patches at
// (left, top), one run of the strip's width for each of "percentages" (","
// separated; "percentbase" stands for the ramp's full strength, index 0),
// optionally framed by a one-pixel "borderColor" (8-bit values in the ramp's
// space; text from "@" on ignored); with the job's colour-substitution
// callback and a "name" the host may replace the colours first.
// Composition mode prints the values of the ramp's full-strength colour in
// the model "composition" names as a text label (built-in formats, or a
// "formater" of literal text, "%d", "%%" and "\n"), matched to the image and
// pasted at (left, top).
//
// Lengths are whole pixels of the object's output raster; 0 resolution
// counts as 72. Refactoring in composition mode registers the label's font
// ("fontID", or the engine's default) and writes its family and style into
// "fontname" and "fontface". Messages are NRipGradientTransformException.

#include "NPath.h"
#include "NRipTicketFile.h"
#include "NRipTransformClass.h"

#include <memory>
#include <vector>

class NGradient;

// The parameters of one run.
struct TRipGradientTParams {
    NString gradientText;
    NString name;
    NString maxIndex;
    NString space = NString("RGB");
    NString profileName;
    NPath alias;
    NString useProfile = NString("N");
    NString percentages = NString("100");
    double percentBase = 100.0;
    NString composition;
    NString formater;
    NString arrange = NString("horizontal");
    NString borderColor;
    NString left = NString("0px");
    NString top = NString("0px");
    NString width = NString("1px");
    NString height = NString("1px");
    NString fontName = NString("Arial");
    NString fontFace = NString("Normal");
    double fontSize = 12.0;
    int32_t alignment = 0;
    bool invert = false;
};

class NRipGradientTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipGradientTransform)
public:
    static const char* const kElementName;
    NRipGradientTransform();
    NRipGradientTransform(const std::string& name, NBaseObject* parent);
    NRipGradientTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipGradientTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipGradientTransform& operator=(const NRipGradientTransform& other);

    // 0, or -1 without refactored data or when reading failed (reported).
    int32_t _params(TRipGradientTParams& params);

    // The ramp index of a percentage: p = base gives 0, p = 0 gives steps-1.
    static int64_t RampIndex(unsigned steps, double base, double percentage);
    // The label's text: the format's literal text, "%d" (one value each, at
    // most as many as given), "%%" and line feeds; false for any other "%"
    // sequence or too few values. At most 1023 bytes, cut before a UTF-8
    // continuation byte.
    static bool FormatLabel(const std::string& format, const std::vector<int>& values, std::string& text);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;

private:
    QelVImage _linkColor(const TRipGradientTParams& params, const QelVImage& input);
    QelVImage _linkComposition(const TRipGradientTParams& params, const QelVImage& input);
    // Lets the host's colour library replace the ramp's colours at the
    // percentages: the ramp becomes a 256-step ramp of the library's profile.
    void _substitute(NGradient& ramp, const TRipGradientTParams& params, const std::vector<double>& percentages,
                     int32_t (*callback)(int32_t, void*, void*), void* user, int engine);
    // The ramp of the refactored element, read with the working engine. Its
    // "Alias" profile is read through the descriptor its file is opened with
    // (held in `alias` while the ramp is used); one that holds no profile,
    // or is not there, is left out, so the ramp never opens a file by name.
    std::unique_ptr<NGradient> _ramp(int engine, NRipTicketFile::TFile& alias);
};
