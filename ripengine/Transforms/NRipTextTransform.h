#pragma once

// NRipTextTransform: the "Text" element. It renders a marked-up text (every
// "&" escaped first) with a font of the job at the object's output
// resolution times its placement scale (0.98 of it for a factor below 1),
// dark on light unless "invert", matches the rendering to the image's colour
// space, bands and depth, and pastes it at (left, top), clipped at the
// image's top and left edges and aligned inside the box of "maxwidth".
//
// Attributes: "value" (markup; empty leaves the image as it is), "fontname"
// ("Arial"), "fontface" ("Normal"), "fontsize" (12), "alignment" (left,
// center, right after lowering), "invert" (yes/no words), "left", "top",
// "maxwidth" (lengths, points by default; 0, 0 and 500 points), "fontID"
// (a job source holding the font file; the engine's default font without
// one). Refactoring resolves variables and registers the font with the
// object's font centre, writing its family and style into "fontname" and
// "fontface". The rule transform derives from this class.

#include "NRipTransformClass.h"

class NRipObject;

// The settings of one run, lengths in points.
struct TRipTextTParams {
    NString text;
    NString fontName = NString("Arial");
    NString fontFace = NString("Normal");
    double fontSize = 12.0;
    int32_t alignment = 0; // 0 left, 1 centre, 2 right
    bool invert = false;
    double left = 0.0;
    double top = 0.0;
    double maxWidth = 500.0;
};

class NRipTextTransform : public NRipTransform {
    NDECLARE_DYNAMIC(NRipTextTransform)
public:
    static const char* const kElementName;
    NRipTextTransform();
    NRipTextTransform(const std::string& name, NBaseObject* parent);
    NRipTextTransform(const std::string& name, NBaseObject* parent, const NRipValidationManager* table);
    ~NRipTextTransform() override;
    void Clone(NRipBaseObject& other) override;
    int32_t Link(const QelVImage& input, QelVImage& output) override;
    virtual NRipTextTransform& operator=(const NRipTextTransform& other);
    // 0, or -1 without refactored data or when reading failed (reported).
    virtual int32_t _params(TRipTextTParams& params);

    // The validator table of "Text", shared with the rule transform.
    static const NRipValidationManager* ValidationTable();
    // "alignment" lowered: "right" 2, "center" 1, anything else 0.
    static int32_t AlignmentOf(const NString& text);
    // The yes/no words that read as true, without case.
    static bool IsYes(const NString& text);

protected:
    QelVImage _link(const QelVImage& input) override;
    int32_t _refactor(uint64_t flags, NRipBasePtrArray* resolvers) override;

private:
    // The rendering at pixel position (x, y): the part before the image's
    // top or left edge cut away, moved inside the box for the alignment,
    // pasted into the input (or alone without a valid input).
    static QelVImage _place(QelVImage text, const QelVImage& input, NRipObject& object, int32_t x, int32_t y,
                            int32_t box, int32_t alignment, double resX, double resY);
};
