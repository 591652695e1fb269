/*
 * Opens fonts by name and traits and supplies their metrics, glyph numbers and advances in
 * unscaled font units. A name first goes through the alias table; Fontconfig then picks a file
 * from its own private configuration, FreeType opens it and cairo wraps the face. One process-wide
 * lock guards the FreeType library and the Fontconfig configuration, which all fonts share. Cairo
 * may hold a face longer than the Font does, so the face is freed by a callback from cairo.
 */
#include "QelFonts.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include FT_ADVANCES_H

#include <strings.h>

#include <mutex>
#include <string>

namespace qeldrawing {

namespace {

struct AliasEntry {
    const char* name;
    const char* family;
    unsigned traits; // added to the caller's traits (a face name such as "Helvetica-Bold")
};

// Compared without regard to letter case.
constexpr AliasEntry kAliases[] = {
    {"Arial", "Liberation Sans", 0},     {"Arial Narrow", "Liberation Sans Narrow", 0},
    {"Helvetica", "Liberation Sans", 0}, {"Helvetica-Bold", "Liberation Sans", kTraitBold},
    {"Geneva", "Liberation Sans", 0},    {"Times", "Liberation Serif", 0},
    {"Courier", "Liberation Mono", 0},
};

// The lock is not recursive and doneFace takes it, so code that holds it must not drop the last
// cairo reference to a face.
std::mutex& libraryLock()
{
    static std::mutex lock;
    return lock;
}

// Made on first use and kept for the life of the process (FreeType and
// Fontconfig state is not torn down while cairo may still hold faces).
struct Library {
    FT_Library ft = nullptr;
    FcConfig* config = nullptr;
};

// The initializer runs once, and a failure is not retried: ft or config stays null and Open
// returns null from then on.
Library& library()
{
    static Library lib = [] {
        Library l;
        if (FT_Init_FreeType(&l.ft))
            l.ft = nullptr;
        l.config = FcConfigCreate();
        // The shipped fonts' folder and the system's font cache, read only:
        // nothing of the machine's own configuration comes in.
        const std::string conf = std::string("<fontconfig><cachedir>" QEL_FONT_CACHE "</cachedir><dir>") +
                                 QEL_FONT_DIR + "</dir></fontconfig>";
        if (l.config && (!FcConfigParseAndLoadFromMemory(
                             l.config, reinterpret_cast<const FcChar8*>(conf.c_str()), FcFalse) ||
                         !FcConfigBuildFonts(l.config))) {
            FcConfigDestroy(l.config);
            l.config = nullptr;
        }
        return l;
    }();
    return lib;
}

// Cairo identifies user data by the address of the key, so its content does not matter.
const cairo_user_data_key_t kFaceKey{};

void doneFace(void* face)
{
    // FreeType needs opening and closing faces of one library to be serialized, and cairo may call
    // this from whichever thread drops the last reference.
    std::lock_guard<std::mutex> guard(libraryLock());
    FT_Done_Face(static_cast<FT_Face>(face));
}

// Fontconfig answers with the nearest font even when the family is absent, so without this check
// an unknown name would open some other font. A font can list several family names, and one equal
// name is enough.
bool familyMatches(FcPattern* match, const std::string& family)
{
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcasecmp(reinterpret_cast<const char*>(name), family.c_str()) == 0)
            return true;
    return false;
}

// The result is in font units. The OS/2 table has a cap height only from version 2 on; otherwise
// the top of the letter 'H' is measured, and a font without that glyph falls back to its ascender.
double capHeightOf(FT_Face face)
{
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 && os2->version >= 2 && os2->sCapHeight > 0)
        return os2->sCapHeight;
    const FT_UInt glyph = FT_Get_Char_Index(face, 'H');
    if (glyph && FT_Load_Glyph(face, glyph, FT_LOAD_NO_SCALE) == 0)
        return double(face->glyph->metrics.horiBearingY);
    return double(face->ascender);
}

} // namespace

std::string Font::Alias(const std::string& name)
{
    for (const auto& entry : kAliases)
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.family;
    return name;
}

