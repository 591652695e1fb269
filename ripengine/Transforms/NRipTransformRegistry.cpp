/*
 * Pairs element names with run-time class records by position: a name's place in one array is the
 * place of its record in the other. A lookup goes from the element name through IndexOf to a
 * number, and from that number through typeObjectsTable to the record. Both accessors lead to one
 * process-wide array, which TScopedClass overwrites at a single slot and puts back when it goes
 * out of scope. The two lists carry no cross-check, so an entry added, removed or moved in one
 * needs the same change at the same place in the other.
 */
#include "NRipTransformRegistry.h"

#include "NRipBandAdditionTransform.h"
#include "NRipBandCountTransform.h"
#include "NRipBandOrderTransform.h"
#include "NRipBitsPerComponentTransform.h"
#include "NRipBlurTransform.h"
#include "NRipCMMAssignTransform.h"
#include "NRipCMMConvertTransform.h"
#include "NRipCMMTransform.h"
#include "NRipCacheTransform.h"
#include "NRipChokeTransform.h"
#include "NRipChromundCMMTransform.h"
#include "NRipChromundTransform.h"
#include "NRipCodeTransform.h"
#include "NRipColorationExTransform.h"
#include "NRipColorlayoutExTransform.h"
#include "NRipColorsamplerExTransform.h"
#include "NRipColorspecialExTransform.h"
#include "NRipCropTransform.h"
#include "NRipEmbedColorationTransform.h"
#include "NRipFlipTransform.h"
#include "NRipGammaTransform.h"
#include "NRipGradientTransform.h"
#include "NRipHSLTransform.h"
#include "NRipHalftoneTransform.h"
#include "NRipInkLimitTransform.h"
#include "NRipInvertTransform.h"
#include "NRipLayoutspecialTransform.h"
#include "NRipLumetraTransform.h"
#include "NRipMapLutTransform.h"
#include "NRipPosterizeTransform.h"
#include "NRipQelRapportTransform.h"
#include "NRipReplaceColorTransform.h"
#include "NRipRotateTransform.h"
#include "NRipRuleTransform.h"
#include "NRipScaleTransform.h"
#include "NRipSharpenTransform.h"
#include "NRipSpecColorationTransform.h"
#include "NRipTextTransform.h"
#include "NRipTexturizeTransform.h"
#include "NRipVlrsTransform.h"

#include <stdexcept>
#include <strings.h>

