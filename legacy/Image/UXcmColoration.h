#pragma once

// The XML colorations file ("xcm") of the older model: a root
// "Colorations" with the working profiles and one "Coloration" element per
// coloration, each holding one "ColorationItem" element per item. Names are
// matched without regard to case; the file is UTF-8, the model keeps its
// texts in Mac Roman. Results are 0 or a negative code: -36 for a document
// that is not a colorations file (wrong root, unknown method or space,
// item IDs missing, outside 0..55 or repeated), -43 for a file that cannot
// be read or written, -19 / -20 for XML text that cannot be parsed /
// written, -1 for a model element that cannot be fetched. A coloration holds
// at most 56 items.
//
// The unit helpers its texture elements use convert between the measure units an item keeps its
// texture origins in (MeasureUnits: 0 pixels, 1 points, 2 inches,
// 3 millimetres, 4 centimetres, 5 picas, 6 repeats, 7 metres) and the unit
// codes NUnitConvert names in text (0 mm, 1 cm, 2 m, 3 in, 4 no unit name,
// 5 pixels, 6 points, 7 picas, 8 repeats, 9 percent, -1 none).

#include "CColorationItemEXT.h"

class CColoration;
class CProfileInfo;
class CProofingInfo;
namespace qelTypes {
struct TRipInkColors;
struct TRipInkLevels;
} // namespace qelTypes
class CColorationItem;
class CColorations;
class NXML;
class NPath;
class NString;
struct TProfileDesc;

#include <cstdint>
#include <string>

class UXcmColoration {
public:
    UXcmColoration() = delete;

    // A caller's way of finding a profile file (the shared callback form).
    using TProfileResolverProc = int (*)(const char* path, const char* second, char** resolved, void* user);
    static constexpr int kMaxItems = 56;
    static constexpr uint32_t kAllColorations = 0xFFFFFFFF;

    // --- documents ----------------------------------------------------------------
    // The index selects one coloration by its position, or all with
    // kAllColorations. `unused` texts are accepted and ignored.
    static int16_t LoadColorations(CColorations* colorations, const std::string& path,
                                   const std::string& unused, uint32_t index, TProfileResolverProc resolver,
                                   void* data);
    static int16_t LoadColorations(CColorations* colorations, NXML& document, const std::string& unused,
                                   const std::string& loadPath, uint32_t index, TProfileResolverProc resolver,
                                   void* data);
    static int16_t LoadColorationsFromStream(CColorations* colorations, const std::string& text,
                                             const std::string& unused, uint32_t index,
                                             TProfileResolverProc resolver, void* data);
    static int16_t SaveColorations(CColorations* colorations, const std::string& path,
                                   const std::string& unused);
    static int16_t SaveColorations(CColorations* colorations, NXML& document, const std::string& unused);
    static int16_t SaveColorationsFromStream(CColorations* colorations, std::string& text,
                                             const std::string& unused);
    // One "Coloration" root into a coloration that has no items yet.
    static int16_t LoadColoration(CColoration* coloration, NXML& document, const std::string& unused,
                                  const std::string& loadPath, TProfileResolverProc resolver, void* data);
    static int16_t SaveColoration(CColoration* coloration, NXML& document, const std::string& unused);
    // One "ColorationItem" root; the ID read goes to `id` (left as it is
    // when the element has none).
    static int16_t LoadColorationItem(CColorationItem* item, CColoration* coloration, int32_t* id,
                                      NXML& document, const std::string& loadPath,
                                      TProfileResolverProc resolver, void* data);
    static int16_t SaveColorationItem(CColorationItem* item, int32_t index, NXML& document);

    // The image mode (3 RGB, 4 CMYK, 9 Lab) and colour channel count a
    // document for the coloration at that position of the file needs; the
    // outputs stay as they are for other spaces or when there is no such
    // coloration. -43 for a file that cannot be read, -50 for
    // kAllColorations.
    static int16_t GetColorationInfo(const std::string& path, uint32_t index, int* mode, int* channels);