unsigned Font::AliasTraits(const std::string& name)
{
    for (const auto& entry : kAliases)
        if (strcasecmp(entry.name, name.c_str()) == 0)
            return entry.traits;
    return 0;
}

// Returns a new Font that the caller owns, or null when the family is not found or its file does
// not open.
Font* Font::Open(const std::string& name, unsigned traits)
{
    const std::string family = Alias(name);
    // "Helvetica-Bold" becomes "Liberation Sans" above, and the bold part of the name survives
    // only through these traits.
    traits |= AliasTraits(name);
    std::lock_guard<std::mutex> guard(libraryLock());
    Library& lib = library();
    if (!lib.ft || !lib.config || family.empty())
        return nullptr;

    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (traits & kTraitBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (traits & kTraitItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Condensed wins when both width traits are set.
    if (traits & kTraitCondensed)
        FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_CONDENSED);
    else if (traits & kTraitExpanded)
        FcPatternAddInteger(pattern, FC_WIDTH, FC_WIDTH_EXPANDED);
    // FcFontMatch expects a pattern that has been through both substitutions.
    FcConfigSubstitute(lib.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(lib.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match)
        return nullptr;

    Font* font = nullptr;
    FcChar8* file = nullptr;
    int index = 0;
    // The path belongs to the match, so the match is released only after FreeType has opened the
    // file.
    if (familyMatches(match, family) && FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        FT_Face face = nullptr;
        if (FT_New_Face(lib.ft, reinterpret_cast<const char*>(file), index, &face) == 0) {
            font = new Font();
            font->_face = face;
            font->_family = face->family_name ? face->family_name : family;
            font->_style = face->style_name ? face->style_name : "";
            FontMetrics& m = font->_metrics;
            m.unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
            m.ascent = face->ascender;
            m.descent = face->descender;
            // The descender is negative below the baseline: height 1150, ascender 900 and
            // descender -200 leave 1150 - 1100 = 50.
            m.leading = double(face->height) - double(face->ascender - face->descender);
            if (m.leading < 0)
                m.leading = 0;
            m.capHeight = capHeightOf(face);
            m.bboxLeft = face->bbox.xMin;
            m.bboxBottom = face->bbox.yMin;
            m.bboxRight = face->bbox.xMax;
            m.bboxTop = face->bbox.yMax;
            font->_cairo = cairo_ft_font_face_create_for_ft_face(face, FT_LOAD_NO_HINTING);
            // Attached without a destroy function, as the Font still owns the face at this point.
            cairo_font_face_set_user_data(font->_cairo, &kFaceKey, face, nullptr);
        }
    }
    FcPatternDestroy(match);
    return font;
}

Font::~Font()
{
    // The FreeType face lives as long as cairo holds the font face; the last
    // reference frees it.
    if (_cairo) {
        // Setting the same key again replaces the entry, now with doneFace as its destroy
        // function. This must come before the destroy call, which may drop the last reference. The
        // lock is not held here because doneFace takes it.
        cairo_font_face_set_user_data(_cairo, &kFaceKey, _face, doneFace);
        cairo_font_face_destroy(_cairo);
    }
}

// Gives one glyph and one advance per code point, with no kerning or ligatures; both vectors are
// resized to the text.
void Font::Glyphs(const std::u32string& text, std::vector<uint32_t>& glyphs,
                  std::vector<double>& advances) const
{
    glyphs.resize(text.size());
    advances.resize(text.size());
    std::lock_guard<std::mutex> guard(libraryLock());
    auto face = static_cast<FT_Face>(_face);
    for (size_t i = 0; i < text.size(); ++i) {
        // A character the font lacks gives glyph 0, the missing-glyph shape, and its advance is
        // still looked up.
        glyphs[i] = FT_Get_Char_Index(face, FT_ULong(text[i]));
        FT_Fixed advance = 0;
        // Without scaling the advance is in font units, to be related to unitsPerEm; a failed
        // lookup counts as zero width.
        if (FT_Get_Advance(face, glyphs[i], FT_LOAD_NO_SCALE, &advance))
            advance = 0;
        advances[i] = double(advance);
    }
}

} // namespace qeldrawing
