#pragma once

// Readers of a colour library record carried in a CDataContainer: the
// record's colour or gradient at an index (counted from 1 among the
// elements of the same tag with id 0, in container order) back into the
// colour model.
//
// At an index an object of the running process ('cPTR' a colour, 'gPTR' a
// gradient) goes before the XML text ('cXML', 'gXML'). The object element
// holds exactly the 8 bytes of a UFlavorObjects token of a live object of
// that kind; anything else is no object, and the XML at the index is read
// instead. Bytes from a file or another source never become an address.
// The XML text ends at its first zero byte or at the end of its element,
// whichever comes first.
//
// Text that is not well-formed XML throws the parser's exception of the
// NException family, with the container unlocked again. The field type is
// not read.

//
// Colour library records, data containers and coloration items
// (USyncNColorationRecords.cpp, USyncNColorationItem.cpp and
// USyncNColorationSync.cpp, built with the colour library as
// qel_colorlibsync). Containers come from library records, documents and
// drags: every element is read only when it has exactly the size its tag
// asks for ('fvPf' and 'gPrS' 256 bytes, 'fIkL' 66, 'f' colours 16, 'g' and
// 'r' gradients 4576), and object elements only as live tokens (above).
// Colours travel as four floats in the host's spaces (0 RGB, 1 HSB, 2 CMYK,
// 3 Lab, 4 Gray, 5 HSL, 6 XYZ) as UColor32 holds them, CMYK inverted;
// gradients as the 4576-byte float record. Codes are 0 or the container's
// and the library's own; a missing table, record or item answers 0 and
// changes nothing.

#include "FblBase.h"
#include "NString.h"
#include "qelTypes.h"

#include <cstdint>
#include <vector>

class CDataContainer;
class CMemoryController;
class NColor;
class NColoration;
class NColorationItem;
class NColorations;
class NGradient;
struct TChannelInfo;
struct TVDBTableDescriptor;
namespace fbl {
class ArraySet;
class I_Table;
} // namespace fbl

class USyncNColoration {
public:
    USyncNColoration() = delete;

    // Codes of the synchronisations.
    static constexpr int16_t kErrNoTarget = -109;
    static constexpr int16_t kErrNoField = -50;
    static constexpr int16_t kErrNoItem = -108;

    // True when the colour was set from the element at the index; false,
    // the colour untouched, when there is none.
    static bool GetColorByField(unsigned char fieldType, CDataContainer* container, int index,
                                NColor* colour);
    static bool GetGradientByField(unsigned char fieldType, CDataContainer* container, int index,
                                   NGradient* gradient);

    // --- Library records ---------------------------------------------------------------

    // The record of the id into the container: 'fvPf' (the library's
    // profile name in 256 bytes), then for each field in order the first
    // colour field's colour ('cXML', then its flat gradient as 'gXML'), the
    // first gradient field's gradient ('gXML', then its first colour as
    // 'cXML'), the ink-level fields as 'fIkL' levels of the library's
    // enabled ink set (when its scheme is loaded), each under the field's
    // name; then the record stream as 'fvBO'. The first failing addition
    // stops the rest and is the result. The integer and byte arguments are
    // not used.
    static int16_t RegisterToDataContainer(fbl::smart_ptr<fbl::I_Table> table, unsigned int id, int unused,
                                           unsigned char* unusedBytes, CDataContainer* container,
                                           TVDBTableDescriptor* descriptor);
    // Only the record stream.
    static int16_t RegisterToDataContainer(fbl::smart_ptr<fbl::I_Table> table, unsigned int id,
                                           CDataContainer* container, TVDBTableDescriptor* descriptor);
    // The item's gradient from the first source the container holds: a
    // gradient object or XML, an 'r' then a 'g' record (with the 'gPrS' name
    // suffix while an 'r' tag is there), a colour object or XML, an 'f'
    // colour (tags in the order RGB, HSB, CMY, Lab, Gry, HSL, XYZ), each
    // with the 'fvPf' profile; the 'fvBO' stream becomes the item's
    // information; 'fIkL' levels are set (recolouring the item unless its
    // colour came from an 'f' element), else the levels are cleared. 0.
    static int16_t DataContainerToColorationItem(CDataContainer* container, NColorationItem* item);
    // The container's elements of the index into the record of the id (the
    // current record for 0): its 'fvBO' stream alone when it holds one,
    // else field by field the ink levels, colours and gradients of the
    // fields' own types and depths, private fields left alone.
    static int16_t DataContainerToRegister(fbl::smart_ptr<fbl::I_Table> table, unsigned int id,
                                           CDataContainer* container, int index, fbl::EValueAccess access,
                                           TVDBTableDescriptor* descriptor);
    // The colour (four floats) or gradient record of the field type's space
    // that the container's elements of the index give, converted from its
    // 'fvPf' profile to the target profile when their spaces differ; false,
    // the output untouched, when there is none.
    static bool GetColorByField(unsigned char fieldType, CDataContainer* container, int index, float* colour,
                                char* targetProfile);
    static bool GetGradientByField(unsigned char fieldType, CDataContainer* container, int index,
                                   qelTypes::TGradientType32* gradient, char* targetProfile);

    // --- Synchronisation -------------------------------------------------------------
    //
    // The mask has bit i for the item at index i below 32: items from the
    // 33rd on are synchronised but never reported. -109 without a
    // coloration (colorations) or a table, -50 without the library field
    // needed; otherwise 0 or the code of the record applied that stopped
    // the visit. Work done before a failure stays.

    // Each item takes the first record that carries its information's
    // "Name"; items without a name are left alone and not reported.
    static int16_t SyncronizeColorationByName(CMemoryController* memory, fbl::smart_ptr<fbl::I_Table> table,
                                              NColoration* coloration, unsigned int* mask);
    // Each item takes the records whose colour ("Color", else "Gradient";
    // every step of a gradient) lies at the smallest difference from its
    // own, no farther than the limit (a squared difference); of several the
    // last in record order decides. The records' "__Status" is left marking
    // the last item's nearest records.
    static int16_t SyncronizeColorationByColor(CMemoryController* memory, fbl::smart_ptr<fbl::I_Table> table,
                                               NColoration* coloration, unsigned int* mask, double limit);
    // New colorations from the document's channel map filled with the
    // records in order (those of the set, or all sorted by "__Code"), one
    // record an item from the background on; items no record reaches stay
    // disabled and white. Named with the base name, or the base name, "-"
    // and the number of colorations already held. A channel map that
    // FillColorationFromMap refuses throws as it does; colorations made
    // before stay.
    static int16_t
    CreateColorationsFromTable(CMemoryController* memory, fbl::smart_ptr<fbl::ArraySet> records,
                               fbl::smart_ptr<fbl::I_Table> table, NColorations* colorations,
                               qelTypes::TChannelMap* map, const std::vector<TChannelInfo>& channels,
                               const NString& baseName, const NString& backgroundName, int engine);
};