    // --- colour-management elements --------------------------------------------------
    // The profile name is resolved through ResolveProfileInfo; `folder` is
    // the colorations file's folder. Writers add the "Alias" of a profile
    // the list knows.
    static int16_t LoadProfileInfo(CProfileInfo* info, NXML& document, const std::string& folder,
                                   TProfileResolverProc resolver, void* data);
    static int16_t SaveProfileInfo(CProfileInfo* info, NXML& document);
    static int16_t LoadProofingInfo(CProofingInfo* info, NXML& document, const std::string& folder,
                                    TProfileResolverProc resolver, void* data);
    static int16_t SaveProofingInfo(CProofingInfo* info, NXML& document);
    // Levels by ink identifier; with the coloration's ink colours (may be
    // null) the levels are mapped onto its inks. `enable` is set when the
    // element holds levels.
    // The profile a file names, as a known profile: through the callback
    // (may be null), then by full path against the folder, read from that
    // file, by file name, and last by name. 0 when found (or when both path
    // and name are empty); -43 when not found, reported to the error handler
    // as "Profile '<path or name>' not found".
    static int16_t ResolveProfileInfo(const NPath& path, const NString& name, TProfileDesc& descriptor,
                                      const NPath& folder, TProfileResolverProc resolver, void* data);
    // The model's name (Mac Roman) for a stored name and alias: the resolved
    // profile's, else the name, else the alias.
    static std::string ResolvedProfileName(const std::string& name, const std::string& alias,
                                           const std::string& folder, TProfileResolverProc resolver, void* data);
    // The file name (UTF-8) of the listed profile of that name; empty when
    // the list does not know the name.
    static std::string ProfileAlias(const std::string& name);
    static int16_t LoadInkLevels(qelTypes::TRipInkLevels* levels, uint8_t* enable,
                                 const qelTypes::TRipInkColors* inks, NXML& document);
    static int16_t SaveInkLevels(const qelTypes::TRipInkLevels* levels, NXML& document);

    // --- information data -------------------------------------------------------------
    // "IDataHex": the container's stream as hexadecimal text. "IData": the
    // coloration's user fields as "[name|type|value]" entries.
    static int16_t LoadIDataHex(CColoration* coloration, NXML& document);
    static int16_t SaveIDataHex(CColoration* coloration, NXML& document);
    static int16_t LoadIData(CColoration* coloration, NXML& document);
    static int16_t SaveIData(CColoration* coloration, NXML& document);
    // The same element exchanged through the fields of the colour layout
    // file at `layoutPath`: the reader sets each entry's value on the first
    // body field of that name (by the field's type) and then stores every
    // field of the layout in the coloration; the writer fills the layout
    // from the coloration and writes the body's fields by their types. A
    // layout file that cannot be read gives its reading result. These two
    // are built into the layout library (qel_layout), which callers then
    // link.
    static int16_t LoadIData(CColoration* coloration, NXML& document, const std::string& layoutPath);
    static int16_t SaveIData(CColoration* coloration, NXML& document, const std::string& layoutPath);
    // Converts the text to UTF-8 and decodes the decimal character
    // references "&#n;" and "&amp;#n;" in it.
    static void HTML2Unicode(NString& text);

    // -1 for a value outside 0..7.
    static int32_t UnitMeasures2Types(MeasureUnits units);
    // Pixels for 4, for percent and for anything outside 0..8.
    static MeasureUnits UnitTypes2Measures(int32_t types);
    // A number and a unit name in any order and case, blanks ignored; a text
    // without a number gives 0, one without a known unit pixels.
    static void String2ValueUnits(std::string text, double* value, MeasureUnits* units);
    // The value with two decimals, a blank and the unit's name.
    static std::string ValueUnits2String(double value, MeasureUnits units);
};
