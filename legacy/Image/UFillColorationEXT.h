#pragma once

// Moves the extended data of older colorations between a collection and its
// mirror. The binary colorations file keeps the base colorations and, apart,
// their extended data; on loading they are matched again by coloration name
// and, inside a coloration, by channel number.

class CColoration;
class CColorationEXT;
class CColorations;
class CColorationsEXT;

class UFillColorationEXT {
public:
    UFillColorationEXT() = delete;

    // The coloration's extended data becomes a copy of `source`; each
    // coloration item whose channel number matches an extended item gets a
    // copy of that item. Extended items without a matching channel are
    // skipped.
    static void FillColorationFromColorationEXT(CColoration& coloration, CColorationEXT& source);
    // Every coloration with an extended coloration of the same name is filled
    // from the first such one; the others keep their extended data.
    static void FillColorationsFromColorationsEXT(CColorations& collection, CColorationsEXT& source);
    // Empties the extended coloration's items and appends a copy of every
    // coloration item's extended data, in item order.
    static void UpdateColorationEXTFromColoration(CColorationEXT& target, CColoration& coloration);
    // Empties the extended collection and appends, for every coloration, a
    // copy of its extended data holding its items' extended data.
    static void UpdateColorationsEXTFromColorations(CColorationsEXT& target, CColorations& collection);
};