namespace NRipTransformRegistry {

// Order matters twice here: the position selects the record in table(), and IndexOf returns the
// first match. For example "Rapport" stands at index 2, where table() holds the record of
// NRipQelRapportTransform. Raise kCount together with both lists: surplus entries fail to compile,
// but missing ones become null pointers at the end, and IndexOf would hand such a null to
// strcasecmp.
const char* const kDefaultFiltersStr[kCount] = {"Flip",
                                                "Rotate",
                                                "Rapport",
                                                "Scale",
                                                "Halftone",
                                                "Coloration",
                                                "Colorsampler",
                                                "Colorspecial",
                                                "Colorlayout",
                                                "Chromund",
                                                "BitsPerComponent",
                                                "BandAddition",
                                                "BandOrder",
                                                "Layoutspecial",
                                                "ConvertProfiles",
                                                "ConvertProfile",
                                                "AssignProfile",
                                                "MapLut",
                                                "Gamma",
                                                "ChromundCMM",
                                                "Sharpen",
                                                "Texturize",
                                                "Blur",
                                                "Lumetra",
                                                "Text",
                                                "Invert",
                                                "Gradient",
                                                "Rule",
                                                "RipCMM",
                                                "Crop",
                                                "HueSaturation",
                                                "ReplaceColor",
                                                "Posterize",
                                                "Cache",
                                                "code",
                                                "InkLimit",
                                                "BandCount",
                                                "Vlrs",
                                                "Choke",
                                                "SpecColoration",
                                                "EmbedColoration"};

namespace {

// The one writable way to the records, kept inside this file. TScopedClass changes entries through
// it, while callers outside get the read-only view of typeObjectsTable.
const NRuntimeClass** table()
{
    // A function-local static is filled once, by the first caller, and the language makes other
    // threads wait until that is done. The initialiser does not run again, so a record swapped in
    // later stays until something writes the slot back. Indexes 14 and 15 hold the same record on
    // purpose, one for each of the two ConvertProfile spellings, so a record does not lead back to
    // a single name.
    static const NRuntimeClass* entries[kCount] = {NRipFlipTransform::GetThisClass(),
                                                   NRipRotateTransform::GetThisClass(),
                                                   NRipQelRapportTransform::GetThisClass(),
                                                   NRipScaleTransform::GetThisClass(),
                                                   NRipHalftoneTransform::GetThisClass(),
                                                   NRipColorationExTransform::GetThisClass(),
                                                   NRipColorsamplerExTransform::GetThisClass(),
                                                   NRipColorspecialExTransform::GetThisClass(),
                                                   NRipColorlayoutExTransform::GetThisClass(),
                                                   NRipChromundTransform::GetThisClass(),
                                                   NRipBitsPerComponentTransform::GetThisClass(),
                                                   NRipBandAdditionTransform::GetThisClass(),
                                                   NRipBandOrderTransform::GetThisClass(),
                                                   NRipLayoutspecialTransform::GetThisClass(),
                                                   NRipCMMConvertTransform::GetThisClass(),
                                                   NRipCMMConvertTransform::GetThisClass(),
                                                   NRipCMMAssignTransform::GetThisClass(),
                                                   NRipMapLutTransform::GetThisClass(),
                                                   NRipGammaTransform::GetThisClass(),
                                                   NRipChromundCMMTransform::GetThisClass(),
                                                   NRipSharpenTransform::GetThisClass(),
                                                   NRipTexturizeTransform::GetThisClass(),
                                                   NRipBlurTransform::GetThisClass(),
                                                   NRipLumetraTransform::GetThisClass(),
                                                   NRipTextTransform::GetThisClass(),
                                                   NRipInvertTransform::GetThisClass(),
                                                   NRipGradientTransform::GetThisClass(),
                                                   NRipRuleTransform::GetThisClass(),
                                                   NRipCMMTransform::GetThisClass(),
                                                   NRipCropTransform::GetThisClass(),
                                                   NRipHSLTransform::GetThisClass(),
                                                   NRipReplaceColorTransform::GetThisClass(),
                                                   NRipPosterizeTransform::GetThisClass(),
                                                   NRipCacheTransform::GetThisClass(),
                                                   NRipCodeTransform::GetThisClass(),
                                                   NRipInkLimitTransform::GetThisClass(),
                                                   NRipBandCountTransform::GetThisClass(),
                                                   NRipVlrsTransform::GetThisClass(),
                                                   NRipChokeTransform::GetThisClass(),
                                                   NRipSpecColorationTransform::GetThisClass(),
                                                   NRipEmbedColorationTransform::GetThisClass()};
    return entries;
}

} // namespace

// Returns the live array and not a copy: a pointer kept by a caller shows the replacement while a
// TScopedClass exists and the earlier record afterwards. The caller must keep its index from 0 to
// kCount - 1, since a bare pointer checks nothing; the -1 of IndexOf has to be caught first.
const NRuntimeClass* const* typeObjectsTable()
{
    return table();
}

// Saves the present record before overwriting it, which lets scopes on the same index nest. The
// table has no lock, so the swap belongs where no other thread is reading it. The record is stored
// as given, without a null check.
TScopedClass::TScopedClass(int32_t index, const NRuntimeClass* record) : _index(index)
{
    // Checked before the table is touched. With kCount at 41, index 40 passes while 41 and -1
    // throw. An object whose constructor throws is not destroyed, so the destructor cannot write
    // to a bad index.
    if (index < 0 || index >= kCount)
        throw std::out_of_range("registry index " + std::to_string(index));
    _previous = table()[index];
    table()[index] = record;
}

// Puts back what this object found, which is not necessarily the record the table was built with.
// Scopes on one index must therefore end in reverse order: if A replaces X by Y and B then
// replaces Y by Z, B has to restore Y before A restores X. Automatic objects in one block do this
// by themselves.
TScopedClass::~TScopedClass()
{
    table()[_index] = _previous;
}

// A linear scan over the whole name, so "flip" and "FLIP" both give 0, while "Flip " with a
// trailing blank matches nothing.
int32_t IndexOf(const std::string& name)
{
    for (int32_t i = 0; i < kCount; ++i)
        if (strcasecmp(name.c_str(), kDefaultFiltersStr[i]) == 0)
            return i;
    // Reports an unknown name without throwing; the caller decides whether that is an error.
    return -1;
}

} // namespace NRipTransformRegistry
