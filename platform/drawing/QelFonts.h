#pragma once

// Fonts for the drawer: FreeType faces chosen by family name and traits
// through a private Fontconfig configuration that holds only the fonts
// shipped with the system (the Liberation families), so drawing does not
// depend on the machine's fonts. Names the layouts use that Linux lacks map
// through one fixed alias table (Arial and Helvetica to Liberation Sans,
// Arial Narrow to Liberation Sans Narrow, Times to Liberation Serif, Courier
// to Liberation Mono, Geneva to Helvetica's family, Helvetica-Bold to
// Liberation Sans with the bold trait).
//
// A Font is size-independent: metrics and advances are in font units and
// the caller scales them by size / units per em. Glyph lookups and advances
// are read under one process-wide lock, since FreeType faces are not shared
// between threads safely.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_font_face cairo_font_face_t;

namespace qeldrawing {

enum FontTraits : unsigned {
    kTraitBold = 1,
    kTraitItalic = 2,
    kTraitCondensed = 4,
    kTraitExpanded = 8,
};

// Metrics in font units, descent negative (below the baseline).
struct FontMetrics {
    double unitsPerEm = 1000;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    double capHeight = 0;
    double bboxLeft = 0, bboxBottom = 0, bboxRight = 0, bboxTop = 0;
};

class Font {
public:
    // The installed face of that family (after the alias table) that best
    // matches the traits; null when no installed family has the name. A
    // trait the family lacks is left out (the plain face is used).
    static Font* Open(const std::string& name, unsigned traits);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const FontMetrics& Metrics() const { return _metrics; }
    const std::string& Family() const { return _family; }
    const std::string& StyleName() const { return _style; }
    // Glyph indices of the code points (0 where the face has none) and their
    // advances in font units, read in one locked call.
    void Glyphs(const std::u32string& text, std::vector<uint32_t>& glyphs,
                std::vector<double>& advances) const;
    // The cairo face over the FreeType face; owned by the font.
    cairo_font_face_t* CairoFace() const { return _cairo; }

    // The family the alias table maps a name to (the name itself otherwise).
    static std::string Alias(const std::string& name);
    // The traits a face name carries through the alias table (bold for
    // "Helvetica-Bold"), added to those asked of Open; 0 for other names.
    static unsigned AliasTraits(const std::string& name);

private:
    Font() = default;
    void* _face = nullptr; // FT_Face
    cairo_font_face_t* _cairo = nullptr;
    FontMetrics _metrics;
    std::string _family;
    std::string _style;
};

} // namespace qeldrawing
